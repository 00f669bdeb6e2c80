#pragma once

// The source menu of the picture panel, without widgets: the source items
// (Photos, iPhoto, Aperture, Custom Folder, each with a negative tag) and the
// album or folder entries that follow them or sit in their submenus, as the
// pane shows them. Also the folder walks and the item records the folder
// browser is filled with.
//
// Layout of the menu:
// - Photos (tag -4): the entry "Photos" (the whole cache) and one entry per
//   root group, each with a submenu of its descendants, all at indentation 1
//   after the source item.
// - iPhoto (tag -1): "Photos" (album 0), "Events" (tag 1) and "Albums"
//   (tag 2) at indentation 1, the last two with submenus of the node names
//   without their first four characters; each entry carries the name's index
//   in the node-name list.
// - Aperture (tag -2): a submenu of the node names, each with its index.
// - Custom Folder (tag -3): a submenu of the chosen folder and its
//   sub-folders, four spaces deeper per level, each with its path.

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace catalog {

struct SourceMenuItem
{
    // Negative for the source items; 1 "Events" and 2 "Albums" of iPhoto.
    int tag = 0;
    QString title;
    // A bundled image by file name ("folder.tif") or a group's icon name.
    QString imageName;
    int indentationLevel = 0;
    QVariant representedObject;
    bool hasSubmenu = false;
    std::vector<SourceMenuItem> submenu;
};

class PictureSourceMenuModel
{
public:
    enum Tag
    {
        PhotosTag = -4,
        iPhotoTag = -1,
        ApertureTag = -2,
        CustomFolderTag = -3,
        EventsTag = 1,
        AlbumsTag = 2,
    };

    // Whether a bundled image exists, by file name.
    using ImageCheck = std::function<bool(const QString& imageName)>;

    const std::vector<SourceMenuItem>& items() const { return m_items; }
    void clear() { m_items.clear(); }
    // The index of the first item with the tag; -1 when none has it.
    int indexOfItemWithTag(int tag) const;
    const SourceMenuItem* itemWithTag(int tag) const;

    // The Photos source and, when the cache has root groups, its entries.
    void fillPhotosPopup(const QVariantMap& cache);
    void filliPhotoPopup(const QStringList& nodeNames, const ImageCheck& imageExists);
    void fillAperturePopup(const QStringList& nodeNames);
    void fillApertureSubPopup(const QStringList& nodeNames);
    // The Custom Folder source; its submenu only when a folder is chosen.
    void fillCutomFolderPopup(const QString& folder);
    void fillCutomFolderSubPopup(const QString& folder);

    // The sub-folders of the folder, in the order the file system lists
    // them, each followed by its own: (level + 1) × 4 spaces and the name,
    // the path as represented object. Links and file packages are skipped.
    static void fillRecursivelyMenu(std::vector<SourceMenuItem>& menu, const QString& rootPath,
                                    int rootLevel);

    // The Photos entry with the title: the entries after the source item,
    // then the first item of a submenu; null for none or a null title.
    const SourceMenuItem* photoCategoryPopupMenuItemWithTitle(const QString& title) const;
    // The same by the group's "AlbumId"; null for none or an invalid id.
    const SourceMenuItem* photoCategoryPopupMenuItemWithAlbumId(const QVariant& albumId) const;
    // The remembered Photos entry: by id when one is stored and still
    // there, else by the title (else "Photos").
    const SourceMenuItem* rememberedPhotosEntry(const QVariant& albumId,
                                                const QString& title) const;

    // The Custom Folder entry to show again: the entry of the stored path
    // when the folder still is in the submenu, else the stored index
    // lowered to the last entry (and raised to 0); -1 without entries.
    int customFolderEntryIndex(const QString& storedPath, qint64 storedIndex) const;

private:
    int appendSourceItem(int tag, const QString& title, const QString& imageName);
    // Removes the indentation-1 items that follow the item at the index.
    void removeEntriesAfter(int index);

    std::vector<SourceMenuItem> m_items;
};

// Titles of the source items and the bundled images they show.
namespace sourcemenu {
inline const QString kPhotosImage = QStringLiteral("Photos.png");
inline const QString kiPhotoImage = QStringLiteral("iPhoto.tif");
inline const QString kApertureImage = QStringLiteral("aperture.tif");
inline const QString kFolderImage = QStringLiteral("folder.tif");
inline const QString kLibraryImage = QStringLiteral("library.tif");
inline const QString kEventsImage = QStringLiteral("events.tif");
inline const QString kAlbumsImage = QStringLiteral("albums.tif");
inline const QString kPhotosAlbumImage = QStringLiteral("media_photos_album");
} // namespace sourcemenu

// A directory that the desktop shows as one document (a card package, a
// rich-text package, a brought-over photo library).
bool isFilePackage(const QFileInfo& info);

// Whether the folder browser lists a file of that name: "eps", "ps", "hpi"
// in any case, "pdf", or an extension an image reader of the platform reads.
bool isPictureFileName(const QString& name);

// The pictures of the folder: its own files in file-system order, or, with
// `recursive`, every file below it as a path relative to it, sorted without
// regard to case. Links to folders and file packages are not entered.
QStringList picturesInFolder(const QString& folder, bool recursive);

// The item records of the folder browser: {"name": the listed entry,
// "hint": its last component without extension}.
QVariantList folderItemRecords(const QStringList& pictures);

} // namespace catalog
