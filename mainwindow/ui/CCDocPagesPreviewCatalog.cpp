/*
 * Shows the sides of a window as a column of thumbnails and turns clicks and drops into calls on
 * its window controller. m_cells owns one cell per side in page order, while m_rows and
 * m_movedCells point into it; m_rows is what is drawn and hit-tested. A press is held until it
 * becomes a click on release or a drag once the pointer has moved far enough. A drag over its own
 * list takes the dragged rows out of m_rows, so the drop row is counted among the rest, and
 * resetDragState restores the full list. Lists find each other by id through a process-wide
 * registry, so drag data carries no pointer.
 */
#include "mainwindow/ui/CCDocPagesPreviewCatalog.h"

#include "document/CCDocument.h"
#include "canvas/ui/CDocView.h"
#include "mainwindow/PagePreviewDragData.h"
#include "mainwindow/PagesPreviewMath.h"
#include "mainwindow/ui/CCDocPagesPreviewCell.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/PagePreviewImage.h"
#include "model/CQVCoreDoc.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDrag>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>

using namespace pagespreview;

namespace {

// The list's background and its cells': a light grey.
const QColor kBackground = QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1.0f);
const QColor kInsertionBar = QColor(Qt::lightGray);

// The live lists by id. A static inside the function is built on first use, so no list can meet an
// unconstructed registry.
QHash<quint64, CCDocPagesPreviewCatalog*>& catalogs()
{
    static QHash<quint64, CCDocPagesPreviewCatalog*> registry;
    return registry;
}

// Shared by the whole process: a runner set once applies to every list until it is replaced.
CCDocPagesPreviewCatalog::DragRunner& dragRunner()
{
    static CCDocPagesPreviewCatalog::DragRunner runner;
    return runner;
}

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// The distinct numbers within [0, count), ascending.
QList<int> pagesWithin(const QList<int>& pages, int count, const char* what)
{
    // The numbers come from drag data and may be unsorted, repeated or out of date. With 5 pages,
    // {4, 1, 9, 1} gives {1, 4}, and 9 is dropped with a warning.
    QList<int> valid;
    for (int page : pages) {
        if (page >= 0 && page < count)
            valid << page;
        else
            qWarning() << what << "drops page" << page << "of a page drag: the document has"
                       << count << "pages";
    }
    std::sort(valid.begin(), valid.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
    return valid;
}

} // namespace

