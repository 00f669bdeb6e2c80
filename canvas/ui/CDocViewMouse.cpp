// The product canvas's loop: select, move, resize and create through the
// editing controller, one named undo step per finished operation, and
// autoscroll while the button is held outside the viewport.

#include "canvas/ui/CDocView.h"

#include "canvas/CQVCoreView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "barcodes/CQVBarCode.h"
#include "drawing/ModelNotifications.h"
#include "foundation/LocalizedStringHook.h"
#include "model/CQVComponent.h"
#include "model/QVComponentGeometry.h"
#include "objects/CQVPicture.h"
#include "platform/undo/UndoManager.h"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

using namespace canvasinput;

namespace {

// How often the loop steps while the pointer rests outside the viewport.
constexpr int kAutoscrollIntervalMs = 50;

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromLatin1(key));
}

} // namespace

// The timer is a child of the view and is deleted with it. It stays idle until loopDragged()
// starts it.
CDocView::CDocView(QWidget* parent) : CCDocView(parent), m_autoscrollTimer(new QTimer(this))
{
    m_autoscrollTimer->setInterval(kAutoscrollIntervalMs);
    connect(m_autoscrollTimer, &QTimer::timeout, this, &CDocView::autoscrollTick);
}

CDocView::~CDocView() = default;

// The base canvas handles the press first. Only if the tool is one the loop serves does the press
// then go to the controller, which arms the operation that loopStep() and loopUp() carry on.
void CDocView::mouseDown(QMouseEvent* event, int clickCount)
{
    CQVCoreView* qv = controllerForInput();
    if (!qv)
        return;
    // Decided on the state before the click.
    const int before = int(qv->getToolMode());
    // Taken before the base call because that call may change the tool. A press that began with
    // one of these tools, in the guideline state or as a double click must not start the loop,
    // even if the tool is selection afterwards.
    const bool skip = isGuideLineState() || before == toolModeTextFrame ||
                      before == toolModeLinkNext || before == toolModeLinkPrevious ||
                      before == toolModeVerticalTextFrame || before == toolModeTextField ||
                      before == toolModeRotate || clickCount > 1;
    CCDocView::mouseDown(event, clickCount);
    if (clickCount > 1 && qv->getToolMode() == toolModeSelect &&
        dynamic_cast<CQVBarCode*>(qv->getOperObject()))
        windowController()->openBarcodeProperties();
    // Asked again after the base call: the press itself may have switched to linking or rotating,
    // which the loop does not serve either.
    const int now = int(qv->getToolMode());
    if (skip || now == toolModeLinkNext || now == toolModeLinkPrevious || now == toolModeRotate)
        return;

    setGesture(Gesture::Loop);
    m_mouseDragLoc = event->scenePosition();
    m_loopModifiers = modifierBits(event->modifiers());
    // Kept in screen coordinates, since a widget position would no longer match the resting
    // pointer once the canvas scrolls.
    m_loopGlobal = event->globalPosition();
    const QPointF q0 = viewTransform().toController(event->position());
    // Emptied before the press, so that the list holds only objects marked from this gesture on.
    qv->clearInvalObjects();
    qv->MouseLDown(q0.x(), q0.y(), m_loopModifiers);
    // The controller picks guidelines with the wider tolerance of objects,
    // so a press just beside a guideline's cursor zone takes one too: its
    // drag is the guideline drag, with its undo step and its removal off
    // the page.
    if (qv->getOperLayoutGuideline() && int(qv->getOperMode()) == 11)
        continueAsGuidelineDrag(m_loopModifiers);
}

// One step of the drag, used by loopDragged() with the event's position and by autoscrollTick()
// with the resting pointer mapped again.
void CDocView::loopStep(const QPointF& widgetPoint, int modifiers)
{
    CQVCoreView* qv = controllerForInput();
    if (!qv)
        return;
    const QPointF q = viewTransform().toController(widgetPoint);
    const int result = qv->MouseMove(q.x(), q.y(), modifiers);
    // Read after MouseMove(), so the rulers echo the bounds this step produced rather than those
    // before it. An empty selection ends the echo.
    const auto selected = windowController()->selectedComponents();
    if (!selected.empty()) {
        if (const auto bounds = QVBoundsOfComponents(selected))
            continueEchoingMoveToRulers(QRectF(bounds->origin.x, bounds->origin.y,
                                               bounds->size.width, bounds->size.height));
    } else {
        stopEchoingMoveToRulers();
    }
    windowController()->handlerQVMaybeChangeTextWrapping();
    afterTurn(result, false);
}

