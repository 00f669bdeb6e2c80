/*
 * Reads the iPhoto library file into a uniform album list and answers lookups of albums, image
 * keys and paths. buildLibraryData() turns the file into a map with the master image list and the
 * albums; load() narrows that to movies if the reader is video-only, builds the tree and replaces
 * the snapshot that the lookups read. Two shared readers exist side by side, one for all media and
 * one for movies, and a global flag selects which of them sharedInstance() returns.
 */
#include "catalogs/CCiPhoto.h"

#include "environment/CCEnvironment.h"
#include "foundation/SafeDictionary.h"

#include <QtDebug>
#include <atomic>

using namespace AlbumKeys;

namespace {

const QString kMovie = QStringLiteral("Movie");
const QString kMoviePrefix = QStringLiteral("QT_MOVIE_FILE");

// The mutex guards the two slots. The flag is atomic because the default constructor and
// isShowVideoOnly() read it without the lock.
struct SharedReaders
{
    std::mutex mutex;
    std::shared_ptr<CCiPhoto> all;
    std::shared_ptr<CCiPhoto> movies;
    std::atomic<bool> videoOnly{false};
};

SharedReaders& shared()
{
    static SharedReaders readers;
    return readers;
}

QVariantMap album(const QString& name, qint64 id, const QVariantList& keys)
{
    return {{AlbumName, name}, {AlbumId, id}, {KeyList, keys}};
}

// The type alone is not enough: an entry without a key list is passed over, even if it is a
// folder.
bool isUserAlbum(const QVariantMap& album)
{
    if (!album.contains(KeyList))
        return false;
    const QString type = album.value(AlbumType).toString();
    return type == u"Folder" || type == u"Regular" || type == u"Smart";
}

} // namespace

CCiPhoto::CCiPhoto() : CCiPhoto(shared().videoOnly.load()) {}

// Loads at once, so a reader already has its data when it is handed out; if the file cannot be
// read, it starts out empty.
CCiPhoto::CCiPhoto(bool videoOnly) : m_videoOnly(videoOnly)
{
    reloadData();
}

std::shared_ptr<CCiPhoto> CCiPhoto::sharedInstance()
{
    SharedReaders& s = shared();
    // The lock is held while the reader loads, so threads that ask at the same moment wait and
    // then share one reader. The constructor called here takes the mode as an argument and does
    // not touch the mutex, which is not recursive.
    std::lock_guard lock(s.mutex);
    const bool videoOnly = s.videoOnly.load();
    std::shared_ptr<CCiPhoto>& slot = videoOnly ? s.movies : s.all;
    if (!slot)
        slot.reset(new CCiPhoto(videoOnly));
    return slot;
}

void CCiPhoto::deleteSharedInstance()
{
    SharedReaders& s = shared();
    // Declared before the lock, so it is destroyed after it: the reader is torn down with the
    // mutex already free. Callers that still hold the pointer keep their reader alive.
    std::shared_ptr<CCiPhoto> released;
    std::lock_guard lock(s.mutex);
    released = std::move(s.videoOnly.load() ? s.movies : s.all);
}

bool CCiPhoto::isShowVideoOnly()
{
    return shared().videoOnly.load();
}

// The reader of the new mode is loaded right away if its slot is empty; the other mode's reader is
// kept, so switching back needs no reading.
void CCiPhoto::setShowVideoOnly(bool videoOnly)
{
    SharedReaders& s = shared();
    std::lock_guard lock(s.mutex);
    s.videoOnly.store(videoOnly);
    std::shared_ptr<CCiPhoto>& slot = videoOnly ? s.movies : s.all;
    if (!slot)
        slot.reset(new CCiPhoto(videoOnly));
}

QString CCiPhoto::libraryFilePath()
{
    return AlbumValues::albumFileIn(AlbumValues::libraryFolder(
        QStringLiteral("iPhotoLibraryPath"), QStringLiteral("com.apple.iPhoto.plist"),
        {QStringLiteral("RootDirectory"), QStringLiteral("LibraryPath")}));
}

