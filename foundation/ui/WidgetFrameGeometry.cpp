#include "foundation/ui/WidgetFrameGeometry.h"

#include <QRectF>
#include <QWidget>
#include <algorithm>

namespace {

QRectF frameOf(const QWidget* widget)
{
    return QRectF(widget->geometry());
}

void setFrame(QWidget* widget, const QRectF& frame)
{
    // Rounding the edges rather than origin and size keeps an edge that did
    // not move exactly where it was.
    const int left = qRound(frame.left());
    const int top = qRound(frame.top());
    const int right = qRound(frame.left() + frame.width());
    const int bottom = qRound(frame.top() + frame.height());
    widget->setGeometry(left, top, right - left, bottom - top);
}

// Corners of moveFrameByCorner: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
QPointF anchorCorner(const QRectF& f, int corner)
{
    switch (corner) {
    case 0:
        return QPointF(f.left(), f.top() + f.height());
    case 1:
        return QPointF(f.left(), f.top());
    case 2:
        return QPointF(f.left() + f.width(), f.top());
    case 3:
        return QPointF(f.left() + f.width(), f.top() + f.height());
    default:
        return QPointF(0.0, 0.0);
    }
}

// Corners of moveFrameCorner: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right.
QPointF draggedCorner(const QRectF& f, int corner)
{
    switch (corner) {
    case 0:
        return QPointF(f.left(), f.top());
    case 1:
        return QPointF(f.left(), f.top() + f.height());
    case 2:
        return QPointF(f.left() + f.width(), f.top() + f.height());
    case 3:
        return QPointF(f.left() + f.width(), f.top());
    default:
        return QPointF(0.0, 0.0);
    }
}

} // namespace

void moveFrameByDx(QWidget* widget, double dx, double dy)
{
    if (!widget) {
        return;
    }
    setFrame(widget, frameOf(widget).translated(dx, dy));
}

void resizeFrameByDx(QWidget* widget, double dx, double dy)
{
    if (!widget) {
        return;
    }
    QRectF f = frameOf(widget);
    f.setSize(QSizeF(f.width() + dx, f.height() + dy));
    setFrame(widget, f);
}

void moveFrameByCorner(QWidget* widget, int corner, const QWidget* toWidget, int toCorner)
{
    if (!widget || !toWidget) {
        return;
    }
    const QRectF f = frameOf(widget);
    const QPointF from = anchorCorner(f, corner);
    const QPointF to = anchorCorner(frameOf(toWidget), toCorner);
    setFrame(widget, f.translated(to - from));
}

void moveFrameCorner(QWidget* widget, int corner, double dx, double dy)
{
    if (!widget) {
        return;
    }
    const QRectF f = frameOf(widget);
    const bool known = corner >= 0 && corner <= 3;
    const QPointF moved = draggedCorner(f, corner) + QPointF(dx, dy);
    const QPointF fixed = known ? draggedCorner(f, (corner + 2) % 4) : QPointF(0.0, 0.0);
    const double left = std::min(moved.x(), fixed.x());
    const double top = std::min(moved.y(), fixed.y());
    setFrame(widget, QRectF(left, top, std::max(moved.x(), fixed.x()) - left,
                            std::max(moved.y(), fixed.y()) - top));
}
