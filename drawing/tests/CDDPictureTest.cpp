#include "drawing/CDDPicture.h"

#include "drawing/tests/DrawingTestHelpers.h"
#include "drawing/tests/PictureTestSupport.h"
#include "platform/image/ImageRegistry.h"

#include <QDateTime>
#include <QtEndian>

namespace {

using picturetest::encoded;
using picturetest::solid;
using picturetest::writeFile;
using platform::Image;

class PictureData : public picturetest::PictureFixture
{
};

// A minimal hpi file: a red picture and a mask that hides its right half.
QByteArray hpiBytes()
{
    const QByteArray picture = encoded(solid(4, 4, Qt::red), "png");
    QImage mask(4, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            mask.scanLine(y)[x] = x < 2 ? 255 : 0;
    const QByteArray maskBytes = encoded(mask, "png");
    QByteArray header(28, '\0');
    uchar* h = reinterpret_cast<uchar*>(header.data());
    const uchar signature[8] = {0x89, 0x48, 0x50, 0x49, 0x0D, 0x0A, 0x1A, 0x0A};
    std::copy(signature, signature + 8, h);
    qToLittleEndian<quint32>(28, h + 12);
    qToLittleEndian<quint32>(quint32(picture.size()), h + 16);
    qToLittleEndian<quint32>(quint32(28 + picture.size()), h + 20);
    qToLittleEndian<quint32>(quint32(maskBytes.size()), h + 24);
    return header + picture + maskBytes;
}

TEST_F(PictureData, NamesGiveAddressesAndPrefix)
{
    Image image = Image::fromBitmap(solid(4, 4, Qt::red));
    image.setName(QStringLiteral("PREFIX_URL_LOADED http://a.invalid/x.png http://a.invalid/"));
    CDDPicture picture;
    picture.setData(image);
    EXPECT_EQ(picture.getURL(), QByteArray("http://a.invalid/x.png"));
    EXPECT_EQ(picture.getWebSiteURL(), QByteArray("http://a.invalid/"));
    EXPECT_EQ(picture.getPrefix(), QByteArray("PREFIX_URL_LOADED"));
    EXPECT_FALSE(picture.isLoading());

    const Image plain = Image::fromBitmap(solid(4, 4, Qt::red));
    CDDPicture unnamed(plain);
    EXPECT_TRUE(unnamed.getURL().isNull());
    EXPECT_TRUE(unnamed.getWebSiteURL().isNull());

    EXPECT_EQ(CDDPicture::loadedNameFor(QStringLiteral("PREFIX_URL_NEED_LOAD http://a/b.png")),
              QStringLiteral("PREFIX_URL_LOADED http://a/b.png"));
    EXPECT_EQ(CDDPicture::loadedNameFor(QStringLiteral("PREFIX_URL_NEED_LOAD http://a/b.png p")),
              QStringLiteral("PREFIX_URL_LOADED http://a/b.png p"));
}

TEST_F(PictureData, CopyTakesImageReferenceAndLinkButNotTheShownPart)
{
    CDDPicture original(Image::fromBitmap(solid(8, 4, Qt::red), QSizeF(4, 2)));
    original.setDataRef(CDDString(QStringLiteral("/doc.bcard/si1-1.tif")));
    original.setSrcRect(1, 1, 2, 1);
    original.setTethraData({{QStringLiteral("link"), QStringLiteral("data")}});
    original.setTethraItemKey(QStringLiteral("item"));

    CDDPicture copy;
    copy = original;
    EXPECT_TRUE(copy.getData().isSameImage(original.getData()));
    EXPECT_EQ(copy.getDataRef(), original.getDataRef());
    EXPECT_EQ(copy.tethraData(), original.tethraData());
    EXPECT_FALSE(copy.hasSrcRect());
    EXPECT_FALSE(copy.tethraItemKey().isValid());
    EXPECT_DOUBLE_EQ(copy.rescaleFactor(), 2.0);
    EXPECT_DOUBLE_EQ(copy.getImageSizeX(), 4.0);
    EXPECT_DOUBLE_EQ(CDDPicture().getImageSizeY(), 0.0);
}

TEST_F(PictureData, StoredFileNamesStayInsideThePackage)
{
    const CDDString package(QStringLiteral("/docs/card.bcard"));
    EXPECT_EQ(CDDPicture::dataRefInPackage(package, QStringLiteral("si3-4.tif")).getData(),
              QStringLiteral("/docs/card.bcard/si3-4.tif"));
    drawingtest::MessageCapture capture;
    for (const char* name : {"../secret.tif", "/etc/passwd", "sub/file.tif", "..", "."})
        EXPECT_TRUE(CDDPicture::dataRefInPackage(package, QString::fromUtf8(name)).isEmpty())
            << name;
    EXPECT_EQ(capture.messages().size(), 5);
    EXPECT_TRUE(CDDPicture::dataRefInPackage(package, QString()).isEmpty());
}

TEST_F(PictureData, DataFilesAreReadByKindThenFromClipArtThenFromTheBackup)
{
    const QString docs = plenwick::test::tempPath(QStringLiteral("docs"));
    // An hpi file is read with its mask.
    writeFile(docs + QStringLiteral("/card.bcard/masked.hpi"), hpiBytes());
    const Image masked =
        CDDPicture::getDataFromRef(CDDString(docs + QStringLiteral("/card.bcard/masked.hpi")));
    ASSERT_TRUE(masked.isBitmap());
    EXPECT_EQ(qAlpha(masked.pixels().pixel(3, 1)), 0);
    EXPECT_EQ(qAlpha(masked.pixels().pixel(0, 1)), 255);

    // Missing in the package: the clip art of that name.
    writeFile(clipArtFolder() + QStringLiteral("/star.png"), encoded(solid(3, 3, Qt::blue), "png"));
    const Image clipArt =
        CDDPicture::getDataFromRef(CDDString(docs + QStringLiteral("/card.bcard/star.png")));
    ASSERT_TRUE(clipArt.isValid());
    EXPECT_EQ(clipArt.name(), QStringLiteral("FULLSIZE_star.png"));

    // Missing in the package and the library: the backup package.
    writeFile(docs + QStringLiteral("/card~.bcard/si1-2.png"),
              encoded(solid(5, 5, Qt::green), "png"));
    const Image backup =
        CDDPicture::getDataFromRef(CDDString(docs + QStringLiteral("/card.bcard/si1-2.png")));
    ASSERT_TRUE(backup.isValid());
    EXPECT_EQ(backup.pixelSize(), QSize(5, 5));

    EXPECT_TRUE(CDDPicture::getDataFromRef(CDDString(docs + QStringLiteral("/card.bcard/none.png")))
                    .isNull());
}

TEST_F(PictureData, PrefetchCopiesTheFileWithItsDate)
{
    const QString docs = plenwick::test::tempPath(QStringLiteral("docs"));
    const QString file = docs + QStringLiteral("/card.bcard/si1-5.tif");
    writeFile(file, encoded(solid(2, 2, Qt::red), "tiff"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5), Qt::UTC),
                                  QFileDevice::FileModificationTime));
    }
    CDDPicture picture;
    picture.setDataRef(CDDString(file));
    EXPECT_TRUE(picture.prefetchData(nullptr));
    EXPECT_TRUE(CCEnvironment::isValidateTempFileGUID(file));
    // Already there and current: still true, without a second copy.
    EXPECT_TRUE(picture.prefetchData(nullptr));

    // Known nowhere.
    CDDPicture lost;
    lost.setDataRef(CDDString(docs + QStringLiteral("/card.bcard/gone.tif")));
    EXPECT_FALSE(lost.prefetchData(nullptr));

    // A mask of the application by its extra name.
    writeFile(maskFolder() + QStringLiteral("/Oval.png"), encoded(solid(2, 2, Qt::black), "png"));
    CDDPicture mask;
    mask.setDataRef(CDDString(docs + QStringLiteral("/card.bcard/other.png")));
    const CDDString extra(QStringLiteral("Oval.png"));
    EXPECT_TRUE(mask.prefetchData(&extra));
    EXPECT_TRUE(QFileInfo::exists(inTemp(QStringLiteral("Oval.png"))));
}

} // namespace
