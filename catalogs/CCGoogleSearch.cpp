/*
 * Runs an image search page by page and downloads a thumbnail for each result. feachNextTuples()
 * requests the page that starts at m_current; its finished handler passes the JSON to
 * connectionDidFinishLoading(), which makes one item per result, starts its thumbnail and asks for
 * the next page while pages come back full. Items borrow the search's network through their
 * delegate pointer and report back to it, and the search passes them to the add action. In both
 * classes m_URLConnection names the one reply that still counts: a finished handler whose reply is
 * no longer the current one only disposes of it.
 */
#include "catalogs/CCGoogleSearch.h"

#include "environment/ApplicationBundle.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

Q_LOGGING_CATEGORY(lcSearch, "plenwick.imagesearch")

// Aborts the reply once it brings more than the cap.
void capReply(QNetworkReply* reply, qint64 cap)
{
    // The total is -1 while the length is unknown, so then only the received count can trip the
    // cap. A declared length above the cap aborts at the first progress signal, before the body
    // has been taken in.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, cap](qint64 received, qint64 total) {
                         if (received > cap || total > cap)
                             reply->abort();
                     });
}

} // namespace

QByteArray encodedQueryValue(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

QString loggableURL(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

bool isSecureServiceURL(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// The caller owns the returned reply and has to delete it; the finished handlers here do so with
// deleteLater().
QNetworkReply* secureGet(QNetworkAccessManager& network, const QUrl& url, int timeoutMs,
                         const std::optional<QSslConfiguration>& ssl, qint64 maxBytes)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Under this policy Qt follows a redirect only after redirectAllowed() is emitted, so the
    // handler below decides on each hop. Without that handler a redirected request would not go
    // on.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    if (ssl)
        request.setSslConfiguration(*ssl);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isSecureServiceURL(target)) {
            emit reply->redirectAllowed();
        } else {
            qCWarning(lcSearch).noquote()
                << "A redirect away from https was refused:" << loggableURL(target);
            reply->abort();
        }
    });
    capReply(reply, maxBytes);
    return reply;
}

// ---- Items ---------------------------------------------------------------------------------

CCGoogleSearchItem::CCGoogleSearchItem(const QString& thumbnail, const QString& image,
                                       const QString& webSite, const QString& content,
                                       const QString& title)
    : m_urlThumbnail(thumbnail.isEmpty() ? QUrl() : QUrl(thumbnail, QUrl::StrictMode)),
      m_urlImage(image.isEmpty() ? QUrl() : QUrl(image, QUrl::StrictMode)), m_strWebSite(webSite),
      _content(content), _title(title)
{}

CCGoogleSearchItem::~CCGoogleSearchItem()
{
    stopLoading();
}

// The size comes from the image header, before any pixels are decoded, so an oversized picture
// costs no decoding memory. A format that cannot tell its size gives a null image too. The product
// is taken in 64 bits because two large int sides could overflow: 4096 x 1024 is exactly the limit
// and passes, 4096 x 1025 does not.
QImage CCGoogleSearchItem::thumbnail() const
{
    QByteArray data = m_receivedData;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxThumbnailPixels)
        return QImage();
    return reader.read();
}

// The full encoding turns blanks inside the address into %20, so the first blank after the address
// is the one that separates it from the web site.
QString CCGoogleSearchItem::imageName() const
{
    return QStringLiteral("PREFIX_URL_NEED_LOAD ") + m_urlImage.toString(QUrl::FullyEncoded) +
           QLatin1Char(' ') + m_strWebSite;
}

void CCGoogleSearchItem::startLoading()
{
    // A restart drops the earlier download first; its late signals then no longer match
    // m_URLConnection.
    stopLoading();
    m_receivedData.clear();
    if (!m_delegate || !isSecureServiceURL(m_urlThumbnail))
        return;
    QNetworkReply* reply = m_delegate->get(m_urlThumbnail);
    m_URLConnection = reply;
    // New headers begin a new body, so bytes gathered before them must not be put in front of it.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { m_receivedData.clear(); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_receivedData += reply->readAll();
        if (m_receivedData.size() > kMaxThumbnailBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Stopped or replaced by a later startLoading(): the buffer now belongs to someone else
        // and stays untouched.
        if (m_URLConnection != reply)
            return;
        m_URLConnection = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Without an HTTP status the attribute reads as 0, which fails the test just as 404 does;
        // 200 to 299 pass.
        if (reply->error() != QNetworkReply::NoError || status / 100 != 2) {
            m_receivedData.clear();
            return;
        }
        // Takes what arrived after the last readyRead.
        m_receivedData += reply->readAll();
        // This has to stay the last step: the add action may set another search text, which
        // destroys this item.
        if (m_delegate)
            m_delegate->thumbnailDidFinishLoading(this);
    });
}

void CCGoogleSearchItem::stopLoading()
{
    // The pointer is cleared before abort() because abort() can emit finished() before it returns;
    // the handler then sees a reply that is not current and reports nothing.
    if (QNetworkReply* reply = m_URLConnection) {
        m_URLConnection = nullptr;
        reply->abort();
    }
}

// ---- Search --------------------------------------------------------------------------------

CCGoogleSearch::CCGoogleSearch(QObject* parent) : QObject(parent)
{
    setServiceURL(
        QUrl(ApplicationBundle::stringForInfoKey(QStringLiteral("PWImageSearchServiceURL")),
             QUrl::StrictMode));
}

