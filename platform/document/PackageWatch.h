#pragma once

// What a file or package looked like on disk when the document read or
// wrote it, and whether another program changed it since.
//
// The stamp holds, for a package, its folder and every file in it (identity,
// size, modification time): a program that writes a file in place changes
// its time, one that saves a new package changes the folder's identity.
// Comparing it means stating every file, which every save and autosave
// would pay for. So where the kernel can tell us, the package is watched as
// well (inotify on the folder, and on every file that has other names, as a
// change through another name is reported only to the file itself): while
// no event arrived and the path still names the watched folder, nothing
// changed and the files are not stated. Any event, a lost event queue, a
// watch that could not be set up, a subfolder (whose files the watch does
// not see) or a file system on which the kernel does not see other
// machines' changes (network file systems) fall back to comparing the
// whole stamp.
//
// The program's own writes raise events too: after one, noteOwnUpdate()
// takes them out before the stamp is brought up to date.
//
// All watches of the process share one inotify instance: the number of
// instances is limited for all programs of the user together, and a
// program with many documents open must not use them up.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct stat;

namespace platform {

class PackageWatch
{
public:
    PackageWatch();
    ~PackageWatch();
    PackageWatch(PackageWatch&& other) noexcept;
    PackageWatch& operator=(PackageWatch&& other) noexcept;
    PackageWatch(const PackageWatch&) = delete;
    PackageWatch& operator=(const PackageWatch&) = delete;

    // Stamps what is at the path now, and watches it where the kernel can.
    static PackageWatch take(const QString& path);

    QString path() const { return m_path; }
    // Nothing was there when the stamp was taken.
    bool isEmpty() const { return m_stamp.empty(); }
    // Whether the kernel's watch answers (else every check states every file).
    bool isWatching() const { return bool(m_watched); }

    // Whether what is at the path differs from the stamp. A file or package
    // that is gone does not count as changed: it is written again.
    bool isChanged(const QString& path) const;

    // The files of the package as stamped, when all of them are regular
    // files (no folder, link or other kind); none otherwise. Only what a
    // check just found unchanged says what the package holds now.
    std::optional<QStringList> regularFiles() const;

    // This program just updated the package at the stamp's path in place:
    // its folder stayed and only the named files were written. Its own
    // events are dropped, and only the folder and those files are stamped
    // again. Anything unexpected (the folder is another one now) takes the
    // whole stamp afresh.
    void noteOwnUpdate(const QStringList& replaced);

    // Tests only: no watch can be set up, as on a system without inotify.
    static void setUnavailableForTesting(bool unavailable);

    // The kernel's watches of one stamp (kept by the process's shared
    // inotify instance, which is why it is named here).
    struct Watched;

private:
    struct Entry
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        bool regular = false;
        bool operator==(const Entry&) const = default;
    };
    using Stamp = std::map<QByteArray, Entry>;

    struct StampFacts
    {
        unsigned mode = 0;
        bool hasFolder = false;
        std::vector<QByteArray> shared; // files with other names as well
    };

    static Entry entryOf(const struct stat& info);
    static Stamp stampAt(const QByteArray& encodedPath, StampFacts* facts);
    // Adds a watch of the kernel on the file or folder; false when none can
    // be set up.
    bool watch(const QByteArray& encodedPath);
    void stopWatching();

    std::optional<QStringList> regularFilesOfStamp() const;

    QString m_path;
    Stamp m_stamp;
    // regularFiles() of m_stamp, made when first asked for.
    mutable std::optional<std::optional<QStringList>> m_regularFiles;
    // The kernel's watches and whether an event arrived on one of them
    // since the stamp was taken; null when the stamp alone answers.
    std::unique_ptr<Watched> m_watched;
};

} // namespace platform
