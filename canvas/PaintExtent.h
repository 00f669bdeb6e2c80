#pragma once

// Where a page object may put paint on the canvas, in page points: its
// turned bounds with room for its outline, antialiasing and shadow, and, for
// the kinds whose drawing is not held by their bounds, more. The canvas
// leaves out of a repaint the objects whose extent misses the repainted
// area, and repaints an object's old and new extent when it changes alone.
//
// The extent must never be smaller than what the object paints: where that
// cannot be told from the object's geometry (text that may run past its
// frame, kinds of unknown drawing) it reaches as far as needed, up to
// without bound. Reading it changes nothing.

#include <QRectF>

class CQVComponent;

namespace paintextent {

// An extent that holds every point: the object is always drawn.
QRectF unbounded();
bool isUnbounded(const QRectF& extent);

// The extent of the object at `scale` screen pixels per point.
QRectF of(const CQVComponent& object, double scale);

} // namespace paintextent
