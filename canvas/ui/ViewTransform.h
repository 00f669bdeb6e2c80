#pragma once

// How the canvas maps page points (y down) to its widget's pixels and back.
// One scale (screen pixels per point: the zoom times the display factor; the
// device pixel ratio stays Qt's) and the widget pixel where the page's
// top-left corner lies. Painting and every event conversion use it, so that
// what is drawn and what is hit agree.

#include <QPointF>
#include <QRectF>
#include <QTransform>

struct ViewTransform
{
    double scale = 1.0;
    QPointF origin;

    QTransform pageToWidget() const
    {
        return QTransform(scale, 0.0, 0.0, scale, origin.x(), origin.y());
    }
    QPointF toPage(const QPointF& widget) const { return (widget - origin) / scale; }
    QRectF toPage(const QRectF& widget) const
    {
        return QRectF(toPage(widget.topLeft()), toPage(widget.bottomRight()));
    }
    QPointF toWidget(const QPointF& page) const { return page * scale + origin; }
    // Half a screen pixel in points.
    double halfPixel() const { return 0.5 / scale; }
    // The point handed to the editing controller for an event at the widget
    // point: on the centre of the pixel, half a pixel up and left.
    QPointF toController(const QPointF& widget) const
    {
        const QPointF p = toPage(widget);
        return QPointF(p.x() - halfPixel(), p.y() - halfPixel());
    }
};
