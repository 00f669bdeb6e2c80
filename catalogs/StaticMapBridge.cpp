/*
 * Keeps one picture of the present address, zoom and markers, fetched over https from the service
 * in the template. The public calls change that state and go through fetch(), which drops the old
 * picture, cancels the request under way and asks for the URL built by mapURL(). m_reply marks the
 * current request, so that the finished handler can ignore an outdated answer. Without an accepted
 * template mapURL() is empty, and fetch() reports start and end without using the network.
 */
#include "catalogs/StaticMapBridge.h"

#include "environment/ApplicationBundle.h"
#include "catalogs/CCGoogleSearch.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

Q_LOGGING_CATEGORY(lcMap, "plenwick.map")

const QString kAddressPlaceholder = QStringLiteral("{address}");

} // namespace

StaticMapBridge::StaticMapBridge(QObject* parent) : QObject(parent)
{
    const QString configured =
        ApplicationBundle::stringForInfoKey(QStringLiteral("PWStaticMapURLTemplate"));
    if (!configured.isEmpty())
        setURLTemplate(configured);
}

bool StaticMapBridge::setURLTemplate(const QString& urlTemplate)
{
    // Cleared first, so that a refused template turns maps off instead of leaving an earlier one
    // in use.
    m_template.clear();
    // Braces are not valid URL characters, so the strict check runs on a copy:
    // "?q={address}&z={zoom}" is tested as "?q=x&z=x".
    QString probe = urlTemplate;
    for (const char* placeholder : {"{address}", "{zoom}", "{width}", "{height}", "{markers}"})
        probe.replace(QLatin1String(placeholder), QLatin1String("x"));
    const QUrl url(probe, QUrl::StrictMode);
    if (!urlTemplate.contains(kAddressPlaceholder) || !isSecureServiceURL(url)) {
        qCWarning(lcMap).noquote() << "The map service is no https address with {address}; "
                                      "maps are off:"
                                   << loggableURL(url);
        return false;
    }
    m_template = urlTemplate;
    return true;
}

QUrl StaticMapBridge::mapURL() const
{
    if (m_template.isEmpty())
        return QUrl();
    // The separator is an already encoded bar, so markers A and B give "A%7CB".
    QByteArray markers;
    for (const QString& marker : m_markers) {
        if (!markers.isEmpty())
            markers += "%7C";
        markers += encodedQueryValue(marker);
    }
    // Filled in as bytes and parsed with fromEncoded(), so that the percent signs are not encoded
    // a second time.
    QByteArray encoded = m_template.toUtf8();
    encoded.replace("{address}", encodedQueryValue(m_address));
    encoded.replace("{zoom}", QByteArray::number(m_zoom));
    encoded.replace("{width}", QByteArray::number(kPictureSize.width()));
    encoded.replace("{height}", QByteArray::number(kPictureSize.height()));
    encoded.replace("{markers}", markers);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void StaticMapBridge::goToAddress(const QString& text, int zoom, bool)
{
    m_address = text.left(kMaxAddressLength);
    m_zoom = zoom;
    fetch();
}

void StaticMapBridge::createMarker(const QString& text)
{
    m_markers.append(text.left(kMaxAddressLength));
    fetch();
}

void StaticMapBridge::clearMarkers()
{
    if (m_markers.isEmpty())
        return;
    m_markers.clear();
    fetch();
}

void StaticMapBridge::fetch()
{
    // m_reply is cleared before abort(), which emits finished at once: the handler then sees a
    // foreign reply and returns. Two quick calls thus give two starts but one end.
    if (QNetworkReply* old = m_reply) {
        m_reply = nullptr;
        old->abort();
    }
    m_picture = QImage();
    m_pictureURL = QUrl();
    if (progressStarted)
        progressStarted();
    const QUrl url = mapURL();
    if (!url.isValid()) {
        if (progressFinished)
            progressFinished();
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply* reply = secureGet(*m_network, url, kTimeoutMs, m_ssl, kMaxBytes);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        if (m_reply != reply)
            return;
        m_reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status / 100 == 2) {
            // One byte more than the limit is read, which tells a body of exactly kMaxBytes from a
            // longer one.
            QByteArray data = reply->read(kMaxBytes + 1);
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            // The size comes from the picture's header, so too many pixels are refused before they
            // are decoded. 4096 × 4096 still passes.
            const QSize size = reader.size();
            if (data.size() <= kMaxBytes && size.isValid() &&
                qint64(size.width()) * size.height() <= kMaxPixels) {
                m_picture = reader.read();
                if (!m_picture.isNull())
                    m_pictureURL = url;
            }
        }
        if (m_picture.isNull())
            // The error text would repeat the address with its query.
            qCInfo(lcMap).noquote() << "No map arrived from" << loggableURL(url) << "(error"
                                    << int(reply->error()) << "status" << status << ")";
        if (progressFinished)
            progressFinished();
    });
}
