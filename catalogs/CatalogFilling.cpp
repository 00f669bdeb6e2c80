/*
 * Filters browser records down to cells in one pass over the list. A record that carries its own
 * image gets that image at once, registered under a free name; one without is checked on disk and
 * gets a reference string instead. The form of that reference depends on whether the folder is the
 * clip-art folder and whether the name marks a movie. Each cell is stamped with the caller's
 * generation.
 */
#include "catalogs/CatalogFilling.h"

#include "catalogs/CatalogReferences.h"
#include "platform/image/ImageRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace catalog {

namespace {

bool isSameFolder(const QString& a, const QString& b)
{
    // Compares the cleaned texts, so "/art/" equals "/art", but links are not followed.
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The image a record brings along, whether as an Image or as pixels.
platform::Image recordImage(const QVariant& value)
{
    if (value.canConvert<platform::Image>() && value.metaType() == QMetaType::fromType<platform::Image>())
        return value.value<platform::Image>();
    if (value.metaType() == QMetaType::fromType<QImage>())
        return platform::Image::fromBitmap(value.value<QImage>());
    return platform::Image();
}

// With FULLSIZE_cat and FULLSIZE_cat1 both taken, the image becomes FULLSIZE_cat2. The answer of
// setName() decides, even after contains() has found the name free.
void nameGivenImage(const platform::Image& image, const QString& name)
{
    const QString base = kFullSize + name;
    if (image.setName(base))
        return;
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!platform::ImageRegistry::contains(candidate) && image.setName(candidate))
            return;
    }
}

} // namespace

QString hintOfRecord(const QVariantMap& record)
{
    const QString hint = record.value(QStringLiteral("hint")).toString();
    if (!hint.isEmpty())
        return hint;
    return QFileInfo(record.value(QStringLiteral("name")).toString()).completeBaseName();
}

FillResult cellsForRecords(const QVariantList& records, const QString& folder,
                           const QString& clipArtFolder, quint64 generation)
{
    FillResult result;
    const QString base = folder.isNull() ? QString(QLatin1String("")) : folder;
    result.toolTipFormat =
        QDir::fromNativeSeparators(base).split(QLatin1Char('/')).contains(QLatin1String("BasicShapes"))
            ? 1
            : 0;
    const bool inClipArt = isSameFolder(base, clipArtFolder);
    for (const QVariant& entry : records) {
        const QVariantMap record = entry.toMap();
        const QString name = record.value(QStringLiteral("name")).toString();
        CCPictCellData cell;
        cell.generation = generation;
        cell.setItemDictionary(record);
        cell._imageHint = hintOfRecord(record);
        if (record.contains(QStringLiteral("image"))) {
            const platform::Image image = recordImage(record.value(QStringLiteral("image")));
            // An image entry that yields nothing drops the record, even when its name is that of
            // an existing file.
            if (image.isNull())
                continue;
            nameGivenImage(image, name);
            cell.image = image;
            cell._isImageLoaded = true;
        } else {
            if (name.isEmpty())
                continue;
            const bool movie = name.startsWith(kQtMovieFile);
            // A movie name holds its path after the prefix; other names are taken relative to the
            // folder.
            const QString path = movie ? name.mid(kQtMovieFile.size()) : QDir(base).filePath(name);
            if (!QFileInfo::exists(path))
                continue;
            // From folder "/pics", "a.png" becomes "PREFIX_FILE/pics/a.png"; a movie keeps its
            // QT_MOVIE_FILE form in any folder.
            cell.setImageReference(!inClipArt && !movie ? kPrefixFile + path : name);
        }
        result.cells.push_back(std::move(cell));
    }
    return result;
}

} // namespace catalog
