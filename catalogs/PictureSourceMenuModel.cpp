/*
 * Builds the menu of picture sources as one flat list and finds entries in it again; free
 * functions below list the pictures of a folder. A source is an item at level 0 known by its tag,
 * and its entries are the run of level 1 items right behind it, some with a submenu. The Photos
 * and iPhoto fills remove that run and insert a new one, while Aperture and the custom folder only
 * replace the submenu of their source. The lookups return pointers into the list, so a pointer
 * must not be kept across a later fill.
 */
#include "catalogs/PictureSourceMenuModel.h"

#include "catalogs/CCAlbumLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QSet>
#include <algorithm>

namespace catalog {

namespace {

// These titles are also compared as keys: the iPhoto fill finds its headings by them, and the
// Photos title is the fallback for a remembered entry.
const QString kPhotosTitle = QStringLiteral("Photos");
const QString kEventsTitle = QStringLiteral("Events");
const QString kAlbumsTitle = QStringLiteral("Albums");

// A directory entry that is a real folder: links are not followed.
bool isFolderEntry(const QFileInfo& info)
{
    // A package is a directory on disk too, so it has to be ruled out by its extension.
    return info.isDir() && !info.isSymLink() && !isFilePackage(info);
}

SourceMenuItem entry(const QString& title, const QString& imageName, const QVariant& object)
{
    SourceMenuItem item;
    item.title = title;
    item.imageName = imageName;
    // Level 1 marks the item as belonging to the source before it; removing and searching entries
    // both rely on it.
    item.indentationLevel = 1;
    item.representedObject = object;
    return item;
}

// A root group of the Photos cache with a submenu of its descendants, each
// four spaces deeper than its parent.
void appendGroupDescendants(std::vector<SourceMenuItem>& menu, const QVariantList& groups,
                            int level)
{
    // The submenu stays one flat list in which a group comes right before its descendants; only
    // the title's spaces and the level show the depth.
    for (const QVariant& value : groups) {
        const QVariantMap group = value.toMap();
        const QString icon = group.value(QStringLiteral("iconName")).toString();
        SourceMenuItem item;
        // Level 0 gets no spaces and level 2 gets eight. The spaces are part of the title, so a
        // search by title has to include them.
        item.title = QString(level * 4, u' ') + group.value(AlbumKeys::AlbumName).toString();
        item.imageName = icon.isEmpty() ? sourcemenu::kPhotosAlbumImage : icon;
        item.indentationLevel = level;
        item.representedObject = group;
        menu.push_back(std::move(item));
        appendGroupDescendants(menu, group.value(AlbumKeys::Folders).toList(), level + 1);
    }
}

// Node names of one iPhoto submenu: the first four characters go (the
// indentation of the first level below the entry).
std::vector<SourceMenuItem> nodeSubmenu(const QStringList& names, qsizetype from, qsizetype to)
{
    std::vector<SourceMenuItem> menu;
    for (qsizetype i = from; i < to; ++i) {
        SourceMenuItem item;
        item.title = names.at(i).mid(4);
        // The object is the position in the whole name list, not in the submenu. With Photos,
        // Events, two event nodes, Albums and one album node, the events get 2 and 3 and the album
        // gets 5.
        item.representedObject = qint64(i);
        menu.push_back(std::move(item));
    }
    return menu;
}

// Tests each entry and then its submenu before going on to the next entry, so the first match in
// menu order wins. The run ends at the first item that is not at level 1, which keeps other
// sources out of the search.
const SourceMenuItem* findInPhotosEntries(const std::vector<SourceMenuItem>& items, int sourceIndex,
                                          const std::function<bool(const SourceMenuItem&)>& matches)
{
    if (sourceIndex < 0)
        return nullptr;
    for (size_t i = size_t(sourceIndex) + 1; i < items.size() && items[i].indentationLevel == 1;
         ++i) {
        const SourceMenuItem& item = items[i];
        if (matches(item))
            return &item;
        for (const SourceMenuItem& sub : item.submenu) {
            if (matches(sub))
                return &sub;
        }
    }
    return nullptr;
}

} // namespace

int PictureSourceMenuModel::indexOfItemWithTag(int tag) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The Events and Albums entries carry tags as well, but at level 1; the level test keeps
        // them from being taken for sources.
        if (m_items[i].tag == tag && m_items[i].indentationLevel == 0)
            return int(i);
    }
    return -1;
}

const SourceMenuItem* PictureSourceMenuModel::itemWithTag(int tag) const
{
    const int index = indexOfItemWithTag(tag);
    return index < 0 ? nullptr : &m_items[size_t(index)];
}

