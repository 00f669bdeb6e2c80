#pragma once

// The map of the map sheet. MapBridge is what the sheet asks of a map:
// centre on an address, place and clear markers, clear a drawn path, say
// whether a map has arrived and give the address of a static picture of it.
// StaticMapBridge answers with a static map picture of the address fetched
// from a map service: no live map, so there is no path to draw or clear.
//
// The service is the information key "PWStaticMapURLTemplate": an https
// address holding "{address}" and optionally "{zoom}", "{width}",
// "{height}" and "{markers}", which are filled in percent-encoded, so the
// address and the markers can only ever be query values.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class MapBridge
{
public:
    virtual ~MapBridge() = default;
    virtual void goToAddress(const QString& text, int zoom, bool flag) = 0;
    virtual void createMarker(const QString& text) = 0;
    virtual void clearMarkers() = 0;
    virtual void clearPath() = 0;
    // Whether a map has arrived (undefined until then).
    virtual bool getMapObject() const = 0;
    // The static picture of the map shown; empty before one arrived.
    virtual QUrl getStaticMapURL() const = 0;
    // The map as it is shown.
    virtual QImage picture() const = 0;

    // Told when loading starts and ends (whether or not a map arrived).
    std::function<void()> progressStarted;
    std::function<void()> progressFinished;
};

class StaticMapBridge : public QObject, public MapBridge
{
public:
    static constexpr QSize kPictureSize{500, 300};
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 4096LL * 4096LL;
    static constexpr int kTimeoutMs = 30'000;
    static constexpr int kMaxAddressLength = 500;

    explicit StaticMapBridge(QObject* parent = nullptr);

    // A template that is not https or lacks "{address}" is refused (logged)
    // and no map is ever asked for.
    bool setURLTemplate(const QString& urlTemplate);
    bool hasService() const { return !m_template.isEmpty(); }
    void setSslConfiguration(const QSslConfiguration& configuration) { m_ssl = configuration; }

    void goToAddress(const QString& text, int zoom, bool flag) override;
    void createMarker(const QString& text) override;
    void clearMarkers() override;
    // There is no drawn path on a static map.
    void clearPath() override {}
    bool getMapObject() const override { return !m_picture.isNull(); }
    QUrl getStaticMapURL() const override { return getMapObject() ? m_pictureURL : QUrl(); }

    // The address of the map for the present address, zoom and markers.
    QUrl mapURL() const;
    QImage picture() const override { return m_picture; }
    QString address() const { return m_address; }
    const QStringList& markers() const { return m_markers; }

private:
    void fetch();

    QString m_template;
    QString m_address;
    int m_zoom = 13;
    QStringList m_markers;
    QImage m_picture;
    QUrl m_pictureURL;
    std::optional<QSslConfiguration> m_ssl;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};
