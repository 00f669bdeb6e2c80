#pragma once

// The common part of the toolbar's palettes: one row of CCModeCell buttons
// without spacing, in one button group. In radio mode a click selects the
// clicked cell and deselects the others (exactly one stays selected); in
// highlight mode a click only sends the cell's command and the selection is
// the window's to set. The commands go to the window (ICanvasWindow), which
// the palette reaches on every click; without one a click does nothing.

#include <QButtonGroup>
#include <QList>
#include <QWidget>

class CCModeCell;
class ICanvasWindow;
class QMenu;

class CCModeMatrix : public QWidget
{
    Q_OBJECT

public:
    enum class Mode
    {
        Radio,
        Highlight,
    };

    CCModeMatrix(Mode mode, QWidget* parent = nullptr);
    ~CCModeMatrix() override;

    Mode mode() const { return m_mode; }
    ICanvasWindow* windowController() const { return m_window; }
    // Not owned; the window outlives its palettes.
    void setWindowController(ICanvasWindow* window) { m_window = window; }

    const QList<CCModeCell*>& cells() const { return m_cells; }
    CCModeCell* cellAt(int column) const;
    QButtonGroup* buttonGroup() const { return m_group; }

    // The first selected cell; null when none is.
    CCModeCell* selectedCell() const;
    int selectedColumn() const;
    void selectCellAtColumn(int column);
    void selectCell(CCModeCell* cell);
    void deselectAllCells();

    // The text-only form of the palette (for a toolbar shown as text or an
    // overflow menu): a new menu owned by the caller; null for a palette
    // without one.
    virtual QMenu* menu() const { return nullptr; }

protected:
    // Adds a cell: its picture, tag, tool tip and command.
    CCModeCell* addCell(const QString& image, int tag, const QString& toolTip,
                        void (ICanvasWindow::*command)());
    // Adds an item to a text-only menu that sends the command to the
    // palette's window when chosen (nothing once the palette is gone).
    void addMenuItem(QMenu* menu, const QString& title, void (ICanvasWindow::*command)()) const;

private:
    Mode m_mode;
    ICanvasWindow* m_window = nullptr;
    QButtonGroup* m_group;
    QList<CCModeCell*> m_cells;
};
