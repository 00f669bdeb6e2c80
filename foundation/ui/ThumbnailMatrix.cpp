#include "foundation/ui/ThumbnailMatrix.h"

#include "foundation/ColumnFitting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// How far the view scrolls at one tick while the mouse is outside it during
// a drag, at most.
constexpr int kMaxAutoScrollStep = 40;

} // namespace

ThumbnailMatrix::ThumbnailMatrix(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(40);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &ThumbnailMatrix::autoScroll);
}

ThumbnailMatrix::~ThumbnailMatrix() = default;

// --- Geometry ----------------------------------------------------------------

void ThumbnailMatrix::setCellSize(const QSizeF& size)
{
    m_cellSize = size.expandedTo(QSizeF(1, 1));
    updateScrollBars();
    viewport()->update();
}

void ThumbnailMatrix::setSpacing(const QSizeF& spacing)
{
    m_spacing = spacing.expandedTo(QSizeF(0, 0));
    updateScrollBars();
    viewport()->update();
}

void ThumbnailMatrix::setGridMargins(const QMarginsF& margins)
{
    m_margins = margins;
    updateScrollBars();
    viewport()->update();
}

void ThumbnailMatrix::setBackgroundColor(const QColor& color)
{
    m_background = color;
    viewport()->update();
}

QPointF ThumbnailMatrix::pitch() const
{
    return QPointF(m_cellSize.width() + m_spacing.width(),
                   m_cellSize.height() + m_spacing.height());
}

int ThumbnailMatrix::rowCount() const
{
    return (m_count + m_columns - 1) / m_columns;
}

QSizeF ThumbnailMatrix::contentSize() const
{
    const int rows = rowCount();
    const double width = m_margins.left() + m_columns * m_cellSize.width() +
                         (m_columns - 1) * m_spacing.width() + m_margins.right();
    const double height = m_margins.top() + rows * m_cellSize.height() +
                          std::max(0, rows - 1) * m_spacing.height() + m_margins.bottom();
    return QSizeF(width, height);
}

QRectF ThumbnailMatrix::cellFrame(int row, int column) const
{
    const QPointF step = pitch();
    return QRectF(QPointF(m_margins.left() + column * step.x(), m_margins.top() + row * step.y()),
                  m_cellSize);
}

QRectF ThumbnailMatrix::cellFrame(int index) const
{
    if (index < 0)
        return QRectF();
    return cellFrame(index / m_columns, index % m_columns);
}

bool ThumbnailMatrix::cellAt(const QPointF& contentPoint, int* row, int* column) const
{
    const double x = contentPoint.x() - m_margins.left();
    const double y = contentPoint.y() - m_margins.top();
    if (!(x >= 0) || !(y >= 0))
        return false;
    const QPointF step = pitch();
    const double c = std::floor(x / step.x());
    const double r = std::floor(y / step.y());
    if (c >= m_columns || r >= rowCount())
        return false;
    // The spacing after a cell belongs to no cell.
    if (x - c * step.x() >= m_cellSize.width() || y - r * step.y() >= m_cellSize.height())
        return false;
    if (row)
        *row = int(r);
    if (column)
        *column = int(c);
    return true;
}

int ThumbnailMatrix::indexAt(const QPointF& contentPoint) const
{
    int row = 0, column = 0;
    if (!cellAt(contentPoint, &row, &column))
        return -1;
    return row * m_columns + column;
}

QPointF ThumbnailMatrix::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPointF ThumbnailMatrix::viewportToContent(const QPointF& viewportPoint) const
{
    return viewportPoint + contentOffset();
}

QPointF ThumbnailMatrix::contentToViewport(const QPointF& contentPoint) const
{
    return contentPoint - contentOffset();
}

void ThumbnailMatrix::scrollToIndex(int index)
{
    if (index < 0 || index >= std::max(slotCount(), 1))
        return;
    const QRectF frame = cellFrame(index);
    const QSize view = viewport()->size();
    auto ensure = [](QScrollBar* bar, double low, double high, int extent) {
        if (low < bar->value())
            bar->setValue(int(std::floor(low)));
        else if (high > bar->value() + extent)
            bar->setValue(int(std::ceil(high - extent)));
    };
    ensure(verticalScrollBar(), frame.top(), frame.bottom(), view.height());
    ensure(horizontalScrollBar(), frame.left(), frame.right(), view.width());
}

