// Pictures: attributes, cropping through the source rectangle, crop-mode
// moves and handle drags, the per-card merge of image files, and storage.

#include "objects/CQVPicture.h"

#include "environment/CCEnvironment.h"
#include "drawing/ApplicationImages.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "model/IEditingView.h"
#include "model/tests/CQVComponentTestKinds.h"
#include "objects/PageObjectKinds.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <numbers>

using platform::Image;

namespace {

struct View : IEditingView
{
    explicit View(bool crop) : crop(crop) {}
    double viewScale() const override { return 1.0; }
    bool isCropMode() const override { return crop; }
    bool crop;
};

// Opaque image with as many pixels as points, so source rectangle units, points and pixels all
// count alike. The size is cut to whole pixels, so pass whole numbers.
Image pointImage(double w, double h)
{
    QImage pixels(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::red);
    return Image::fromBitmap(pixels, QSizeF(w, h));
}

// A picture of a 400 × 300 image in a 200 × 150 frame: two image units per
// point.
struct Framed : CQVPicture
{
    // The size is set after the image, so the frame ends at 200 × 150 whatever assigning the image
    // does to it.
    Framed()
    {
        SetObjectData(QVariant::fromValue(pointImage(400, 300)));
        SetOrigin(10, 20);
        SetSize(200, 150);
    }
};

// Gathers the source rectangle for one comparison. Without a rectangle of its own a picture
// reports the whole image here, so tests that care about the difference also ask hasSrcRect().
QRectF sourceOf(const CQVPicture& p)
{
    return {p.getSrcRectX(), p.getSrcRectY(), p.getSrcRectWidth(), p.getSrcRectHeight()};
}

// The width serves as the file's identity: tests tell which file is shown by it. The save is
// checked with EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
QString writePng(const QString& name, int width)
{
    QImage pixels(width, 5, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    const QString path = plenwick::test::tempPath(name);
    EXPECT_TRUE(pixels.save(path, "PNG"));
    return path;
}

// Builds a picture the way a document does: the record goes into a reading archive and the
// component factory picks the class from it. The caller owns the result, and gets null when the
// factory made nothing or another kind of object.
std::unique_ptr<CQVPicture> readPicture(const QVariantMap& record,
                                        packageType type = packageTypeFlat,
                                        const QString& path = QString())
{
    // Runs on each call, so no test relies on an earlier one having registered the kinds.
    registerPageObjectKinds();
    CDDArchive archive(false, type, CDDString(path));
    archive.setDictionary(record);
    CQVComponent* object = CQVComponent::SerializeFromArchive(archive, nullptr, nullptr);
    auto* picture = dynamic_cast<CQVPicture*>(object);
    // An object of another kind would otherwise leak, since the returned pointer is empty in that
    // case.
    if (!picture)
        delete object;
    return std::unique_ptr<CQVPicture>(picture);
}

// Fixture for tests that pass pictures through a record; it installs the picture coder before each
// of them, so they can also be run singly or in any order.
class CQVPictureStorage : public ::testing::Test
{
protected:
    void SetUp() override { CDDPictureArchiveCoder::install(); }
};

} // namespace

TEST(CQVPictureAttributes, NewPictureDefaults)
{
    CQVPicture picture;
    EXPECT_EQ(picture.getClassID(), 6);
    EXPECT_FLOAT_EQ(picture.GetImageOpacity(), 1);
    EXPECT_DOUBLE_EQ(picture.GetTileScale(), 7621.0);
    EXPECT_FALSE(picture.hasSrcRect());
    EXPECT_EQ(picture.getPictureSource(), 0);
    EXPECT_FALSE(picture.getPictureSourceState());
    EXPECT_FALSE(picture.haveIterator());
    EXPECT_FALSE(picture.isTintedImage());
    EXPECT_EQ(*picture.GetTintImageColor(), CDDColor(0, 0, 1, 0.5f));
    EXPECT_EQ(picture.GetFillingType(), fillTypeLinearGradient);
    EXPECT_EQ(picture.GetMenuAllowMask(), 4);
    EXPECT_EQ(picture.supportedFillingType().count(fillTypeImage), 0u);

    // Iterating needs both the state switched on and a source other than 0. Here the state is on
    // but the source is still 0, so the answer stays false until the source becomes 2.
    picture.setPictureSourceState(true);
    EXPECT_FALSE(picture.haveIterator()) << "the merged person's photo is not iterated";
    picture.setPictureSource(2);
    EXPECT_TRUE(picture.haveIterator());

    picture.SetFilled(true);
    EXPECT_TRUE(picture.isTintedImage()) << "turning the fill on makes it the tint";
    // For a picture, opacity lands in the tint colour's alpha, 0.5 by default, and not in the
    // image opacity. The tolerance leaves room for rounding in the colour.
    picture.SetOpacity(0.25f);
    EXPECT_NEAR(picture.GetTintImageColor()->getOpacity(), 0.25f, 1e-3);
}

TEST(CQVPictureCrop, CroppingKeepsTheDisplayScale)
{
    Framed picture;
    // The frame shows 200 points for 400 units, so 0.5 points per unit: 200 × 150 units become 100
    // × 75 points.
    picture.setSrcRect(0, 0, 200, 150);
    EXPECT_TRUE(picture.hasSrcRect());
    EXPECT_DOUBLE_EQ(picture.GetSizeX(), 100);
    EXPECT_DOUBLE_EQ(picture.GetSizeY(), 75);
    // The scale is 100 points over the old rectangle's 200 units, again 0.5, which gives 50.
    // Dividing by the full image width of 400 would give 25 and shrink the picture with each crop.
    picture.setSrcRect(0, 0, 100, 150); // from the old rectangle's scale
    EXPECT_DOUBLE_EQ(picture.GetSizeX(), 50);
    EXPECT_DOUBLE_EQ(picture.GetSizeY(), 75);

    // Clearing goes through the same scale: 50 / 100 × 400 = 200 and 75 / 150 × 300 = 150, so the
    // original frame returns without having been stored.
    picture.clearSrcRect();
    EXPECT_FALSE(picture.hasSrcRect());
    EXPECT_DOUBLE_EQ(picture.GetSizeX(), 200);
    EXPECT_DOUBLE_EQ(picture.GetSizeY(), 150);
    EXPECT_EQ(sourceOf(picture), QRectF(0, 0, 400, 300));

    Framed tiled;
    tiled.SetDataPlacing(placingTiles);
    tiled.setSrcRect(0, 0, 200, 150);
    EXPECT_DOUBLE_EQ(tiled.GetSizeX(), 200) << "tiles keep the frame";
}

TEST(CQVPictureCrop, StepsWithoutAScaleAreRefused)
{
    Framed picture;
    // This rectangle is accepted and becomes the old one for the next call, which would then have
    // to divide by a width of 0. The next call must change neither source nor frame, or infinite
    // or undefined sizes would spread into both.
    picture.setSrcRect(0, 0, 0, 150); // a rectangle of no width
    const QRectF before = sourceOf(picture);
    const QRectF frame = picture.GetNSBoundRect();
    picture.setSrcRect(10, 10, 100, 100);
    EXPECT_EQ(sourceOf(picture), before);
    EXPECT_EQ(picture.GetNSBoundRect(), frame);

    Framed flat;
    // With no width, source units per point would be 400 / 0. Both ways of cropping by hand,
    // sliding and dragging a handle, must back out before creating a source rectangle.
    flat.SetSize(0, 150);
    const View crop(true);
    flat.StartOperation(operModeObjectPressed, &crop, 0, 0);
    flat.Move(10, 0, &crop);
    EXPECT_FALSE(flat.hasSrcRect()) << "a frame of no width gives no scale to slide by";
    int handle = 14;
    flat.MoveDot(handle, 5, 0, &crop);
    EXPECT_FALSE(flat.hasSrcRect());
    // The refused drag also leaves the frame alone: the 5 points asked for are not added to the
    // width.
    EXPECT_DOUBLE_EQ(flat.GetSizeX(), 0);
}

TEST(CQVPictureCrop, CropMoveSlidesTheImage)
{
    const View crop(true), plain(false);
    Framed picture;
    // Starting the operation records the rectangle to work from but does not crop yet, so a click
    // without a drag leaves the picture uncropped.
    picture.StartOperation(operModeObjectPressed, &crop, 0, 0);
    EXPECT_FALSE(picture.hasSrcRect());
    EXPECT_DOUBLE_EQ(picture.getLastSrcWidth(), 400) << "the whole image is the starting rectangle";
    // The image follows the pointer, so the window onto it goes the other way: 10 points × 2 units
    // = 20, and x goes from 0 to -20. A negative x is allowed; the frame then reaches past the
    // image's edge.
    picture.Move(10, 0, &crop);
    EXPECT_DOUBLE_EQ(picture.getSrcRectX(), -20);
    EXPECT_DOUBLE_EQ(picture.GetOriginX(), 10) << "the frame stays";
    EXPECT_DOUBLE_EQ(picture.GetSizeX(), 200);

    Framed flipped;
    flipped.setFlipX(true);
    // Mirroring reverses the horizontal sign, so the same drag gives +20. Move is called without
    // StartOperation here and still starts from the whole image.
    flipped.Move(10, 0, &crop);
    EXPECT_DOUBLE_EQ(flipped.getSrcRectX(), 20);

    // Down the page is down the image, whose y runs up.
    Framed down;
    down.Move(0, 10, &crop);
    EXPECT_DOUBLE_EQ(down.getSrcRectY(), 20);

    Framed moved;
    // Outside crop mode the same call moves the frame, 10 + 10 = 20, and must not create a source
    // rectangle.
    moved.Move(10, 5, &plain);
    EXPECT_DOUBLE_EQ(moved.GetOriginX(), 20);
    EXPECT_FALSE(moved.hasSrcRect());
}

TEST(CQVPictureCrop, CropHandleDragsUncoverTheImageInPlace)
{
    const View crop(true);
    // The bottom edge goes down 10 points: the source grows 20 units at the
    // image's lower side and the frame 10 points down.
    Framed picture;
    picture.StartOperation(operModeHandlePressed, &crop, 0, 11);
    int handle = 11;
    // The opposite edge stays put on both sides: the source still ends at -20 + 320 = 300 and the
    // frame still starts at y 20. The scale holds too, 320 / 160 being 2 as before.
    picture.MoveDot(handle, 0, 10, &crop);
    EXPECT_EQ(sourceOf(picture), QRectF(0, -20, 400, 320));
    EXPECT_EQ(picture.GetNSBoundRect(), QRectF(10, 20, 200, 160));

    // The right edge goes left 50 points: 100 units fewer on the right.
    Framed right;
    // The handle is set again before each drag, so no drag depends on what the previous MoveDot
    // left in the variable.
    handle = 14;
    right.MoveDot(handle, -50, 0, &crop);
    EXPECT_EQ(sourceOf(right), QRectF(0, 0, 300, 300));
    EXPECT_EQ(right.GetNSBoundRect(), QRectF(10, 20, 150, 150));

    // Mirrored, the frame's right edge shows the image's left side.
    Framed mirrored;
    mirrored.setFlipX(true);
    handle = 14;
    // The 100 units come off the low end of x instead of the high end: x goes from 0 to 100 and
    // the width from 400 to 300, so the far end stays at 400.
    mirrored.MoveDot(handle, -50, 0, &crop);
    EXPECT_EQ(sourceOf(mirrored), QRectF(100, 0, 300, 300));

    // Outside crop mode the image scales with the frame.
    const View plain(false);
    Framed scaled;
    handle = 15;
    scaled.MoveDot(handle, 100, 0, &plain);
    EXPECT_FALSE(scaled.hasSrcRect());
    EXPECT_DOUBLE_EQ(scaled.GetSizeX(), 300);
}

TEST(CQVPictureCrop, CropToFitAndCornerProportions)
{
    CQVPicture picture;
    picture.SetOrigin(0, 0);
    picture.SetSize(100, 100);
    // With cropping requested, the largest centred part with the frame's proportions is taken. For
    // a square frame and a 400 × 200 image that is 200 × 200, starting at (400 - 200) / 2 = 100.
    picture.setDataWithoutChangingBounds(QVariant::fromValue(pointImage(400, 200)), true);
    EXPECT_EQ(sourceOf(picture), QRectF(100, 0, 200, 200));
    EXPECT_EQ(picture.GetNSBoundRect(), QRectF(0, 0, 100, 100));
    // A tall image is cut vertically: 100 × 100, starting at (400 - 100) / 2 = 150. The crop left
    // by the previous image must not influence this one.
    picture.setDataWithoutChangingBounds(QVariant::fromValue(pointImage(100, 400)), true);
    EXPECT_EQ(sourceOf(picture), QRectF(0, 150, 100, 100));

    Framed corner;
    corner.StartOperation(operModeResizing, nullptr, 0, 15);
    double dx = 40, dy = 0;
    // A corner drag keeps the frame's 200 : 150 proportions, so dx 40 calls for dy 40 × 150 / 200
    // = 30. Shift lifts the constraint, and the vector then passes unchanged.
    corner.ModifyVectorForConstrain(15, &dx, &dy, 0);
    EXPECT_DOUBLE_EQ(dy, 30);
    dx = 40, dy = 0;
    corner.ModifyVectorForConstrain(15, &dx, &dy, CQVComponent::kShiftModifier);
    EXPECT_DOUBLE_EQ(dy, 0);

    bool selected = false;
    actionType action = actionTypeNone;
    EXPECT_EQ(corner.PickMe(100, 100, selected, 2, action, 0), &corner);
    EXPECT_EQ(action, actionTypeBody);
    // x 10 is the frame's left edge. An unselected picture cannot be picked there; once selected,
    // the same point picks it and reports the frame instead of the body.
    EXPECT_EQ(corner.PickMe(10, 100, selected, 2, action, 0), nullptr);
    selected = true;
    EXPECT_EQ(corner.PickMe(10, 100, selected, 2, action, 0), &corner);
    EXPECT_EQ(action, actionTypeFrame);
}

TEST(CQVPictureMerge, CardsTakeTheirFilesInTurn)
{
    const Image blank = pointImage(3, 3);
    blank.setName(CQVPicture::kMergedImageBlank);
    const QStringList files = {writePng("a.png", 11), writePng("b.png", 12), writePng("c.png", 13)};
    const auto shownWidth = [](CQVPicture& p) { return p.getData()->getData().pixels().width(); };
    // Compares names rather than pixels, so the check does not depend on what the blank looks
    // like.
    const auto showsBlank = [](CQVPicture& p) {
        return p.getData()->getData().name() == CQVPicture::kMergedImageBlank;
    };

    CQVPicture picture;
    picture.setPictureSource(2);
    picture.setPictureSourceState(true);
    picture.setDataArray(files);
    picture.SetValue(1);
    EXPECT_EQ(shownWidth(picture), 11);
    // Card numbers start at 1 and wrap round the list: (5 - 1) % 3 = 1, the second file, 12 pixels
    // wide. Zero stands for no card and gives the blank, while Reset goes back to the first file.
    picture.SetValue(5);
    EXPECT_EQ(shownWidth(picture), 12);
    picture.SetValue(0);
    EXPECT_TRUE(showsBlank(picture));
    picture.Reset();
    EXPECT_EQ(shownWidth(picture), 11);
    // Clearing shows the transparent image, not the blank that marks a card without a usable file.
    picture.Clear();
    EXPECT_EQ(picture.getData()->getData().name(), CQVPicture::kTransparentImage);

    // A folder or a file that is no image shows the blank for its card only.
    QFile notAnImage(plenwick::test::tempPath("notes.png"));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a picture");
    // Closed before the picture reads it, so the text is on disk and not still in the buffer.
    notAnImage.close();
    picture.setDataArray({files[0], plenwick::test::tempDir(), notAnImage.fileName()});
    picture.SetValue(2);
    EXPECT_TRUE(showsBlank(picture));
    picture.SetValue(3);
    EXPECT_TRUE(showsBlank(picture));
    // (4 - 1) % 3 = 0 leads back to the good file, which shows that the failures before it left
    // nothing behind.
    picture.SetValue(4);
    EXPECT_EQ(shownWidth(picture), 11);

    // An empty list has no length to wrap by, so it must be caught before the remainder is taken.
    picture.setDataArray({});
    picture.SetValue(1);
    EXPECT_TRUE(showsBlank(picture));
}

TEST(CQVPictureCopy, CopyTakesImageAndCropButNotTheMergeState)
{
    Framed source;
    source.setSrcRect(0, 0, 200, 150);
    source.setPictureSource(2);
    source.setPictureSourceState(true);
    source.SetImageOpacity(0.5f);

    CQVPicture copy;
    // The source's frame is already cropped to 100 × 75. Applying the rectangle to the copy
    // through the usual scaling would halve it again to 50 × 37.5, so frame and rectangle have to
    // arrive as they are.
    copy.Copy(&source);
    EXPECT_EQ(copy.getPictureSource(), 0);
    EXPECT_FALSE(copy.getPictureSourceState());
    EXPECT_FLOAT_EQ(copy.GetImageOpacity(), 0.5f);
    EXPECT_EQ(copy.getData()->getData().pixels().width(), 400);
    EXPECT_EQ(sourceOf(copy), QRectF(0, 0, 200, 150));
    EXPECT_EQ(copy.GetNSBoundRect(), source.GetNSBoundRect()) << "the crop scales the frame once";
}

TEST_F(CQVPictureStorage, EveryAttributeRoundTrips)
{
    Framed source;
    source.setSrcRect(0, 0, 200, 150);
    source.SetImageOpacity(0.5f);
    source.SetDataPlacing(placingMode(3));
    source.SetTileScale(2.5);
    source.setPictureSource(2);
    source.setPictureSourceState(true);
    source.setDataArray({QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/b.jpg")});
    source.setReplaceable(true);
    source.SetAngle(0.25);

    const QVariantMap record = componenttest::recordOf(source);
    EXPECT_EQ(record.value("Class ID").toString(), QStringLiteral("Picture"));
    const std::unique_ptr<CQVPicture> read = readPicture(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getData()->getData().pixels().size(), QSize(400, 300));
    EXPECT_TRUE(read->hasSrcRect());
    EXPECT_EQ(sourceOf(*read), QRectF(0, 0, 200, 150));
    EXPECT_EQ(read->GetNSBoundRect(), source.GetNSBoundRect()) << "a stored crop is not rescaled";
    EXPECT_FLOAT_EQ(read->GetImageOpacity(), 0.5f);
    EXPECT_EQ(read->GetDataPlacing(), 3);
    EXPECT_DOUBLE_EQ(read->GetTileScale(), 2.5);
    EXPECT_EQ(read->getPictureSource(), 2);
    EXPECT_TRUE(read->getPictureSourceState());
    EXPECT_EQ(read->dataArray(), source.dataArray());
    EXPECT_TRUE(read->isReplaceable());
    EXPECT_DOUBLE_EQ(read->GetAngle(), 0.25);
    // Storing the picture just read must give the same record, which also covers keys that have no
    // check of their own above.
    EXPECT_EQ(componenttest::recordOf(*read), record);
}

TEST_F(CQVPictureStorage, MissingKeysAndOlderDocuments)
{
    Framed source;
    QVariantMap record = componenttest::recordOf(source);
    // Drops keys an older document may lack. The tile scale then falls back to the image's area,
    // 400 × 300 = 120000, and the merge settings to those of a new picture.
    record.remove("Tile Scale");
    record.remove("Picture Source");
    record.remove("Picture Source State");
    std::unique_ptr<CQVPicture> read = readPicture(record);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->GetTileScale(), 400.0 * 300.0) << "one tile per image point";
    EXPECT_EQ(read->getPictureSource(), 0);
    EXPECT_FALSE(read->getPictureSourceState());

    // Without an image the tile scale is at least 1; an old tint reads as
    // the tint of today.
    QVariantMap old{{QStringLiteral("Class ID"), QStringLiteral("Picture")},
                    {QStringLiteral("Tint"), QStringLiteral("YES")}};
    // A writing archive is used just to encode the colour in the archive's own form, which is then
    // moved into the hand-made record. Green differs from the default blue tint, so a match proves
    // the colour was read.
    CDDArchive colour(true, packageTypeFlat, CDDString());
    colour.SetData("Color", CDDColor(0, 1, 0, 1));
    old.insert(QStringLiteral("Color"), colour.dictionary().value(QStringLiteral("Color")));
    read = readPicture(old);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->GetTileScale(), 1.0);
    EXPECT_TRUE(read->isTintedImage());
    EXPECT_EQ(*read->GetTintImageColor(), CDDColor(0, 1, 0, 1));
}

TEST_F(CQVPictureStorage, StoredNamesStayInsideThePackage)
{
    const QVariantMap base{{QStringLiteral("Class ID"), QStringLiteral("Picture")}};
    QVariantMap record = base;
    record.insert(QStringLiteral("Data Ref"), QStringLiteral("image 3.png"));
    std::unique_ptr<CQVPicture> read =
        readPicture(record, packageTypePackage, QStringLiteral("/docs/card.pkg"));
    ASSERT_TRUE(read);
    // A plain file name is joined to the package path even though the test creates no such
    // package.
    EXPECT_EQ(read->getDataRef().getData(), QStringLiteral("/docs/card.pkg/image 3.png"));

    // A parent path, an absolute path and a subfolder: a stored name must be a bare file name, so
    // even a subfolder of the package is refused. The reference is left empty and the picture
    // still loads; the mask's reference follows the same rule.
    for (const char* name : {"../x.png", "/etc/passwd", "sub/x.png"}) {
        record = base;
        record.insert(QStringLiteral("Data Ref"), QString::fromLatin1(name));
        record.insert(QStringLiteral("Mask Data Ref"), QString::fromLatin1(name));
        read = readPicture(record, packageTypePackage, QStringLiteral("/docs/card.pkg"));
        ASSERT_TRUE(read) << name;
        EXPECT_TRUE(read->getDataRef().isEmpty()) << name;
        EXPECT_TRUE(read->getMask()->getDataRef().isEmpty()) << name;
    }
}

TEST_F(CQVPictureStorage, ClipArtIsReferredToByItsOwnName)
{
    const Image clip = pointImage(20, 10);
    clip.setName(QStringLiteral("FULLSIZE_star.png"));
    CQVPicture source;
    source.SetSize(20, 10);
    QVariantMap record = componenttest::recordOf(source);
    // Clip art is stored by its name, which finds the shared full-size image.
    record.insert(QStringLiteral("Picture"), QStringLiteral("star.png"));
    // With the file reference gone, the name under Picture is the one place the reference can come
    // from. It keeps the short name, without the FULLSIZE_ prefix of the image it finds.
    record.remove("Data Ref");
    const std::unique_ptr<CQVPicture> read = readPicture(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getDataRef().getData(), QStringLiteral("star.png"));
}

TEST(CQVPictureMerge, ShippedImagesStandInForMissingAndClearedCards)
{
    for (const QString& name : {CQVPicture::kMergedImageBlank, CQVPicture::kTransparentImage})
        EXPECT_TRUE(QFileInfo(QDir(applicationImagesPath()).filePath(name + QStringLiteral(".png")))
                        .isFile())
            << name.toStdString();

    CQVPicture picture;
    // An invalid value is not an error: the picture falls back to the blank, so getData() still
    // yields a valid image to draw.
    picture.SetObjectData(QVariant());
    const Image blank = picture.getData()->getData();
    EXPECT_EQ(blank.name(), CQVPicture::kMergedImageBlank);
    EXPECT_TRUE(blank.isValid());
    EXPECT_TRUE(blank.isSameImage(applicationImageNamed(CQVPicture::kMergedImageBlank)))
        << "one image, shared by every picture that shows it";

    picture.Clear();
    const QImage clear = picture.getData()->getData().pixels();
    // Fatal, because the loops below read 10 × 10 pixels and must not run past a smaller image.
    ASSERT_EQ(clear.size(), QSize(10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(qAlpha(clear.pixel(x, y)), 0);
    // The lookup takes names, not paths; one that climbs out of the image folder finds nothing.
    EXPECT_TRUE(applicationImageNamed(QStringLiteral("../Info")).isNull());
}

TEST_F(CQVPictureStorage, UnreadableMasksAreLoggedAndIgnored)
{
    const QString package = plenwick::test::tempPath(QStringLiteral("masks.pkg"));
    QDir().mkpath(package);
    QFile garbage(QDir(package).filePath(QStringLiteral("mask.png")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no picture at all");
    garbage.close();

    Framed source;
    QVariantMap record = componenttest::recordOf(source);
    // Removes the embedded mask, so the mask can come from the file reference alone.
    record.remove("Picture Mask");
    record.insert(QStringLiteral("Mask"), QStringLiteral("YES"));
    // One file exists but cannot be decoded, the other does not exist. Both must end in an empty
    // mask and the same message, naming the file.
    for (const char* name : {"mask.png", "missing.png"}) {
        record.insert(QStringLiteral("Mask Data Ref"), QString::fromLatin1(name));
        // A fresh capture per round, opened before the read, so a message from the first file
        // cannot satisfy the check for the second.
        drawingtest::MessageCapture log;
        const std::unique_ptr<CQVPicture> read = readPicture(record, packageTypePackage, package);
        ASSERT_TRUE(read) << name;
        EXPECT_TRUE(read->getMask()->getData().isNull()) << name;
        EXPECT_TRUE(log.messages().join(u'\n').contains(
            QStringLiteral("Corrupted Picture Mask: '%1'").arg(QString::fromLatin1(name))))
            << log.messages().join(u'\n').toStdString();

        // Masked with nothing to mask by, the picture still draws.
        QImage canvas = drawingtest::clearImage(100, 100);
        CDDDrawer drawer(&canvas, CDDDrawer::Target::Screen, true);
        read->Draw(&drawer, false, false, false);
        // The frame spans x 10 to 210 and y 20 to 170, so (50, 50) lies inside it, and the canvas
        // started out clear. Alpha there can only come from the picture.
        EXPECT_GT(qAlpha(canvas.pixel(50, 50)), 0) << name;
    }

    // Damaged mask data: logged, and the mask stays empty.
    record.remove("Mask Data Ref");
    record.insert(QStringLiteral("Picture Mask"), QByteArray("bplist00 damaged"));
    drawingtest::MessageCapture log;
    const std::unique_ptr<CQVPicture> read = readPicture(record);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->getMask()->getData().isNull());
    EXPECT_FALSE(log.messages().isEmpty());
}

TEST_F(CQVPictureStorage, PackagePicturesGetTheirOwnTemporaryCopy)
{
    // Starts from an empty temporary folder. A file left there under this name would push even the
    // first picture to a numbered name.
    CCEnvironment::removeTempPath();
    const QString name = QStringLiteral("fallback-photo.png");
    const QString first = plenwick::test::tempPath(QStringLiteral("first.pkg"));
    const QString second = plenwick::test::tempPath(QStringLiteral("second.pkg"));
    // Same file name, different widths: 11 and 17 tell later whose picture is whose.
    for (const auto& [folder, width] : {std::pair{first, 11}, std::pair{second, 17}}) {
        QDir().mkpath(folder);
        QImage pixels(width, 5, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        ASSERT_TRUE(pixels.save(QDir(folder).filePath(name), "PNG"));
    }
    const QVariantMap record{{QStringLiteral("Class ID"), QStringLiteral("Picture")},
                             {QStringLiteral("Data Ref"), name}};

    const std::unique_ptr<CQVPicture> a = readPicture(record, packageTypePackage, first);
    ASSERT_TRUE(a);
    // The first picture keeps referring to its file in the package, though a copy under the same
    // name now lies in the temporary folder.
    EXPECT_EQ(a->getDataRef().getData(), QDir(first).filePath(name));
    EXPECT_TRUE(QFileInfo::exists(QDir(CCEnvironment::tempPath()).filePath(name)));

    // Another document's file of the same name is in the temporary folder
    // already: this one gets a name of its own there, so that neither is
    // saved with the other's picture.
    const std::unique_ptr<CQVPicture> b = readPicture(record, packageTypePackage, second);
    ASSERT_TRUE(b);
    // Here the reference points at the temporary copy instead, with -1 added before the extension.
    const QString copy = b->getDataRef().getData();
    EXPECT_EQ(QFileInfo(copy).absolutePath(),
              QFileInfo(CCEnvironment::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("fallback-photo-1.png"));
    EXPECT_EQ(b->GetObjectData().value<Image>().pixelSize(), QSize(17, 5));
    // Checked after the second read, so it also shows that loading the second document did not
    // replace the first one's image.
    EXPECT_EQ(a->GetObjectData().value<Image>().pixelSize(), QSize(11, 5));
}
