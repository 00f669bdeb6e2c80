// The canvas's own mouse gestures: double-click editors, the guideline drag,
// the rotate tool, named-text and text-frame creation, the ruler echo and
// the cursor zones. The select, move, resize and create loop is the product
// canvas's (CDocViewMouse.cpp).

#include "canvas/ui/CCDocView.h"

#include "environment/CAEnvironment.h"
#include "environment/ui/EnvironmentCursors.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "drawing/ModelNotifications.h"
#include "foundation/GeometryHelpers.h"
#include "foundation/LocalizedStringHook.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "model/QVComponentGeometry.h"
#include "model/QVGeometry.h"
#include "objects/CQVFileField.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPicture.h"
#include "objects/CQVSmartField.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/notifications/NotificationQueue.h"
#include "platform/text/TextTab.h"
#include "platform/ui/DisappearingItemEffect.h"
#include "platform/ui/IRulerClient.h"
#include "platform/ui/RulerView.h"
#include "platform/undo/UndoManager.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <cmath>

using namespace canvasinput;

namespace {

// Turns left-button events into edits of the document and hover moves into cursors. mouseDown
// picks what lies under the point and settles m_gesture, which routes the following moves and the
// release until mouseReleaseEvent clears it. A tracked press leaves the previous event, the
// rotated objects with their start geometry and the drag cache for mouseDragged and mouseUp.
// Tracked drags change objects with undo registration off, and a rotation is recorded as one step
// on release. Ruler events are mapped to canvas coordinates and sent through the same handlers.
// Cursors come from cached zones, rebuilt when an update counter moves.
constexpr int kFilledBasicShapeClass = 19;
// Size of the array cursorZonesFor passes to the rectangle getters, and the cap on how many
// entries it reads back.
constexpr int kMaxCursorRects = 64;

QVPoint toQV(const QPointF& p)
{
    return QVPoint{p.x(), p.y()};
}

// Undo registration is off for the guard's life.
class RegistrationOff
{
public:
    // A null manager is accepted and makes the guard do nothing, so callers need not test for one.
    explicit RegistrationOff(platform::UndoManager* undo) : m_undo(undo)
    {
        if (m_undo)
            m_undo->disableUndoRegistration();
    }
    // Running in the destructor turns registration back on along every way out of the scope, early
    // returns included.
    ~RegistrationOff()
    {
        if (m_undo)
            m_undo->enableUndoRegistration();
    }

private:
    platform::UndoManager* m_undo;
};

} // namespace

// ---- Dispatch of Qt's events -------------------------------------------------------------

void CCDocView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    mouseDown(event, 1);
}

void CCDocView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // Qt sends the double click in place of the second press.
    mouseDown(event, 2);
}

void CCDocView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no single button, so the set of held buttons tells a drag from a hover.
    if (!(event->buttons() & Qt::LeftButton)) {
        // Hovering: the zone under the pointer picks the cursor.
        if (m_cursorZonesBuilt != m_cursorZoneUpdates)
            resetCursorRects();
        setCurrentCursorType(cursorTypeAt(viewTransform().toPage(event->position())));
        return;
    }
    // The press chose the route. Tracked and None share mouseDragged, but that method changes
    // objects only for Tracked; with None it just remembers the event.
    switch (m_gesture) {
    case Gesture::Guideline:
        guidelineDragged(event);
        break;
    case Gesture::Loop:
        loopDragged(event);
        break;
    case Gesture::Tracked:
    case Gesture::None:
        mouseDragged(event);
        break;
    case Gesture::Swallowed:
        break;
    }
}

void CCDocView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The gesture is copied and cleared before its handler runs, so an early return inside the
    // handler cannot leave a stale gesture for the next press.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    switch (gesture) {
    case Gesture::Guideline:
        guidelineUp(event);
        break;
    case Gesture::Loop:
        loopUp(event);
        break;
    case Gesture::Tracked:
    case Gesture::None:
        mouseUp(event);
        break;
    case Gesture::Swallowed:
        break;
    }
}

// ---- The press ----------------------------------------------------------------------------

bool CCDocView::isGuideLineState() const
{
    const CQVCoreView* qv = controller();
    const int mode = qv ? int(qv->getToolMode()) : 0;
    return mode == toolModeHorizontalGuideline || mode == toolModeVerticalGuideline ||
           m_currentCursorType == 15 || m_currentCursorType == 16;
}

