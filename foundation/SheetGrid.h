#pragma once

// The grid of cards a sheet layout lays out, as every reader of layouts
// checks it: stock files, the custom layouts and the layout a document
// carries all come from outside, and a grid of millions of cards, or cards
// of no size, would keep the preview and the imposition busy for hours.

#include <QString>
#include <QtGlobal>

struct SheetGrid
{
    // Points. A paper size of 0 is one the caller cannot know; the grid is
    // then checked without it.
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    double leftMargin = 0.0;
    double topMargin = 0.0;
    double cardWidth = 0.0;
    double cardHeight = 0.0;
    double hSpace = 0.0;
    double vSpace = 0.0;
    // 0 columns or rows: no grid of its own (the card is placed
    // automatically), so only the lengths are checked.
    qint64 columns = 0;
    qint64 rows = 0;
};

// More cards across or down than this no sheet holds (a 1/8-inch label on
// a poster-sized sheet stays well within it).
inline constexpr qint64 kMaxSheetGridCount = 200;
// The longest length a layout may give, in points: 400 in, twice the
// largest card a document may have.
inline constexpr double kMaxSheetLength = 28800.0;
// How far cards may reach over the paper's edge, for the rounding of
// stored lengths, in points (1 mm).
inline constexpr double kSheetEdgeSlack = 72.0 / 25.4;

// Empty when the sheet holds the grid; otherwise what is wrong with it, in
// words for a message.
QString sheetGridProblem(const SheetGrid& grid);
