/*
 * Fetches a small JSON feed, compares the version in it with the running one and announces the
 * result by signal. Manual and scheduled checks both go through startCheck, which collects the
 * bytes in m_received until finishCheck parses them. A non-null m_reply means that a check is
 * running, so there is one request at a time. m_userInitiated travels with the check and is handed
 * to each result signal, so that listeners can stay quiet about checks nobody asked for.
 */
#include "app/SoftwareUpdater.h"

#include "environment/ApplicationBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/KeyValueCoding.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>

namespace {

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

bool isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

// The feed address and the application version are read once, here, so the version must be set on
// the application object before the updater is made.
SoftwareUpdater::SoftwareUpdater(QObject* parent)
    : QObject(parent),
      m_network(new QNetworkAccessManager(this)),
      m_feedUrl(ApplicationBundle::stringForInfoKey(QStringLiteral("PWUpdateFeedURL"))),
      m_currentVersion(QCoreApplication::applicationVersion()),
      m_ssl(QSslConfiguration::defaultConfiguration())
{
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, [this] {
        if (automaticallyChecksForUpdates() && !isChecking())
            startCheck(false);
        scheduleNext();
    });
}

SoftwareUpdater::~SoftwareUpdater()
{
    if (m_reply)
        m_reply->abort();
}

SoftwareUpdater* SoftwareUpdater::sharedUpdater()
{
    // The application object owns the updater. The QPointer becomes null when it is deleted, so a
    // later call makes a new one and does not return a dangling pointer.
    static QPointer<SoftwareUpdater> shared;
    if (!shared)
        shared = new SoftwareUpdater(QCoreApplication::instance());
    return shared;
}

bool SoftwareUpdater::automaticallyChecksForUpdates() const
{
    const QVariant value = defaults().objectForKey(automaticChecksKey());
    return value.isValid() && platform::kvc::KeyValueCoding::boolValue(value);
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    if (on == automaticallyChecksForUpdates())
        return;
    // Stored before the signal and before startScheduledChecks, since both listeners and that
    // method read the setting back.
    defaults().setBool(on, automaticChecksKey());
    emit automaticallyChecksForUpdatesChanged(on);
    if (on)
        startScheduledChecks();
    else
        m_schedule.stop();
}

std::optional<SoftwareUpdater::Release> SoftwareUpdater::parseFeed(const QByteArray& bytes,
                                                                  QString* error)
{
    auto failed = [error](const QString& message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // Exactly 65536 bytes still pass. The test also covers the last bytes that finishCheck reads
    // after the size check during the download.
    if (bytes.size() > kMaxFeedBytes)
        return failed(tr("The release feed is too large."));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failed(tr("The release feed cannot be read."));
    const QJsonObject root = document.object();
    Release release;
    release.version = root.value(QStringLiteral("version")).toString().trimmed();
    // fromString reads the leading numbers, so "5.1 beta" passes as 5.1 while "beta" is refused.
    if (release.version.isEmpty() || QVersionNumber::fromString(release.version).isNull())
        return failed(tr("The release feed names no version."));
    // A bad notes address costs only the link; the release is still reported.
    const QUrl notes(root.value(QStringLiteral("notes")).toString(), QUrl::StrictMode);
    if (isHttps(notes))
        release.notes = notes;
    return release;
}

bool SoftwareUpdater::isNewer(const QString& release, const QString& current)
{
    const QVersionNumber a = QVersionNumber::fromString(release);
    const QVersionNumber b = QVersionNumber::fromString(current);
    if (a.isNull())
        return false;
    // Segments compare as numbers, so 5.10 is newer than 5.9. Normalizing drops trailing zeros;
    // without it 5.1.0 would count as newer than 5.1.
    return QVersionNumber::compare(a.normalized(), b.normalized()) > 0;
}

void SoftwareUpdater::checkForUpdates()
{
    if (isChecking()) {
        // The running check now reports to the user.
        m_userInitiated = true;
        return;
    }
    startCheck(true);
}

void SoftwareUpdater::startScheduledChecks()
{
    if (!automaticallyChecksForUpdates())
        return;
    const QDateTime last = defaults().objectForKey(lastCheckKey()).toDateTime();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A last check 82800 seconds ago is too recent, one 86400 seconds ago is due. A date in the
    // future, left by a clock that was set back, gives a negative difference and would block
    // checks until it had passed, hence the last test.
    if (!last.isValid() || last.secsTo(now) >= kCheckIntervalSecs || last > now) {
        if (!isChecking())
            startCheck(false);
    }
    scheduleNext();
}

void SoftwareUpdater::scheduleNext()
{
    if (!automaticallyChecksForUpdates())
        return;
    // Looked at every hour, so a machine that slept still checks once a day.
    m_schedule.start(60 * 60 * 1000);
}

void SoftwareUpdater::startCheck(bool userInitiated)
{
    // Set before the address test, because fail passes the flag on.
    m_userInitiated = userInitiated;
    if (!isHttps(m_feedUrl)) {
        // Only an encrypted, authenticated feed is asked.
        fail(tr("The address of the release feed is not an https address."));
        return;
    }
    // The date is written before the request goes out, so a failed attempt counts too. A manual
    // check leaves it alone and does not put off the scheduled one.
    if (!userInitiated)
        defaults().setObject(QDateTime::currentDateTimeUtc(), lastCheckKey());

    QNetworkRequest request(m_feedUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    // Limits the time without any data arriving, not the length of the whole transfer.
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(m_ssl);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Plenwick/%1").arg(m_currentVersion));
    m_received.clear();
    m_tooLarge = false;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!m_reply || m_tooLarge)
            return;
        m_received += m_reply->readAll();
        if (m_received.size() > kMaxFeedBytes) {
            // The flag must be set before abort(), which can emit finished at once and so run
            // finishCheck inside this call. m_reply may be null afterwards.
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& url) {
        if (!isHttps(url) && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &SoftwareUpdater::finishCheck);
}

void SoftwareUpdater::finishCheck()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Cleared before any result signal, so a listener can start another check from its slot. The
    // reply is still emitting its own signal here, which is why it is deleted later and not at
    // once.
    m_reply = nullptr;
    reply->deleteLater();
    if (!m_tooLarge && reply->error() == QNetworkReply::NoError)
        m_received += reply->readAll();
    // Tested before the network error, because the abort also leaves an error on the reply and
    // would hide the real reason.
    if (m_tooLarge) {
        fail(tr("The release feed is too large."));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(tr("The release feed could not be fetched: %1").arg(reply->errorString()));
        return;
    }
    QString error;
    const std::optional<Release> release = parseFeed(m_received, &error);
    m_received.clear();
    if (!release) {
        fail(error);
        return;
    }
    if (isNewer(release->version, m_currentVersion))
        emit newerVersionAvailable(*release, m_userInitiated);
    else
        emit upToDate(m_userInitiated);
}

// Every failed check ends here, whether it was refused before the request, broke off on the way or
// brought an unreadable feed. The log gets the text even when no listener shows it.
void SoftwareUpdater::fail(const QString& error)
{
    qWarning().noquote() << error;
    emit checkFailed(error, m_userInitiated);
}
