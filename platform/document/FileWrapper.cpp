/*
 * Builds a regular file or a directory package in memory and answers lookups by name; a successful
 * add puts the file in the ordered list and its name in a set, so the duplicate test needs no scan
 * of the list.
 */
#include "platform/document/FileWrapper.h"

#include <QFile>

namespace platform {

QByteArray FileWrapper::File::contents() const
{
    if (!isFromPath())
        return bytes;
    QFile source(sourcePath);
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

FileWrapper FileWrapper::regularFile(const QByteArray& contents)
{
    FileWrapper wrapper;
    wrapper.m_kind = Kind::RegularFile;
    wrapper.m_contents = contents;
    return wrapper;
}

FileWrapper FileWrapper::directory()
{
    FileWrapper wrapper;
    wrapper.m_kind = Kind::Directory;
    return wrapper;
}

bool FileWrapper::addRegularFile(const QString& name, const QByteArray& contents)
{
    if (m_kind != Kind::Directory || hasFile(name))
        return false;
    m_files.push_back({name, contents, QString(), QString()});
    m_names.insert(name);
    return true;
}

bool FileWrapper::addFileWithContentsOfPath(const QString& name, const QString& sourcePath,
                                            const QString& linkFrom)
{
    // An empty source path is refused because File tells by it whether to use the bytes or the
    // path.
    if (m_kind != Kind::Directory || sourcePath.isEmpty() || hasFile(name))
        return false;
    m_files.push_back({name, QByteArray(), sourcePath, linkFrom});
    m_names.insert(name);
    return true;
}

bool FileWrapper::hasFile(const QString& name) const
{
    return m_names.contains(name);
}

const QByteArray* FileWrapper::file(const QString& name) const
{
    for (const File& file : m_files) {
        // A name occurs at most once, so the first match decides, even when it leads to null.
        if (file.name == name)
            return file.isFromPath() ? nullptr : &file.bytes;
    }
    return nullptr;
}

} // namespace platform
