// The two layers of every side with their stacking order, the guidelines
// and the query that tells linked text frames what their text flows around.

#include "drawing/CDDDrawer.h"
#include "drawing/CDDWrappingPath.h"
#include "foundation/GeometryHelpers.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "model/IDocumentMember.h"
#include "model/IDocumentObserver.h"
#include "text/CCTextExtContainer.h"
#include "text/ITextExtOwner.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a layer of some page or master page holds the object.
bool holdsInLayers(const CQVCoreDoc& doc, const CQVComponent* object)
{
    // Pages and master pages are both searched, because one object can sit in layers of either
    // kind at once.
    for (const bool master : {false, true}) {
        for (int i = 0; i < doc.getSidesCount(master); ++i) {
            const CQVCoreDoc::qvSide* side = doc.getPage(unsigned(i), master);
            for (const auto* layer : {&side->mBackComponents, &side->mForeComponents}) {
                // The object is compared by address and never dereferenced. The answer covers the
                // lists as they stand now, so DeleteObject has to erase its entry before asking.
                if (std::find(layer->begin(), layer->end(), object) != layer->end())
                    return true;
            }
        }
    }
    return false;
}

// Handed out for sides that do not exist, so that callers can walk the
// answer without testing it.
const CQVCoreDoc::ComponentList& emptyComponents()
{
    // A single static list outlives every call, so the reference handed out stays valid. It is
    // const and shared by all callers, so nothing can be added to it by accident.
    static const CQVCoreDoc::ComponentList empty;
    return empty;
}

const CQVCoreDoc::GuidelineList& emptyGuidelines()
{
    static const CQVCoreDoc::GuidelineList empty;
    return empty;
}

// Mode of the wrap query that takes outlines of every type but 3.
constexpr int kAnyWrapType = 5;

// Two rectangles meet when they share some area: an edge or a corner alone
// does not count, nor does a rectangle without area.
bool shareArea(const QRectF& a, const QRectF& b)
{
    // This test is needed because the comparison below would accept a line inside a rectangle:
    // with left and right both 5 against a span of 0 to 10, 5 < 10 and 0 < 5 both hold.
    if (a.width() <= 0.0 || a.height() <= 0.0 || b.width() <= 0.0 || b.height() <= 0.0)
        return false;
    // The strict comparisons drop mere contact. Spans 0 to 10 and 10 to 20 fail at 10 < 10, while
    // 0 to 10 and 9 to 20 pass.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

// Takes a const item but returns a mutable iterator, so callers can erase, insert or rotate at the
// place found. The end iterator means the item is not in the list and must be checked before use.
template <typename T>
typename std::vector<T*>::iterator findIn(std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item);
}

} // namespace

// ---- Layer lists -----------------------------------------------------------------

const CQVCoreDoc::ComponentList& CQVCoreDoc::GetComponents(int index, bool background, bool master,
                                                           int) const
{
    const ComponentList* list = GetComponentsPtr(index, background, master, 0);
    return list ? *list : emptyComponents();
}

// Returns the side's own list, not a copy, or null when the side does not exist. Changing it
// directly skips the retain and the document notice that AddObject and DeleteObject take care of.
CQVCoreDoc::ComponentList* CQVCoreDoc::GetComponentsPtr(int index, bool background, bool master,
                                                        int) const
{
    qvSide* side = getPage(unsigned(index), master);
    if (!side)
        return nullptr;
    return background ? &side->mBackComponents : &side->mForeComponents;
}

// The index is that of an ordinary page; the lists come from the master page assigned to it. A
// page without a master gives the shared empty list.
const CQVCoreDoc::ComponentList& CQVCoreDoc::GetMasterPageComponentsForPage(int page,
                                                                            bool background) const
{
    const ComponentList* list = GetMasterPageComponentsPtrForPage(page, background);
    return list ? *list : emptyComponents();
}

CQVCoreDoc::ComponentList* CQVCoreDoc::GetMasterPageComponentsPtrForPage(int page,
                                                                         bool background) const
{
    qvSide* master = getMasterPageForPage(unsigned(page));
    if (!master)
        return nullptr;
    return background ? &master->mBackComponents : &master->mForeComponents;
}

