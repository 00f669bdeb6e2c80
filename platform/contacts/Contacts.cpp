#include "platform/contacts/Contacts.h"
#include "platform/contacts/VCard.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

namespace platform {

namespace {

QFileInfoList cardFiles(const QString& folder)
{
    return QDir(folder).entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF")},
                                      QDir::Files | QDir::Readable, QDir::Name);
}

// Helper threads of one load at most, and files a helper takes at a time:
// reading many small files waits on the disk more than it parses, so
// several threads overlap the waits; batches keep the hand-over cheap.
constexpr int kMaxLoadThreads = 8;
constexpr int kFilesPerThread = 32;

} // namespace

Contacts::Contacts(const QString& folder, QObject* parent) : Contacts(folder, Loading::Now, parent) {}

Contacts::Contacts(const QString& folder, Loading loading, QObject* parent)
    : QObject(parent), m_folder(folder), m_loading(loading)
{
    if (!QDir().mkpath(m_folder))
        qWarning().noquote() << QStringLiteral("The contacts folder %1 cannot be made").arg(m_folder);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kReloadDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_loading == Loading::InBackground) {
            startWorker();
            return;
        }
        reload();
        emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &Contacts::scheduleReload);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &Contacts::scheduleReload);
    m_watchTimer.setInterval(0);
    connect(&m_watchTimer, &QTimer::timeout, this, [this] {
        constexpr qsizetype kWatchesPerTurn = 128;
        const QStringList batch = m_pendingWatches.mid(0, kWatchesPerTurn);
        m_pendingWatches.remove(0, batch.size());
        if (!batch.isEmpty())
            m_watcher.addPaths(batch);
        if (m_pendingWatches.isEmpty())
            m_watchTimer.stop();
    });
    if (m_loading == Loading::InBackground) {
        // The watches are set when the cards are in; listing a large folder
        // here would hold up the window.
        startWorker();
    } else {
        reload();
    }
}

Contacts::~Contacts()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void Contacts::scheduleReload()
{
    m_timer.start();
}

void Contacts::watch(std::optional<QStringList> files)
{
    m_pendingWatches.clear();
    m_watchTimer.stop();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!QFileInfo(m_folder).isDir())
        return;
    m_watcher.addPath(m_folder);
    QStringList paths;
    if (files) {
        paths = files->mid(0, kMaxWatchedFiles);
    } else {
        for (const QFileInfo& file : cardFiles(m_folder))
            if (paths.size() < kMaxWatchedFiles)
                paths.append(file.absoluteFilePath());
    }
    if (paths.isEmpty())
        return;
    if (m_loading == Loading::Now) {
        m_watcher.addPaths(paths);
        return;
    }
    // Thousands of watches at once would hold up the window.
    m_pendingWatches = paths;
    m_watchTimer.start();
}

Contacts::Snapshot Contacts::load(const QString& folder)
{
    const QFileInfoList files = cardFiles(folder);
    std::vector<VCardReader::Result> results(std::size_t(files.size()));
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (;;) {
            const qsizetype first = next.fetch_add(kFilesPerThread);
            if (first >= files.size())
                return;
            const qsizetype last = std::min<qsizetype>(files.size(), first + kFilesPerThread);
            for (qsizetype i = first; i < last; ++i)
                results[std::size_t(i)] = VCardReader::readFile(files.at(i).absoluteFilePath());
        }
    };
    const int wanted = int(std::min<qsizetype>((files.size() + kFilesPerThread - 1) / kFilesPerThread,
                                               std::max(1, std::min(kMaxLoadThreads, 2 * QThread::idealThreadCount()))));
    std::vector<std::thread> helpers;
    for (int i = 1; i < wanted; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();

    // Merged in file order, whatever order the helpers finished in.
    Snapshot snapshot;
    for (const QFileInfo& file : files)
        snapshot.files.append(file.absoluteFilePath());
    QMap<QString, int> categoryIndex;
    for (VCardReader::Result& result : results) {
        snapshot.people += std::move(result.persons);
        snapshot.messages += result.messages;
        for (const Group& group : std::as_const(result.groups)) {
            // Categories of several files make one group.
            if (group.uid.startsWith(QStringLiteral("categories:"))) {
                const auto it = categoryIndex.constFind(group.uid);
                if (it != categoryIndex.constEnd()) {
                    for (const QString& member : group.members)
                        if (!snapshot.groups[*it].members.contains(member))
                            snapshot.groups[*it].members.append(member);
                    continue;
                }
                categoryIndex.insert(group.uid, int(snapshot.groups.size()));
            }
            snapshot.groups.append(group);
        }
    }
    return snapshot;
}

void Contacts::apply(Snapshot snapshot)
{
    m_people = std::move(snapshot.people);
    m_groups = std::move(snapshot.groups);
    m_messages = std::move(snapshot.messages);
    watch(std::move(snapshot.files));
}

void Contacts::reload()
{
    waitForLoaded();
    apply(load(m_folder));
}

void Contacts::requestReload()
{
    if (m_loading == Loading::InBackground)
        startWorker();
    else
        reload();
}

void Contacts::startWorker()
{
    if (m_worker) {
        m_reloadAgain = true;
        return;
    }
    auto result = std::make_shared<Snapshot>();
    m_workerResult = result;
    const QString folder = m_folder;
    m_worker = QThread::create([result, folder] { *result = load(folder); });
    m_worker->setObjectName(QStringLiteral("contacts loader"));
    QThread* worker = m_worker;
    connect(m_worker, &QThread::finished, this, [this, worker] {
        // A load already taken in by waitForLoaded() reports nothing more.
        if (m_worker != worker || !takeWorkerResult())
            return;
        emit changed();
    });
    m_worker->start();
}

bool Contacts::takeWorkerResult()
{
    if (!m_worker)
        return false;
    m_worker->wait();
    // Deleted later: this may run from the thread's own finished signal.
    m_worker->deleteLater();
    m_worker = nullptr;
    apply(std::move(*m_workerResult));
    m_workerResult.reset();
    if (m_reloadAgain) {
        m_reloadAgain = false;
        startWorker();
    }
    return true;
}

void Contacts::waitForLoaded()
{
    if (takeWorkerResult())
        emit changed();
}

std::optional<Person> Contacts::personForUid(const QString& uid) const
{
    if (uid.isEmpty())
        return std::nullopt;
    for (const Person& person : m_people)
        if (person.uid() == uid)
            return person;
    return std::nullopt;
}

std::optional<Group> Contacts::groupForUid(const QString& uid) const
{
    for (const Group& group : m_groups)
        if (group.uid == uid)
            return group;
    return std::nullopt;
}

QList<Person> Contacts::peopleInGroup(const QString& groupUid) const
{
    QList<Person> result;
    const std::optional<Group> group = groupForUid(groupUid);
    if (!group)
        return result;
    for (const QString& member : group->members)
        if (std::optional<Person> person = personForUid(member))
            result.append(*person);
    return result;
}

} // namespace platform
