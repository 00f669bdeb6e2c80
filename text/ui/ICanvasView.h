#pragma once

// What the text editors ask of the document window's canvas view, which lives
// in the canvas layer above the text layer and implements this interface.
// The editors of texts and frames are placed in the canvas while they edit;
// the canvas gets the keyboard back when editing ends.

#include <QTransform>

class ITextComponent;
class QWidget;

namespace platform {
class RulerView;
}

class ICanvasView
{
public:
    virtual ~ICanvasView() = default;

    // The widget that holds the editors while they edit.
    virtual QWidget* canvasWidget() = 0;
    // From points on the page to the canvas widget's pixels (zoom and
    // scrolling; no rotation).
    virtual QTransform pageToViewTransform() const { return QTransform(); }

    // Marks the whole canvas for display, with undo and redo doing so again.
    virtual void setNeedsDisplayYESWithUndo() = 0;
    // Repaints the object.
    virtual void invalidateObject(ITextComponent* component) = 0;
    // Gives both rulers back to the canvas.
    virtual void setupRulerView() = 0;
    // The horizontal ruler of the canvas's scroll view, which serves an
    // editor while it edits; null when there is none.
    virtual platform::RulerView* horizontalRulerView() const = 0;

    // An editor asks to end the edit of the object it edits (Enter and Tab in
    // address text). The movement tells where the user wants to go next:
    // 0 nowhere in particular, 17 on (Tab), 18 back (Shift-Tab).
    virtual void endEditingFromEditor(int textMovement) = 0;
};
