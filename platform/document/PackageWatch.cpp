#include "platform/document/PackageWatch.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

struct PackageWatch::Watched
{
    std::vector<int> descriptors; // of the shared instance
    bool eventSeen = false;
    // A watch of it was removed by the kernel (its file went): no more
    // events come from it.
    bool lost = false;
};

namespace {

bool g_unavailable = false;

// Whatever another program can do to the package or one of its files.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
    IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;

// File systems whose every change passes through this kernel, so that the
// watch sees it. On network file systems another machine's writes raise no
// event here.
bool isLocalFileSystem(const QByteArray& path)
{
    struct statfs info;
    if (::statfs(path.constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// The process's one inotify instance, and which watch each of its
// descriptors serves. The kernel gives a file watched twice one descriptor,
// so a descriptor may serve several watches; it is removed with the last.
class Hub
{
public:
    using Watched = PackageWatch::Watched;

    static Hub& instance()
    {
        static Hub hub;
        return hub;
    }

    bool add(Watched* watched, const QByteArray& path)
    {
        const std::lock_guard lock(m_mutex);
        if (m_fd == -2)
            m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return false;
        // Events so far belong to the watches before this one (the kernel
        // may hand it a descriptor another one has already).
        if (watched->descriptors.empty())
            readEvents();
        const int descriptor = ::inotify_add_watch(m_fd, path.constData(), kWatchMask);
        if (descriptor < 0)
            return false;
        std::vector<Watched*>& served = m_served[descriptor];
        if (std::find(served.begin(), served.end(), watched) == served.end()) {
            served.push_back(watched);
            watched->descriptors.push_back(descriptor);
        }
        return true;
    }

    void release(Watched* watched)
    {
        const std::lock_guard lock(m_mutex);
        for (const int descriptor : watched->descriptors) {
            const auto found = m_served.find(descriptor);
            if (found == m_served.end())
                continue;
            std::erase(found->second, watched);
            if (found->second.empty()) {
                m_served.erase(found);
                ::inotify_rm_watch(m_fd, descriptor);
            }
        }
        watched->descriptors.clear();
    }

    // Whether an event arrived for the watch since it was last cleared.
    bool eventSeen(Watched* watched, bool clear)
    {
        const std::lock_guard lock(m_mutex);
        readEvents();
        const bool seen = watched->eventSeen;
        if (clear)
            watched->eventSeen = false;
        return seen;
    }

    bool isLost(Watched* watched)
    {
        const std::lock_guard lock(m_mutex);
        return watched->lost;
    }

private:
    void markAll()
    {
        for (auto& [descriptor, served] : m_served) {
            for (Watched* watched : served)
                watched->eventSeen = true;
        }
    }

    void readEvents()
    {
        if (m_fd < 0)
            return;
        alignas(struct inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // EAGAIN: nothing more. Any other failure loses events.
                if (got < 0 && errno != EAGAIN)
                    markAll();
                return;
            }
            for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                at += ssize_t(sizeof(struct inotify_event)) + ssize_t(event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    markAll();
                    continue;
                }
                const auto found = m_served.find(event->wd);
                if (found == m_served.end())
                    continue; // a watch released already
                for (Watched* watched : found->second) {
                    watched->eventSeen = true;
                    if (event->mask & IN_IGNORED)
                        watched->lost = true;
                }
                if (event->mask & IN_IGNORED) {
                    for (Watched* watched : found->second)
                        std::erase(watched->descriptors, event->wd);
                    m_served.erase(found);
                }
            }
        }
    }

    std::mutex m_mutex;
    int m_fd = -2; // not opened yet
    std::unordered_map<int, std::vector<Watched*>> m_served;
};

} // namespace

PackageWatch::PackageWatch() = default;

PackageWatch::~PackageWatch()
{
    stopWatching();
}

PackageWatch::PackageWatch(PackageWatch&& other) noexcept = default;

PackageWatch& PackageWatch::operator=(PackageWatch&& other) noexcept
{
    if (this != &other) {
        stopWatching();
        m_path = std::move(other.m_path);
        m_stamp = std::move(other.m_stamp);
        m_regularFiles = std::move(other.m_regularFiles);
        m_watched = std::move(other.m_watched);
    }
    return *this;
}

void PackageWatch::setUnavailableForTesting(bool unavailable)
{
    g_unavailable = unavailable;
}

bool PackageWatch::watch(const QByteArray& encodedPath)
{
    if (g_unavailable)
        return false;
    if (!m_watched)
        m_watched = std::make_unique<Watched>();
    return Hub::instance().add(m_watched.get(), encodedPath);
}

void PackageWatch::stopWatching()
{
    if (!m_watched)
        return;
    Hub::instance().release(m_watched.get());
    m_watched.reset();
}

PackageWatch::Entry PackageWatch::entryOf(const struct stat& info)
{
    return {quint64(info.st_dev),         quint64(info.st_ino),
            qint64(info.st_size),         qint64(info.st_mtim.tv_sec),
            qint64(info.st_mtim.tv_nsec), S_ISREG(info.st_mode)};
}

std::optional<QStringList> PackageWatch::regularFiles() const
{
    if (!m_regularFiles)
        m_regularFiles = regularFilesOfStamp();
    return *m_regularFiles;
}

std::optional<QStringList> PackageWatch::regularFilesOfStamp() const
{
    const auto folder = m_stamp.find(QByteArray("."));
    if (folder == m_stamp.end() || folder->second.regular)
        return std::nullopt; // nothing stamped, or a flat file
    QStringList files;
    for (const auto& [name, entry] : m_stamp) {
        if (name == ".")
            continue;
        if (!entry.regular)
            return std::nullopt;
        files << QFile::decodeName(name);
    }
    return files;
}

PackageWatch::Stamp PackageWatch::stampAt(const QByteArray& encoded, StampFacts* facts)
{
    Stamp stamp;
    struct stat info;
    if (::lstat(encoded.constData(), &info) != 0)
        return stamp;
    stamp.emplace(QByteArray("."), entryOf(info));
    if (facts)
        facts->mode = info.st_mode;
    if (!S_ISDIR(info.st_mode))
        return stamp;
    DIR* dir = ::opendir(encoded.constData());
    if (!dir)
        return stamp;
    std::vector<QByteArray> names;
    while (dirent* entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    // Looked up in the open folder.
    const int dirFd = ::dirfd(dir);
    for (const QByteArray& name : names) {
        struct stat file;
        if (::fstatat(dirFd, name.constData(), &file, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        stamp.emplace(name, entryOf(file));
        if (!facts)
            continue;
        if (S_ISDIR(file.st_mode))
            facts->hasFolder = true;
        else if (S_ISREG(file.st_mode) && file.st_nlink > 1)
            facts->shared.push_back(name);
    }
    ::closedir(dir);
    return stamp;
}

PackageWatch PackageWatch::take(const QString& path)
{
    PackageWatch watch;
    watch.m_path = path;
    if (path.isEmpty())
        return watch;
    const QByteArray encoded = QFile::encodeName(path);

    // The watch comes first: whatever changes while the stamp is taken shows
    // as an event, so the stamp and the watched folder are the same one.
    bool trusted = watch.watch(encoded);
    StampFacts facts;
    watch.m_stamp = stampAt(encoded, &facts);
    // A symbolic link's target is not stamped, and the folder's watch does
    // not see into a subfolder.
    trusted = trusted && !watch.m_stamp.empty() && (S_ISDIR(facts.mode) || S_ISREG(facts.mode)) &&
        !facts.hasFolder && isLocalFileSystem(encoded);
    for (const QByteArray& name : facts.shared) {
        if (trusted)
            trusted = watch.watch(encoded + '/' + name);
    }
    // Changed while stamped: the stamp alone answers.
    if (!trusted || Hub::instance().eventSeen(watch.m_watched.get(), false))
        watch.stopWatching();
    return watch;
}

bool PackageWatch::isChanged(const QString& path) const
{
    if (path.isEmpty() || m_stamp.empty())
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    if (m_watched && path == m_path && !Hub::instance().eventSeen(m_watched.get(), false)) {
        // No event, and the path still names the watched folder (not one
        // renamed into its place).
        struct stat info;
        if (::lstat(encoded.constData(), &info) == 0 &&
            entryOf(info) == m_stamp.at(QByteArray(".")))
            return false;
    }
    const Stamp now = stampAt(encoded, nullptr);
    return !now.empty() && now != m_stamp;
}

void PackageWatch::noteOwnUpdate(const QStringList& replaced)
{
    if (m_stamp.empty() || (m_watched && Hub::instance().isLost(m_watched.get()))) {
        *this = take(m_path);
        return;
    }
    // What happened so far is this program's write, or what the check
    // before it found no change in.
    if (m_watched)
        Hub::instance().eventSeen(m_watched.get(), true);
    const QByteArray encoded = QFile::encodeName(m_path);
    struct stat info;
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *this = take(m_path);
        return;
    }
    Entry& folder = m_stamp.at(QByteArray("."));
    const Entry now = entryOf(info);
    if (now.device != folder.device || now.inode != folder.inode) {
        *this = take(m_path);
        return;
    }
    folder = now;
    for (const QString& name : replaced) {
        const QByteArray encodedName = QFile::encodeName(name);
        const QByteArray filePath = encoded + '/' + encodedName;
        // The list of files holds while only files it names were replaced.
        if (!m_stamp.contains(encodedName))
            m_regularFiles.reset();
        struct stat file;
        if (::lstat(filePath.constData(), &file) != 0) {
            m_stamp.erase(encodedName);
            m_regularFiles.reset();
            continue;
        }
        if (!S_ISREG(file.st_mode)) {
            *this = take(m_path);
            return;
        }
        m_stamp.insert_or_assign(encodedName, entryOf(file));
        if (file.st_nlink > 1 && m_watched && !watch(filePath))
            stopWatching();
    }
}

} // namespace platform