// A page that does not exist counts as empty. Guidelines and the components of the page's master
// do not count, so a page showing only master content is still empty here.
bool CQVCoreDoc::isEmpty(side page) const
{
    const qvSide* found = getPage(unsigned(page), false);
    return !found || (found->mBackComponents.empty() && found->mForeComponents.empty());
}

// ---- Adding and removing ----------------------------------------------------------

void CQVCoreDoc::AddObject(const CQVComponent* object, int index, bool background, bool master, int,
                           const CQVComponent* before)
{
    ComponentList* layer = GetComponentsPtr(index, background, master, 0);
    if (!layer)
        return;
    // Page objects are never const themselves; the const pointer only says
    // that adding does not change the object.
    auto* component = const_cast<CQVComponent*>(object);
    // An object enters a layer at most once, and only a real insertion retains it. The check looks
    // at this layer alone, so the same object may be in another layer, with a retain for each.
    if (component && findIn(*layer, object) == layer->end()) {
        // The new object goes directly below the given one: adding X before B to A, B gives A, X,
        // B. Without such an object, or when it is not in this layer, X lands at the end, which is
        // the top.
        const auto position = before ? findIn(*layer, before) : layer->end();
        layer->insert(position, component);
        autoretain(object);
    }
    tellContainingDocument(component, this);
    // An object on a master page shows its placeholders, one on a page its
    // values.
    validateObjectsValue(master);
}

bool CQVCoreDoc::DeleteObject(const CQVComponent* object, int index, bool background, bool master,
                              int)
{
    ComponentList* layer = GetComponentsPtr(index, background, master, 0);
    if (!layer)
        return false;
    const auto found = findIn(*layer, object);
    if (found == layer->end())
        return false;
    // The entry has to go before holdsInLayers runs, or the search would find the object in this
    // very layer and the document link would never be cleared.
    layer->erase(found);
    // Balances the autoretain made when AddObject inserted the object into this layer.
    autorelease(object);
    // An object moved to another layer stays in the document.
    if (!holdsInLayers(*this, object))
        tellContainingDocument(const_cast<CQVComponent*>(object), nullptr);
    return true;
}

// ---- Stacking order ------------------------------------------------------------------

void CQVCoreDoc::SendToFront(side page, bool background, CQVComponent* object, bool master)
{
    ComponentList* layer = GetComponentsPtr(page, background, master, 0);
    if (!layer)
        return;
    // Rotating moves the object to the end and keeps the order of the others: B in A, B, C, D
    // gives A, C, D, B. An object already on top stays where it is.
    const auto found = findIn(*layer, object);
    if (found != layer->end())
        std::rotate(found, found + 1, layer->end());
}

void CQVCoreDoc::SendToBack(side page, bool background, CQVComponent* object, bool master)
{
    ComponentList* layer = GetComponentsPtr(page, background, master, 0);
    if (!layer)
        return;
    // The mirror image of SendToFront: C in A, B, C, D moves to the start and gives C, A, B, D.
    const auto found = findIn(*layer, object);
    if (found != layer->end())
        std::rotate(layer->begin(), found, found + 1);
}

// Swaps the object with its direct neighbour above, so B in A, B, C gives A, C, B. The topmost
// object has no such neighbour and is left alone, as is one not in the layer.
void CQVCoreDoc::StepToFront(side page, bool background, CQVComponent* object, bool master)
{
    ComponentList* layer = GetComponentsPtr(page, background, master, 0);
    if (!layer)
        return;
    const auto found = findIn(*layer, object);
    if (found != layer->end() && found + 1 != layer->end())
        std::iter_swap(found, found + 1);
}

void CQVCoreDoc::StepToBack(side page, bool background, CQVComponent* object, bool master)
{
    ComponentList* layer = GetComponentsPtr(page, background, master, 0);
    if (!layer)
        return;
    const auto found = findIn(*layer, object);
    // The test against the start keeps found - 1 inside the list when the object is already the
    // lowest.
    if (found != layer->end() && found != layer->begin())
        std::iter_swap(found, found - 1);
}

// Null covers three cases alike: no such side, an object not in this layer, and an object that is
// already topmost.
CQVComponent* CQVCoreDoc::higherCompInZOrder(const CQVComponent* object, int index, bool background,
                                             bool master) const
{
    ComponentList* layer = GetComponentsPtr(index, background, master, 0);
    if (!layer)
        return nullptr;
    const auto found = findIn(*layer, object);
    if (found == layer->end() || found + 1 == layer->end())
        return nullptr;
    return *(found + 1);
}

