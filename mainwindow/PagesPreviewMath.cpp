/*
 * Computes the layout and the drag behaviour of a vertical list of square page cells, keeping no
 * state between calls. Cell frames come first: the preview square, label, highlight and insertion
 * bar are all derived from a frame, and hit testing goes back from a point to a row. A drop takes
 * its row from the cell centres, and a reorder is expressed as single page moves that can be
 * replayed on a list of page numbers. The last two functions read a side number from a variant and
 * shorten a label.
 */
#include "mainwindow/PagesPreviewMath.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pagespreview {

QRectF cellFrame(int row, double left)
{
    // Rows repeat every 91 points (88 + 3), so row 2 starts at 182.
    return QRectF(left, row * (kCellSize + kCellSpacing), kCellSize, kCellSize);
}

double contentHeight(int rows)
{
    return rows > 0 ? rows * kCellSize + (rows - 1) * kCellSpacing : 0.0;
}

int rowAt(const QPointF& point, int rows, double left)
{
    if (rows <= 0 || point.y() < 0)
        return -1;
    const int row = int(point.y() / (kCellSize + kCellSpacing));
    if (row >= rows)
        return -1;
    // The division counts the gap below a cell to that cell's row, and the frame test then rejects
    // it: y 90 gives row 0, whose frame ends at 88.
    return cellFrame(row, left).contains(point) ? row : -1;
}

QRectF imageRectForRect(const QRectF& frame)
{
    const double side = frame.height() - 2 * kPreviewInset;
    return QRectF(frame.x() + (frame.width() - frame.height()) / 2 + kPreviewInset,
                  frame.y() + kPreviewInset, side, side);
}

QRectF pageNumberRectForRect(const QRectF& frame, bool portraitOrientation)
{
    if (portraitOrientation)
        return QRectF(frame.x() + 3, frame.y() + frame.height() - 20, 20, 12);
    return QRectF(frame.x() + 10, frame.y() + frame.height() - 15, frame.width() - 20, 12);
}

QRectF previewRect(const QRectF& square, const QSizeF& picture, bool portraitOrientation)
{
    const double longer = std::max(picture.width(), picture.height());
    const double shorter = std::min(picture.width(), picture.height());
    if (!(longer > 0))
        return square;
    QRectF r = square;
    // At most 1, whichever side of the picture is longer. A 300 × 600 picture in a 68-point square
    // has ratio 0.5: in portrait it becomes 34 wide, 17 in from the left.
    const double ratio = shorter / longer;
    if (portraitOrientation) {
        r.setWidth(square.height() * ratio);
        r.moveLeft(square.x() + (square.width() - r.width()) / 2);
    } else {
        r.setHeight(square.width() * ratio);
        r.moveTop(square.y() + (square.height() - r.height()) / 2);
    }
    return r;
}

QRectF highlightRect(const QRectF& frame, const QRectF& preview, bool portraitOrientation)
{
    if (portraitOrientation)
        return QRectF(frame.x(), preview.y() - 10, frame.width(), preview.height() + 20);
    return QRectF(preview.x() - 10, frame.y(), preview.width() + 20, frame.height());
}

int dropRow(const std::vector<double>& centres, double y)
{
    if (centres.empty())
        return 0;
    int nearest = 0;
    double best = std::abs(centres[0] - y);
    for (int i = 1; i < int(centres.size()); ++i) {
        const double d = std::abs(centres[size_t(i)] - y);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // With centres 44, 135 and 226, y 100 is nearest to 135 but above it, giving row 1; y 140
    // gives row 2.
    return y > centres[size_t(nearest)] ? nearest + 1 : nearest;
}

QRectF insertionBar(const std::vector<QRectF>& frames, int dropRow)
{
    if (frames.empty())
        return QRectF();
    const auto bar = [](const QRectF& f, double y) {
        return QRectF(f.x() + kInsertionBarInset, y, f.width() - 2 * kInsertionBarInset,
                      kInsertionBarHeight);
    };
    const int rows = int(frames.size());
    if (dropRow <= 0)
        return bar(frames.front(), frames.front().y());
    if (dropRow >= rows) {
        const QRectF& f = frames.back();
        return bar(f, f.y() + f.height() - kInsertionBarHeight);
    }
    const QRectF& f = frames[size_t(dropRow)];
    // Between cells the bar fills the 3-point gap: for row 1, which starts at 91, it lies at 88.
    // At both ends of the list it lies inside the cell instead, so it stays within the content
    // height.
    return bar(f, f.y() - kInsertionBarHeight);
}

bool startsDrag(const QPointF& press, const QPointF& now, double listWidth)
{
    if (!(listWidth - kDragRightEdge > press.x()))
        return false;
    // Each axis counts alone, so a move of 10 by 10 is not yet a drag.
    return std::abs(now.x() - press.x()) > kDragDistance ||
           std::abs(now.y() - press.y()) > kDragDistance;
}

std::vector<std::pair<int, int>> reorderMoves(int total, const QList<int>& moved, int dest)
{
    std::vector<std::pair<int, int>> moves;
    const int count = int(moved.size());
    if (total <= 0 || count == 0 || count > total)
        return moves;
    dest = std::clamp(dest, 0, total - count);
    const int last = total - 1;
    // Going from the highest page down leaves the positions of the lower ones valid. For 5 pages,
    // moved 1 and 3, dest 1, the moves are (3,4), (1,4), (4,1), (4,2): the order goes 0 1 2 4 3, 0
    // 2 4 3 1, 0 1 2 4 3, 0 1 3 2 4. The pages gather at the end reversed, so taking the last one
    // each time restores their order.
    for (auto it = moved.crbegin(); it != moved.crend(); ++it)
        moves.emplace_back(*it, last);
    for (int k = 0; k < count; ++k)
        moves.emplace_back(last, dest + k);
    return moves;
}

QList<int> applyMoves(int total, const std::vector<std::pair<int, int>>& moves)
{
    QList<int> order;
    for (int page = 0; page < total; ++page)
        order << page;
    for (const auto& [from, to] : moves) {
        if (from < 0 || from >= total || to < 0 || to >= total)
            continue;
        // `to` counts positions in the list without the page taken out.
        const int page = order.takeAt(from);
        order.insert(to, page);
    }
    return order;
}

std::optional<qint64> sideNumberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
        const qulonglong v = value.toULongLong();
        return v > qulonglong(std::numeric_limits<qint64>::max()) ? std::nullopt
                                                                  : std::optional<qint64>(qint64(v));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // Beyond 2^53 a double no longer holds every whole number, so larger reals are refused.
        if (!std::isfinite(v) || std::floor(v) != v || std::abs(v) > 9007199254740992.0)
            return std::nullopt;
        return qint64(v);
    }
    default:
        return std::nullopt;
    }
}

QString truncateString(const QString& text, const QFontMetricsF& metrics, double width,
                       bool trailingDots)
{
    const QString dots = QStringLiteral("...");
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // With both ends kept, each gets length / 2 characters: eight letters first try as
    // "abcd...efgh", then as "abc...fgh".
    for (qsizetype length = text.size(); length > 0; --length) {
        const QString candidate = trailingDots
                                      ? QString(text.left(length) + dots)
                                      : QString(text.left(length / 2) + dots + text.right(length / 2));
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return dots;
}

} // namespace pagespreview