// The order of the checks is the priority: double-click editors, link ports, guidelines, the
// rotation cursor, then the active tool. Each of the first three returns, so a press serves one
// purpose only. Without a controller nothing is changed, not even m_gesture.
void CCDocView::mouseDown(QMouseEvent* event, int clickCount)
{
    CQVCoreView* qv = controller();
    if (!qv)
        return;
    m_clickCount = clickCount;
    // This is the default; the branches below replace it when the drag belongs elsewhere or there
    // is nothing to drag.
    m_gesture = Gesture::Tracked;
    setPreviousMouseEvent(event);
    const QPointF p = viewTransform().toPage(event->position());
    const int flags = modifierBits(event->modifiers());
    bool hit = false;
    actionType action = actionTypeBody;
    CQVComponent* picked = qv->PickObject(p.x(), p.y(), hit, action, flags);

    // Only the select tool opens editors. With another tool the second press of a double click
    // goes on below like a first one.
    if (clickCount > 1 && qv->getToolMode() == toolModeSelect) {
        qv->selectOnly(picked);
        postQVSelectionOfObjectsChanged(m_window->notificationObject(), 3);
        if (!picked)
            return;
        if (auto* picture = dynamic_cast<CQVPicture*>(picked)) {
            // A linked object goes back to the program that owns its content.
            if (!picture->getData()->tethraData().isEmpty())
                m_window->editLiveLinks();
            else
                m_window->setOpenImageEditorDialog();
        } else if (picked->getClassID() == kFilledBasicShapeClass) {
            // A shape of this class opens the image editor only when filled with an image; with
            // another fill the double click just selects it.
            if (picked->GetFillingType() == fillTypeImage)
                m_window->setOpenImageEditorDialog();
        } else if (dynamic_cast<CQVSmartField*>(picked)) {
            m_window->setOpenSmartFieldEditor();
        } else if (dynamic_cast<CQVFileField*>(picked)) {
            m_window->setOpenDataFileForFileField();
        } else if (dynamic_cast<CQVTextExt*>(picked) || dynamic_cast<CQVText*>(picked)) {
            // Editing begins at the click: the text sees a single press.
            QMouseEvent single(QEvent::MouseButtonPress, event->position(),
                               event->globalPosition(), event->button(), event->buttons(),
                               event->modifiers());
            picked->startEditText(&single);
            setNeedsDisplay(true);
        }
        return;
    }

    // A press on a frame's link port chooses the link tool with that frame
    // as the source of the next frame made.
    if (qv->getToolMode() == toolModeSelect) {
        // PickDot returns the component and writes the number of the dot that was hit. Only the
        // two link ports of a text frame are taken here; other dots fall through to the rest of
        // the press.
        int dot = 0;
        auto* frame = dynamic_cast<CQVTextExt*>(qv->PickDot(p.x(), p.y(), &dot));
        if (frame && (dot == CQVTextExt::kLinkToNextPort || dot == CQVTextExt::kLinkToPreviousPort)) {
            if (dot == CQVTextExt::kLinkToNextPort)
                m_window->textExtNextMode();
            else
                m_window->textExtPrevMode();
            m_linkSource = frame;
            // Swallowed keeps the rest of this click away from mouseUp, which would call
            // selectMode and drop the link tool just chosen whenever the tool is not bound.
            m_gesture = Gesture::Swallowed;
            return;
        }
    }

    if (isGuideLineState()) {
        // The controller must see the press first, because continueAsGuidelineDrag reads the
        // guideline it is working on to remember the starting position.
        qv->MouseLDown(p.x(), p.y(), flags);
        continueAsGuidelineDrag(flags);
        return;
    }

    // Pressing while a rotation cursor shows switches to the rotate tool. It has to happen before
    // the switch below, which reads the tool mode again.
    if (isRotationCursor(m_currentCursorType))
        m_window->rotateMode();

    // With several objects selected the rulers follow the bounds of the whole selection, not just
    // the object under the pointer.
    if (picked && m_window->selectedComponents().size() > 1) {
        if (const auto bounds = QVBoundsOfComponents(m_window->selectedComponents()))
            beginEchoingMoveToRulers(QRectF(bounds->origin.x, bounds->origin.y,
                                            bounds->size.width, bounds->size.height));
    } else if (picked) {
        beginEchoingMoveToRulers(picked->GetNSDrawRect(true, 0));
    } else {
        stopEchoingMoveToRulers();
    }

    switch (int(qv->getToolMode())) {
    case toolModeRotate: {
        // The objects are held from press to release, so each drag step and the undo step work on
        // the same list.
        m_rotateObjects = m_window->selectedComponents2();
        QVPoint centre;
        if (m_rotateObjects.empty() || !QVCenterOfGravity(m_rotateObjects, centre)) {
            m_rotateObjects.clear();
            // With nothing to turn, or no centre to turn about, the gesture is dropped so the
            // following moves change no object.
            m_gesture = Gesture::None;
            return;
        }
        // Start geometries are stored in the order of m_rotateObjects; the undo step pairs the two
        // lists by index.
        m_rotateStart.clear();
        for (CQVComponent* o : m_rotateObjects)
            m_rotateStart.push_back({o->GetOriginX(), o->GetOriginY(), o->GetSizeX(),
                                     o->GetSizeY(), o->GetAngle()});
        // The centre is fixed at the press and reused for each drag step, so the pivot does not
        // shift as the objects turn.
        QVariantMap cache;
        cache.insert(QStringLiteral("around"), QPointF(centre.x, centre.y));
        cache.insert(QStringLiteral("accumulatorDelta"), 0.0);
        setMouseDragCache(cache);
        setCurrentCursorType(lookRotateCursorByAngle(QVAngleOfVector(centre, toQV(p))));
        break;
    }
    case toolModeTextField:
        createNamedText(p, event->globalPosition().toPoint());
        break;
    case toolModeTextFrame:
    case toolModeLinkNext:
    case toolModeLinkPrevious:
    case toolModeVerticalTextFrame:
        createTextFrame(p, int(qv->getToolMode()));
        break;
    default:
        break;
    }
}