// Returns the index of the source, adding it at the end of the list if needed. A source that
// exists keeps its place, title and image, so the order of the sources is that of their first
// fill.
int PictureSourceMenuModel::appendSourceItem(int tag, const QString& title,
                                             const QString& imageName)
{
    const int existing = indexOfItemWithTag(tag);
    if (existing >= 0)
        return existing;
    SourceMenuItem item;
    item.tag = tag;
    item.title = title;
    item.imageName = imageName;
    m_items.push_back(std::move(item));
    return int(m_items.size()) - 1;
}

// Erases the level 1 items that follow the source at the index. With levels 0, 1, 1, 0 and index 0
// the two middle items go and the next source moves up to index 1.
void PictureSourceMenuModel::removeEntriesAfter(int index)
{
    auto first = m_items.begin() + index + 1;
    auto last = first;
    while (last != m_items.end() && last->indentationLevel == 1)
        ++last;
    m_items.erase(first, last);
}

void PictureSourceMenuModel::fillPhotosPopup(const QVariantMap& cache)
{
    const int source = appendSourceItem(PhotosTag, kPhotosTitle, sourcemenu::kPhotosImage);
    // Only items behind the source are erased, so its index still holds for the insertion below.
    // Without root albums the source stays in the menu with no entries.
    removeEntriesAfter(source);
    const QVariantList roots = cache.value(AlbumKeys::Folders).toList();
    if (roots.isEmpty())
        return;
    std::vector<SourceMenuItem> entries;
    // The first entry stands for the whole cache. As it comes first, a search for its title finds
    // it before a root album of the same name.
    entries.push_back(entry(kPhotosTitle, sourcemenu::kPhotosAlbumImage, cache));
    for (const QVariant& value : roots) {
        const QVariantMap group = value.toMap();
        const QString icon = group.value(QStringLiteral("iconName")).toString();
        SourceMenuItem item = entry(group.value(AlbumKeys::AlbumName).toString(),
                                    icon.isEmpty() ? sourcemenu::kPhotosAlbumImage : icon, group);
        const QVariantList children = group.value(AlbumKeys::Folders).toList();
        if (!children.isEmpty()) {
            item.hasSubmenu = true;
            // The submenu starts again at level 0, so the direct children are not indented.
            appendGroupDescendants(item.submenu, children, 0);
        }
        entries.push_back(std::move(item));
    }
    m_items.insert(m_items.begin() + source + 1, std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
}

// Expects the names in the order Photos, Events, event nodes, Albums, album nodes, where each
// heading may be absent. A heading whose image is missing gets no entry, but its names are still
// counted, so the indexes of the others do not shift.
void PictureSourceMenuModel::filliPhotoPopup(const QStringList& names,
                                             const ImageCheck& imageExists)
{
    const int source =
        appendSourceItem(iPhotoTag, QStringLiteral("iPhoto"), sourcemenu::kiPhotoImage);
    removeEntriesAfter(source);
    if (names.isEmpty())
        return;
    // Without a check function every image counts as present.
    const auto has = [&](const QString& image) { return !imageExists || imageExists(image); };
    std::vector<SourceMenuItem> entries;
    qsizetype next = 0;
    if (names.at(next) == kPhotosTitle) {
        if (has(sourcemenu::kLibraryImage))
            entries.push_back(entry(kPhotosTitle, sourcemenu::kLibraryImage, qint64(0)));
        ++next;
    }
    if (next < names.size() && names.at(next) == kEventsTitle) {
        const qsizetype first = ++next;
        // The nodes run up to the exact Albums heading; a node that has the same name behind its
        // indentation does not end the run.
        while (next < names.size() && names.at(next) != kAlbumsTitle)
            ++next;
        if (has(sourcemenu::kEventsImage)) {
            SourceMenuItem events = entry(kEventsTitle, sourcemenu::kEventsImage, QVariant());
            events.tag = EventsTag;
            events.hasSubmenu = true;
            events.submenu = nodeSubmenu(names, first, next);
            entries.push_back(std::move(events));
        }
    }
    if (next < names.size() && names.at(next) == kAlbumsTitle) {
        const qsizetype first = next + 1;
        if (has(sourcemenu::kAlbumsImage)) {
            SourceMenuItem albums = entry(kAlbumsTitle, sourcemenu::kAlbumsImage, QVariant());
            albums.tag = AlbumsTag;
            albums.hasSubmenu = true;
            // Everything after the heading belongs to the albums, up to the end of the list.
            albums.submenu = nodeSubmenu(names, first, names.size());
            entries.push_back(std::move(albums));
        }
    }
    m_items.insert(m_items.begin() + source + 1, std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
}

void PictureSourceMenuModel::fillAperturePopup(const QStringList& names)
{
    appendSourceItem(ApertureTag, QStringLiteral("Aperture"), sourcemenu::kApertureImage);
    fillApertureSubPopup(names);
}

// Replaces the album list of the Aperture source and does nothing when that source has not been
// added. An empty list leaves the source with an empty submenu.
void PictureSourceMenuModel::fillApertureSubPopup(const QStringList& names)
{
    const int source = indexOfItemWithTag(ApertureTag);
    if (source < 0)
        return;
    SourceMenuItem& item = m_items[size_t(source)];
    item.hasSubmenu = true;
    item.submenu.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        SourceMenuItem album;
        album.title = names.at(i);
        // Here the position in the submenu and the index in the name list are the same.
        album.representedObject = qint64(i);
        item.submenu.push_back(std::move(album));
    }
}

void PictureSourceMenuModel::fillCutomFolderPopup(const QString& folder)
{
    // The title is the pane's to translate; the model keeps the key.
    appendSourceItem(CustomFolderTag, QStringLiteral("Custom Folder"), sourcemenu::kFolderImage);
    fillCutomFolderSubPopup(folder);
}

void PictureSourceMenuModel::fillCutomFolderSubPopup(const QString& folder)
{
    const int source = indexOfItemWithTag(CustomFolderTag);
    // An empty folder leaves the submenu of an earlier fill as it is.
    if (source < 0 || folder.isEmpty())
        return;
    SourceMenuItem& item = m_items[size_t(source)];
    item.hasSubmenu = true;
    item.submenu.clear();
    SourceMenuItem root;
    // A path that ends in a slash, such as the file system root, has no file name, so the whole
    // path is shown.
    root.title = QFileInfo(folder).fileName().isEmpty() ? folder : QFileInfo(folder).fileName();
    root.representedObject = folder;
    item.submenu.push_back(std::move(root));
    fillRecursivelyMenu(item.submenu, folder, 0);
}

// Appends the folders below the root path, each indented four spaces per level. The root itself is
// left to the caller.
void PictureSourceMenuModel::fillRecursivelyMenu(std::vector<SourceMenuItem>& menu,
                                                 const QString& rootPath, int rootLevel)
{
    // Depth first without recursion: a deep tree must not exhaust the stack.
    struct Pending
    {
        QString path;
        int level;
    };
    std::vector<Pending> stack{{rootPath, rootLevel}};
    while (!stack.empty()) {
        const Pending current = stack.back();
        stack.pop_back();
        const QDir dir(current.path);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        // The children are pushed in reverse because the stack hands back the last one first. If a
        // and b are listed in that order and a holds a1, the menu reads a, a1, b.
        std::vector<Pending> children;
        for (const QFileInfo& info : entries) {
            if (!isFolderEntry(info))
                continue;
            children.push_back({info.absoluteFilePath(), current.level + 1});
        }
        // Each folder is listed right before its own sub-folders: the
        // children are written when they are taken from the stack.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
        // Only the starting folder fails this test, since every child has a higher level.
        if (current.level != rootLevel || current.path != rootPath) {
            SourceMenuItem item;
            item.title = QString(current.level * 4, u' ') + QFileInfo(current.path).fileName();
            item.representedObject = current.path;
            menu.push_back(std::move(item));
        }
    }
}

const SourceMenuItem*
PictureSourceMenuModel::photoCategoryPopupMenuItemWithTitle(const QString& title) const
{
    // Only a null title is refused here; an empty one is still searched for.
    if (title.isNull())
        return nullptr;
    return findInPhotosEntries(m_items, indexOfItemWithTag(PhotosTag),
                               [&](const SourceMenuItem& item) { return item.title == title; });
}

const SourceMenuItem*
PictureSourceMenuModel::photoCategoryPopupMenuItemWithAlbumId(const QVariant& albumId) const
{
    if (!albumId.isValid() || albumId.isNull())
        return nullptr;
    // Ids are compared as text, so a stored string "7" matches a numeric id 7.
    const QString wanted = albumId.toString();
    return findInPhotosEntries(
        m_items, indexOfItemWithTag(PhotosTag), [&](const SourceMenuItem& item) {
            const QVariant id = item.representedObject.toMap().value(AlbumKeys::AlbumId);
            return id.isValid() && id.toString() == wanted;
        });
}

// The id goes first and the title is used only when no entry has that id. A null title falls back
// to the Photos entry, but a title that is not found gives null.
const SourceMenuItem* PictureSourceMenuModel::rememberedPhotosEntry(const QVariant& albumId,
                                                                    const QString& title) const
{
    if (const SourceMenuItem* byId = photoCategoryPopupMenuItemWithAlbumId(albumId))
        return byId;
    return photoCategoryPopupMenuItemWithTitle(title.isNull() ? kPhotosTitle : title);
}

// Returns −1 only when the custom folder source is absent or has no submenu entries; otherwise
// some entry is always chosen, by path if possible and else by index.
int PictureSourceMenuModel::customFolderEntryIndex(const QString& storedPath,
                                                   qint64 storedIndex) const
{
    const SourceMenuItem* source = itemWithTag(CustomFolderTag);
    if (!source || source->submenu.empty())
        return -1;
    const std::vector<SourceMenuItem>& entries = source->submenu;
    if (!storedPath.isEmpty()) {
        // Both sides are normalised, so a trailing or doubled slash does not prevent a match.
        const QString wanted = QDir::cleanPath(storedPath);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (QDir::cleanPath(entries[i].representedObject.toString()) == wanted)
                return int(i);
        }
    }
    // The submenu is not empty here, so the range is valid. With three entries a stored index of 7
    // gives 2 and −1 gives 0.
    return int(std::clamp<qint64>(storedIndex, 0, qint64(entries.size()) - 1));
}

