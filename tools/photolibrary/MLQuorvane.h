#pragma once

// Quorvane: the helper program that lists the user's Pictures folder into the
// property-list cache Plenwick reads as its Photos library.
//
// The Pictures folder is the root group and every folder below it a group;
// the pictures, films and sounds in a folder are its media. A group
// dictionary holds "iconName", "MediaSourceIdentifier", "AlbumName" (the
// folder's name), "AlbumId" (its path below the root, "." for the root),
// "TypeIdentifier", "KeyList" (its media, always present) and "Folders" (its
// sub-groups, present only when there are some). A media dictionary holds
// "AlbumName", "Identifier" (the file's path below the root),
// "MediaSourceIdentifier", "Caption" (the file name without extension),
// "MediaType" ("Image", "Movie" or "Music"), "ThumbPath" and "ImagePath".
//
// Hidden entries, symbolic links, document packages, folders that cannot be
// read and names a property list cannot hold are left out. Names are taken as the file system gives them; paths
// are handled as bytes, so a folder whose name is not UTF-8 is still walked.
//
// A path that is not valid UTF-8 has no spelling in the cache that opens it
// (the application turns the text back into UTF-8 bytes). Such a file gets a
// symbolic link with a plain name in the links folder beside the cache, and
// its "ImagePath" is the link's path; its "Identifier" spells the odd bytes as
// %XX, so that two such names stay apart. The links are made again on every
// run.

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <set>
#include <utility>

class QMimeDatabase;

// Exit statuses of the program.
enum QuorvaneStatus : int
{
    QuorvaneDone = 0,
    QuorvaneWrongArguments = 1,
    QuorvaneNoPicturesFolder = 2,
    QuorvaneCannotWrite = 3,
};

// Our identifiers of the Pictures source and its group kinds.
inline const QString kPicturesSourceIdentifier = QStringLiteral("com.vantrel.plenwick.pictures");
inline const QString kPicturesRootTypeIdentifier =
    QStringLiteral("com.vantrel.plenwick.pictures.root");
inline const QString kPicturesAlbumTypeIdentifier =
    QStringLiteral("com.vantrel.plenwick.pictures.album");
inline const QString kPicturesFolderTypeIdentifier =
    QStringLiteral("com.vantrel.plenwick.pictures.folder");

// One folder of the tree as the conversion sees it.
struct MediaGroup
{
    QByteArray path;        // absolute, as the file system spells it
    QString identifier;     // path below the root; "." for the root
    QString name;           // the folder's name
    QString mediaSourceIdentifier = kPicturesSourceIdentifier;
    QString typeIdentifier; // set by the conversion once the folder is listed
    int depth = 0;          // 0 for the root
};

class MLQuorvane
{
public:
    // Levels of folders below the root, and media in all, that are listed;
    // the rest of a larger tree is left out.
    static constexpr int kMaxDepth = 64;
    static constexpr qint64 kMaxMedia = 500000;

    MLQuorvane();
    ~MLQuorvane();
    MLQuorvane(const MLQuorvane&) = delete;
    MLQuorvane& operator=(const MLQuorvane&) = delete;

    QString cachePath() const { return m_cachePath; }
    void setCachePath(const QString& path) { m_cachePath = path; }

    // The folder listed as the root; the user's Pictures folder unless set.
    QString picturesPath() const;
    void setPicturesPath(const QString& path) { m_picturesPath = path; }

    // Where thumbnails are looked up: the "thumbnails" folder of the user's
    // cache folder unless set.
    QString thumbnailsPath() const;
    void setThumbnailsPath(const QString& path) { m_thumbnailsPath = path; }

    // The folder of links to files whose paths are not UTF-8: the cache path
    // with ".links" appended unless set; none while both are empty.
    QString linksPath() const;
    void setLinksPath(const QString& path) { m_linksPath = path; }

    // A path of the file that QFile opens: the path itself when it is valid
    // text, else a link to it in the links folder (made when missing).
    QString openablePath(const QByteArray& path) const;

    // Lists the tree and writes the cache; answers the exit status.
    int reloadData();

    // The group dictionary of the folder and everything below it; nothing
    // when the folder cannot be read.
    std::optional<QVariantMap> recursiveConvertMediaGroupToDictionary(MediaGroup& group);

    // The icon name of a group of the Pictures source by its kind; a null
    // string for groups of other sources and kinds we do not know.
    static QString groupIconName(const MediaGroup& group);

    // The thumbnail the desktop's thumbnail cache holds for the file, when
    // its recorded modification time is the file's; a null string otherwise.
    QString thumbnailPathFor(const QByteArray& path, qint64 modificationTime) const;

    // The file URI the thumbnail cache names its entries by.
    static QByteArray fileUri(const QByteArray& path);

private:
    QString mediaTypeOf(const QByteArray& path, const QString& name, int directoryFd,
                        const QByteArray& entry);

    QString m_cachePath;
    QString m_picturesPath;
    QString m_thumbnailsPath;
    QString m_linksPath;
    QMimeDatabase* m_mime = nullptr;
    qint64 m_mediaCount = 0;
    // Folders being listed, by device and inode, so that a folder met again
    // below itself (a bind mount) is not walked twice.
    std::set<std::pair<quint64, quint64>> m_ancestors;
};

// The program: exactly one argument, the cache path.
int quorvaneMain(int argc, char** argv);
