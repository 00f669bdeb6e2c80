// Pictures: attributes, cropping through the source rectangle, crop-mode
// moves and handle drags, and the per-card merge of image files.

#include "objects/CQVPicture.h"

#include "model/IEditingView.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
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
    Framed()
    {
        SetObjectData(QVariant::fromValue(pointImage(400, 300)));
        SetOrigin(10, 20);
        SetSize(200, 150);
    }
};

QRectF sourceOf(const CQVPicture& p)
{
    return {p.getSrcRectX(), p.getSrcRectY(), p.getSrcRectWidth(), p.getSrcRectHeight()};
}

QString writePng(const QString& name, int width)
{
    QImage pixels(width, 5, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    const QString path = plenwick::test::tempPath(name);
    EXPECT_TRUE(pixels.save(path, "PNG"));
    return path;
}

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

    picture.setPictureSourceState(true);
    EXPECT_FALSE(picture.haveIterator()) << "the merged person's photo is not iterated";
    picture.setPictureSource(2);
    EXPECT_TRUE(picture.haveIterator());

    picture.SetFilled(true);
    EXPECT_TRUE(picture.isTintedImage()) << "turning the fill on makes it the tint";
    picture.SetOpacity(0.25f);
    EXPECT_NEAR(picture.GetTintImageColor()->getOpacity(), 0.25f, 1e-3);
}

TEST(CQVPictureCrop, CroppingKeepsTheDisplayScale)
{
    Framed picture;
    picture.setSrcRect(0, 0, 200, 150);
    EXPECT_TRUE(picture.hasSrcRect());
    EXPECT_DOUBLE_EQ(picture.GetSizeX(), 100);
    EXPECT_DOUBLE_EQ(picture.GetSizeY(), 75);
    picture.setSrcRect(0, 0, 100, 150); // from the old rectangle's scale
    EXPECT_DOUBLE_EQ(picture.GetSizeX(), 50);
    EXPECT_DOUBLE_EQ(picture.GetSizeY(), 75);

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
    picture.setSrcRect(0, 0, 0, 150); // a rectangle of no width
    const QRectF before = sourceOf(picture);
    const QRectF frame = picture.GetNSBoundRect();
    picture.setSrcRect(10, 10, 100, 100);
    EXPECT_EQ(sourceOf(picture), before);
    EXPECT_EQ(picture.GetNSBoundRect(), frame);

    Framed flat;
    flat.SetSize(0, 150);
    const View crop(true);
    flat.StartOperation(operModeObjectPressed, &crop, 0, 0);
    flat.Move(10, 0, &crop);
    EXPECT_FALSE(flat.hasSrcRect()) << "a frame of no width gives no scale to slide by";
    int handle = 14;
    flat.MoveDot(handle, 5, 0, &crop);
    EXPECT_FALSE(flat.hasSrcRect());
    EXPECT_DOUBLE_EQ(flat.GetSizeX(), 0);
}

