#pragma once

// How many columns a grid of thumbnails shows at a width. Every grid of the
// application fits the same way, each with its own pitch (a cell and the
// space after it) and its own two fractions: a further column comes when the
// rest of the width beyond whole columns is more than `growFraction` of a
// pitch while the grid widens, more than `shrinkFraction` of one otherwise,
// and a width below one pitch still shows one column. Each grid chooses its
// fractions: the side-panel catalogs keep a partial column longer than they
// add one, the pickers and import grids add one as soon as a third of it
// fits and keep it only while two thirds of it fit.
//
// During a live resize the count never moves against the resize: a grid that
// widens (or keeps its width) never loses a column, one that narrows never
// gains one. `currentColumns` of 0 or less means there is no count yet.

int fitColumns(double newWidth, double oldWidth, double pitch, double growFraction,
               double shrinkFraction, bool liveResize, int currentColumns);
