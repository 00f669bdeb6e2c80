/*
 * Keeps a row of cells and their selection, and turns clicks and menu choices into calls on the
 * window. addCell gives each cell an action that holds a pointer to a window method; the window
 * itself is looked up when the action runs, so it can be set after the cells are built. Selection
 * changes go through selectCell, which sends no command.
 */
#include "canvas/ui/CCModeMatrix.h"

#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/CanvasImages.h"
#include "canvas/ui/ICanvasWindow.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>

CCModeMatrix::CCModeMatrix(Mode mode, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_group(new QButtonGroup(this))
{
    // The group is not exclusive: the palette keeps the selection itself, so
    // that every cell can be off (highlight mode, or a tool without a cell).
    m_group->setExclusive(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CCModeMatrix::~CCModeMatrix() = default;

CCModeCell* CCModeMatrix::cellAt(int column) const
{
    return column >= 0 && column < m_cells.size() ? m_cells[column] : nullptr;
}

CCModeCell* CCModeMatrix::selectedCell() const
{
    for (CCModeCell* cell : m_cells) {
        // Tests isChecked and not state(), so a checked cell that is set to be always off still
        // counts as selected.
        if (cell->isChecked())
            return cell;
    }
    return nullptr;
}

int CCModeMatrix::selectedColumn() const
{
    // Without a selection this looks for null, which is not in the list, and gives -1.
    return int(m_cells.indexOf(selectedCell()));
}

void CCModeMatrix::selectCell(CCModeCell* cell)
{
    // Null, or a cell of another row, turns every cell off; a column out of range does the same
    // through cellAt.
    for (CCModeCell* c : m_cells)
        c->setChecked(c == cell);
    update();
}

void CCModeMatrix::selectCellAtColumn(int column)
{
    selectCell(cellAt(column));
}

void CCModeMatrix::deselectAllCells()
{
    selectCell(nullptr);
}

CCModeCell* CCModeMatrix::addCell(const QString& image, int tag, const QString& toolTip,
                                  void (ICanvasWindow::*command)())
{
    auto* cell = new CCModeCell(this);
    cell->setImage(CanvasImages::imageNamed(image));
    cell->setTag(tag);
    cell->setToolTip(toolTip);
    cell->setObjectName(image);
    cell->setAction([this, cell, command] {
        // Selected before the command runs, so that code reached by the command already finds this
        // cell in selectedCell.
        if (m_mode == Mode::Radio)
            selectCell(cell);
        if (m_window)
            (m_window->*command)();
    });
    // Taken before the append, so the button's id equals its column, starting at 0.
    m_group->addButton(cell, int(m_cells.size()));
    m_cells.append(cell);
    layout()->addWidget(cell);
    // The fixed size grows with each cell: three cells make 99 by 32.
    setFixedSize(CCModeCell::kWidth * int(m_cells.size()), CCModeCell::kHeight);
    return cell;
}

void CCModeMatrix::addMenuItem(QMenu* menu, const QString& title,
                               void (ICanvasWindow::*command)()) const
{
    QAction* action = menu->addAction(title);
    QPointer<const CCModeMatrix> self(this);
    // The menu can outlive the palette, so the item holds a guarded pointer and tests it before
    // use.
    QObject::connect(action, &QAction::triggered, menu, [self, command] {
        if (self && self->m_window)
            (self->m_window->*command)();
    });
}
