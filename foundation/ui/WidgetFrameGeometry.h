#pragma once

// Moving and reshaping widget frames by corners, for laying out rulers and
// side controls around a scroll area. Each helper changes the widget's
// geometry (its frame in its parent's coordinates) and nothing else.
//
// Corners are numbered by where they appear on screen, so that a layout reads
// the same whatever way the coordinates run. Widget coordinates grow
// downwards; offsets (dx, dy) are in those coordinates and are rounded to
// whole pixels at the end.
//
//   moveFrameByCorner:  0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
//                       any other number stands for the point (0, 0).
//   moveFrameCorner:    0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right;
//                       any other number puts both corners at (0, 0).

class QWidget;

// Origin moved by (dx, dy), size kept.
void moveFrameByDx(QWidget* widget, double dx, double dy);

// Size grown by (dx, dy), origin kept.
void resizeFrameByDx(QWidget* widget, double dx, double dy);

// Moves the widget, size kept, so that its corner lands on the given corner of
// the other widget's frame; both frames are taken as they are, each in its own
// parent's coordinates.
void moveFrameByCorner(QWidget* widget, int corner, const QWidget* toWidget, int toCorner);

// Moves one corner by (dx, dy) while the diagonally opposite corner stays; the
// new frame is the rectangle spanned by the two, with no negative width or
// height.
void moveFrameCorner(QWidget* widget, int corner, double dx, double dy);
