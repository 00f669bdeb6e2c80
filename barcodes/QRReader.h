#pragma once

// Reads a QR code from a picture through zxing-cpp: the picture is reduced to
// an 8-bit grey bitmap of about 500 pixels on its shorter side (never
// enlarged), handed to the decoder once, and the decoded text kept as the
// result.
//
// One reader serves the process and keeps the state of the last decode in it,
// so it is for one thread at a time (the reader window uses it on the main
// thread).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

class QRReader;

// What a successful decode found: the text and the corners of the symbol in
// the grey bitmap's pixels.
struct QRReaderResult
{
    QString text;
    QList<QPointF> points;
};

// An optional observer of the reader. The start is told at once; the progress
// message, the result and the failure are queued to the main thread and never
// waited for, and are dropped when the delegate is gone by then. The reader
// they name must still live when they arrive (the shared one always does).
class QRReaderDelegate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void decoderWillDecodeImage(QRReader* reader) { Q_UNUSED(reader); }
    virtual void decoderMessage(QRReader* reader, const QString& message)
    {
        Q_UNUSED(reader);
        Q_UNUSED(message);
    }
    virtual void decoderDidDecode(QRReader* reader, const QRReaderResult& result)
    {
        Q_UNUSED(reader);
        Q_UNUSED(result);
    }
    virtual void decoderFailedToDecode(QRReader* reader, const QString& reason)
    {
        Q_UNUSED(reader);
        Q_UNUSED(reason);
    }
};

class QRReader
{
public:
    // The side the grey bitmap is reduced to.
    static constexpr float kSubsetSide = 500.0f;

    QRReader() = default;
    QRReader(const QRReader&) = delete;
    QRReader& operator=(const QRReader&) = delete;

    static QRReader& sharedQRCodeReader();

    // Decodes the whole image; the text, or a null string when no QR code
    // was read.
    QString decodeBarcodeFromImage(const QImage& image);
    // Decodes the part of the image inside the rectangle (image pixels).
    QString decodeImage(const QImage& image, const QRectF& cropRect);

    // Builds the grey bitmap (subsetData) of the crop rectangle of the image:
    // scale = min(1, max(500 / w, 500 / h)), rows padded to a multiple of 16
    // bytes, no interpolation, transparency on white.
    void prepareSubset();
    // Hands the grey bitmap to the decoder once; replaces the result and
    // releases the bitmap.
    void decode();

    // The text of the last decode; null after a failed one.
    QString result() const { return m_resultString; }

    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    QRectF cropRect() const { return m_cropRect; }
    void setCropRect(const QRectF& rect) { m_cropRect = rect; }
    QImage subsetImage() const { return m_subsetImage; }
    void setSubsetImage(const QImage& image) { m_subsetImage = image; }
    QByteArray subsetData() const { return m_subsetData; }
    void setSubsetData(const QByteArray& data) { m_subsetData = data; }
    quint32 subsetWidth() const { return m_subsetWidth; }
    void setSubsetWidth(quint32 width) { m_subsetWidth = width; }
    quint32 subsetHeight() const { return m_subsetHeight; }
    void setSubsetHeight(quint32 height) { m_subsetHeight = height; }
    quint32 subsetBytesPerRow() const { return m_subsetBytesPerRow; }
    void setSubsetBytesPerRow(quint32 bytes) { m_subsetBytesPerRow = bytes; }
    QRReaderDelegate* delegate() const { return m_delegate; }
    void setDelegate(QRReaderDelegate* delegate) { m_delegate = delegate; }

private:
    void clearSubset();

    QImage m_image;
    QRectF m_cropRect;
    QImage m_subsetImage;
    QByteArray m_subsetData;
    quint32 m_subsetWidth = 0;
    quint32 m_subsetHeight = 0;
    quint32 m_subsetBytesPerRow = 0;
    QString m_resultString;
    QPointer<QRReaderDelegate> m_delegate;
};
