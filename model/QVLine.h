#pragma once

#include "model/QVGeometryException.h"
#include "model/QVPoint.h"

// A line in normal form: the points with x·cos(angle) + y·sin(angle) = distance,
// distance ≥ 0.
class QVLine
{
public:
    class NotAllowEqualPointsException : public QVGeometryException
    {
    };
    class AllowOnlyNotParallelLinesException : public QVGeometryException
    {
    };
    class ItIsImpossibleCalculateXException : public QVGeometryException
    {
    };
    class ItIsImpossibleCalculateYException : public QVGeometryException
    {
    };

    QVLine() = default;

    // The line through two points; equal points throw NotAllowEqualPointsException.
    QVLine(QVPoint p1, QVPoint p2);

    // The line through the point with the given direction (radians).
    QVLine(QVPoint p, double direction);

    // Cosine and sine of the normal's angle.
    double A() const;
    double B() const;

    bool pointIsOnLine(QVPoint p) const;
    bool isParallelAxisOx() const;
    bool isParallelAxisOy() const;

    // The foot of the perpendicular from the origin: its y (throws
    // ItIsImpossibleCalculateYException for a line parallel to the y axis) and
    // its x (throws ItIsImpossibleCalculateXException for one parallel to x).
    double yWhenXIsZero() const;
    double xWhenYIsZero() const;

    // yWhenXIsZero() for a line parallel to the x axis, else xWhenYIsZero(): for
    // parallel lines it grows with their offset.
    double delta() const;

    // The signed distance A·x + B·y − distance of the point from the line.
    double deviationOfPoint(QVPoint p) const;

    double angle = 0.0;
    double distance = 0.0;

private:
    void setFromCoefficients(double a, double b, double c);
};

// Whether the two lines are parallel (within the tolerance of doublesEqual).
bool QVLinesIsParallel(const QVLine& l1, const QVLine& l2);

// The crossing point of two lines; parallel lines throw
// QVLine::AllowOnlyNotParallelLinesException.
QVPoint QVPointOfSuppressionLines(const QVLine& l1, const QVLine& l2);
