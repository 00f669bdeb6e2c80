/*
 * Fills the palette with two cells bound to the window's zoomIn and zoomOut, and offers the same
 * two commands as a menu.
 */
#include "canvas/ui/CCZoomMode.h"

#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/ICanvasWindow.h"
#include "platform/strings/StringTable.h"

#include <QMenu>

using platform::localized;

CCZoomMode::CCZoomMode(QWidget* parent) : CCModeMatrix(Mode::Highlight, parent)
{
    addCell(QStringLiteral("zoom_in"), 0,
            localized(QStringLiteral("cc"), QStringLiteral("Click to zoom in")),
            &ICanvasWindow::zoomIn)
        ->setStateAlwaysOff(true);
    addCell(QStringLiteral("zoom_out"), 2,
            localized(QStringLiteral("cc"), QStringLiteral("Click to zoom out")),
            &ICanvasWindow::zoomOut)
        ->setStateAlwaysOff(true);
}

QMenu* CCZoomMode::menu() const
{
    // Built anew on each call and without a parent, so the caller owns it;
    // CCToolbarItemViewValidate keeps it in a unique_ptr.
    auto* menu = new QMenu;
    addMenuItem(menu, localized(QStringLiteral("cc"), QStringLiteral("Zoom In")),
                &ICanvasWindow::zoomIn);
    addMenuItem(menu, localized(QStringLiteral("cc"), QStringLiteral("Zoom Out")),
                &ICanvasWindow::zoomOut);
    return menu;
}
