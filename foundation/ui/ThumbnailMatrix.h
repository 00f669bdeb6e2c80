#pragma once

// The scrolling grid of thumbnails that the pickers and catalogs share: cells
// of one fixed size laid out row by row, `columnCount()` to a row, with fixed
// spacing between them and margins around them. A cell is a value: the grid
// knows only its index (0 … count − 1, in reading order) and asks the cell
// painter to draw the cells in view; what a cell shows is the owner's model.
//
// The last row may be partly filled. Its empty cells (index count …
// rows × columns − 1) draw nothing; whether they can be selected is a setting.
//
// Selection:
// - Radio: a click selects the clicked cell alone; clicks never leave the
//   grid without a selection once it has one.
// - List: a click selects the cell alone, Ctrl+click toggles it, Shift+click
//   selects the range from the anchor (the last cell clicked without Shift)
//   to the cell, Ctrl+Shift+click adds that range. With selection by
//   rectangle the range is the rectangle of cells between the two, else the
//   run of cells between them in reading order.
// - Rubber band (List only, when enabled): dragging from a cell selects the
//   rectangle of cells between the cell under the press and the cell under
//   the mouse. While either point is off the cells (margins, spacing) the
//   selection stays as it was. The view scrolls when the mouse leaves it.
//
// Geometry is in content coordinates (the grid's whole area, origin at the
// top-left margin corner; the viewport shows part of it). Hit testing uses
// the same frames as drawing, so a click on a drawn cell finds that cell and
// a click in the spacing finds none.
//
// Column fitting, when set, runs on every change of the viewport's width with
// fitColumns() of foundation/ColumnFitting.h.

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <vector>

class QRubberBand;
class QTimer;