// Ids start at 1 and are not reused while the process runs, so 0 names no list and the id of a
// destroyed list cannot lead to a newer one. Drops start off, matching m_bAllowsDragAndDrop.
CCDocPagesPreviewCatalog::CCDocPagesPreviewCatalog(QWidget* parent) : QWidget(parent)
{
    static quint64 nextId = 0;
    m_sourceId = ++nextId;
    catalogs().insert(m_sourceId, this);
    setObjectName(QStringLiteral("pagesPreviewCatalog"));
    setAutoFillBackground(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    sizeToCells();
}

CCDocPagesPreviewCatalog::~CCDocPagesPreviewCatalog()
{
    catalogs().remove(m_sourceId);
}

CCDocPagesPreviewCatalog* CCDocPagesPreviewCatalog::catalogWithId(quint64 id)
{
    return catalogs().value(id, nullptr);
}

void CCDocPagesPreviewCatalog::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

// ---- Canvas and contents ------------------------------------------------------------------------

void CCDocPagesPreviewCatalog::setDocView(CDocView* docView)
{
    // A new canvas only replaces the pointer; the old cells stay until loadPages runs. A null
    // canvas empties the list at once, dropping the raw pointers in m_movedCells and m_rows before
    // the cells they point to.
    m_docView = docView;
    if (!docView) {
        m_movedCells.clear();
        m_rows.clear();
        m_cells.clear();
        m_press.reset();
        sizeToCells();
        update();
    }
}

CDocView* CCDocPagesPreviewCatalog::docView() const
{
    return m_docView;
}

void CCDocPagesPreviewCatalog::setMenu(QMenu* menu)
{
    m_menu = menu;
}

QMenu* CCDocPagesPreviewCatalog::menu() const
{
    return m_menu;
}

// Also null when the canvas's window controller is of another class, so callers have to check the
// result.
CCMainWindowController* CCDocPagesPreviewCatalog::windowController() const
{
    return m_docView ? dynamic_cast<CCMainWindowController*>(m_docView->windowController())
                     : nullptr;
}

void CCDocPagesPreviewCatalog::setAllowsDragAndDrop(bool allows)
{
    m_bAllowsDragAndDrop = allows;
    setAcceptDrops(allows);
}

// Asked from the document on each call, so between a change of pages and the next loadPages it can
// differ from numberOfRows. That is why a clicked row is checked against both.
int CCDocPagesPreviewCatalog::totalPages() const
{
    const CCMainWindowController* window = windowController();
    const CQVCoreDoc* doc = window ? window->qvDocument() : nullptr;
    return doc ? doc->getSidesCount(window->editMasterPageMode()) : 0;
}

void CCDocPagesPreviewCatalog::loadPages()
{
    CCMainWindowController* window = windowController();
    // Without a document the present cells are kept, not cleared.
    if (!window || !window->qvDocument())
        return;
    const int count = totalPages();
    const bool master = window->editMasterPageMode();
    m_movedCells.clear();
    m_rows.clear();
    m_cells.clear();
    // A press remembers a row number, which may name another side after the rebuild.
    m_press.reset();
    for (int i = 0; i < count; ++i) {
        auto cell = std::make_unique<CCDocPagesPreviewCell>();
        // This builds no picture yet; the preview is made when the cell is first drawn.
        cell->setDocument(window->document(), i, master);
        m_rows.push_back(cell.get());
        m_cells.push_back(std::move(cell));
    }
    sizeToCells();
    update();
}

void CCDocPagesPreviewCatalog::updatePageSelection()
{
    const CCMainWindowController* window = windowController();
    const QSet<int> selected = window ? window->selectedPages() : QSet<int>();
    // Goes over m_cells, not m_rows, so rows taken out for a drag get their state too.
    for (const auto& cell : m_cells)
        cell->setState(selected.contains(cell->pageNumber()) ? 1 : 0);
    update();
}

void CCDocPagesPreviewCatalog::updatePageWithNumber(int row)
{
    // The number indexes m_cells, so it is a page number; it matches the shown row only while no
    // dragged rows are taken out.
    if (row < 0 || row >= int(m_cells.size()))
        return;
    m_cells[size_t(row)]->updateImage(devicePixelRatioF());
    update();
}

void CCDocPagesPreviewCatalog::scrollRowToVisible(int row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    // QScrollArea keeps its widget inside a viewport, so the area is the grandparent. A list
    // placed anywhere else does not scroll.
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!area || area->widget() != this)
        return;
    // ensureVisible takes a point and margins: the cell's centre with half its height plus 3 asks
    // for the whole cell and a small gap.
    const QRectF frame = cellFrameAtRow(row);
    area->ensureVisible(int(frame.center().x()), int(frame.center().y()), 0,
                        int(frame.height() / 2) + 3);
}

CCDocPagesPreviewCell* CCDocPagesPreviewCatalog::cellAtRow(int row) const
{
    return row >= 0 && row < numberOfRows() ? m_rows[size_t(row)] : nullptr;
}

// Centres the column on a whole point: 41 spare points give a left edge of 20. A list narrower
// than a cell starts at 0, not at a negative offset.
double CCDocPagesPreviewCatalog::columnLeft() const
{
    return std::max(0.0, std::floor((width() - kCellSize) / 2));
}

QRectF CCDocPagesPreviewCatalog::cellFrameAtRow(int row) const
{
    return cellFrame(row, columnLeft());
}

int CCDocPagesPreviewCatalog::rowAtPoint(const QPointF& point) const
{
    return rowAt(point, numberOfRows(), columnLeft());
}

// Has to run after each change of m_rows, since the scroll range follows from this size.
void CCDocPagesPreviewCatalog::sizeToCells()
{
    // The enclosing scroll area stretches the list to at least its own
    // height, so the background always fills the visible part.
    setMinimumSize(int(kCellSize), int(std::ceil(contentHeight(numberOfRows()))));
    updateGeometry();
}

QSize CCDocPagesPreviewCatalog::sizeHint() const
{
    return QSize(int(kCellSize + 2 * kCellSpacing), int(std::ceil(contentHeight(numberOfRows()))));
}

QSize CCDocPagesPreviewCatalog::minimumSizeHint() const
{
    return QSize(int(kCellSize), int(std::ceil(contentHeight(numberOfRows()))));
}

// ---- Drawing ------------------------------------------------------------------------------------------

