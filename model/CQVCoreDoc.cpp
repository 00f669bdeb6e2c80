#include "model/CQVCoreDoc.h"

#include "drawing/ModelNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVLayoutGuideline.h"
#include "model/IDocumentMember.h"
#include "model/IDocumentObserver.h"
#include "platform/notifications/NotificationQueue.h"

#include <algorithm>
#include <unordered_set>

namespace {

template <typename T> bool isIndexOf(int index, const std::vector<T>& list)
{
    return index >= 0 && index < int(list.size());
}

} // namespace

// ---- Sides ------------------------------------------------------------------------

CQVCoreDoc::qvSide::qvSide(qvSide* master) : mMasterPage(master) {}

// The document parks what a side holds before it destroys it.
CQVCoreDoc::qvSide::~qvSide() = default;

void CQVCoreDoc::qvSide::clean(CQVCoreDoc* doc) const
{
    if (!doc)
        return;
    // Parked objects belong to no page: their text stops wrapping around the
    // objects they left.
    tellContainingDocument(mBackComponents, nullptr);
    tellContainingDocument(mForeComponents, nullptr);
    for (const CQVComponent* component : mBackComponents)
        doc->autorelease(component);
    for (const CQVComponent* component : mForeComponents)
        doc->autorelease(component);
    for (const CQVLayoutGuideline* guideline : mGuidelines)
        doc->autorelease(guideline);
}

// ---- Construction --------------------------------------------------------------

CQVCoreDoc::CQVCoreDoc()
{
    mPages.push_back(new qvSide(nullptr));
}

CQVCoreDoc::~CQVCoreDoc()
{
    destroySides(mPages);
    destroySides(mMasterPages);
    // Everything the document ever held is now parked here. Each object is
    // destroyed once, even if a caller managed to park it twice.
    std::unordered_set<const CQVComponent*> destroyed;
    for (const CQVComponent* component : mKeptComponents) {
        if (component && destroyed.insert(component).second)
            delete component;
    }
    std::unordered_set<const CQVLayoutGuideline*> destroyedGuidelines;
    for (const CQVLayoutGuideline* guideline : mKeptGuidelines) {
        if (guideline && destroyedGuidelines.insert(guideline).second)
            delete guideline;
    }
}

void CQVCoreDoc::destroySides(std::vector<qvSide*>& sides)
{
    for (qvSide* side : sides) {
        side->clean(this);
        delete side;
    }
    sides.clear();
}

// ---- Notices -------------------------------------------------------------------

void CQVCoreDoc::willChangeValueForKey(const char* key) const
{
    if (mObserver)
        mObserver->willChangeValueForKey(this, QString::fromLatin1(key));
}

void CQVCoreDoc::didChangeValueForKey(const char* key) const
{
    if (mObserver)
        mObserver->didChangeValueForKey(this, QString::fromLatin1(key));
}

void CQVCoreDoc::postDocViewBoundsMayBeChanged() const
{
    // Only the window of this document sizes its canvas anew; a document no
    // window shows has nobody to tell.
    if (!mObserver)
        return;
    ::postDocViewBoundsMayBeChanged(mObserver->notificationObject(this),
                                    platform::NotificationQueue::PostASAP);
}

// ---- Properties ----------------------------------------------------------------

void CQVCoreDoc::setDocumentType(documentType type)
{
    willChangeValueForKey("documentType");
    mDocumentType = type;
    didChangeValueForKey("documentType");
}

void CQVCoreDoc::setColor(const CDDColor& color)
{
    mPaperColor = color;
    mPaperColor.setOpacity(1.f);
}

void CQVCoreDoc::setDefaultMargins(double top, double bottom, double left, double right)
{
    mdDefaultMarginTop = top;
    mdDefaultMarginBottom = bottom;
    mdDefaultMarginLeft = left;
    mdDefaultMarginRight = right;
}

// ---- Side lookup ----------------------------------------------------------------

int CQVCoreDoc::getSidesCount(bool master) const
{
    return int(master ? mMasterPages.size() : mPages.size());
}

CQVCoreDoc::qvSide* CQVCoreDoc::getPage(unsigned index, bool master) const
{
    const std::vector<qvSide*>& sides = master ? mMasterPages : mPages;
    return index < sides.size() ? sides[index] : nullptr;
}

