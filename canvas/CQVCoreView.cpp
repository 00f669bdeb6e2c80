#include "canvas/CQVCoreView.h"

#include "drawing/CDDDrawer.h"
#include "drawing/ModelNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "model/QVComponentGeometry.h"
#include "platform/notifications/NotificationQueue.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

using platform::NotificationQueue;

// The class identifier of tables, whose operation presets the next pick.
constexpr int kTableClassID = 20;

const QString kLockCurrentGuideline = QStringLiteral("lockCurrentGuideline");

const CQVCoreView::ComponentList& emptyComponents()
{
    static const CQVCoreView::ComponentList empty;
    return empty;
}

const CQVCoreView::GuidelineList& emptyGuidelines()
{
    static const CQVCoreView::GuidelineList empty;
    return empty;
}

// Screen pixels per point of the main screen, read once: the canvas sets the
// real factor at every draw, this only has to be sensible before that.
double deviceScale()
{
    static const double scale = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchX() : 0.0;
        return dpi > 0.0 ? dpi / 72.0 : 1.0;
    }();
    return scale;
}

template <class L, class T> bool contains(const L& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

CQVCoreView::CQVCoreView(ICoreViewOwner* owner)
    : m_owner(owner), m_scale(deviceScale()), m_drawer(new CDDDrawer(true))
{}

CQVCoreView::~CQVCoreView()
{
    delete m_drawer;
}

// ---- Page context -------------------------------------------------------------------

void CQVCoreView::setPage(unsigned page)
{
    m_page = page;
    refreshPageFieldValues();
}

void CQVCoreView::setMasterPage(unsigned master)
{
    m_masterPage = master;
    refreshPageFieldValues();
}

void CQVCoreView::setEditBackground(bool background)
{
    m_editBackground = background;
    refreshPageFieldValues();
}

void CQVCoreView::setEditMasterPage(bool master)
{
    m_editMasterPage = master;
    refreshPageFieldValues();
}

void CQVCoreView::refreshPageFieldValues() const
{
    const CQVCoreDoc* doc = qvDocument();
    if (!doc || m_editMasterPage || !doc->doesPageHasMasterPage(int(m_page)))
        return;
    doc->validateMasterPageObjectsValueForPage(int(m_page));
}

void CQVCoreView::documentContentReplaced()
{
    m_selection.clear();
    m_invalObjects.clear();
    m_operObject = nullptr;
    m_operGuideline = nullptr;
    m_operDot = 0;
    m_highlighted = nullptr;
    m_operMode = operModeType(0);
}

CQVCoreDoc* CQVCoreView::qvDocument() const
{
    return m_owner ? m_owner->qvDocument() : nullptr;
}

const CQVCoreView::ComponentList& CQVCoreView::GetCurrentComponents() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? doc->GetComponents(currentSideIndex(), m_editBackground, m_editMasterPage, 0)
               : emptyComponents();
}

const CQVCoreView::ComponentList& CQVCoreView::GetSelectedDocumentComponents(bool background) const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? doc->GetComponents(int(m_page), background, false, 0) : emptyComponents();
}

const CQVCoreView::GuidelineList& CQVCoreView::GetLayoutGuidelines() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? doc->GetLayoutGuidelines(currentSideIndex(), m_editMasterPage)
               : emptyGuidelines();
}

const CQVCoreView::GuidelineList& CQVCoreView::GetMasterLayoutGuidelinesByCurrentPage() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? doc->GetMasterLayoutGuidelinesByPage(int(m_page)) : emptyGuidelines();
}

bool CQVCoreView::doesCurrentPageHasMaster() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc && doc->doesPageHasMasterPage(int(m_page));
}

double CQVCoreView::getDocumentSizeX() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? doc->getDocumentSizeX(currentSideIndex(), m_editMasterPage) : 0.0;
}

double CQVCoreView::getDocumentSizeY() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? doc->getDocumentSizeY(currentSideIndex(), m_editMasterPage) : 0.0;
}

void CQVCoreView::GetObjectsBound(double* minX, double* minY, double* maxX, double* maxY) const
{
    GetBoundForComponents(minX, minY, maxX, maxY, GetCurrentComponents(), false);
}

QRectF CQVCoreView::GetObjectsBound() const
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetObjectsBound(&minX, &minY, &maxX, &maxY);
    return QRectF(float(minX), float(minY), float(maxX - minX), float(maxY - minY));
}

void CQVCoreView::getSelObjectsRect(double* x, double* y, double* w, double* h) const
{
    if (!x || !y || !w || !h)
        return;
    const ComponentList responding =
        GetRespondingComponentsFromComponents(liveSelection(), qvSituationItself);
    GetBoundForComponents(x, y, w, h, responding, false);
    *w -= *x;
    *h -= *y;
}

QRectF CQVCoreView::getSelObjectsRect() const
{
    double x = 0, y = 0, w = 0, h = 0;
    getSelObjectsRect(&x, &y, &w, &h);
    return QRectF(x, y, w, h);
}

