// The canvas's keys and pinch zoom: one binding table (canvasinput::keyBinding)
// turns a key into a command, and each command is one call on the window.

#include "canvas/ui/CCDocView.h"

#include "canvas/ui/ICanvasWindow.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>

using namespace canvasinput;

// Key presses and native gestures arrive through Qt's handlers, become a command or a
// magnification, and leave as calls on m_window. The bool from performKeyCommand decides whether
// keyPressEvent accepts the key or passes it to QWidget. event() handles pinch gestures and claims
// the end-editing key at the shortcut stage. Moves divide by convertToPoint(1.0), so a step
// shrinks as that factor grows: at 2.0 an arrow moves 0.5.
void CCDocView::moveLeft()
{
    if (m_window)
        m_window->moveSelectedByDx(-1.0 / convertToPoint(1.0), 0.0);
}

void CCDocView::moveRight()
{
    if (m_window)
        m_window->moveSelectedByDx(1.0 / convertToPoint(1.0), 0.0);
}

// The view is flipped: up is towards smaller y.
void CCDocView::moveUp()
{
    if (m_window)
        m_window->moveSelectedByDx(0.0, -1.0 / convertToPoint(1.0));
}

void CCDocView::moveDown()
{
    if (m_window)
        m_window->moveSelectedByDx(0.0, 1.0 / convertToPoint(1.0));
}

void CCDocView::moveLeftAndModifySelection()
{
    if (m_window)
        m_window->moveSelectedByDx(-5.0 / convertToPoint(1.0), 0.0);
}

void CCDocView::moveRightAndModifySelection()
{
    if (m_window)
        m_window->moveSelectedByDx(5.0 / convertToPoint(1.0), 0.0);
}

void CCDocView::moveUpAndModifySelection()
{
    if (m_window)
        m_window->moveSelectedByDx(0.0, -5.0 / convertToPoint(1.0));
}

void CCDocView::moveDownAndModifySelection()
{
    if (m_window)
        m_window->moveSelectedByDx(0.0, 5.0 / convertToPoint(1.0));
}

// Ends in the same call as deleteBackward, so the direction makes no difference.
void CCDocView::deleteForward()
{
    if (m_window)
        m_window->deleteSelection();
}

void CCDocView::deleteBackward()
{
    if (m_window)
        m_window->deleteSelection();
}

// The result tells whether the key is consumed, not whether anything changed: with a null m_window
// a bound command still returns true.
bool CCDocView::performKeyCommand(KeyCommand command)
{
    switch (command) {
    case KeyCommand::None:
        return false;
    // Consumed with no action, whereas None lets the key travel on to QWidget.
    case KeyCommand::Swallow:
        return true;
    case KeyCommand::RotateLeft1:
    case KeyCommand::RotateRight1:
    case KeyCommand::RotateLeft5:
    case KeyCommand::RotateRight5:
        if (m_window)
            m_window->turnSelectedOn(rotationOf(command));
        return true;
    case KeyCommand::ZoomIn:
        if (m_window)
            m_window->zoomIn();
        return true;
    case KeyCommand::ZoomOut:
        if (m_window)
            m_window->zoomOut();
        return true;
    case KeyCommand::MoveLeft:
        moveLeft();
        return true;
    case KeyCommand::MoveRight:
        moveRight();
        return true;
    case KeyCommand::MoveUp:
        moveUp();
        return true;
    case KeyCommand::MoveDown:
        moveDown();
        return true;
    case KeyCommand::MoveLeftAndModifySelection:
        moveLeftAndModifySelection();
        return true;
    case KeyCommand::MoveRightAndModifySelection:
        moveRightAndModifySelection();
        return true;
    case KeyCommand::MoveUpAndModifySelection:
        moveUpAndModifySelection();
        return true;
    case KeyCommand::MoveDownAndModifySelection:
        moveDownAndModifySelection();
        return true;
    case KeyCommand::DeleteBackward:
        deleteBackward();
        return true;
    case KeyCommand::DeleteForward:
        deleteForward();
        return true;
    case KeyCommand::EndEditing:
        if (m_window)
            m_window->endAnyEditing();
        return true;
    }
    return false;
}

void CCDocView::keyPressEvent(QKeyEvent* event)
{
    if (performKeyCommand(keyBinding(event->key(), modifierBits(event->modifiers()))))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CCDocView::magnifyWithEvent(double magnification)
{
    // The negated comparison also stops a NaN factor, which a plain <= 0.0 test would let into the
    // division.
    if (!m_window || !(m_displayModeFactor > 0.0))
        return;
    // The magnification is relative to the present percentage: m_scale 1.5, factor 1.0 and
    // magnification 0.1 give 150 * 1.1 = 165.
    const double zoom = m_scale * 100.0 / m_displayModeFactor * (magnification + 1.0);
    // A magnification of -1.0 or less gives zero or a negative zoom, so the value is held at 1 or
    // above.
    m_window->setZoomByValue(zoom < 1.0 ? 1.0 : zoom);
}

bool CCDocView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            magnifyWithEvent(gesture->value());
            event->accept();
            return true;
        }
    }
    // Command-Return ends text editing before any shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Nothing ends here: accepting the override makes Qt deliver the key as an ordinary press,
        // and keyPressEvent then runs the command.
        if (keyBinding(key->key(), modifierBits(key->modifiers())) == KeyCommand::EndEditing) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}
