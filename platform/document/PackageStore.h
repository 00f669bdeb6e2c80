#pragma once

// Writes documents so that a failed or interrupted save never replaces a good
// one, and reads the files of a package.
//
// A package is written whole into a new sibling folder of the destination
// (same folder, so same file system); every file and the folder are flushed
// to the disk; then the new folder takes the destination's place in one step
// (an exchange of the two names, so that at every moment the destination
// names a complete package). The previous package is removed only after the
// exchange succeeded. On file systems without the exchange the old package is
// renamed aside, the new one renamed in (the old one is put back when that
// fails), and the old one removed. Any failure removes the sibling folder and
// leaves the destination as it was.
//
// Two writers saving the same destination at once each write their own
// sibling; the later exchange wins with its whole package.
//
// A package that already holds every file of the wrapper but one, the other
// files given as links of the very files it holds (an autosave after a small
// edit, say), is updated in place instead: the one file is written under a
// private name inside the package, flushed, and renamed over its old version,
// so the package is still whole at every moment and its unchanged files are
// left as they are.

#include "platform/document/FileWrapper.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class PackageStore
{
public:
    // Writes the wrapper (a directory package or a regular file) at the
    // destination. On failure *error says what failed and why, naming the
    // file. With keepPreviousAt (a free path beside the destination) the
    // package that was replaced is moved there instead of being removed.
    //
    // How a write reaches the disk: Durable waits until the package and its
    // name are on the disk. Atomic (for autosaves) flushes every file before
    // it takes its name, so that after a crash the package is whole, either
    // this write or the one before it, but need not wait for an update in
    // place to reach the folder on the disk; the system writes it a moment
    // later.
    enum class Durability
    {
        Durable,
        Atomic,
    };
    // What a write changed, for those who keep track of the package on
    // disk.
    struct WriteOutcome
    {
        // The package was updated in place: its folder is the same and only
        // the files named in `replaced` were written (none when it held the
        // wrapper already, or when the update failed: a private file of the
        // write then came and went in the folder). Otherwise the
        // destination was written whole and names a new file or folder, or
        // a failed write left it as it was.
        bool inPlace = false;
        QStringList replaced;
    };
    // With heldFiles the caller knows that the package holds exactly these
    // regular files and nothing else (it found the package as it last wrote
    // it a moment ago); an update in place then need not list the folder.
    static bool write(const QString& destination, const FileWrapper& wrapper, QString* error,
                      const QString& keepPreviousAt = QString(),
                      Durability durability = Durability::Durable,
                      WriteOutcome* outcome = nullptr, const QStringList* heldFiles = nullptr);

    // Swaps two files or packages of one file system in one step.
    static bool exchange(const QString& first, const QString& second, QString* error);
    // Removes a file or package without following symbolic links.
    static void remove(const QString& path);

    // Reads one file of a package. The name must be a plain file name of the
    // package (no separator, not "." or ".."). Files larger than maxBytes
    // are refused. On failure the result is empty and *error says why.
    static QByteArray readFile(const QString& package, const QString& name, qint64 maxBytes,
                               QString* error);

    // Tests only: called after each file of a package was written, with the
    // number of files written so far; answering false makes the save fail
    // there as a disk error would.
    using FaultHook = std::function<bool(int filesWritten)>;
    static void setFaultHookForTesting(FaultHook hook);
};

} // namespace platform
