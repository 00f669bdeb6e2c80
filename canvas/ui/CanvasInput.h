#pragma once

// The canvas's pure input rules: how Qt's modifier keys become the modifier
// bits that the editing controller and the rest of the canvas test, which
// command a key stands for, the 45-degree snap of a Shift-rotation, the
// cursor of each tool, and the bookkeeping of the lines that echo a dragged
// box on the rulers. Kept free of widgets so that every rule is one function.

#include <QPointF>
#include <QRectF>
#include <Qt>
#include <array>

namespace canvasinput {

// The modifier bits of events. Some window managers take Alt-drags for
// themselves; this mapping is the one place to change the keys.
constexpr int kShift = 0x20000;
constexpr int kControl = 0x40000; // the Meta key (the platform's Control)
constexpr int kOption = 0x80000;  // Alt
constexpr int kCommand = 0x100000; // Ctrl
int modifierBits(Qt::KeyboardModifiers modifiers);

// What a key press asks the canvas to do.
enum class KeyCommand
{
    None,        // not handled here: the key goes on to the widget's default handling
    Swallow,     // consumed without effect
    RotateLeft1, // −1 degree
    RotateRight1,
    RotateLeft5, // −5 degrees
    RotateRight5,
    ZoomIn,
    ZoomOut,
    MoveLeft, // one screen pixel
    MoveRight,
    MoveUp,
    MoveDown,
    MoveLeftAndModifySelection, // five screen pixels (the Shift-arrows)
    MoveRightAndModifySelection,
    MoveUpAndModifySelection,
    MoveDownAndModifySelection,
    DeleteBackward,
    DeleteForward,
    EndEditing, // Command-Return
};

// The binding table: the command of a Qt key with the modifier bits above.
KeyCommand keyBinding(int key, int modifiers);
// The turn of a rotate command in radians; 0 for other commands.
double rotationOf(KeyCommand command);

// The delta of one Shift-rotation step of an object standing at `angle`
// (radians): the step that brings it onto the nearest multiple of 45 degrees
// from angle + delta (halves away from zero).
double shiftRotationSnap(double delta, double angle);

// The cursor type of the tool mode (crop: the controller's crop flag).
int toolCursorType(int toolMode, bool crop);
// The handle cursor types in the order their zones are added.
inline constexpr std::array<int, 15> kHandleCursorOrder = {6,   0,   1,   257, 258, 259, 260, 261,
                                                           262, 263, 264, 2,   3,   15,  16};
// Whether the cursor type is a rotation cursor.
inline bool isRotationCursor(int type) { return type >= 257 && type <= 264; }

// Whether a guideline dragged to q (page points) stays: a vertical one
// (type 0) while q.x lies in the visible span, a horizontal one (type 1)
// while q.y does; other types always stay.
bool guidelineStays(int type, const QPointF& q, const QRectF& visible);

// The six lines that echo a rectangle on the rulers: left, middle and right
// on the horizontal ruler, top, middle and bottom on the vertical one; −1 is
// no line.
struct EchoLines
{
    std::array<double, 3> horizontal{-1.0, -1.0, -1.0};
    std::array<double, 3> vertical{-1.0, -1.0, -1.0};
    static EchoLines of(const QRectF& horizontalRect, const QRectF& verticalRect);
    bool operator==(const EchoLines&) const = default;
};

} // namespace canvasinput
