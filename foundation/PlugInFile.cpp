#include "foundation/PlugInFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether anyone but the user (or root) could replace what is at the path.
bool writableByOthers(const QString& path, QString* reason)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        *reason = QStringLiteral("%1 cannot be examined").arg(path);
        return true;
    }
    if (info.st_uid != ::getuid() && info.st_uid != 0) {
        *reason = QStringLiteral("%1 belongs to another user").arg(path);
        return true;
    }
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        *reason = QStringLiteral("%1 can be changed by other users").arg(path);
        return true;
    }
    return false;
}

} // namespace

bool PlugInFile::isAcceptable(const QString& path, QString* reason)
{
    QString why;
    auto refuse = [&](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("no plug-in is set"));
    if (QUrl(path).scheme().size() > 1 || !QDir::isAbsolutePath(path))
        return refuse(QStringLiteral("%1 is no absolute local path").arg(path));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return refuse(QStringLiteral("%1 does not exist").arg(path));
    if (!QFileInfo(canonical).isFile())
        return refuse(QStringLiteral("%1 is no regular file").arg(path));
    if (writableByOthers(canonical, &why))
        return refuse(why);
    if (writableByOthers(QFileInfo(canonical).absolutePath(), &why))
        return refuse(why);
    return true;
}