CQVCoreDoc::qvSide* CQVCoreDoc::sideFor(int index, bool master) const
{
    if (master && isIndexOf(index, mMasterPages))
        return mMasterPages[size_t(index)];
    if (isIndexOf(index, mPages))
        return mPages[size_t(index)];
    return nullptr;
}

CQVCoreDoc::qvSide* CQVCoreDoc::getMasterPageForPage(unsigned page) const
{
    const qvSide* side = getPage(page, false);
    return side ? side->mMasterPage : nullptr;
}

bool CQVCoreDoc::doesPageHasMasterPage(int page) const
{
    return isIndexOf(page, mPages) && mPages[size_t(page)]->mMasterPage;
}

int CQVCoreDoc::getMasterPageIndexForPage(unsigned page) const
{
    const qvSide* master = getMasterPageForPage(page);
    if (!master)
        return -1;
    const auto found = std::find(mMasterPages.begin(), mMasterPages.end(), master);
    return found == mMasterPages.end() ? -1 : int(found - mMasterPages.begin());
}

void CQVCoreDoc::setMasterPageForPage(int page, int master)
{
    if (!isIndexOf(page, mPages))
        return;
    mPages[size_t(page)]->mMasterPage =
        isIndexOf(master, mMasterPages) ? mMasterPages[size_t(master)] : nullptr;
}

// ---- Pages -------------------------------------------------------------------------

int CQVCoreDoc::addPage(int mode, int index, int masterIndex)
{
    // A master index that names no master page would leave the page with a
    // pointer into nothing, and an insertion point outside the list would
    // run past its end: both are refused.
    if (masterIndex != -1 && !isIndexOf(masterIndex, mMasterPages))
        return -1;
    const int count = int(mPages.size());
    int position = 0;
    switch (mode) {
    case 1:
        position = index + 1;
        break;
    case 2:
        position = count;
        break;
    case 3:
        position = index;
        break;
    default:
        return -1;
    }
    if (position < 0 || position > count)
        return -1;
    qvSide* master = masterIndex == -1 ? nullptr : mMasterPages[size_t(masterIndex)];
    mPages.insert(mPages.begin() + position, new qvSide(master));
    return position;
}

int CQVCoreDoc::removePage(int page)
{
    if (!isIndexOf(page, mPages))
        return -1;
    qvSide* side = mPages[size_t(page)];
    side->clean(this);
    mPages.erase(mPages.begin() + page);
    delete side;
    return 0;
}

int CQVCoreDoc::movePageToBePage(int from, int to)
{
    if (!isIndexOf(from, mPages) || !isIndexOf(to, mPages))
        return -1;
    qvSide* side = mPages[size_t(from)];
    mPages.erase(mPages.begin() + from);
    mPages.insert(mPages.begin() + to, side);
    return 0;
}

int CQVCoreDoc::movePageBackward(int page)
{
    if (page < 1 || page >= int(mPages.size()))
        return -1;
    std::swap(mPages[size_t(page)], mPages[size_t(page - 1)]);
    return 0;
}

int CQVCoreDoc::movePageForward(int page)
{
    if (page < 0 || page >= int(mPages.size()) - 1)
        return -1;
    std::swap(mPages[size_t(page)], mPages[size_t(page + 1)]);
    return 0;
}

// ---- Master pages --------------------------------------------------------------------

int CQVCoreDoc::addMasterPageAt(int index)
{
    auto* master = new qvSide(nullptr);
    master->mdMarginTop = mdDefaultMarginTop;
    master->mdMarginBottom = mdDefaultMarginBottom;
    master->mdMarginLeft = mdDefaultMarginLeft;
    master->mdMarginRight = mdDefaultMarginRight;
    const int position = isIndexOf(index, mMasterPages) ? index : int(mMasterPages.size());
    mMasterPages.insert(mMasterPages.begin() + position, master);
    master->mNote = CDDString::getNameForMasterPage(position);
    return position;
}

int CQVCoreDoc::addMasterPageForPage(int page)
{
    auto* master = new qvSide(nullptr);
    const int position = int(mMasterPages.size());
    master->mNote = CDDString::getNameForMasterPage(position);
    mMasterPages.push_back(master);
    if (isIndexOf(page, mPages))
        mPages[size_t(page)]->mMasterPage = master;
    return position;
}