std::optional<QVariantMap> CCiPhoto::iPhotoAlbum() const
{
    return buildLibraryData(libraryFilePath());
}

// The list holds Photos (-1), Events (-2) with its rolls (-4 each), then Albums (-3) with the
// user's albums, each group only if the file has content for it. The negative ids mark entries
// made here; all rolls share -4, so that id does not tell them apart.
std::optional<QVariantMap> CCiPhoto::buildLibraryData(const QString& path)
{
    const std::optional<QVariantMap> file = SafeDictionary::initSafeWithContentsOfFile(path);
    if (!file) {
        qWarning().noquote() << QStringLiteral("can't load AlbumData.xml from '%1'").arg(path);
        return std::nullopt;
    }
    QVariantMap result;
    QVariantList list;
    const QVariantList fileAlbums = file->value(ListOfAlbums).toList();

    const QVariantMap master = file->value(MasterImageList).toMap();
    if (!master.isEmpty()) {
        result.insert(MasterImageList, master);
        for (const QVariant& entry : fileAlbums) {
            const QVariantMap a = entry.toMap();
            // The Photos album takes its keys from the file's master album, and is made only if
            // the master image list is not empty.
            if (a.contains(Master) && a.contains(KeyList))
                list.append(album(QStringLiteral("Photos"), -1, a.value(KeyList).toList()));
        }
    }

    const QVariantList rolls = file->value(ListOfRolls).toList();
    if (!rolls.isEmpty()) {
        QVariantList allKeys;
        for (const QVariant& roll : rolls)
            allKeys.append(roll.toMap().value(KeyList).toList());
        // If no roll has a key, neither the Events entry nor entries for the rolls are made. Rolls
        // with the keys 1, 2 and 3 give Events with 1, 2, 3, followed by one entry per roll that
        // has a key list.
        if (!allKeys.isEmpty()) {
            QVariantMap events = album(QStringLiteral("Events"), -2, allKeys);
            events.insert(AlbumType, QStringLiteral("Events"));
            list.append(events);
            for (const QVariant& entry : rolls) {
                const QVariantMap roll = entry.toMap();
                if (!roll.contains(KeyList))
                    continue;
                const QString name = roll.contains(RollName) ? roll.value(RollName).toString()
                                                             : roll.value(AlbumName).toString();
                QVariantMap event = album(name, -4, roll.value(KeyList).toList());
                event.insert(Parent, qint64(-2));
                event.insert(AlbumType, QStringLiteral("Event"));
                list.append(event);
            }
        }
    }

    QVariantList userAlbums;
    for (const QVariant& entry : fileAlbums) {
        if (isUserAlbum(entry.toMap()))
            userAlbums.append(entry);
    }
    if (!userAlbums.isEmpty()) {
        QVariantList allKeys;
        // Keys are joined without removing repeats: albums with 1, 2 and 2, 3 give 1, 2, 2, 3.
        for (const QVariant& entry : userAlbums)
            allKeys.append(entry.toMap().value(KeyList).toList());
        QVariantMap albumsAlbum = album(QStringLiteral("Albums"), -3, allKeys);
        albumsAlbum.insert(AlbumType, QStringLiteral("Albums"));
        list.append(albumsAlbum);
        for (const QVariant& entry : userAlbums) {
            const QVariantMap a = entry.toMap();
            // Only these fields and, where present, the name and id are carried over. An album
            // without a parent is placed under Albums through -3; one inside a folder keeps the
            // parent the file gives it.
            QVariantMap copy{{KeyList, a.value(KeyList)},
                             {AlbumType, a.value(AlbumType)},
                             {Parent, a.contains(Parent) ? a.value(Parent) : QVariant(qint64(-3))}};
            if (a.contains(AlbumName))
                copy.insert(AlbumName, a.value(AlbumName));
            if (a.contains(AlbumId))
                copy.insert(AlbumId, a.value(AlbumId));
            list.append(copy);
        }
    }

    // A library without albums has no album key at all, rather than an empty list under it.
    if (!list.isEmpty())
        result.insert(ListOfAlbums, list);
    return result;
}

