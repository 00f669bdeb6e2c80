// The outlines of the vector shapes. Each builder takes the shape's box and
// its parameters and returns a new path in page coordinates, unrotated and
// unflipped; the figure transform places it when it is drawn or hit-tested.
// Points are handed on in single precision, as the stored outlines always
// were.
//
// Side counts and parts come from documents: they are brought into a range
// that any real shape fits in, so a zero never divides and a huge number
// never makes a builder loop for long.

#include "drawing/CDDDrawer.h"

#include <cmath>
#include <numbers>

using platform::BezierPath;

namespace {

constexpr double kPi = std::numbers::pi;

QPointF fpoint(double x, double y)
{
    return QPointF(float(x), float(y));
}

// Turns p by t radians about c (a positive t turns from +x toward +y).
QPointF turned(const QPointF& p, double t, const QPointF& c)
{
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    return QPointF(c.x() + dx * std::cos(t) - dy * std::sin(t),
                   c.y() + dx * std::sin(t) + dy * std::cos(t));
}

// Horizontal stretch of outlines built on the box's height; a flat box has
// none to give.
double stretch(double w, double h)
{
    return h != 0.0 ? w / h : 0.0;
}

int clampSides(int n)
{
    return std::clamp(n, CDDDrawer::kMinShapeSides, CDDDrawer::kMaxShapeSides);
}

double clampParts(double m)
{
    if (!(m >= 1.0)) // below one, and not a number
        return 1.0;
    return std::min(m, double(CDDDrawer::kMaxShapeSides));
}

void polygonPath(BezierPath& path, const std::initializer_list<QPointF>& points)
{
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.closePath();
}

BezierPath degeneratePath()
{
    BezierPath path;
    polygonPath(path, {QPointF(0, 0), QPointF(0, 0), QPointF(0, 0)});
    return path;
}

} // namespace

BezierPath CDDDrawer::PathRect(double x, double y, double w, double h) const
{
    return BezierPath::rect(QRectF(fpoint(x, y), fpoint(x + w, y + h)));
}

BezierPath CDDDrawer::PathLine(double x, double y, double w, double h) const
{
    BezierPath path;
    path.moveTo(fpoint(x, y));
    path.lineTo(fpoint(x + w, y + h));
    return path;
}

BezierPath CDDDrawer::PathCircle(double x, double y, double w, double h, double hole) const
{
    BezierPath path = BezierPath::ovalInRect(QRectF(fpoint(x, y), fpoint(x + w, y + h)));
    if (hole != 0.0) {
        // A ring: the inner ellipse cuts a hole under the even-odd rule. A hole
        // of 1 would leave nothing, so it is kept just inside the outline.
        path.setWindingRule(BezierPath::WindingRule::EvenOdd);
        const double k = hole == 1.0 ? 0.995 : hole;
        const double cx = x + w / 2;
        const double cy = y + h / 2;
        path.appendOvalInRect(
            QRectF(fpoint(cx - k * w / 2, cy - k * h / 2), fpoint(cx + k * w / 2, cy + k * h / 2)));
    }
    return path;
}

BezierPath CDDDrawer::PathPolygon(double x, double y, double w, double h, double /*unused*/,
                                  int sides) const
{
    const int n = clampSides(sides);
    const QPointF c(x + w / 2, y + h / 2);
    const double k = stretch(w, h);
    auto placed = [&](const QPointF& p) { return fpoint(c.x() + (p.x() - c.x()) * k, p.y()); };

    QPointF v(c.x(), y);
    // Polygons with an even count of six or more have a flat top.
    if (n % 2 == 0 && n >= 6)
        v = turned(v, kPi / n, c);
    BezierPath path;
    path.moveTo(placed(v));
    for (int i = 1; i < n; ++i) {
        v = turned(v, 2 * kPi / n, c);
        path.lineTo(placed(v));
    }
    path.closePath();
    return path;
}

