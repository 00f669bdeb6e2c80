#pragma once

// Small geometric helpers of the interface side and of the drawing code:
// point rotation, rectangle and size arithmetic, the bounds of a turned
// rectangle, half-pixel snapping, candidate squares around a point and the
// rotate cursor for an angle. Coordinates grow downwards (y down), angles are
// in radians, turning from +x towards +y.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Turns (x, y) in place by the angle about (cx, cy); nothing when either
// pointer is null.
void rotatePoint(double* x, double* y, double angle, double cx, double cy);

// The rectangle with origin and size each multiplied by k.
QRectF multRect(const QRectF& rect, double k);

// The centre (x + w/2, y + h/2).
QPointF centerRect(const QRectF& rect);

// The rectangle of that size centred on the point.
QRectF makeRectByCenterAndSize(const QPointF& centre, const QSizeF& size);

// (w, w / s.width × s.height). A size without width has no proportion to
// keep: its height is kept as it is.
QSizeF proportionalResizeWidthBy(const QSizeF& size, double width);

// (h / s.height × s.width, h). A size without height keeps its width.
QSizeF proportionalResizeHeightBy(const QSizeF& size, double height);

// (s.width − 2d, s.height − 2d).
QSizeF insetSize(const QSizeF& size, double inset);

// The largest size with the proportions of the size that fits inside the box.
// A flat size (no width or no height) has no proportions: it fills the box
// along the dimension it has and stays flat along the other.
QSizeF fit(const QSizeF& size, const QSizeF& box);

// The point snapped to a half-pixel position at that scale, so that a
// one-pixel line through it covers whole device pixels. Computed in single
// precision like the rest of the interface geometry.
QPointF peAdjusting(const QPointF& point, double scale);

// The axis-aligned bounds of the rectangle turned by the angle about its
// centre; whole multiples of π give the rectangle back unchanged.
QRectF outliningRect(const QRectF& rect, double angle);

// The eight squares of that side whose centres surround the point, in the
// order (−1,−1), (−1,0), (−1,1), (0,−1), (0,1), (1,−1), (1,0), (1,1) of
// side-length steps; the square centred on the point itself is never included.
QList<QRectF> buildNearestSquares(const QPointF& point, double side);

// −1, 0 or 1: orders rectangles by the distance of their centres from the
// point, nearest first (for sorting the squares above).
int sortFunctionDistanceCenterRectFromPoint(const QRectF& first, const QRectF& second,
                                            const QPointF& point);

// The rotate cursor type (257 to 264) of the eighth of the circle around the
// angle: 259 for the sector around 0 (pointing right), 261 around π/2
// (pointing down), and so on. An angle on the border of two sectors gets the
// later one; an angle that is not a number gets 259.
int lookRotateCursorByAngle(double angle);
