/*
 * Translates between image keys and what the thumbnail grid shows, asking the shared reader for
 * paths and captions. changeAlbum hands the album's keys to the base class, itemFor describes one
 * key as a cell, and the path methods go back from a cell to its key.
 */
#include "catalogs/ui/CCiPhotoCatalog.h"

#include "catalogs/CCiPhoto.h"

CCiPhotoCatalog::CCiPhotoCatalog(QWidget* parent) : CCLibraryCatalog(parent)
{
    setObjectName(QStringLiteral("iPhotoCatalog"));
    setAction("replaceImageiPhoto:");
}

void CCiPhotoCatalog::changeAlbum(qsizetype index)
{
    loadPicturesWithKeys(CCiPhoto::sharedInstance()->imageKeys(index));
}

std::optional<CCLibraryCatalog::Item> CCiPhotoCatalog::itemFor(const QVariant& value) const
{
    const QString key = value.toString();
    // An empty key, or a value that does not convert to a string, gives no item.
    if (key.isEmpty())
        return std::nullopt;
    const std::shared_ptr<CCiPhoto> reader = CCiPhoto::sharedInstance();
    return Item{key, reader->thumbPathForKey(key), reader->captionForKey(key), {}};
}

QString CCiPhotoCatalog::imagePathForCell(int index) const
{
    const CCPictCellData* cell = cellAtIndex(index);
    // A missing cell or one without an image key gives an empty path, and the reader is not asked.
    return cell && !cell->_imageRef.isEmpty()
               ? CCiPhoto::sharedInstance()->imagePathForKey(cell->_imageRef)
               : QString();
}

QString CCiPhotoCatalog::thumbPathForCell(int index) const
{
    const CCPictCellData* cell = cellAtIndex(index);
    return cell && !cell->_imageRef.isEmpty()
               ? CCiPhoto::sharedInstance()->thumbPathForKey(cell->_imageRef)
               : QString();
}