void CCDocView::createTextFrame(const QPointF& p, int mode)
{
    // Redraw requests are rejected while the frame is inserted and linked; the matching call at
    // the end must run or the view would go on rejecting them.
    setRejectSetNeedDisplay(true);
    // 100 by 50 is the size a plain click leaves. A drag replaces it through mouseDragged, with
    // the press point as one corner.
    auto* frame = new CQVTextExt(p.x(), p.y(), 100.0, 50.0);
    if (mode == toolModeVerticalTextFrame)
        frame->SetVerticalForms(true);
    m_window->insertObject(frame);
    CQVCoreView* qv = controller();
    auto* source = dynamic_cast<CQVTextExt*>(m_linkSource);
    if (source && qv && qv->documentHolds(m_linkSource) &&
        (mode == toolModeLinkNext || mode == toolModeLinkPrevious)) {
        // The frame takes the source's attributes and is linked beside it: for a source at index
        // 2, the next tool passes 3 and the previous tool passes 2.
        frame->copyInheritedAttributes(source);
        m_window->linkTextFrame(frame, source,
                                source->textExtIndex() + (mode == toolModeLinkNext ? 1 : 0));
    }
    // The source serves one frame only. It is cleared whether or not a link was made, so a later
    // frame is not tied to it by accident.
    m_linkSource = nullptr;
    // Only this window's pending bounds notices go: others belong to other
    // documents.
    platform::NotificationQueue::defaultQueue().dequeueNotificationsMatching(
        platform::Notification(kQVDocViewBoundsMayBeChanged, m_window->notificationObject()),
        platform::NotificationQueue::Coalescing(platform::NotificationQueue::CoalescingOnName |
                                                platform::NotificationQueue::CoalescingOnSender));
    setRejectSetNeedDisplay(false);
}

QMenu* CCDocView::categoryMenu()
{
    // One menu is shared by all canvas views and built on first use. The QPointer goes null if the
    // menu is destroyed, and the next call then builds it again.
    static QPointer<QMenu> menu;
    if (menu)
        return menu;
    menu = new QMenu;
    QMap<int, QString> titles;
    for (const QVariant& entry : CAEnvironment::textCategoryTypes()) {
        const QVariantMap map = entry.toMap();
        titles.insert(map.value(QStringLiteral("id")).toInt(),
                      map.value(QStringLiteral("lname")).toString());
    }
    // 0 stands for a separator.
    const int order[] = {1, 17, 18, 19, 24, 2, 4, 20, 5, 6, 7, 8, 9, 28, 10, 11,
                         0, 41, 27, 40, 25, 26, 0, 12};
    for (int category : order) {
        if (category == 0) {
            menu->addSeparator();
            continue;
        }
        // The category id travels as the action's data, which the triggered handler in
        // createNamedText reads back. An id with no entry in titles gets an empty caption.
        QAction* item = menu->addAction(titles.value(category));
        item->setData(category);
    }
    return menu;
}

// Inserts the text, starts editing it and then offers the category menu at the global position.
// The text exists with category 12 before a choice is made, so closing the menu without choosing
// leaves it so.
void CCDocView::createNamedText(const QPointF& p, const QPoint& global)
{
    CQVCoreView* qv = controller();
    CQVCoreDoc* doc = model();
    if (!qv || !doc)
        return;
    // Text takes the default text style; the default box is for shapes.
    auto* text = new CQVNamedText(p.x(), p.y(), textCategory(12), &doc->getDefText());
    // The old selection is cleared before the insertion, so it is not carried along with the new
    // text.
    m_window->deselectAll();
    m_window->insertObject(text);
    qv->setOperObject(text);
    text->startEditText(nullptr);
    // The menu opens without a nested event loop; its choice reaches the
    // window, and the tool falls back once it closes. A click on an item
    // hides the menu before the item's trigger is delivered, so the clean-up
    // waits for the event loop: the choice must still find its handler.
    QMenu* menu = categoryMenu();
    // The menu outlives each use, so handlers left by an earlier opening are removed first;
    // otherwise one choice would call changeCategory more than once.
    menu->disconnect(this);
    QPointer<CCDocView> self(this);
    connect(menu, &QMenu::triggered, this, [self](QAction* item) {
        if (self && self->m_window)
            self->m_window->changeCategory(item->data().toInt());
    });
    connect(menu, &QMenu::aboutToHide, this, [self] {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (!self)
                    return;
                // Dropping this view's connections is left to the queued call, after the trigger
                // has been delivered.
                self->categoryMenu()->disconnect(self);
                CQVCoreView* v = self->controller();
                // A bound tool stays active after use; otherwise the canvas returns to the select
                // tool.
                if (v && !v->getBindToolMode() && self->m_window)
                    self->m_window->selectMode();
            },
            Qt::QueuedConnection);
    });
    menu->popup(global);
}

