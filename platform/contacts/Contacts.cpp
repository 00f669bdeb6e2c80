#include "platform/contacts/Contacts.h"
#include "platform/contacts/VCard.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace platform {

Contacts::Contacts(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder)
{
    if (!QDir().mkpath(m_folder))
        qWarning().noquote() << QStringLiteral("The contacts folder %1 cannot be made").arg(m_folder);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kReloadDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        reload();
        emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &Contacts::scheduleReload);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &Contacts::scheduleReload);
    reload();
}

Contacts::~Contacts() = default;

void Contacts::scheduleReload()
{
    m_timer.start();
}

void Contacts::watch()
{
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!QFileInfo(m_folder).isDir())
        return;
    m_watcher.addPath(m_folder);
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF")},
                                                              QDir::Files | QDir::Readable, QDir::Name);
    QStringList paths;
    for (const QFileInfo& file : files)
        if (paths.size() < kMaxWatchedFiles)
            paths.append(file.absoluteFilePath());
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

void Contacts::reload()
{
    m_people.clear();
    m_groups.clear();
    m_messages.clear();
    QMap<QString, int> categoryIndex;
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF")},
                                                              QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        VCardReader::Result result = VCardReader::readFile(file.absoluteFilePath());
        m_people += result.persons;
        m_messages += result.messages;
        for (const Group& group : std::as_const(result.groups)) {
            // Categories of several files make one group.
            if (group.uid.startsWith(QStringLiteral("categories:"))) {
                const auto it = categoryIndex.constFind(group.uid);
                if (it != categoryIndex.constEnd()) {
                    for (const QString& member : group.members)
                        if (!m_groups[*it].members.contains(member))
                            m_groups[*it].members.append(member);
                    continue;
                }
                categoryIndex.insert(group.uid, int(m_groups.size()));
            }
            m_groups.append(group);
        }
    }
    watch();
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
