#pragma once

// The user's contacts: every "*.vcf" file of one folder (a file may hold many
// cards). The folder and its files are watched; a change reloads the store a
// little later and emits changed().

#include "platform/contacts/Person.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace platform {

class Contacts : public QObject
{
    Q_OBJECT

public:
    // How long a change of the folder waits before the store reloads, so that
    // a program writing many files causes one reload.
    static constexpr int kReloadDelayMs = 300;
    // Files watched one by one at most; a larger folder is watched as a
    // folder only, so that it does not use up the user's file watches.
    static constexpr int kMaxWatchedFiles = 4096;

    // Reads the folder, creating it when it does not exist.
    explicit Contacts(const QString& folder, QObject* parent = nullptr);
    ~Contacts() override;

    QString folder() const { return m_folder; }

    QList<Person> people() const { return m_people; }
    QList<Group> groups() const { return m_groups; }
    std::optional<Person> personForUid(const QString& uid) const;
    std::optional<Group> groupForUid(const QString& uid) const;
    // The members of a group that the store holds, in the group's order.
    QList<Person> peopleInGroup(const QString& groupUid) const;

    // What the last load reported (files, line numbers).
    QStringList messages() const { return m_messages; }

    // Reads the folder again now.
    void reload();

signals:
    // The folder changed outside and the store was reloaded.
    void changed();

private:
    void scheduleReload();
    void watch();

    QString m_folder;
    QList<Person> m_people;
    QList<Group> m_groups;
    QStringList m_messages;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
};

} // namespace platform