TEST(CQVPictureCrop, CropMoveSlidesTheImage)
{
    const View crop(true), plain(false);
    Framed picture;
    picture.StartOperation(operModeObjectPressed, &crop, 0, 0);
    EXPECT_FALSE(picture.hasSrcRect());
    EXPECT_DOUBLE_EQ(picture.getLastSrcWidth(), 400) << "the whole image is the starting rectangle";
    picture.Move(10, 0, &crop);
    EXPECT_DOUBLE_EQ(picture.getSrcRectX(), -20);
    EXPECT_DOUBLE_EQ(picture.GetOriginX(), 10) << "the frame stays";
    EXPECT_DOUBLE_EQ(picture.GetSizeX(), 200);

    Framed flipped;
    flipped.setFlipX(true);
    flipped.Move(10, 0, &crop);
    EXPECT_DOUBLE_EQ(flipped.getSrcRectX(), 20);

    // Down the page is down the image, whose y runs up.
    Framed down;
    down.Move(0, 10, &crop);
    EXPECT_DOUBLE_EQ(down.getSrcRectY(), 20);

    Framed moved;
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
    picture.MoveDot(handle, 0, 10, &crop);
    EXPECT_EQ(sourceOf(picture), QRectF(0, -20, 400, 320));
    EXPECT_EQ(picture.GetNSBoundRect(), QRectF(10, 20, 200, 160));

    // The right edge goes left 50 points: 100 units fewer on the right.
    Framed right;
    handle = 14;
    right.MoveDot(handle, -50, 0, &crop);
    EXPECT_EQ(sourceOf(right), QRectF(0, 0, 300, 300));
    EXPECT_EQ(right.GetNSBoundRect(), QRectF(10, 20, 150, 150));

    // Mirrored, the frame's right edge shows the image's left side.
    Framed mirrored;
    mirrored.setFlipX(true);
    handle = 14;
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
    picture.setDataWithoutChangingBounds(QVariant::fromValue(pointImage(400, 200)), true);
    EXPECT_EQ(sourceOf(picture), QRectF(100, 0, 200, 200));
    EXPECT_EQ(picture.GetNSBoundRect(), QRectF(0, 0, 100, 100));
    picture.setDataWithoutChangingBounds(QVariant::fromValue(pointImage(100, 400)), true);
    EXPECT_EQ(sourceOf(picture), QRectF(0, 150, 100, 100));

    Framed corner;
    corner.StartOperation(operModeResizing, nullptr, 0, 15);
    double dx = 40, dy = 0;
    corner.ModifyVectorForConstrain(15, &dx, &dy, 0);
    EXPECT_DOUBLE_EQ(dy, 30);
    dx = 40, dy = 0;
    corner.ModifyVectorForConstrain(15, &dx, &dy, CQVComponent::kShiftModifier);
    EXPECT_DOUBLE_EQ(dy, 0);

    bool selected = false;
    actionType action = actionTypeNone;
    EXPECT_EQ(corner.PickMe(100, 100, selected, 2, action, 0), &corner);
    EXPECT_EQ(action, actionTypeBody);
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
    const auto showsBlank = [](CQVPicture& p) {
        return p.getData()->getData().name() == CQVPicture::kMergedImageBlank;
    };

    CQVPicture picture;
    picture.setPictureSource(2);
    picture.setPictureSourceState(true);
    picture.setDataArray(files);
    picture.SetValue(1);
    EXPECT_EQ(shownWidth(picture), 11);
    picture.SetValue(5);
    EXPECT_EQ(shownWidth(picture), 12);
    picture.SetValue(0);
    EXPECT_TRUE(showsBlank(picture));
    picture.Reset();
    EXPECT_EQ(shownWidth(picture), 11);
    picture.Clear();
    EXPECT_EQ(picture.getData()->getData().name(), CQVPicture::kTransparentImage);

    // A folder or a file that is no image shows the blank for its card only.
    QFile notAnImage(plenwick::test::tempPath("notes.png"));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a picture");
    notAnImage.close();
    picture.setDataArray({files[0], plenwick::test::tempDir(), notAnImage.fileName()});
    picture.SetValue(2);
    EXPECT_TRUE(showsBlank(picture));
    picture.SetValue(3);
    EXPECT_TRUE(showsBlank(picture));
    picture.SetValue(4);
    EXPECT_EQ(shownWidth(picture), 11);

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
    copy.Copy(&source);
    EXPECT_EQ(copy.getPictureSource(), 0);
    EXPECT_FALSE(copy.getPictureSourceState());
    EXPECT_FLOAT_EQ(copy.GetImageOpacity(), 0.5f);
    EXPECT_EQ(copy.getData()->getData().pixels().width(), 400);
    EXPECT_EQ(sourceOf(copy), QRectF(0, 0, 200, 150));
    EXPECT_EQ(copy.GetNSBoundRect(), source.GetNSBoundRect()) << "the crop scales the frame once";
}
