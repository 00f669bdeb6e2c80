/*
 * Writes a file or package under a hidden name first, flushes it, and only then renames it into
 * place. For a package whose previous version need not be kept, write tries updateInPlace, which
 * replaces one file inside the existing package. Otherwise it builds the whole content in a folder
 * beside the destination, and swapIn trades it for the old content, which is then kept or removed.
 * Both ways depend on the order of flush and rename. The low-level helpers leave the reason of a
 * failure in errno or turn it into a message at once.
 */
#include "platform/document/PackageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Asked after a file is written or linked; answering false makes the write fail as if with EIO, so
// that the cleanup runs. It stays set for later writes until it is replaced.
PackageStore::FaultHook g_faultHook;

QString tr(const char* text)
{
    return QCoreApplication::translate("PackageStore", text);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// Names are joined to a folder, so a slash or ".." could reach outside the package, and a null
// character would cut the C string short. Names starting with a dot, such as ".info", pass.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
        !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

mode_t currentUmask()
{
    // The mask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A write may take fewer bytes than offered: if it takes 4 of 10, the loop goes on at byte 4 with
// 6 left. On false errno still holds the reason, which the callers read before any other call.
// Empty bytes succeed without a write.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Writes one file and flushes it to the disk.
bool writeFileAt(int dirFd, const QString& name, const QByteArray& bytes, QString* error,
                 const QString& shownPath)
{
    const QByteArray encoded = QFile::encodeName(name);
    // O_EXCL makes the call fail when the name exists, so nothing is overwritten here. The mode
    // 0666 is reduced by the umask.
    const int fd = ::openat(dirFd, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            0666);
    if (fd < 0) {
        setError(error, tr("Cannot create \"%1\": %2").arg(shownPath, systemError(errno)));
        return false;
    }
    bool ok = writeAll(fd, bytes);
    // The first failure's code is saved because the later close may change errno.
    int code = ok ? 0 : errno;
    // The callers rename after this flush; without it a crash could leave the final name on a file
    // whose bytes never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    // Closing can report a late write error too, but an earlier error keeps its code.
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok)
        setError(error, tr("Cannot write \"%1\": %2").arg(shownPath, systemError(code)));
    return ok;
}

// Copies the source file into a new file of the folder and flushes it.
bool copyFileAt(int dirFd, const QString& name, const QString& source, QString* error,
                const QString& shownPath)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        setError(error, tr("Cannot read \"%1\": %2").arg(source, systemError(errno)));
        return false;
    }
    const QByteArray encoded = QFile::encodeName(name);
    const int fd = ::openat(dirFd, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            0666);
    if (fd < 0) {
        // The message is made before the source is closed, since closing may change errno.
        setError(error, tr("Cannot create \"%1\": %2").arg(shownPath, systemError(errno)));
        ::close(in);
        return false;
    }
    bool ok = true;
    int code = 0;
    bool plain = false;
    for (;;) {
        ssize_t moved = 0;
        if (!plain) {
            // In the kernel, without passing the bytes through this process.
            moved = ::copy_file_range(in, nullptr, fd, nullptr, 1 << 30, 0);
            if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                              errno == EOPNOTSUPP)) {
                // With null offsets copy_file_range moves the handles' own positions, so the plain
                // loop carries on where the kernel copy stopped instead of starting again. The
                // switch is for good.
                plain = true;
                continue;
            }
        } else {
            char buffer[1 << 16];
            moved = ::read(in, buffer, sizeof buffer);
            // fromRawData wraps the buffer without copying it, which works because writeAll is
            // done with it before the next read fills it.
            if (moved > 0 && !writeAll(fd, QByteArray::fromRawData(buffer, moved))) {
                ok = false;
                code = errno;
                break;
            }
        }
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            code = errno;
            break;
        }
        // Zero means the end of the source for both ways of copying.
        if (moved == 0)
            break;
    }
    ::close(in);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok)
        setError(error, tr("Cannot write \"%1\": %2").arg(shownPath, systemError(code)));
    return ok;
}

