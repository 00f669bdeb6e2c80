/*
 * Fills picture cells from the shared Aperture reader. changeAlbum loads an album's image keys,
 * itemFor turns one key into an item, and the two path methods go back from a cell to its files
 * through the key kept in _imageRef.
 */
#include "catalogs/ui/CCApertureCatalog.h"

#include "catalogs/CCAperture.h"

namespace {

// Aperture libraries do not always keep a thumbnail: the picture stands in.
QString thumbnailOf(const CCAperture& reader, const QString& key)
{
    const QString thumb = reader.thumbPathForKey(key);
    return thumb.isEmpty() ? reader.imagePathForKey(key) : thumb;
}

} // namespace

CCApertureCatalog::CCApertureCatalog(QWidget* parent) : CCLibraryCatalog(parent)
{
    setObjectName(QStringLiteral("apertureCatalog"));
    setAction("replaceImageAperture:");
}

void CCApertureCatalog::changeAlbum(qsizetype index)
{
    loadPicturesWithKeys(CCAperture::sharedInstance()->imageKeys(index));
}

std::optional<CCLibraryCatalog::Item> CCApertureCatalog::itemFor(const QVariant& value) const
{
    const QString key = value.toString();
    // An empty key yields no item, so nothing is looked up for it.
    if (key.isEmpty())
        return std::nullopt;
    // The shared pointer keeps one reader alive through all the lookups, as thumbnailOf only
    // borrows it.
    const std::shared_ptr<CCAperture> reader = CCAperture::sharedInstance();
    return Item{key, thumbnailOf(*reader, key), reader->captionForKey(key), {}};
}

QString CCApertureCatalog::imagePathForCell(int index) const
{
    const CCPictCellData* cell = cellAtIndex(index);
    return cell && !cell->_imageRef.isEmpty()
               ? CCAperture::sharedInstance()->imagePathForKey(cell->_imageRef)
               : QString();
}

QString CCApertureCatalog::thumbPathForCell(int index) const
{
    const CCPictCellData* cell = cellAtIndex(index);
    return cell && !cell->_imageRef.isEmpty()
               ? thumbnailOf(*CCAperture::sharedInstance(), cell->_imageRef)
               : QString();
}
