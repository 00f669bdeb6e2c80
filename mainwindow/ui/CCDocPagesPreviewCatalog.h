#pragma once

// The column of side thumbnails of a document window: its pages while pages
// are edited, its master pages while master pages are edited. A click makes
// a side current; Ctrl-click adds or removes a page from the selected pages
// and Shift-click selects the range from the current page (in master-page
// editing both act as plain clicks). With drag and drop on, pages dragged
// within the list are reordered (one undo step "Move Page") and pages
// dropped from another window's list are copied into this document.
//
// Everything the list changes goes through the page operations of the
// window controller that owns the canvas it is given (setDocView); the
// list itself is rebuilt by its owner view when the pages change.
//
// A drag carries PagePreviewPBoardType data: the dragged page numbers and
// the id of the source list (sourceId()). A drop finds the source list by
// that id, so a drag from a window closed meanwhile copies nothing, and
// checks every page number against the source document.
//
// Main thread only.

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCDocPagesPreviewCell;
class CCMainWindowController;
class CDocView;
class QDrag;
class QMenu;
class QMimeData;

class CCDocPagesPreviewCatalog : public QWidget
{
    Q_OBJECT

public:
    explicit CCDocPagesPreviewCatalog(QWidget* parent = nullptr);
    ~CCDocPagesPreviewCatalog() override;

    // The canvas of the window whose sides are listed; null empties the list.
    void setDocView(CDocView* docView);
    CDocView* docView() const;
    // The canvas's window controller; null without a canvas.
    CCMainWindowController* windowController() const;

    // Off after creation.
    void setAllowsDragAndDrop(bool allows);
    bool allowsDragAndDrop() const { return m_bAllowsDragAndDrop; }

    // The number of sides of the window's active mode.
    int totalPages() const;
    // Rebuilds the cells, one per side, from the window's document.
    void loadPages();
    // Marks the cells of the window's selected pages.
    void updatePageSelection();
    // Rebuilds the preview of the cell at `row`; rows out of range do nothing.
    void updatePageWithNumber(int row);
    // Scrolls the enclosing scroll area so that the row is visible.
    void scrollRowToVisible(int row);

    // The rows now shown (during a drag over this list without the dragged
    // ones) and their cells.
    int numberOfRows() const { return int(m_rows.size()); }
    CCDocPagesPreviewCell* cellAtRow(int row) const;
    QRectF cellFrameAtRow(int row) const;
    int rowAtPoint(const QPointF& point) const;

    // The context menu (the owner view's); the list does not own it.
    void setMenu(QMenu* menu);
    QMenu* menu() const;

    // ---- Dragging -------------------------------------------------------------------------
    // The cells of the dragged pages, by page number.
    void setMovedCells(const QSet<int>& pages);
    QList<int> movedCells() const;
    void removeMovedRowsFromMatrix();
    void insertMovedRowsInMatrix();
    bool isDragNDrop() const { return m_isDragNDrop; }
    // The row before which dropped pages go; -1 while no drag is over the list.
    int destCellNumber() const { return m_destCellNumber; }
    // The data a drag of these pages carries.
    std::unique_ptr<QMimeData> dragDataForPages(const QSet<int>& pages) const;
    // Performs the drop of the data before row destCellNumber(); then the
    // list is back in its idle state.
    void concludeDragOperation(const QMimeData* data);

    // Identifies this list in the drags it starts; the list of an id, null
    // when that list is gone.
    quint64 sourceId() const { return m_sourceId; }
    static CCDocPagesPreviewCatalog* catalogWithId(quint64 id);

    // Runs a drag once it is made; the default runs QDrag::exec. Tests
    // deliver the drag events themselves. Null restores the default.
    using DragRunner = std::function<Qt::DropAction(QDrag* drag)>;
    static void setDragRunner(DragRunner runner);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A drag was made and is about to run (tests wait for it).
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A press on a cell waiting to become a click or a drag.
    struct Press
    {
        int row = -1;
        QPointF at;
        bool dragDecided = false;
    };

    double columnLeft() const;
    void sizeToCells();
    void clickRow(int row, Qt::KeyboardModifiers modifiers);
    void startDrag(int row, const QPointF& pointer);
    QImage dragImage(int row) const;
    bool acceptsDrag(const QMimeData* data) const;
    void resetDragState();
    void reorderPages(const QList<int>& pages);
    void copyPages(CCDocPagesPreviewCatalog* source, const QList<int>& pages);

    QPointer<CDocView> m_docView;
    std::vector<std::unique_ptr<CCDocPagesPreviewCell>> m_cells;
    std::vector<CCDocPagesPreviewCell*> m_rows;
    std::vector<CCDocPagesPreviewCell*> m_movedCells;
    QPointer<QMenu> m_menu;
    std::optional<Press> m_press;
    quint64 m_sourceId = 0;
    int m_destCellNumber = -1;
    bool m_isDragNDrop = false;
    bool m_bAllowsDragAndDrop = false;
};
