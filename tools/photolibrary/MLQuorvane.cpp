#include "tools/photolibrary/MLQuorvane.h"

#include "platform/plist/PropertyList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kKeyIconName = QStringLiteral("iconName");
const QString kKeyMediaSource = QStringLiteral("MediaSourceIdentifier");
const QString kKeyAlbumName = QStringLiteral("AlbumName");
const QString kKeyAlbumId = QStringLiteral("AlbumId");
const QString kKeyTypeIdentifier = QStringLiteral("TypeIdentifier");
const QString kKeyKeyList = QStringLiteral("KeyList");
const QString kKeyFolders = QStringLiteral("Folders");
const QString kKeyIdentifier = QStringLiteral("Identifier");
const QString kKeyCaption = QStringLiteral("Caption");
const QString kKeyMediaType = QStringLiteral("MediaType");
const QString kKeyThumbPath = QStringLiteral("ThumbPath");
const QString kKeyImagePath = QStringLiteral("ImagePath");

// Thumbnails are small; anything larger is no thumbnail of ours to trust.
constexpr qint64 kMaxThumbnailBytes = 16 * 1024 * 1024;

struct Entry
{
    QByteArray name;
    QString shown;
    qint64 modificationTime = 0;
    QString spelled; // for identifiers: distinct for distinct bytes
};

bool byName(const Entry& a, const Entry& b)
{
    const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

QString joined(const QString& folder, const QString& name)
{
    return folder == u"." ? name : QString(folder + u'/' + name);
}

// XML, and so the cache, cannot hold the other control characters.
bool isStorable(const QByteArray& name)
{
    for (const char c : name) {
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// Whether the bytes read back as they are through the file-name codec.
bool isPlainText(const QByteArray& name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

// A name for the cache's identifiers: the text itself, or, when it is not
// valid text, with every byte outside plain ASCII written as %XX.
QString spelled(const QByteArray& name)
{
    if (isPlainText(name))
        return QFile::decodeName(name);
    return QString::fromLatin1(name.toPercentEncoding(" !$&'()*+,;=@[]"));
}

QString captionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// The value of the "Thumb::MTime" text of a PNG file; -1 when there is none.
qint64 recordedModificationTime(const QString& thumbnail)
{
    QFile file(thumbnail);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxThumbnailBytes)
        return -1;
    const QByteArray bytes = file.readAll();
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return -1;
    qsizetype at = signature.size();
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > quint32(bytes.size() - at - 12))
            return -1;
        if (type == "tEXt") {
            const QByteArray data = bytes.mid(at + 8, qsizetype(length));
            const qsizetype zero = data.indexOf('\0');
            if (zero > 0 && data.left(zero) == "Thumb::MTime") {
                bool ok = false;
                const qint64 value = data.mid(zero + 1).trimmed().toLongLong(&ok);
                return ok ? value : -1;
            }
        } else if (type == "IEND") {
            break;
        }
        at += 12 + qsizetype(length);
    }
    return -1;
}

bool hasTopLevel(const QMimeType& type, QLatin1StringView prefix)
{
    if (type.name().startsWith(prefix))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [prefix](const QString& a) { return a.startsWith(prefix); });
}

QString mediaTypeName(const QMimeType& type)
{
    if (!type.isValid())
        return {};
    if (hasTopLevel(type, QLatin1StringView("image/")))
        return QStringLiteral("Image");
    if (hasTopLevel(type, QLatin1StringView("video/")))
        return QStringLiteral("Movie");
    if (hasTopLevel(type, QLatin1StringView("audio/")))
        return QStringLiteral("Music");
    return {};
}

} // namespace

MLQuorvane::MLQuorvane() : m_mime(new QMimeDatabase) {}

MLQuorvane::~MLQuorvane()
{
    delete m_mime;
}

