/*
 * Brings data and settings of an earlier installation into the current one in two independent
 * steps, run by migrate. The first copies a folder tree and is held back by the mere existence of
 * the target folder. The second reads a property list, copies the values named in a table and is
 * held back by a version mark in the defaults. The path functions return an empty string when a
 * location is unknown, and both steps take that as nothing to do.
 */
#include "app/PreviousVersionMigration.h"

#include "environment/ApplicationBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Old key, new key.
constexpr const char* kRenamedSettings[][2] = {
    {"QVIgnorePrinterPageSize", "QVIgnorePrinterPageSize"},
    {"QVAssistantStart", "QVAssistantStart"},
    {"QVAutoFill", "QVAutoFill"},
    {"QVColorPanelVisible", "QVColorPanelVisible"},
    {"QVConvertToLinearAddress", "QVConvertToLinearAddress"},
    {"QVFonePanelVisible", "QVFontPanelVisible"},
    {"QVMeasurementUnits", "QVMeasurementUnits"},
    {"QVOrderAddressMore", "QVOrderAddressMore"},
    {"QVOrderFirstName", "QVOrderFirstName"},
    {"QVPropWindowVisible", "QVPropertiesWindowVisible"},
    {"QVRecentiPhotoCategory", "RecentiPhotoCategory"},
    {"QVShowForegroundObjects", "QVShowForegroundObjects"},
    {"QVSnap", "QVSnap"},
    {"RecentTemplateList", "RecentTemplateList"},
    {"QVVectorPrinting", "QVVectorPrinting"},
};

// Serves as guard and as mark: any valid value stops the settings import, and the import writes it
// last.
const QString kVersionKey = QStringLiteral("QVVersion");

// Copies a tree; links are not followed, so the copy stays inside the two
// folders whatever the old folder holds.
bool copyTree(const QString& from, const QString& to)
{
    // Making the target first means that even an empty source leaves a folder behind, and that
    // folder stops the copy at the next launch.
    if (!QDir().mkpath(to))
        return false;
    bool complete = true;
    // Hidden is needed for dot files, which a plain listing leaves out. Without FollowSymlinks the
    // iterator does not descend into linked folders.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // With from "/a/old" and to "/b/new", the entry "/a/old/x/y.txt" has the relative path
        // "x/y.txt" and goes to "/b/new/x/y.txt".
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        // This test has to come first, since isDir() and isFile() answer for the target of a link.
        if (info.isSymLink())
            continue;
        // The call stands left of && on purpose: written the other way round, the first failure
        // would skip all later copies. QFile::copy does not overwrite, so a file already at the
        // target counts as a failure.
        if (info.isDir())
            complete = QDir().mkpath(target) && complete;
        else if (info.isFile())
            complete = QFile::copy(path, target) && complete;
    }
    return complete;
}

} // namespace

QString PreviousVersionMigration::previousLocalResourcesPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return QDir(data).filePath(QStringLiteral("Vantrel Software/Plenwick"));
}

QString PreviousVersionMigration::previousPreferencesPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A slash would lead into another folder, and a leading dot would allow names such as "..".
    const QString identifier =
        ApplicationBundle::stringForInfoKey(QStringLiteral("PWPreviousVersionBundleIdentifier"));
    // The identifier names a file in the folder, nothing else.
    if (config.isEmpty() || identifier.isEmpty() || identifier.contains(QLatin1Char('/'))
        || identifier.startsWith(QLatin1Char('.')))
        return QString();
    return QDir(config).filePath(identifier + QStringLiteral(".plist"));
}

bool PreviousVersionMigration::loadLocalResourcesFromPreviousVersion(const QString& localPath,
                                                                     const QString& previousPath)
{
    if (localPath.isEmpty() || previousPath.isEmpty())
        return false;
    if (QFileInfo(localPath).isDir())
        return false;
    // isDir() is also true for a link to a folder, so links are ruled out separately.
    const QFileInfo previous(previousPath);
    if (!previous.isDir() || previous.isSymLink())
        return false;
    // A copy that fails part way leaves what it copied; the rest of the
    // application copes with a partial folder as with an empty one.
    copyTree(previousPath, localPath);
    return true;
}

bool PreviousVersionMigration::pwkLoadPreferencesFromVersion4(const QString& oldPreferencesPath,
                                                              platform::UserDefaults& defaults)
{
    if (oldPreferencesPath.isEmpty() || defaults.objectForKey(kVersionKey).isValid())
        return false;
    if (!QFileInfo(oldPreferencesPath).isFile())
        return false;
    const platform::plist::ReadResult old =
        platform::plist::readFile(oldPreferencesPath, platform::plist::Root::Dictionary);
    // Returning before the version mark is written lets a later launch try again.
    if (!old.ok())
        return false;
    const QVariantMap settings = old.value.toMap();
    // For example the value of "QVFonePanelVisible" is stored under "QVFontPanelVisible". A key
    // absent from the old file writes nothing, so the current value or default stays.
    for (const auto& pair : kRenamedSettings) {
        const auto found = settings.constFind(QString::fromLatin1(pair[0]));
        if (found != settings.constEnd())
            defaults.setObject(found.value(), QString::fromLatin1(pair[1]));
    }
    // Written even when the old file held none of the table's keys, since the import has then
    // still been done.
    defaults.setObject(QStringLiteral("Version 5"), kVersionKey);
    defaults.synchronize();
    return true;
}

void PreviousVersionMigration::migrate(const QString& appLocalPath, platform::UserDefaults& defaults)
{
    loadLocalResourcesFromPreviousVersion(appLocalPath, previousLocalResourcesPath());
    pwkLoadPreferencesFromVersion4(previousPreferencesPath(), defaults);
}
