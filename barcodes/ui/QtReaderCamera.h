#pragma once

// The reader's camera through Qt Multimedia: the default video input, a
// capture session and a video widget that shows the live picture; the
// frames the widget's sink receives are kept, the latest one only, under a
// lock, since the media backend may deliver them on its own thread.

#include "barcodes/ui/ReaderCamera.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoWidget;

class QtReaderCamera : public QObject, public ReaderCamera
{
    Q_OBJECT

public:
    explicit QtReaderCamera(QObject* parent = nullptr);
    ~QtReaderCamera() override;

    void attachPreview(QWidget* container) override;
    SetUp setUp(QString* error) override;
    bool isSetUp() const override { return m_sessionShown; }
    bool open() override;
    void close() override;
    void startRunning() override;
    void stopRunning() override;
    void release() override;
    QImage currentImage() override;

private:
    // Called on the thread that delivers frames.
    void frameArrived(const QVideoFrame& frame);

    QPointer<QVideoWidget> m_view;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    bool m_sessionShown = false;

    QMutex m_frameLock;
    QVideoFrame m_currentFrame;
};
