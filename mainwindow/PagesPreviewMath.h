#pragma once

// The arithmetic of the page thumbnail list: where cells, previews, labels
// and the insertion bar go, which row a drop lands on, when a press becomes
// a drag, and the page moves that reorder the dragged pages. Pure functions,
// so the list widget only feeds them its rows and the pointer.
//
// Geometry is in the list's own coordinates, y down: row 0 at the top.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

class QFontMetricsF;

namespace pagespreview {

// Cells are square, one above the other, with a gap between them.
inline constexpr double kCellSize = 88.0;
inline constexpr double kCellSpacing = 3.0;
// The preview sits this far inside the cell's top and sides.
inline constexpr double kPreviewInset = 10.0;
// The preview square of a standard cell: 68 × 68.
inline constexpr double kPreviewSize = kCellSize - 2 * kPreviewInset;
// The insertion bar: 3 points high, inset 3 points at both ends.
inline constexpr double kInsertionBarHeight = 3.0;
inline constexpr double kInsertionBarInset = 3.0;
// A press becomes a drag only after the pointer went more than this far, and
// only when it was not in the strip at the list's right edge.
inline constexpr double kDragDistance = 10.0;
inline constexpr double kDragRightEdge = 5.0;
// The drag image and the preview drawn in it.
inline constexpr double kDragImageSize = 78.0;
inline constexpr double kDragImageInset = 5.0;

// The frame of the cell in `row`, with the column's left edge at `left`.
QRectF cellFrame(int row, double left = 0.0);
// The height the list needs for `rows` cells (0 for none).
double contentHeight(int rows);
// The row whose cell holds the point; -1 in a gap or outside.
int rowAt(const QPointF& point, int rows, double left = 0.0);

// The preview square of a cell frame (x, y, w, h):
// (x + (w − h) / 2 + 10, y + 10, h − 20, h − 20).
QRectF imageRectForRect(const QRectF& frame);
// The label's rectangle: at the lower left for portrait sides, centred under
// the preview for landscape ones.
QRectF pageNumberRectForRect(const QRectF& frame, bool portraitOrientation);
// The preview square narrowed to the picture's proportions: in portrait the
// width shrinks, centred; in landscape the height, centred.
QRectF previewRect(const QRectF& square, const QSizeF& picture, bool portraitOrientation);
// The selection highlight behind a preview: the cell's whole width in
// portrait, its whole height in landscape, 10 points around the preview.
QRectF highlightRect(const QRectF& frame, const QRectF& preview, bool portraitOrientation);

// The row before which dropped pages go, from the vertical centres of the
// cells now in the list (top to bottom): the nearest centre wins (the
// earlier one on a tie); below it counts as after it. 0 without cells.
int dropRow(const std::vector<double>& centres, double y);
// The insertion bar for a drop row, given the frames of the cells now in the
// list; empty without cells.
QRectF insertionBar(const std::vector<QRectF>& frames, int dropRow);

// Whether the pointer moved from the press far enough for a drag, the press
// lying left of the list's right-edge strip.
bool startsDrag(const QPointF& press, const QPointF& now, double listWidth);

// The page moves (from, to) that bring the moved pages of a document of
// `total` pages together before row `dest` of the list without them, in
// their former order, the other pages keeping theirs: first each moved page,
// from the highest down, to the end; then the last page to dest, dest + 1, …
// `moved` must be ascending, distinct and within the pages; dest is clamped
// to the rows left.
std::vector<std::pair<int, int>> reorderMoves(int total, const QList<int>& moved, int dest);
// The order of the pages (their numbers before the moves) after the moves.
QList<int> applyMoves(int total, const std::vector<std::pair<int, int>>& moves);

// The side number a notification's list names: an integer, or a real that
// is a whole number; nothing for any other value (a string included, even
// one that reads as a number).
std::optional<qint64> sideNumberOf(const QVariant& value);

// Shortens the text until it fits the width: keeping its start and adding
// "..." (trailing dots), or keeping both ends with "..." between them; "..."
// when even that does not fit.
QString truncateString(const QString& text, const QFontMetricsF& metrics, double width,
                       bool trailingDots);

} // namespace pagespreview
