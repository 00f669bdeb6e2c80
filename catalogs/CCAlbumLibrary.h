#pragma once

// What the iPhoto and Aperture readers share: the library data (the reader's
// album dictionary: "Master Image List" and "List of Albums") and the album
// tree built from it, with the queries the picture panel and the import
// sheets ask.
//
// The readers are used from the main thread and from the worker of
// background tasks. A load builds the new data and tree off to the side and
// swaps them in under a mutex; every query works on the snapshot it took, so
// a load on the worker never races a query on the main thread.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

inline constexpr qsizetype NSNotFound = -1;

class CCAlbumLibrary
{
public:
    virtual ~CCAlbumLibrary() = default;
    CCAlbumLibrary(const CCAlbumLibrary&) = delete;
    CCAlbumLibrary& operator=(const CCAlbumLibrary&) = delete;

    // Reloads the library data and the tree; answers YES.
    virtual bool reloadData() = 0;

    // The number of entries of "List of Albums"; 0 without data.
    qsizetype albumsCount() const;
    // The entry's "AlbumName"; a null string for a missing list or an index
    // outside it.
    QString albumName(qsizetype index) const;
    // "List of Albums" (every entry carries its "Folders"); the tree.
    QVariantList albums() const;
    QVariantList albumsTree() const;
    // The whole library data.
    QVariantMap xmlDictionary() const;
    // The index of the entry equal to the record in "List of Albums", or
    // NSNotFound.
    qsizetype indexOfObjectInAlbumsArray(const QVariantMap& album) const;
    // The image's "ThumbPath", unchanged; a null string when there is none.
    QString thumbPathForKey(const QString& key) const;
    // The image's "Caption", or the empty string.
    QString captionForKey(const QString& key) const;
    // One line per node of the tree, depth first, indented by four spaces a
    // level down to kMaxIndentedLevel (deeper albums are indented as that
    // level, so the lines stay linear in the file); an empty list when there
    // is no tree.
    static constexpr int kMaxIndentedLevel = 16;
    QStringList albumsTreeNodeNames() const;

protected:
    CCAlbumLibrary() = default;

    struct Snapshot
    {
        QVariantMap data;
        QVariantList tree;
    };
    std::shared_ptr<const Snapshot> snapshot() const;
    void replaceSnapshot(QVariantMap data, QVariantList tree);

    static QVariantMap imageRecord(const Snapshot& s, const QString& key);

    // The tree of the album list: every entry
    // gets a "Folders" array of the entries whose "Parent" is its
    // "AlbumId" (the first such entry other than itself takes them); entries
    // without "Parent", and those for which `isRoot` answers true, are the
    // roots; the others, whose parent is missing, stay out of the tree. The
    // list in `data` is replaced by the entries with their "Folders".
    static QVariantList buildTree(QVariantMap& data,
                                  const std::function<bool(const QVariantMap&)>& isRoot);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Snapshot> m_snapshot = std::make_shared<Snapshot>();
};

// Keys of the library data and its records.
namespace AlbumKeys {
inline const QString MasterImageList = QStringLiteral("Master Image List");
inline const QString ListOfAlbums = QStringLiteral("List of Albums");
inline const QString ListOfRolls = QStringLiteral("List of Rolls");
inline const QString KeyList = QStringLiteral("KeyList");
inline const QString AlbumName = QStringLiteral("AlbumName");
inline const QString AlbumId = QStringLiteral("AlbumId");
inline const QString AlbumType = QStringLiteral("Album Type");
inline const QString Parent = QStringLiteral("Parent");
inline const QString Folders = QStringLiteral("Folders");
inline const QString Master = QStringLiteral("Master");
inline const QString RollName = QStringLiteral("RollName");
inline const QString ImagePath = QStringLiteral("ImagePath");
inline const QString ThumbPath = QStringLiteral("ThumbPath");
inline const QString Caption = QStringLiteral("Caption");
inline const QString MediaType = QStringLiteral("MediaType");
} // namespace AlbumKeys

// Reading helpers shared by the readers.
namespace AlbumValues {
// The integer a value holds or spells (a leading number of a string, as
// "3.4" reads 3); nothing for other values.
std::optional<qint64> integerOf(const QVariant& value);
// The library folder: the setting when it names one, else the value of the
// first of `keys` in the preferences file below the home folder (a leading
// "~" expanded); a null string without either.
QString libraryFolder(const QString& settingKey, const QString& preferencesFile,
                      const QStringList& keys);
// "ApertureData.xml" in the folder if it exists, else "AlbumData.xml" if it
// exists, else the folder itself; a null string for a null folder.
QString albumFileIn(const QString& folder);
// The user's home folder from the user database.
QString homeFolder();
} // namespace AlbumValues
