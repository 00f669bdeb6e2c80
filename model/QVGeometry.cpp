#include "model/QVGeometry.h"

#include "foundation/CoreHelpers.h"
#include "model/QVCounterClockwiseAngelsTwoAngleEqualsException.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

Q_LOGGING_CATEGORY(lcQVGeometry, "plenwick.model.geometry")

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double floatRounded(double v)
{
    return double(float(v));
}

double lengthOf(QVPoint a, QVPoint b)
{
    return QVDistanceBetweenPoints(a, b);
}

} // namespace

bool doublesEqual(double a, double b)
{
    return std::fabs(a - b) <= 1e-8 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

bool anglesEqual(double a, double b)
{
    const double na = QVNormalizeMathAngle(a);
    const double nb = QVNormalizeMathAngle(b);
    return std::fabs(na - nb) <= 1e-12 * std::max(std::fabs(na), std::fabs(nb));
}

bool pointsEqual(QVPoint a, QVPoint b)
{
    return doublesEqual(a.x, b.x) && doublesEqual(a.y, b.y);
}

bool sizesEqual(QVSize a, QVSize b)
{
    return doublesEqual(a.width, b.width) && doublesEqual(a.height, b.height);
}

bool rectsEqual(const QVRect& a, const QVRect& b)
{
    return pointsEqual(a.origin, b.origin) && sizesEqual(a.size, b.size);
}

QVPoint QVMakePoint(double x, double y)
{
    return QVPoint{x, y};
}
QVSize QVMakeSize(double width, double height)
{
    return QVSize{width, height};
}
QVRect QVMakeRect(double x, double y, double width, double height)
{
    return QVRect{QVPoint{x, y}, QVSize{width, height}};
}

double QVMinX(const QVRect& r)
{
    return r.origin.x;
}
double QVMinY(const QVRect& r)
{
    return r.origin.y;
}
double QVMaxX(const QVRect& r)
{
    return r.origin.x + r.size.width;
}
double QVMaxY(const QVRect& r)
{
    return r.origin.y + r.size.height;
}
double QVMidX(const QVRect& r)
{
    return r.origin.x + r.size.width / 2.0;
}
double QVMidY(const QVRect& r)
{
    return r.origin.y + r.size.height / 2.0;
}
double QVWidth(const QVRect& r)
{
    return r.size.width;
}
double QVHeight(const QVRect& r)
{
    return r.size.height;
}

QVPoint QVCenterOfRect(const QVRect& r)
{
    return QVPoint{QVMidX(r), QVMidY(r)};
}

QPointF QVCenterOfRect(const QRectF& r)
{
    return QPointF(floatRounded(r.x() + r.width() / 2.0), floatRounded(r.y() + r.height() / 2.0));
}

QVRect QVMakeRectByCenterAndSize(QVPoint centre, QVSize size)
{
    return QVMakeRect(centre.x - size.width / 2.0, centre.y - size.height / 2.0, size.width,
                      size.height);
}

QVRect QVMakeRectByCenterAndIncludeRect(QVPoint c, const QVRect& r)
{
    const QVPoint corners[4] = {{QVMinX(r), QVMinY(r)},
                                {QVMaxX(r), QVMinY(r)},
                                {QVMaxX(r), QVMaxY(r)},
                                {QVMinX(r), QVMaxY(r)}};
    QVPoint farthest = c;
    double best = 0.0;
    for (const QVPoint& corner : corners) {
        const double d = QVDistanceBetweenPoints(c, corner);
        if (d > best) {
            best = d;
            farthest = corner;
        }
    }
    const double dx = std::fabs(c.x - farthest.x);
    const double dy = std::fabs(c.y - farthest.y);
    return QVMakeRectByCenterAndSize(c, QVSize{2.0 * dx, 2.0 * dy});
}

QRectF QVMakeRectByCenterAndIncludeRect(const QPointF& c, const QRectF& r)
{
    return nsRect(QVMakeRectByCenterAndIncludeRect(qvPoint(c), qvRect(r)));
}

QPointF nsPoint(QVPoint p)
{
    return QPointF(floatRounded(p.x), floatRounded(p.y));
}

QSizeF nsSize(QVSize s)
{
    return QSizeF(floatRounded(s.width), floatRounded(s.height));
}

QRectF nsRect(const QVRect& r)
{
    return QRectF(nsPoint(r.origin), nsSize(r.size));
}

QVPoint qvPoint(const QPointF& p)
{
    return QVPoint{p.x(), p.y()};
}
QVSize qvSize(const QSizeF& s)
{
    return QVSize{s.width(), s.height()};
}
QVRect qvRect(const QRectF& r)
{
    return QVMakeRect(r.x(), r.y(), r.width(), r.height());
}
SRect sRect(const QRectF& r)
{
    return SRect{r.x(), r.y(), r.width(), r.height()};
}

double QVDistanceBetweenPoints(QVPoint a, QVPoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

double QVAngleOfVector(QVPoint a, QVPoint b)
{
    return std::atan2(b.y - a.y, b.x - a.x);
}

double QVSizeRatio(QVSize s)
{
    return s.width / s.height;
}

QVPoint QVTranslatePoint(QVPoint p, double dx, double dy)
{
    return QVPoint{p.x + dx, p.y + dy};
}

QVPoint QVRotatePoint(QVPoint p, double angle, QVPoint centre)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return QVPoint{centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

QVPoint QVScalePoint(QVPoint p, double sx, double sy, QVPoint centre)
{
    return QVPoint{centre.x + (p.x - centre.x) * sx, centre.y + (p.y - centre.y) * sy};
}

QVPoint convertPoint(QVPolarPoint p)
{
    return QVPoint{p.radius * std::cos(p.angle), p.radius * std::sin(p.angle)};
}

QVPolarPoint convertPoint(QVPoint p)
{
    return QVPolarPoint{std::atan2(p.y, p.x), std::hypot(p.x, p.y)};
}

bool QVCounterClockwiseAngels(double a, double b, double c)
{
    if (anglesEqual(a, b) || anglesEqual(b, c) || anglesEqual(a, c)) {
        throw QVCounterClockwiseAngelsTwoAngleEqualsException();
    }
    a = QVNormalizeMathAngle(a);
    b = QVNormalizeMathAngle(b);
    c = QVNormalizeMathAngle(c);
    const double b1 = a > b ? b + kTwoPi : b;
    if (b1 <= a) {
        return false;
    }
    const double c1 = c < a ? c + kTwoPi : c;
    return c1 > b1;
}

QVPoint QVGetOperDotPoint(int handle, const QVRect& rect, double angle)
{
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    QVPoint p{x, y};
    switch (handle) {
    case 6:
        p = {x, y + h / 2.0};
        break;
    case 7:
        p = {x, y + h};
        break;
    case 9:
        p = {x + w / 2.0, y};
        break;
    case 11:
        p = {x + w / 2.0, y + h};
        break;
    case 13:
        p = {x + w, y};
        break;
    case 14:
        p = {x + w, y + h / 2.0};
        break;
    case 15:
        p = {x + w, y + h};
        break;
    default:
        break;
    }
    if (angle != 0.0) {
        p = QVRotatePoint(p, angle, QVCenterOfRect(rect));
    }
    return p;
}

QVSize QVProportionalResizeWidthBy(QVSize s, double width)
{
    if (s.width == 0.0) {
        return QVSize{width, s.height};
    }
    return QVSize{width, s.height * width / s.width};
}

QVSize QVProportionalResizeHeightBy(QVSize s, double height)
{
    if (s.height == 0.0) {
        return QVSize{s.width, height};
    }
    return QVSize{s.width * height / s.height, height};
}

// A flat size keeps no proportion: it fills the box along the dimension it
// has and stays flat along the other.
static bool flatFit(QVSize s, QVSize box, QVSize& result)
{
    if (s.width != 0.0 && s.height != 0.0) {
        return false;
    }
    result = QVSize{s.width == 0.0 ? 0.0 : box.width, s.height == 0.0 ? 0.0 : box.height};
    return true;
}

QVSize QVFit(QVSize s, QVSize box)
{
    QVSize flat;
    if (flatFit(s, box, flat)) {
        return flat;
    }
    const QVSize byWidth = QVProportionalResizeWidthBy(s, box.width);
    if (byWidth.height < box.height) {
        return byWidth;
    }
    return QVProportionalResizeHeightBy(s, box.height);
}

QVSize QVFitOut(QVSize s, QVSize box)
{
    QVSize flat;
    if (flatFit(s, box, flat)) {
        return flat;
    }
    const QVSize byWidth = QVProportionalResizeWidthBy(s, box.width);
    if (byWidth.height > box.height) {
        return byWidth;
    }
    return QVProportionalResizeHeightBy(s, box.height);
}

QVSize QVFitReduceOnly(QVSize s, QVSize box)
{
    if (box.width > s.width && box.height > s.height) {
        return s;
    }
    return QVFit(s, box);
}

bool isParallelogram(const QVNewObjectsGeometry& g)
{
    const auto& p = g.points;
    return doublesEqual(lengthOf(p[3], p[2]), lengthOf(p[1], p[0])) &&
           doublesEqual(lengthOf(p[2], p[1]), lengthOf(p[3], p[0]));
}

bool isRectangle(const QVNewObjectsGeometry& g)
{
    const auto& p = g.points;
    return isParallelogram(g) && doublesEqual(lengthOf(p[3], p[1]), lengthOf(p[2], p[0]));
}

QVRect QVOutliningRect(const QVNewObjectsGeometry& g)
{
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    for (const QVPoint& p : g.points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return QVMakeRect(minX, minY, maxX - minX, maxY - minY);
}

QVNewObjectsGeometry QVNewFromOldObjectsGeometry(const QVOldObjectsGeometry& g)
{
    const QVRect& r = g.rect;
    QVNewObjectsGeometry n{{QVPoint{QVMinX(r), QVMinY(r)}, QVPoint{QVMaxX(r), QVMinY(r)},
                            QVPoint{QVMaxX(r), QVMaxY(r)}, QVPoint{QVMinX(r), QVMaxY(r)}}};
    if (!anglesEqual(g.angle, 0.0)) {
        const QVPoint centre = QVCenterOfRect(r);
        for (QVPoint& p : n.points) {
            p = QVRotatePoint(p, g.angle, centre);
        }
    }
    return n;
}

QVOldObjectsGeometry QVOldFromNewObjectsGeometry(const QVNewObjectsGeometry& g)
{
    std::array<QVPoint, 4> p = g.points;
    const double a1 = QVNormalizeMathAngle(QVAngleOfVector(p[0], p[1]));
    const double a2 = QVNormalizeMathAngle(QVAngleOfVector(p[0], p[2]));
    double a3 = QVNormalizeMathAngle(QVAngleOfVector(p[0], p[3]));

    double angle = 0.0;
    if (pointsEqual(p[0], p[3])) {
        angle = pointsEqual(p[0], p[1]) ? 0.0 : a1;
    } else if (pointsEqual(p[0], p[1])) {
        angle = QVNormalizeMathAngle(a3 - kPi / 2.0);
    } else {
        const bool ccw = QVCounterClockwiseAngels(a1, a2, a3);
        if (a3 < a1) {
            a3 += kTwoPi;
        }
        angle = (a1 + a3 - (ccw ? kPi / 2.0 : 3.0 * kPi / 2.0)) / 2.0;
    }

    if (!anglesEqual(angle, 0.0)) {
        const QVPoint centre = QVCenterOfRect(QVOutliningRect(g));
        for (QVPoint& q : p) {
            q = QVRotatePoint(q, -angle, centre);
        }
    }
    return QVOldObjectsGeometry{QVMakeRect(p[0].x, p[0].y, p[1].x - p[0].x, p[3].y - p[0].y),
                                angle};
}

bool QVPointLaysOnSegment(QVPoint p, QVPoint a, QVPoint b)
{
    if (!QVLine(a, b).pointIsOnLine(p)) {
        return false;
    }
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

std::vector<QVPoint> QVPointsOfSuppressionLineAndCircle(QVPoint a, QVPoint b, QVPoint c, double r)
{
    if (pointsEqual(a, b)) {
        return {};
    }
    const bool horizontal = doublesEqual(a.y, b.y);
    // q·t² + l·t + f = 0 in the free coordinate t (x for a horizontal line, y
    // otherwise); the other coordinate follows from the line.
    double q = 0.0, l = 0.0, f = 0.0;
    double k = 0.0;
    if (horizontal) {
        const double dy = a.y - c.y;
        q = 1.0;
        l = -2.0 * c.x;
        f = c.x * c.x + dy * dy - r * r;
    } else {
        k = (b.x - a.x) / (b.y - a.y);
        const double e = a.x - c.x - a.y * k;
        q = k * k + 1.0;
        l = 2.0 * (e * k - c.y);
        f = e * e + c.y * c.y - r * r;
    }
    auto pointAt = [&](double t) {
        return horizontal ? QVPoint{t, a.y} : QVPoint{a.x + (t - a.y) * k, t};
    };
    const double disc = l * l - 4.0 * q * f;
    if (doublesEqual(disc, 0.0)) {
        return {pointAt(-l / (2.0 * q))};
    }
    if (disc < 0.0) {
        return {};
    }
    const double root = std::sqrt(disc);
    return {pointAt((-l - root) / (2.0 * q)), pointAt((-l + root) / (2.0 * q))};
}

std::vector<QVPoint> QVPointsOfSuppressionRectAndItSelfCyrcle(const QVRect& rect, double r)
{
    const QVPoint corners[5] = {{QVMinX(rect), QVMinY(rect)},
                                {QVMaxX(rect), QVMinY(rect)},
                                {QVMaxX(rect), QVMaxY(rect)},
                                {QVMinX(rect), QVMaxY(rect)},
                                {QVMinX(rect), QVMinY(rect)}};
    const QVPoint centre = QVCenterOfRect(rect);
    std::vector<QVPoint> result;
    for (int side = 0; side < 4; ++side) {
        const QVPoint start = corners[side];
        const QVPoint end = corners[side + 1];
        const std::vector<QVPoint> found =
            QVPointsOfSuppressionLineAndCircle(start, end, centre, r);
        if (found.empty()) {
            return result;
        }
        for (const QVPoint& p : found) {
            if (!QVPointLaysOnSegment(p, start, end)) {
                return result;
            }
        }
        if (found.size() == 1) {
            result.push_back(found[0]);
            result.push_back(found[0]);
        } else if (QVDistanceBetweenPoints(start, found[1]) <=
                   QVDistanceBetweenPoints(start, found[0])) {
            result.push_back(found[1]);
            result.push_back(found[0]);
        } else {
            result.push_back(found[0]);
            result.push_back(found[1]);
        }
    }
    return result;
}

namespace {

// Half the outline's diagonal and half its larger side: the two radii between
// which the circle through an inscribed rectangle's corners lies.
void outlineRadii(const QVRect& outline, double& diagonal, double& larger)
{
    diagonal = std::hypot(outline.size.width, outline.size.height) / 2.0;
    larger = std::max(outline.size.width, outline.size.height) / 2.0;
}

} // namespace

std::vector<double> QVSchemaOfLayoutRect(const QVNewObjectsGeometry& n)
{
    if (!isRectangle(n)) {
        return {};
    }
    const QVRect outline = QVOutliningRect(n);
    const double r = QVDistanceBetweenPoints(n.points[2], n.points[0]) / 2.0;
    double d = 0.0, m = 0.0;
    outlineRadii(outline, d, m);
    const double t = (r - m) / (d - m);

    std::vector<double> schema;
    const std::vector<QVPoint> crossings = QVPointsOfSuppressionRectAndItSelfCyrcle(outline, r);
    if (crossings.size() != 8) {
        return schema;
    }
    int index = 0;
    for (const QVPoint& corner : n.points) {
        bool found = false;
        for (int step = 0; step < 14; ++step) {
            const int j = (index + step) % 8;
            if (pointsEqual(crossings[size_t(j)], corner)) {
                schema.push_back(double(j));
                index = j + 1;
                found = true;
                break;
            }
        }
        if (!found) {
            return schema;
        }
    }
    schema.push_back(t);
    return schema;
}

std::vector<QVPoint> QVApplySchemaToObject(const std::vector<double>& schema,
                                           const QVNewObjectsGeometry& n)
{
    if (schema.size() != 5 || !isParallelogram(n)) {
        return {};
    }
    const QVRect outline = QVOutliningRect(n);
    double d = 0.0, m = 0.0;
    outlineRadii(outline, d, m);
    const double r = (d - m) * schema[4] + m;
    const std::vector<QVPoint> crossings = QVPointsOfSuppressionRectAndItSelfCyrcle(outline, r);
    if (crossings.size() != 8) {
        return {};
    }
    std::vector<QVPoint> points;
    for (int i = 0; i < 4; ++i) {
        const int index = int(schema[size_t(i)]);
        if (index < 0 || index >= 8) {
            return {};
        }
        points.push_back(crossings[size_t(index)]);
    }
    return points;
}

bool QVGetNewObjectGeometry(const QVOldObjectsGeometry& geometry, double sx, double sy,
                            QVPoint centre, QVOldObjectsGeometry& out)
{
    try {
        const QVNewObjectsGeometry unscaled = QVNewFromOldObjectsGeometry(geometry);
        QVNewObjectsGeometry n = unscaled;
        for (QVPoint& p : n.points) {
            p = QVScalePoint(p, sx, sy, centre);
        }

        bool ok = true;
        if (!doublesEqual(geometry.rect.size.width, 0.0) &&
            !doublesEqual(geometry.rect.size.height, 0.0)) {
            const QVRect outline = QVOutliningRect(n);
            const double w = outline.size.width;
            const double h = outline.size.height;
            ok = !(w < 0.01 || h < 0.01 || std::fabs(w / h) < 0.0001 || std::fabs(h / w) < 0.0001);
        }

        if (!isParallelogram(n)) {
            qCWarning(lcQVGeometry, "Not isParallelogram(n)");
            return false;
        }

        if (!isRectangle(n)) {
            // A turned object under uneven scaling: rebuild a rectangle with
            // the same arrangement inside the stretched outline.
            const std::vector<double> schema = QVSchemaOfLayoutRect(unscaled);
            if (schema.size() != 5) {
                qCWarning(lcQVGeometry, "schema.size() != 5");
                ok = false;
            } else {
                const std::vector<QVPoint> points = QVApplySchemaToObject(schema, n);
                if (points.size() == 4) {
                    std::copy(points.begin(), points.end(), n.points.begin());
                } else {
                    qCWarning(lcQVGeometry, "points.size() == 4");
                    ok = false;
                }
            }
        }

        if (ok) {
            out = QVOldFromNewObjectsGeometry(n);
        }
        return ok;
    } catch (const QVGeometryException&) {
        qCWarning(lcQVGeometry, "scaling refused: the object's geometry is degenerate");
        return false;
    }
}

int sortFunctionDistanceCenterRectFromLine(const QRectF& first, const QRectF& second,
                                           const QVLine* line)
{
    if (!line) {
        return 0;
    }
    const QVPoint a{first.x() + first.width() / 2.0, first.y() + first.height() / 2.0};
    const QVPoint b{second.x() + second.width() / 2.0, second.y() + second.height() / 2.0};
    const double da = std::fabs(line->deviationOfPoint(a));
    const double db = std::fabs(line->deviationOfPoint(b));
    if (db > da) {
        return -1;
    }
    if (da > db) {
        return 1;
    }
    return 0;
}
