#pragma once

// The in-panel image search: pages of eight results from the image-search
// service as JSON, one item per result, each downloading its thumbnail and
// handed to the target's add action when it has arrived. At most 64 results
// are collected per search text; the first page with fewer than eight ends
// the search.
//
// The service's address is the information key "PWImageSearchServiceURL";
// only https is used, for the search and for every redirect. Requests run
// asynchronously on the thread that owns the client (the main thread).

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class CCGoogleSearch;

class CCGoogleSearchItem : public QObject
{
public:
    // The URL strings may be empty.
    CCGoogleSearchItem(const QString& thumbnail, const QString& image, const QString& webSite,
                       const QString& content, const QString& title);
    ~CCGoogleSearchItem() override;

    QUrl urlThumbnail() const { return m_urlThumbnail; }
    QUrl urlImage() const { return m_urlImage; }
    QString getWebSite() const { return m_strWebSite; }
    QString content() const { return _content; }
    QString title() const { return _title; }
    CCGoogleSearch* delegate() const { return m_delegate; }
    void setDelegate(CCGoogleSearch* delegate) { m_delegate = delegate; }
    // The thumbnail's bytes as they arrived.
    QByteArray getData() const { return m_receivedData; }
    // The thumbnail decoded, or null when the bytes are no image or would
    // decode into more than kMaxThumbnailPixels.
    QImage thumbnail() const;
    // The picture name from which a picture object downloads the full image.
    QString imageName() const;

    // Downloads the thumbnail with the delegate's network; a thumbnail that
    // cannot be had sends nothing.
    void startLoading();
    void stopLoading();
    bool isLoading() const { return m_URLConnection; }

    static constexpr qint64 kMaxThumbnailBytes = 1024 * 1024;
    static constexpr qint64 kMaxThumbnailPixels = 2048LL * 2048LL;

private:
    QUrl m_urlThumbnail;
    QUrl m_urlImage;
    QString m_strWebSite;
    CCGoogleSearch* m_delegate = nullptr;
    QString _content;
    QString _title;
    QPointer<QNetworkReply> m_URLConnection;
    QByteArray m_receivedData;
};

class CCGoogleSearch : public QObject
{
public:
    using AddAction = std::function<void(CCGoogleSearch& search, CCGoogleSearchItem& item)>;
    using Action = std::function<void()>;

    static constexpr int kPageSize = 8;
    static constexpr int kMaxResults = 64;
    static constexpr int kTimeoutMs = 60'000;
    static constexpr qint64 kMaxPageBytes = 1024 * 1024;

    explicit CCGoogleSearch(QObject* parent = nullptr);
    ~CCGoogleSearch() override;

    // The receiver of the actions: add for each arrived item; clear and stop
    // are kept for the browser.
    void setTarget(QObject* target) { m_target = target; }
    void setAddAction(AddAction action) { m_addAction = std::move(action); }
    void setClearAction(Action action) { m_clearAction = std::move(action); }
    void setStopAction(Action action) { m_stopAction = std::move(action); }

    // A different text empties the results and starts again at the first.
    void setSearchString(const QString& text);
    QString searchString() const { return _searchString; }
    const std::vector<std::unique_ptr<CCGoogleSearchItem>>& parsedItems() const
    {
        return m_parsedHTML;
    }
    int itemCount() const { return int(m_parsedHTML.size()); }
    unsigned current() const { return m_current; }
    bool isInUse() const { return m_inUse; }

    // The service; by default the information key. A service that is not
    // https is refused (logged) and nothing is asked.
    void setServiceURL(const QUrl& url);
    QUrl serviceURL() const { return m_serviceURL; }
    // The page request feachNextTuples() would send now.
    QUrl pageURL() const;
    // For tests: whom the client trusts.
    void setSslConfiguration(const QSslConfiguration& configuration);
    QNetworkAccessManager& network();
    // Makes a request with the client's time-out, TLS settings and https-only
    // redirects.
    QNetworkReply* get(const QUrl& url);

    // Asks for the next page; nothing while a page is being asked for.
    void feachNextTuples();
    // Cancels the page request and every thumbnail.
    void stop();
    void thumbnailDidFinishLoading(CCGoogleSearchItem* item);

private:
    void connectionDidFinishLoading(QNetworkReply* reply);

    std::vector<std::unique_ptr<CCGoogleSearchItem>> m_parsedHTML;
    unsigned m_current = 0;
    Action m_clearAction;
    AddAction m_addAction;
    Action m_stopAction;
    QPointer<QObject> m_target;
    bool m_inUse = false;
    QPointer<QNetworkReply> m_URLConnection;
    QByteArray m_receivedData;
    QString _searchString;
    QUrl m_serviceURL;
    std::optional<QSslConfiguration> m_ssl;
    QNetworkAccessManager* m_network = nullptr;
};

// Percent-encodes every byte outside the unreserved set, so that a value put
// into a query cannot end it, add parameters or change the path.
QByteArray encodedQueryValue(const QString& value);
// The URL as logs may show it: without its query, which can hold keys.
QString loggableURL(const QUrl& url);
// Whether a network address may be asked: https with a host.
bool isSecureServiceURL(const QUrl& url);
// A GET with the time-out, the TLS settings when given, redirects followed
// only to https and the reply aborted once it brings more than maxBytes.
QNetworkReply* secureGet(QNetworkAccessManager& network, const QUrl& url, int timeoutMs,
                         const std::optional<QSslConfiguration>& ssl, qint64 maxBytes);
