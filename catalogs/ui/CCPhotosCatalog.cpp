/*
 * Turns the media dictionaries of a Photos group into catalog items, and later answers path
 * questions from the dictionary kept in a cell. changeAlbum() hands the group's list to the base
 * class, and itemFor() decides whether an entry is shown and under which name.
 */
#include "catalogs/ui/CCPhotosCatalog.h"

#include "environment/CCEnvironment.h"
#include "catalogs/CCAlbumLibrary.h"
#include "catalogs/CatalogReferences.h"

using namespace AlbumKeys;

CCPhotosCatalog::CCPhotosCatalog(QWidget* parent) : CCLibraryCatalog(parent)
{
    setObjectName(QStringLiteral("photosCatalog"));
    setAction("replaceImagePhotos:");
}

void CCPhotosCatalog::changeAlbum(const QVariantMap& album)
{
    loadPicturesWithKeys(album.value(KeyList).toList());
}

std::optional<CCLibraryCatalog::Item> CCPhotosCatalog::itemFor(const QVariant& value) const
{
    const QVariantMap media = value.toMap();
    const QString thumb = media.value(ThumbPath).toString();
    if (thumb.isEmpty())
        return std::nullopt;
    // An item without its file still shows its thumbnail, by that name.
    QString reference = media.value(ImagePath).toString();
    if (reference.isEmpty())
        reference = thumb;
    const QString caption = media.value(Caption).toString();
    // A missing caption becomes an empty string that is not null.
    return Item{reference, thumb, caption.isNull() ? QStringLiteral("") : caption, media};
}

QString CCPhotosCatalog::imagePathForCell(int index) const
{
    const CCPictCellData* cell = cellAtIndex(index);
    if (!cell)
        return QString();
    const QString stored = cell->_itemDictionary.value(ImagePath).toString();
    // A cell named by its thumbnail for want of a file gives an empty path here, not the
    // thumbnail's.
    if (stored.isEmpty())
        return QString();
    const QString path = CCEnvironment::resolvedPathForAlias(stored);
    // The alias is resolved before the prefix is added, because the prefixed string is no longer a
    // plain file path.
    return cell->_itemDictionary.value(MediaType).toString() == QLatin1String("Movie")
               ? catalog::kQtMovieFile + path
               : path;
}

QString CCPhotosCatalog::thumbPathForCell(int index) const
{
    const CCPictCellData* cell = cellAtIndex(index);
    return cell ? cell->_itemDictionary.value(ThumbPath).toString() : QString();
}
