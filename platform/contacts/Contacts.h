#pragma once

// The user's contacts: every "*.vcf" file of one folder (a file may hold many
// cards). The folder and its files are watched; a change reloads the store a
// little later and emits changed().
//
// A store made to load in the background reads the folder on a worker thread
// (the files spread over a few threads) and takes the result on its own
// thread; it is empty until then and emits changed() when the cards are in.
// A folder of thousands of files then never holds up the window.

#include "platform/contacts/Person.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

class QThread;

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

    enum class Loading
    {
        Now,          // every load is done before the call returns
        InBackground, // loads run on a worker; changed() tells when they are done
    };

    // What one load of the folder found.
    struct Snapshot
    {
        QList<Person> people;
        QList<Group> groups;
        QStringList messages;
        // The card files read, for the watcher.
        QStringList files;
    };

    // Reads the folder, creating it when it does not exist.
    explicit Contacts(const QString& folder, QObject* parent = nullptr);
    Contacts(const QString& folder, Loading loading, QObject* parent = nullptr);
    ~Contacts() override;

    // Reads every card file of the folder, on the calling thread and a few
    // helpers; safe on any thread.
    static Snapshot load(const QString& folder);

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
    // Reads the folder again the store's way: now, or in the background.
    void requestReload();
    // Whether a background load has not yet come in.
    bool isLoading() const { return m_worker != nullptr; }
    // Takes in a running background load at once, for callers that need the
    // cards (the own card, a person by name) before they can go on.
    void waitForLoaded();

signals:
    // The folder changed outside and the store was reloaded, or a background
    // load came in.
    void changed();

private:
    void scheduleReload();
    // Watches the folder and the files (the folder's files when none given);
    // a background store adds the file watches a batch per event-loop turn.
    void watch(std::optional<QStringList> files = std::nullopt);
    void apply(Snapshot snapshot);
    void startWorker();
    // Takes the finished worker's result; false when none is there.
    bool takeWorkerResult();

    QString m_folder;
    QList<Person> m_people;
    QList<Group> m_groups;
    QStringList m_messages;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    QStringList m_pendingWatches;
    QTimer m_watchTimer;
    Loading m_loading = Loading::Now;
    QThread* m_worker = nullptr;
    std::shared_ptr<Snapshot> m_workerResult;
    // A change seen while a worker ran: the folder is read once more after it.
    bool m_reloadAgain = false;
};

} // namespace platform
