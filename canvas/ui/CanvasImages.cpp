/*
 * Turns a name into a pixmap and remembers it. A request tries the cache, then checks the name,
 * then reads the double-density file where the screen asks for it, and last the plain file.
 * sizeOfImage takes the same path.
 */
#include "canvas/ui/CanvasImages.h"

#include "drawing/ApplicationImages.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QtDebug>

namespace {

// A picture in the resources is a small interface image: anything larger is
// not one of ours and is not decoded.
constexpr int kMaxSide = 512;

QPixmap readPicture(const QString& path, qreal ratio)
{
    QImageReader reader(path, "png");
    // The size is asked for before the pixels are decoded; an unreadable file reports an invalid
    // one and ends here too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return QPixmap();
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

} // namespace

QString CanvasImages::folder()
{
    return applicationImagesPath();
}

QPixmap CanvasImages::imageNamed(const QString& name)
{
    static QHash<QString, QPixmap> cache;
    static QSet<QString> missing;
    if (const auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    // The name becomes part of a path, so one that could lead out of the folder gives a null
    // pixmap, unlogged.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return QPixmap();
    const QString base = folder() + QLatin1Char('/') + name;
    QPixmap picture;
    if (qApp && qApp->devicePixelRatio() > 1.0 &&
        QFileInfo::exists(base + QStringLiteral("@2x.png")))
        picture = readPicture(base + QStringLiteral("@2x.png"), 2.0);
    if (picture.isNull())
        picture = readPicture(base + QStringLiteral(".png"), 1.0);
    if (picture.isNull()) {
        // Failures are not cached: later calls try the disk again but stay silent.
        if (!missing.contains(name)) {
            missing.insert(name);
            qWarning().noquote() << "The picture" << name << "is missing from" << folder();
        }
        return picture;
    }
    cache.insert(name, picture);
    return picture;
}

QSize CanvasImages::sizeOfImage(const QString& name)
{
    const QPixmap picture = imageNamed(name);
    if (picture.isNull())
        return QSize();
    // 64 x 32 pixels at ratio 2 give 32 x 16.
    return (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
}