void CQVCoreDoc::removeMasterPageAt(int index)
{
    if (!isIndexOf(index, mMasterPages))
        return;
    qvSide* master = mMasterPages[size_t(index)];
    for (qvSide* page : mPages) {
        if (page->mMasterPage == master)
            page->mMasterPage = nullptr;
    }
    master->clean(this);
    mMasterPages.erase(mMasterPages.begin() + index);
    delete master;
}

// ---- Page copies -----------------------------------------------------------------------

int CQVCoreDoc::duplicatePage(int page)
{
    if (!isIndexOf(page, mPages))
        return -1;
    mPages.push_back(mPages[size_t(page)]->clone());
    tellContainingDocument(mPages.back()->mBackComponents, this);
    tellContainingDocument(mPages.back()->mForeComponents, this);
    return int(mPages.size()) - 1;
}

int CQVCoreDoc::duplicateMasterPage(int master)
{
    if (!isIndexOf(master, mMasterPages))
        return -1;
    const qvSide* source = mMasterPages[size_t(master)];
    qvSide* copy = source->clone();
    copy->mdMarginTop = source->mdMarginTop;
    copy->mdMarginBottom = source->mdMarginBottom;
    copy->mdMarginLeft = source->mdMarginLeft;
    copy->mdMarginRight = source->mdMarginRight;
    mMasterPages.push_back(copy);
    tellContainingDocument(copy->mBackComponents, this);
    tellContainingDocument(copy->mForeComponents, this);
    return int(mMasterPages.size()) - 1;
}

int CQVCoreDoc::insertPageAtIndex(const qvSide* side, int index, bool detach)
{
    if (!side || index < 0 || index > int(mPages.size()))
        return -1;
    qvSide* copy = side->clone();
    // A master page of another document would be a pointer into that
    // document, left dangling when it closes.
    const bool ownMaster = std::find(mMasterPages.begin(), mMasterPages.end(), copy->mMasterPage) !=
                           mMasterPages.end();
    if (detach || !ownMaster)
        copy->mMasterPage = nullptr;
    mPages.insert(mPages.begin() + index, copy);
    tellContainingDocument(copy->mBackComponents, this);
    tellContainingDocument(copy->mForeComponents, this);
    return index;
}

CQVCoreDoc::qvSide* CQVCoreDoc::getCopyPage(unsigned page) const
{
    const qvSide* side = getPage(page, false);
    return side ? side->clone() : nullptr;
}

// ---- Card size and turn ------------------------------------------------------------------

void CQVCoreDoc::SetLabelSizeX(const double& width)
{
    if (width == mdLabelSizeX)
        return;
    willChangeValueForKey("currentPageSizeX");
    mdLabelSizeX = width;
    didChangeValueForKey("currentPageSizeX");
    postDocViewBoundsMayBeChanged();
}

void CQVCoreDoc::SetLabelSizeY(const double& height)
{
    if (height == mdLabelSizeY)
        return;
    willChangeValueForKey("currentPageSizeY");
    mdLabelSizeY = height;
    didChangeValueForKey("currentPageSizeY");
    postDocViewBoundsMayBeChanged();
}

bool CQVCoreDoc::IsDocumnetRotatedOn90RelativeLabel(int index, bool master) const
{
    const qvSide* side = sideFor(index, master);
    return !side || side->mOrientation % 2 == 0;
}

void CQVCoreDoc::SetDocumentRotateOn90RelativeLabel(bool rotated, int index, bool master)
{
    if (IsDocumnetRotatedOn90RelativeLabel(index, master) == rotated)
        return;
    willChangeValueForKey("currentPageOrientation");
    if (qvSide* side = sideFor(index, master))
        side->mOrientation = rotated ? 0 : 1;
    didChangeValueForKey("currentPageOrientation");
    postDocViewBoundsMayBeChanged();
}

double CQVCoreDoc::getDocumentSizeX(int index, bool master) const
{
    return IsDocumnetRotatedOn90RelativeLabel(index, master) ? mdLabelSizeY : mdLabelSizeX;
}

double CQVCoreDoc::getDocumentSizeY(int index, bool master) const
{
    return IsDocumnetRotatedOn90RelativeLabel(index, master) ? mdLabelSizeX : mdLabelSizeY;
}

void CQVCoreDoc::setDocumentSizeX(double width, int index, bool master)
{
    if (getDocumentSizeX(index, master) == width)
        return;
    if (IsDocumnetRotatedOn90RelativeLabel(index, master))
        SetLabelSizeY(width);
    else
        SetLabelSizeX(width);
}