// Reduces each album to its movie keys and drops albums left with none: keys 1, 2, 3 with only 2 a
// movie become just 2. Keys missing from the master list are dropped as well. Events and Albums
// hold the keys of all their entries, so they stay as long as one of those does. The master image
// list itself is not reduced.
QVariantMap CCiPhoto::getMoviesOnlyiPhotoAlbum(QVariantMap data)
{
    const QVariantMap master = data.value(MasterImageList).toMap();
    const QVariantList list = data.value(ListOfAlbums).toList();
    QVariantList kept;
    for (const QVariant& entry : list) {
        QVariantMap a = entry.toMap();
        QVariantList movies;
        for (const QVariant& key : a.value(KeyList).toList()) {
            const auto record = master.constFind(key.toString());
            if (record != master.constEnd() && record->toMap().value(MediaType) == kMovie)
                movies.append(key);
        }
        if (movies.isEmpty())
            continue;
        a.insert(KeyList, movies);
        kept.append(a);
    }
    if (data.contains(ListOfAlbums))
        data.insert(ListOfAlbums, kept);
    return data;
}

QVariantList CCiPhoto::iPhotoAlbumsTree(QVariantMap& data)
{
    return buildTree(data, [](const QVariantMap&) { return false; });
}

// Returns true even if the library cannot be read; reloadDataFromFile() is the one that reports
// this.
bool CCiPhoto::reloadData()
{
    load(iPhotoAlbum());
    return true;
}

bool CCiPhoto::reloadDataFromFile(const QString& path)
{
    const std::optional<QVariantMap> data = buildLibraryData(path);
    load(data);
    return data.has_value();
}

// A failed read counts as an empty library, so the earlier albums do not survive it.
void CCiPhoto::load(const std::optional<QVariantMap>& read)
{
    QVariantMap data = read.value_or(QVariantMap());
    if (m_videoOnly)
        data = getMoviesOnlyiPhotoAlbum(std::move(data));
    // The tree is built from the reduced data, and before the data is moved away in the next step.
    QVariantList tree = iPhotoAlbumsTree(data);
    replaceSnapshot(std::move(data), std::move(tree));
}

// Searches in list order and returns the first match, or an empty map if no album has the id.
QVariantMap CCiPhoto::getAlbumByID(qint64 albumId) const
{
    for (const QVariant& entry : albums()) {
        const QVariantMap a = entry.toMap();
        if (AlbumValues::integerOf(a.value(AlbumId)) == albumId)
            return a;
    }
    return {};
}

// The index counts in the flat album list, not in the tree; one out of range gives an empty list.
QVariantList CCiPhoto::imageKeys(qsizetype index) const
{
    const QVariantList list = albums();
    if (index < 0 || index >= list.size())
        return {};
    return list.at(index).toMap().value(KeyList).toList();
}

// Gives a null string when the record has no path. The alias is resolved first, because with the
// movie prefix in front the text is no longer a file path: a movie at "/m/a.mov" gives
// "QT_MOVIE_FILE/m/a.mov".
QString CCiPhoto::imagePathForKey(const QString& key) const
{
    const QVariantMap record = imageRecord(*snapshot(), key);
    if (!record.contains(ImagePath))
        return QString();
    const QString path = resolvedPathForAlias(record.value(ImagePath).toString());
    return record.value(MediaType) == kMovie ? kMoviePrefix + path : path;
}

QString CCiPhoto::resolvedPathForAlias(const QString& path)
{
    return CCEnvironment::resolvedPathForAlias(path);
}
