#pragma once

// Tells the user when a newer version of Plenwick exists. The release feed
// is a small JSON document at an HTTPS address (the information key
// "PWUpdateFeedURL"):
//     {"version": "5.1", "notes": "https://…/release-notes.html"}
// The updater only reads it and compares the version with its own; nothing
// it fetches is run or installed, and it fetches nothing else.
//
// - Only https addresses are asked (a redirect may not lead elsewhere than
//   https); a feed larger than kMaxFeedBytes or slower than kTimeoutMs is
//   dropped.
// - "Check for Updates…" asks at once and reports every outcome; the daily
//   check (the setting "PWAutomaticallyChecksForUpdates", off until the user
//   turns it on) runs at most once a day ("PWLastUpdateCheck") and reports
//   only a newer version.
//
// Main thread only.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <optional>


#include <QNetworkReply>

class SoftwareUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)

public:
    static constexpr qint64 kMaxFeedBytes = 64 * 1024;
    static constexpr int kTimeoutMs = 20000;
    static constexpr qint64 kCheckIntervalSecs = 24 * 60 * 60;

    struct Release
    {
        QString version;
        QUrl notes; // https only; empty when the feed names none
    };

    explicit SoftwareUpdater(QObject* parent = nullptr);
    ~SoftwareUpdater() override;

    // The application's one updater, made on first use.
    static SoftwareUpdater* sharedUpdater();

    static QString automaticChecksKey() { return QStringLiteral("PWAutomaticallyChecksForUpdates"); }
    static QString lastCheckKey() { return QStringLiteral("PWLastUpdateCheck"); }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);

    QUrl feedUrl() const { return m_feedUrl; }
    void setFeedUrl(const QUrl& url) { m_feedUrl = url; }
    QString currentVersion() const { return m_currentVersion; }
    void setCurrentVersion(const QString& version) { m_currentVersion = version; }
    // The TLS settings of the request (tests trust their own certificate).
    void setSslConfiguration(const QSslConfiguration& configuration) { m_ssl = configuration; }

    // Reads a feed; nothing when it is no feed (the reason in error).
    static std::optional<Release> parseFeed(const QByteArray& bytes, QString* error);
    // Whether the release is newer than the version.
    static bool isNewer(const QString& release, const QString& current);

    // "Check for Updates…".
    void checkForUpdates();
    // The daily check: now when the last one is a day old, then once a day,
    // while the setting is on.
    void startScheduledChecks();
    bool isChecking() const { return m_reply != nullptr; }

signals:
    void newerVersionAvailable(const SoftwareUpdater::Release& release, bool userInitiated);
    void upToDate(bool userInitiated);
    void checkFailed(const QString& error, bool userInitiated);
    void automaticallyChecksForUpdatesChanged(bool on);

private:
    void startCheck(bool userInitiated);
    void finishCheck();
    void fail(const QString& error);
    void scheduleNext();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_received;
    bool m_userInitiated = false;
    bool m_tooLarge = false;
    QUrl m_feedUrl;
    QString m_currentVersion;
    QSslConfiguration m_ssl;
    QTimer m_schedule;
};

Q_DECLARE_METATYPE(SoftwareUpdater::Release)
