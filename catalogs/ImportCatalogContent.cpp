/*
 * Holds the cells of a photo import grid and turns chosen cells into import records. changeAlbum()
 * fills the grid from image keys looked up in the library, changeAlbums() from complete media
 * records; each call replaces the previous cells. The later answers branch on the library's kind:
 * Photos cells are read from their stored record, the others go back to the library with their
 * key. chosenCells() settles which indexes an action covers, and the getters skip indexes that fit
 * no cell.
 */
#include "catalogs/ImportCatalogContent.h"

#include "environment/CCEnvironment.h"
#include "catalogs/CatalogReferences.h"

#include <algorithm>

namespace {

using namespace AlbumKeys;

const QString kImagePath = QStringLiteral("Image Path");
const QString kTitle = QStringLiteral("Title");
const QString kAlbumName = QStringLiteral("Album Name");

bool passes(const QString& caption, const QString& filter)
{
    return filter.isEmpty() || caption.contains(filter, Qt::CaseInsensitive);
}

bool isMovie(const QVariantMap& record)
{
    return record.value(MediaType).toString() == u"Movie";
}

bool keyListHolds(const QVariantMap& album, const QString& key)
{
    const QVariantList keys = album.value(KeyList).toList();
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QVariant& k) { return k.toString() == key; });
}

} // namespace

ImportCatalogContent::ImportCatalogContent(std::shared_ptr<ImportLibrary> library)
    : m_library(std::move(library))
{}

void ImportCatalogContent::clearMatrix()
{
    m_cells.clear();
    m_countImages = 0;
}

// The pointer reaches into m_cells, so it goes stale once the grid is cleared or refilled.
CCiPhotoCellData* ImportCatalogContent::cell(int index)
{
    return index >= 0 && index < cellCount() ? &m_cells[size_t(index)] : nullptr;
}

bool ImportCatalogContent::isShowVideoOnly() const
{
    // iPhoto keeps the mode in the library, Photos in the flag of the last changeAlbums() call;
    // Aperture always answers false.
    switch (kind()) {
    case ImportLibrary::Kind::iPhoto:
        return m_library->isShowVideoOnly();
    case ImportLibrary::Kind::Photos:
        return m_isShowVideoOnly;
    case ImportLibrary::Kind::Aperture:
        break;
    }
    return false;
}

void ImportCatalogContent::changeAlbum(const QList<qsizetype>& albumIndexes, const QString& filter)
{
    clearMatrix();
    // Indexes 4, 1, 4 become 1, 4: an album chosen twice is listed once. A photo held by two
    // chosen albums still gets a cell for each, with that album's index.
    QList<qsizetype> ordered = albumIndexes;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    const bool aperture = kind() == ImportLibrary::Kind::Aperture;
    for (qsizetype album : ordered) {
        for (const QVariant& entry : m_library->imageKeys(album)) {
            const QString key = entry.toString();
            const QString caption = m_library->captionForKey(key);
            if (!passes(caption, filter))
                continue;
            CCiPhotoCellData cell;
            cell._imageIndex = key;
            cell._albumIndex = album;
            cell._imageName = caption;
            cell._imageRef = m_library->thumbPathForKey(key);
            // Aperture cells without a thumbnail fall back to the image file itself; other kinds
            // keep the empty reference and draw nothing.
            if (aperture && cell._imageRef.isEmpty())
                cell._imageRef = m_library->imagePathForKey(key);
            m_cells.push_back(std::move(cell));
        }
    }
    m_countImages = cellCount();
}

void ImportCatalogContent::changeAlbums(const QVariantList& albums, const QString& filter,
                                        bool showVideoOnly)
{
    clearMatrix();
    // Kept because, for Photos, isShowVideoOnly() and through it the record keys of getImages()
    // depend on it later.
    m_isShowVideoOnly = showVideoOnly;
    for (const QVariant& albumEntry : albums) {
        if (albumEntry.isNull() || !albumEntry.isValid())
            continue;
        const QVariantMap album = albumEntry.toMap();
        for (const QVariant& entry : album.value(KeyList).toList()) {
            const QVariantMap record = entry.toMap();
            if (record.isEmpty())
                continue;
            const QString caption = record.value(Caption).toString();
            if (showVideoOnly && !isMovie(record))
                continue;
            if (!passes(caption, filter))
                continue;
            CCiPhotoCellData cell;
            cell._itemDictionary = record;
            cell._imageName = caption;
            cell._imageRef = record.value(ThumbPath).toString();
            // Here m_countImages takes in just the cells with a thumbnail path, whereas
            // changeAlbum() counts every cell.
            if (!cell._imageRef.isEmpty())
                ++m_countImages;
            m_cells.push_back(std::move(cell));
        }
    }
}

QList<int> ImportCatalogContent::chosenCells(const QList<int>& selected) const
{
    // One selected photo is enough to keep the selection as it stands, unusable indexes included;
    // a selection without a photo, or none, stands for the whole grid.
    const bool holdsPhoto = std::any_of(selected.begin(), selected.end(), [&](int index) {
        return index >= 0 && index < cellCount() && m_cells[size_t(index)].hasPhoto();
    });
    if (holdsPhoto)
        return selected;
    QList<int> all;
    all.reserve(cellCount());
    for (int i = 0; i < cellCount(); ++i)
        all.append(i);
    return all;
}