QString MLQuorvane::picturesPath() const
{
    if (!m_picturesPath.isEmpty())
        return m_picturesPath;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString MLQuorvane::linksPath() const
{
    if (!m_linksPath.isEmpty())
        return m_linksPath;
    return m_cachePath.isEmpty() ? QString() : m_cachePath + QStringLiteral(".links");
}

QString MLQuorvane::openablePath(const QByteArray& path) const
{
    if (isPlainText(path))
        return QFile::decodeName(path);
    const QString folder = linksPath();
    if (folder.isEmpty())
        return QFile::decodeName(path);
    // The hash keeps links of different files apart; the escaped name keeps
    // the extension that tells the picture's kind, within the name limit.
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray name = path.mid(slash + 1).toPercentEncoding(" !$&'()*+,;=@[]");
    if (name.size() > 180)
        name = name.right(180);
    const QByteArray link = QFile::encodeName(folder) + '/' +
                            QCryptographicHash::hash(path, QCryptographicHash::Md5).toHex() + '-' + name;
    struct stat st;
    if (::lstat(link.constData(), &st) != 0 && ::symlink(path.constData(), link.constData()) != 0)
        return QFile::decodeName(path);
    return QFile::decodeName(link);
}

QString MLQuorvane::thumbnailsPath() const
{
    if (!m_thumbnailsPath.isEmpty())
        return m_thumbnailsPath;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/thumbnails");
}

int MLQuorvane::reloadData()
{
    const QString root = picturesPath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return QuorvaneNoPicturesFolder;
    m_mediaCount = 0;
    m_ancestors.clear();
    // Links of the last run go; this run makes those it needs.
    if (const QString links = linksPath(); !links.isEmpty()) {
        const QByteArray folder = QFile::encodeName(links);
        if (::mkdir(folder.constData(), 0700) != 0 && errno == EEXIST) {
            if (DIR* dir = ::opendir(folder.constData())) {
                while (const dirent* e = ::readdir(dir)) {
                    const QByteArray entry = folder + '/' + e->d_name;
                    struct stat st;
                    if (::lstat(entry.constData(), &st) == 0 && S_ISLNK(st.st_mode))
                        ::unlink(entry.constData());
                }
                ::closedir(dir);
            }
        }
    }
    MediaGroup group;
    group.path = QFile::encodeName(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
    group.identifier = QStringLiteral(".");
    group.name = QFileInfo(root).fileName();
    group.typeIdentifier = kPicturesRootTypeIdentifier;
    const std::optional<QVariantMap> dictionary = recursiveConvertMediaGroupToDictionary(group);
    if (!dictionary)
        return QuorvaneNoPicturesFolder;
    if (m_cachePath.isEmpty() ||
        !platform::plist::writeFile(m_cachePath, *dictionary, platform::plist::Format::Xml))
        return QuorvaneCannotWrite;
    return QuorvaneDone;
}

std::optional<QVariantMap> MLQuorvane::recursiveConvertMediaGroupToDictionary(MediaGroup& group)
{
    const int fd = ::open(group.path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat self;
    if (::fstat(fd, &self) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    const std::pair<quint64, quint64> id{quint64(self.st_dev), quint64(self.st_ino)};
    if (m_ancestors.count(id)) {
        ::close(fd);
        return std::nullopt;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }

    std::vector<Entry> files;
    std::vector<Entry> folders;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name.isEmpty() || name.startsWith('.') || !isStorable(name))
            continue;
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Entry entry{name, QFile::decodeName(name), qint64(st.st_mtim.tv_sec), spelled(name)};
        if (S_ISDIR(st.st_mode)) {
            // Plenwick's own documents are folders too; their pictures are
            // no part of the user's library.
            if (!name.endsWith(".bcard"))
                folders.push_back(std::move(entry));
        } else if (S_ISREG(st.st_mode)) {
            files.push_back(std::move(entry));
        }
    }
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);

    QVariantList keyList;
    for (const Entry& file : files) {
        if (m_mediaCount >= kMaxMedia)
            break;
        const QByteArray path = joined(group.path, file.name);
        const QString type = mediaTypeOf(path, file.shown, fd, file.name);
        if (type.isEmpty())
            continue;
        QVariantMap media;
        if (!group.name.isNull())
            media.insert(kKeyAlbumName, group.name);
        media.insert(kKeyIdentifier, joined(group.identifier, file.spelled));
        media.insert(kKeyMediaSource, group.mediaSourceIdentifier);
        media.insert(kKeyCaption, captionOf(file.shown));
        media.insert(kKeyMediaType, type);
        const QString thumbnail = thumbnailPathFor(path, file.modificationTime);
        const QString imagePath = openablePath(path);
        media.insert(kKeyThumbPath, thumbnail.isNull() ? imagePath : thumbnail);
        media.insert(kKeyImagePath, imagePath);
        keyList.append(media);
        ++m_mediaCount;
    }
    ::closedir(dir);

    QVariantList children;
    if (group.depth < kMaxDepth) {
        m_ancestors.insert(id);
        for (const Entry& folder : folders) {
            if (m_mediaCount >= kMaxMedia)
                break;
            MediaGroup child;
            child.path = joined(group.path, folder.name);
            child.identifier = joined(group.identifier, folder.spelled);
            child.name = folder.shown;
            child.mediaSourceIdentifier = group.mediaSourceIdentifier;
            child.depth = group.depth + 1;
            if (std::optional<QVariantMap> converted =
                    recursiveConvertMediaGroupToDictionary(child))
                children.append(*converted);
        }
        m_ancestors.erase(id);
    }

    if (group.typeIdentifier.isEmpty())
        group.typeIdentifier = keyList.isEmpty() && !children.isEmpty()
                                   ? kPicturesFolderTypeIdentifier
                                   : kPicturesAlbumTypeIdentifier;
    QVariantMap dictionary;
    const QString icon = groupIconName(group);
    if (!icon.isNull())
        dictionary.insert(kKeyIconName, icon);
    dictionary.insert(kKeyMediaSource, group.mediaSourceIdentifier);
    if (!group.name.isNull())
        dictionary.insert(kKeyAlbumName, group.name);
    dictionary.insert(kKeyAlbumId, group.identifier);
    dictionary.insert(kKeyTypeIdentifier, group.typeIdentifier);
    dictionary.insert(kKeyKeyList, keyList);
    if (!children.isEmpty())
        dictionary.insert(kKeyFolders, children);
    return dictionary;
}

QString MLQuorvane::groupIconName(const MediaGroup& group)
{
    if (group.mediaSourceIdentifier != kPicturesSourceIdentifier)
        return {};
    if (group.typeIdentifier == kPicturesRootTypeIdentifier)
        return QStringLiteral("media_photos");
    if (group.typeIdentifier == kPicturesAlbumTypeIdentifier)
        return QStringLiteral("media_photos_album");
    if (group.typeIdentifier == kPicturesFolderTypeIdentifier)
        return QStringLiteral("media_photos_folder");
    return {};
}

QString MLQuorvane::mediaTypeOf(const QByteArray& path, const QString& name, int directoryFd,
                                const QByteArray& entry)
{
    Q_UNUSED(path);
    const QMimeType byName = m_mime->mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!byName.isDefault())
        return mediaTypeName(byName);
    // No telling extension: look at the first bytes.
    const int fd = ::openat(directoryFd, entry.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return mediaTypeName(m_mime->mimeTypeForData(&file));
}

QByteArray MLQuorvane::fileUri(const QByteArray& path)
{
    // Characters a path keeps as they are in a file URI; every other byte is
    // written as %XX, as the desktop's thumbnailers name their entries.
    static const QByteArray kept = "-._~!$&'()*+,;=:@/";
    QByteArray uri = "file://";
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || kept.contains(c);
        if (plain) {
            uri += c;
        } else {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(uchar(c) >> 4) & 0xf];
            uri += hex[uchar(c) & 0xf];
        }
    }
    return uri;
}

QString MLQuorvane::thumbnailPathFor(const QByteArray& path, qint64 modificationTime) const
{
    const QString folder = thumbnailsPath();
    if (folder.isEmpty())
        return {};
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(fileUri(path), QCryptographicHash::Md5).toHex()) +
        QStringLiteral(".png");
    for (const char* size : {"large", "normal"}) {
        const QString candidate = folder + u'/' + QLatin1StringView(size) + u'/' + name;
        if (recordedModificationTime(candidate) == modificationTime)
            return candidate;
    }
    return {};
}

namespace {

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int quorvaneMain(int argc, char** argv)
{
    // The application reads the cache and the exit status, nothing else.
    qInstallMessageHandler(discardMessage);
    if (argc != 2)
        return QuorvaneWrongArguments;
    MLQuorvane tool;
    tool.setCachePath(QString::fromUtf8(argv[1]));
    return tool.reloadData();
}
