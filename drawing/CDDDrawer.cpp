#include "drawing/CDDDrawer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <numbers>

using platform::BezierPath;

namespace {

// Paths are handed to the platform in single precision, as stored outlines
// always were.
QPointF fpoint(double x, double y)
{
    return QPointF(float(x), float(y));
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

CDDDrawer::CDDDrawer(bool forceScreen) : mForceScreen(forceScreen)
{
    // Address-area labels: left aligned on one line, cut at the tail.
    mLabelParagraphStyle.setAlignment(Qt::AlignLeft);
    mLabelParagraphStyle.setWrapMode(QTextOption::NoWrap);
}

CDDDrawer::CDDDrawer(QPaintDevice* device, Target target, bool forceScreen) : CDDDrawer(forceScreen)
{
    mTarget = target;
    if (!device)
        return;
    mOwnedPainter = std::make_unique<QPainter>();
    if (!mOwnedPainter->begin(device)) {
        qWarning("CDDDrawer: cannot paint on the device");
        mOwnedPainter.reset();
        return;
    }
    mPainter = mOwnedPainter.get();
    prepare(mPainter);
}

CDDDrawer::~CDDDrawer()
{
    if (mOwnedPainter && mOwnedPainter->isActive())
        mOwnedPainter->end();
}

void CDDDrawer::setPainter(QPainter* painter, Target target)
{
    if (mOwnedPainter) {
        if (mOwnedPainter->isActive())
            mOwnedPainter->end();
        mOwnedPainter.reset();
    }
    mPainter = painter;
    mTarget = target;
    if (mPainter)
        prepare(mPainter);
}

void CDDDrawer::prepare(QPainter* painter)
{
    // The model draws smooth outlines and, unless told otherwise, fills in
    // black, as its graphics contexts always did.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (painter->brush().style() == Qt::NoBrush)
        painter->setBrush(QColor(Qt::black));
}

// ---- Pixel snapping --------------------------------------------------------

void CDDDrawer::SnapRect(double* x, double* y, double* w, double* h) const
{
    const double s = mScale;
    // The half is added in points before scaling: at scale 1 a coordinate goes
    // to the nearest whole point, at scale 2 to a multiple of one half.
    auto snap = [s](double v) { return std::floor((v + 0.5) * s) / s; };
    if (x) {
        const double sx = snap(*x);
        if (w)
            *w = snap(sx + *w) - sx;
        *x = sx;
    }
    if (y) {
        const double sy = snap(*y);
        if (h)
            *h = snap(sy + *h) - sy;
        *y = sy;
    }
}

void CDDDrawer::SnapRect(float* x, float* y, float* w, float* h) const
{
    double dx = x ? *x : 0.0;
    double dy = y ? *y : 0.0;
    double dw = w ? *w : 0.0;
    double dh = h ? *h : 0.0;
    SnapRect(x ? &dx : nullptr, y ? &dy : nullptr, w ? &dw : nullptr, h ? &dh : nullptr);
    if (x)
        *x = float(dx);
    if (y)
        *y = float(dy);
    if (w)
        *w = float(dw);
    if (h)
        *h = float(dh);
}

void CDDDrawer::adjustPositionAndWidth(float& position, float& width) const
{
    const double s = mScale;
    double devWidth = std::abs(double(width) * s);
    if (devWidth > 1.0)
        devWidth = std::round(devWidth);
    // A thin or odd-width line sits on a whole device pixel plus one half more
    // than an even-width line, so that its edges fall on pixel boundaries.
    double devPosition = std::floor(double(position) * s) + 0.5;
    if (devWidth < 1.0 || (long long)(std::floor(devWidth)) % 2 == 1)
        devPosition += 0.5;
    width = float(devWidth / s);
    position = float(devPosition / s);
}

QRectF CDDDrawer::peAdjusting(const QRectF& rect) const
{
    if (rect.width() <= 0.0 || rect.height() <= 0.0)
        qWarning("peAdjust: the width or height of Rectangle is 0 or negative");
    const double s = mScale;
    const double ix = std::floor(rect.x() * s);
    const double iy = std::floor(rect.y() * s);
    const double iw = std::ceil((rect.x() + rect.width()) * s) - ix;
    const double ih = std::ceil((rect.y() + rect.height()) * s) - iy;
    return QRectF((ix + 0.5) / s, (iy + 0.5) / s, iw / s, ih / s);
}

// ---- Pixel-aligned lines ---------------------------------------------------

void CDDDrawer::drawLine(const QPointF& from, const QPointF& to, float width,
                         const QColor& color) const
{
    if (!mPainter)
        return;
    mPainter->save();
    CDDColor(color).set(mPainter);
    BezierPath path;
    path.moveTo(from);
    path.lineTo(to);
    path.setLineWidth(width);
    path.stroke(*mPainter);
    mPainter->restore();
}

void CDDDrawer::peAxisLine(axis a, float start, float startWidth, float startShift, float end,
                           float endWidth, float endShift, float at, float width,
                           const QColor& color) const
{
    if (a != horizontal && a != vertical) {
        qWarning("%i is unhandled value of type axis", int(a));
        return;
    }
    adjustPositionAndWidth(start, startWidth);
    adjustPositionAndWidth(end, endWidth);
    adjustPositionAndWidth(at, width);
    const float from = start + startShift * startWidth;
    const float to = end + endShift * endWidth;
    if (a == horizontal)
        drawLine(QPointF(from, at), QPointF(to, at), width, color);
    else
        drawLine(QPointF(at, from), QPointF(at, to), width, color);
}

void CDDDrawer::peStrokRect(const QRectF& rect, float width, const QColor& color) const
{
    const float x = float(rect.x());
    const float y = float(rect.y());
    const float w = float(rect.width());
    const float h = float(rect.height());
    peAxisLine(horizontal, x, width, -0.5f, x + w, width, -0.5f, y, width, color);
    peAxisLine(vertical, y, width, -0.5f, y + h, width, -0.5f, x + w, width, color);
    peAxisLine(horizontal, x + w, width, 0.5f, x, width, 0.5f, y + h, width, color);
    peAxisLine(vertical, y + h, width, 0.5f, y, width, 0.5f, x, width, color);
}

// ---- Lines and rectangles with the model's colour and pen ------------------

void CDDDrawer::StrokeLine(double x1, double y1, double x2, double y2, const CDDColor* color,
                           const CDDPen* pen, double angle) const
{
    if (!mPainter)
        return;
    mPainter->save();
    SnapRect(&x1, &y1, nullptr, nullptr);
    SnapRect(&x2, &y2, nullptr, nullptr);
    if (angle != 0.0) {
        const double mx = x1 + (x2 - x1) / 2;
        const double my = y1 + (y2 - y1) / 2;
        mPainter->translate(mx, my);
        mPainter->rotate(degrees(angle));
        mPainter->translate(-mx, -my);
    }
    if (color)
        color->set(mPainter);
    BezierPath path;
    if (pen)
        pen->set(&path);
    path.moveTo(fpoint(x1, y1));
    path.lineTo(fpoint(x2, y2));
    path.stroke(*mPainter);
    mPainter->restore();
}

void CDDDrawer::StrokeRect(double x, double y, double w, double h, const CDDColor* color,
                           const CDDPen* pen) const
{
    if (!mPainter)
        return;
    SnapRect(&x, &y, &w, &h);
    BezierPath path = BezierPath::rect(QRectF(fpoint(x, y), fpoint(x + w, y + h)));
    if (pen) {
        path.setLineWidth(pen->mWidth);
        pen->set(&path);
    }
    if (color)
        color->set(mPainter);
    path.stroke(*mPainter);
}

void CDDDrawer::StrokeVerticalLine(double x, double y1, double y2, const CDDColor* color,
                                   const CDDPen* pen) const
{
    if (!mPainter)
        return;
    SnapRect(&x, nullptr, nullptr, nullptr);
    BezierPath path;
    path.moveTo(fpoint(x, std::min(y1, y2)));
    path.lineTo(fpoint(x, std::max(y1, y2)));
    if (pen)
        path.setLineWidth(pen->mWidth);
    if (color)
        color->set(mPainter);
    path.stroke(*mPainter);
}

void CDDDrawer::StrokeHorizontalLine(double x1, double x2, double y, const CDDColor* color,
                                     const CDDPen* pen) const
{
    if (!mPainter)
        return;
    SnapRect(nullptr, &y, nullptr, nullptr);
    BezierPath path;
    path.moveTo(fpoint(std::min(x1, x2), y));
    path.lineTo(fpoint(std::max(x1, x2), y));
    if (pen)
        path.setLineWidth(pen->mWidth);
    if (color)
        color->set(mPainter);
    path.stroke(*mPainter);
}

// ---- Figures ---------------------------------------------------------------

void CDDDrawer::applyFigureTransform(double x, double y, double w, double h, double angle,
                                     bool flipX, bool flipY) const
{
    if (angle != 0.0) {
        const double cx = x + w / 2;
        const double cy = y + h / 2;
        mPainter->translate(cx, cy);
        mPainter->rotate(degrees(angle));
        mPainter->translate(-cx, -cy);
    }
    // Mirrored about its own box, so that a flipped figure stays in place.
    mPainter->scale(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
    if (flipY)
        mPainter->translate(0.0, -(2 * y + h));
    if (flipX)
        mPainter->translate(-(2 * x + w), 0.0);
}

void CDDDrawer::StrokeAndFillFigure(BezierPath* path, double x, double y, double w, double h,
                                    double angle, const CDDColor* stroke, const CDDPen* pen,
                                    const CDDColor* fill, bool flipX, bool flipY) const
{
    if (!mPainter || !path)
        return;
    mPainter->save();
    if (pen)
        pen->set(path);
    applyFigureTransform(x, y, w, h, angle, flipX, flipY);
    path->setMiterLimit(25.0);
    if (fill) {
        fill->set(mPainter);
        path->fill(*mPainter);
    }
    if (stroke) {
        stroke->set(mPainter);
        path->stroke(*mPainter);
    }
    mPainter->restore();
}

void CDDDrawer::DrawFigure(BezierPath* path, double x, double y, double w, double h, double angle,
                           const CDDColor* color, const CDDPen* pen, bool flipX, bool flipY) const
{
    if (!mPainter || !path)
        return;
    if (pen)
        pen->set(path);
    if (color)
        color->set(mPainter);
    mPainter->save();
    applyFigureTransform(x, y, w, h, angle, flipX, flipY);
    path->setMiterLimit(25.0);
    if (pen)
        path->stroke(*mPainter);
    else
        path->fill(*mPainter);
    mPainter->restore();
}

void CDDDrawer::DrawSeparator(double x, double y, double w, double h, double angle, int kind,
                              const CDDColor* color, const CDDPen* pen, bool flipX,
                              bool flipY) const
{
    if (!mPainter)
        return;
    float x1, y1, x2, y2;
    switch (kind) {
    case 1:
        x1 = float(x + w / 2), y1 = float(y), x2 = float(x + w / 2), y2 = float(y + h);
        break;
    case 2:
        x1 = float(x), y1 = float(y), x2 = float(x + w), y2 = float(y + h);
        break;
    case 3:
        x1 = float(x + w), y1 = float(y), x2 = float(x), y2 = float(y + h);
        break;
    default: // 0, and any kind a newer or damaged document might carry
        x1 = float(x), y1 = float(y + h / 2), x2 = float(x + w), y2 = float(y + h / 2);
        break;
    }
    SnapRect(&x1, &y1, nullptr, nullptr);
    SnapRect(&x2, &y2, nullptr, nullptr);
    mPainter->save();
    applyFigureTransform(x, y, w, h, angle, flipX, flipY);
    BezierPath path;
    path.moveTo(QPointF(x1, y1));
    path.lineTo(QPointF(x2, y2));
    if (color)
        color->set(mPainter);
    if (pen)
        pen->set(&path);
    path.stroke(*mPainter);
    mPainter->restore();
}

bool CDDDrawer::IsPointInPath(const BezierPath* path, double px, double py, double x, double y,
                              double w, double h, bool flipX, bool flipY) const
{
    if (!path)
        return false;
    if (!flipX && !flipY)
        return path->containsPoint(QPointF(float(px), float(py)));
    // The caller's path stays as it is: the mirror is applied to a copy.
    BezierPath mirrored(*path);
    mirrored.transform(QTransform(flipX ? -1.0 : 1.0, 0.0, 0.0, flipY ? -1.0 : 1.0,
                                  flipX ? 2 * x + w : 0.0, flipY ? 2 * y + h : 0.0));
    return mirrored.containsPoint(QPointF(float(px), float(py)));
}

// ---- Colour functions of shadings ------------------------------------------

void Interpolate(const void* info, const float* in, float* out)
{
    if (!out)
        return;
    const auto* colors = static_cast<const QList<QColor>*>(info);
    if (!colors || colors->isEmpty()) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    const QColor first = colors->at(0).toRgb();
    const QColor second = (colors->size() > 1 ? colors->at(1) : colors->at(0)).toRgb();
    const float t = in ? in[0] : 0.0f;
    const float a[4] = {float(first.redF()), float(first.greenF()), float(first.blueF()),
                        float(first.alphaF())};
    const float b[4] = {float(second.redF()), float(second.greenF()), float(second.blueF()),
                        float(second.alphaF())};
    for (int i = 0; i < 4; ++i)
        out[i] = (1.0f - t) * a[i] + t * b[i];
}

void ReleaseInfo(void* info)
{
    delete static_cast<QList<QColor>*>(info);
}
