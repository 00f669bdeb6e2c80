#include "catalogs/ui/CCiPhotoCell.h"

#include "platform/image/ImageRegistry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using platform::Image;
using platform::ImageRegistry;

QRectF CCiPhotoCell::pictureBox(const QRectF& d)
{
    return QRectF(std::ceil(d.x() + 5), d.y() + 5, d.width() - 10, d.height() - 28);
}

QRectF CCiPhotoCell::imageRectForBox(const QSizeF& imageSize, const QRectF& box)
{
    if (imageSize.isEmpty() || box.isEmpty())
        return QRectF();
    QSizeF size;
    if (imageSize.width() / imageSize.height() > box.width() / box.height())
        size = QSizeF(box.width(), box.width() * imageSize.height() / imageSize.width());
    else
        size = QSizeF(box.height() * imageSize.width() / imageSize.height(), box.height());
    size = QSizeF(std::floor(size.width()), std::floor(size.height()));
    return QRectF(box.x() + (box.width() - size.width()) / 2,
                  box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
}

QRectF CCiPhotoCell::imageRectForBounds(const CCiPhotoCellData& cell, const QRectF& d)
{
    if (cell.image.isNull())
        return QRectF();
    return imageRectForBox(cell.image.size(), pictureBox(d));
}

bool CCiPhotoCell::loadImage(CCiPhotoCellData& cell, const QRectF& d, qreal devicePixelRatio)
{
    if (cell._isImageLoaded && !cell.image.isNull())
        return true;
    if (cell._imageRef.isEmpty())
        return false;
    Image named = ImageRegistry::imageNamed(cell._imageRef);
    if (named.isNull()) {
        QImageReader reader(cell._imageRef);
        reader.setAutoTransform(true);
        QSize source = reader.size();
        if (!source.isValid() || qint64(source.width()) * source.height() > Image::kMaxPixels)
            return false;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            source.transpose();
        // The picture's proportions at the size of the cell's drawing
        // rectangle (in device pixels), so that a large file is decoded small.
        const QSizeF box = d.size() * std::max<qreal>(1, devicePixelRatio);
        QSizeF fitted = source.width() * box.height() > source.height() * box.width()
                            ? QSizeF(box.width(), box.width() * source.height() / source.width())
                            : QSizeF(box.height() * source.width() / source.height(), box.height());
        QSize scaled(std::max(1, int(std::lround(fitted.width()))),
                     std::max(1, int(std::lround(fitted.height()))));
        if (scaled.width() > source.width() || scaled.height() > source.height())
            scaled = source;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
        const QImage pixels = reader.read();
        if (pixels.isNull())
            return false;
        named =
            Image::fromBitmap(pixels, QSizeF(pixels.size()) / std::max<qreal>(1, devicePixelRatio));
        if (!named.setName(cell._imageRef)) {
            // Another grid registered it meanwhile: share that one.
            const Image existing = ImageRegistry::imageNamed(cell._imageRef);
            if (!existing.isNull())
                named = existing;
        }
        ImageRegistry::retain(named);
    }
    cell.image = named;
    cell._isImageLoaded = true;
    return true;
}

void CCiPhotoCell::drawInteriorWithFrame(QPainter& painter, CCiPhotoCellData& cell,
                                         const QRectF& frame, bool selected, qreal devicePixelRatio)
{
    const QRectF d = frame;
    if (!loadImage(cell, d, devicePixelRatio))
        return;
    const QRectF box = pictureBox(d);
    const QRectF picture = imageRectForBox(cell.image.size(), box);
    if (picture.isEmpty())
        return;

    // A soft shadow around the picture: rings fading outwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (int ring = 5; ring >= 1; --ring) {
        painter.setBrush(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.07f));
        painter.drawRoundedRect(picture.adjusted(-ring, -ring + 1, ring, ring + 1), ring, ring);
    }
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(picture, cell.image.pixels());
    painter.restore();

    if (!cell._imageName.isEmpty()) {
        QFont font = painter.font();
        font.setPointSizeF(12);
        const QFontMetricsF metrics(font);
        const double natural = metrics.horizontalAdvance(cell._imageName);
        const double top = picture.bottom() + 5;
        const double left =
            natural >= box.width() ? box.left() + 3 : frame.left() + (frame.width() - natural) / 2;
        const double width = box.width() - (left - box.left());
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(left, top, std::max(0.0, width), 18),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         metrics.elidedText(cell._imageName, Qt::ElideRight, std::max(0.0, width)));
        painter.restore();
    }

    if (selected) {
        const QRectF ring = picture.adjusted(-3, -3, 3, 3);
        const double radius = 0.05 * std::min(ring.width(), ring.height());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor::fromRgbF(245 / 255.0f, 204 / 255.0f, 67 / 255.0f, 1.0f), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, radius, radius);
        painter.restore();
    }
}
