#include "foundation/PictureHelpers.h"

#include "platform/image/ImageRegistry.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using platform::Image;

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return bytes;
}

QImage solid(int w, int h, QColor color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(color);
    return image;
}

// A grey mask: the left half white (keep), the right half black (hide).
QImage halfMask(int w, int h)
{
    QImage mask(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.scanLine(y)[x] = x < w / 2 ? 255 : 0;
    return mask;
}

// An hpi file: header, picture part, mask part. Offsets and lengths can be
// overridden to describe damaged files.
struct HpiParts
{
    QByteArray picture;
    QByteArray mask;
    std::optional<quint32> pictureOffset = std::nullopt;
    std::optional<quint32> pictureLength = std::nullopt;
    std::optional<quint32> maskOffset = std::nullopt;
    std::optional<quint32> maskLength = std::nullopt;
};

QString writeHpi(const QString& name, const HpiParts& parts)
{
    QByteArray header(28, '\0');
    uchar* h = reinterpret_cast<uchar*>(header.data());
    const uchar signature[8] = {0x89, 0x48, 0x50, 0x49, 0x0D, 0x0A, 0x1A, 0x0A};
    std::copy(signature, signature + 8, h);
    const quint32 pictureOffset = 28;
    const quint32 maskOffset = 28 + quint32(parts.picture.size());
    qToLittleEndian<quint32>(parts.pictureOffset.value_or(pictureOffset), h + 12);
    qToLittleEndian<quint32>(parts.pictureLength.value_or(quint32(parts.picture.size())), h + 16);
    qToLittleEndian<quint32>(parts.maskOffset.value_or(maskOffset), h + 20);
    qToLittleEndian<quint32>(parts.maskLength.value_or(quint32(parts.mask.size())), h + 24);
    const QString path = plenwick::test::tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header + parts.picture + parts.mask);
    return path;
}

