// Picture properties and the picture-file import.

#include "FakePageObject.h"

#include "environment/CCEnvironment.h"
#include "inspector/CComponent.h"
#include "inspector/PictureFileImport.h"
#include "objects/CQVPicture.h"
#include "platform/kvc/BindingMarker.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Checks two routes by which pictures enter a document. The first group writes properties by key
// through a cached CComponent wrapper and then reads the CQVPicture behind it, so that conversion,
// validation and framing are seen on the object itself. The second group gives PictureFileImport
// an image whose name leads to a file, and checks which folder was used and what was copied to the
// temporary folder. Cached wrappers, trusted images and folder settings are static state, so the
// fixtures and tests that touch them reset them.
platform::Image bitmap(int width, int height, const QString& name = QString())
{
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    platform::Image image = platform::Image::fromBitmap(pixels, QSizeF(width, height));
    if (!name.isEmpty())
        image.setName(name);
    return image;
}

class PictureWrapper : public ::testing::Test
{
protected:
    PictureWrapper()
    {
        // The 200 x 100 bitmap sits in a 100 x 50 frame of the same proportions. The frame's area
        // of 5000 and its centre at (50, 25) are the base for the replacement tests.
        picture.SetObjectData(QVariant::fromValue(bitmap(200, 100)));
        picture.SetOrigin(0, 0);
        picture.SetSize(100, 50);
        wrapper = CComponent::componentWithQVComponent(&picture);
    }
    // TearDown runs before the fixture's members are destroyed, so the cached wrapper goes while
    // its picture still exists.
    void TearDown() override { CComponent::removeAllCachedComponents(); }

    CQVPicture picture;
    CComponent* wrapper = nullptr;
};

TEST_F(PictureWrapper, TileSizeAndScale)
{
    wrapper->setValueForKey(true, QStringLiteral("imageTiled"));
    QVariant tile = 0.5;
    // The same variant goes through validation and then into the setter, so a value adjusted by
    // validation would be the one stored.
    ASSERT_TRUE(wrapper->validateValueForKey(tile, QStringLiteral("imageTile")));
    wrapper->setValueForKey(tile, QStringLiteral("imageTile"));
    // The stored scale runs against the tile size: 0.5 gives about 487764, while 78 gives about
    // 1.0278.
    EXPECT_NEAR(picture.GetTileScale(), 487764.0, 0.5);
    wrapper->setValueForKey(78.0, QStringLiteral("imageTile"));
    EXPECT_NEAR(picture.GetTileScale(), 1.0278, 1e-4);
    // Reading converts the stored scale back to a tile size, hence the tolerance instead of an
    // exact match.
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("imageTile")).toDouble(), 78.0, 1e-3);
}

TEST_F(PictureWrapper, ReplacingKeepsAreaAndCentre)
{
    // A square picture in an area of 100 * 50 = 5000 needs a side of sqrt(5000) = 70.7107. Keeping
    // the centre at (50, 25) moves the origin to about (14.64, -10.36), so a negative origin is a
    // valid result.
    wrapper->setForCQVPictureImage(bitmap(40, 40), true);
    EXPECT_NEAR(picture.GetSizeX(), 70.7107, 1e-3);
    EXPECT_NEAR(picture.GetSizeY(), 70.7107, 1e-3);
    EXPECT_NEAR(picture.GetOriginX() + picture.GetSizeX() / 2, 50.0, 1e-3);
    EXPECT_NEAR(picture.GetOriginY() + picture.GetSizeY() / 2, 25.0, 1e-3);
}

TEST_F(PictureWrapper, ReplacingWhileTiledLeavesTheFrame)
{
    // With tiles, the same call that reshapes the frame in the previous test must swap the image
    // and nothing else; the frame stays 100 x 50 although the new picture is square.
    picture.SetDataPlacing(placingTiles);
    const platform::Image square = bitmap(40, 40);
    wrapper->setForCQVPictureImage(square, true);
    EXPECT_EQ(picture.GetSizeX(), 100.0);
    EXPECT_EQ(picture.GetSizeY(), 50.0);
    EXPECT_TRUE(picture.getData()->getData().isSameImage(square));
}

