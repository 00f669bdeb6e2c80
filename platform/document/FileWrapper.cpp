#include "platform/document/FileWrapper.h"

namespace platform {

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
    m_files.emplace_back(name, contents);
    return true;
}

bool FileWrapper::hasFile(const QString& name) const
{
    return file(name) != nullptr;
}

const QByteArray* FileWrapper::file(const QString& name) const
{
    for (const auto& [fileName, bytes] : m_files) {
        if (fileName == name)
            return &bytes;
    }
    return nullptr;
}

} // namespace platform
