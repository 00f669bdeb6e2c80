/*
 * Finds the entries of a folder that can be started as programs and turns a chosen entry name into
 * the path to run. Both public lookups resolve the folder first and put the name through the same
 * check, so a listed name is judged again when its program is asked for. Nothing is kept between
 * calls, so a change on disk shows in the next one.
 */
#include "layouts/PDFServices.h"

#include "environment/CCEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfservices {

namespace {

// Owned by the user or root and writable by nobody else. lstat of a path
// that is no link (the caller resolved links).
bool isTrusted(const QString& path, bool wantDirectory)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (wantDirectory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return false;
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return false;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return false;
    if (!wantDirectory && !(st.st_mode & S_IXUSR))
        return false;
    return true;
}

// The added slash keeps out siblings that share a prefix: "/a/PDF2/x" is not inside "/a/PDF", and
// neither is the folder itself.
bool isInside(const QString& canonicalFolder, const QString& canonicalPath)
{
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// The executable of an entry directly inside the folder, canonical.
std::optional<QString> programOf(const QString& canonicalFolder, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return std::nullopt;
    const QString entry = canonicalFolder + QLatin1Char('/') + name;
    // The canonical path is empty when nothing exists there, so a dangling link ends here too.
    const QString target = QFileInfo(entry).canonicalFilePath();
    // A link must land inside the folder, at any depth.
    if (target.isEmpty() || !isInside(canonicalFolder, target))
        return std::nullopt;
    const QFileInfo info(target);
    if (info.isDir()) {
        // The suffix is read from the entry's own name, not from the link's target.
        if (!name.endsWith(QLatin1String(".workflow")) || !isTrusted(target, true))
            return std::nullopt;
        // "run" may itself be a link, so it is resolved and checked as a second path.
        const QString run = QFileInfo(target + QStringLiteral("/run")).canonicalFilePath();
        if (run.isEmpty() || !isInside(canonicalFolder, run) || !isTrusted(run, false))
            return std::nullopt;
        return run;
    }
    if (!isTrusted(target, false))
        return std::nullopt;
    return target;
}

} // namespace

QString folder()
{
    return CCEnvironment::appLocalPath() + QStringLiteral("/PDF Services");
}

std::vector<Workflow> listWorkflows(const QString& folderPath)
{
    std::vector<Workflow> result;
    const QString canonical = QFileInfo(folderPath).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return result;
    const QDir dir(canonical);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDir::Unsorted);
    for (const QString& name : names) {
        if (!programOf(canonical, name))
            continue;
        // Only the last suffix is dropped: "a.b.workflow" is titled "a.b". The full name stays
        // beside it because programFor needs it.
        result.push_back({QFileInfo(name).completeBaseName(), name});
    }
    return result;
}

std::optional<QString> programFor(const QString& folderPath, const QString& name)
{
    const QString canonical = QFileInfo(folderPath).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    return programOf(canonical, name);
}

} // namespace pdfservices
