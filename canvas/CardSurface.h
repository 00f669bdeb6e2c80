#pragma once

// The outlines the canvas draws around and behind the card, as plain paths
// in page points (y down): the disc outline of the disc documents, the
// media outline of label printers that feed single labels, and the fold
// lines of a page turned against its layout. Pure functions; the canvas
// fills and strokes them.

#include "drawing/DocumentType.h"
#include "model/CQVCoreDoc.h"

#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

namespace cardsurface {

using FoldLines = std::vector<CQVCoreDoc::_foldLine>;

// Whether the document type is one of the three disc documents whose card
// is a disc outline (types 25 to 27).
bool isDiscDocument(documentType type);

// The disc outline of a disc document on a page `pageWidth` points wide,
// at `scale` screen pixels per point (its flat-to-flat width is aligned to
// whole screen pixels): two arcs joined by flat edges, and the hole, for
// an even-odd fill. The centre lies at (pageWidth/2, pageWidth/2). None for
// other types or an unusable width or scale.
std::optional<QPainterPath> discOutline(documentType type, double pageWidth, double scale);

// Whether the label outline of the media is drawn behind the card: the
// layout's maker is exactly "Seiko" or "Brother", its page width and height
// are both non-zero and its column and row counts are both 0.
bool showsMediaOutline(const QString& manufacturer, double pageWidth, double pageHeight,
                       int columns, int rows);

// The media rectangle centred on a card W × H, the media size swapped
// when its orientation (wider than high) differs from the card's.
QRectF mediaOutlineRect(double cardWidth, double cardHeight, double mediaWidth,
                        double mediaHeight);

// The fold lines of a page turned by 90 degrees against its layout. The
// layouts library installs its own rule at start-up; without one, x and y
// of every line are exchanged.
using RotateFoldLinesHook = std::function<FoldLines(documentType, const FoldLines&)>;
void setRotateFoldLinesHook(RotateFoldLinesHook hook);
FoldLines rotateFoldLines(documentType type, const FoldLines& lines);

} // namespace cardsurface
