#pragma once

// The media palette of the toolbar: the contacts, pictures and clip-art
// panels. A click shows the panel; the window marks the cell of the panel
// that is shown (updateMediaMatrix: selectCellAtColumn, deselectAllCells).

#include "canvas/ui/CCModeMatrix.h"

class CCMediaMode : public CCModeMatrix
{
    Q_OBJECT

public:
    explicit CCMediaMode(QWidget* parent = nullptr);

    // "Contacts", "Picture", "Clipart".
    QMenu* menu() const override;
};
