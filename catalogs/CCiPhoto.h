#pragma once

// The album list of an iPhoto library brought over from another machine: the
// flat list of albums (the whole library, its events and rolls, its albums,
// each user album), their tree and the images by key. The library folder is
// the setting "iPhotoLibraryPath" when set, else the one the preferences
// file below the home folder names.
//
// Two shared readers, one for all media and one for movies only; the mode
// flag chooses which of them the class operations answer.

#include "catalogs/CCAlbumLibrary.h"

#include <memory>
#include <optional>

class CCiPhoto : public CCAlbumLibrary
{
public:
    // Loads the library.
    CCiPhoto();

    // The shared reader of the current mode, made (and loaded) on first use.
    static std::shared_ptr<CCiPhoto> sharedInstance();
    // Lets the shared reader of the current mode go; the next
    // sharedInstance() makes and loads a new one.
    static void deleteSharedInstance();
    static bool isShowVideoOnly();
    // Chooses the mode; makes the reader of that mode when it has none.
    static void setShowVideoOnly(bool videoOnly);

    // Rebuilds the library data (reduced to movies in the movies-only mode)
    // and the tree; answers YES.
    bool reloadData() override;

    // The album file the library folder holds; a null string when no folder
    // is known.
    static QString libraryFilePath();
    // The library data read from the album file; nothing when it cannot be
    // read (which is logged).
    std::optional<QVariantMap> iPhotoAlbum() const;
    // The data with every album reduced to its movies; albums left empty go.
    static QVariantMap getMoviesOnlyiPhotoAlbum(QVariantMap data);
    // The tree of the album list; the list's entries get their "Folders".
    static QVariantList iPhotoAlbumsTree(QVariantMap& data);

    // The first album whose "AlbumId" is the number; an empty map when none.
    QVariantMap getAlbumByID(qint64 albumId) const;
    // The album's "KeyList"; empty without data or albums.
    QVariantList imageKeys(qsizetype index) const;
    // The image file, links followed; movies carry the "QT_MOVIE_FILE"
    // prefix. A null string when the key has no path.
    QString imagePathForKey(const QString& key) const;

    static QString resolvedPathForAlias(const QString& path);

    // Reads the album file at the path instead of the library's (tests and
    // the import of a chosen file); YES when it could be read.
    bool reloadDataFromFile(const QString& path);

private:
    explicit CCiPhoto(bool videoOnly);
    void load(const std::optional<QVariantMap>& data);
    static std::optional<QVariantMap> buildLibraryData(const QString& path);

    bool m_videoOnly = false;
};