// ---- The guideline drag -------------------------------------------------------------------

QRectF CCDocView::visiblePageRect() const
{
    // The visible region is empty while the widget is hidden, and the whole widget rectangle then
    // stands in, so callers do not get an empty page area for that reason.
    QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty())
        visible = rect();
    return viewTransform().toPage(QRectF(visible));
}

void CCDocView::continueAsGuidelineDrag(int flags)
{
    CQVCoreView* qv = controller();
    m_gesture = Gesture::Guideline;
    // The modifiers of the press are kept and passed with each move, so pressing or releasing a
    // key during the drag does not alter it. The release uses its own modifiers.
    m_guidelineFlags = flags;
    CQVLayoutGuideline* g = qv ? qv->getOperLayoutGuideline() : nullptr;
    // Kept so that guidelineUp can put the guideline back, or let undo do so. Without a guideline
    // it is 0.0.
    m_guidelineStart = g ? g->getPosition() : 0.0;
}

void CCDocView::guidelineDragged(QMouseEvent* event)
{
    CQVCoreView* qv = controller();
    if (!qv)
        return;
    const QPointF q = viewTransform().toController(event->position());
    qv->MouseMove(q.x(), q.y(), m_guidelineFlags);
    // With no guideline in hand the move may have acted on something else, so the selection is
    // announced as changed.
    if (!qv->getOperLayoutGuideline())
        selectionChanged();
    setNeedsDisplay(true);
    if (CQVLayoutGuideline* g = qv->getOperLayoutGuideline(); g && !qv->getOperObject()) {
        const int type = int(g->getType());
        if (type == 0 || type == 1) {
            // The cursor previews what the release will do: 15 or 16 while the guideline would
            // stay, 12 once letting go would remove it.
            const bool stays = guidelineStays(type, q, visiblePageRect());
            setCurrentCursorType(stays ? (type == 0 ? 15 : 16) : 12);
        }
    }
}

// The controller finishes the drag and reports whether a guideline was created or moved. That
// result and guidelineStays pick one of four outcomes: discard a new guideline, delete an old one,
// or register the undo of a creation or of a move.
void CCDocView::guidelineUp(QMouseEvent* event)
{
    CQVCoreView* qv = controller();
    if (!qv)
        return;
    const QPointF q = viewTransform().toController(event->position());
    const int result = qv->MouseUp(q.x(), q.y(), modifierBits(event->modifiers()));
    CQVLayoutGuideline* g = qv->getOperLayoutGuideline();
    platform::UndoManager* undo = m_window->undoManager();
    if (g && !qv->getOperObject()) {
        const int side = qv->currentSideIndex();
        const bool master = qv->getEditMasterPage();
        // The position is judged by the same test as during the drag, so the cursor last shown and
        // the outcome agree.
        if (!guidelineStays(int(g->getType()), q, visiblePageRect())) {
            if (result & CQVCoreView::kResultCreated) {
                // A guideline made by this very drag is deleted through the controller, and no
                // undo step is registered here for it.
                qv->DeleteLayoutGuideline(g);
            } else if (result & CQVCoreView::kResultGuideline) {
                // The starting position is restored before the window deletes the guideline, so
                // what is deleted carries its position from before the drag, not the one where it
                // was dropped.
                g->setPosition(m_guidelineStart);
                m_window->deleteLayoutGuideline(g, side, master, side);
            }
            platform::showDisappearingItemEffect(event->globalPosition().toPoint());
        } else if (undo && (result & CQVCoreView::kResultCreated)) {
            // The window is copied to a local so that the stored step captures it and not this
            // view.
            ICanvasWindow* window = m_window;
            undo->registerUndo(
                [window, g, side, master] { window->deleteLayoutGuideline(g, side, master, side); });
            undo->setActionName(localizedString(QStringLiteral("cc"), QStringLiteral("Create")));
        } else if (undo && (result & CQVCoreView::kResultGuideline)) {
            ICanvasWindow* window = m_window;
            const double start = m_guidelineStart;
            undo->registerUndo([window, g, start] { window->setLayoutGuideline(g, start); });
            undo->setActionName(localizedString(QStringLiteral("cc"), QStringLiteral("Move")));
        }
    }
    if (!qv->getBindToolMode())
        m_window->selectMode();
    setNeedsDisplay(true);
}