void CQVCoreView::AddLayoutGuideline(CQVLayoutGuideline* guideline)
{
    if (CQVCoreDoc* doc = qvDocument())
        doc->AddLayoutGuideline(guideline, currentSideIndex(), m_editMasterPage,
                                currentSideIndex());
}

void CQVCoreView::DeleteLayoutGuideline(CQVLayoutGuideline* guideline)
{
    if (CQVCoreDoc* doc = qvDocument())
        doc->DeleteLayoutGuideline(guideline, currentSideIndex(), m_editMasterPage,
                                   currentSideIndex());
}

// ---- Operated object and guideline ----------------------------------------------------

void CQVCoreView::setOperObject(const CQVComponent* object)
{
    m_operObject = const_cast<CQVComponent*>(object);
}

void CQVCoreView::setOperLayoutGuideline(CQVLayoutGuideline* guideline)
{
    if (guideline == m_operGuideline)
        return;
    if (m_owner)
        m_owner->willChangeValueForKey(kLockCurrentGuideline);
    m_operGuideline = guideline;
    if (m_owner)
        m_owner->didChangeValueForKey(kLockCurrentGuideline);
}

bool CQVCoreView::documentHolds(const CQVComponent* object) const
{
    if (!object)
        return false;
    const CQVCoreDoc* doc = qvDocument();
    return doc && (contains(GetCurrentComponents(), object) ||
                   contains(doc->getKeptComponents(), object));
}

bool CQVCoreView::documentHolds(const CQVLayoutGuideline* guideline) const
{
    if (!guideline)
        return false;
    const CQVCoreDoc* doc = qvDocument();
    return doc && (contains(GetLayoutGuidelines(), guideline) ||
                   contains(GetMasterLayoutGuidelinesByCurrentPage(), guideline) ||
                   contains(doc->getKeptGuidelines(), guideline));
}

CQVComponent* CQVCoreView::previousOperObject()
{
    if (m_operObject && !documentHolds(m_operObject))
        m_operObject = nullptr;
    return m_operObject;
}

actionType CQVCoreView::pickActionPreset()
{
    const CQVComponent* previous = previousOperObject();
    return previous && previous->getClassID() == kTableClassID ? actionTypeAfterTable
                                                               : actionTypeBody;
}

CQVLayoutGuideline* CQVCoreView::liveOperGuideline() const
{
    return documentHolds(m_operGuideline) ? m_operGuideline : nullptr;
}

CQVCoreView::ComponentList CQVCoreView::liveSelection() const
{
    ComponentList live;
    live.reserve(m_selection.size());
    for (CQVComponent* object : m_selection) {
        if (documentHolds(object))
            live.push_back(object);
    }
    return live;
}

// ---- Selection ---------------------------------------------------------------------------

void CQVCoreView::postSelectionChanged(unsigned style) const
{
    if (m_owner)
        postQVSelectionOfObjectsChanged(m_owner->notificationObject(), style);
}

bool CQVCoreView::isSelected(const CQVComponent* object) const
{
    return object && contains(m_selection, object);
}

void CQVCoreView::select(const CQVComponent* object)
{
    if (!object || isSelected(object))
        return;
    m_selection.push_back(const_cast<CQVComponent*>(object));
    postSelectionChanged(NotificationQueue::PostASAP);
}

void CQVCoreView::deselect(const CQVComponent* object)
{
    if (!object || !isSelected(object))
        return;
    // An object the document no longer holds may be freed: it only leaves
    // the selection.
    if (documentHolds(object))
        const_cast<CQVComponent*>(object)->endEditText();
    m_selection.erase(std::find(m_selection.begin(), m_selection.end(), object));
    postSelectionChanged(NotificationQueue::PostASAP);
}

void CQVCoreView::deselectAll()
{
    while (!m_selection.empty())
        deselect(m_selection.back());
    postSelectionChanged(NotificationQueue::PostNow);
}

void CQVCoreView::selectOnly(const CQVComponent* object)
{
    for (size_t i = m_selection.size(); i-- > 0;) {
        if (i < m_selection.size() && m_selection[i] != object)
            deselect(m_selection[i]);
    }
    select(object);
}

void CQVCoreView::selectAll()
{
    for (CQVComponent* object : liveSelection())
        object->endEditText();
    ComponentList ordered = GetCurrentComponents();
    std::stable_sort(ordered.begin(), ordered.end(), nearerToTopLeftCorner);
    m_selection.clear();
    for (CQVComponent* object : ordered)
        select(object);
    postSelectionChanged(NotificationQueue::PostNow);
}

CQVCoreView::ComponentList CQVCoreView::getSelComponentsWithDocZOrder() const
{
    ComponentList ordered;
    for (CQVComponent* object : GetCurrentComponents()) {
        if (isSelected(object))
            ordered.push_back(object);
    }
    return ordered;
}

bool CQVCoreView::nearerToTopLeftCorner(const CQVComponent* a, const CQVComponent* b)
{
    return b->GetOriginX() + b->GetOriginY() > a->GetOriginX() + a->GetOriginY();
}