void CCDocPagesPreviewCatalog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), kBackground);
    const double ratio = devicePixelRatioF();
    // Only the cells in sight build their previews.
    const QRectF exposed = event->rect();
    for (int row = 0; row < numberOfRows(); ++row) {
        const QRectF frame = cellFrameAtRow(row);
        // Drawing a cell builds its missing picture, so skipping hidden rows here keeps a long
        // document from rendering all its pages at once.
        if (!frame.intersects(exposed))
            continue;
        painter.fillRect(frame, kBackground);
        m_rows[size_t(row)]->drawInteriorWithFrame(painter, frame, ratio);
    }
    // When all pages are being dragged no rows remain, and there is no frame to place the bar by.
    if (m_isDragNDrop && numberOfRows() > 0) {
        std::vector<QRectF> frames;
        for (int row = 0; row < numberOfRows(); ++row)
            frames.push_back(cellFrameAtRow(row));
        painter.fillRect(insertionBar(frames, m_destCellNumber), kInsertionBar);
    }
}

// ---- Clicks and drags -----------------------------------------------------------------------------

void CCDocPagesPreviewCatalog::mousePressEvent(QMouseEvent* event)
{
    m_press.reset();
    // Other buttons and empty space give -1 and go to the base class, so only a left press on a
    // cell is held.
    const int row = event->button() == Qt::LeftButton ? rowAtPoint(event->position()) : -1;
    if (row < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const CCMainWindowController* window = windowController();
    if (!window || !window->qvDocument() || row >= totalPages())
        return;
    m_press = Press{row, event->position(), false};
}

void CCDocPagesPreviewCatalog::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // Until startsDrag agrees, the press can still become a click; once the drag is decided, later
    // moves skip the test.
    if (m_press->dragDecided || !m_docView ||
        !startsDrag(m_press->at, event->position(), width()))
        return;
    m_press->dragDecided = true;
    if (!m_bAllowsDragAndDrop)
        return; // the release still acts as a click
    const int row = m_press->row;
    // Cleared before the drag runs, so a release that arrives afterwards is not taken for a click.
    m_press.reset();
    startDrag(row, event->position());
}

void CCDocPagesPreviewCatalog::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_press || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const int row = m_press->row;
    m_press.reset();
    clickRow(row, event->modifiers());
}

void CCDocPagesPreviewCatalog::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    CCMainWindowController* window = windowController();
    if (!window || !window->qvDocument() || row < 0 || row >= totalPages())
        return;
    const bool master = window->editMasterPageMode();
    // Toggles the one page without calling setCurrentSide.
    if ((modifiers & Qt::ControlModifier) && !master) {
        if (window->selectedPages().contains(row))
            window->unselectPageWithNumber(row);
        else
            window->selectPageWithNumber(row);
    } else if ((modifiers & Qt::ShiftModifier) && !master) {
        // The range replaces the old selection and runs in either direction: with page 5 current,
        // a click on 2 selects 2, 3, 4 and 5.
        window->setSelectedPages({});
        const int current = window->currentSide();
        for (int page = std::min(current, row); page <= std::max(current, row); ++page)
            window->selectPageWithNumber(page);
    } else {
        window->setCurrentSide(row);
        window->setSelectedPages({});
    }
    scrollRowToVisible(row);
}

void CCDocPagesPreviewCatalog::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    CCMainWindowController* window = windowController();
    const int row = rowAtPoint(event->pos());
    // A right click on a selected page leaves the selection alone; on any other side it makes that
    // side current before the menu opens.
    if (window && row >= 0 && row < totalPages() && !window->selectedPages().contains(row))
        window->setCurrentSide(row);
    if (m_menu)
        m_menu->popup(event->globalPos());
}

// QSet has no fixed order, so the numbers are sorted to give the same data for the same pages. The
// process id lets a receiver refuse drags from another running instance, whose list ids could
// equal its own.
std::unique_ptr<QMimeData> CCDocPagesPreviewCatalog::dragDataForPages(const QSet<int>& pages) const
{
    PagePreviewDragData record;
    record.process = QCoreApplication::applicationPid();
    record.source = m_sourceId;
    record.pages = QList<int>(pages.begin(), pages.end());
    std::sort(record.pages.begin(), record.pages.end());
    auto data = std::make_unique<QMimeData>();
    data->setData(PagePreviewPBoardType, record.encode());
    return data;
}

