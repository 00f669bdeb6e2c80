#include "barcodes/QRReader.h"

#include <QDebug>
#include <QPainter>
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cstring>

namespace {

const QString kMessageWhileDecoding = QStringLiteral("Decoder MessageWhileDecoding");
const QString kDetectionFailure = QStringLiteral("Decoder BarcodeDetectionFailure");

// Runs the call on the main thread later, unless the delegate is gone by then.
template <class Call>
void queueToDelegate(QRReaderDelegate* delegate, Call&& call)
{
    if (delegate)
        QMetaObject::invokeMethod(delegate, std::forward<Call>(call), Qt::QueuedConnection);
}

} // namespace

QRReader& QRReader::sharedQRCodeReader()
{
    static QRReader reader;
    return reader;
}

QString QRReader::decodeBarcodeFromImage(const QImage& image)
{
    return decodeImage(image, QRectF(0, 0, image.width(), image.height()));
}

QString QRReader::decodeImage(const QImage& image, const QRectF& cropRect)
{
    setImage(image);
    setCropRect(cropRect);
    prepareSubset();
    if (m_delegate)
        m_delegate->decoderWillDecodeImage(this);
    queueToDelegate(m_delegate, [delegate = m_delegate, this] {
        delegate->decoderMessage(this, kMessageWhileDecoding);
    });
    decode();
    return m_resultString;
}

void QRReader::clearSubset()
{
    m_subsetData = QByteArray();
    m_subsetWidth = 0;
    m_subsetHeight = 0;
    m_subsetBytesPerRow = 0;
}

void QRReader::prepareSubset()
{
    clearSubset();
    // The part of the crop rectangle that lies on the image; nothing to
    // decode when none does.
    const QRectF source = m_cropRect.intersected(QRectF(m_image.rect()));
    const float w = float(source.width());
    const float h = float(source.height());
    if (m_image.isNull() || !(w >= 1.0f) || !(h >= 1.0f))
        return;

    // Single precision, as the sizes must come out the same on every machine.
    const float scale = std::min(1.0f, std::max(kSubsetSide / w, kSubsetSide / h));
    m_subsetWidth = quint32(w * scale);
    m_subsetHeight = quint32(h * scale);
    m_subsetBytesPerRow = (m_subsetWidth + 15) / 16 * 16;
    if (m_subsetWidth == 0 || m_subsetHeight == 0) {
        clearSubset();
        return;
    }

    // Drawn without smoothing: the decoder wants the modules' edges as they
    // are. Transparent parts read as paper.
    QImage drawn(int(m_subsetWidth), int(m_subsetHeight), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(QRectF(0, 0, m_subsetWidth, m_subsetHeight), m_image, source);
    }
    const QImage grey = drawn.convertToFormat(QImage::Format_Grayscale8);

    m_subsetData = QByteArray(qsizetype(m_subsetBytesPerRow) * m_subsetHeight, char(0xff));
    for (quint32 y = 0; y < m_subsetHeight; ++y)
        std::memcpy(m_subsetData.data() + qsizetype(y) * m_subsetBytesPerRow,
                    grey.constScanLine(int(y)), m_subsetWidth);
}

void QRReader::decode()
{
    QString text;
    bool found = false;
    QRReaderResult result;
    if (!m_subsetData.isEmpty()) {
        try {
            const ZXing::ImageView view(reinterpret_cast<const uint8_t*>(m_subsetData.constData()),
                                        int(m_subsetWidth), int(m_subsetHeight),
                                        ZXing::ImageFormat::Lum, int(m_subsetBytesPerRow));
            const ZXing::Result decoded =
                ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
            if (decoded.isValid()) {
                // The library's text follows the symbol's character set (its
                // ECI, or the one its bytes show, such as Shift JIS), which
                // the raw bytes alone would not.
                text = QString::fromStdString(decoded.text());
                // A symbol of no characters is still a text, not a miss.
                if (text.isNull())
                    text = QStringLiteral("");
                found = true;
                result.text = text;
                const ZXing::Position& position = decoded.position();
                for (const ZXing::PointI& point : position)
                    result.points.append(QPointF(point.x, point.y));
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "Caught unknown exception!" << e.what();
        } catch (...) {
            qWarning().noquote() << "Caught unknown exception!";
        }
    }

    if (found) {
        queueToDelegate(m_delegate, [delegate = m_delegate, this, result] {
            delegate->decoderDidDecode(this, result);
        });
    } else {
        queueToDelegate(m_delegate, [delegate = m_delegate, this] {
            delegate->decoderFailedToDecode(this, kDetectionFailure);
        });
    }
    // Null after a failure, whatever an earlier decode found.
    m_resultString = found ? text : QString();
    m_subsetData = QByteArray();
}
