#include "platform/graphics/BezierPath.h"

#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;

// Control-point factor of a cubic that approximates a quarter circle.
constexpr double kQuarterKappa = 0.5522847498307936;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

QPointF pointOnCircle(const QPointF& c, double r, double angleRad)
{
    return QPointF(c.x() + r * std::cos(angleRad), c.y() + r * std::sin(angleRad));
}

bool samePoint(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

double distanceToChord(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    if (len < 1e-12)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    return std::abs((p.x() - a.x()) * dy - (p.y() - a.y()) * dx) / len;
}

// Splits the cubic until it is flat enough; the depth bound keeps hostile
// coordinates (huge or not finite) from recursing without end.
void flattenCubic(BezierPath& out, const QPointF& p0, const QPointF& p1, const QPointF& p2,
                  const QPointF& p3, double flatness, int depth)
{
    const bool flat =
        distanceToChord(p1, p0, p3) <= flatness && distanceToChord(p2, p0, p3) <= flatness;
    if (flat || depth >= 16) {
        out.lineTo(p3);
        return;
    }
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    flattenCubic(out, p0, p01, p012, mid, flatness, depth + 1);
    flattenCubic(out, mid, p123, p23, p3, flatness, depth + 1);
}

} // namespace

BezierPath BezierPath::rect(const QRectF& r)
{
    BezierPath p;
    p.appendRect(r);
    return p;
}

BezierPath BezierPath::ovalInRect(const QRectF& r)
{
    BezierPath p;
    p.appendOvalInRect(r);
    return p;
}

void BezierPath::append(const Element& e)
{
    m_elements.push_back(e);
    touched();
}

void BezierPath::moveTo(const QPointF& p)
{
    Element e;
    e.type = ElementType::MoveTo;
    e.points[0] = p;
    append(e);
    m_currentPoint = p;
    m_subpathStart = p;
    m_hasCurrentPoint = true;
}

void BezierPath::lineTo(const QPointF& p)
{
    if (!m_hasCurrentPoint) {
        moveTo(p);
        return;
    }
    Element e;
    e.type = ElementType::LineTo;
    e.points[0] = p;
    append(e);
    m_currentPoint = p;
}

void BezierPath::curveTo(const QPointF& end, const QPointF& control1, const QPointF& control2)
{
    if (!m_hasCurrentPoint)
        moveTo(control1);
    Element e;
    e.type = ElementType::CurveTo;
    e.points[0] = control1;
    e.points[1] = control2;
    e.points[2] = end;
    append(e);
    m_currentPoint = end;
}

void BezierPath::closePath()
{
    if (!m_hasCurrentPoint)
        return;
    Element e;
    e.type = ElementType::ClosePath;
    e.points[0] = m_subpathStart;
    append(e);
    m_currentPoint = m_subpathStart;
}

void BezierPath::appendRect(const QRectF& r)
{
    moveTo(r.topLeft());
    lineTo(r.topRight());
    lineTo(r.bottomRight());
    lineTo(r.bottomLeft());
    closePath();
}

void BezierPath::appendOvalInRect(const QRectF& r)
{
    const double cx = r.center().x();
    const double cy = r.center().y();
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    const double kx = rx * kQuarterKappa;
    const double ky = ry * kQuarterKappa;
    // From the right end through increasing angles: down the page first.
    moveTo(QPointF(cx + rx, cy));
    curveTo(QPointF(cx, cy + ry), QPointF(cx + rx, cy + ky), QPointF(cx + kx, cy + ry));
    curveTo(QPointF(cx - rx, cy), QPointF(cx - kx, cy + ry), QPointF(cx - rx, cy + ky));
    curveTo(QPointF(cx, cy - ry), QPointF(cx - rx, cy - ky), QPointF(cx - kx, cy - ry));
    curveTo(QPointF(cx + rx, cy), QPointF(cx + kx, cy - ry), QPointF(cx + rx, cy - ky));
    closePath();
}

void BezierPath::appendPath(const BezierPath& other)
{
    for (const Element& e : other.m_elements) {
        switch (e.type) {
        case ElementType::MoveTo:
            moveTo(e.points[0]);
            break;
        case ElementType::LineTo:
            lineTo(e.points[0]);
            break;
        case ElementType::CurveTo:
            curveTo(e.points[2], e.points[0], e.points[1]);
            break;
        case ElementType::ClosePath:
            closePath();
            break;
        }
    }
}

