#include "drawing/CDDArchive.h"
#include "drawing/CDDPicture.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "drawing/tests/PictureTestSupport.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/image/ImageRegistry.h"

#include <QStandardPaths>
#include <QtEndian>

namespace {

using picturetest::encoded;
using picturetest::readFile;
using picturetest::solid;
using picturetest::writeFile;
using platform::Image;
using platform::ImageRegistry;

// The compression tag (259) of the first directory of a TIFF file; -1 when
// the bytes are no TIFF.
int tiffCompression(const QByteArray& tiff)
{
    if (tiff.size() < 8)
        return -1;
    const bool little = tiff.startsWith("II");
    const uchar* d = reinterpret_cast<const uchar*>(tiff.constData());
    auto u16 = [&](qsizetype at) {
        return little ? qFromLittleEndian<quint16>(d + at) : qFromBigEndian<quint16>(d + at);
    };
    auto u32 = [&](qsizetype at) {
        return little ? qFromLittleEndian<quint32>(d + at) : qFromBigEndian<quint32>(d + at);
    };
    const qsizetype ifd = u32(4);
    if (ifd + 2 > tiff.size())
        return -1;
    const int count = u16(ifd);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = ifd + 2 + 12 * i;
        if (entry + 12 > tiff.size())
            return -1;
        if (u16(entry) == 259)
            return u16(entry + 8);
    }
    return 1; // none: uncompressed
}

