#include "platform/image/Image.h"

#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/image/ImageCoders.h"
#include "platform/image/ImageRegistry.h"
#include "platform/plist/PropertyList.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using platform::Image;
using platform::ImageRegistry;

QImage filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return bytes;
}

// ---- Registry ---------------------------------------------------------------

TEST(ImageRegistry, NameGoesWithItsLastHolder)
{
    const QString name = QStringLiteral("FULLSIZE_registry-last-holder.pdf");
    {
        Image image = Image::fromBitmap(filled(4, 4, Qt::red));
        ASSERT_TRUE(image.setName(name));
        Image second = image; // same image, second holder
        image = Image();
        EXPECT_TRUE(ImageRegistry::imageNamed(name).isSameImage(second));
    }
    EXPECT_TRUE(ImageRegistry::imageNamed(name).isNull());
    EXPECT_FALSE(ImageRegistry::names().contains(name));
}

TEST(ImageRegistry, AHeldNameIsNotTakenAndAFreedOneIs)
{
    const QString name = QStringLiteral("registry-held-name");
    Image first = Image::fromBitmap(filled(2, 2, Qt::red));
    Image other = Image::fromBitmap(filled(2, 2, Qt::blue));
    ASSERT_TRUE(first.setName(name));
    EXPECT_FALSE(other.setName(name));
    EXPECT_EQ(other.name(), name); // it keeps the name it was given
    EXPECT_TRUE(ImageRegistry::imageNamed(name).isSameImage(first));

    // The second image dying must not take the first one's registration.
    other = Image();
    EXPECT_TRUE(ImageRegistry::imageNamed(name).isSameImage(first));

    first = Image();
    Image third = Image::fromBitmap(filled(2, 2, Qt::green));
    EXPECT_TRUE(third.setName(name));
    EXPECT_TRUE(ImageRegistry::imageNamed(name).isSameImage(third));
}

TEST(ImageRegistry, RenamingGivesUpTheOldNameAndCopiesAreNotRegistered)
{
    Image image = Image::fromBitmap(filled(2, 2, Qt::red));
    ASSERT_TRUE(image.setName(QStringLiteral("registry-old")));
    ASSERT_TRUE(image.setName(QStringLiteral("registry-new")));
    EXPECT_TRUE(ImageRegistry::imageNamed(QStringLiteral("registry-old")).isNull());

    const Image copy = image.copy();
    EXPECT_FALSE(copy.isSameImage(image));
    EXPECT_EQ(copy.name(), QStringLiteral("registry-new"));
    EXPECT_TRUE(ImageRegistry::imageNamed(QStringLiteral("registry-new")).isSameImage(image));

    image.setName(QString());
    EXPECT_TRUE(ImageRegistry::imageNamed(QStringLiteral("registry-new")).isNull());
}

// ---- Decoding -----------------------------------------------------------------

TEST(ImageData, BitmapSizeFollowsItsResolution)
{
    QImage pixels = filled(300, 150, Qt::red);
    pixels.setDotsPerMeterX(qRound(300 / 0.0254));
    pixels.setDotsPerMeterY(qRound(300 / 0.0254));
    const Image hiRes = Image::fromData(encoded(pixels, "png"));
    ASSERT_TRUE(hiRes.isValid());
    EXPECT_TRUE(hiRes.isBitmap());
    EXPECT_EQ(hiRes.pixelSize(), QSize(300, 150));
    EXPECT_DOUBLE_EQ(hiRes.size().width(), 72.0);
    EXPECT_DOUBLE_EQ(hiRes.size().height(), 36.0);

    // Without a resolution of its own a pixel is a point.
    const Image plain = Image::fromBitmap(filled(100, 50, Qt::red));
    EXPECT_DOUBLE_EQ(plain.size().width(), 100.0);
    EXPECT_DOUBLE_EQ(plain.size().height(), 50.0);
}

TEST(ImageData, VectorDataIsRecognisedWithItsSize)
{
    const QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 200 100] >> endobj\n";
    const Image fromPdf = Image::fromData(pdf);
    ASSERT_TRUE(fromPdf.isValid());
    EXPECT_EQ(fromPdf.representation(), Image::Representation::Pdf);
    EXPECT_EQ(fromPdf.size(), QSizeF(200, 100));
    EXPECT_EQ(fromPdf.vectorData(), pdf);

    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n"
                           "0 0 moveto\n%%Trailer\n%%BoundingBox: 10 20 110 70\n%%EOF\n";
    const Image fromEps = Image::fromData(eps);
    ASSERT_TRUE(fromEps.isValid());
    EXPECT_EQ(fromEps.representation(), Image::Representation::Eps);
    EXPECT_EQ(fromEps.size(), QSizeF(100, 50));
}

TEST(ImageData, DosEpsHeaderMustPointInsideTheFile)
{
    const QByteArray ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 30 40\n";
    auto dosEps = [&](quint32 offset, quint32 length) {
        QByteArray header(30, '\0');
        uchar* h = reinterpret_cast<uchar*>(header.data());
        h[0] = 0xC5;
        h[1] = 0xD0;
        h[2] = 0xD3;
        h[3] = 0xC6;
        qToLittleEndian<quint32>(offset, h + 4);
        qToLittleEndian<quint32>(length, h + 8);
        return QByteArray(header + ps);
    };
    const Image good = Image::fromData(dosEps(30, quint32(ps.size())));
    ASSERT_TRUE(good.isValid());
    EXPECT_EQ(good.size(), QSizeF(30, 40));
    // Offsets that add up past 32 bits or past the end are refused.
    EXPECT_TRUE(Image::fromData(dosEps(0xFFFFFFF0u, 0x20)).isNull());
    EXPECT_TRUE(Image::fromData(dosEps(30, quint32(ps.size()) + 1)).isNull());
}