void ThumbnailMatrix::updateScrollBars()
{
    const QSizeF content = contentSize();
    const QSize view = viewport()->size();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, int(std::ceil(content.height())) - view.height()));
    vertical->setPageStep(std::max(1, view.height()));
    vertical->setSingleStep(std::max(1, int(pitch().y() / 4)));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, int(std::ceil(content.width())) - view.width()));
    horizontal->setPageStep(std::max(1, view.width()));
    horizontal->setSingleStep(std::max(1, int(pitch().x() / 4)));
}

// --- Content -------------------------------------------------------------------

void ThumbnailMatrix::setCount(int count)
{
    endDrag();
    m_count = std::max(0, count);
    const bool hadSelection = m_selectedCount > 0;
    m_selected.assign(size_t(slotCount()), 0);
    m_selectedCount = 0;
    m_anchor = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (hadSelection)
        emit selectionChanged();
}

void ThumbnailMatrix::setColumnCount(int columns)
{
    relayout(std::max(1, columns));
}

void ThumbnailMatrix::relayout(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Only empty cells can fall beyond the new rows.
    const size_t slotTotal = size_t(slotCount());
    bool dropped = false;
    for (size_t i = slotTotal; i < m_selected.size(); ++i)
        dropped = dropped || m_selected[i];
    m_selected.resize(slotTotal, 0);
    m_selectedCount = int(std::count(m_selected.begin(), m_selected.end(), char(1)));
    if (m_anchor >= int(slotTotal))
        m_anchor = -1;
    updateScrollBars();
    viewport()->update();
    emit columnCountChanged(m_columns);
    if (dropped)
        emit selectionChanged();
}

void ThumbnailMatrix::setColumnFitting(double pitch, double growFraction, double shrinkFraction,
                                       double reservedWidth)
{
    m_fitPitch = pitch;
    m_growFraction = growFraction;
    m_shrinkFraction = shrinkFraction;
    m_reservedWidth = reservedWidth;
}

void ThumbnailMatrix::fitColumnsToWidth()
{
    if (m_fitPitch <= 0)
        return;
    const double width = viewport()->width() - m_reservedWidth;
    relayout(
        fitColumns(width, width, m_fitPitch, m_growFraction, m_shrinkFraction, false, m_columns));
    m_lastViewportWidth = viewport()->width();
}

// --- Selection -----------------------------------------------------------------

void ThumbnailMatrix::setSelectionMode(SelectionMode mode)
{
    m_mode = mode;
    if (mode == SelectionMode::Radio && m_selectedCount > 1)
        selectIndex(selectedIndex());
}

void ThumbnailMatrix::setRubberBandEnabled(bool enabled)
{
    m_rubberBandEnabled = enabled;
    if (!enabled)
        endDrag();
}

void ThumbnailMatrix::setEmptyCellsSelectable(bool selectable)
{
    m_emptySelectable = selectable;
    if (selectable)
        return;
    std::vector<char> flags = m_selected;
    for (size_t i = size_t(m_count); i < flags.size(); ++i)
        flags[i] = 0;
    applySelection(std::move(flags));
}

bool ThumbnailMatrix::isSelectable(int index) const
{
    return index >= 0 && index < (m_emptySelectable ? slotCount() : m_count);
}

QList<int> ThumbnailMatrix::selectedIndexes() const
{
    QList<int> result;
    result.reserve(m_selectedCount);
    for (size_t i = 0; i < m_selected.size() && result.size() < m_selectedCount; ++i)
        if (m_selected[i])
            result.append(int(i));
    return result;
}

bool ThumbnailMatrix::isSelected(int index) const
{
    return index >= 0 && size_t(index) < m_selected.size() && m_selected[size_t(index)];
}

int ThumbnailMatrix::selectedIndex() const
{
    if (m_selectedCount == 0)
        return -1;
    const auto it = std::find(m_selected.begin(), m_selected.end(), char(1));
    return int(it - m_selected.begin());
}

void ThumbnailMatrix::applySelection(std::vector<char> flags)
{
    flags.resize(size_t(slotCount()), 0);
    if (flags == m_selected)
        return;
    m_selected = std::move(flags);
    m_selectedCount = int(std::count(m_selected.begin(), m_selected.end(), char(1)));
    viewport()->update();
    emit selectionChanged();
}