TEST_F(PictureWrapper, OriginalSizeAndMergeSources)
{
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("imageOriginalSize")), QVariant(qint64(1)));
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("imageMerged")), QVariant(false));
    // While merging is off the source type reads as a marker, not as a number, so a reader must
    // test for the marker before converting.
    EXPECT_TRUE(platform::kvc::BindingMarker::isNotApplicable(
        wrapper->valueForKey(QStringLiteral("imageMergedSourceType"))));
    wrapper->setValueForKey(true, QStringLiteral("imageMerged"));
    EXPECT_TRUE(picture.getPictureSourceState());
    wrapper->setValueForKey(qint64(2), QStringLiteral("imageMergedSourceType"));
    EXPECT_EQ(picture.getPictureSource(), 2);
    wrapper->setValueForKey(QStringList{QStringLiteral("a.jpg")},
                            QStringLiteral("imageMergedDataArray"));
    EXPECT_EQ(picture.dataArray(), QStringList{QStringLiteral("a.jpg")});
    // Putting in a single image ends the merged state switched on above.
    wrapper->replaceImage(bitmap(10, 10), false);
    EXPECT_FALSE(picture.getPictureSourceState());
    // A picture that could not be decoded changes nothing.
    const platform::Image shown = picture.getData()->getData();
    wrapper->replaceImage(platform::Image(), false);
    EXPECT_TRUE(picture.getData()->getData().isSameImage(shown));
    // Validation refuses an empty image for the mask, so it can be turned away before the setter
    // is called.
    QVariant none = QVariant::fromValue(platform::Image());
    EXPECT_FALSE(wrapper->validateValueForKey(none, QStringLiteral("imageMask")));
}

TEST_F(PictureWrapper, TintAndMask)
{
    wrapper->setValueForKey(true, QStringLiteral("imageTinted"));
    EXPECT_TRUE(picture.isTintedImage());
    wrapper->setValueForKey(QColor(Qt::green), QStringLiteral("imageTintColor"));
    EXPECT_EQ(picture.GetTintImageColor()->getData(), QColor(Qt::green));

    wrapper->setValueForKey(true, QStringLiteral("imageMasked"));
    // Grayscale8 has no alpha channel, so the alpha found at the end must come from the conversion
    // done when the mask is set.
    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(128);
    const platform::Image mask = platform::Image::fromBitmap(grey, QSizeF(4, 4));
    wrapper->setValueForKey(QVariant::fromValue(mask), QStringLiteral("imageMask"));
    // The grey picture became transparency.
    EXPECT_TRUE(picture.getMask()->getData().pixels().hasAlphaChannel());
}

// ---- The picture-file import -------------------------------------------------