void BezierPath::appendArc(const QPointF& centre, double radius, double startAngle, double endAngle,
                           bool clockwise)
{
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle) ||
        !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    radius = std::abs(radius);

    // Sweep in degrees, positive toward increasing angle.
    double sweep = 0.0;
    if (startAngle != endAngle) {
        double delta = clockwise ? startAngle - endAngle : endAngle - startAngle;
        if (delta >= 360.0) {
            delta = 360.0;
        } else {
            delta = std::fmod(delta, 360.0);
            if (delta <= 0.0)
                delta += 360.0;
        }
        sweep = clockwise ? -delta : delta;
    }

    const double a0 = radians(startAngle);
    const QPointF start = pointOnCircle(centre, radius, a0);
    if (!m_hasCurrentPoint)
        moveTo(start);
    else if (!samePoint(m_currentPoint, start))
        lineTo(start);
    if (sweep == 0.0 || radius == 0.0)
        return;

    // Pieces of at most a quarter turn keep the cubic close to the circle.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / 90.0 - 1e-9)));
    const double step = radians(sweep) / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = a0;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const QPointF p0 = pointOnCircle(centre, radius, a);
        const QPointF p3 = pointOnCircle(centre, radius, b);
        const QPointF c1(p0.x() - k * radius * std::sin(a), p0.y() + k * radius * std::cos(a));
        const QPointF c2(p3.x() + k * radius * std::sin(b), p3.y() - k * radius * std::cos(b));
        curveTo(p3, c1, c2);
        a = b;
    }
}

void BezierPath::appendArcFromPoint(const QPointF& through, const QPointF& toward, double radius)
{
    if (!m_hasCurrentPoint) {
        moveTo(through);
        return;
    }
    const QPointF p0 = m_currentPoint;
    const QPointF v1 = p0 - through;
    const QPointF v2 = toward - through;
    const double l1 = std::hypot(v1.x(), v1.y());
    const double l2 = std::hypot(v2.x(), v2.y());
    if (!(radius > 0.0) || l1 < 1e-12 || l2 < 1e-12) {
        lineTo(through);
        return;
    }
    const QPointF u1 = v1 / l1;
    const QPointF u2 = v2 / l2;
    const double cross = u1.x() * u2.y() - u1.y() * u2.x();
    const double dot = u1.x() * u2.x() + u1.y() * u2.y();
    const double theta = std::atan2(std::abs(cross), dot); // angle at the corner
    if (theta < 1e-9 || kPi - theta < 1e-9) {
        lineTo(through);
        return;
    }
    const double tangentDistance = radius / std::tan(theta / 2);
    const QPointF t1 = through + u1 * tangentDistance;
    const QPointF t2 = through + u2 * tangentDistance;
    QPointF bisector = u1 + u2;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = through + bisector * (radius / std::sin(theta / 2));

    const double a1 = std::atan2(t1.y() - centre.y(), t1.x() - centre.x()) * 180.0 / kPi;
    const double a2 = std::atan2(t2.y() - centre.y(), t2.x() - centre.x()) * 180.0 / kPi;
    double delta = a2 - a1;
    while (delta > 180.0)
        delta -= 360.0;
    while (delta <= -180.0)
        delta += 360.0;
    if (!samePoint(m_currentPoint, t1))
        lineTo(t1);
    appendArc(centre, radius, a1, a1 + delta, delta < 0);
}

void BezierPath::transform(const QTransform& t)
{
    for (Element& e : m_elements) {
        const int n = e.type == ElementType::CurveTo ? 3 : 1;
        for (int i = 0; i < n; ++i)
            e.points[i] = t.map(e.points[i]);
    }
    m_currentPoint = t.map(m_currentPoint);
    m_subpathStart = t.map(m_subpathStart);
    touched();
}

QRectF BezierPath::bounds() const
{
    if (m_elements.empty())
        return QRectF();
    return painterPath().boundingRect();
}

QRectF BezierPath::controlPointBounds() const
{
    if (m_elements.empty())
        return QRectF();
    return painterPath().controlPointRect();
}

