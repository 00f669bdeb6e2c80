// Gradient fills of figures: a linear gradient made of four axial segments on
// one axis, and a radial gradient about a centre that can move off the box
// centre. Colours blend component by component, unpremultiplied, the way the
// stored documents were drawn.
//
// The four segments of the linear gradient lie end to end on the axis and
// their colours meet without a jump, so they are painted as one Qt gradient
// whose stops are the segments' ends. Qt gradients extend past their end
// points, while the segments must not: the fill is limited to the strip
// between the perpendiculars through the axis ends. One gradient in one strip
// leaves no seams between the segments, and the figure keeps its smooth edge.

#include "drawing/CDDDrawer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

using platform::BezierPath;

namespace {

QColor colorAt(const QColor& a, const QColor& b, float t)
{
    const QList<QColor> info{a, b};
    float out[4];
    Interpolate(&info, &t, out);
    return QColor::fromRgbF(out[0], out[1], out[2], out[3]);
}

struct AxialSegment
{
    QPointF start;
    QPointF end;
    QColor a;
    QColor b;
};

// The strip between the perpendiculars through start and end, reaching far
// enough across the axis to cover any outline of the box.
QPainterPath stripBetween(const QPointF& start, const QPointF& end, double reach)
{
    const QPointF d = end - start;
    const double len = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / len * reach, d.x() / len * reach);
    QPainterPath strip;
    strip.moveTo(start + n);
    strip.lineTo(end + n);
    strip.lineTo(end - n);
    strip.lineTo(start - n);
    strip.closeSubpath();
    return strip;
}

void paintLinear(QPainter& painter, const QRectF& box, double A, double O, double G,
                 const QColor& c1, const QColor& c2)
{
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    const QPointF c(x + w / 2, y + h / 2);
    const double theta = 2 * std::numbers::pi * A;
    const QPointF u(std::sin(theta), -std::cos(theta));
    const double D = w * std::abs(std::sin(theta)) + h * std::abs(std::cos(theta));
    if (!(D > 1e-9) || !std::isfinite(D))
        return;
    const QPointF p0 = c + (D / 2) * u;   // the near end
    const QPointF pEnd = c - (D / 2) * u; // the far end
    // Offsets past the ends and bands wider than the parts they lie in have
    // nothing more to show.
    const double f = std::clamp(O / 100.0, 0.0, 1.0);
    const double g = std::clamp(std::abs(G) / 110.0, 0.0, 1.0);
    const QPointF split = pEnd + f * D * u;
    const double nearLen = (1 - f) * D;
    const double farLen = f * D;

    // The segments in axis order from the near end, colours in that direction.
    AxialSegment segments[4];
    if (G >= 0) {
        // Blends at the ends, solid second colour on both sides of the split.
        const QPointF q1 = p0 - (1 - g) * nearLen * u;
        const QPointF q2 = pEnd + (1 - g) * farLen * u;
        segments[0] = {p0, q1, c1, c2};
        segments[1] = {q1, split, c2, c2};
        segments[2] = {split, q2, c2, c2};
        segments[3] = {q2, pEnd, c2, c1};
    } else {
        // Solid first colour at the ends, blends toward the split.
        const QPointF q1 = p0 - g * nearLen * u;
        const QPointF q2 = pEnd + g * farLen * u;
        segments[0] = {p0, q1, c1, c1};
        segments[1] = {q1, split, c1, c2};
        segments[2] = {split, q2, c2, c1};
        segments[3] = {q2, pEnd, c1, c1};
    }

    QLinearGradient gradient(p0, pEnd);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setSpread(QGradient::PadSpread);
    auto along = [&](const QPointF& p) {
        const QPointF d = p - p0;
        return std::clamp(-(d.x() * u.x() + d.y() * u.y()) / D, 0.0, 1.0);
    };
    QGradientStops stops;
    for (const AxialSegment& s : segments) {
        const double t0 = along(s.start);
        const double t1 = along(s.end);
        if (t1 - t0 <= 1e-12) // a segment of no length is not drawn
            continue;
        if (stops.isEmpty() || stops.last().first < t0)
            stops.append({t0, colorAt(s.a, s.b, 0.0f)});
        stops.append({t1, colorAt(s.a, s.b, 1.0f)});
    }
    if (stops.isEmpty())
        return;
    gradient.setStops(stops);
    const double reach = 2.0 * (std::abs(w) + std::abs(h)) + 1.0;
    painter.fillPath(stripBetween(p0, pEnd, reach), QBrush(gradient));
}

void paintRadial(QPainter& painter, const QRectF& box, double A, double O, double R,
                 const QColor& c1, const QColor& c2)
{
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    const QPointF c(x + w / 2, y + h / 2);
    const double theta = 2 * std::numbers::pi * A;
    const double m = std::max(w, h);
    const double d = m * O / 70.0;
    const QPointF centre = c + (d / 2) * QPointF(std::sin(theta), -std::cos(theta));
    const double radius = m * R / 0.7;

    // Beyond the outer circle everything takes the second colour.
    QRadialGradient gradient(centre, std::max(radius, 1e-9));
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, colorAt(c1, c2, 0.0f));
    gradient.setColorAt(1.0, colorAt(c1, c2, 1.0f));
    const double reach = 2.0 * (std::abs(w) + std::abs(h) + std::abs(d)) + 1.0;
    painter.fillRect(QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach), QBrush(gradient));
}

bool hasColor(const CDDColor* c)
{
    return c && c->getData().isValid();
}

} // namespace

void CDDDrawer::fillLinearShading(const QRectF& box, double A, double O, double G, const QColor& c1,
                                  const QColor& c2) const
{
    paintLinear(*mPainter, box, A, O, G, c1, c2);
}

