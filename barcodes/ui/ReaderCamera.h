#pragma once

// The camera as the barcode reader window sees it: a capture chain to the
// default video device that shows its live picture in the window and keeps
// the latest frame for a capture. The window uses it only on the main thread;
// frames may arrive on another thread, so an implementation keeps the latest
// one under a lock and converts it only when asked.
//
// The chain is built once with the device closed; the device is opened when
// the reader is shown and closed when it is closed.

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

class ReaderCamera
{
public:
    enum class SetUp
    {
        Ready,
        // No video device: the reader works with files only, without a word.
        NoDevice,
        // The device would not open or join the chain; the error says why.
        Failed,
    };

    virtual ~ReaderCamera() = default;

    // Puts the live picture into the container (an empty widget with a
    // layout, which owns what is put into it). Called once, before setUp.
    virtual void attachPreview(QWidget* container) = 0;

    // Builds the chain; on failure releases what was built and sets *error.
    virtual SetUp setUp(QString* error) = 0;
    // Whether a chain stands, so that the picture can be shown.
    virtual bool isSetUp() const = 0;
    // Opens the device for a showing of the reader; false when it cannot be
    // opened now (another program may hold it).
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
    // Drops the chain; isSetUp() is false afterwards.
    virtual void release() = 0;

    // The latest frame; the null image before the first one arrived.
    virtual QImage currentImage() = 0;

    // Called on the main thread when the open device fails while it runs.
    void setFailureHandler(std::function<void(const QString& error)> handler)
    {
        m_failureHandler = std::move(handler);
    }

protected:
    void failed(const QString& error)
    {
        if (m_failureHandler)
            m_failureHandler(error);
    }

private:
    std::function<void(const QString&)> m_failureHandler;
};
