#include "platform/image/ImageCoders.h"

#include "platform/Value.h"
#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/image/Image.h"
#include "platform/image/ImageRegistry.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace platform::imagecoders {

// The three representation classes written for an image, one type each so
// that the writer finds the coder of each.
struct BitmapRep
{
    Image image;
};
struct PdfRep
{
    Image image;
};
struct EpsRep
{
    Image image;
};

} // namespace platform::imagecoders

Q_DECLARE_METATYPE(platform::imagecoders::BitmapRep)
Q_DECLARE_METATYPE(platform::imagecoders::PdfRep)
Q_DECLARE_METATYPE(platform::imagecoders::EpsRep)

namespace platform {

using archiver::ClassCoder;
using archiver::CoderRegistry;
using archiver::KeyedArchiver;
using archiver::KeyedUnarchiver;
using namespace imagecoders;

namespace {

const QString kReps = QStringLiteral("NSReps");
const QString kSize = QStringLiteral("NSSize");
const QString kFlags = QStringLiteral("NSImageFlags");
const QString kName = QStringLiteral("NSName");
const QString kTiff = QStringLiteral("NSTIFFRepresentation");
const QString kPdf = QStringLiteral("NSPDFRepresentation");
const QString kEps = QStringLiteral("NSEPSRepresentation");

// The flags newer archives carry for an image whose size was set.
constexpr qint64 kImageFlags = 0x20C00000;

QString sizeString(const QSizeF& size)
{
    auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return u'{' + number(size.width()) + QStringLiteral(", ") + number(size.height()) + u'}';
}

std::optional<QSizeF> parseSize(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool okW = false;
    bool okH = false;
    const QSizeF size(m.captured(1).toDouble(&okW), m.captured(2).toDouble(&okH));
    if (!okW || !okH || !(size.width() > 0) || !(size.height() > 0) ||
        !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    return size;
}

// The bytes of a data field, stored as an object (NSData) or inline.
QByteArray dataField(KeyedUnarchiver& coder, const QString& key)
{
    const QVariant raw = coder.decodeRaw(key);
    if (raw.typeId() == QMetaType::QByteArray)
        return raw.toByteArray();
    if (!raw.isValid())
        return QByteArray();
    const QVariant object = coder.decodeObject(key);
    return object.typeId() == QMetaType::QByteArray ? object.toByteArray() : QByteArray();
}

// Every representation class reads through this one: the first data field
// that holds a picture gives it. A representation of another kind (a cached
// or snapshot form) reads as a null, not as nil, because the array that holds
// it may not hold nil.
QVariant decodeRep(KeyedUnarchiver& coder)
{
    for (const QString& key : {kTiff, kPdf, kEps}) {
        if (!coder.contains(key))
            continue;
        const Image image = Image::fromData(dataField(coder, key));
        if (coder.failed())
            return {};
        if (image.isValid())
            return QVariant::fromValue(image);
    }
    return platform::null();
}

QVariant decodeImage(KeyedUnarchiver& coder)
{
    Image image;
    const QVariant reps = coder.decodeRaw(kReps);
    if (reps.isValid() && !isNull(reps)) {
        QVariantList outer;
        if (reps.typeId() == QMetaType::QVariantList) {
            // Written inline by some writers; the usual form is a reference.
            outer = reps.toList();
        } else {
            const QVariant decoded = coder.decodeObject(kReps);
            if (coder.failed())
                return {};
            outer = decoded.toList();
        }
        // (( 0, representation, representation ... ))
        const QVariantList inner = outer.isEmpty() ? QVariantList() : outer.first().toList();
        for (qsizetype i = 1; i < inner.size() && image.isNull(); ++i) {
            if (inner.at(i).canConvert<Image>())
                image = inner.at(i).value<Image>();
        }
    }
    if (image.isNull() && coder.contains(kName)) {
        const QVariant name = coder.decodeObject(kName);
        if (coder.failed())
            return {};
        image = ImageRegistry::imageNamed(name.toString());
    }
    if (image.isNull())
        return {};

    // The archived size is the size the image was shown at.
    if (coder.contains(kSize)) {
        const QVariant raw = coder.decodeRaw(kSize);
        const QVariant text = raw.typeId() == QMetaType::QString ? raw : coder.decodeObject(kSize);
        if (coder.failed())
            return {};
        const std::optional<QSizeF> size = parseSize(text.toString());
        if (size && *size != image.size()) {
            if (image.isBitmap())
                image = image.withPixels(image.pixels(), *size);
            else if (image.representation() == Image::Representation::Pdf)
                image = Image::fromPdf(image.vectorData(), *size);
            else
                image = Image::fromEps(image.vectorData(), *size);
        }
    }
    return QVariant::fromValue(image);
}

void encodeImage(KeyedArchiver& coder, const QVariant& value)
{
    const Image image = value.value<Image>();
    QVariant rep;
    switch (image.representation()) {
    case Image::Representation::Bitmap:
        rep = QVariant::fromValue(BitmapRep{image});
        break;
    case Image::Representation::Pdf:
        rep = QVariant::fromValue(PdfRep{image});
        break;
    case Image::Representation::Eps:
        rep = QVariant::fromValue(EpsRep{image});
        break;
    case Image::Representation::None:
        return coder.fail(QStringLiteral("an empty image cannot be archived"));
    }
    coder.encodeObject(kReps, QVariantList{QVariantList{qint64(0), rep}});
    coder.encodeInt(kFlags, kImageFlags);
    coder.encodeObject(kSize, sizeString(image.size()));
}

void encodeBitmapRep(KeyedArchiver& coder, const QVariant& value)
{
    const QByteArray tiff = value.value<BitmapRep>().image.tiffRepresentation(true);
    if (tiff.isEmpty())
        return coder.fail(QStringLiteral("the bitmap cannot be written as TIFF"));
    coder.encodeObject(kTiff, tiff);
}

void encodePdfRep(KeyedArchiver& coder, const QVariant& value)
{
    coder.encodeObject(kPdf, value.value<PdfRep>().image.vectorData());
}

void encodeEpsRep(KeyedArchiver& coder, const QVariant& value)
{
    coder.encodeObject(kEps, value.value<EpsRep>().image.vectorData());
}

QStringList repChain(const QString& name)
{
    return {name, QStringLiteral("NSImageRep"), QStringLiteral("NSObject")};
}

} // namespace

void addImageCoders(CoderRegistry& registry)
{
    registry.add({QStringLiteral("NSImage"),
                  {QStringLiteral("NSImage"), QStringLiteral("NSObject")},
                  {},
                  QMetaType::fromType<Image>(),
                  decodeImage,
                  encodeImage});
    registry.add({QStringLiteral("NSBitmapImageRep"),
                  repChain(QStringLiteral("NSBitmapImageRep")),
                  {},
                  QMetaType::fromType<BitmapRep>(),
                  decodeRep,
                  encodeBitmapRep});
    registry.add({QStringLiteral("NSPDFImageRep"),
                  repChain(QStringLiteral("NSPDFImageRep")),
                  {},
                  QMetaType::fromType<PdfRep>(),
                  decodeRep,
                  encodePdfRep});
    registry.add({QStringLiteral("NSEPSImageRep"),
                  repChain(QStringLiteral("NSEPSImageRep")),
                  {},
                  QMetaType::fromType<EpsRep>(),
                  decodeRep,
                  encodeEpsRep});
    // Any other representation class (cached and snapshot forms) reads as
    // its nearest known superclass, which gives no picture.
    registry.add({QStringLiteral("NSImageRep"),
                  {QStringLiteral("NSImageRep"), QStringLiteral("NSObject")},
                  {},
                  QMetaType(),
                  decodeRep,
                  {}});
}

} // namespace platform