class PictureStorage : public picturetest::PictureFixture
{
protected:
    static Image named(const QImage& pixels, const QString& name)
    {
        const Image image = Image::fromBitmap(pixels);
        image.setName(name);
        return image;
    }
    static QVariantMap entry(const CDDArchive& archive, int index)
    {
        return archive.packageContent().value(index).toMap();
    }
    // The bytes of an entry: its own, or those of the file it names.
    static QByteArray entryBytes(const CDDArchive& archive, int index)
    {
        const QVariantMap item = entry(archive, index);
        if (!item.contains(QStringLiteral("path")))
            return item.value(QStringLiteral("data")).toByteArray();
        QFile file(item.value(QStringLiteral("path")).toString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static CDDArchive packageWriter()
    {
        return CDDArchive(true, packageTypePackage, CDDString(QStringLiteral("/docs/card.bcard")));
    }
};

TEST_F(PictureStorage, ClipArtIsStoredByNameOnlyInTemplates)
{
    const Image clipArt = named(solid(4, 4, Qt::red), QStringLiteral("FULLSIZE_star.png"));

    CCEnvironment::setSaveAsTemplate(true);
    CDDPicture inTemplate(clipArt);
    CDDArchive templateArchive = packageWriter();
    EXPECT_TRUE(templateArchive.SetData("Picture", inTemplate));
    EXPECT_EQ(templateArchive.dictionary().value(QStringLiteral("Picture")),
              QVariant(QStringLiteral("star.png")));
    EXPECT_EQ(inTemplate.getDataRef().getData(), QStringLiteral("star.png"));
    EXPECT_TRUE(templateArchive.packageContent().isEmpty());

    CCEnvironment::setSaveAsTemplate(false);
    CDDPicture inDocument(clipArt);
    CDDArchive documentArchive = packageWriter();
    EXPECT_TRUE(documentArchive.SetData("Picture", inDocument));
    EXPECT_FALSE(documentArchive.dictionary().contains(QStringLiteral("Picture")));
    ASSERT_EQ(documentArchive.packageContent().size(), 1);
    const QString fileName = entry(documentArchive, 0).value(QStringLiteral("dataRef")).toString();
    EXPECT_TRUE(fileName.endsWith(QStringLiteral(".tif")));
    EXPECT_EQ(inDocument.getDataRef().getData(), fileName);
    EXPECT_EQ(Image::fromData(entry(documentArchive, 0).value(QStringLiteral("data")).toByteArray())
                  .pixelSize(),
              QSize(4, 4));
}

TEST_F(PictureStorage, PicturesFromFilesAreAlwaysEmbedded)
{
    CCEnvironment::setSaveAsTemplate(true);
    CDDPicture picture(named(solid(4, 4, Qt::red), QStringLiteral("PREFIX_FILE/home/u/a.png")));
    CDDArchive flat(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(flat.SetData("Picture", picture));
    const QVariant stored = flat.dictionary().value(QStringLiteral("Picture"));
    ASSERT_EQ(stored.typeId(), QMetaType::QByteArray); // keyed-archive data, inline

    CDDArchive reader(false, packageTypeFlat, CDDString());
    reader.setDictionary(flat.dictionary());
    CDDPicture back;
    EXPECT_TRUE(reader.GetData("Picture", back));
    ASSERT_TRUE(back.getData().isBitmap());
    EXPECT_EQ(back.getData().pixels().pixel(1, 1), qRgb(255, 0, 0));
}

TEST_F(PictureStorage, BitmapsAreLzwUnlessPlainTiffIsAsked)
{
    for (const bool plain : {false, true}) {
        defaults().setBool(plain, QStringLiteral("QVSavePlainTIFF"));
        CDDPicture picture(Image::fromBitmap(solid(16, 16, Qt::blue)));
        CDDArchive archive = packageWriter();
        ASSERT_TRUE(archive.SetData("Picture", picture));
        const QByteArray tiff = entry(archive, 0).value(QStringLiteral("data")).toByteArray();
        EXPECT_EQ(tiffCompression(tiff), plain ? 1 : 5) << plain;
    }
}

TEST_F(PictureStorage, EpsIsStoredAsPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "ghostscript is not installed";
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n"
                           "1 0 0 setrgbcolor 0 0 40 20 rectfill showpage\n";
    CDDPicture picture(Image::fromData(eps));
    ASSERT_EQ(picture.getData().representation(), Image::Representation::Eps);
    CDDArchive archive = packageWriter();
    ASSERT_TRUE(archive.SetData("Picture", picture));
    const QVariantMap file = entry(archive, 0);
    EXPECT_TRUE(file.value(QStringLiteral("dataRef")).toString().endsWith(QStringLiteral(".pdf")));
    const Image stored = Image::fromData(file.value(QStringLiteral("data")).toByteArray());
    EXPECT_EQ(stored.representation(), Image::Representation::Pdf);
    EXPECT_NEAR(stored.size().width(), 40, 1);
    EXPECT_NEAR(stored.size().height(), 20, 1);
}

TEST_F(PictureStorage, FilesOfTheTemporaryFolderAreStoredAsTheyAre)
{
    // Two pictures of one temporary file: both give an entry of that name
    // (the package writer keeps the first); the bytes are the file's own,
    // taken from the file when the package is written.
    const QByteArray jpeg = encoded(solid(6, 6, Qt::green), "jpg");
    writeFile(inTemp(QStringLiteral("si9-1.jpg")), jpeg);
    const Image image = Image::fromData(jpeg);
    CDDPicture first(image);
    CDDPicture second(image);
    first.setDataRef(CDDString(inTemp(QStringLiteral("si9-1.jpg"))));
    second.setDataRef(CDDString(inTemp(QStringLiteral("si9-1.jpg"))));
    CDDArchive archive = packageWriter();
    EXPECT_TRUE(archive.SetData("Picture", first));
    EXPECT_TRUE(archive.SetData("Picture", second));
    ASSERT_EQ(archive.packageContent().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(entry(archive, i).value(QStringLiteral("dataRef")),
                  QVariant(QStringLiteral("si9-1.jpg")));
        EXPECT_EQ(entry(archive, i).value(QStringLiteral("path")),
                  QVariant(inTemp(QStringLiteral("si9-1.jpg"))));
        EXPECT_EQ(entryBytes(archive, i), jpeg);
    }
    EXPECT_EQ(first.getDataRef().getData(), QStringLiteral("si9-1.jpg"));
}

TEST_F(PictureStorage, APictureNeverLoadedKeepsItsFileBytes)
{
    // Its copy in the temporary folder, made when the package was read,
    // outlives the package file.
    const QByteArray bytes = encoded(solid(3, 3, Qt::red), "png");
    const QString readFrom = plenwick::test::tempPath(QStringLiteral("card.bcard/si2-7.png"));
    writeFile(readFrom, bytes);
    CDDPicture picture;
    picture.setDataRef(CDDString(readFrom));
    ASSERT_TRUE(picture.prefetchData(nullptr));
    QFile::remove(readFrom);
    CDDArchive archive = packageWriter();
    EXPECT_TRUE(archive.SetData("Picture", picture));
    ASSERT_EQ(archive.packageContent().size(), 1);
    EXPECT_EQ(entryBytes(archive, 0), bytes);
    EXPECT_EQ(picture.getDataRef().getData(), QStringLiteral("si2-7.png"));

    // A file of the same name there that was copied for another
    // document's picture is not this picture's data.
    writeFile(inTemp(QStringLiteral("si2-9.png")), encoded(solid(3, 3, Qt::blue), "png"));
    CDDPicture other;
    other.setDataRef(CDDString(QStringLiteral("/docs/card.bcard/si2-9.png")));
    CDDArchive third = packageWriter();
    EXPECT_FALSE(third.SetData("Picture", other));
    EXPECT_TRUE(third.packageContent().isEmpty());

    // Gone from the temporary folder, but still in the package it came from.
    const QString packageFile = plenwick::test::tempPath(QStringLiteral("old.bcard/si2-8.png"));
    writeFile(packageFile, bytes);
    CDDPicture fromPackage;
    fromPackage.setDataRef(CDDString(packageFile));
    CDDArchive second = packageWriter();
    EXPECT_TRUE(second.SetData("Picture", fromPackage));
    EXPECT_EQ(entryBytes(second, 0), bytes);
}

TEST_F(PictureStorage, DataFoundNowhereIsAFailureNotASilentSave)
{
    drawingtest::MessageCapture capture;
    CDDPicture picture;
    picture.setDataRef(CDDString(QStringLiteral("/docs/card.bcard/vanished.tif")));
    CDDArchive archive = packageWriter();
    EXPECT_FALSE(archive.SetData("Picture", picture));
    EXPECT_TRUE(archive.packageContent().isEmpty());
    EXPECT_TRUE(capture.messages().join(u'\n').contains(QStringLiteral(
        "error saving image data '/docs/card.bcard/vanished.tif' from prefetch data")));
}

TEST_F(PictureStorage, LiveLinkDataTravelsWithThePicture)
{
    const QVariantMap link{{QStringLiteral("app"), QStringLiteral("Draw")},
                           {QStringLiteral("item"), qint64(7)}};
    CDDPicture picture(Image::fromBitmap(solid(2, 2, Qt::red)));
    picture.setTethraData(link);

    CDDArchive flat(true, packageTypeFlat, CDDString());
    flat.SetData("Picture", picture);
    EXPECT_EQ(flat.dictionary().value(QStringLiteral("Picture-Tethra")).typeId(),
              QMetaType::QByteArray);
    CDDArchive flatReader(false, packageTypeFlat, CDDString());
    flatReader.setDictionary(flat.dictionary());
    CDDPicture fromFlat;
    flatReader.GetData("Picture", fromFlat);
    EXPECT_EQ(fromFlat.tethraData(), link);

    // In a package: a file of its own, found again in the package folder.
    const QString folder = plenwick::test::tempPath(QStringLiteral("linked.bcard"));
    CDDArchive package(true, packageTypePackage, CDDString(folder));
    package.SetData("Picture", picture);
    const QString linkFile =
        package.dictionary().value(QStringLiteral("Picture-Tethra")).toString();
    ASSERT_TRUE(linkFile.endsWith(QStringLiteral(".xml")));
    for (const QVariant& e : package.packageContent())
        writeFile(folder + u'/' + e.toMap().value(QStringLiteral("dataRef")).toString(),
                  e.toMap().value(QStringLiteral("data")).toByteArray());
    CDDArchive reader(false, packageTypePackage, CDDString(folder));
    reader.setDictionary(package.dictionary());
    CDDPicture fromPackage;
    reader.GetData("Picture", fromPackage);
    EXPECT_EQ(fromPackage.tethraData(), link);

    // A link name that leaves the package is not followed.
    writeFile(
        plenwick::test::tempPath(QStringLiteral("secret.xml")),
        platform::archiver::KeyedArchiver::archivedData(QVariantMap{{QStringLiteral("x"), 1}}));
    drawingtest::MessageCapture capture;
    CDDArchive hostile(false, packageTypePackage, CDDString(folder));
    hostile.setDictionary({{QStringLiteral("Picture-Tethra"), QStringLiteral("../secret.xml")}});
    CDDPicture notLinked;
    hostile.GetData("Picture", notLinked);
    EXPECT_TRUE(notLinked.tethraData().isEmpty());
    EXPECT_EQ(capture.messages().size(), 1);
}

TEST_F(PictureStorage, NamesAreFoundInTheApplicationsFolders)
{
    // A mask found in the mask folder, registered under its full-size name;
    // read as "Picture Mask" it becomes a mask without changing the shared
    // image.
    QImage grey(2, 2, QImage::Format_Grayscale8);
    grey.fill(200);
    writeFile(maskFolder() + QStringLiteral("/Oval.png"), encoded(grey, "png"));
    CDDArchive reader(false, packageTypeFlat, CDDString());
    reader.setDictionary({{QStringLiteral("Picture Mask"), QStringLiteral("Oval.png")},
                          {QStringLiteral("Picture"), QStringLiteral("Oval.png")}});
    CDDPicture plain;
    ASSERT_TRUE(reader.GetData("Picture", plain));
    const Image shared = ImageRegistry::imageNamed(QStringLiteral("FULLSIZE_Oval.png"));
    ASSERT_TRUE(shared.isValid());
    EXPECT_TRUE(plain.getData().isSameImage(shared));
    CDDPicture mask;
    ASSERT_TRUE(reader.GetData("Picture Mask", mask));
    EXPECT_TRUE(mask.getData().pixels().hasAlphaChannel());
    EXPECT_EQ(qAlpha(mask.getData().pixels().pixel(0, 0)), 200);
    // The other holder of the shared image still has the grey picture.
    EXPECT_FALSE(plain.getData().pixels().hasAlphaChannel());
    EXPECT_TRUE(ImageRegistry::imageNamed(QStringLiteral("FULLSIZE_Oval.png")).isSameImage(shared));

    // Clip art stored under its old extension is found as PDF.
    writeFile(clipArtFolder() + QStringLiteral("/Sun.pdf"),
              picturetest::pdfBytes(QSizeF(30, 30), Qt::yellow));
    CDDArchive clipArt(false, packageTypeFlat, CDDString());
    clipArt.setDictionary({{QStringLiteral("Picture"), QStringLiteral("Sun.eps")}});
    CDDPicture sun;
    ASSERT_TRUE(clipArt.GetData("Picture", sun));
    EXPECT_EQ(sun.getData().name(), QStringLiteral("FULLSIZE_Sun.pdf"));

    // Names found nowhere, and names that would leave the folders.
    writeFile(resources + QStringLiteral("/Masks/secret.png"), encoded(grey, "png"));
    for (const char* name : {"Missing.png", "../secret.png", "/etc/passwd"}) {
        drawingtest::MessageCapture capture;
        CDDArchive hostile(false, packageTypeFlat, CDDString());
        hostile.setDictionary({{QStringLiteral("Picture"), QString::fromUtf8(name)}});
        CDDPicture none;
        EXPECT_FALSE(hostile.GetData("Picture", none)) << name;
        EXPECT_TRUE(none.getData().isNull()) << name;
        EXPECT_TRUE(capture.messages().join(u'\n').contains(
            QStringLiteral("Picture %1 not found").arg(QString::fromUtf8(name))))
            << name;
    }
}

TEST_F(PictureStorage, DamagedInlineDataGivesNoImageButIsPresent)
{
    drawingtest::MessageCapture capture;
    CDDArchive reader(false, packageTypeFlat, CDDString());
    reader.setDictionary({{QStringLiteral("Picture"), QByteArray("not an archive")}});
    CDDPicture picture;
    EXPECT_TRUE(reader.GetData("Picture", picture));
    EXPECT_TRUE(picture.getData().isNull());
    CDDPicture missing;
    EXPECT_FALSE(reader.GetData("Other", missing));
}

} // namespace