bool ThumbnailMatrix::selectIndex(int index)
{
    if (!isSelectable(index))
        return false;
    std::vector<char> flags(size_t(slotCount()), 0);
    flags[size_t(index)] = 1;
    applySelection(std::move(flags));
    return true;
}

void ThumbnailMatrix::setSelectedIndexes(const QList<int>& indexes)
{
    std::vector<char> flags(size_t(slotCount()), 0);
    for (int index : indexes) {
        if (!isSelectable(index))
            continue;
        flags[size_t(index)] = 1;
        if (m_mode == SelectionMode::Radio)
            break;
    }
    applySelection(std::move(flags));
}

void ThumbnailMatrix::selectAll()
{
    if (m_mode != SelectionMode::List)
        return;
    // Every cell that holds something; empty cells are no part of "all".
    std::vector<char> flags(size_t(slotCount()), 0);
    std::fill(flags.begin(), flags.begin() + m_count, char(1));
    applySelection(std::move(flags));
}

void ThumbnailMatrix::deselectAll()
{
    applySelection(std::vector<char>(size_t(slotCount()), 0));
}

std::vector<char> ThumbnailMatrix::rangeFlags(int from, int to, bool byRect) const
{
    std::vector<char> flags(size_t(slotCount()), 0);
    if (!isSelectable(from) || !isSelectable(to))
        return flags;
    if (byRect) {
        const int top = std::min(from / m_columns, to / m_columns);
        const int bottom = std::max(from / m_columns, to / m_columns);
        const int left = std::min(from % m_columns, to % m_columns);
        const int right = std::max(from % m_columns, to % m_columns);
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                if (isSelectable(r * m_columns + c))
                    flags[size_t(r * m_columns + c)] = 1;
    } else {
        for (int i = std::min(from, to); i <= std::max(from, to); ++i)
            flags[size_t(i)] = 1;
    }
    return flags;
}

void ThumbnailMatrix::selectRectangle(int fromIndex, int toIndex, bool add)
{
    if (m_mode != SelectionMode::List || !isSelectable(fromIndex) || !isSelectable(toIndex))
        return;
    std::vector<char> flags = rangeFlags(fromIndex, toIndex, true);
    if (add)
        for (size_t i = 0; i < flags.size() && i < m_selected.size(); ++i)
            flags[i] = char(flags[i] | m_selected[i]);
    m_anchor = fromIndex;
    applySelection(std::move(flags));
}

QRectF ThumbnailMatrix::selectionBoxRect() const
{
    if (!m_dragging)
        return QRectF();
    return QRectF(m_dragStart, m_dragCurrent).normalized();
}

// --- Painting ------------------------------------------------------------------

void ThumbnailMatrix::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
    if (!m_painter || m_count == 0)
        return;
    const QPointF offset = contentOffset();
    painter.translate(-offset);
    const QRectF visible = QRectF(event->rect()).translated(offset);
    const QPointF step = pitch();
    const int rows = rowCount();
    const int firstRow = std::max(0, int(std::floor((visible.top() - m_margins.top()) / step.y())));
    const int lastRow =
        std::min(rows - 1, int(std::floor((visible.bottom() - m_margins.top()) / step.y())));
    const int firstColumn =
        std::max(0, int(std::floor((visible.left() - m_margins.left()) / step.x())));
    const int lastColumn =
        std::min(m_columns - 1, int(std::floor((visible.right() - m_margins.left()) / step.x())));
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const int index = r * m_columns + c;
            if (index >= m_count)
                break;
            const QRectF frame = cellFrame(r, c);
            if (!frame.intersects(visible))
                continue;
            painter.save();
            m_painter(painter, index, frame, isSelected(index));
            painter.restore();
        }
    }
}

void ThumbnailMatrix::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int width = viewport()->width();
    if (m_fitPitch > 0 && width != m_lastViewportWidth) {
        // The first width has nothing to hold on to: fit it plainly.
        const bool live = m_lastViewportWidth >= 0;
        const double oldWidth = live ? m_lastViewportWidth - m_reservedWidth : 0;
        relayout(fitColumns(width - m_reservedWidth, oldWidth, m_fitPitch, m_growFraction,
                            m_shrinkFraction, live, m_columns));
        m_lastViewportWidth = width;
    }
    updateScrollBars();
}

