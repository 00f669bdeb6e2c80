#pragma once

// What a document hands over to be written: one regular file, or a directory
// package of regular files. The package keeps its files in the order they
// were added; names are plain file names. A file of a package is given by
// its bytes or by a file on disk holding them (a picture's own file, say),
// which is copied when the package is written, so large files need not be
// held in memory; such a file may also name an existing file known to hold
// the same bytes, which the writer links in place of a copy.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <vector>

namespace platform {

class FileWrapper
{
public:
    enum class Kind
    {
        RegularFile,
        Directory,
    };

    struct File
    {
        QString name;
        // The bytes, when sourcePath is empty.
        QByteArray bytes;
        // The file the bytes are taken from when the package is written.
        QString sourcePath;
        // A file known to hold the same bytes as sourcePath; linked into the
        // package when it is on the same file system.
        QString linkFrom;

        bool isFromPath() const { return !sourcePath.isEmpty(); }
        // The bytes, read from sourcePath for a file given by its path
        // (empty when it cannot be read).
        QByteArray contents() const;
    };

    static FileWrapper regularFile(const QByteArray& contents);
    static FileWrapper directory();

    Kind kind() const { return m_kind; }
    bool isDirectory() const { return m_kind == Kind::Directory; }

    // The bytes of a regular file.
    const QByteArray& contents() const { return m_contents; }

    // Adds a file to a directory; false (nothing added) when a file of that
    // name is already there or the wrapper is no directory.
    bool addRegularFile(const QString& name, const QByteArray& contents);
    bool addFileWithContentsOfPath(const QString& name, const QString& sourcePath,
                                   const QString& linkFrom = QString());
    bool hasFile(const QString& name) const;
    // The bytes of a file added with its bytes; null for a file given by its
    // path or one that is not there.
    const QByteArray* file(const QString& name) const;
    const std::vector<File>& files() const { return m_files; }

private:
    Kind m_kind = Kind::RegularFile;
    QByteArray m_contents;
    std::vector<File> m_files;
    QSet<QString> m_names; // of m_files, for packages of many files
};

} // namespace platform
