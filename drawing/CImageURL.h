#pragma once

// Downloads the image of a picture whose name says it still has to be loaded
// from the internet ("PREFIX_URL_NEED_LOAD <address> [<page address>]") and
// hands it back to its picture.
//
// Addresses come from documents and drops, so a download is bounded: http
// and https only, redirects only to http or https and never from https down
// to http, at most Limits::maxBytes, no more than Limits::idleMs without
// data and Limits::totalMs in all. It runs asynchronously on the thread
// that started it (the main thread); every callback arrives there.
//
// The picture owns its loader and tells it pictureReleased() before it dies,
// so a late callback does nothing for it.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class CDDPicture;
class QNetworkAccessManager;
class QNetworkReply;

class CImageURL : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qint64 maxBytes = 64LL * 1024 * 1024;
        int idleMs = 60000;
        int totalMs = 300000;
    };

    // A loader for the picture and the image name, or null when the name's
    // second word is not an http or https address.
    static CImageURL* initWithDDPicture(CDDPicture* picture, const QString& imageName);
    ~CImageURL() override;

    // Starts the request.
    void startLoading();
    // Ends the download as failed: the picture (when it still exists) stops
    // loading and is told so.
    void cancelLoading();
    // Forgets the picture: later callbacks do nothing for it.
    void pictureReleased() { m_picture = nullptr; }
    bool isRunning() const { return !m_URLConnection.isNull(); }

    const QUrl& imageURL() const { return m_imageURL; }
    const QString& imageName() const { return m_strImageName; }

    // The bounds of every download; tests lower them.
    static Limits limits();
    static void setLimits(const Limits& limits);
    // Whether an address may be fetched (http or https with a host).
    static bool isAllowedAddress(const QUrl& url);
    // The network access of the thread's downloads, made on first use.
    static QNetworkAccessManager* networkAccessManager();

private:
    CImageURL(CDDPicture* picture, const QString& imageName, const QUrl& url);
    void didReceiveResponse();
    void didReceiveData();
    void didFinish();
    void finishLoading();
    void failLoading(const QString& why);
    void dropConnection();

    QUrl m_imageURL;
    QString m_strImageName;
    CDDPicture* m_picture = nullptr;
    QPointer<QNetworkReply> m_URLConnection;
    QByteArray m_receivedData;
    QTimer m_deadline;
};