// The layer decides the order, not the given list. It is walked from the top down, so the first
// member of the list met is the highest; objects from other layers are ignored.
CQVComponent* CQVCoreDoc::mostTopInZOrder(const ComponentList& objects, int index, bool background,
                                          bool master) const
{
    const ComponentList& layer = GetComponents(index, background, master, 0);
    for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
        if (std::find(objects.begin(), objects.end(), *it) != objects.end())
            return *it;
    }
    return nullptr;
}

// Draws from the start of the list to its end, so later components cover earlier ones. This is
// what makes the end of a layer its front.
void CQVCoreDoc::DrawComponents(const ComponentList& list, CDDDrawer* drawer, bool) const
{
    for (CQVComponent* component : list)
        component->Draw(drawer, false, true, true);
}

// ---- Guidelines ------------------------------------------------------------------------

const CQVCoreDoc::GuidelineList& CQVCoreDoc::GetLayoutGuidelines(int index, bool master) const
{
    const qvSide* side = sideFor(index, master);
    return side ? side->mGuidelines : emptyGuidelines();
}

CQVCoreDoc::GuidelineList* CQVCoreDoc::GetLayoutGuidelinesPtr(int page) const
{
    qvSide* side = getPage(unsigned(page), false);
    return side ? &side->mGuidelines : nullptr;
}

// The index counts master pages here, whereas GetMasterLayoutGuidelinesByPage takes an ordinary
// page and looks up its master.
CQVCoreDoc::GuidelineList* CQVCoreDoc::GetMasterLayoutGuidelinesPtr(int master) const
{
    qvSide* side = getPage(unsigned(master), true);
    return side ? &side->mGuidelines : nullptr;
}

const CQVCoreDoc::GuidelineList& CQVCoreDoc::GetMasterLayoutGuidelinesByPage(int page) const
{
    const qvSide* master = getMasterPageForPage(unsigned(page));
    return master ? master->mGuidelines : emptyGuidelines();
}

void CQVCoreDoc::AddLayoutGuideline(CQVLayoutGuideline* guideline, int index, bool master, int)
{
    qvSide* side = sideFor(index, master);
    // Leaving before the announcement keeps willChange and didChange paired, and a guideline
    // already on the side is neither listed nor retained twice.
    if (!side || !guideline || findIn(side->mGuidelines, guideline) != side->mGuidelines.end())
        return;
    // The lock state is read from the first guideline found, so adding or removing one can change
    // it. That is why both operations announce this key.
    willChangeValueForKey("lockAllGuidelines");
    side->mGuidelines.push_back(guideline);
    autoretain(guideline);
    didChangeValueForKey("lockAllGuidelines");
}

void CQVCoreDoc::DeleteLayoutGuideline(const CQVLayoutGuideline* guideline, int index, bool master,
                                       int)
{
    // Unlike adding, removal announces the change even when the side or the guideline is not
    // found.
    willChangeValueForKey("lockAllGuidelines");
    if (qvSide* side = sideFor(index, master)) {
        const auto found = findIn(side->mGuidelines, guideline);
        if (found != side->mGuidelines.end()) {
            side->mGuidelines.erase(found);
            autorelease(guideline);
        }
    }
    didChangeValueForKey("lockAllGuidelines");
}

// Counts the guidelines of ordinary pages or of master pages, never both; a total for the document
// needs two calls.
int CQVCoreDoc::layoutGuidelinesCount(bool master) const
{
    int count = 0;
    for (const qvSide* side : master ? mMasterPages : mPages)
        count += int(side->mGuidelines.size());
    return count;
}

// The first guideline found answers for all of them, ordinary pages being searched before master
// pages. With no guidelines at all the answer is unlocked.
bool CQVCoreDoc::isLockLayoutGuidelines() const
{
    for (const std::vector<qvSide*>* sides : {&mPages, &mMasterPages}) {
        for (const qvSide* side : *sides) {
            if (!side->mGuidelines.empty())
                return side->mGuidelines.front()->isLocked();
        }
    }
    return false;
}

void CQVCoreDoc::lockLayoutGuidelines()
{
    setLockOfAllGuidelines(true);
}

void CQVCoreDoc::unlockLayoutGuidelines()
{
    setLockOfAllGuidelines(false);
}