bool isFilePackage(const QFileInfo& info)
{
    // Compared in lower case with the last suffix only. A plain file with such an extension is not
    // a package, as the directory test comes first.
    static const QSet<QString> kPackageExtensions{
        QStringLiteral("bcard"),         QStringLiteral("rtfd"),
        QStringLiteral("app"),           QStringLiteral("bundle"),
        QStringLiteral("photolibrary"),  QStringLiteral("aplibrary"),
        QStringLiteral("photoslibrary"), QStringLiteral("migratedphotolibrary")};
    return info.isDir() && kPackageExtensions.contains(info.suffix().toLower());
}

bool isPictureFileName(const QString& name)
{
    // Built on the first call and kept. It joins the fixed extensions with the formats that Qt's
    // image reader reports, all in lower case to match the suffix below.
    static const QSet<QString> kTypes = [] {
        QSet<QString> types{QStringLiteral("eps"), QStringLiteral("ps"),   QStringLiteral("hpi"),
                            QStringLiteral("pdf"), QStringLiteral("epsf"), QStringLiteral("epsi")};
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            types.insert(QString::fromLatin1(format).toLower());
        return types;
    }();
    const QString suffix = QFileInfo(name).suffix().toLower();
    return !suffix.isEmpty() && kTypes.contains(suffix);
}