void CQVCoreView::addInvalObject(CQVComponent* object)
{
    if (!contains(m_invalObjects, object))
        m_invalObjects.push_back(object);
}

// ---- Picking -------------------------------------------------------------------------------

CQVComponent* CQVCoreView::PickObject(double x, double y, bool& onSelected, actionType& action,
                                      int modifiers)
{
    const double t = tolerance();
    onSelected = false;
    const ComponentList& layer = GetCurrentComponents();
    const ComponentList selected = liveSelection();

    if (selected.size() <= 1) {
        if (!(modifiers & kCommandModifier)) {
            for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
                onSelected = isSelected(*it);
                if (CQVComponent* hit = (*it)->PickMe(x, y, onSelected, t, action, modifiers))
                    return hit;
            }
            return nullptr;
        }
        // The Command-click cycle: the first object below a selected one
        // under the point; below the last one it starts again at the top.
        CQVComponent* first = nullptr;
        CQVComponent* selectedHit = nullptr;
        for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
            onSelected = isSelected(*it);
            CQVComponent* hit = (*it)->PickMe(x, y, onSelected, t, action, modifiers);
            if (!hit)
                continue;
            if (!first)
                first = hit;
            if (isSelected(hit)) {
                selectedHit = hit;
            } else if (selectedHit) {
                action = actionTypeCycled;
                return hit;
            }
        }
        if (first && first != selectedHit)
            action = actionTypeCycled;
        return first;
    }

    onSelected = true;
    if (m_operDot != 0)
        return selected.front();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (CQVComponent* hit = (*it)->PickMe(x, y, onSelected, t, action, modifiers))
            return hit;
    }
    onSelected = false;
    for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
        if (CQVComponent* hit = (*it)->PickMe(x, y, onSelected, t, action, modifiers))
            return hit;
    }
    return nullptr;
}

CQVComponent* CQVCoreView::PickDot(double x, double y, int* dot)
{
    const double t = tolerance();
    const ComponentList selected = liveSelection();
    int handle = 0;
    CQVComponent* found = nullptr;
    if (selected.size() > 1) {
        const QRectF box = getSelObjectsRect();
        handle = CQVComponent::PickDot(x, y, t, box.x(), box.y(), box.width(), box.height());
    } else {
        for (CQVComponent* object : selected) {
            handle = object->PickMyDot(x, y, t);
            if (handle > 0) {
                found = object;
                break;
            }
        }
    }
    if (dot)
        *dot = handle;
    return found;
}

CQVLayoutGuideline* CQVCoreView::PickLayoutGuideline(double x, double y, bool& onSelected,
                                                     actionType& action, int modifiers)
{
    if (!m_owner || !m_owner->isShowLayoutElements())
        return nullptr;
    onSelected = false;
    const double t = tolerance();
    const GuidelineList& guidelines = GetLayoutGuidelines();
    for (auto it = guidelines.rbegin(); it != guidelines.rend(); ++it) {
        if (CQVLayoutGuideline* hit = (*it)->PickMe(x, y, onSelected, t, action, modifiers))
            return hit;
    }
    return nullptr;
}

CQVComponent* CQVCoreView::TestObject(double x, double y, bool& onSelected, bool selectionOnly)
{
    onSelected = false;
    const double t = tolerance();
    const ComponentList candidates = GetRespondingComponentsFromComponents(
        selectionOnly ? liveSelection() : GetCurrentComponents(), qvSituationMembers);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (CQVComponent* hit = (*it)->TestMe(x, y, onSelected, t))
            return hit;
    }
    return nullptr;
}

CQVComponent* CQVCoreView::HighlightedObject(double x, double y, bool& onSelected)
{
    onSelected = false;
    const double t = tolerance();
    const ComponentList& layer = GetCurrentComponents();
    for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
        if ((*it)->PickMyDot(x, y, t) > 0)
            return nullptr;
        actionType scratch = actionTypeBody;
        if (CQVComponent* hit = (*it)->PickMe(x, y, onSelected, t, scratch, 0))
            return (*it)->canHighlighted() ? hit : nullptr;
    }
    return nullptr;
}

bool CQVCoreView::UpdateHighlightedObject(double x, double y)
{
    bool onSelected = false;
    CQVComponent* highlighted = HighlightedObject(x, y, onSelected);
    if (highlighted == m_highlighted)
        return false;
    if (m_highlighted && documentHolds(m_highlighted))
        addInvalObject(m_highlighted);
    if (highlighted)
        addInvalObject(highlighted);
    m_highlighted = highlighted;
    return true;
}

int CQVCoreView::getCursorRectsByType(cursorType type, SRect* rects, CQVComponent& object)
{
    const double size = kTolerancePixels / 2.0 / m_scale;
    if (liveSelection().size() > 1) {
        const QRectF box = getSelObjectsRect();
        return CQVComponent::getCursorRectsByType(type, rects, size, box.x(), box.y(),
                                                  box.width(), box.height(), 0.0, pointsOfRectAll);
    }
    return object.getCursorRectsByType(type, rects, size, pointsOfRectAll);
}