void CDDDrawer::fillRadialShading(const QRectF& box, double A, double O, double R, const QColor& c1,
                                  const QColor& c2) const
{
    paintRadial(*mPainter, box, A, O, R, c1, c2);
}

void CDDDrawer::strokeAndFillGradientFigure(
    BezierPath* path, double x, double y, double w, double h, double angle, const CDDColor* stroke,
    const CDDPen* pen, bool flipX, bool flipY, const CDDColor* c1, const CDDColor* c2,
    const std::function<void(const QRectF&, const QColor&, const QColor&)>& fill) const
{
    if (!mPainter || !path)
        return;
    mPainter->save();
    if (pen)
        pen->set(path);
    applyFigureTransform(x, y, w, h, angle, flipX, flipY);
    path->setMiterLimit(25.0);
    if (hasColor(c1) && hasColor(c2)) {
        mPainter->save();
        path->addClip(*mPainter);
        fill(QRectF(x, y, w, h), c1->getData(), c2->getData());
        mPainter->restore();
    }
    if (stroke) {
        stroke->set(mPainter);
        path->stroke(*mPainter);
    }
    mPainter->restore();
}

void CDDDrawer::StrokeAndFillGradientLinearFigure(BezierPath* path, double x, double y, double w,
                                                  double h, double angle, const CDDColor* stroke,
                                                  const CDDPen* pen, bool flipX, bool flipY,
                                                  double A, double O, double G, const CDDColor* c1,
                                                  const CDDColor* c2) const
{
    strokeAndFillGradientFigure(path, x, y, w, h, angle, stroke, pen, flipX, flipY, c1, c2,
                                [&](const QRectF& box, const QColor& a, const QColor& b) {
                                    fillLinearShading(box, A, O, G, a, b);
                                });
}

void CDDDrawer::StrokeAndFillGradientRadialFigure(BezierPath* path, double x, double y, double w,
                                                  double h, double angle, const CDDColor* stroke,
                                                  const CDDPen* pen, bool flipX, bool flipY,
                                                  double A, double O, double R, const CDDColor* c1,
                                                  const CDDColor* c2) const
{
    strokeAndFillGradientFigure(path, x, y, w, h, angle, stroke, pen, flipX, flipY, c1, c2,
                                [&](const QRectF& box, const QColor& a, const QColor& b) {
                                    fillRadialShading(box, A, O, R, a, b);
                                });
}

void CDDDrawer::fillGradientInImage(const BezierPath* path, double x, double y, double w, double h,
                                    bool flipX, bool flipY, bool radial, double A, double O,
                                    double GR, const CDDColor* c1, const CDDColor* c2,
                                    signed char flipImage) const
{
    if (!mPainter || !path || !hasColor(c1) || !hasColor(c2) || !(w > 0.0) || !(h > 0.0))
        return;
    mPainter->save();

    // Only the bounds of the placed path are needed; the caller's path stays.
    BezierPath placed(*path);
    if (flipImage) {
        QTransform t = QTransform::fromScale(flipX ? -1.0 : 1.0, -1.0);
        t = QTransform::fromTranslate(0.0, -(2 * y + h)) * t;
        if (flipX)
            t = QTransform::fromTranslate(-(2 * x + w), 0.0) * t;
        placed.transform(t);
    } else if (flipX || flipY) {
        placed.transform(QTransform(flipX ? -1.0 : 1.0, 0.0, 0.0, flipY ? -1.0 : 1.0,
                                    flipX ? 2 * x + w : 0.0, flipY ? 2 * y + h : 0.0));
    }
    const QRectF target = placed.bounds();

    // The gradient image at the target's device resolution, within a budget
    // that keeps high zoom levels from allocating without bound.
    const QTransform device = mPainter->combinedTransform();
    double k = std::sqrt(std::abs(device.determinant()));
    if (!(k > 0.0) || !std::isfinite(k))
        k = 1.0;
    constexpr double kMaxSide = 4096.0;
    k = std::min(k, kMaxSide / std::max(w, h));
    QImage image(std::max(1, int(std::ceil(w * k))), std::max(1, int(std::ceil(h * k))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(double(image.width()) / w, double(image.height()) / h);
        if (radial)
            paintRadial(p, QRectF(x, y, w, h), A, O, GR, c1->getData(), c2->getData());
        else
            paintLinear(p, QRectF(x, y, w, h), A, O, GR, c1->getData(), c2->getData());
    }
    // Source-atop: the gradient takes the colour of what is drawn there and
    // leaves transparent areas transparent.
    mPainter->setCompositionMode(QPainter::CompositionMode_SourceAtop);
    mPainter->setOpacity(1.0);
    const double sx = double(image.width()) / w;
    const double sy = double(image.height()) / h;
    mPainter->drawImage(target, image, QRectF(x * sx, y * sy, w * sx, h * sy));
    mPainter->restore();
}

void CDDDrawer::FillGradientLinearFigureInImage(const BezierPath* path, double x, double y,
                                                double w, double h, double /*angle*/, bool flipX,
                                                bool flipY, double A, double O, double G,
                                                const CDDColor* c1, const CDDColor* c2,
                                                signed char flipImage) const
{
    fillGradientInImage(path, x, y, w, h, flipX, flipY, false, A, O, G, c1, c2, flipImage);
}

void CDDDrawer::FillGradientRadialFigureInImage(const BezierPath* path, double x, double y,
                                                double w, double h, double /*angle*/, bool flipX,
                                                bool flipY, double A, double O, double R,
                                                const CDDColor* c1, const CDDColor* c2,
                                                signed char flipImage) const
{
    fillGradientInImage(path, x, y, w, h, flipX, flipY, true, A, O, R, c1, c2, flipImage);
}
