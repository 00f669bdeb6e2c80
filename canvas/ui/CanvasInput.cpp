/*
 * Translates raw input into the canvas's own terms, as functions that keep no state. A key press
 * passes through modifierBits first, because keyBinding expects those bits and not Qt's flags;
 * rotationOf then gives the angle of a turning command in radians. The rest snaps angles, picks
 * cursors and places guide lines.
 */
#include "canvas/ui/CanvasInput.h"

#include <cmath>
#include <numbers>

namespace canvasinput {

int modifierBits(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= kShift;
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier,
    // hence the crossed names.
    if (modifiers & Qt::ControlModifier)
        bits |= kCommand;
    if (modifiers & Qt::AltModifier)
        bits |= kOption;
    if (modifiers & Qt::MetaModifier)
        bits |= kControl;
    return bits;
}

KeyCommand keyBinding(int key, int modifiers)
{
    const bool shift = modifiers & kShift;
    const bool command = modifiers & kCommand;
    const bool option = modifiers & kOption;
    const bool control = modifiers & kControl;

    // Option with the horizontal arrows turns the selection, and is
    // consumed in every other combination.
    if (option && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const bool left = key == Qt::Key_Left;
        if (command && shift && !control)
            return left ? KeyCommand::RotateLeft5 : KeyCommand::RotateRight5;
        if (command && !control && !shift)
            return left ? KeyCommand::RotateLeft1 : KeyCommand::RotateRight1;
        return KeyCommand::Swallow;
    }
    // Other keys fall through, so Command and Control with Return still end the editing.
    if (command && control) {
        if (key == Qt::Key_Equal)
            return KeyCommand::ZoomIn;
        if (key == Qt::Key_Underscore)
            return KeyCommand::ZoomOut;
    }
    if (command && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return KeyCommand::EndEditing;

    // The standard text bindings: plain and Shift arrows, the delete keys.
    if (command || option || control)
        return KeyCommand::None;
    // At most Shift is left here; with it the delete keys do nothing.
    switch (key) {
    case Qt::Key_Left:
        return shift ? KeyCommand::MoveLeftAndModifySelection : KeyCommand::MoveLeft;
    case Qt::Key_Right:
        return shift ? KeyCommand::MoveRightAndModifySelection : KeyCommand::MoveRight;
    case Qt::Key_Up:
        return shift ? KeyCommand::MoveUpAndModifySelection : KeyCommand::MoveUp;
    case Qt::Key_Down:
        return shift ? KeyCommand::MoveDownAndModifySelection : KeyCommand::MoveDown;
    case Qt::Key_Backspace:
        return shift ? KeyCommand::None : KeyCommand::DeleteBackward;
    case Qt::Key_Delete:
        return shift ? KeyCommand::None : KeyCommand::DeleteForward;
    default:
        return KeyCommand::None;
    }
}

double rotationOf(KeyCommand command)
{
    constexpr double degree = std::numbers::pi / 180.0;
    switch (command) {
    case KeyCommand::RotateLeft1:
        return -degree;
    case KeyCommand::RotateRight1:
        return degree;
    case KeyCommand::RotateLeft5:
        return -5.0 * degree;
    case KeyCommand::RotateRight5:
        return 5.0 * degree;
    default:
        return 0.0;
    }
}

// The result is again a change, not an angle: at 30 degrees a turn by 20 makes 50, which rounds to
// 45, so 15 is returned (all in radians).
double shiftRotationSnap(double delta, double angle)
{
    constexpr double step = std::numbers::pi / 4.0;
    const double n = std::round((delta + angle) / step); // halves away from zero
    return n * step - angle;
}

// `crop` matters for modes 0, 4 and 11 alone; an unknown mode gets their plain cursor.
int toolCursorType(int toolMode, bool crop)
{
    switch (toolMode) {
    case 0:
    case 4:
    case 11:
        return crop ? 266 : 7;
    case 1:
        return 6;
    case 2:
        return 4;
    case 3:
        return 5;
    case 5:
    case 7:
    case 8:
    case 14:
        return 10;
    case 6:
        return 11;
    case 9:
        return 15;
    case 10:
        return 16;
    case 12:
        return 14;
    case 13:
        return 265;
    default:
        return 7;
    }
}

// The near edge belongs to the visible area and the far edge does not: from 0 with width 100, 0
// stays and 100 goes.
bool guidelineStays(int type, const QPointF& q, const QRectF& visible)
{
    if (type == 0)
        return visible.x() <= q.x() && q.x() < visible.x() + visible.width();
    if (type == 1)
        return visible.y() <= q.y() && q.y() < visible.y() + visible.height();
    return true;
}

// Start, middle and end of each span: x 10 with width 40 gives 10, 30 and 50.
EchoLines EchoLines::of(const QRectF& h, const QRectF& v)
{
    EchoLines lines;
    lines.horizontal = {h.x(), h.x() + h.width() / 2.0, h.x() + h.width()};
    lines.vertical = {v.y(), v.y() + v.height() / 2.0, v.y() + v.height()};
    return lines;
}

} // namespace canvasinput