BezierPath CDDDrawer::PathStar(double x, double y, double w, double h, double ratio,
                               int points) const
{
    const int n = clampSides(points);
    const double p = ratio == 0.0 ? 0.005 : ratio;
    const QPointF c(x + w / 2, y + h / 2);
    const double k = stretch(w, h);
    auto placed = [&](const QPointF& q) { return fpoint(c.x() + (q.x() - c.x()) * k, q.y()); };

    QPointF outer(c.x(), y);
    QPointF inner = turned(QPointF(c.x(), c.y() - p * h / 2), kPi / n, c);
    BezierPath path;
    path.moveTo(placed(outer));
    path.lineTo(placed(inner));
    for (int i = 1; i < n; ++i) {
        outer = turned(outer, 2 * kPi / n, c);
        inner = turned(inner, 2 * kPi / n, c);
        path.lineTo(placed(outer));
        path.lineTo(placed(inner));
    }
    path.closePath();
    return path;
}

BezierPath CDDDrawer::PathCircleSector(double x, double y, double w, double h, double inner,
                                       double parts) const
{
    const double m = clampParts(parts);
    const double r = std::min(w, h);
    const QPointF centre = fpoint(x + r, y + r);
    // One part would be the whole circle; it is drawn as the quarter of four.
    const double endAngle = m == 1.0 ? 180.0 : 270.0 - 360.0 / m;
    const double step = m == 1.0 ? -kPi / 2 : -2 * kPi / m;

    BezierPath path;
    path.moveTo(fpoint(x + r, y));
    path.appendArc(centre, float(r), 270.0, endAngle, true);
    if (inner == 0.0) {
        path.lineTo(centre);
        path.lineTo(fpoint(x + r, y));
        return path;
    }
    const double ri = (inner == 1.0 ? 0.995 : inner) * r;
    const QPointF p = turned(QPointF(x + r, y + r - ri), step, QPointF(x + r, y + r));
    path.lineTo(fpoint(x + r + (p.x() - x - r) * stretch(w, h), p.y()));
    path.appendArc(centre, float(ri), endAngle, 270.0, false);
    path.lineTo(fpoint(x + r, y));
    return path;
}

BezierPath CDDDrawer::PathRoundedRectangle(double x, double y, double w, double h,
                                           double radius) const
{
    return roundedBox(x, y, w, h, std::min(w, h) / 2 * radius);
}

BezierPath CDDDrawer::PathTriangle(double x, double y, double w, double h, int kind,
                                   int right) const
{
    const double cx = x + w / 2;
    const double cy = y + h / 2;
    QPointF a, b, c;
    if (right) {
        switch (kind) {
        case 0:
            a = fpoint(x, y), b = fpoint(x, y + h), c = fpoint(x + w, y + h);
            break;
        case 1:
            a = fpoint(x + w, y), b = fpoint(x + w, y + h), c = fpoint(x, y + h);
            break;
        case 2:
            a = fpoint(x + w, y), b = fpoint(x, y + h), c = fpoint(x, y);
            break;
        case 3:
            a = fpoint(x, y), b = fpoint(x + w, y), c = fpoint(x + w, y + h);
            break;
        default:
            return degeneratePath();
        }
    } else {
        switch (kind) {
        case 0:
            a = fpoint(cx, y), b = fpoint(x, y + h), c = fpoint(x + w, y + h);
            break;
        case 1:
            a = fpoint(cx, y + h), b = fpoint(x + w, y), c = fpoint(x, y);
            break;
        case 2:
            a = fpoint(x, cy), b = fpoint(x + w, y + h), c = fpoint(x + w, y);
            break;
        case 3:
            a = fpoint(x + w, cy), b = fpoint(x, y), c = fpoint(x, y + h);
            break;
        default:
            return degeneratePath();
        }
    }
    BezierPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.lineTo(a);
    path.closePath();
    return path;
}

BezierPath CDDDrawer::PathHexagon(double x, double y, double w, double h) const
{
    const double q = w / 4, cy = y + h / 2;
    BezierPath path;
    polygonPath(path, {fpoint(x + q, y), fpoint(x + 3 * q, y), fpoint(x + w, cy),
                       fpoint(x + 3 * q, y + h), fpoint(x + q, y + h), fpoint(x, cy)});
    return path;
}

BezierPath CDDDrawer::PathOctagon(double x, double y, double w, double h) const
{
    const double q = w / 4, v = h / 4;
    BezierPath path;
    polygonPath(path, {fpoint(x + q, y), fpoint(x + 3 * q, y), fpoint(x + w, y + v),
                       fpoint(x + w, y + 3 * v), fpoint(x + 3 * q, y + h), fpoint(x + q, y + h),
                       fpoint(x, y + 3 * v), fpoint(x, y + v)});
    return path;
}