// ---- The rotate and text-frame tools ------------------------------------------------------

void CCDocView::mouseDragged(QMouseEvent* event)
{
    CQVCoreView* qv = controller();
    if (!qv)
        return;
    platform::UndoManager* undo = m_window->undoManager();
    // Stays false when each step is measured from the one before. It is set when the remembered
    // event must survive: as the fixed corner of a frame, or as a snapped direction.
    bool keepPrevious = false;
    {
        // A drag makes many small changes. The guard's block keeps them off the undo stack.
        RegistrationOff off(undo);
        const ViewTransform t = viewTransform();
        // Without a remembered event both points are the same, which gives a zero turn or an empty
        // rectangle.
        const QPointF a = m_previousMouseEvent ? t.toPage(m_previousMouseEvent->position())
                                               : t.toPage(event->position());
        const QPointF b = t.toPage(event->position());
        const int mode = int(qv->getToolMode());
        if (m_gesture == Gesture::Tracked &&
            (mode == toolModeTextFrame || mode == toolModeLinkNext ||
             mode == toolModeLinkPrevious || mode == toolModeVerticalTextFrame)) {
            // The remembered point is still the press, so the frame spans press to pointer in
            // whichever direction. A press at (200, 150) dragged to (120, 190) gives origin (120,
            // 150) and size 80 by 40.
            m_window->setGeometry(std::min(a.x(), b.x()), std::min(a.y(), b.y()),
                                  std::abs(b.x() - a.x()), std::abs(b.y() - a.y()), false,
                                  m_window->selectedComponents2(), true);
            keepPrevious = true;
        } else if (m_gesture == Gesture::Tracked && mode == toolModeRotate &&
                   !m_rotateObjects.empty()) {
            QVariantMap cache = m_mouseDragCache.toMap();
            const QPointF c = cache.value(QStringLiteral("around")).toPointF();
            // The turn since the last step, in radians as the cos and sin below require.
            double delta = QVAngleOfVector(toQV(c), toQV(b)) - QVAngleOfVector(toQV(c), toQV(a));
            // Shift snaps only a single object, since the snap depends on that object's own angle
            // and several objects may have different ones.
            if ((modifierBits(event->modifiers()) & kShift) && m_rotateObjects.size() == 1) {
                delta = shiftRotationSnap(delta, m_rotateObjects.front()->GetAngle());
                // The next step starts from the snapped angle.
                const double towards = QVAngleOfVector(toQV(c), toQV(a)) + delta;
                // Only the direction from the centre matters, so 100 is an arbitrary distance. If
                // the pointer moves from 0.50 to 0.60 and the snap returns 0, the stored direction
                // stays 0.50; at 0.70 the next delta is 0.20, so small moves add up until they
                // snap.
                const QPointF made = t.toWidget(
                    QPointF(c.x() + 100.0 * std::cos(towards), c.y() + 100.0 * std::sin(towards)));
                QMouseEvent snapped(event->type(), made, mapToGlobal(made), event->button(),
                                    event->buttons(), event->modifiers());
                setPreviousMouseEvent(&snapped);
                keepPrevious = true;
            }
            m_window->turnOn(delta, m_rotateObjects, c);
            cache.insert(QStringLiteral("accumulatorDelta"),
                         cache.value(QStringLiteral("accumulatorDelta")).toDouble() + delta);
            setMouseDragCache(cache);
            setCurrentCursorType(lookRotateCursorByAngle(QVAngleOfVector(toQV(c), toQV(b))));
        }
    }
    if (!keepPrevious)
        setPreviousMouseEvent(event);
}

