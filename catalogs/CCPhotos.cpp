/*
 * Runs the helper program to list the Photos library into a cache file, then publishes the parsed
 * file as an immutable tree. reloadData() does the slow work under m_reloadMutex and takes m_mutex
 * only to swap the tree, so readers on other threads are not held up by a run. The accessors work
 * on a snapshot(), which stays valid while a reload replaces the tree. A failed step returns
 * before the swap and leaves the earlier tree in place.
 */
#include "catalogs/CCPhotos.h"

#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtDebug>

namespace {

// How long the tool may take to end after it was asked to, before it is
// killed.
constexpr qint64 kTerminateGraceMSecs = 5000;
constexpr int kPollMSecs = 50;

// The path may be set on one thread while reloadData() reads it on another, hence the mutex beside
// it.
struct ToolOverride
{
    std::mutex mutex;
    QString path;
};

ToolOverride& toolOverride()
{
    static ToolOverride o;
    return o;
}

const QString kFolders = QStringLiteral("Folders");

} // namespace

// The instance is never deleted, so it can still be used while static objects are being destroyed
// at exit.
CCPhotos& CCPhotos::sharedInstance()
{
    static std::once_flag once;
    static CCPhotos* instance = nullptr;
    std::call_once(once, [] { instance = new CCPhotos; });
    return *instance;
}

QString CCPhotos::toolName()
{
    return QStringLiteral("quorvane");
}

QString CCPhotos::toolPath()
{
    {
        ToolOverride& o = toolOverride();
        std::lock_guard lock(o.mutex);
        // An override that is not executable gives a null string and does not fall back to the
        // installed program.
        if (!o.path.isEmpty())
            return QFileInfo(o.path).isExecutable() ? o.path : QString();
    }
    return ApplicationBundle::auxiliaryExecutablePath(toolName());
}

void CCPhotos::setToolPath(const QString& path)
{
    ToolOverride& o = toolOverride();
    std::lock_guard lock(o.mutex);
    o.path = path;
}

bool CCPhotos::isAvailable()
{
    return !toolPath().isNull();
}

QString CCPhotos::cachePath()
{
    const QString folder = CCEnvironment::tempPath();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("photosLibrary.plist"));
}

bool CCPhotos::reloadData()
{
    std::lock_guard run(m_reloadMutex);
    const QString program = toolPath();
    if (program.isNull())
        return false;
    const QString cache = cachePath();
    if (cache.isNull())
        return false;
    if (QFileInfo::exists(cache) && !QFile::remove(cache)) {
        qWarning().noquote() << QStringLiteral("The earlier Photos cache %1 cannot be removed.")
                                    .arg(cache);
        return false;
    }

    QProcess tool;
    tool.setProgram(program);
    tool.setArguments({cache});
    // With all three streams on the null device the tool cannot wait for input or stall on a full
    // output pipe that nobody reads.
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start();
    if (!tool.waitForStarted(-1)) {
        qWarning().noquote() << QStringLiteral("%1 cannot be started: %2")
                                    .arg(program, tool.errorString());
        return false;
    }
    CCEnvironment& environment = CAEnvironment::sharedEnvironment();
    QElapsedTimer sinceTerminate;
    bool killed = false;
    // waitForFinished() returns false both after 50 ms without an end and when the process is no
    // longer running; the state tells the two apart and keeps the loop from spinning for ever.
    while (!tool.waitForFinished(kPollMSecs)) {
        if (tool.state() == QProcess::NotRunning)
            break;
        if (!environment.isTerminateScriptExecutionFlag())
            continue;
        // The first poll that sees the flag asks the tool to end and starts the clock; a poll at
        // 5000 ms or later kills it, once. The loop goes on until the process has ended.
        if (!sinceTerminate.isValid()) {
            tool.terminate();
            sinceTerminate.start();
        } else if (!killed && sinceTerminate.elapsed() >= kTerminateGraceMSecs) {
            tool.kill();
            killed = true;
        }
    }
    // A tool ended by a signal counts as crashed and fails here. One that answers the request to
    // end by exiting with 0 is still read.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;

    const platform::plist::ReadResult read =
        platform::plist::readFile(cache, platform::plist::Root::Dictionary);
    if (!read.ok()) {
        qWarning().noquote() << QStringLiteral("The Photos cache cannot be read: %1").arg(read.error);
        return false;
    }
    auto tree = std::make_shared<const QVariantMap>(read.value.toMap());
    // Declared outside the locked block so that the old tree, if this was its last owner, is
    // destroyed after m_mutex is released.
    std::shared_ptr<const QVariantMap> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_tree, std::move(tree));
        m_loaded = true;
    }
    return true;
}

std::shared_ptr<const QVariantMap> CCPhotos::snapshot() const
{
    // The lock covers just the copy of the pointer; the map behind it is const and can be read
    // without one.
    std::lock_guard lock(m_mutex);
    return m_tree;
}

bool CCPhotos::isLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_loaded;
}

void CCPhotos::forgetLoadForTesting()
{
    std::lock_guard lock(m_mutex);
    m_tree = std::make_shared<QVariantMap>();
    m_loaded = false;
}

QVariantMap CCPhotos::albumsTree() const
{
    return *snapshot();
}

QVariantList CCPhotos::rootAlbums() const
{
    // Before the first load, or when the root has no such key, this is an empty list.
    return snapshot()->value(kFolders).toList();
}

qsizetype CCPhotos::rootAlbumsCount() const
{
    return rootAlbums().size();
}