BezierPath CDDDrawer::PathCross(double x, double y, double w, double h) const
{
    const double q = w / 4, v = h / 4;
    BezierPath path;
    polygonPath(path, {fpoint(x + q, y), fpoint(x + 3 * q, y), fpoint(x + 3 * q, y + v),
                       fpoint(x + w, y + v), fpoint(x + w, y + 3 * v), fpoint(x + 3 * q, y + 3 * v),
                       fpoint(x + 3 * q, y + h), fpoint(x + q, y + h), fpoint(x + q, y + 3 * v),
                       fpoint(x, y + 3 * v), fpoint(x, y + v), fpoint(x + q, y + v)});
    return path;
}

BezierPath CDDDrawer::PathArrow(double x, double y, double w, double h) const
{
    const double q = w / 4, v = h / 4, cy = y + h / 2;
    BezierPath path;
    polygonPath(path, {fpoint(x, y + v), fpoint(x + 3 * q, y + v), fpoint(x + 3 * q, y),
                       fpoint(x + w, cy), fpoint(x + 3 * q, y + h), fpoint(x + 3 * q, y + 3 * v),
                       fpoint(x, y + 3 * v)});
    return path;
}

BezierPath CDDDrawer::PathTwoWayArrow(double x, double y, double w, double h) const
{
    const double q = w / 4, v = h / 4, cy = y + h / 2;
    BezierPath path;
    polygonPath(path,
                {fpoint(x, cy), fpoint(x + q, y), fpoint(x + q, y + v), fpoint(x + 3 * q, y + v),
                 fpoint(x + 3 * q, y), fpoint(x + w, cy), fpoint(x + 3 * q, y + h),
                 fpoint(x + 3 * q, y + 3 * v), fpoint(x + q, y + 3 * v), fpoint(x + q, y + h)});
    return path;
}

BezierPath CDDDrawer::PathTrapezoid(double x, double y, double w, double h, double skew) const
{
    BezierPath path;
    polygonPath(path, {fpoint(x, y), fpoint(x + w, y), fpoint(x + w - w * skew / 2, y + h),
                       fpoint(x + w * skew / 2, y + h)});
    return path;
}

BezierPath CDDDrawer::PathWave(double x, double y, double w, double h) const
{
    const double a = 0.099 * h;
    BezierPath path;
    path.moveTo(fpoint(x, y + a));
    path.curveTo(fpoint(x + w, y + a), fpoint(x + 0.35 * w, y - 0.245 * h),
                 fpoint(x + 0.65 * w, y + 0.44 * h));
    path.lineTo(fpoint(x + w, y + h - a));
    path.curveTo(fpoint(x, y + h - a), fpoint(x + 0.65 * w, y + h + 0.245 * h),
                 fpoint(x + 0.35 * w, y + h - 0.44 * h));
    path.lineTo(fpoint(x, y + a));
    path.closePath();
    return path;
}

BezierPath CDDDrawer::PathMoon(double x, double y, double w, double h, double curve) const
{
    const double r = h / 2;
    BezierPath path;
    // The left half of the circle, from its bottom over the left to its top.
    path.appendArc(fpoint(r, r), float(r), 90.0, 270.0, false);
    // A curve of 1 would leave nothing; past 1 there is no crescent to draw.
    const double c = curve >= 1.0 ? 0.995 : curve;
    if (c >= 0.1) {
        const double q = 1 - std::pow(1 - c, 3);
        const double R = r / q;
        const float alpha = float(std::asin(q));
        const double alphaDeg = double(alpha) * 180.0 / kPi;
        path.appendArc(fpoint(R * std::cos(alpha) + r, r), float(R), 180.0 + alphaDeg,
                       180.0 - alphaDeg, true);
    }
    path.closePath();
    path.transform(QTransform(2 * stretch(w, h), 0, 0, 1, x, y));
    if (curve == 0.0)
        path.lineTo(fpoint(x + w, y));
    return path;
}