// Must run before mouseUp clears the rotation lists, since it copies both the objects and their
// start geometry.
void CCDocView::registerRotationUndo()
{
    platform::UndoManager* undo = m_window->undoManager();
    if (!undo || m_rotateObjects.empty())
        return;
    // The end geometry is read from the objects themselves, in the same order as the start list.
    std::vector<Geometry> end;
    for (CQVComponent* o : m_rotateObjects)
        end.push_back({o->GetOriginX(), o->GetOriginY(), o->GetSizeX(), o->GetSizeY(),
                       o->GetAngle()});
    // One step holding both geometries: undo lands exactly on the start and
    // redo on the end, however many drag steps the turn took.
    struct Step
    {
        static void apply(platform::UndoManager* undo, QPointer<CCDocView> view,
                          std::vector<CQVComponent*> objects, std::vector<Geometry> to,
                          std::vector<Geometry> back)
        {
            for (size_t i = 0; i < objects.size(); ++i) {
                objects[i]->SetOrigin(to[i].x, to[i].y);
                objects[i]->SetSize(to[i].w, to[i].h);
                objects[i]->SetAngle(to[i].angle);
            }
            // Each application registers its opposite with the two lists swapped. After a turn
            // from 0 to 0.5, undo sets 0 and registers a step to 0.5; redo sets 0.5 and registers
            // the way back to 0.
            undo->registerUndo(
                [undo, view, objects, to, back] { apply(undo, view, objects, back, to); });
            // The view may be gone when the step is undone, and the geometry is restored all the
            // same; only the repaint needs the view.
            if (view)
                view->setNeedsDisplay(true);
        }
    };
    QPointer<CCDocView> self(this);
    undo->registerUndo([undo, self, objects = m_rotateObjects, start = m_rotateStart, end] {
        Step::apply(undo, self, objects, start, end);
    });
    undo->setActionName(localizedString(QStringLiteral("cc"), QStringLiteral("Rotate")));
}

void CCDocView::mouseUp(QMouseEvent* event)
{
    (void)event;
    CQVCoreView* qv = controller();
    if (!qv)
        return;
    stopEchoingMoveToRulers();
    // The mode is read once, before selectMode can change it, because the later tests concern the
    // tool that made the gesture.
    const int mode = int(qv->getToolMode());
    if (mode == toolModeTextFrame || mode == toolModeLinkNext || mode == toolModeLinkPrevious ||
        mode == toolModeVerticalTextFrame) {
        // The new frame goes straight into text editing; the null event means there is no click to
        // place it by.
        for (CQVComponent* o : m_window->selectedComponents2())
            o->startEditText(nullptr);
    } else if (mode == toolModeRotate && !m_rotateObjects.empty()) {
        registerRotationUndo();
        postDocViewBoundsMayBeChanged(m_window->notificationObject(), 2);
    }
    // The text-field tool is left out because createNamedText returns to the select tool itself
    // once its menu has closed.
    if (!qv->getBindToolMode() && mode != toolModeTextField)
        m_window->selectMode();
    m_rotateObjects.clear();
    m_rotateStart.clear();
    setMouseDragCache(QVariant());
}

// ---- Cursors ----------------------------------------------------------------------------------

std::vector<CCDocView::CursorZone> CCDocView::cursorZonesFor(CQVCoreView& qv,
                                                             const QRectF& visible,
                                                             bool showLayoutElements)
{
    // Zones are listed from lowest to highest priority, because cursorTypeAt searches from the
    // back: the tool's cursor for the whole area, then guidelines, then handles of the selected
    // objects.
    std::vector<CursorZone> zones;
    zones.push_back({visible, toolCursorType(int(qv.getToolMode()), qv.getCropMode())});
    // The other tools show one cursor everywhere, so handles and guidelines add no zones for them.
    if (qv.getToolMode() != toolModeSelect)
        return zones;
    SRect rects[kMaxCursorRects];
    // Clips each rectangle to the visible area and drops those that end up empty. The buffer is
    // reused by each getter, so its contents must be copied out before the next call.
    const auto add = [&](int count, int type) {
        for (int i = 0; i < std::min(count, kMaxCursorRects); ++i) {
            const QRectF r =
                QRectF(float(rects[i].x), float(rects[i].y), float(rects[i].width),
                       float(rects[i].height))
                    .intersected(visible);
            if (!r.isEmpty())
                zones.push_back({r, type});
        }
    };
    if (qv.qvDocument() && showLayoutElements) {
        // The last argument shrinks as the view is enlarged: 2.25 / 1.5 gives 1.5, while 2.25 /
        // 4.5 gives 0.5.
        for (CQVLayoutGuideline* g : qv.GetLayoutGuidelines())
            for (int type : kHandleCursorOrder)
                add(g->getCursorRectsByType(cursorType(type), rects, false, 2.25 / qv.getScale()),
                    type);
    }
    const auto objects =
        GetRespondingComponentsFromComponents(qv.selection(), qv_situation(0));
    for (CQVComponent* o : objects)
        for (int type : kHandleCursorOrder)
            add(qv.getCursorRectsByType(cursorType(type), rects, *o), type);
    return zones;
}

void CCDocView::resetCursorRects()
{
    // Marked as built before the controller is tested, so a view without one does not try again on
    // each hover move.
    m_cursorZonesBuilt = m_cursorZoneUpdates;
    CQVCoreView* qv = controller();
    m_cursorZones.clear();
    if (!qv)
        return;
    m_cursorZones = cursorZonesFor(*qv, visiblePageRect(), m_window->isShowLayoutElements());
}

