#include "drawing/CDDPDFData.h"

#include "drawing/CDDDrawer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <functional>

namespace {

// One PDF page of the size (points) painted by the function; empty when the
// writer cannot be set up.
QByteArray writePdf(const QSizeF& size, const std::function<void(QPainter&)>& paint)
{
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width()) ||
        !std::isfinite(size.height()))
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    {
        QPdfWriter writer(&buffer);
        // Painter units are points, as the page objects draw in points.
        writer.setResolution(72);
        const QPageLayout layout(
            QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        if (!writer.setPageLayout(layout))
            return QByteArray();
        QPainter painter;
        if (!painter.begin(&writer))
            return QByteArray();
        paint(painter);
        painter.end();
    }
    return bytes.startsWith("%PDF") ? bytes : QByteArray();
}

} // namespace

QByteArray CDDPDFData::PDFDataForComponents(const std::vector<CDDDrawable*>* components)
{
    if (!components || components->empty())
        return QByteArray();
    // Every object is covered, not only the first; the page is whole points
    // wide and high, grown outwards so nothing is cut.
    QRectF area;
    for (CDDDrawable* object : *components) {
        if (object)
            area = area.isNull() ? object->drawableRect() : area.united(object->drawableRect());
    }
    if (area.isEmpty())
        return QByteArray();
    const double left = std::floor(area.left());
    const double top = std::floor(area.top());
    const QRectF page(left, top, std::ceil(area.right()) - left, std::ceil(area.bottom()) - top);

    return writePdf(page.size(), [&](QPainter& painter) {
        CDDDrawer drawer(false);
        drawer.setPainter(&painter, CDDDrawer::Target::Pdf);
        drawer.mScale = 600.0 / 72.0;
        painter.translate(-page.x(), -page.y());
        for (CDDDrawable* object : *components) {
            if (!object)
                continue;
            painter.save();
            object->drawWith(drawer);
            painter.restore();
        }
        drawer.setPainter(nullptr, CDDDrawer::Target::Pdf);
    });
}

QImage CDDPDFData::dragComponentImage(CDDDrawable* object, double scale)
{
    if (!object || !(scale > 0) || !std::isfinite(scale))
        return QImage();
    const QSizeF size = object->drawableSize();
    const double w = std::ceil((std::abs(size.width()) + 2) * scale);
    const double h = std::ceil((std::abs(size.height()) + 2) * scale);
    if (!(w >= 1) || !(h >= 1) || w * h > double(kMaxDragPixels))
        return QImage();
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.translate(1, 1);
    CDDDrawer drawer(false);
    drawer.setPainter(&painter, CDDDrawer::Target::Bitmap);
    drawer.mScale = scale;
    object->drawWith(drawer);
    drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);
    painter.end();
    return image;
}

QByteArray CDDPDFData::PDFDataForBezierPath(const QSizeF& size, const platform::BezierPath* path)
{
    if (!path)
        return QByteArray();
    return writePdf(size, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qt::black));
        path->fill(painter);
    });
}
