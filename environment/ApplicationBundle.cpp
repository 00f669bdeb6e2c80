/*
 * Derives the application's folders from where the running program lies and reads the information
 * dictionary from the resource folder. One process-wide state holds the folder override and the
 * last dictionary read, guarded by one mutex. The dictionary is tied to the folder it came from,
 * so a change of folder makes the next lookup read again.
 */
#include "environment/ApplicationBundle.h"

#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>
#include <mutex>

namespace {

struct BundleState
{
    std::mutex mutex;
    QString resourcesOverride;
    // The folder the dictionary below was read from; null while unread.
    QString infoFolder;
    QVariantMap info;
};

BundleState& state()
{
    static BundleState s;
    return s;
}

QString infoFileName()
{
    return QStringLiteral("Info.plist");
}

QString defaultResourcesPath()
{
    return QDir::cleanPath(ApplicationBundle::programFolder() +
                           QStringLiteral("/../share/plenwick"));
}

} // namespace

QString ApplicationBundle::programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; the kernel can.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString ApplicationBundle::auxiliaryExecutablePath(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        return QString();
    const QString folder = programFolder();
    // With the program in /opt/p/bin, a helper "x" is looked for as /opt/p/bin/x and then as
    // /opt/p/libexec/plenwick/x.
    for (const QString& candidate :
         {QDir(folder).filePath(name),
          QDir::cleanPath(folder + QStringLiteral("/../libexec/plenwick/") + name)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return QString();
}

QString ApplicationBundle::resourcesPath()
{
    BundleState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.resourcesOverride.isEmpty())
            return s.resourcesOverride;
    }
    return defaultResourcesPath();
}

void ApplicationBundle::setResourcesPath(const QString& path)
{
    BundleState& s = state();
    std::lock_guard lock(s.mutex);
    s.resourcesOverride = path.isEmpty() ? QString() : QDir::cleanPath(path);
    s.infoFolder.clear();
    s.info.clear();
}

QVariantMap ApplicationBundle::infoDictionary()
{
    // Asked for before the lock is taken: resourcesPath() locks the same mutex, which is not
    // recursive, so the other order would deadlock.
    const QString folder = resourcesPath();
    BundleState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.infoFolder == folder && !s.infoFolder.isNull())
        return s.info;
    // Noted before the read, so that a failed read counts as done too and later calls return the
    // empty dictionary without another try or warning.
    s.infoFolder = folder;
    s.info.clear();
    const QString path = QDir(folder).filePath(infoFileName());
    const platform::plist::ReadResult result =
        platform::plist::readFile(path, platform::plist::Root::Dictionary);
    if (!result.ok()) {
        qWarning().noquote() << QStringLiteral("The application information file %1 cannot be "
                                               "read: %2")
                                    .arg(path, result.error);
        return s.info;
    }
    s.info = result.value.toMap();
    return s.info;
}

QVariant ApplicationBundle::objectForInfoKey(const QString& key)
{
    return infoDictionary().value(key);
}

QString ApplicationBundle::stringForInfoKey(const QString& key)
{
    const QVariant value = objectForInfoKey(key);
    // A number is not converted: 57 stored as an integer gives a null string.
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}
