#pragma once

// Whether a layout's sheet holds its grid of cards. Every reader of layouts
// from files (the stock files, the custom layouts and the layout of a
// document opened) refuses one that does not: a grid of
// millions of cards, or of cards of no size, would keep the layout chooser's
// previews and the imposition busy for hours.

#include <QString>

class CTemplateFormat;

// Empty when the sheet holds the grid of every card geometry (see
// sheetGridProblem); otherwise a message that names the layout and says why
// it is not used.
QString layoutSheetProblem(const CTemplateFormat& layout);
