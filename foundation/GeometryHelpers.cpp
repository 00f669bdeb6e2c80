#include "foundation/GeometryHelpers.h"

#include "foundation/CoreHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void rotatePoint(double* x, double* y, double angle, double cx, double cy)
{
    if (!x || !y) {
        return;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = *x - cx;
    const double dy = *y - cy;
    *x = cx + c * dx - s * dy;
    *y = cy + s * dx + c * dy;
}

QRectF multRect(const QRectF& rect, double k)
{
    return QRectF(rect.x() * k, rect.y() * k, rect.width() * k, rect.height() * k);
}

QPointF centerRect(const QRectF& rect)
{
    return QPointF(rect.x() + rect.width() / 2.0, rect.y() + rect.height() / 2.0);
}

QRectF makeRectByCenterAndSize(const QPointF& centre, const QSizeF& size)
{
    return QRectF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(),
                  size.height());
}

QSizeF proportionalResizeWidthBy(const QSizeF& size, double width)
{
    if (size.width() == 0.0) {
        return QSizeF(width, size.height());
    }
    return QSizeF(width, width / size.width() * size.height());
}

QSizeF proportionalResizeHeightBy(const QSizeF& size, double height)
{
    if (size.height() == 0.0) {
        return QSizeF(size.width(), height);
    }
    return QSizeF(height / size.height() * size.width(), height);
}

QSizeF insetSize(const QSizeF& size, double inset)
{
    return QSizeF(size.width() - 2.0 * inset, size.height() - 2.0 * inset);
}

QSizeF fit(const QSizeF& size, const QSizeF& box)
{
    // A flat size has no proportions: it fills the box along the dimension it
    // has and stays flat along the other (and 0 × 0 stays 0 × 0).
    if (size.width() == 0.0 || size.height() == 0.0) {
        return QSizeF(size.width() == 0.0 ? 0.0 : box.width(),
                      size.height() == 0.0 ? 0.0 : box.height());
    }
    const double h = box.width() / size.width() * size.height();
    if (box.height() > h) {
        return QSizeF(box.width(), h);
    }
    return QSizeF(size.width() * box.height() / size.height(), box.height());
}

QPointF peAdjusting(const QPointF& point, double scale)
{
    auto adjust = [scale](double v) {
        const double pixel = std::floor(float(v * scale));
        const double centred = v >= 0.0 ? (pixel + 0.5) / scale : (pixel - 0.5) / scale;
        return double(float(centred));
    };
    return QPointF(adjust(point.x()), adjust(point.y()));
}

QRectF outliningRect(const QRectF& rect, double angle)
{
    double whole = 0.0;
    if (std::modf(angle / std::numbers::pi, &whole) == 0.0) {
        return rect;
    }
    // The interface transforms work in single precision; the bounds of the
    // turned corners come out exactly as the screen code computes them.
    const float a = float(angle);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float cx = float(rect.x() + rect.width() / 2.0);
    const float cy = float(rect.y() + rect.height() / 2.0);
    const float xs[4] = {float(rect.x()), float(rect.x() + rect.width()),
                         float(rect.x() + rect.width()), float(rect.x())};
    const float ys[4] = {float(rect.y()), float(rect.y()), float(rect.y() + rect.height()),
                         float(rect.y() + rect.height())};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const float dx = xs[i] - cx;
        const float dy = ys[i] - cy;
        const float x = c * dx - s * dy + cx;
        const float y = s * dx + c * dy + cy;
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return QRectF(minX, minY, double(maxX) - minX, double(maxY) - minY);
}

QList<QRectF> buildNearestSquares(const QPointF& point, double side)
{
    QList<QRectF> squares;
    squares.reserve(8);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            if (i == 0 && j == 0) {
                continue;
            }
            const QPointF centre(point.x() + i * side, point.y() + j * side);
            squares.append(makeRectByCenterAndSize(centre, QSizeF(side, side)));
        }
    }
    return squares;
}

int sortFunctionDistanceCenterRectFromPoint(const QRectF& first, const QRectF& second,
                                            const QPointF& point)
{
    const QPointF a = centerRect(first);
    const QPointF b = centerRect(second);
    const double da = std::hypot(a.x() - point.x(), a.y() - point.y());
    const double db = std::hypot(b.x() - point.x(), b.y() - point.y());
    if (db > da) {
        return -1;
    }
    if (da > db) {
        return 1;
    }
    return 0;
}

int lookRotateCursorByAngle(double angle)
{
    // Sector i spans i·π/4 ± π/8. Working out the sector arithmetically keeps
    // an angle on a border from failing the strict between-test of both
    // neighbours: it simply belongs to the later sector.
    static constexpr int kCursors[8] = {259, 260, 261, 262, 263, 264, 257, 258};
    const double a = QVNormalizeMathAngle(angle);
    if (!std::isfinite(a)) {
        return 259;
    }
    constexpr double eighth = std::numbers::pi / 4.0;
    const int sector = int(std::floor((a + eighth / 2.0) / eighth)) % 8;
    return kCursors[std::clamp(sector, 0, 7)];
}