CCGoogleSearch::~CCGoogleSearch()
{
    stop();
}

// Setting the same text again keeps the results and a running request. For a new text the requests
// are stopped before the items are destroyed, and m_current goes back to 0 so that the next page
// starts at the first result.
void CCGoogleSearch::setSearchString(const QString& text)
{
    if (text == _searchString)
        return;
    stop();
    _searchString = text;
    m_parsedHTML.clear();
    m_current = 0;
}

void CCGoogleSearch::setServiceURL(const QUrl& url)
{
    // An empty address passes without a warning and also turns searching off, since pageURL() then
    // has no valid service to build on.
    if (!url.isEmpty() && !isSecureServiceURL(url)) {
        qCWarning(lcSearch).noquote()
            << "The image-search service is no https address; searching is off:"
            << loggableURL(url);
        m_serviceURL = QUrl();
        return;
    }
    m_serviceURL = url;
}

// Of the service address only the scheme and authority are used; its own path and query are
// dropped. With 8 results collected and the text "red car" the query ends in
// "rsz=8&start=8&q=red%20car". An empty URL means that nothing can be asked.
QUrl CCGoogleSearch::pageURL() const
{
    if (!m_serviceURL.isValid())
        return QUrl();
    const QByteArray base =
        m_serviceURL.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toEncoded();
    return QUrl::fromEncoded(
        base + "/ajax/services/search/images?v=1.0&rsz=" + QByteArray::number(kPageSize) +
            "&start=" + QByteArray::number(m_current) + "&q=" + encodedQueryValue(_searchString),
        QUrl::StrictMode);
}

void CCGoogleSearch::setSslConfiguration(const QSslConfiguration& configuration)
{
    m_ssl = configuration;
}

// Made on first use and owned by this object, so the items' downloads and the page requests share
// one manager.
QNetworkAccessManager& CCGoogleSearch::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

QNetworkReply* CCGoogleSearch::get(const QUrl& url)
{
    return secureGet(network(), url, kTimeoutMs, m_ssl, kMaxPageBytes);
}

void CCGoogleSearch::feachNextTuples()
{
    if (m_inUse)
        return;
    const QUrl url = pageURL();
    if (!url.isValid())
        return;
    // Set before the request goes out, and cleared on success, failure and stop(); while it is
    // set, further calls return at once.
    m_inUse = true;
    m_receivedData.clear();
    QNetworkReply* reply = get(url);
    m_URLConnection = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Data of a page that was cancelled must not mix with that of its successor.
        if (m_URLConnection != reply)
            return;
        m_receivedData += reply->readAll();
        if (m_receivedData.size() > kMaxPageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (m_URLConnection != reply)
            return;
        m_URLConnection = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status / 100 != 2) {
            // The error text would repeat the address with its query.
            qCInfo(lcSearch).noquote()
                << "The image search failed:" << loggableURL(reply->url()) << "(error"
                << int(reply->error()) << "status" << status << ")";
            m_receivedData.clear();
            m_inUse = false;
            return;
        }
        connectionDidFinishLoading(reply);
    });
}

void CCGoogleSearch::connectionDidFinishLoading(QNetworkReply* reply)
{
    m_receivedData += reply->readAll();
    const QByteArray data = std::exchange(m_receivedData, {});
    // Anything but the expected shape counts as a page without results.
    const QJsonArray results = QJsonDocument::fromJson(data)
                                   .object()
                                   .value(QLatin1String("responseData"))
                                   .toObject()
                                   .value(QLatin1String("results"))
                                   .toArray();
    int onPage = 0;
    // Entries that are no objects are skipped and count neither towards m_current nor towards a
    // full page.
    for (const QJsonValue& value : results) {
        if (!value.isObject())
            continue;
        const QJsonObject result = value.toObject();
        const auto text = [&result](const char* key) {
            return result.value(QLatin1String(key)).toString();
        };
        auto item = std::make_unique<CCGoogleSearchItem>(
            text("tbUrl"), text("url"), text("originalContextUrl"), text("contentNoFormatting"),
            text("titleNoFormatting"));
        item->setDelegate(this);
        item->startLoading();
        m_parsedHTML.push_back(std::move(item));
        ++m_current;
        ++onPage;
    }
    // Cleared before the next call, which would otherwise return at once. Eight results on the
    // first page make m_current 8 and ask for the page at 8; five end the search, and so does
    // reaching 64.
    m_inUse = false;
    if (m_current < unsigned(kMaxResults) && onPage > kPageSize - 1)
        feachNextTuples();
}

// Items already collected stay in the list, and m_current keeps its value, so a later
// feachNextTuples() asks for the page after them.
void CCGoogleSearch::stop()
{
    if (QNetworkReply* reply = m_URLConnection) {
        m_URLConnection = nullptr;
        reply->abort();
    }
    for (const auto& item : m_parsedHTML)
        item->stopLoading();
    m_receivedData.clear();
    m_inUse = false;
}

// Without an add action the arrival goes unreported, but the item remains in parsedItems().
void CCGoogleSearch::thumbnailDidFinishLoading(CCGoogleSearchItem* item)
{
    if (item && m_addAction)
        m_addAction(*this, *item);
}