// Flushing a folder makes the names in it last, such as a rename just done. O_DIRECTORY refuses
// anything that is not a folder.
bool syncPath(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Removes a file or a folder tree without following symbolic links.
void removeTree(const QByteArray& path)
{
    struct stat info;
    // lstat looks at the link itself, so a symbolic link to a folder is unlinked and its target
    // left alone. A path that is not there ends the call quietly, which write relies on when the
    // old package was already moved away to be kept.
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    // The content goes first because rmdir takes only an empty folder.
    if (DIR* dir = ::opendir(path.constData())) {
        while (dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            removeTree(path + '/' + entry->d_name);
        }
        ::closedir(dir);
    }
    ::rmdir(path.constData());
}

// A new, empty, private folder beside the destination.
QByteArray makeSibling(const QByteArray& parent, const QByteArray& baseName, const char* kind)
{
    // The folder shares the destination's parent because a rename cannot cross file systems. For
    // the base name Plan and the kind .saving the pattern is .Plan.saving-XXXXXX, and mkdtemp
    // replaces the six X in place. An empty result means failure, with the reason in errno.
    QByteArray pattern = parent + "/." + baseName + kind + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// Puts `from` in the place of `to`. Afterwards *oldAt names what was at `to`
// (to be removed), or is empty when nothing was there.
bool swapIn(const QByteArray& from, const QByteArray& to, const QByteArray& parent,
            const QByteArray& baseName, QByteArray* oldAt, int* code)
{
    oldAt->clear();
    // Succeeds only when nothing is at `to`, as on a first save; oldAt then stays empty.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EEXIST leads to the exchange, while EINVAL and ENOSYS (the flag or call is not supported)
    // lead to the fallback below. Other errors end here with nothing moved.
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
        *code = errno;
        return false;
    }
    if (errno == EEXIST) {
        // The two names trade places in one step, so `to` is at no moment missing, and the old
        // content is then found at `from`.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) ==
            0) {
            *oldAt = from;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            *code = errno;
            return false;
        }
    }

    // No exchange on this file system: the old package goes aside first.
    struct stat info;
    // When RENAME_NOREPLACE is not supported, it is still unknown whether anything is at `to`; if
    // nothing is, a plain rename will do.
    if (::lstat(to.constData(), &info) != 0) {
        if (::rename(from.constData(), to.constData()) == 0)
            return true;
        *code = errno;
        return false;
    }
    // The old content moves inside a fresh folder under the name "old", so that move cannot meet
    // an existing file.
    QByteArray aside = parent + "/." + baseName + ".old-XXXXXX";
    if (::mkdtemp(aside.data()) == nullptr) {
        *code = errno;
        return false;
    }
    const QByteArray oldPlace = aside + "/old";
    if (::rename(to.constData(), oldPlace.constData()) != 0) {
        *code = errno;
        ::rmdir(aside.constData());
        return false;
    }
    // If the new content cannot move in, the old one is put back. rmdir removes only an empty
    // folder, so should putting it back fail as well, the old content is still inside the aside
    // folder.
    if (::rename(from.constData(), to.constData()) != 0) {
        *code = errno;
        ::rename(oldPlace.constData(), to.constData());
        ::rmdir(aside.constData());
        return false;
    }
    *oldAt = aside;
    return true;
}

// NotPossible sets no error and sends write on to the whole write; Done and Failed end the save.
enum class InPlace
{
    NotPossible, // the package is written whole
    Done,
    Failed,
};