BezierPath CDDDrawer::PathCloud(double x, double y, double w, double h) const
{
    const double r = h / 4;
    const QPointF c1 = fpoint(h / 2, h / 4);
    const QPointF c2 = fpoint(3 * h / 4, h / 4);
    // Where the second bump starts, just left of its top: the constant of the
    // stored outline.
    const double secondStart = 270.0 - std::acos(-0.09375);
    BezierPath path;
    path.appendArc(c1, float(r), 210.0, 330.0, false);
    path.appendArc(c2, float(r), secondStart, 30.0, false);
    path.closePath();
    path.transform(QTransform(stretch(w, h), 0, 0, 1, x, y));
    return path;
}

BezierPath CDDDrawer::PathCallout(double x, double y, double w, double h) const
{
    const QPointF c = fpoint(h / 2, h / 2);
    BezierPath path;
    path.appendArc(c, float(h / 2), 146.0, 125.0, false);
    const QPointF start = path.elementAt(0).points[0];
    path.lineTo(fpoint(0, h));
    path.lineTo(start);
    path.closePath();
    path.transform(QTransform(stretch(w, h), 0, 0, 1, x, y));
    return path;
}

BezierPath CDDDrawer::PathArcWithPoints(double x, double y, double w, double h, double r,
                                        int corner) const
{
    QPointF p, edge, toward;
    switch (corner) {
    case 0: // top left
        p = fpoint(x, y), edge = fpoint(x, y + r), toward = fpoint(x + r, y);
        break;
    case 1: // bottom left
        p = fpoint(x, y + h), edge = fpoint(x, y + h - r), toward = fpoint(x + r, y + h);
        break;
    case 2: // bottom right
        p = fpoint(x + w, y + h), edge = fpoint(x + w, y + h - r),
        toward = fpoint(x + w - r, y + h);
        break;
    case 3: // top right
        p = fpoint(x + w, y), edge = fpoint(x + w, y + r), toward = fpoint(x + w - r, y);
        break;
    default:
        return degeneratePath();
    }
    BezierPath path;
    path.moveTo(p);
    path.lineTo(edge);
    path.appendArcFromPoint(p, toward, float(r));
    path.lineTo(p);
    path.closePath();
    return path;
}

BezierPath CDDDrawer::PathArcWithCentre(double cx, double cy, double w, double h, double radius,
                                        bool left, bool /*unused*/, const QRectF& rect) const
{
    const double half = std::min(w, h) / 2;
    const double R = std::max(half, radius);
    const double a = R > 0.0 ? std::asin(std::clamp(half / R, -1.0, 1.0)) * 180.0 / kPi : 0.0;
    const double base = left ? 180.0 : 0.0;
    BezierPath path;
    path.appendArc(fpoint(cx, cy), float(R), base - a, base + a, false);
    const QPointF end = path.currentPoint();
    // From the arc's end across to the centre line, along it to the nearer
    // edge of the rectangle, round the rectangle's far side, and back to the
    // arc's mirror image about the centre.
    const double nearY = std::abs(end.y() - rect.top()) <= std::abs(end.y() - rect.bottom())
                             ? rect.top()
                             : rect.bottom();
    const double farY = nearY == rect.top() ? rect.bottom() : rect.top();
    const double farX = left ? rect.left() : rect.right();
    path.lineTo(fpoint(cx, end.y()));
    path.lineTo(fpoint(cx, nearY));
    path.lineTo(fpoint(farX, nearY));
    path.lineTo(fpoint(farX, farY));
    path.lineTo(fpoint(cx, farY));
    path.lineTo(fpoint(cx, 2 * cy - end.y()));
    path.lineTo(fpoint(end.x(), 2 * cy - end.y()));
    path.closePath();
    return path;
}

BezierPath CDDDrawer::PathJustArcWithCentre(double cx, double cy, double w, double h, double radius,
                                            bool left, bool /*unused*/) const
{
    const double half = std::min(w, h) / 2;
    const double R = std::max(half, radius);
    const double a = R > 0.0 ? std::asin(std::clamp(half / R, -1.0, 1.0)) * 180.0 / kPi : 0.0;
    const double base = left ? 180.0 : 0.0;
    BezierPath path;
    path.appendArc(fpoint(cx, cy), float(R), base - a, base + a, false);
    const QPointF end = path.currentPoint();
    path.lineTo(fpoint(cx, end.y()));
    path.moveTo(fpoint(end.x(), 2 * cy - end.y()));
    path.lineTo(fpoint(cx, 2 * cy - end.y()));
    path.closePath();
    return path;
}