TEST(ImageData, GarbageAndOversizedHeadersGiveNoImage)
{
    EXPECT_TRUE(Image::fromData(QByteArray("not a picture at all")).isNull());
    // A PNG header announcing 100000 x 100000 pixels.
    QByteArray png = encoded(filled(1, 1, Qt::red), "png");
    uchar* ihdr = reinterpret_cast<uchar*>(png.data()) + 16;
    qToBigEndian<quint32>(100000, ihdr);
    qToBigEndian<quint32>(100000, ihdr + 4);
    EXPECT_TRUE(Image::fromData(png).isNull());
}

TEST(ImageData, TiffIsWrittenPlainOrLzw)
{
    QImage pixels(64, 64, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    const Image image = Image::fromBitmap(pixels);
    const QByteArray plain = image.tiffRepresentation(false);
    const QByteArray lzw = image.tiffRepresentation(true);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(lzw.isEmpty());
    EXPECT_LT(lzw.size(), plain.size());
    EXPECT_EQ(Image::fromData(lzw).pixels().pixel(10, 10), qRgb(255, 255, 255));
}

// ---- Keyed archive ------------------------------------------------------------

class ImageArchive : public ::testing::Test
{
protected:
    ImageArchive() { platform::addImageCoders(registry); }
    void SetUp() override { platform::archiver::CoderRegistry::addBuiltInCoders(registry); }
    platform::archiver::CoderRegistry registry;
};

TEST_F(ImageArchive, BitmapAndVectorImagesComeBackWithTheirSize)
{
    const Image bitmap = Image::fromBitmap(filled(8, 4, Qt::blue), QSizeF(16, 8));
    const Image pdf = Image::fromPdf("%PDF-1.4\n<< /MediaBox [0 0 50 20] >>\n", QSizeF(50, 20));
    for (const Image& original : {bitmap, pdf}) {
        QString error;
        const QByteArray data = platform::archiver::KeyedArchiver::archivedData(
            QVariant::fromValue(original), registry, &error);
        ASSERT_FALSE(data.isEmpty()) << error.toStdString();
        const auto result = platform::archiver::KeyedUnarchiver::unarchive(data, registry);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const Image back = result.value.value<Image>();
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back.representation(), original.representation());
        EXPECT_EQ(back.size(), original.size());
        if (original.isBitmap()) {
            EXPECT_EQ(back.pixels().pixel(3, 2), qRgb(0, 0, 255));
        }
    }
}

TEST_F(ImageArchive, WrittenInThePlatformsShape)
{
    const Image image = Image::fromBitmap(filled(2, 2, Qt::red));
    const QVariantMap tree =
        platform::archiver::KeyedArchiver(registry).archive(QVariant::fromValue(image));
    const QVariantList objects = tree.value(QStringLiteral("$objects")).toList();
    QStringList classes;
    bool hasTiff = false;
    bool hasSize = false;
    for (const QVariant& o : objects) {
        const QVariantMap m = o.toMap();
        if (m.contains(QStringLiteral("$classname")))
            classes << m.value(QStringLiteral("$classname")).toString();
        hasTiff = hasTiff || m.contains(QStringLiteral("NSTIFFRepresentation"));
        hasSize = hasSize || m.contains(QStringLiteral("NSSize"));
    }
    EXPECT_TRUE(classes.contains(QStringLiteral("NSImage")));
    EXPECT_TRUE(classes.contains(QStringLiteral("NSBitmapImageRep")));
    EXPECT_TRUE(hasTiff);
    EXPECT_TRUE(hasSize);
}

TEST_F(ImageArchive, UnknownRepresentationReadsAsNoPicture)
{
    // An NSImage whose only representation is a class this reader does not
    // know: no picture, and the archive still reads.
    using platform::uid;
    QVariantMap top{{QStringLiteral("root"), uid(1)}};
    QVariantList objects{
        QStringLiteral("$null"),
        QVariantMap{{QStringLiteral("$class"), uid(2)}, {QStringLiteral("NSReps"), uid(3)}},
        QVariantMap{{QStringLiteral("$classname"), QStringLiteral("NSImage")},
                    {QStringLiteral("$classes"),
                     QVariantList{QStringLiteral("NSImage"), QStringLiteral("NSObject")}}},
        QVariantMap{{QStringLiteral("$class"), uid(6)},
                    {QStringLiteral("NS.objects"), QVariantList{uid(4)}}},
        QVariantMap{{QStringLiteral("$class"), uid(6)},
                    {QStringLiteral("NS.objects"), QVariantList{uid(7), uid(5)}}},
        QVariantMap{{QStringLiteral("$class"), uid(8)}},
        QVariantMap{{QStringLiteral("$classname"), QStringLiteral("NSArray")},
                    {QStringLiteral("$classes"),
                     QVariantList{QStringLiteral("NSArray"), QStringLiteral("NSObject")}}},
        qint64(0),
        QVariantMap{{QStringLiteral("$classname"), QStringLiteral("NSCGImageSnapshotRep")},
                    {QStringLiteral("$classes"),
                     QVariantList{QStringLiteral("NSCGImageSnapshotRep"),
                                  QStringLiteral("NSImageRep"), QStringLiteral("NSObject")}}},
    };
    QVariantMap archive{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                        {QStringLiteral("$version"), qint64(100000)},
                        {QStringLiteral("$top"), top},
                        {QStringLiteral("$objects"), objects}};
    const auto result = platform::archiver::KeyedUnarchiver::unarchiveTree(archive, registry);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_FALSE(result.value.isValid());
}

} // namespace
