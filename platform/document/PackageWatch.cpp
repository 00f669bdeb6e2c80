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

#include <utility>
#include <vector>

namespace platform {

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

} // namespace

PackageWatch::~PackageWatch()
{
    closeWatch();
}

PackageWatch::PackageWatch(PackageWatch&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_stamp(std::move(other.m_stamp))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_eventSeen(other.m_eventSeen)
{
}

PackageWatch& PackageWatch::operator=(PackageWatch&& other) noexcept
{
    if (this != &other) {
        closeWatch();
        m_path = std::move(other.m_path);
        m_stamp = std::move(other.m_stamp);
        m_fd = std::exchange(other.m_fd, -1);
        m_eventSeen = other.m_eventSeen;
    }
    return *this;
}

void PackageWatch::setUnavailableForTesting(bool unavailable)
{
    g_unavailable = unavailable;
}

void PackageWatch::closeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

PackageWatch::Entry PackageWatch::entryOf(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
}

bool PackageWatch::takeEvents() const
{
    if (m_fd < 0)
        return false;
    bool any = false;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // EAGAIN: nothing more. Any other failure leaves the events unknown.
        if (got < 0 && errno != EAGAIN)
            any = true;
        break;
    }
    return any;
}

bool PackageWatch::watchSharedFile(const QByteArray& encodedPath)
{
    return m_fd >= 0 && ::inotify_add_watch(m_fd, encodedPath.constData(), kWatchMask) >= 0;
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
    if (!g_unavailable) {
        watch.m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch.m_fd >= 0 && ::inotify_add_watch(watch.m_fd, encoded.constData(), kWatchMask) < 0)
            watch.closeWatch();
    }
    StampFacts facts;
    watch.m_stamp = stampAt(encoded, &facts);
    // A symbolic link's target is not stamped, and the folder's watch does
    // not see into a subfolder.
    bool trusted = watch.m_fd >= 0 && !watch.m_stamp.empty() &&
        (S_ISDIR(facts.mode) || S_ISREG(facts.mode)) && !facts.hasFolder &&
        isLocalFileSystem(encoded);
    for (const QByteArray& name : facts.shared) {
        if (trusted)
            trusted = watch.watchSharedFile(encoded + '/' + name);
    }
    if (trusted && watch.takeEvents())
        trusted = false; // changed while stamped: the stamp alone answers
    if (!trusted)
        watch.closeWatch();
    return watch;
}

bool PackageWatch::isChanged(const QString& path) const
{
    if (path.isEmpty() || m_stamp.empty())
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    if (m_fd >= 0 && path == m_path) {
        if (takeEvents())
            m_eventSeen = true;
        struct stat info;
        // No event, and the path still names the watched folder (not one
        // renamed into its place).
        if (!m_eventSeen && ::lstat(encoded.constData(), &info) == 0 &&
            entryOf(info) == m_stamp.at(QByteArray(".")))
            return false;
    }
    const Stamp now = stampAt(encoded, nullptr);
    return !now.empty() && now != m_stamp;
}

void PackageWatch::noteOwnUpdate(const QStringList& replaced)
{
    if (m_stamp.empty()) {
        *this = take(m_path);
        return;
    }
    // What happened so far is this program's write, or what the check
    // before it found no change in.
    takeEvents();
    m_eventSeen = false;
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
        struct stat file;
        if (::lstat(filePath.constData(), &file) != 0) {
            m_stamp.erase(encodedName);
            continue;
        }
        if (!S_ISREG(file.st_mode)) {
            *this = take(m_path);
            return;
        }
        m_stamp.insert_or_assign(encodedName, entryOf(file));
        if (file.st_nlink > 1 && m_fd >= 0 && !watchSharedFile(filePath))
            closeWatch();
    }
}

} // namespace platform
