#include "drawing/WrapGeometry.h"

#include "drawing/CDDWrappingPath.h"
#include "foundation/GeometryHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// What the line has no room for: an answer that tells the caller to give up.
constexpr double kNoRoomLeft = 1000000.0;

struct FPoint
{
    float x = 0.f;
    float y = 0.f;
};

FPoint single(const QPointF& p)
{
    return FPoint{float(p.x()), float(p.y())};
}

FPoint single(double x, double y)
{
    return FPoint{float(x), float(y)};
}

QPointF toPointF(const FPoint& p)
{
    return QPointF(p.x, p.y);
}

double distance(const FPoint& a, const FPoint& b)
{
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

bool between(double v, double a, double b)
{
    return (a <= v && v <= b) || (b <= v && v <= a);
}

// One line band as the limit functions see it.
struct Band
{
    FPoint tl, tr, bl, br;
    const platform::BezierPath* polygon = nullptr;

    bool contains(const FPoint& p) const { return polygon && polygon->containsPoint(toPointF(p)); }
};

// Offers a point as a new top or bottom candidate; the limit decides.
using Offer = std::function<void(const FPoint&)>;

enum class WalkEnd
{
    Finished,  // every element examined
    BothEdges, // an outline that takes neither side spans the band
};

// Walks the flattened outline segment by segment, offering the points where
// it lies in the band or crosses the band's edges. The state is the
// outline's own: the caller's candidates are the only thing that carries over.
WalkEnd walkOutline(const platform::BezierPath& flat, bool neitherSide, const Band& band,
                    const Offer& offerTop, const Offer& offerBottom)
{
    bool hasFirst = false;
    FPoint first;
    FPoint previous;
    bool topFlag = false;
    bool bottomFlag = false;
    bool bothEdges = false;

    for (const platform::BezierPath::Element& element : flat.elements()) {
        using Type = platform::BezierPath::ElementType;
        if (element.type == Type::MoveTo) {
            const FPoint p = single(element.points[0]);
            if (!hasFirst) {
                first = p;
                hasFirst = true;
            }
            previous = p;
            bothEdges = false;
        } else if (element.type == Type::LineTo || element.type == Type::ClosePath) {
            const bool close = element.type == Type::ClosePath;
            const FPoint start = previous;
            const FPoint end = close ? first : single(element.points[0]);
            if (band.contains(start)) {
                topFlag = bottomFlag = true;
                offerTop(start);
            }
            if (band.contains(end)) {
                topFlag = bottomFlag = true;
                offerTop(end);
            }
            const QPointF s = toPointF(start), e = toPointF(end);
            if (areLinesIntersected(s, e, toPointF(band.tl), toPointF(band.tr))) {
                QPointF cross;
                topFlag = getLinesCrossPoint(cross, s, e, toPointF(band.tl), toPointF(band.tr));
                if (topFlag)
                    offerTop(single(cross));
            }
            if (areLinesIntersected(s, e, toPointF(band.bl), toPointF(band.br))) {
                QPointF cross;
                bottomFlag = getLinesCrossPoint(cross, s, e, toPointF(band.bl), toPointF(band.br));
                if (bottomFlag)
                    offerBottom(single(cross));
            }
            bothEdges = topFlag && bottomFlag;
            if (close) {
                previous = first;
            } else {
                if (!hasFirst) {
                    first = end;
                    hasFirst = true;
                }
                previous = end;
            }
        }
        if (neitherSide && bothEdges)
            return WalkEnd::BothEdges;
    }
    return WalkEnd::Finished;
}

// The candidate turned back into the frame's unturned coordinates.
double unturnedX(const FPoint& p, double centerX, double centerY, double angle)
{
    double x = p.x;
    double y = p.y;
    if (angle != 0.0)
        rotatePoint(&x, &y, 2.0 * std::numbers::pi - angle, centerX, centerY);
    return x;
}

} // namespace

bool areLinesIntersected(QPointF q1, QPointF q2, QPointF q3, QPointF q4)
{
    const FPoint p1 = single(q1), p2 = single(q2), p3 = single(q3), p4 = single(q4);
    const float d1x = p2.x - p1.x, d1y = p2.y - p1.y;
    const float d2x = p4.x - p3.x, d2y = p4.y - p3.y;

    if (double(d1x) * d2y != double(d1y) * d2x) {
        const double t = (double(p3.y - p1.y) * d1x - double(d1y) * (p3.x - p1.x)) /
                         (double(d1y) * d2x - double(d1x) * d2y);
        if (t < 0.0 || t > 1.0)
            return false;
        if (d1x != 0.f) {
            const double s = (double(d2x) * t + p3.x - p1.x) / d1x;
            return 0.0 <= s && s <= 1.0;
        }
        const double y = double(p4.y) * t + (1.0 - t) * p3.y;
        return between(y, p1.y, p2.y);
    }

    if (d2x != 0.f) {
        double s = double(p1.x - p3.x) / d2x;
        if (0.0 <= s && s <= 1.0)
            return double(p3.y) + double(d2y) * s == double(p1.y);
        s = double(p2.x - p3.x) / d2x;
        if (0.0 <= s && s <= 1.0)
            return double(p3.y) + double(d2y) * s == double(p2.y);
        return false;
    }

    if (p1.x != p3.x)
        return false;
    const float min1 = std::min(p1.y, p2.y), max1 = std::max(p1.y, p2.y);
    const float min2 = std::min(p3.y, p4.y), max2 = std::max(p3.y, p4.y);
    return (min2 < min1 && min1 < max2) || (min2 < max1 && max1 < max2);
}