void ThumbnailMatrix::scrollContentsBy(int, int)
{
    if (m_dragging && m_rubberBand)
        m_rubberBand->setGeometry(
            QRectF(contentToViewport(m_dragStart), contentToViewport(m_dragCurrent))
                .normalized()
                .toAlignedRect());
    viewport()->update();
}

// --- Mouse and keys ------------------------------------------------------------

void ThumbnailMatrix::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPointF point = viewportToContent(event->position());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int index = indexAt(point);
    if (isSelectable(index)) {
        if (m_pressFilter && m_pressFilter(index, point, modifiers))
            return;
        if (m_mode == SelectionMode::Radio) {
            selectIndex(index);
            m_anchor = index;
        } else {
            const bool control = modifiers & Qt::ControlModifier;
            const bool shift = modifiers & Qt::ShiftModifier;
            if (shift) {
                const int anchor = isSelectable(m_anchor) ? m_anchor : index;
                std::vector<char> flags = rangeFlags(anchor, index, m_byRect);
                if (control)
                    for (size_t i = 0; i < flags.size() && i < m_selected.size(); ++i)
                        flags[i] = char(flags[i] | m_selected[i]);
                m_anchor = anchor;
                applySelection(std::move(flags));
            } else if (control) {
                std::vector<char> flags = m_selected;
                flags[size_t(index)] = char(!flags[size_t(index)]);
                m_anchor = index;
                applySelection(std::move(flags));
            } else {
                selectIndex(index);
                m_anchor = index;
            }
        }
        emit cellClicked(index, modifiers);
    }
    if (m_mode == SelectionMode::List && m_rubberBandEnabled) {
        m_pressed = true;
        m_dragStart = point;
        m_dragCurrent = point;
    }
}

void ThumbnailMatrix::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!m_dragging) {
        const QPointF start = contentToViewport(m_dragStart);
        if ((event->position() - start).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        if (!m_rubberBand)
            m_rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_autoScrollTimer->start();
    }
    trackDrag(event->position());
}

void ThumbnailMatrix::trackDrag(const QPointF& viewportPoint)
{
    m_lastViewportPoint = viewportPoint;
    m_dragCurrent = viewportToContent(viewportPoint);
    m_rubberBand->setGeometry(QRectF(contentToViewport(m_dragStart), viewportPoint)
                                  .normalized()
                                  .toAlignedRect()
                                  .intersected(viewport()->rect()));
    m_rubberBand->show();
    const int from = indexAt(m_dragStart);
    const int to = indexAt(m_dragCurrent);
    // Off the cells the selection waits for both corners to be on cells.
    if (isSelectable(from) && isSelectable(to)) {
        m_anchor = from;
        applySelection(rangeFlags(from, to, true));
    }
}

void ThumbnailMatrix::autoScroll()
{
    if (!m_dragging)
        return;
    const QRect view = viewport()->rect();
    const QPointF p = m_lastViewportPoint;
    auto step = [](double position, int low, int high) {
        if (position < low)
            return -std::min(kMaxAutoScrollStep, int(std::ceil(low - position)));
        if (position > high)
            return std::min(kMaxAutoScrollStep, int(std::ceil(position - high)));
        return 0;
    };
    const int dy = step(p.y(), view.top(), view.bottom());
    const int dx = step(p.x(), view.left(), view.right());
    if (dx == 0 && dy == 0)
        return;
    const QPointF before = contentOffset();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (contentOffset() != before)
        trackDrag(p);
}

void ThumbnailMatrix::endDrag()
{
    m_pressed = false;
    m_dragging = false;
    m_dragStart = m_dragCurrent = QPointF();
    if (m_autoScrollTimer)
        m_autoScrollTimer->stop();
    if (m_rubberBand)
        m_rubberBand->hide();
}

void ThumbnailMatrix::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const bool wasDragging = m_dragging;
    endDrag();
    if (wasDragging)
        viewport()->update();
}

void ThumbnailMatrix::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const QPointF point = viewportToContent(event->position());
    const int index = indexAt(point);
    if (!isSelectable(index))
        return;
    if (m_pressFilter && m_pressFilter(index, point, event->modifiers()))
        return;
    if (!isSelected(index))
        selectIndex(index);
    emit cellDoubleClicked(index);
}

void ThumbnailMatrix::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll) && m_mode == SelectionMode::List) {
        selectAll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
