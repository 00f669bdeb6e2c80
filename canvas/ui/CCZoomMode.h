#pragma once

// The zoom palette of the toolbar: zoom in and zoom out. Both cells are
// always off, so they never show as pressed in.

#include "canvas/ui/CCModeMatrix.h"

class CCZoomMode : public CCModeMatrix
{
    Q_OBJECT

public:
    explicit CCZoomMode(QWidget* parent = nullptr);

    // "Zoom In" and "Zoom Out", the toolbar item's text-only form.
    QMenu* menu() const override;
};
