#pragma once

// One side of a card design drawn for output: the master page's layers,
// then the page's background and foreground layers, clipped to the card
// outline grown by the bleed, without cut marks. Coordinates are the side's
// own points: the card's top-left corner at (0, 0), the bleed reaching to
// (-b, -b). Nothing here changes the design.

#include <QImage>
#include <QPainterPath>
#include <QSizeF>

class CDDDrawer;
class CQVCoreDoc;
class QPainter;

namespace cardside {

// The side's size with the bleed on every edge: (W + 2b, H + 2b); empty when
// the side does not exist.
QSizeF sizeWithBleed(const CQVCoreDoc& doc, int side, double bleed);

// The card outline of the side grown by the bleed, even-odd filled.
QPainterPath clipPath(const CQVCoreDoc& doc, int side, double bleed);

// Draws the side through the drawer, whose painter must be set. The painter
// state is restored afterwards.
void drawSide(const CQVCoreDoc& doc, int side, double bleed, CDDDrawer& drawer);

// The side rendered at `dpi` into a transparent ARGB32 image; null
// when the side does not exist, is empty or would exceed kMaxPixels.
QImage renderSide(const CQVCoreDoc& doc, int side, double bleed, double dpi, bool drawGlyphPath);

inline constexpr qint64 kMaxPixels = 12000LL * 12000LL;

} // namespace cardside