void CQVCoreDoc::setDocumentSizeY(double height, int index, bool master)
{
    if (getDocumentSizeY(index, master) == height)
        return;
    if (IsDocumnetRotatedOn90RelativeLabel(index, master))
        SetLabelSizeX(height);
    else
        SetLabelSizeY(height);
}

bool CQVCoreDoc::IsHorizontal(int index, bool master) const
{
    return getDocumentSizeX(index, master) > getDocumentSizeY(index, master);
}

void CQVCoreDoc::SetHorizontal(bool horizontal, int index, bool master)
{
    if (IsHorizontal(index, master) == horizontal)
        return;
    SetDocumentRotateOn90RelativeLabel(!IsDocumnetRotatedOn90RelativeLabel(index, master), index,
                                       master);
}

// ---- Margins ------------------------------------------------------------------------------

namespace {

// Edges in the cycle in which a turn moves the margins.
enum MarginEdge
{
    edgeTop = 0,
    edgeLeft = 1,
    edgeBottom = 2,
    edgeRight = 3,
};

double shownMargin(const double stored[4], int edge, int orientation)
{
    return stored[((edge + orientation) % 4 + 4) % 4];
}

} // namespace

double CQVCoreDoc::qvSide::marginShown(int edge, int orientation) const
{
    const double stored[4] = {mdMarginTop, mdMarginLeft, mdMarginBottom, mdMarginRight};
    return shownMargin(stored, edge, orientation);
}

double CQVCoreDoc::qvSide::getMarginTop(int orientation) const
{
    return marginShown(edgeTop, orientation);
}

double CQVCoreDoc::qvSide::getMarginBottom(int orientation) const
{
    return marginShown(edgeBottom, orientation);
}

double CQVCoreDoc::qvSide::getMarginLeft(int orientation) const
{
    return marginShown(edgeLeft, orientation);
}

double CQVCoreDoc::qvSide::getMarginRight(int orientation) const
{
    return marginShown(edgeRight, orientation);
}

double CQVCoreDoc::sideMargin(int edge, int index, bool master) const
{
    const double defaults[4] = {mdDefaultMarginTop, mdDefaultMarginLeft, mdDefaultMarginBottom,
                                mdDefaultMarginRight};
    if (master && isIndexOf(index, mMasterPages)) {
        const qvSide* side = mMasterPages[size_t(index)];
        return side->marginShown(edge, side->mOrientation);
    }
    if (!isIndexOf(index, mPages))
        return defaults[edge];
    const qvSide* page = mPages[size_t(index)];
    if (const qvSide* pageMaster = page->mMasterPage)
        return pageMaster->marginShown(edge, page->mOrientation);
    return shownMargin(defaults, edge, page->mOrientation);
}

double CQVCoreDoc::getMarginTop(int index, bool master) const
{
    return sideMargin(edgeTop, index, master);
}

double CQVCoreDoc::getMarginBottom(int index, bool master) const
{
    return sideMargin(edgeBottom, index, master);
}

double CQVCoreDoc::getMarginLeft(int index, bool master) const
{
    return sideMargin(edgeLeft, index, master);
}

double CQVCoreDoc::getMarginRight(int index, bool master) const
{
    return sideMargin(edgeRight, index, master);
}

// ---- Keep-alive lists -------------------------------------------------------------------------

void CQVCoreDoc::autorelease(const CQVComponent* component)
{
    if (component && mKeptComponentSet.insert(component).second)
        mKeptComponents.push_back(component);
}

void CQVCoreDoc::autorelease(const CQVLayoutGuideline* guideline)
{
    if (guideline && mKeptGuidelineSet.insert(guideline).second)
        mKeptGuidelines.push_back(guideline);
}

void CQVCoreDoc::autoretain(const CQVComponent* component)
{
    if (mKeptComponentSet.erase(component) == 0)
        return;
    mKeptComponents.erase(std::find(mKeptComponents.begin(), mKeptComponents.end(), component));
}

void CQVCoreDoc::autoretain(const CQVLayoutGuideline* guideline)
{
    if (mKeptGuidelineSet.erase(guideline) == 0)
        return;
    mKeptGuidelines.erase(std::find(mKeptGuidelines.begin(), mKeptGuidelines.end(), guideline));
}
