#include "model/QVLine.h"

#include "model/QVGeometry.h"

#include <cmath>
#include <numbers>

QVLine::QVLine(QVPoint p1, QVPoint p2)
{
    if (pointsEqual(p1, p2)) {
        throw NotAllowEqualPointsException();
    }
    setFromCoefficients(p2.y - p1.y, p1.x - p2.x, p2.x * p1.y - p1.x * p2.y);
}

QVLine::QVLine(QVPoint p, double direction)
{
    if (anglesEqual(direction, std::numbers::pi / 2.0)) {
        angle = p.x < 0.0 ? std::numbers::pi : 0.0;
        distance = std::fabs(p.x);
        return;
    }
    const double k = std::tan(direction);
    setFromCoefficients(-k, 1.0, k * p.x - p.y);
}

void QVLine::setFromCoefficients(double a, double b, double c)
{
    // Dividing A·x + B·y + C = 0 by −sign(C)·|(A, B)| gives the normal form with
    // a distance that is never negative.
    const double sign = c >= 0.0 ? 1.0 : -1.0;
    const double n = -sign * std::hypot(a, b);
    angle = std::atan2(b / n, a / n);
    distance = -c / n;
}

double QVLine::A() const
{
    return std::cos(angle);
}

double QVLine::B() const
{
    return std::sin(angle);
}

bool QVLine::pointIsOnLine(QVPoint p) const
{
    return doublesEqual(A() * p.x + B() * p.y - distance, 0.0);
}

bool QVLine::isParallelAxisOx() const
{
    return doublesEqual(A(), 0.0);
}

bool QVLine::isParallelAxisOy() const
{
    return doublesEqual(B(), 0.0);
}

double QVLine::yWhenXIsZero() const
{
    if (isParallelAxisOy()) {
        throw ItIsImpossibleCalculateYException();
    }
    return B() * distance;
}

double QVLine::xWhenYIsZero() const
{
    if (isParallelAxisOx()) {
        throw ItIsImpossibleCalculateXException();
    }
    return A() * distance;
}

double QVLine::delta() const
{
    return isParallelAxisOx() ? yWhenXIsZero() : xWhenYIsZero();
}

double QVLine::deviationOfPoint(QVPoint p) const
{
    return A() * p.x + B() * p.y - distance;
}

bool QVLinesIsParallel(const QVLine& l1, const QVLine& l2)
{
    return doublesEqual(l1.A() * l2.B(), l1.B() * l2.A());
}

QVPoint QVPointOfSuppressionLines(const QVLine& l1, const QVLine& l2)
{
    if (QVLinesIsParallel(l1, l2)) {
        throw QVLine::AllowOnlyNotParallelLinesException();
    }
    const double a1 = l1.A(), b1 = l1.B(), d1 = l1.distance;
    const double a2 = l2.A(), b2 = l2.B(), d2 = l2.distance;
    const double det = a1 * b2 - b1 * a2;
    return QVPoint{(b2 * d1 - b1 * d2) / det, (a1 * d2 - a2 * d1) / det};
}
