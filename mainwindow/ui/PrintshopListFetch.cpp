/*
 * Downloads the print-shop list and reports it once through a callback. start() creates the object
 * and run() sends the request; arriving data collects in m_bytes until finish() parses and filters
 * it. Success and failure alike end in answer(), which calls the callback and schedules the
 * object's deletion. The TLS configuration and the timeout are shared by all fetches and read when
 * a request is built, so a change affects only later ones.
 */
#include "mainwindow/ui/PrintshopListFetch.h"

#include "environment/CAEnvironment.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

std::optional<QSslConfiguration>& sslConfiguration()
{
    static std::optional<QSslConfiguration> configuration;
    return configuration;
}

int& timeoutMs()
{
    static int ms = PrintshopListFetch::kTimeoutMs;
    return ms;
}

bool isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

void PrintshopListFetch::setSslConfiguration(const std::optional<QSslConfiguration>& configuration)
{
    sslConfiguration() = configuration;
}

void PrintshopListFetch::setTimeoutForTesting(int ms)
{
    // Zero or a negative value restores the default.
    timeoutMs() = ms > 0 ? ms : kTimeoutMs;
}

QVariantList PrintshopListFetch::usableShops(const QVariantList& shops)
{
    QVariantList usable;
    for (const QVariant& entry : shops) {
        // The type must match exactly; nothing is converted to a map.
        if (entry.metaType() != QMetaType::fromType<QVariantMap>()) {
            qWarning("A print-shop list entry that is not a dictionary is left out");
            continue;
        }
        const QVariantMap shop = entry.toMap();
        bool safe = true;
        for (const char* key : {"URL", "ErrorURL"}) {
            const QVariant value = shop.value(QString::fromLatin1(key));
            // Only an absent key is skipped. A key present with an empty string gives an invalid
            // QUrl, and the shop is dropped.
            if (!value.isValid())
                continue;
            if (!isHttps(QUrl(value.toString(), QUrl::StrictMode))) {
                qWarning().noquote() << QStringLiteral("The print shop \"%1\" is left out: its %2 "
                                                       "is not an https address")
                                            .arg(shop.value(QStringLiteral("Description")).toString(),
                                                 QString::fromLatin1(key));
                safe = false;
                break;
            }
        }
        if (safe)
            usable.append(shop);
    }
    return usable;
}

PrintshopListFetch::PrintshopListFetch(Done done, QObject* parent)
    : QObject(parent), m_done(std::move(done)), m_network(new QNetworkAccessManager(this))
{}

// The returned pointer dangles once the fetch has answered and deleted itself, so a caller that
// keeps it should use a QPointer.
PrintshopListFetch* PrintshopListFetch::start(const QUrl& url, Done done, QObject* parent)
{
    auto* fetch = new PrintshopListFetch(std::move(done), parent);
    fetch->run(url);
    return fetch;
}

void PrintshopListFetch::run(const QUrl& url)
{
    if (!isHttps(url)) {
        // Answered from the event loop, as a download would be.
        QTimer::singleShot(0, this, [this] {
            answer(std::nullopt, tr("The address of the print-shop list is not an https address."));
        });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(timeoutMs());
    if (sslConfiguration())
        request.setSslConfiguration(*sslConfiguration());
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_bytes += m_reply->readAll();
        if (m_bytes.size() > kMaxBytes) {
            // Set before abort(), which leads to finished(): finish() then reports the size and
            // not the cancelled transfer.
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        // Aborting makes finish() answer with the reply's own error text.
        if (!isHttps(target))
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &PrintshopListFetch::finish);
}

void PrintshopListFetch::finish()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (m_tooLarge) {
        answer(std::nullopt, tr("The print-shop list is larger than 1 MiB."));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        answer(std::nullopt, reply->errorString());
        return;
    }
    // Picks up what no readyRead has collected yet.
    m_bytes += reply->readAll();
    const QVariant list = CAEnvironment::parsePrintshopDictionary(m_bytes);
    if (list.metaType() != QMetaType::fromType<QVariantList>()) {
        answer(std::nullopt, tr("The print-shop list could not be read."));
        return;
    }
    // A list whose shops were all dropped is still a success: the callback gets an empty list, not
    // nullopt.
    answer(usableShops(list.toList()), QString());
}

void PrintshopListFetch::answer(std::optional<QVariantList> shops, const QString& error)
{
    if (m_answered)
        return;
    // Set before the callback runs, so that an event loop started inside it cannot bring a second
    // answer.
    m_answered = true;
    if (m_done)
        m_done(std::move(shops), error);
    deleteLater();
}
