#include "barcodes/CodeImageDecoder.h"

#include "barcodes/QRReader.h"
#include "barcodes/SHDataMatrixReader.h"

#include <QDebug>

CodeImageDecoder::CodeImageDecoder()
    : m_qr([](const QImage& image) {
          return QRReader::sharedQRCodeReader().decodeBarcodeFromImage(image);
      }),
      m_dataMatrix([](const QImage& image) {
          return SHDataMatrixReader::sharedDataMatrixReader().decodeBarcodeFromImage(image);
      })
{
}

void CodeImageDecoder::setDecoders(Decoder qr, Decoder dataMatrix)
{
    m_qr = std::move(qr);
    m_dataMatrix = std::move(dataMatrix);
}

QString CodeImageDecoder::tryDecoders(const QImage& image) const
{
    for (const Decoder* decoder : {&m_qr, &m_dataMatrix}) {
        if (!*decoder)
            continue;
        const QString text = (*decoder)(image);
        if (!text.isNull())
            return text;
    }
    return QString();
}

QString CodeImageDecoder::decodeImage(const QImage& image) const
{
    if (image.isNull())
        return QString();
    QImage current = image;
    for (int pass = 0; pass < 2; ++pass) {
        QString text = tryDecoders(current);
        if (!text.isNull())
            return text;
        text = tryDecoders(getFlippedImage(current));
        if (!text.isNull())
            return text;
        if (pass == 0)
            current = filterImage(current);
    }
    return QString();
}

QImage CodeImageDecoder::getFlippedImage(const QImage& image)
{
    return image.mirrored(true, false);
}

QImage CodeImageDecoder::filterImage(const QImage& image) const
{
    QImage filtered = m_renderer ? m_renderer->outputImage(image) : QImage();
    if (filtered.isNull()) {
        qWarning().noquote() << "Barcode reader renderer error";
        return image;
    }
    return filtered;
}