class PictureImport : public ::testing::Test
{
protected:
    // Clip art and masks get separate folders so that one file name can exist in both.
    PictureImport()
    {
        const QString root = plenwick::test::tempDir();
        folders.clipArtPath = root + QStringLiteral("/clipart");
        folders.maskPath = root + QStringLiteral("/masks");
        QDir().mkpath(folders.clipArtPath);
        QDir().mkpath(folders.maskPath);
    }
    // Trust and the temporary folder outlive a single import. Left in place, they could let a
    // later test import a refused path or find copies it did not make.
    ~PictureImport() override
    {
        PictureFileImport::forgetTrustedImages();
        CCEnvironment::removeTempPath();
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A fatal assertion needs a function returning void, and it leaves this helper, not the
        // calling test. The QFile destructor closes the file, so the bytes are on disk before an
        // import reads them.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    PictureFileImport::Folders folders;
};

TEST_F(PictureImport, ClipArtIsTakenFromTheMaskFolderFirstForFillsAndMasks)
{
    // The two files share a name but differ in content, so a copy shows which folder it came from.
    write(folders.clipArtPath + QStringLiteral("/heart.png"), "clip");
    write(folders.maskPath + QStringLiteral("/heart.png"), "mask");
    const platform::Image clipArt = bitmap(2, 2, QStringLiteral("FULLSIZE_heart.png"));

    // The prefix is dropped and heart.png is looked up. Both folders have it, and for a fill or
    // mask the mask folder wins.
    const auto asFill = PictureFileImport::import(clipArt, PictureFileImport::Use::FillOrMask, folders);
    EXPECT_EQ(asFill.copiedFrom, folders.maskPath + QStringLiteral("/heart.png"));
    ASSERT_FALSE(asFill.dataRef.isEmpty());

    const auto asPicture = PictureFileImport::import(clipArt, PictureFileImport::Use::Picture, folders);
    EXPECT_EQ(asPicture.copiedFrom, folders.clipArtPath + QStringLiteral("/heart.png"));

    // Without a mask of that name the fill takes the clip art.
    QFile::remove(folders.maskPath + QStringLiteral("/heart.png"));
    const auto fallback = PictureFileImport::import(clipArt, PictureFileImport::Use::FillOrMask, folders);
    EXPECT_EQ(fallback.copiedFrom, folders.clipArtPath + QStringLiteral("/heart.png"));
    // The reference is reduced to its file name and opened in the temporary folder; the bytes
    // "clip" prove that the clip art was really copied.
    QFile copy(QDir(CCEnvironment::tempPath()).filePath(QFileInfo(fallback.dataRef).fileName()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("clip"));
}

TEST_F(PictureImport, RefusedNamesImportNothing)
{
    const QString outside = plenwick::test::tempPath(QStringLiteral("secret.png"));
    write(outside, "secret");
    write(folders.clipArtPath + QStringLiteral("/a.png"), "a");
    // The files behind the outside path and a.png exist, so a refusal of the absolute path is due
    // to the name and not to a missing file. Parent steps, subfolders and untrusted absolute paths
    // are all turned down.
    const QString names[] = {
        QStringLiteral("FULLSIZE_../secret.png"),
        QStringLiteral("FULLSIZE_sub/a.png"),
        QStringLiteral("PREFIX_MASK../secret.png"),
        QStringLiteral("PREFIX_FILE") + outside, // not from a trusted source
        outside,
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto result =
            PictureFileImport::import(bitmap(2, 2, name), PictureFileImport::Use::FillOrMask, folders);
        // No source means the name was refused, which differs from a source whose copy failed.
        EXPECT_FALSE(result.hasSource);
        EXPECT_TRUE(result.dataRef.isEmpty());
    }
    EXPECT_TRUE(QDir(CCEnvironment::tempPath()).entryList(QDir::Files).isEmpty());

    // The same path from a file the user chose is imported.
    const platform::Image chosen = bitmap(2, 2, QStringLiteral("PREFIX_FILE") + outside);
    // Trust belongs to the image handed over here; the same prefixed path was refused in the loop
    // without this call.
    PictureFileImport::trustImage(chosen);
    const auto result = PictureFileImport::import(chosen, PictureFileImport::Use::Picture, folders);
    EXPECT_EQ(result.copiedFrom, outside);
    EXPECT_FALSE(result.dataRef.isEmpty());
}

TEST_F(PictureImport, FailedCopyIsLoggedAndLeavesNoReference)
{
    const platform::Image missing = bitmap(2, 2, QStringLiteral("FULLSIZE_missing.png"));
    const auto result = PictureFileImport::import(missing, PictureFileImport::Use::FillOrMask, folders);
    // The name is acceptable, so there is a source, but no such file exists and the reference
    // stays empty. Callers must look at the reference to know whether a copy was made.
    EXPECT_TRUE(result.hasSource);
    EXPECT_TRUE(result.dataRef.isEmpty());
}

TEST_F(PictureImport, FillPictureGetsTheTemporaryName)
{
    write(folders.clipArtPath + QStringLiteral("/leaf.png"), "leaf");
    // The property setter takes no folders argument, so the test folders are installed statically
    // and taken out again at the end.
    PictureFileImport::setFolders(folders);
    inspectortest::FakePageObject shape;
    CComponent* wrapper = CComponent::componentWithQVComponent(&shape);
    // The fill is switched on and its type chosen before the image is set.
    wrapper->setValueForKey(true, QStringLiteral("hasFill"));
    wrapper->setValueForKey(qint64(1), QStringLiteral("fillingType"));
    const platform::Image leaf = bitmap(2, 2, QStringLiteral("FULLSIZE_leaf.png"));
    wrapper->setValueForKey(QVariant::fromValue(leaf), QStringLiteral("fillImageImage"));
    EXPECT_TRUE(shape.fillPicture.value<platform::Image>().isSameImage(leaf));
    EXPECT_TRUE(shape.fillRef.endsWith(QStringLiteral("leaf.png")));
    PictureFileImport::setFolders(std::nullopt);
    // The shape is a local object, so its wrapper is dropped before the shape goes out of scope.
    CComponent::removeAllCachedComponents();
}

} // namespace