QImage CCDocPagesPreviewCatalog::dragImage(int row) const
{
    const CCMainWindowController* window = windowController();
    const double ratio = devicePixelRatioF();
    // Allocated in device pixels and then given the ratio, so the painting below works in points:
    // at ratio 2 the buffer is twice kDragImageSize each way.
    QImage image(QSize(int(kDragImageSize * ratio), int(kDragImageSize * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // Without a window or a preview the drag still gets a transparent picture of full size, so the
    // hot spot stays inside it.
    if (!window)
        return image;
    const QImage preview = createImageWithqvDocumentForPagePreview(
        window->document(), row, window->editMasterPageMode(), QSizeF(kPreviewSize, kPreviewSize),
        ratio);
    if (preview.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.65);
    const QRectF target(QPointF(kDragImageInset, kDragImageInset), preview.deviceIndependentSize());
    // A soft shadow of about five points around the picture.
    painter.setPen(Qt::NoPen);
    // Five nested rectangles of alpha 12 overlap: the outermost ring is covered once and the one
    // next to the picture five times, so the shadow fades outwards.
    for (int i = 5; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 12));
        painter.drawRect(target.adjusted(-i, -i, i, i));
    }
    painter.drawImage(target, preview);
    return image;
}

void CCDocPagesPreviewCatalog::startDrag(int row, const QPointF& pointer)
{
    CCMainWindowController* window = windowController();
    if (!window)
        return;
    const QSet<int> selected = window->selectedPages();
    // Dragging a selected page takes the whole selection along: with 1, 3 and 4 selected, dragging
    // 3 carries all three, while dragging 2 carries only 2.
    const QSet<int> pages = selected.contains(row) ? selected : QSet<int>{row};
    // Has to come before the drag runs: a non-empty m_movedCells is how the drag handlers
    // recognise this list's own drag and choose a move over a copy.
    setMovedCells(pages);

    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(dragDataForPages(pages).release());
    const QImage image = dragImage(row);
    drag->setPixmap(QPixmap::fromImage(image));
    // The picture hangs from the pointer as the list's own drag image does.
    drag->setHotSpot(QPoint(int(kDragImageSize / 2 - 10), int(kDragImageSize / 2)));
    Q_UNUSED(pointer);

    // The window may close while the drag runs.
    const QPointer<CCDocPagesPreviewCatalog> self(this);
    emit dragStarted();
    if (dragRunner()) {
        // The runner may delete the drag itself; the guarded pointer then keeps it from being
        // deleted twice.
        const QPointer<QDrag> made(drag);
        dragRunner()(drag);
        if (made)
            made->deleteLater();
    } else {
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }
    if (!self)
        return;
    // However the drag ended, the list is idle again; the selection stays.
    resetDragState();
}

// ---- Moved rows -----------------------------------------------------------------------------------

void CCDocPagesPreviewCatalog::setMovedCells(const QSet<int>& pages)
{
    // Kept in ascending page order, which insertMovedRowsInMatrix relies on. Numbers without a
    // cell are left out.
    m_movedCells.clear();
    QList<int> sorted(pages.begin(), pages.end());
    std::sort(sorted.begin(), sorted.end());
    for (int page : sorted) {
        if (page >= 0 && page < int(m_cells.size()))
            m_movedCells.push_back(m_cells[size_t(page)].get());
    }
}

QList<int> CCDocPagesPreviewCatalog::movedCells() const
{
    QList<int> pages;
    for (const CCDocPagesPreviewCell* cell : m_movedCells)
        pages << cell->pageNumber();
    return pages;
}

// Cells are found by pointer and those already out are skipped, so a repeated call changes
// nothing. For a drag from another list m_movedCells is empty and the rows stay whole.
void CCDocPagesPreviewCatalog::removeMovedRowsFromMatrix()
{
    for (auto it = m_movedCells.rbegin(); it != m_movedCells.rend(); ++it) {
        const auto at = std::find(m_rows.begin(), m_rows.end(), *it);
        if (at != m_rows.end())
            m_rows.erase(at);
    }
    sizeToCells();
}

void CCDocPagesPreviewCatalog::insertMovedRowsInMatrix()
{
    for (CCDocPagesPreviewCell* cell : m_movedCells) {
        if (std::find(m_rows.begin(), m_rows.end(), cell) != m_rows.end())
            continue;
        // Inserting in ascending order makes the page number the right index. With 1 and 3 out of
        // six, the rows are 0, 2, 4, 5; 1 goes in at index 1, then 3 at index 3. The other way
        // round, 3 would land after 4.
        const size_t at = std::min(size_t(std::max(cell->pageNumber(), 0)), m_rows.size());
        m_rows.insert(m_rows.begin() + qsizetype(at), cell);
    }
    sizeToCells();
}

void CCDocPagesPreviewCatalog::resetDragState()
{
    // The rows go back first, because m_movedCells is the only record of which ones are out.
    insertMovedRowsInMatrix();
    m_movedCells.clear();
    m_isDragNDrop = false;
    m_destCellNumber = -1;
    update();
}

// ---- Drops ----------------------------------------------------------------------------------------------

bool CCDocPagesPreviewCatalog::acceptsDrag(const QMimeData* data) const
{
    if (!m_bAllowsDragAndDrop || !data || !data->hasFormat(PagePreviewPBoardType))
        return false;
    // Unreadable data, another process and a source list that no longer exists are all refused.
    const auto record = PagePreviewDragData::decode(data->data(PagePreviewPBoardType));
    return record && record->process == QCoreApplication::applicationPid() &&
           catalogWithId(record->source);
}

void CCDocPagesPreviewCatalog::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    removeMovedRowsFromMatrix();
    m_isDragNDrop = true;
    update();
    // An empty m_movedCells means the drag began in another list, whose pages are copied.
    event->setDropAction(m_movedCells.empty() ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CCDocPagesPreviewCatalog::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_isDragNDrop) {
        event->ignore();
        return;
    }
    std::vector<double> centres;
    for (int row = 0; row < numberOfRows(); ++row)
        centres.push_back(cellFrameAtRow(row).center().y());
    // The centres are those of the rows still shown, so the result is a position in the shortened
    // list.
    m_destCellNumber = dropRow(centres, event->position().y());
    update();
    event->setDropAction(m_movedCells.empty() ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CCDocPagesPreviewCatalog::dragLeaveEvent(QDragLeaveEvent* event)
{
    // m_movedCells is kept, so the rows can be taken out again if the drag comes back.
    insertMovedRowsInMatrix();
    m_isDragNDrop = false;
    update();
    event->accept();
}

void CCDocPagesPreviewCatalog::dropEvent(QDropEvent* event)
{
    if (!m_isDragNDrop || !acceptsDrag(event->mimeData())) {
        event->ignore();
        resetDragState();
        return;
    }
    // Chosen before concludeDragOperation, whose reset empties m_movedCells and would turn a move
    // into a copy.
    event->setDropAction(m_movedCells.empty() ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    concludeDragOperation(event->mimeData());
}

void CCDocPagesPreviewCatalog::concludeDragOperation(const QMimeData* data)
{
    // The data is decoded again because this method is public and can be called without the drag
    // handlers' check. Every outcome ends in resetDragState.
    const auto record = data && data->hasFormat(PagePreviewPBoardType)
                            ? PagePreviewDragData::decode(data->data(PagePreviewPBoardType))
                            : std::nullopt;
    CCDocPagesPreviewCatalog* source =
        record && record->process == QCoreApplication::applicationPid()
            ? catalogWithId(record->source)
            : nullptr;
    if (!record)
        qWarning() << "A page drag without readable page data was dropped; nothing is copied";
    else if (!source)
        qWarning() << "Pages dropped from a window that is gone; nothing is copied";
    else if (source == this)
        reorderPages(record->pages);
    else
        copyPages(source, record->pages);
    resetDragState();
}

void CCDocPagesPreviewCatalog::reorderPages(const QList<int>& pages)
{
    CCMainWindowController* window = windowController();
    // Only pages are reordered; the list of master pages takes no drops.
    if (!window || !window->qvDocument() || window->editMasterPageMode())
        return;
    const int total = totalPages();
    const QList<int> moved = pagesWithin(pages, total, "Reordering");
    if (moved.isEmpty())
        return;
    // Counted without the dragged rows: with 1 and 2 of pages 0 to 4 dragged, rows 0, 3, 4 remain,
    // and 2 means before page 4. A position of -1 becomes the front.
    const int dest = std::max(m_destCellNumber, 0);
    // Each move renumbers pages, so the pairs have to be run in the order given.
    for (const auto& [from, to] : reorderMoves(total, moved, dest))
        window->movePage(from, to);
    if (platform::UndoManager* undo = window->undoManager())
        undo->setActionName(cc("Move Page"));
}

void CCDocPagesPreviewCatalog::copyPages(CCDocPagesPreviewCatalog* source, const QList<int>& pages)
{
    CCMainWindowController* window = windowController();
    CCMainWindowController* from = source->windowController();
    CCDocument* document = from ? from->document() : nullptr;
    const CQVCoreDoc* sourceDoc = document ? document->qvDocument() : nullptr;
    if (!window || !window->qvDocument() || !sourceDoc)
        return;
    // The numbers name pages only while both windows edit pages.
    if (window->editMasterPageMode() || from->editMasterPageMode()) {
        qWarning() << "Pages cannot be copied while master pages are edited";
        return;
    }
    const QList<int> copied = pagesWithin(pages, sourceDoc->getSidesCount(false), "Copying");
    const int dest = std::clamp(m_destCellNumber, 0, totalPages());
    // Ascending pages at growing positions stay together in order: source pages 2 and 5 dropped at
    // 3 become pages 3 and 4.
    for (int k = 0; k < copied.size(); ++k)
        window->insertPage(copied[k], document, dest + k);
}
