#pragma once

// The Photos library: the user's Pictures folder as the helper program
// Quorvane lists it into a property-list cache. The cache's root is the
// group of the Pictures folder; its "Folders" are the root albums, each a
// group dictionary with "AlbumName", "AlbumId", "iconName", "KeyList" (media
// dictionaries with "ImagePath", "ThumbPath", "Caption", "MediaType") and,
// when it has sub-groups, "Folders".
//
// reloadData() runs the tool and waits for it; it may run on the worker of
// background tasks, which the user cancels through the terminate flag of the
// environment. The cache lives in the application's private temporary
// folder and is removed before every run, so a run that writes nothing never
// leaves an earlier file to be read.

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <mutex>

class CCPhotos
{
public:
    CCPhotos() = default;
    CCPhotos(const CCPhotos&) = delete;
    CCPhotos& operator=(const CCPhotos&) = delete;

    // The run's one reader; it loads nothing until reloadData().
    static CCPhotos& sharedInstance();

    // The name the helper program is installed under.
    static QString toolName();
    // The helper program; a null string when it is not installed.
    static QString toolPath();
    // Runs another program in its place (tests); an empty path restores the
    // installed one.
    static void setToolPath(const QString& path);
    // Whether the helper program is installed, so that the Photos library
    // can be offered at all.
    static bool isAvailable();

    // The cache file's path; a null string when the private temporary folder
    // cannot be made.
    static QString cachePath();

    // Runs the tool and reads its cache. YES only when the tool ended by
    // itself with status 0 and the cache reads as a dictionary; otherwise
    // the previous tree stays. Setting the terminate flag ends the tool
    // (asked to end, then killed five seconds later).
    bool reloadData();

    // Whether a load has ever succeeded.
    bool isLoaded() const;
    // Back to the state before the first load, so that one test process can
    // check the first load more than once.
    void forgetLoadForTesting();
    // The whole cache dictionary (the root group).
    QVariantMap albumsTree() const;
    // The root albums: "Folders" of the root group.
    QVariantList rootAlbums() const;
    qsizetype rootAlbumsCount() const;

private:
    std::shared_ptr<const QVariantMap> snapshot() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<const QVariantMap> m_tree = std::make_shared<QVariantMap>();
    bool m_loaded = false;
    // One run at a time: they share the cache path.
    std::mutex m_reloadMutex;
};
