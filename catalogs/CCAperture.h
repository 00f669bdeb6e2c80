#pragma once

// The album list of an Aperture library brought over from another machine.
// The library folder is the setting "ApertureLibraryPath" when set, else the
// one the preferences file below the home folder names. The file's own album
// list is kept, less the kinds of album the picture panel does not show; the
// top albums get the names the current version of the application shows.

#include "catalogs/CCAlbumLibrary.h"

#include <memory>

class CCAperture : public CCAlbumLibrary
{
public:
    // Loads the library (album data, then tree).
    CCAperture();

    static std::shared_ptr<CCAperture> sharedInstance();
    static void deleteSharedInstance();

    // Whether a library read so far was written by version 2 or older; once
    // set it stays set for the run.
    static bool isVersion2Library();

    bool reloadData() override;
    // Reads the album file at the path instead of the library's; YES when
    // it could be read.
    bool reloadDataFromFile(const QString& path);

    static QString libraryFilePath();
    // The library data of the album file: every key of the file, with the
    // album list filtered and renamed. Empty when the file cannot be read.
    static QVariantMap apertureAlbum(const QString& path);
    // The tree: as for iPhoto, and albums whose parent is 1 are roots too.
    static QVariantList apertureAlbumsTree(QVariantMap& data);

    // The album's keys that the image list holds, in order.
    QVariantList imageKeys(qsizetype index) const;
    // The image file: the original beside the stored preview when there is
    // one, else the stored "ImagePath".
    QString imagePathForKey(const QString& key) const;

private:
    void load(const QString& path);
};
