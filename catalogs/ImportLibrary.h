#pragma once

// What the photo import sheets and their grids ask of a photo library: one
// interface over the iPhoto, Aperture and Photos readers, so that a sheet is
// one class with three policies and tests give it libraries of their own.
//
// reloadData() runs on the worker of the background-task runner; everything
// else is asked on the main thread and answers from the reader's current data.

#include "catalogs/CCAlbumLibrary.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <memory>

class ImportLibrary
{
public:
    enum class Kind
    {
        iPhoto,
        Aperture,
        Photos,
    };

    virtual ~ImportLibrary() = default;
    virtual Kind kind() const = 0;

    // The mode of a reader that has one (iPhoto: its shared readers); the
    // others keep the flag for the grid.
    virtual void setShowVideoOnly(bool videoOnly) { m_videoOnly = videoOnly; }
    virtual bool isShowVideoOnly() const { return m_videoOnly; }

    // Reads the library again; false when it could not be read (or, for
    // Photos, was cancelled: the earlier albums stay).
    virtual bool reloadData() = 0;

    // The outline's top items: the album tree (iPhoto, Aperture) or the root
    // albums (Photos). Every item carries its "Folders".
    virtual QVariantList outlineRoots() const = 0;
    // What "Choose" needs: the album list's size (the root albums' for Photos).
    virtual qsizetype albumsCount() const = 0;
    // The item's index in the album list; NSNotFound for items that are not
    // albums of the list (Photos has no list: every item is NSNotFound).
    virtual qsizetype indexOfObjectInAlbumsArray(const QVariantMap&) const { return NSNotFound; }
    // The album list and its images (iPhoto, Aperture).
    virtual QVariantList albums() const { return {}; }
    virtual QVariantList imageKeys(qsizetype) const { return {}; }
    virtual QString albumName(qsizetype) const { return {}; }
    virtual QString captionForKey(const QString&) const { return {}; }
    virtual QString thumbPathForKey(const QString&) const { return {}; }
    virtual QString imagePathForKey(const QString&) const { return {}; }

    // The libraries of the application's shared readers.
    static std::shared_ptr<ImportLibrary> iPhoto();
    static std::shared_ptr<ImportLibrary> aperture();
    static std::shared_ptr<ImportLibrary> photos();

private:
    // Set on the worker at the start of a load, read on the main thread.
    std::atomic<bool> m_videoOnly{false};
};