// An update of a package that holds every file of the wrapper already, but
// for at most one: the one new or changed file is written under a private
// name inside the package, flushed, and renamed over its old version in one
// step, so that the package is whole at every moment. The unchanged files are
// neither linked, listed again nor flushed. Not possible when anything else
// differs (a file more or less, a folder in the package, two changed files):
// the package is then written whole.
InPlace updateInPlace(const QByteArray& to, const QString& destination,
                      const FileWrapper& wrapper, PackageStore::Durability durability,
                      QString* error, PackageStore::WriteOutcome* outcome,
                      const QStringList* heldFiles)
{
    const QString ownPrefix = destination + QLatin1Char('/');
    const QString absolutePrefix = QFileInfo(destination).absoluteFilePath() + QLatin1Char('/');
    const FileWrapper::File* changed = nullptr;
    for (const FileWrapper::File& file : wrapper.files()) {
        if (!isPlainName(file.name))
            return InPlace::NotPossible; // the whole write reports the name
        // A file is kept when its linkFrom is its own place in this package: for /a/Plan, the file
        // pic.png linked from /a/Plan/pic.png. The second comparison catches a relative spelling
        // of the same path. A file given by its bytes counts as changed.
        const bool kept = file.isFromPath() && !file.linkFrom.isEmpty() &&
            (file.linkFrom == ownPrefix + file.name ||
             QFileInfo(file.linkFrom).absoluteFilePath() == absolutePrefix + file.name);
        if (kept)
            continue;
        // Two files would need two renames, and a stop between them would leave the package half
        // old and half new.
        if (changed)
            return InPlace::NotPossible;
        changed = &file;
    }

    // This fails when the package does not exist yet, or when a regular file or a symbolic link is
    // in its place.
    const int dirFd = ::open(to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return InPlace::NotPossible;
    // The package must hold exactly the wrapper's files, as regular files.
    qsizetype found = 0;
    bool matches = true;
    bool changedThere = false;
    const qsizetype wrapperFiles = qsizetype(wrapper.files().size());
    QSet<QByteArray> names;
    const QByteArray changedName = changed ? QFile::encodeName(changed->name) : QByteArray();
    if (heldFiles) {
        // Known from the caller's stamp, taken when no one else had changed
        // the package since this program last wrote it.
        for (const QString& held : *heldFiles) {
            if (!wrapper.hasFile(held)) {
                matches = false;
                break;
            }
            ++found;
            if (changed && held == changed->name)
                changedThere = true;
        }
    } else if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        // closedir also closes the handle under it, so the listing uses a duplicate and dirFd
        // stays open for the steps below.
        for (const FileWrapper::File& file : wrapper.files())
            names.insert(QFile::encodeName(file.name));
        while (dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const QByteArray name(entry->d_name);
            bool regular = entry->d_type == DT_REG;
            // Some file systems leave the type out of the listing, so it is looked up without
            // following links.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info;
                regular = ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(info.st_mode);
            }
            if (!regular || !names.contains(name)) {
                matches = false;
                break;
            }
            ++found;
            if (changed && name == changedName)
                changedThere = true;
        }
        ::closedir(dir);
    } else {
        matches = false;
    }
    // The names found all belong to the wrapper, so an equal count means that no kept file is
    // missing. With 5 files, 4 must be there when the changed one is new, and 5 when it replaces
    // an old version.
    const qsizetype expected = wrapperFiles - (changed && !changedThere ? 1 : 0);
    if (!matches || found != expected) {
        ::close(dirFd);
        return InPlace::NotPossible;
    }
    // The package already holds what the wrapper asks for, so the outcome names no written file.
    if (!changed) {
        ::close(dirFd);
        if (outcome)
            *outcome = {true, {}};
        return InPlace::Done;
    }

    const QString shown = ownPrefix + changed->name;
    // A private name of the package's own: another writer's never clashes.
    QString temporary;
    QByteArray encodedTemporary;
    // Takes the first free name of up to 100 random ones. For a.txt it is .a.txt.saving- followed
    // by the number in base 36, where 35 would be z.
    for (int attempt = 0; attempt < 100 && temporary.isEmpty(); ++attempt) {
        const QString candidate = QStringLiteral(".%1.saving-%2")
                                      .arg(changed->name)
                                      .arg(QRandomGenerator::global()->generate64(), 0, 36);
        encodedTemporary = QFile::encodeName(candidate);
        // A package known to hold only the wrapper's files has no such file
        // (and creating it fails should one have come since).
        struct stat info;
        if (heldFiles ||
            (::fstatat(dirFd, encodedTemporary.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 &&
             errno == ENOENT))
            temporary = candidate;
    }
    if (temporary.isEmpty()) {
        setError(error, tr("Cannot create \"%1\": %2").arg(shown, systemError(EEXIST)));
        ::close(dirFd);
        return InPlace::Failed;
    }
    bool ok = changed->isFromPath()
        ? copyFileAt(dirFd, temporary, changed->sourcePath, error, shown)
        : writeFileAt(dirFd, temporary, changed->bytes, error, shown);
    // The hook is asked between the flush and the rename, so a refusal leaves the old file under
    // its name.
    if (ok && g_faultHook && !g_faultHook(1)) {
        setError(error, tr("Cannot write \"%1\": %2").arg(shown, systemError(EIO)));
        ok = false;
    }
    // Only the name moves to the new file; the old bytes are not overwritten. This matters because
    // whole writes link unchanged files, so a kept previous package may share the old file through
    // a hard link.
    if (ok && ::renameat(dirFd, encodedTemporary.constData(), dirFd,
                         QFile::encodeName(changed->name).constData()) != 0) {
        setError(error, tr("Cannot replace \"%1\": %2").arg(shown, systemError(errno)));
        ok = false;
    }
    // A temporary file left behind would also be an unknown name in the next listing, which would
    // force a whole write.
    if (!ok) {
        ::unlinkat(dirFd, encodedTemporary.constData(), 0);
        ::close(dirFd);
        return InPlace::Failed;
    }
    // The new name lasts once the folder is on the disk. Without the wait the
    // name points at the old file or at the new one, both whole.
    if (durability == PackageStore::Durability::Durable)
        ::fsync(dirFd);
    ::close(dirFd);
    if (outcome)
        *outcome = {true, {changed->name}};
    return InPlace::Done;
}

} // namespace

