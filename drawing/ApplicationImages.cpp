/*
 * Finds a picture by name, first in the image registry and then as a PNG in the resources folder.
 * A file that reads well is named and held in a table shared by the whole process, and the table
 * is searched under a lock, so that threads asking together get one image.
 */
#include "drawing/ApplicationImages.h"

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "platform/image/ImageRegistry.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <mutex>

using platform::Image;

namespace {

struct Loaded
{
    std::mutex mutex;
    // The registry keeps no image alive; these stay for the run.
    QHash<QString, Image> images;
};

Loaded& loaded()
{
    static Loaded l;
    return l;
}

} // namespace

QString applicationImagesPath()
{
    return QDir(ApplicationBundle::resourcesPath()).filePath(QStringLiteral("images"));
}

Image applicationImageNamed(const QString& name)
{
    if (name.isEmpty())
        return Image();
    Image image = platform::ImageRegistry::imageNamed(name);
    if (!image.isNull())
        return image;
    // Checked before the name becomes part of a file path.
    if (!CCEnvironment::isPlainFileName(name))
        return Image();

    Loaded& l = loaded();
    std::lock_guard lock(l.mutex);
    if (const auto found = l.images.constFind(name); found != l.images.constEnd())
        return *found;
    const QString file = QDir(applicationImagesPath()).filePath(name + QStringLiteral(".png"));
    if (!QFileInfo(file).isFile())
        return Image();
    image = Image::fromFile(file);
    if (!image.isValid()) {
        qWarning().noquote() << QStringLiteral(
                                    "The application image \"%1\" cannot be read from %2")
                                    .arg(name, file);
        return Image();
    }
    // Reached only for a valid image; a failed read leaves no entry, so the next call tries the
    // file again.
    image.setName(name);
    l.images.insert(name, image);
    return image;
}
