#include "drawing/CImageURL.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDPicture.h"
#include "platform/image/ImageRegistry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <mutex>

using platform::Image;
using platform::ImageRegistry;

namespace {

std::mutex& limitsMutex()
{
    static std::mutex m;
    return m;
}

CImageURL::Limits& currentLimits()
{
    static CImageURL::Limits limits;
    return limits;
}

bool isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The downloaded bytes in a file of the temporary picture folder named after
// the address, so that saving the document stores the bytes as they came.
// Answers the path, or a null string when the file cannot be written.
QString writeDownloadedFile(const QUrl& url, const QByteArray& bytes)
{
    const QString folder = CCEnvironment::tempPath();
    if (folder.isEmpty())
        return QString();
    QString name = url.fileName();
    if (!CCEnvironment::isPlainFileName(name))
        name = CCEnvironment::tempFileGUID();
    const QString path = CCEnvironment::nextTempFileGUID(name, folder);
    if (path.isEmpty())
        return QString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QString();
    return path;
}

} // namespace

CImageURL::CImageURL(CDDPicture* picture, const QString& imageName, const QUrl& url)
    : m_imageURL(url), m_strImageName(imageName), m_picture(picture)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { failLoading(QStringLiteral("it took too long")); });
}

CImageURL::~CImageURL()
{
    dropConnection();
}

CImageURL* CImageURL::initWithDDPicture(CDDPicture* picture, const QString& imageName)
{
    const QString address = imageName.split(u' ').value(1);
    const QUrl url(address, QUrl::StrictMode);
    if (!isAllowedAddress(url))
        return nullptr;
    return new CImageURL(picture, imageName, url);
}

bool CImageURL::isAllowedAddress(const QUrl& url)
{
    return url.isValid() && isHttp(url) && !url.host().isEmpty();
}

CImageURL::Limits CImageURL::limits()
{
    std::lock_guard lock(limitsMutex());
    return currentLimits();
}

void CImageURL::setLimits(const Limits& limits)
{
    std::lock_guard lock(limitsMutex());
    currentLimits() = limits;
}

QNetworkAccessManager* CImageURL::networkAccessManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

void CImageURL::startLoading()
{
    if (m_URLConnection)
        return;
    const Limits bounds = limits();
    QNetworkRequest request(m_imageURL);
    request.setTransferTimeout(bounds.idleMs);
    // Every redirect is checked here before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    QNetworkReply* reply = networkAccessManager()->get(request);
    if (!reply)
        return;
    m_URLConnection = reply;
    m_receivedData.clear();
    connect(reply, &QNetworkReply::metaDataChanged, this, &CImageURL::didReceiveResponse);
    connect(reply, &QNetworkReply::readyRead, this, &CImageURL::didReceiveData);
    connect(reply, &QNetworkReply::finished, this, &CImageURL::didFinish);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        const QUrl from = reply->url();
        const bool downgrade = from.scheme().toLower() == QLatin1String("https") &&
                               target.scheme().toLower() == QLatin1String("http");
        if (!isAllowedAddress(target) || downgrade) {
            failLoading(QStringLiteral("it was redirected to %1")
                            .arg(target.toDisplayString(QUrl::RemoveUserInfo)));
            return;
        }
        m_receivedData.clear();
        emit reply->redirectAllowed();
    });
    m_deadline.start(bounds.totalMs);
}

void CImageURL::didReceiveResponse()
{
    if (!m_URLConnection)
        return;
    // A new response starts the data afresh.
    m_receivedData.clear();
    const QVariant length = m_URLConnection->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits().maxBytes)
        failLoading(QStringLiteral("it is larger than %1 bytes").arg(limits().maxBytes));
}

void CImageURL::didReceiveData()
{
    if (!m_URLConnection)
        return;
    m_receivedData.append(m_URLConnection->readAll());
    if (m_receivedData.size() > limits().maxBytes)
        failLoading(QStringLiteral("it is larger than %1 bytes").arg(limits().maxBytes));
}

void CImageURL::didFinish()
{
    if (!m_URLConnection)
        return;
    if (m_URLConnection->error() != QNetworkReply::NoError) {
        failLoading(m_URLConnection->errorString());
        return;
    }
    didReceiveData();
    if (m_URLConnection)
        finishLoading();
}

void CImageURL::finishLoading()
{
    const QByteArray data = std::move(m_receivedData);
    m_receivedData.clear();
    dropConnection();
    CDDPicture* picture = m_picture;
    if (!picture)
        return;
    m_picture = nullptr;
    picture->mLoading = false;

    const QString loadedName = CDDPicture::loadedNameFor(m_strImageName);
    Image image = ImageRegistry::imageNamed(loadedName);
    if (image.isNull()) {
        image = Image::fromData(data);
        if (image.isValid()) {
            image.setName(loadedName);
            if (!m_imageURL.isEmpty()) {
                const QString path = writeDownloadedFile(m_imageURL, data);
                if (!path.isEmpty())
                    picture->setDataRef(CDDString(path));
            }
        } else {
            qWarning().noquote() << QStringLiteral("The picture at %1 is no image; kept the "
                                                   "placeholder.")
                                        .arg(m_imageURL.toDisplayString(QUrl::RemoveUserInfo));
            image = Image();
        }
    }
    // The picture lets the loader go before it tells anyone, as a listener
    // may delete the picture.
    picture->loaderFinished(this);
    if (image.isValid())
        picture->setLoadedImage(image);
    picture->updateImage();
}

void CImageURL::cancelLoading()
{
    failLoading(QString());
}

void CImageURL::failLoading(const QString& why)
{
    dropConnection();
    m_receivedData.clear();
    if (!why.isEmpty())
        qWarning().noquote() << QStringLiteral("The picture at %1 was not downloaded: %2")
                                    .arg(m_imageURL.toDisplayString(QUrl::RemoveUserInfo), why);
    CDDPicture* picture = m_picture;
    if (!picture)
        return;
    m_picture = nullptr;
    picture->mLoading = false;
    picture->loaderFinished(this);
    picture->updateImage();
}

void CImageURL::dropConnection()
{
    m_deadline.stop();
    QNetworkReply* reply = m_URLConnection;
    m_URLConnection = nullptr;
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}
