#pragma once

// Fold lines of one card, in card points, and the operations that keep them
// in step with the card: the conversion of the old relative descriptions,
// turning the card, and changing its width or height.

#include "drawing/DocumentType.h"
#include "model/CQVCoreDoc.h"

#include <QRectF>
#include <QVariantList>
#include <vector>

using _foldLine = CQVCoreDoc::_foldLine;
using FoldLineList = std::vector<_foldLine>;

// Fold lines from the descriptions of earlier versions ("Size", "Type",
// "Size Type", "Position" dictionaries) for the card rectangle; a to f are the
// indent lengths of shaped cards (0 for plain sheets). The result is in points.
FoldLineList CalculateFoldLinesCoordinatesFromOldFoldLines(const QRectF& card, double a, double b,
                                                           double c, double d, double e,
                                                           double f, documentType type,
                                                           const QVariantList& oldLines);

// The lines of a card turned by a quarter: x and y exchanged; the kinds whose
// folds do not survive a turn lose them.
FoldLineList rotateFoldLines(documentType type, const FoldLineList& lines);

// The lines after the card grew by `delta` points across (down).
FoldLineList calculateNewFoldLinesWidth(documentType type, const FoldLineList& lines, double delta);
FoldLineList calculateNewFoldLinesHeigth(documentType type, const FoldLineList& lines, double delta);
