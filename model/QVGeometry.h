#pragma once

// Free functions on the geometry values of the document model: tolerances,
// constructors and accessors, conversions to and from the interface types,
// point maps, size fitting, the two forms of an object's geometry and the
// layout schema that keeps a turned rectangle rectangular when its figure is
// stretched unevenly.

#include "model/QVLine.h"
#include "model/QVNewObjectsGeometry.h"
#include "model/QVOldObjectsGeometry.h"
#include "model/QVPoint.h"
#include "model/QVPolarPoint.h"
#include "model/QVRect.h"
#include "model/QVSize.h"
#include "model/SRect.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

// Tolerances. Lengths are equal within a relative 1e-8 with a floor of 1;
// angles within a relative 1e-12 once both are brought into [0, 2π).
bool doublesEqual(double a, double b);
bool anglesEqual(double a, double b);
bool pointsEqual(QVPoint a, QVPoint b);
bool sizesEqual(QVSize a, QVSize b);
bool rectsEqual(const QVRect& a, const QVRect& b);

QVPoint QVMakePoint(double x, double y);
QVSize QVMakeSize(double width, double height);
QVRect QVMakeRect(double x, double y, double width, double height);

double QVMinX(const QVRect& r);
double QVMinY(const QVRect& r);
double QVMaxX(const QVRect& r);
double QVMaxY(const QVRect& r);
double QVMidX(const QVRect& r);
double QVMidY(const QVRect& r);
double QVWidth(const QVRect& r);
double QVHeight(const QVRect& r);

QVPoint QVCenterOfRect(const QVRect& r);
QPointF QVCenterOfRect(const QRectF& r);
QVRect QVMakeRectByCenterAndSize(QVPoint centre, QVSize size);

// The rectangle centred on c that reaches r's corner farthest from c (the first
// one found on ties).
QVRect QVMakeRectByCenterAndIncludeRect(QVPoint c, const QVRect& r);
QRectF QVMakeRectByCenterAndIncludeRect(const QPointF& c, const QRectF& r);

// To the interface values; the interface geometry is single precision, so the
// coordinates are rounded to float on the way.
QPointF nsPoint(QVPoint p);
QSizeF nsSize(QVSize s);
QRectF nsRect(const QVRect& r);

QVPoint qvPoint(const QPointF& p);
QVSize qvSize(const QSizeF& s);
QVRect qvRect(const QRectF& r);
SRect sRect(const QRectF& r);

double QVDistanceBetweenPoints(QVPoint a, QVPoint b);
// atan2(b.y − a.y, b.x − a.x).
double QVAngleOfVector(QVPoint a, QVPoint b);
double QVSizeRatio(QVSize s);
QVPoint QVTranslatePoint(QVPoint p, double dx, double dy);
QVPoint QVRotatePoint(QVPoint p, double angle, QVPoint centre);
QVPoint QVScalePoint(QVPoint p, double sx, double sy, QVPoint centre);

QVPoint convertPoint(QVPolarPoint p);
QVPolarPoint convertPoint(QVPoint p);

// True when b lies strictly inside the counter-clockwise arc from a to c.
// Throws QVCounterClockwiseAngelsTwoAngleEqualsException when two of the
// angles are equal.
bool QVCounterClockwiseAngels(double a, double b, double c);

// The position of a handle (5 to 15, column code 4/8/12 plus row code 1/2/3) on
// the rectangle turned by the angle about its centre.
QVPoint QVGetOperDotPoint(int handle, const QVRect& rect, double angle);

// Proportional resizing; a size without the dimension divided by has no
// proportion to keep, and keeps its other dimension as it is.
QVSize QVProportionalResizeWidthBy(QVSize s, double width);
QVSize QVProportionalResizeHeightBy(QVSize s, double height);
// s's aspect fitting inside b, covering b, or s itself when b is strictly
// larger in both dimensions. A flat size (no width or no height) has no aspect:
// it fills the box along the dimension it has and stays flat along the other.
QVSize QVFit(QVSize s, QVSize box);
QVSize QVFitOut(QVSize s, QVSize box);
QVSize QVFitReduceOnly(QVSize s, QVSize box);

bool isParallelogram(const QVNewObjectsGeometry& g);
bool isRectangle(const QVNewObjectsGeometry& g);
QVRect QVOutliningRect(const QVNewObjectsGeometry& g);
QVNewObjectsGeometry QVNewFromOldObjectsGeometry(const QVOldObjectsGeometry& g);
// Back to bounds and angle; a mirrored figure comes back with a negative width
// or height. May throw QVCounterClockwiseAngelsTwoAngleEqualsException for a
// degenerate figure.
QVOldObjectsGeometry QVOldFromNewObjectsGeometry(const QVNewObjectsGeometry& g);

// p on the line through a and b (which throws for a = b) and inside their
// closed bounding box.
bool QVPointLaysOnSegment(QVPoint p, QVPoint a, QVPoint b);

// Where the line through a and b meets the circle (c, r): none, one (tangent)
// or two points, the smaller parameter first.
std::vector<QVPoint> QVPointsOfSuppressionLineAndCircle(QVPoint a, QVPoint b, QVPoint c, double r);

// The crossings of the rectangle's sides, in order along its perimeter from
// (x, y), with the circle of radius r about its centre; 8 points when complete.
std::vector<QVPoint> QVPointsOfSuppressionRectAndItSelfCyrcle(const QVRect& rect, double r);

// The corner arrangement of a rectangle inside its outline: four indices into
// the perimeter crossings and the relative radius; shorter when incomplete.
std::vector<double> QVSchemaOfLayoutRect(const QVNewObjectsGeometry& n);

// The rectangle inscribed in the parallelogram's outline with the schema's
// arrangement: four points, or none when the schema does not apply.
std::vector<QVPoint> QVApplySchemaToObject(const std::vector<double>& schema,
                                           const QVNewObjectsGeometry& n);

// The geometry an object of the given geometry takes when its figure is scaled
// by (sx, sy) about the centre. False (with a log line) when the object cannot
// take it: too thin, too narrow an aspect, or degenerate.
bool QVGetNewObjectGeometry(const QVOldObjectsGeometry& geometry, double sx, double sy,
                            QVPoint centre, QVOldObjectsGeometry& out);

// −1, 0 or 1: orders rectangles by the absolute distance of their centres from
// the line, nearest first.
int sortFunctionDistanceCenterRectFromLine(const QRectF& first, const QRectF& second,
                                           const QVLine* line);