void CDocView::loopDragged(QMouseEvent* event)
{
    CQVCoreView* qv = controllerForInput();
    if (!qv)
        return;
    const int modifiers = modifierBits(event->modifiers());
    if ((modifiers & kOption) && qv->isMoving()) {
        // Option drags a copy of the selection out: the move ends here, and
        // the drag itself belongs to the drag-and-drop handling.
        const QPointF q = viewTransform().toController(event->position());
        // The gesture ends before anything else, so a late timer tick finds no loop and cannot
        // step the operation again.
        setGesture(Gesture::None);
        m_autoscrollTimer->stop();
        // The order matters. The drag is built while the move is still open, then MouseUp() closes
        // the move and afterTurn() records its undo step. exec() comes last because it blocks
        // until the drop is over.
        QDrag* drag = makeDragOut(event->position());
        const int result = qv->MouseUp(q.x(), q.y(), modifiers);
        stopEchoingMoveToRulers();
        afterTurn(result, true);
        if (drag)
            drag->exec(Qt::CopyAction);
        return;
    }
    // Saved for autoscrollTick(), which has no event of its own to take the position and modifiers
    // from.
    m_loopGlobal = event->globalPosition();
    m_loopModifiers = modifiers;
    loopStep(event->position(), modifiers);
    // Outside the viewport the timer keeps the drag going while the
    // pointer rests.
    if (autoscroll(event->position().toPoint())) {
        // start() on a running QTimer begins its interval again, so without this test a stream of
        // moves less than 50 ms apart would keep putting the tick off.
        if (!m_autoscrollTimer->isActive())
            m_autoscrollTimer->start();
    } else {
        // Also reached when the pointer is outside but the scroll bars are at their ends, since
        // autoscroll() then reports no movement.
        m_autoscrollTimer->stop();
    }
}

void CDocView::autoscrollTick()
{
    if (gesture() != Gesture::Loop) {
        m_autoscrollTimer->stop();
        return;
    }
    // The pointer rests on the screen; the canvas moved under it.
    if (!autoscroll(mapFromGlobal(m_loopGlobal).toPoint())) {
        m_autoscrollTimer->stop();
        return;
    }
    // Mapped a second time because autoscroll() has just moved the canvas. If it slid up by 20
    // pixels, the same screen point now lies 20 widget pixels lower, and the step drags the
    // objects along by that much.
    loopStep(mapFromGlobal(m_loopGlobal), m_loopModifiers);
}

// Finds the nearest enclosing scroll area and moves its bars by as much as the point overshoots
// the viewport, so scrolling is faster the further out the pointer is.
bool CDocView::autoscroll(const QPoint& widgetPoint)
{
    QAbstractScrollArea* area = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if ((area = qobject_cast<QAbstractScrollArea*>(w)))
            break;
    }
    if (!area)
        return false;
    const QPoint inViewport = area->viewport()->mapFromGlobal(mapToGlobal(widgetPoint));
    const QRect port = area->viewport()->rect();
    // Signed distance past the edge, 0 inside. For a viewport 400 pixels wide (0 to 399), x = 420
    // gives 21, x = -5 gives -5 and x = 200 gives 0.
    const auto overshoot = [](int v, int low, int high) {
        return v < low ? v - low : (v > high ? v - high : 0);
    };
    const int dx = overshoot(inViewport.x(), port.left(), port.right());
    const int dy = overshoot(inViewport.y(), port.top(), port.bottom());
    bool scrolled = false;
    for (auto [bar, d] : {std::pair{area->horizontalScrollBar(), dx},
                          std::pair{area->verticalScrollBar(), dy}}) {
        if (!bar || d == 0)
            continue;
        const int before = bar->value();
        bar->setValue(before + d);
        // setValue() clamps to the bar's range, so the value is compared rather than assumed. One
        // bar at its end does not hide that the other moved.
        scrolled = scrolled || bar->value() != before;
    }
    return scrolled;
}

void CDocView::loopUp(QMouseEvent* event)
{
    // Stopped ahead of the controller check, so the timer does not keep running when there is no
    // controller.
    m_autoscrollTimer->stop();
    CQVCoreView* qv = controllerForInput();
    if (!qv)
        return;
    const QPointF q = viewTransform().toController(event->position());
    const int result = qv->MouseUp(q.x(), q.y(), modifierBits(event->modifiers()));
    stopEchoingMoveToRulers();
    const auto selected = windowController()->selectedComponents();
    if (!selected.empty()) {
        // The panel is hidden only when something is selected and none of it has a web address; an
        // empty selection leaves it as it is.
        const bool anyURL = std::any_of(selected.begin(), selected.end(), [](CQVComponent* o) {
            return o && !o->getWebSiteURL().isNull();
        });
        if (!anyURL)
            windowController()->hideInternet();
    }
    afterTurn(result, true);
}

// Turns the controller's result bits into repaints and, at the end of the gesture, into undo.
// Steps in the middle of a drag register nothing, which is what makes a whole drag one undo step.
void CDocView::afterTurn(int result, bool ended)
{
    CQVCoreView* qv = controllerForInput();
    if (!qv)
        return;
    bool concluded = false;
    // endOperation() looks at both bits itself. If an ended gesture is both created and changed,
    // the concluded flag prevents a second call, which would register the same undo steps twice.
    if (ended && (result & CQVCoreView::kResultCreated)) {
        endOperation(result);
        concluded = true;
    }
    if (result & CQVCoreView::kResultChanged) {
        invalidateOperObject();
        selectionChanged();
        if (ended && !concluded)
            endOperation(result);
    }
    if (result & CQVCoreView::kResultSelection) {
        for (CQVComponent* o : qv->invalObjects()) {
            invalidateObject(o);
            selectionChanged();
        }
    }
    // Cleared only now, because endOperation() and the selection loop above both read this list.
    // Emptied earlier, a finished move would get no undo registrations.
    qv->clearInvalObjects();
    if (!ended) {
        // A step of the drag: the objects marked their own places above;
        // the snap axes are repainted where they were and where they are.
        invalidateSnapAxes();
        return;
    }
    // The end of the gesture may change what no step marked (the selection
    // as a whole, the cursor zones).
    setNeedsDisplay(true);
}

