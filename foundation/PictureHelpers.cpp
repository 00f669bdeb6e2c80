#include "foundation/PictureHelpers.h"

#include "foundation/ShapeKinds.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QUuid>
#include <QtEndian>
#include <functional>

using platform::Image;

namespace {

const QString kTiffType = QStringLiteral("image/tiff");

// The two signature words at the start of every hpi file.
constexpr unsigned char kHpiSignature[8] = {0x89, 0x48, 0x50, 0x49, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr qint64 kHpiHeaderSize = 28;

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The bytes of one part of an hpi file, copied: a PDF or EPS picture keeps
// its bytes as its vector data long after the file buffer is gone. Empty
// when the part does not lie wholly inside the file.
QByteArray hpiPart(const QByteArray& file, qint64 offsetField)
{
    const uchar* header = reinterpret_cast<const uchar*>(file.constData());
    const quint64 offset = qFromLittleEndian<quint32>(header + offsetField);
    const quint64 length = qFromLittleEndian<quint32>(header + offsetField + 4);
    if (length == 0 || offset + length > quint64(file.size()))
        return QByteArray();
    return QByteArray(file.constData() + offset, qsizetype(length));
}

} // namespace

QStringList imagePasteboardTypes()
{
    static const QStringList types = [] {
        QStringList list{kTiffType, QStringLiteral("application/pdf"),
                         QStringLiteral("application/postscript"), QStringLiteral("image/x-eps")};
        for (const QByteArray& mime : QImageReader::supportedMimeTypes()) {
            const QString type = QString::fromLatin1(mime);
            if (!list.contains(type))
                list.append(type);
        }
        return list;
    }();
    return types;
}

Image createImageWithPasteboard(const QMimeData* pasteboard)
{
    if (!pasteboard)
        return Image();
    QByteArray data;
    for (const QString& type : imagePasteboardTypes()) {
        if (!pasteboard->hasFormat(type))
            continue;
        data = pasteboard->data(type);
        if (!data.isEmpty())
            break;
    }
    if (!data.isEmpty()) {
        const Image image = Image::fromData(data);
        if (image.isValid())
            return image;
    }

    // The clipboard as a whole: an image it holds, or a picture file it names.
    if (pasteboard->hasImage()) {
        const QImage pixels = qvariant_cast<QImage>(pasteboard->imageData());
        if (!pixels.isNull())
            return Image::fromBitmap(pixels);
    }
    for (const QUrl& url : pasteboard->urls()) {
        if (!url.isLocalFile())
            continue;
        const Image image = Image::fromFile(url.toLocalFile());
        if (image.isValid())
            return image;
    }
    return Image();
}

void convertMaskImage(Image& image)
{
    if (!image.isBitmap())
        return;
    const QImage source = image.pixels();
    if (source.hasAlphaChannel())
        return;
    // Bitmaps of 8 bits per sample without alpha; the first sample is the
    // grey value of a grey picture and the red one of a colour picture.
    std::function<int(int x, int y)> firstSample;
    switch (source.format()) {
    case QImage::Format_Grayscale8:
        firstSample = [&source](int x, int y) { return int(source.constScanLine(y)[x]); };
        break;
    case QImage::Format_Indexed8: {
        const QList<QRgb> table = source.colorTable();
        firstSample = [&source, table](int x, int y) {
            const int index = source.constScanLine(y)[x];
            return index < table.size() ? qRed(table.at(index)) : 0;
        };
        break;
    }
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
        firstSample = [&source](int x, int y) { return qRed(source.pixel(x, y)); };
        break;
    default:
        return;
    }

    QImage mask(source.size(), QImage::Format_ARGB32_Premultiplied);
    mask.setDotsPerMeterX(source.dotsPerMeterX());
    mask.setDotsPerMeterY(source.dotsPerMeterY());
    for (int y = 0; y < source.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            line[x] = qRgba(0, 0, 0, firstSample(x, y));
    }
    image = image.withPixels(mask, image.size());
}

Image loadHemeraImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > Image::kMaxFileBytes)
        return Image();
    const QByteArray bytes = file.readAll();
    if (bytes.size() < kHpiHeaderSize ||
        !std::equal(kHpiSignature, kHpiSignature + 8,
                    reinterpret_cast<const unsigned char*>(bytes.constData())))
        return Image();

    const Image picture = Image::fromData(hpiPart(bytes, 12));
    if (!picture.isValid())
        return Image();
    Image mask = Image::fromData(hpiPart(bytes, 20));
    convertMaskImage(mask);
    if (!mask.isBitmap() || !picture.isBitmap())
        return picture;

    // The picture keeps its pixels only where the mask is opaque; it takes
    // the mask's size.
    const QImage maskPixels = mask.pixels();
    QImage composed(maskPixels.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    {
        QPainter painter(&composed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(composed.rect()), picture.pixels());
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QRectF(composed.rect()), maskPixels);
    }
    return Image::fromBitmap(composed, mask.size());
}

int componentTypeByFileName(const QString& path)
{
    // The base name drops only the last extension: "5-Point Star.pdf".
    const ShapeKindInfo* kind = shapeKindNamed(QFileInfo(path).completeBaseName());
    return kind ? kind->type : 1;
}

int compareFileExtensions(const QString& a, const QString& b, void*)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return 0;
    static const QStringList order = {QStringLiteral("hpi"), QStringLiteral("jpg"),
                                      QStringLiteral("pdf")};
    auto position = [](const QString& ext) {
        const qsizetype at = order.indexOf(ext);
        return at < 0 ? order.size() : at;
    };
    return position(a) > position(b) ? 1 : -1;
}

int compareFileDescriptors(const QVariantMap& a, const QVariantMap& b, void*)
{
    const QString extA = QFileInfo(a.value(QStringLiteral("name")).toString()).suffix();
    const QString extB = QFileInfo(b.value(QStringLiteral("name")).toString()).suffix();
    const int byExtension = compareFileExtensions(extA, extB);
    if (byExtension != 0)
        return byExtension;
    return sign(a.value(QStringLiteral("hint"))
                    .toString()
                    .compare(b.value(QStringLiteral("hint")).toString(), Qt::CaseInsensitive));
}

int compareABGroups(const QString& groupNameA, const QString& groupNameB, void*)
{
    return sign(groupNameA.compare(groupNameB, Qt::CaseInsensitive));
}

// ---- Our own pasteboard data ---------------------------------------------------------

namespace {

const QString kOwnDataType = QStringLiteral("application/x-plenwick-origin");

QByteArray processMark()
{
    // Random for each run: another program cannot forge it.
    static const QByteArray mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return mark;
}

} // namespace

void markAsOwnPasteboardData(QMimeData* data)
{
    if (data)
        data->setData(kOwnDataType, processMark());
}

bool isOwnPasteboardData(const QMimeData* data)
{
    return data && data->hasFormat(kOwnDataType) && data->data(kOwnDataType) == processMark();
}