bool getLinesCrossPoint(QPointF& cross, QPointF q1, QPointF q2, QPointF q3, QPointF q4)
{
    const FPoint p1 = single(q1), p2 = single(q2), p3 = single(q3), p4 = single(q4);
    const bool firstVertical = p2.x == p1.x;
    const bool secondVertical = p4.x == p3.x;
    if (firstVertical && secondVertical)
        return false;

    double x = 0.0, y = 0.0;
    if (firstVertical) {
        const double m2 = (double(p4.y) - p3.y) / (double(p4.x) - p3.x);
        const double b2 = p3.y - p3.x * m2;
        x = p2.x;
        y = m2 * p2.x + b2;
    } else if (secondVertical) {
        const double m1 = (double(p2.y) - p1.y) / (double(p2.x) - p1.x);
        const double b1 = p1.y - p1.x * m1;
        x = p4.x;
        y = b1 + m1 * p4.x;
    } else {
        const double m1 = (double(p2.y) - p1.y) / (double(p2.x) - p1.x);
        const double b1 = p1.y - p1.x * m1;
        const double m2 = (double(p4.y) - p3.y) / (double(p4.x) - p3.x);
        const double b2 = p3.y - p3.x * m2;
        if (std::fabs(m2 - m1) <= 0.001)
            return false;
        x = (b1 - b2) / (m2 - m1);
        y = x * m1 + b1;
    }
    cross = QPointF(float(x), float(y));
    return true;
}

double distBetweenPointAndLine(QPointF q, QPointF qa, QPointF qb)
{
    const FPoint p = single(q), a = single(qa), b = single(qb);
    const float numerator = std::fabs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y));
    return numerator / std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y));
}

void setMostSpaceWrapForPaths(std::vector<CDDWrappingPath*> paths)
{
    for (CDDWrappingPath* path : paths) {
        if (path)
            path->setWrapType(textWrapMostSpace);
    }
}

double getLeftProposedOriginLimitX(std::vector<CDDWrappingPath*> paths, double tlX, double tlY,
                                   double blX, double blY, double trX, double trY, double brX,
                                   double brY, double centerX, double centerY, double angle,
                                   const platform::BezierPath* polygon)
{
    const Band band{single(tlX, tlY), single(trX, trY), single(blX, blY), single(brX, brY),
                    polygon};
    // The farthest points from the band's left end win: the line starts
    // right of everything the outlines put into it.
    FPoint top = band.tl;
    FPoint bottom = band.bl;
    const Offer offerTop = [&](const FPoint& p) {
        if (distance(p, band.tl) >= distance(top, band.tl))
            top = p;
    };
    const Offer offerBottom = [&](const FPoint& p) {
        if (distance(p, band.bl) >= distance(bottom, band.bl))
            bottom = p;
    };

    double result = tlX;
    for (const CDDWrappingPath* outline : paths) {
        if (!outline)
            continue;
        const textWrap type = outline->getWrapType();
        if ((type == textWrapTextOnRight || type == textWrapTextOnNeither) && outline->getPath()) {
            const platform::BezierPath flat = outline->getPath()->flattened();
            if (walkOutline(flat, type == textWrapTextOnNeither, band, offerTop, offerBottom) ==
                WalkEnd::BothEdges)
                return kNoRoomLeft;
            if (flat.containsPoint(toPointF(band.tr)) || flat.containsPoint(toPointF(band.br)))
                return kNoRoomLeft;
        }
        result = std::max(unturnedX(top, centerX, centerY, angle),
                          unturnedX(bottom, centerX, centerY, angle));
    }
    return result;
}

double getProposedSizeLimitX(double leftLimit, double availableWidth,
                             std::vector<CDDWrappingPath*> paths, double tlX, double tlY,
                             double blX, double blY, double trX, double trY, double brX, double brY,
                             double centerX, double centerY, double angle,
                             const platform::BezierPath* polygon)
{
    const Band band{single(tlX, tlY), single(trX, trY), single(blX, blY), single(brX, brY),
                    polygon};
    // The points nearest the band's left end win, on both edges alike: the
    // line ends before the first thing the outlines put into it.
    FPoint top = band.tr;
    FPoint bottom = band.br;
    const Offer offerTop = [&](const FPoint& p) {
        if (distance(p, band.tl) <= distance(top, band.tl))
            top = p;
    };
    const Offer offerBottom = [&](const FPoint& p) {
        if (distance(p, band.tl) <= distance(bottom, band.tl))
            bottom = p;
    };

    double pending = availableWidth;
    for (const CDDWrappingPath* outline : paths) {
        if (!outline)
            continue;
        const textWrap type = outline->getWrapType();
        if ((type == textWrapTextOnLeft || type == textWrapTextOnNeither) && outline->getPath()) {
            const platform::BezierPath flat = outline->getPath()->flattened();
            if (walkOutline(flat, type == textWrapTextOnNeither, band, offerTop, offerBottom) ==
                WalkEnd::BothEdges)
                return 0.0;
            if (flat.containsPoint(toPointF(band.tl)) || flat.containsPoint(toPointF(band.bl)))
                return 0.0;
        }
        pending = std::min(unturnedX(top, centerX, centerY, angle),
                           unturnedX(bottom, centerX, centerY, angle)) -
                  leftLimit;
    }
    return pending <= availableWidth ? pending : availableWidth;
}
