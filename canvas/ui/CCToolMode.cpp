/*
 * Builds the row of four tool cells and keeps it in step with the tool mode of the view. A click
 * selects its cell at once and sends the command; validate later compares the selected cell with
 * the view's mode and corrects the row when they differ. The tool number stored in each cell as
 * its represented object links the two.
 */
#include "canvas/ui/CCToolMode.h"

#include "canvas/CQVCoreView.h"
#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/CanvasImages.h"
#include "canvas/ui/ICanvasWindow.h"
#include "platform/strings/StringTable.h"

#include <QMenu>

using platform::localized;

CCToolMode::CCToolMode(QWidget* parent) : CCModeMatrix(Mode::Radio, parent)
{
    struct Cell
    {
        const char* image;
        const char* bindImage;
        int tag;
        int tool;
        void (ICanvasWindow::*command)();
        const char* table;
        const char* toolTip;
    };
    // The tool numbers are compared with int(getToolMode()) in validate, so they must stay in step
    // with its values. Tag 1 occurs twice because the row has two middle pieces. The arrow has no
    // bind picture and falls back to its other pictures.
    static const Cell kCells[] = {
        {"arrow", nullptr, 0, 0, &ICanvasWindow::selectMode, "cc",
         "Selection Tool: Select or resize objects."},
        {"address_text", "address_text_s2b", 1, 1, &ICanvasWindow::textMode, "pw",
         "Text Field Tool: Create fields with address or other data."},
        {"box", "box_s2b", 1, 2, &ICanvasWindow::fieldMode, "cc",
         "Rectangle Tool: Draw rectangles."},
        {"line", "line_s2b", 2, 3, &ICanvasWindow::separatorMode, "cc",
         "Line Tool: Draw lines (hold Shift to draw at 45\u00B0)."},
    };
    for (const Cell& c : kCells) {
        // The tool tip is read as UTF-8 because of the degree sign in the last one, which Latin-1
        // would split into two characters.
        CCModeCell* cell = addCell(
            QString::fromLatin1(c.image), c.tag,
            localized(QString::fromLatin1(c.table), QString::fromUtf8(c.toolTip)), c.command);
        cell->setRepresentedObject(c.tool);
        if (c.bindImage)
            cell->setBindImage(CanvasImages::imageNamed(QString::fromLatin1(c.bindImage)));
        // The first click of the pair has by now selected the cell and sent its command.
        connect(cell, &CCModeCell::doubleClicked, this, [this] {
            if (ICanvasWindow* window = windowController())
                window->bindSelectedToolMode();
        });
    }
    // Marks the arrow as the starting tool without sending selectMode to a window.
    selectCellAtColumn(0);
}

CCModeCell* CCToolMode::cellWithRepresentedObject(int mode) const
{
    for (CCModeCell* cell : cells()) {
        if (cell->representedObject() == mode)
            return cell;
    }
    // A mode without a cell gives null, with which validate leaves the whole row off.
    return nullptr;
}

void CCToolMode::validate()
{
    ICanvasWindow* window = windowController();
    CQVCoreView* qv = window ? window->qvView() : nullptr;
    if (!qv)
        return;
    const int mode = int(qv->getToolMode());
    CCModeCell* selected = selectedCell();
    const int shown = selected ? selected->representedObject() : -1;
    // If the view is back at mode 0 while the box (2) is selected, the row is cleared and the
    // arrow selected. A selected cell that is being pressed is left alone until a later call. When
    // the modes agree nothing is touched, so a bind picture stays.
    if (mode != shown && !(selected && selected->isHighlighted())) {
        deselectAllCells();
        // Cleared in every cell, since a cell that is off would still draw its bind picture.
        for (CCModeCell* cell : cells())
            cell->setBindToolMode(false);
        selectCell(cellWithRepresentedObject(mode));
    }
    update();
}

QMenu* CCToolMode::menu() const
{
    auto* menu = new QMenu;
    struct Item
    {
        const char* table;
        const char* title;
        void (ICanvasWindow::*command)();
    };
    static const Item kItems[] = {
        {"cc", "Selection", &ICanvasWindow::selectMode},
        {"pw", "Text Field", &ICanvasWindow::textMode},
        {"cc", "Rectangle", &ICanvasWindow::fieldMode},
        {"cc", "Line", &ICanvasWindow::separatorMode},
    };
    // The items send the same commands as the cells but do not select a cell; the row catches up
    // in validate.
    for (const Item& item : kItems)
        addMenuItem(menu,
                    localized(QString::fromLatin1(item.table), QString::fromLatin1(item.title)),
                    item.command);
    return menu;
}
