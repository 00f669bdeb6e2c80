#include "barcodes/SHDataMatrixReader.h"

#include "platform/strings/TextCodec.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <dmtx.h>

namespace {

struct DecodeDeleter
{
    void operator()(DmtxDecode* decode) const { dmtxDecodeDestroy(&decode); }
};
struct RegionDeleter
{
    void operator()(DmtxRegion* region) const { dmtxRegionDestroy(&region); }
};
struct MessageDeleter
{
    void operator()(DmtxMessage* message) const { dmtxMessageDestroy(&message); }
};

QString messageText(const DmtxMessage& message)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(message.output),
                               std::max(0, message.outputIdx));
    platform::TextCodec::Decoded utf8 =
        platform::TextCodec(platform::TextCodec::Encoding::Utf8).decode(bytes);
    QString text = utf8.ok() ? utf8.text : QString::fromLatin1(bytes);
    // A symbol of no characters is still a text, not a miss.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

} // namespace

SHDataMatrixReader::Bitmap::Bitmap(QImage pixels, DmtxImage_struct* image)
    : m_pixels(std::move(pixels)), m_image(image)
{
}

SHDataMatrixReader::Bitmap::~Bitmap()
{
    // The library's image goes first: it points into the pixels.
    dmtxImageDestroy(&m_image);
}

SHDataMatrixReader& SHDataMatrixReader::sharedDataMatrixReader()
{
    static SHDataMatrixReader reader;
    return reader;
}

QSize SHDataMatrixReader::bitmapSize(const QSize& imageSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QSize();
    const double height =
        std::floor(double(kBitmapWidth) / (double(imageSize.width()) / imageSize.height()));
    return QSize(kBitmapWidth, int(std::clamp(height, 1.0, double(kMaxBitmapHeight))));
}

std::unique_ptr<SHDataMatrixReader::Bitmap>
SHDataMatrixReader::ARGB8DataForImage(const QImage& image)
{
    const QSize size = bitmapSize(image.size());
    if (image.isNull() || size.isEmpty())
        return nullptr;

    // Qt's RGBX8888 lies in memory as R, G, B, X on every machine, which is
    // the packing libdmtx is told below.
    QImage pixels(size, QImage::Format_RGBX8888);
    if (pixels.isNull())
        return nullptr;
    pixels.fill(Qt::white);
    {
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image, QRectF(image.rect()));
    }
    DmtxImage* dmtx = dmtxImageCreate(pixels.bits(), size.width(), size.height(),
                                      DmtxPack32bppRGBX);
    if (!dmtx)
        return nullptr;
    // Rows may be padded. Qt's rows run top to bottom, which is what the
    // library takes an image without its flip flag for.
    dmtxImageSetProp(dmtx, DmtxPropRowPadBytes,
                     int(pixels.bytesPerLine()) - size.width() * 4);
    dmtxImageSetProp(dmtx, DmtxPropImageFlip, DmtxFlipNone);
    return std::make_unique<Bitmap>(std::move(pixels), dmtx);
}

QString SHDataMatrixReader::decodeBarcodeFromImage(
    const QImage& image, std::optional<std::chrono::milliseconds> timeLimit) const
{
    const std::unique_ptr<Bitmap> bitmap = ARGB8DataForImage(image);
    if (!bitmap)
        return QString();

    const std::unique_ptr<DmtxDecode, DecodeDeleter> decoder(dmtxDecodeCreate(bitmap->image(), 1));
    if (!decoder)
        return QString();
    DmtxTime limit{};
    if (timeLimit)
        limit = dmtxTimeAdd(dmtxTimeNow(), long(timeLimit->count()));
    // Only the first region is looked at.
    const std::unique_ptr<DmtxRegion, RegionDeleter> region(
        dmtxRegionFindNext(decoder.get(), timeLimit ? &limit : nullptr));
    if (!region)
        return QString();
    const std::unique_ptr<DmtxMessage, MessageDeleter> message(
        dmtxDecodeMatrixRegion(decoder.get(), region.get(), DmtxUndefined));
    if (!message)
        return QString();
    return messageText(*message);
}