int CCDocView::cursorTypeAt(const QPointF& page) const
{
    // Searching from the back lets a later zone win where zones overlap, so a handle beats the
    // tool's cursor beneath it.
    for (auto it = m_cursorZones.rbegin(); it != m_cursorZones.rend(); ++it)
        if (it->rect.contains(page))
            return it->type;
    // Type 7 is the answer for a point outside the zones, and for an empty list.
    return 7;
}

void CCDocView::setCurrentCursorType(int type)
{
    if (type == 265)
        return; // the current cursor stays
    // The type is recorded even if no cursor exists for it, because mouseDown and isGuideLineState
    // decide by this number and not by the shape on screen.
    m_currentCursorType = type;
    if (const QCursor* cursor = EnvironmentCursors::cursorFromType(type))
        setCursor(*cursor);
}

// ---- Rulers -------------------------------------------------------------------------------------

void CCDocView::setRulerViews(platform::RulerView* horizontal, platform::RulerView* vertical)
{
    // The filter is taken off the old rulers before the fields are overwritten. Passing the same
    // ruler again is fine: its filter is removed and then installed once more.
    for (platform::RulerView* old : {m_horizontalRuler, m_verticalRuler})
        if (old)
            old->removeEventFilter(this);
    m_horizontalRuler = horizontal;
    m_verticalRuler = vertical;
    for (platform::RulerView* ruler : {horizontal, vertical})
        if (ruler)
            ruler->installEventFilter(this);
}

void CCDocView::setRulerClient(platform::IRulerClient* client)
{
    m_rulerClient = client;
    m_rulerClientWidget = client ? client->rulerClientWidget() : nullptr;
}

platform::IRulerClient* CCDocView::rulerClient() const
{
    // A client whose rulerClientWidget() is null reads back as no client at all.
    return m_rulerClientWidget ? m_rulerClient : nullptr;
}

void CCDocView::setupRulerView()
{
    // A text editor served the rulers with its tab stops and indents; the
    // canvas shows none of them.
    platform::IRulerClient* client = rulerClient();
    for (platform::RulerView* ruler : {m_horizontalRuler, m_verticalRuler}) {
        if (!ruler)
            continue;
        ruler->setClientView(client);
        ruler->setMarkers({});
        ruler->invalidateHashMarks();
    }
}

// Returning true keeps the event from the ruler; false lets the ruler handle it. Only a guideline
// drag started by a press here is taken over.
bool CCDocView::eventFilter(QObject* watched, QEvent* event)
{
    auto* ruler = qobject_cast<platform::RulerView*>(watched);
    if (!ruler || (ruler != m_horizontalRuler && ruler != m_verticalRuler))
        return QWidget::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return false;
    // The drag of a guideline out of a ruler: the ruler holds the grab, so
    // its moves and release are handed on in the canvas's coordinates.
    const QPointF here = mapFromGlobal(mouse->globalPosition());
    QMouseEvent mapped(mouse->type(), here, mouse->globalPosition(), mouse->button(),
                       mouse->buttons(), mouse->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || (mouse->modifiers() & Qt::ControlModifier))
            return false;
        if (auto* withMarkers = ruler; withMarkers) {
            for (const platform::RulerMarker& m : withMarkers->markers())
                if (withMarkers->imageRectInRuler(m).contains(mouse->position()))
                    return false; // the ruler drags its own markers
        }
        rulerViewHandleMouseDown(ruler, &mapped);
        // mouseDown may end up in another gesture or do nothing without a controller; the ruler
        // then gets its press after all.
        return m_gesture == Gesture::Guideline;
    case QEvent::MouseMove:
        if (m_gesture != Gesture::Guideline)
            return false;
        // The mapped event still carries the held buttons, which mouseMoveEvent needs to treat
        // this as a drag and not as hovering.
        mouseMoveEvent(&mapped);
        return true;
    case QEvent::MouseButtonRelease:
        if (m_gesture != Gesture::Guideline)
            return false;
        mouseReleaseEvent(&mapped);
        return true;
    default:
        return false;
    }
}

void CCDocView::rulerViewHandleMouseDown(platform::RulerView* ruler, QMouseEvent* event)
{
    if (!ruler || !event || event->button() != Qt::LeftButton || !m_window)
        return;
    // The tool is chosen before mouseDown runs, since mouseDown reads the tool mode to recognise a
    // guideline press.
    if (ruler->orientation() == platform::RulerView::Orientation::Horizontal)
        m_window->guidelineHMode();
    else
        m_window->guidelineVMode();
    mouseDown(event, 1);
}

namespace {

// A rectangle of the canvas in a ruler's coordinates (its client
// coordinates, page points), or the rectangle itself without a ruler.
QRectF inRuler(const QRectF& rect)
{
    return rect;
}

} // namespace