bool BezierPath::containsPoint(const QPointF& p) const
{
    return painterPath().contains(p);
}

BezierPath BezierPath::flattened(double flatness) const
{
    if (!(flatness > 0.0))
        flatness = 0.6;
    BezierPath out;
    out.m_lineWidth = m_lineWidth;
    out.m_dash = m_dash;
    out.m_dashPhase = m_dashPhase;
    out.m_miterLimit = m_miterLimit;
    out.m_lineCap = m_lineCap;
    out.m_lineJoin = m_lineJoin;
    out.m_windingRule = m_windingRule;
    QPointF current;
    for (const Element& e : m_elements) {
        switch (e.type) {
        case ElementType::MoveTo:
            out.moveTo(e.points[0]);
            current = e.points[0];
            break;
        case ElementType::LineTo:
            out.lineTo(e.points[0]);
            current = e.points[0];
            break;
        case ElementType::CurveTo:
            flattenCubic(out, current, e.points[0], e.points[1], e.points[2], flatness, 0);
            current = e.points[2];
            break;
        case ElementType::ClosePath:
            out.closePath();
            current = e.points[0];
            break;
        }
    }
    return out;
}

void BezierPath::setLineDash(const QList<qreal>& lengths, double phase)
{
    m_dash = lengths;
    m_dashPhase = phase;
}

void BezierPath::setWindingRule(WindingRule rule)
{
    m_windingRule = rule;
    touched();
}

const QPainterPath& BezierPath::painterPath() const
{
    if (m_cacheValid)
        return m_cache;
    QPainterPath p;
    for (const Element& e : m_elements) {
        switch (e.type) {
        case ElementType::MoveTo:
            p.moveTo(e.points[0]);
            break;
        case ElementType::LineTo:
            p.lineTo(e.points[0]);
            break;
        case ElementType::CurveTo:
            p.cubicTo(e.points[0], e.points[1], e.points[2]);
            break;
        case ElementType::ClosePath:
            p.closeSubpath();
            break;
        }
    }
    p.setFillRule(m_windingRule == WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    m_cache = p;
    m_cacheValid = true;
    return m_cache;
}

QPen BezierPath::pen(const QBrush& brush) const
{
    QPen pen(brush, m_lineWidth);
    switch (m_lineCap) {
    case LineCap::Butt:
        pen.setCapStyle(Qt::FlatCap);
        break;
    case LineCap::Round:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case LineCap::Square:
        pen.setCapStyle(Qt::SquareCap);
        break;
    }
    switch (m_lineJoin) {
    case LineJoin::Miter:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    case LineJoin::Round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case LineJoin::Bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    }
    // Our limit is the ratio of the miter's full length to the line width;
    // Qt measures from the joint to the tip, which is half of that.
    pen.setMiterLimit(m_miterLimit / 2.0);
    if (!m_dash.isEmpty()) {
        // Qt wants dash lengths in units of the pen width; ours are in path
        // units. A width of 0 is Qt's one-pixel pen, whose unit is one.
        const double unit = m_lineWidth > 0.0 ? m_lineWidth : 1.0;
        QList<qreal> pattern;
        pattern.reserve(m_dash.size() * 2);
        qreal total = 0.0;
        for (qreal len : m_dash) {
            pattern.append(std::max<qreal>(0.0, len) / unit);
            total += pattern.last();
        }
        if (pattern.size() % 2 != 0)
            pattern += pattern; // an odd list repeats with dash and gap swapped
        // A pattern of nothing but zeros would hide the whole line: draw it solid.
        if (total > 0.0) {
            pen.setDashPattern(pattern);
            pen.setDashOffset(m_dashPhase / unit);
        }
    }
    return pen;
}

void BezierPath::stroke(QPainter& painter) const
{
    if (m_elements.empty())
        return;
    painter.strokePath(painterPath(), pen(painter.pen().brush()));
}

void BezierPath::fill(QPainter& painter) const
{
    if (m_elements.empty())
        return;
    painter.fillPath(painterPath(), painter.brush());
}

void BezierPath::addClip(QPainter& painter) const
{
    painter.setClipPath(painterPath(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

} // namespace platform