void PackageStore::setFaultHookForTesting(FaultHook hook)
{
    g_faultHook = std::move(hook);
}

bool PackageStore::write(const QString& destination, const FileWrapper& wrapper, QString* error,
                         const QString& keepPreviousAt, Durability durability,
                         WriteOutcome* outcome, const QStringList* heldFiles)
{
    // Only the in-place way fills the outcome, so this reset value also stands for a whole write.
    // Likewise durability and heldFiles matter only in place; the whole write flushes its folders
    // in either case.
    if (outcome)
        *outcome = {};
    const QFileInfo target(destination);
    const QString baseNameText = target.fileName();
    // A path ending in a slash, such as /a/Plan/, has an empty file name and is refused.
    if (baseNameText.isEmpty()) {
        setError(error, tr("\"%1\" is not a file name.").arg(destination));
        return false;
    }
    const QByteArray parent = QFile::encodeName(target.absolutePath());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    const QByteArray baseName = QFile::encodeName(baseNameText);

    // An update in place changes the existing package, so it is not tried when the previous one
    // has to be kept.
    if (wrapper.isDirectory() && keepPreviousAt.isEmpty()) {
        const InPlace update =
            updateInPlace(to, destination, wrapper, durability, error, outcome, heldFiles);
        // A failed update is not tried again as a whole write; its outcome has the same first
        // value as a successful one but names no file.
        if (update == InPlace::Failed && outcome)
            *outcome = {true, {}};
        if (update != InPlace::NotPossible)
            return update == InPlace::Done;
    }

    QByteArray sibling;
    QByteArray written; // what the swap puts in place
    if (wrapper.isDirectory()) {
        sibling = makeSibling(parent, baseName, ".saving");
        if (sibling.isEmpty()) {
            setError(error, tr("Cannot write \"%1\": %2").arg(destination, systemError(errno)));
            return false;
        }
        // mkdtemp makes the folder private; a package gets the usual mode.
        ::chmod(sibling.constData(), 0777 & ~currentUmask());
        const int dirFd = ::open(sibling.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            setError(error, tr("Cannot write \"%1\": %2").arg(destination, systemError(errno)));
            removeTree(sibling);
            return false;
        }
        // Counts the files linked or written so far, for the hook: refusing at 3 fails the write
        // with three files in the sibling folder.
        int count = 0;
        bool ok = true;
        for (const FileWrapper::File& file : wrapper.files()) {
            const QString shown = destination + QLatin1Char('/') + file.name;
            // FileWrapper takes names unchecked, so each is tested before it is used. Names that
            // updateInPlace turned away are reported here.
            if (!isPlainName(file.name)) {
                setError(error, tr("Cannot write \"%1\": not a plain file name.").arg(shown));
                ok = false;
                break;
            }
            // A file whose bytes are already on the disk is linked, not
            // written again; it was flushed when it was written.
            const bool linked = !file.linkFrom.isEmpty() &&
                ::linkat(AT_FDCWD, QFile::encodeName(file.linkFrom).constData(), dirFd,
                         QFile::encodeName(file.name).constData(), 0) == 0;
            // Linking fails when the file is gone or on another file system, for example; the
            // bytes are then copied from sourcePath.
            if (!linked &&
                !(file.isFromPath() ? copyFileAt(dirFd, file.name, file.sourcePath, error, shown)
                                    : writeFileAt(dirFd, file.name, file.bytes, error, shown))) {
                ok = false;
                break;
            }
            ++count;
            if (g_faultHook && !g_faultHook(count)) {
                setError(error, tr("Cannot write \"%1\": %2").arg(shown, systemError(EIO)));
                ok = false;
                break;
            }
        }
        // The folder is flushed after its files and before the swap, so that its entries are on
        // the disk when the package takes its place.
        if (ok && ::fsync(dirFd) != 0) {
            setError(error, tr("Cannot write \"%1\": %2").arg(destination, systemError(errno)));
            ok = false;
        }
        ::close(dirFd);
        // Up to here only the sibling folder was touched, so removing it undoes the attempt and
        // the destination is as before.
        if (!ok) {
            removeTree(sibling);
            return false;
        }
        written = sibling;
    } else {
        // A single file is written under its final name inside a private folder. The folder needs
        // no wider mode because only the file moves out of it.
        sibling = makeSibling(parent, baseName, ".saving");
        if (sibling.isEmpty()) {
            setError(error, tr("Cannot write \"%1\": %2").arg(destination, systemError(errno)));
            return false;
        }
        const int dirFd = ::open(sibling.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool ok = dirFd >= 0 &&
            writeFileAt(dirFd, QFile::decodeName(baseName), wrapper.contents(), error, destination);
        if (dirFd >= 0)
            ::close(dirFd);
        if (!ok) {
            if (dirFd < 0)
                setError(error,
                         tr("Cannot write \"%1\": %2").arg(destination, systemError(errno)));
            removeTree(sibling);
            return false;
        }
        written = sibling + '/' + baseName;
    }

    QByteArray oldAt;
    int code = 0;
    if (!swapIn(written, to, parent, baseName, &oldAt, &code)) {
        setError(error, tr("Cannot replace \"%1\": %2").arg(destination, systemError(code)));
        removeTree(sibling);
        return false;
    }
    // Makes the rename last. The new content is in place by now, so the result stays true whatever
    // this call answers.
    syncPath(parent);
    if (!oldAt.isEmpty()) {
        // The previous package is kept when asked to, else removed.
        // After an exchange the old package sits at the sibling's name; after
        // the fallback it sits inside the aside folder.
        const QByteArray previous = oldAt == sibling ? oldAt : oldAt + "/old";
        // RENAME_NOREPLACE leaves a copy already kept at that path as it is, so an earlier kept
        // package outlives later saves; the one just replaced is then removed below.
        if (wrapper.isDirectory() && !keepPreviousAt.isEmpty())
            ::renameat2(AT_FDCWD, previous.constData(), AT_FDCWD,
                        QFile::encodeName(keepPreviousAt).constData(), RENAME_NOREPLACE);
        removeTree(oldAt);
    }
    // For a package the sibling folder itself was renamed, but for a single file the folder around
    // it is left over.
    if (!wrapper.isDirectory())
        removeTree(sibling);
    return true;
}

bool PackageStore::exchange(const QString& first, const QString& second, QString* error)
{
    // Both paths must exist. There is no fallback here: on a file system without the exchange the
    // call fails and both stay where they are.
    if (::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD,
                    QFile::encodeName(second).constData(), RENAME_EXCHANGE) == 0)
        return true;
    setError(error, tr("Cannot put \"%1\" in the place of \"%2\": %3")
                        .arg(first, second, systemError(errno)));
    return false;
}