void CCDocView::beginEchoingMoveToRulers(const QRectF& rect)
{
    m_horizontalRulerLineRect = inRuler(rect);
    m_verticalRulerLineRect = inRuler(rect);
    m_echoLines = EchoLines::of(m_horizontalRulerLineRect, m_verticalRulerLineRect);
    // The rulers draw the object's edges and middle while it moves.
    if (m_horizontalRuler)
        m_horizontalRuler->setEchoLocations(
            {m_echoLines.horizontal[0], m_echoLines.horizontal[1], m_echoLines.horizontal[2]});
    if (m_verticalRuler)
        m_verticalRuler->setEchoLocations(
            {m_echoLines.vertical[0], m_echoLines.vertical[1], m_echoLines.vertical[2]});
}

// The echo is worked out afresh from the new rectangle, so nothing depends on the previous
// position.
void CCDocView::continueEchoingMoveToRulers(const QRectF& rect)
{
    beginEchoingMoveToRulers(rect);
}

void CCDocView::stopEchoingMoveToRulers()
{
    // The stored rectangles and lines are cleared along with the rulers' marks, so the view and
    // the rulers agree that nothing is being echoed.
    m_horizontalRulerLineRect = QRectF();
    m_verticalRulerLineRect = QRectF();
    m_echoLines = EchoLines();
    for (platform::RulerView* ruler : {m_horizontalRuler, m_verticalRuler})
        if (ruler)
            ruler->setEchoLocations({});
}

namespace {

// Tags outside 0 to 3 fall back to type 0: 3 stays 3, while 4 and -1 both become 0.
int tabTypeOfTag(int tag)
{
    return tag >= 0 && tag <= 3 ? tag : 0;
}

// The tab type of a menu item: its "tag" property (the ruler's menu sets
// 0 to 3 on its four items).
int itemTag(const QAction* item)
{
    // An item without the property yields 0, the same as the first tab type.
    return item->property("tag").toInt();
}

bool isRulerItem(const QAction* item)
{
    return item->data().toMap().contains(QStringLiteral("NSRulerMarker"));
}

} // namespace

// Builds a marker of the chosen tab type and tells the ruler's client, which gets a removal and an
// addition when an existing tab changes its type. An item without a ruler or a usable marker
// changes nothing.
void CCDocView::changeRulerFromMenu(QAction* item)
{
    if (!item)
        return;
    const QVariantMap info = item->data().toMap();
    auto* ruler = info.value(QStringLiteral("NSRulerView")).value<platform::RulerView*>();
    const QVariant markerValue = info.value(QStringLiteral("NSRulerMarker"));
    if (!ruler || !markerValue.canConvert<platform::RulerMarker>())
        return;
    const auto old = markerValue.value<platform::RulerMarker>();
    const bool adding = info.value(QStringLiteral("QVAddNewMarker")).toBool();
    const QVariant oldTab = old.representedObject();
    // An existing tab's own location is preferred; the marker's location serves only when the
    // marker holds no tab.
    const double location = oldTab.canConvert<platform::text::TextTab>()
                                ? oldTab.value<platform::text::TextTab>().location()
                                : old.markerLocation();
    const platform::text::TextTab tab(
        platform::text::TextTab::Type(tabTypeOfTag(itemTag(item))), location);
    const platform::RulerMarker marker(old.markerLocation(), QImage(), old.imageOrigin(),
                                       QVariant::fromValue(tab));
    if (platform::IRulerClient* client = ruler->clientView()) {
        // A marker still being added was not yet known to the client, so only an existing one is
        // removed, and before its replacement is added.
        if (!adding)
            client->rulerDidRemoveMarker(ruler, old);
        client->rulerDidAddMarker(ruler, marker);
    }
    ruler->invalidateHashMarks();
}

bool CCDocView::validateMenuItem(QAction* item) const
{
    // Items that do not belong to the ruler menu stay enabled and keep their check state.
    if (!item || !isRulerItem(item))
        return true;
    const QVariantMap info = item->data().toMap();
    const QVariant markerValue = info.value(QStringLiteral("NSRulerMarker"));
    if (!markerValue.canConvert<platform::RulerMarker>())
        return false;
    const auto marker = markerValue.value<platform::RulerMarker>();
    const bool adding = info.value(QStringLiteral("QVAddNewMarker")).toBool();
    const QVariant tab = marker.representedObject();
    bool marked = false;
    // While a marker is being added there is no current type to show, so no item is checked. For
    // an existing tab of type 2, only the item with tag 2 is.
    if (!adding && tab.canConvert<platform::text::TextTab>()) {
        const int type = int(tab.value<platform::text::TextTab>().type());
        marked = type >= 0 && type <= 3 && type == itemTag(item);
    }
    item->setCheckable(true);
    item->setChecked(marked);
    return true;
}
