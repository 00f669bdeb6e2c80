/*
 * Builds a row of three cells for the window's contacts, picture and clip-art commands, and a text
 * menu that sends the same commands. Highlight mode goes to the base class, so a click leaves the
 * marked cell alone until the window changes it.
 */
#include "canvas/ui/CCMediaMode.h"

#include "canvas/ui/ICanvasWindow.h"
#include "platform/strings/StringTable.h"

#include <QMenu>

using platform::localized;

CCMediaMode::CCMediaMode(QWidget* parent) : CCModeMatrix(Mode::Highlight, parent)
{
    // The order of these calls sets the columns, so contacts is column 0 for selectCellAtColumn.
    addCell(QStringLiteral("import_address"), 0,
            localized(QStringLiteral("pw"), QStringLiteral("Show Address Book contacts.")),
            &ICanvasWindow::contactsCollection);
    addCell(QStringLiteral("import_picture"), 1,
            localized(
                QStringLiteral("cc"),
                QStringLiteral("Show pictures from Photos, iPhoto, Aperture or a custom folder.")),
            &ICanvasWindow::pictureCollection);
    addCell(QStringLiteral("clipart"), 2,
            localized(QStringLiteral("cc"),
                      QStringLiteral("Show clipart collections and Smart Shapes.")),
            &ICanvasWindow::clipartCollection);
}

QMenu* CCMediaMode::menu() const
{
    // Made without a parent on each call. The items look up the window when chosen, so it may be
    // set after the menu is built.
    auto* menu = new QMenu;
    addMenuItem(menu, localized(QStringLiteral("cc"), QStringLiteral("Contacts")),
                &ICanvasWindow::contactsCollection);
    addMenuItem(menu, localized(QStringLiteral("cc"), QStringLiteral("Picture")),
                &ICanvasWindow::pictureCollection);
    addMenuItem(menu, localized(QStringLiteral("cc"), QStringLiteral("Clipart")),
                &ICanvasWindow::clipartCollection);
    return menu;
}