// Key cells take the path as the library gives it. For Photos records the alias is resolved and
// the movie prefix added here, so a movie comes back as "QT_MOVIE_FILE" plus its path, a form
// cellsForRecords() accepts as a name.
QString ImportCatalogContent::imagePathOf(const CCiPhotoCellData& cell) const
{
    if (kind() != ImportLibrary::Kind::Photos)
        return cell._imageIndex.isEmpty() ? QString()
                                          : m_library->imagePathForKey(cell._imageIndex);
    const QString path = cell._itemDictionary.value(ImagePath).toString();
    if (path.isEmpty())
        return QString();
    const QString resolved = CCEnvironment::resolvedPathForAlias(path);
    return isMovie(cell._itemDictionary) ? catalog::kQtMovieFile + resolved : resolved;
}

// Answers false, leaving *title untouched, just for a Photos record without a Caption entry, so
// callers can leave the title out. Otherwise it answers true, even for an empty caption.
bool ImportCatalogContent::titleOf(const CCiPhotoCellData& cell, QString* title) const
{
    if (kind() != ImportLibrary::Kind::Photos) {
        *title = m_library->captionForKey(cell._imageIndex);
        return true;
    }
    if (!cell._itemDictionary.contains(Caption))
        return false;
    *title = cell._itemDictionary.value(Caption).toString();
    return true;
}

QVariantList ImportCatalogContent::getImagesDictionary(const QList<int>& cells) const
{
    QVariantList records;
    // The limit cuts the index list before the checks, so skipped cells use up places and the
    // result can be shorter than kMaxRecords.
    for (int index : cells.mid(0, kMaxRecords)) {
        if (index < 0 || index >= cellCount() || !m_cells[size_t(index)].hasPhoto())
            continue;
        const CCiPhotoCellData& c = m_cells[size_t(index)];
        const QString path = imagePathOf(c);
        if (path.isEmpty())
            continue;
        QVariantMap record{{kImagePath, path}};
        QString title;
        if (titleOf(c, &title))
            record.insert(kTitle, title);
        records.append(record);
    }
    return records;
}

QVariantList ImportCatalogContent::getImages(const QList<int>& cells) const
{
    const QVariantList records = getImagesDictionary(cells);
    if (!isShowVideoOnly())
        return records;
    // Movies change keys to "name" and "hint", the ones cellsForRecords() reads; a record without
    // title gets no hint, and hintOfRecord() then falls back to the file name.
    QVariantList renamed;
    renamed.reserve(records.size());
    for (const QVariant& entry : records) {
        const QVariantMap record = entry.toMap();
        QVariantMap named{{QStringLiteral("name"), record.value(kImagePath)}};
        if (record.contains(kTitle))
            named.insert(QStringLiteral("hint"), record.value(kTitle));
        renamed.append(named);
    }
    return renamed;
}

// Cells without an image path are kept here but dropped by getImagesDictionary(), so the two lists
// need not match position by position.
QVariantList ImportCatalogContent::getImageNames(const QList<int>& cells) const
{
    const QString titleKey = isShowVideoOnly() ? QStringLiteral("Name") : kTitle;
    QVariantList records;
    for (int index : cells.mid(0, kMaxRecords)) {
        if (index < 0 || index >= cellCount() || !m_cells[size_t(index)].hasPhoto())
            continue;
        const CCiPhotoCellData& c = m_cells[size_t(index)];
        QVariantMap record;
        if (kind() == ImportLibrary::Kind::Photos) {
            if (c._itemDictionary.contains(AlbumName))
                record.insert(kAlbumName, c._itemDictionary.value(AlbumName));
        } else {
            record.insert(kAlbumName, m_library->albumName(c._albumIndex));
        }
        QString title;
        if (titleOf(c, &title))
            record.insert(titleKey, title);
        records.append(record);
    }
    return records;
}

// Not limited to kMaxRecords. Photos cells answer their whole record, the others their key string.
QVariantList ImportCatalogContent::selectedImageKeys(const QList<int>& cells) const
{
    QVariantList keys;
    for (int index : cells) {
        if (index < 0 || index >= cellCount())
            continue;
        const CCiPhotoCellData& c = m_cells[size_t(index)];
        if (kind() == ImportLibrary::Kind::Photos) {
            if (!c._itemDictionary.isEmpty())
                keys.append(c._itemDictionary);
        } else if (!c._imageIndex.isEmpty()) {
            keys.append(c._imageIndex);
        }
    }
    return keys;
}

// Finds the place in the library's album list of an album that holds the key, starting from
// parentAlbum. A regular album or an event answers for itself, one with AlbumId -1 searches all
// regular albums, and anything else goes down through its Folders. -1 means not found.
qsizetype ImportCatalogContent::albumIndexOfSelectedImage(const QString& key,
                                                          const QVariantMap& parentAlbum) const
{
    const QString type = parentAlbum.value(AlbumType).toString();
    if (type == u"Regular" || type == u"Event") {
        if (!keyListHolds(parentAlbum, key))
            return -1;
        const qsizetype index = m_library->indexOfObjectInAlbumsArray(parentAlbum);
        // NSNotFound is turned into -1 so that the recursion has one value to test.
        return index == NSNotFound ? -1 : index;
    }
    if (AlbumValues::integerOf(parentAlbum.value(AlbumId)) == -1) {
        const QVariantList list = m_library->albums();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QVariantMap album = list.at(i).toMap();
            if (album.value(AlbumType).toString() == u"Regular" && keyListHolds(album, key))
                return i;
        }
        return -1;
    }
    // Depth first, first hit wins: with child A lacking the key and child B holding it at list
    // index 5, A gives -1 and B ends the search with 5.
    for (const QVariant& child : parentAlbum.value(Folders).toList()) {
        const qsizetype found = albumIndexOfSelectedImage(key, child.toMap());
        if (found != -1)
            return found;
    }
    return -1;
}
