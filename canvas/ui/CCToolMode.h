#pragma once

// The tool palette of the toolbar: selection, text field, rectangle and
// line. One cell is always selected: the one of the editing controller's
// tool. A double click makes the chosen tool stay after one use (the
// window's bindSelectedToolMode), and the cell then shows its bind picture.
//
// The window keeps the palette in step with the tool: whenever the tool
// changes (updateToolModeMatrix) it calls validate(), which selects the cell
// of the controller's tool again, so after a tool falls back to selection at
// the end of an operation the arrow cell is selected and the bind pictures
// are gone.

#include "canvas/ui/CCModeMatrix.h"

class CCToolMode : public CCModeMatrix
{
    Q_OBJECT

public:
    explicit CCToolMode(QWidget* parent = nullptr);

    static int countOfItems() { return 4; }

    // The cell whose tool mode number is `mode`; null when none is.
    CCModeCell* cellWithRepresentedObject(int mode) const;

    // "Selection", "Text Field", "Rectangle", "Line".
    QMenu* menu() const override;

public slots:
    // Selects the cell of the controller's tool unless a cell is being
    // pressed; nothing without a controller.
    void validate();
};
