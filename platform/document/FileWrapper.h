#pragma once

// What a document hands over to be written: one regular file, or a directory
// package of regular files, each with its bytes. The package keeps its files
// in the order they were added; names are plain file names.

#include <QByteArray>
#include <QString>
#include <utility>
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

    static FileWrapper regularFile(const QByteArray& contents);
    static FileWrapper directory();

    Kind kind() const { return m_kind; }
    bool isDirectory() const { return m_kind == Kind::Directory; }

    // The bytes of a regular file.
    const QByteArray& contents() const { return m_contents; }

    // Adds a file to a directory; false (nothing added) when a file of that
    // name is already there or the wrapper is no directory.
    bool addRegularFile(const QString& name, const QByteArray& contents);
    bool hasFile(const QString& name) const;
    const QByteArray* file(const QString& name) const;
    const std::vector<std::pair<QString, QByteArray>>& files() const { return m_files; }

private:
    Kind m_kind = Kind::RegularFile;
    QByteArray m_contents;
    std::vector<std::pair<QString, QByteArray>> m_files;
};

} // namespace platform