void CQVCoreDoc::setLockOfAllGuidelines(bool locked)
{
    // Each guideline announces its own change to whoever shows the front
    // window; the window of this document hears of the whole change once.
    willChangeValueForKey("lockAllGuidelines");
    for (std::vector<qvSide*>* sides : {&mPages, &mMasterPages}) {
        for (qvSide* side : *sides) {
            for (CQVLayoutGuideline* guideline : side->mGuidelines)
                guideline->setLock(locked);
        }
    }
    didChangeValueForKey("lockAllGuidelines");
}

// ---- Text wrap ---------------------------------------------------------------------------

std::vector<CDDWrappingPath*> CQVCoreDoc::GetPathsForTextWrap(const CDDDrawer*, const QRectF&, bool,
                                                              textWrap) const
{
    return {};
}

std::vector<CDDWrappingPath*>
CQVCoreDoc::GetIntersectPathForRect(const QRectF& rect, double dx, double dy, double cx, double cy,
                                    double angle, const platform::text::TextContainer* container,
                                    textWrap mode) const
{
    // The frame is the page object that owns the container: pages first,
    // then master pages; foreground before background; bottom to top.
    const auto* frameContainer = dynamic_cast<const CCTextExtContainer*>(container);
    const ITextExtOwner* owner = frameContainer ? frameContainer->owner() : nullptr;
    const ComponentList* frameLayer = nullptr;
    ComponentList::const_iterator frame;
    auto holdsFrame = [&](const ComponentList& layer) {
        for (auto it = layer.begin(); it != layer.end(); ++it) {
            // The cast is needed because the owner is known only through its text interface.
            // Components without that interface yield null, so the search must not run with a null
            // owner: the first such component would match.
            if (dynamic_cast<const ITextExtOwner*>(*it) == owner) {
                frameLayer = &layer;
                frame = it;
                return true;
            }
        }
        return false;
    };
    auto search = [&](const std::vector<qvSide*>& sides) {
        for (const qvSide* side : sides) {
            if (holdsFrame(side->mForeComponents) || holdsFrame(side->mBackComponents))
                return true;
        }
        return false;
    };
    // The null test comes first and cuts off the search. Master pages are searched only when no
    // ordinary page holds the frame.
    if (!owner || (!search(mPages) && !search(mMasterPages)))
        return {};

    // The four corners in the order top left, top right, bottom left, bottom right, shifted by dx
    // and dy before any rotation about cx, cy.
    double xs[4] = {rect.left() + dx, rect.right() + dx, rect.left() + dx, rect.right() + dx};
    double ys[4] = {rect.top() + dy, rect.top() + dy, rect.bottom() + dy, rect.bottom() + dy};
    if (angle != 0.0) {
        for (int i = 0; i < 4; ++i)
            rotatePoint(&xs[i], &ys[i], angle, cx, cy);
    }
    // The upright box around the turned corners is used, so it can be larger than the rectangle
    // itself. A quarter turn of 0, 0 to 100, 20 about 50, 10 gives x from 40 to 60 and y from -40
    // to 60.
    const float left = float(*std::min_element(xs, xs + 4));
    const float right = float(*std::max_element(xs, xs + 4));
    const float top = float(*std::min_element(ys, ys + 4));
    const float bottom = float(*std::max_element(ys, ys + 4));
    const QRectF area(left, top, right - left, bottom - top);

    const CDDDrawer drawer(false);
    std::vector<CDDWrappingPath*> result = GetPathsForTextWrap(&drawer, area, true, mode);
    // Only what lies above the frame in its own layer pushes its text away.
    for (auto it = frameLayer->end() - 1; it != frame; --it) {
        for (CDDWrappingPath* outline : (*it)->GetPathForTextWrap()) {
            if (!outline || outline->getWrapType() == textWrapNone || !outline->getPath())
                continue;
            // A specific mode keeps only outlines of exactly that type; mode 5 skips this
            // comparison, but outlines without wrap have already been dropped above.
            if (int(mode) != kAnyWrapType && outline->getWrapType() != mode)
                continue;
            // The test uses the bounds of the outline, not its exact shape, so an outline can be
            // reported although only its bounding box reaches the text area. The pointers are
            // passed on as received, without copies.
            if (shareArea(outline->getPath()->bounds(), area))
                result.push_back(outline);
        }
    }
    return result;
}
