#pragma once

// One download of the list of online print shops, off the main thread's
// event handling: https only (a redirect may not leave https), at most
// kMaxBytes, at most kTimeoutMs. The list decides where a card with personal
// data is uploaded, so every shop whose "URL" or "ErrorURL" is not an https
// address is dropped with a log line.
//
// Main thread only; the object deletes itself after it has answered.

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class PrintshopListFetch : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

    // The shops, or none when the list could not be had (`error` says why).
    using Done = std::function<void(std::optional<QVariantList> shops, const QString& error)>;

    // Starts the download; `done` runs once, later, from the event loop.
    static PrintshopListFetch* start(const QUrl& url, Done done, QObject* parent = nullptr);

    // The shops of a parsed list that may be used: dictionaries whose
    // addresses are all https (an absent "URL" or "ErrorURL" is allowed).
    static QVariantList usableShops(const QVariantList& shops);

    // Tests trust their own server.
    static void setSslConfiguration(const std::optional<QSslConfiguration>& configuration);
    static void setTimeoutForTesting(int ms);

private:
    PrintshopListFetch(Done done, QObject* parent);
    void run(const QUrl& url);
    void finish();
    void answer(std::optional<QVariantList> shops, const QString& error);

    Done m_done;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_bytes;
    bool m_tooLarge = false;
    bool m_answered = false;
};