void CDocView::endOperation(int result)
{
    CQVCoreView* qv = controllerForInput();
    ICanvasWindow* window = windowController();
    if (!qv || !window)
        return;
    platform::UndoManager* undo = window->undoManager();
    if (undo && (result & CQVCoreView::kResultCreated)) {
        if (CQVComponent* created = qv->getOperObject()) {
            // Side and editing modes are captured now: the user may have switched to another side
            // or layer by the time the undo runs, and the object must be deleted from where it was
            // created.
            const int side = qv->currentSideIndex();
            const bool back = window->editBackgroundMode();
            const bool master = window->editMasterPageMode();
            undo->registerUndo(
                [window, created, side, back, master] {
                    window->deleteObject(created, side, back, master);
                });
            undo->setActionName(pw("Create"));
        }
    }
    if (undo && (result & CQVCoreView::kResultChanged)) {
        const bool crop = qv->getCropMode();
        for (CQVComponent* o : qv->invalObjects()) {
            if (!o)
                continue;
            // While cropping, a picture's source rectangle and bounds go into one registration, so
            // a single undo restores both. Other objects get none.
            if (crop) {
                if (auto* picture = dynamic_cast<CQVPicture*>(o)) {
                    const QRectF lastCrop(picture->getLastSrcX(), picture->getLastSrcY(),
                                          picture->getLastSrcWidth(), picture->getLastSrcHeight());
                    const QRectF lastBounds = o->GetNSLastRect();
                    QPointer<CDocView> self(this);
                    undo->registerUndo([self, o, lastCrop, lastBounds] {
                        if (self)
                            self->setObject(o, lastCrop, lastBounds);
                    });
                }
                continue;
            }
            for (CQVComponent* r :
                 GetRespondingComponentsFromComponents(std::vector<CQVComponent*>{o},
                                                       qv_situation(0))) {
                // The object already sits at its new place, so the undo target is its last
                // rectangle, not the current one.
                const QRectF last = r->GetNSLastRect();
                QPointer<CDocView> self(this);
                undo->registerUndo([self, r, last] {
                    if (self)
                        self->setObject(r, last);
                });
            }
        }
        // Operating mode 8 is named as a resize, or as a crop in crop mode; other modes are named
        // as a move.
        const bool resize = int(qv->getOperMode()) == 8;
        undo->setActionName(resize ? pw(crop ? "Crop Image" : "CHANGE_BOUND") : pw("MOVE_OBJECT"));
    }
    if (result & (CQVCoreView::kResultChanged | CQVCoreView::kResultCreated)) {
        setNeedsDisplay(true);
        postDocViewBoundsMayBeChanged(window->notificationObject(), 3);
    }
}

// Registers its own inverse before changing anything, which gives redo as well. If an object went
// from x = 10 to x = 50, undo calls this with 10, the current 50 is registered, and redo returns
// it there.
void CDocView::setObject(CQVComponent* object, const QRectF& bound)
{
    ICanvasWindow* window = windowController();
    if (!object || !window)
        return;
    if (platform::UndoManager* undo = window->undoManager()) {
        const QRectF current = object->GetNSBoundRect();
        QPointer<CDocView> self(this);
        undo->registerUndo([self, object, current] {
            if (self)
                self->setObject(object, current);
        });
    }
    if (object->isEditing())
        object->endEditText();
    object->SetOrigin(bound.x(), bound.y());
    object->SetSize(bound.width(), bound.height());
    invalidateObject(object);
    selectionChanged();
}

// The same exchange as the other overload, for crop and bounds together: the current pair must be
// read before the picture is changed, or redo would restore the values just set.
void CDocView::setObject(CQVComponent* object, const QRectF& crop, const QRectF& bounds)
{
    ICanvasWindow* window = windowController();
    if (!object || !window)
        return;
    if (auto* picture = dynamic_cast<CQVPicture*>(object)) {
        if (platform::UndoManager* undo = window->undoManager()) {
            const QRectF currentCrop(picture->getSrcRectX(), picture->getSrcRectY(),
                                     picture->getSrcRectWidth(), picture->getSrcRectHeight());
            const QRectF currentBounds = object->GetNSBoundRect();
            QPointer<CDocView> self(this);
            undo->registerUndo([self, object, currentCrop, currentBounds] {
                if (self)
                    self->setObject(object, currentCrop, currentBounds);
            });
        }
        object->SetOrigin(bounds.x(), bounds.y());
        picture->setSrcRect(crop.x(), crop.y(), crop.width(), crop.height());
    }
    invalidateObject(object);
    selectionChanged();
}
