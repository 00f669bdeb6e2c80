#pragma once

// The plane geometry with which a linked text frame fits its lines around
// the wrap outlines of the objects above it: where a line may start, how long
// it may be, and the segment and line tests they are built on.
//
// Points are single precision, as the text layout hands them over: every
// coordinate given here is rounded to float first. The line band is the
// proposed line rectangle after the frame's rotation, with the corners tl,
// tr (its top edge), br and bl (its bottom edge), and the band polygon the
// closed path tl, tr, br, bl.

#include "platform/graphics/BezierPath.h"

#include <QPointF>
#include <vector>

class CDDWrappingPath;

// Whether segment p1-p2 and segment p3-p4 meet. Touching end points count;
// parallel segments count only when p1 (tested first) or p2 lies exactly on
// the other segment; collinear vertical segments only when an end of the
// first lies strictly inside the second's range.
bool areLinesIntersected(QPointF p1, QPointF p2, QPointF p3, QPointF p4);

// The crossing of the infinite lines through p1, p2 and through p3, p4,
// stored in single precision. False (and the output untouched) when both are
// vertical or their slopes differ by 0.001 or less.
bool getLinesCrossPoint(QPointF& cross, QPointF p1, QPointF p2, QPointF p3, QPointF p4);

// The perpendicular distance from p to the infinite line through a and b.
double distBetweenPointAndLine(QPointF p, QPointF a, QPointF b);

// Lets every outline take the side with more room (wrap type 4).
void setMostSpaceWrapForPaths(std::vector<CDDWrappingPath*> paths);

// The left limit of a line in the frame's unturned coordinates: the
// outlines of types 1 and 2 push the line's start to the right. 1000000 when
// an outline leaves the line no room on its right.
double getLeftProposedOriginLimitX(std::vector<CDDWrappingPath*> paths, double tlX, double tlY,
                                   double blX, double blY, double trX, double trY, double brX,
                                   double brY, double centerX, double centerY, double angle,
                                   const platform::BezierPath* band);

// The width from the left limit to the first obstacle on the right (outlines
// of types 0 and 2), at most the available width; 0 when an outline leaves
// no room.
double getProposedSizeLimitX(double leftLimit, double availableWidth,
                             std::vector<CDDWrappingPath*> paths, double tlX, double tlY,
                             double blX, double blY, double trX, double trY, double brX, double brY,
                             double centerX, double centerY, double angle,
                             const platform::BezierPath* band);