// Without recursion the result is plain file names in the order the directory gives them. With
// recursion it is paths relative to the folder, sorted.
QStringList picturesInFolder(const QString& folder, bool recursive)
{
    QStringList pictures;
    if (folder.isEmpty())
        return pictures;
    const QDir root(folder);
    if (!recursive) {
        for (const QString& name : root.entryList(QDir::Files, QDir::Unsorted)) {
            if (isPictureFileName(name))
                pictures.append(name);
        }
        return pictures;
    }
    // Links to folders are not entered (no loops), nor are packages.
    std::vector<QString> stack{root.absolutePath()};
    while (!stack.empty()) {
        const QDir dir(stack.back());
        stack.pop_back();
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            // Every directory is handled in this branch, so a linked folder, a package or a folder
            // named like a picture never reaches the file name test.
            if (info.isDir()) {
                if (isFolderEntry(info))
                    stack.push_back(info.absoluteFilePath());
            } else if (isPictureFileName(info.fileName())) {
                // For the folder /p, the file /p/x/a.jpg is listed as x/a.jpg.
                pictures.append(root.relativeFilePath(info.absoluteFilePath()));
            }
        }
    }
    std::sort(pictures.begin(), pictures.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case compare as equal at first; the exact comparison then puts
        // A.jpg before a.jpg, so the order does not depend on the directory listing.
        return order != 0 ? order < 0 : a < b;
    });
    return pictures;
}

// Makes one record per picture in the same order. The name keeps any relative path, while the hint
// drops the path and the last suffix: x/a.b.jpg gets the hint a.b.
QVariantList folderItemRecords(const QStringList& pictures)
{
    QVariantList records;
    records.reserve(pictures.size());
    for (const QString& picture : pictures) {
        records.append(
            QVariantMap{{QStringLiteral("name"), picture},
                        {QStringLiteral("hint"), QFileInfo(picture).completeBaseName()}});
    }
    return records;
}

} // namespace catalog