TEST(HemeraImage, MaskBecomesTransparencyAtTheMasksSize)
{
    const QString path =
        writeHpi(QStringLiteral("masked.hpi"),
                 {encoded(solid(4, 4, Qt::red), "png"), encoded(halfMask(8, 6), "png")});
    const Image image = loadHemeraImage(path);
    ASSERT_TRUE(image.isBitmap());
    const QImage pixels = image.pixels();
    ASSERT_EQ(pixels.size(), QSize(8, 6)); // the picture is scaled to the mask
    EXPECT_EQ(image.size(), QSizeF(8, 6));
    EXPECT_EQ(QColor::fromRgba(pixels.pixel(1, 3)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(pixels.pixel(6, 3)), 0);
}

TEST(HemeraImage, DamagedOrTruncatedMaskGivesTheOpaquePicture)
{
    const QByteArray picture = encoded(solid(4, 4, Qt::blue), "png");
    const QByteArray mask = encoded(halfMask(4, 4), "png");
    struct Case
    {
        const char* what;
        HpiParts parts;
    } cases[] = {
        {"garbage mask", {picture, QByteArray("this is no picture"), {}, {}, {}, {}}},
        {"mask past the end", {picture, mask, {}, {}, {}, quint32(mask.size() + 1)}},
        {"mask range wrapping 32 bits", {picture, mask, {}, {}, 0xFFFFFFF0u, 0x20u}},
        {"no mask", {picture, QByteArray(), {}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        const Image image = loadHemeraImage(writeHpi(QStringLiteral("damaged.hpi"), c.parts));
        ASSERT_TRUE(image.isBitmap()) << c.what;
        EXPECT_EQ(image.pixels().size(), QSize(4, 4)) << c.what;
        EXPECT_EQ(qAlpha(image.pixels().pixel(3, 3)), 255) << c.what;
    }
}

TEST(HemeraImage, UnreadablePicturePartOrFileGivesNothing)
{
    const QByteArray picture = encoded(solid(4, 4, Qt::blue), "png");
    const QByteArray mask = encoded(halfMask(4, 4), "png");
    EXPECT_TRUE(loadHemeraImage(writeHpi(QStringLiteral("a.hpi"),
                                         {picture, mask, {}, quint32(picture.size() * 10)}))
                    .isNull());
    EXPECT_TRUE(loadHemeraImage(writeHpi(QStringLiteral("b.hpi"), {picture, mask, 0xFFFFFFFFu, 2u}))
                    .isNull());
    EXPECT_TRUE(loadHemeraImage(plenwick::test::tempPath(QStringLiteral("missing.hpi"))).isNull());

    // A PNG file is not an hpi file, whatever its extension.
    const QString png = plenwick::test::tempPath(QStringLiteral("plain.hpi"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picture);
    file.close();
    EXPECT_TRUE(loadHemeraImage(png).isNull());
}

TEST(MaskImage, GreyBecomesAlphaOfBlack)
{
    Image white = Image::fromBitmap(solid(3, 3, Qt::white, QImage::Format_Grayscale8));
    Image black = Image::fromBitmap(solid(3, 3, Qt::black, QImage::Format_Grayscale8));
    convertMaskImage(white);
    convertMaskImage(black);
    EXPECT_EQ(white.pixels().pixel(1, 1), qRgba(0, 0, 0, 255));
    EXPECT_EQ(black.pixels().pixel(1, 1), qRgba(0, 0, 0, 0));

    // A converted mask has alpha: converting again changes nothing.
    const Image converted = white;
    convertMaskImage(white);
    EXPECT_TRUE(white.isSameImage(converted));

    // Images with alpha or of other depths are left alone.
    Image withAlpha = Image::fromBitmap(solid(2, 2, Qt::white, QImage::Format_ARGB32));
    const Image before = withAlpha;
    convertMaskImage(withAlpha);
    EXPECT_TRUE(withAlpha.isSameImage(before));
}

TEST(MaskImage, SharedClipArtImageIsNotChanged)
{
    const QString name = QStringLiteral("FULLSIZE_mask-shared.png");
    const Image shared =
        Image::fromBitmap(solid(2, 2, QColor(128, 128, 128), QImage::Format_Grayscale8));
    ASSERT_TRUE(shared.setName(name));
    Image mine = platform::ImageRegistry::imageNamed(name);
    convertMaskImage(mine);

    EXPECT_FALSE(mine.isSameImage(shared));
    EXPECT_EQ(mine.name(), name);
    EXPECT_EQ(qAlpha(mine.pixels().pixel(0, 0)), 128);
    // Every other holder still sees the grey picture.
    const Image registered = platform::ImageRegistry::imageNamed(name);
    EXPECT_TRUE(registered.isSameImage(shared));
    EXPECT_EQ(registered.pixels().format(), QImage::Format_Grayscale8);
}

TEST(ShapeFileNames, ExactBaseNamesGiveTheirKinds)
{
    const std::pair<const char*, int> cases[] = {
        {"/lib/Shapes/Circle.pdf", 17},
        {"/lib/Shapes/circle.pdf", 1},
        {"5-Point Star.pdf", 30},
        {"Two-way Arrow.hpi", 26},
        {"Circle Sector.pdf", 45},
        {"Right Diagonal Line", 39},
        {"Rectangular Triangle Down.pdf", 11},
        {"Unknown Shape.pdf", 1},
        {"", 1},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(componentTypeByFileName(QString::fromUtf8(path)), kind) << path;
}

TEST(FileOrderings, ExtensionsThenHints)
{
    EXPECT_EQ(compareFileExtensions(QStringLiteral("JPG"), QStringLiteral("jpg")), 0);
    EXPECT_EQ(compareFileExtensions(QStringLiteral("jpg"), QStringLiteral("hpi")), 1);
    EXPECT_EQ(compareFileExtensions(QStringLiteral("hpi"), QStringLiteral("pdf")), -1);
    EXPECT_EQ(compareFileExtensions(QStringLiteral("pdf"), QStringLiteral("png")), -1);
    EXPECT_EQ(compareFileExtensions(QStringLiteral("png"), QStringLiteral("tif")), -1);
    EXPECT_EQ(compareFileExtensions(QStringLiteral("tif"), QStringLiteral("png")), -1);

    auto file = [](const char* name, const char* hint) {
        return QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("hint"), QString::fromUtf8(hint)}};
    };
    EXPECT_EQ(compareFileDescriptors(file("b.hpi", "zebra"), file("a.pdf", "apple")), -1);
    EXPECT_EQ(compareFileDescriptors(file("b.pdf", "Zebra"), file("a.pdf", "apple")), 1);
    EXPECT_EQ(compareFileDescriptors(file("b.pdf", "Apple"), file("a.PDF", "apple")), 0);

    EXPECT_EQ(compareABGroups(QStringLiteral("friends"), QStringLiteral("Family")), 1);
    EXPECT_EQ(compareABGroups(QStringLiteral("Work"), QStringLiteral("work")), 0);
}

TEST(PasteboardPicture, TiffFirstThenOtherFormatsThenTheWholeClipboard)
{
    QMimeData both;
    both.setData(QStringLiteral("image/png"), encoded(solid(2, 2, Qt::green), "png"));
    both.setData(QStringLiteral("image/tiff"), encoded(solid(3, 3, Qt::red), "tiff"));
    const Image fromTiff = createImageWithPasteboard(&both);
    ASSERT_TRUE(fromTiff.isBitmap());
    EXPECT_EQ(fromTiff.pixelSize(), QSize(3, 3));

    QMimeData png;
    png.setData(QStringLiteral("image/png"), encoded(solid(2, 2, Qt::green), "png"));
    EXPECT_EQ(createImageWithPasteboard(&png).pixelSize(), QSize(2, 2));

    // Damaged TIFF data: the clipboard's own image is used instead.
    QMimeData damaged;
    damaged.setData(QStringLiteral("image/tiff"), QByteArray("II*\0garbage", 11));
    damaged.setImageData(solid(5, 5, Qt::blue));
    EXPECT_EQ(createImageWithPasteboard(&damaged).pixelSize(), QSize(5, 5));

    // A file named by the clipboard.
    const QString path = plenwick::test::tempPath(QStringLiteral("dropped.png"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(encoded(solid(6, 4, Qt::red), "png"));
    out.close();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    EXPECT_EQ(createImageWithPasteboard(&files).pixelSize(), QSize(6, 4));

    QMimeData text;
    text.setText(QStringLiteral("no picture here"));
    EXPECT_TRUE(createImageWithPasteboard(&text).isNull());
    EXPECT_TRUE(createImageWithPasteboard(nullptr).isNull());
}

} // namespace