void PackageStore::remove(const QString& path)
{
    if (!path.isEmpty())
        removeTree(QFile::encodeName(path));
}

// A failure and an empty file both give empty bytes, and *error is not cleared on success, so a
// caller that tells them apart by the message must pass an empty one.
QByteArray PackageStore::readFile(const QString& package, const QString& name, qint64 maxBytes,
                                  QString* error)
{
    const QString path = package + QLatin1Char('/') + name;
    if (!isPlainName(name)) {
        setError(error, tr("\"%1\" is not a file of the package \"%2\".").arg(name, package));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, tr("Cannot read \"%1\": %2").arg(path, file.errorString()));
        return {};
    }
    // Checked before reading, so an oversized file is not loaded. The limit itself is allowed:
    // with maxBytes 100, a file of 100 bytes is read and one of 101 refused.
    if (file.size() > maxBytes) {
        setError(error, tr("Cannot read \"%1\": the file is larger than %2 bytes.")
                            .arg(path)
                            .arg(maxBytes));
        return {};
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when it fails midway, so without this check part of a file
    // could pass for the whole.
    if (file.error() != QFileDevice::NoError) {
        setError(error, tr("Cannot read \"%1\": %2").arg(path, file.errorString()));
        return {};
    }
    return bytes;
}

} // namespace platform
