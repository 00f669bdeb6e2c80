#include "barcodes/ui/QtReaderCamera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDebug>
#include <QLayout>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QVideoSink>
#include <QVideoWidget>

QtReaderCamera::QtReaderCamera(QObject* parent) : QObject(parent) {}

QtReaderCamera::~QtReaderCamera()
{
    release();
}

void QtReaderCamera::attachPreview(QWidget* container)
{
    if (!container || m_view)
        return;
    m_view = new QVideoWidget(container);
    m_view->setAspectRatioMode(Qt::KeepAspectRatio);
    if (container->layout())
        container->layout()->addWidget(m_view);
    // Direct: the sink may be fed on the backend's thread, and the frame is
    // only swapped in under the lock there.
    connect(m_view->videoSink(), &QVideoSink::videoFrameChanged, this,
            &QtReaderCamera::frameArrived, Qt::DirectConnection);
}

ReaderCamera::SetUp QtReaderCamera::setUp(QString* error)
{
    release();
    m_session = std::make_unique<QMediaCaptureSession>();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return SetUp::NoDevice;

    m_camera = std::make_unique<QCamera>(device);
    if (m_camera->error() != QCamera::NoError || !m_camera->isAvailable()) {
        const QString reason = m_camera->errorString().isEmpty()
                                   ? QStringLiteral("The camera \"%1\" cannot be used.")
                                         .arg(device.description())
                                   : m_camera->errorString();
        release();
        if (error)
            *error = reason;
        return SetUp::Failed;
    }
    m_session->setCamera(m_camera.get());
    if (m_view)
        m_session->setVideoOutput(m_view.data());
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error code, const QString& message) {
                if (code == QCamera::NoError)
                    return;
                qWarning().noquote() << "Camera error:" << message;
                failed(message);
            });
    m_sessionShown = true;
    return SetUp::Ready;
}

bool QtReaderCamera::open()
{
    if (!m_camera || !m_sessionShown)
        return false;
    // The device may have been unplugged since the chain was built.
    const QCameraDevice device = m_camera->cameraDevice();
    if (!QMediaDevices::videoInputs().contains(device))
        return false;
    return m_camera->isAvailable() && m_camera->error() == QCamera::NoError;
}

void QtReaderCamera::close()
{
    stopRunning();
}

void QtReaderCamera::startRunning()
{
    if (m_camera)
        m_camera->start();
}

void QtReaderCamera::stopRunning()
{
    if (m_camera)
        m_camera->stop();
}

void QtReaderCamera::release()
{
    if (m_camera) {
        disconnect(m_camera.get(), nullptr, this, nullptr);
        m_camera->stop();
    }
    if (m_session) {
        m_session->setVideoOutput(nullptr);
        m_session->setCamera(nullptr);
    }
    m_camera.reset();
    m_session.reset();
    m_sessionShown = false;
    QVideoFrame previous;
    {
        QMutexLocker lock(&m_frameLock);
        m_currentFrame.swap(previous);
    }
}

void QtReaderCamera::frameArrived(const QVideoFrame& frame)
{
    // The previous frame is let go after the lock, so that the capture never
    // waits for a frame's buffer to be freed.
    QVideoFrame next = frame;
    {
        QMutexLocker lock(&m_frameLock);
        m_currentFrame.swap(next);
    }
}

QImage QtReaderCamera::currentImage()
{
    QVideoFrame frame;
    {
        QMutexLocker lock(&m_frameLock);
        frame = m_currentFrame;
    }
    return frame.isValid() ? frame.toImage() : QImage();
}