class ThumbnailMatrix : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class SelectionMode
    {
        Radio,
        List,
    };

    // Draws the cell of the index (always below count()) into its frame, in
    // content coordinates (the painter is translated for the scroll).
    using CellPainter =
        std::function<void(QPainter& painter, int index, const QRectF& frame, bool selected)>;
    // Asked first on a left press on a selectable cell; answering true takes
    // the press away from selection handling (a button drawn inside a cell).
    using PressFilter = std::function<bool(int index, const QPointF& contentPoint,
                                           Qt::KeyboardModifiers modifiers)>;

    explicit ThumbnailMatrix(QWidget* parent = nullptr);
    ~ThumbnailMatrix() override;

    // --- Geometry -----------------------------------------------------------
    void setCellSize(const QSizeF& size);
    QSizeF cellSize() const { return m_cellSize; }
    // Horizontal and vertical space between neighbouring cells.
    void setSpacing(const QSizeF& spacing);
    QSizeF spacing() const { return m_spacing; }
    // Left and top place the first cell (the grid's offset or inset); right
    // and bottom are added after the last column and row.
    void setGridMargins(const QMarginsF& margins);
    QMarginsF gridMargins() const { return m_margins; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }

    // --- Content ------------------------------------------------------------
    // The number of filled cells. A new count clears the selection and the
    // anchor (the cells are new) and scrolls back to the top.
    void setCount(int count);
    int count() const { return m_count; }
    // At least one column.
    void setColumnCount(int columns);
    int columnCount() const { return m_columns; }
    // Rows needed for the count; 0 for an empty grid.
    int rowCount() const;
    // Cells the rows hold, empty ones included.
    int slotCount() const { return rowCount() * m_columns; }
    void setCellPainter(CellPainter painter) { m_painter = std::move(painter); }
    void setPressFilter(PressFilter filter) { m_pressFilter = std::move(filter); }

    // Fits the column count to the viewport width from now on: the width
    // less `reservedWidth` is given to fitColumns() with the pitch and the
    // fractions. A pitch of 0 or less turns fitting off.
    void setColumnFitting(double pitch, double growFraction, double shrinkFraction,
                          double reservedWidth = 0);
    // Fits the columns to the current width at once, not as a live resize
    // (after a fill, before the first resize).
    void fitColumnsToWidth();

    // --- Hit testing and frames ---------------------------------------------
    QRectF cellFrame(int row, int column) const;
    QRectF cellFrame(int index) const;
    // The cell under a content point; false in the margins, in the spacing
    // and beyond the rows.
    bool cellAt(const QPointF& contentPoint, int* row, int* column) const;
    // The index under a content point, empty cells included; −1 for none.
    int indexAt(const QPointF& contentPoint) const;
    // The whole grid's size: margins, cells and spacing.
    QSizeF contentSize() const;
    // Where the viewport's top-left corner lies in content coordinates.
    QPointF contentOffset() const;
    QPointF viewportToContent(const QPointF& viewportPoint) const;
    QPointF contentToViewport(const QPointF& contentPoint) const;
    // Scrolls the least so that the cell is in view.
    void scrollToIndex(int index);

    // --- Selection ----------------------------------------------------------
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return m_mode; }
    void setSelectionByRect(bool byRect) { m_byRect = byRect; }
    bool isSelectionByRect() const { return m_byRect; }
    void setRubberBandEnabled(bool enabled);
    bool isRubberBandEnabled() const { return m_rubberBandEnabled; }
    // Whether the empty cells of the last row can be selected.
    void setEmptyCellsSelectable(bool selectable);
    bool emptyCellsSelectable() const { return m_emptySelectable; }
    bool isSelectable(int index) const;

    // Selected indexes in ascending (reading) order.
    QList<int> selectedIndexes() const;
    int selectedCount() const { return m_selectedCount; }
    bool isSelected(int index) const;
    // The first selected index; −1 for none.
    int selectedIndex() const;
    // Selects the index alone (Radio and List); an index that cannot be
    // selected changes nothing and answers false.
    bool selectIndex(int index);
    // Replaces the selection; indexes that cannot be selected are left out.
    // Radio mode keeps the first of them only.
    void setSelectedIndexes(const QList<int>& indexes);
    // Selects every filled cell (List).
    void selectAll();
    void deselectAll();
    // Selects the rectangle of cells whose corners are the two cells (List),
    // replacing the selection unless `add`.
    void selectRectangle(int fromIndex, int toIndex, bool add = false);
    int anchorIndex() const { return m_anchor; }

    // The rubber band's rectangle in content coordinates while a drag is
    // tracked, else empty.
    QRectF selectionBoxRect() const;

signals:
    void selectionChanged();
    // A click (press) handled by selection, on a selectable cell.
    void cellClicked(int index, Qt::KeyboardModifiers modifiers);
    void cellDoubleClicked(int index);
    void columnCountChanged(int columns);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    void relayout(int columns);
    void setSelectedFlag(int index, bool selected);
    // Replaces the selection with the flags; emits when it changed.
    void applySelection(std::vector<char> flags);
    std::vector<char> rangeFlags(int from, int to, bool byRect) const;
    void trackDrag(const QPointF& viewportPoint);
    void autoScroll();
    void endDrag();
    QPointF pitch() const;

    QSizeF m_cellSize{100, 100};
    QSizeF m_spacing{0, 0};
    QMarginsF m_margins;
    QColor m_background{Qt::white};
    int m_count = 0;
    int m_columns = 1;
    CellPainter m_painter;
    PressFilter m_pressFilter;

    double m_fitPitch = 0;
    double m_growFraction = 0;
    double m_shrinkFraction = 0;
    double m_reservedWidth = 0;
    int m_lastViewportWidth = -1;

    SelectionMode m_mode = SelectionMode::Radio;
    bool m_byRect = false;
    bool m_rubberBandEnabled = false;
    bool m_emptySelectable = false;
    std::vector<char> m_selected;
    int m_selectedCount = 0;
    int m_anchor = -1;

    // Tracking a press: where it was (content), whether a drag runs.
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_dragStart;
    QPointF m_dragCurrent;
    QPointF m_lastViewportPoint;
    QRubberBand* m_rubberBand = nullptr;
    QTimer* m_autoScrollTimer = nullptr;
};
