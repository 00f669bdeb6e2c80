// Filled shapes: the owned fill picture and what the shape forwards to it,
// the menu it offers, drawing the picture clipped to the outline and the
// gradient fills, and storage with its compatibility rules.

#include "objects/CQVFilledBasicShape.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVDefComponentBox.h"
#include "model/CQVReadReport.h"
#include "objects/CQVPicture.h"
#include "objects/PageObjectKinds.h"
#include "objects/tests/ObjectsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>
#include <numbers>

using drawingtest::near;
using platform::Image;

namespace {

constexpr int kStar = 30;

QImage halves(int w, int h, QColor left, QColor right)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(left);
    QPainter p(&image);
    p.fillRect(QRect(w / 2, 0, w - w / 2, h), right);
    return image;
}

QVariant imageOf(const QImage& pixels)
{
    return QVariant::fromValue(Image::fromBitmap(pixels));
}

// A 100 × 100 shape of the kind at the origin, filled with the image,
// without an outline.
std::unique_ptr<CQVFilledBasicShape> imageFilled(int kind, const QImage& pixels)
{
    auto shape = std::make_unique<CQVFilledBasicShape>(0.0, 0.0, 100.0, 100.0, nullptr);
    shape->setType(compType(kind));
    shape->SetStroked(false);
    shape->SetFilled(true);
    shape->SetFillingType(fillTypeImage);
    shape->SetFillingPicture(imageOf(pixels), CDDString());
    shape->SetFillingStyle(fillingStretch);
    return shape;
}

// The shape drawn into a transparent 100 × 100 canvas: on screen, or on a
// bitmap as printing and export draw.
QImage drawn(CQVComponent& shape, bool screen = true, bool shadowPass = false)
{
    QImage canvas = drawingtest::clearImage(100, 100);
    CDDDrawer drawer(&canvas, screen ? CDDDrawer::Target::Screen : CDDDrawer::Target::Bitmap,
                     screen);
    drawer.mShadowPass = shadowPass;
    shape.Draw(&drawer, false, false, true);
    return canvas;
}

class FilledShapeTest : public objectstest::ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        CDDPictureArchiveCoder::install();
    }
};

std::unique_ptr<CQVFilledBasicShape> readShape(const CDDArchive& archive)
{
    std::unique_ptr<CQVComponent> object(
        CQVComponent::SerializeFromArchive(archive, nullptr, nullptr));
    auto* shape = dynamic_cast<CQVFilledBasicShape*>(object.get());
    if (shape)
        object.release();
    return std::unique_ptr<CQVFilledBasicShape>(shape);
}

// Writes the separate files of a package archive into the folder, as the
// document writer does.
void writePackageFiles(const CDDArchive& archive, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QVariant& entry : archive.packageContent()) {
        const QVariantMap file = entry.toMap();
        QFile out(QDir(folder).filePath(file.value("dataRef").toString()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.value("data").toByteArray());
    }
}

} // namespace

TEST_F(FilledShapeTest, PictureIsOfferedOnlyWhileTheShapeIsImageFilled)
{
    std::unique_ptr<CQVComponent> made =
        CQVComponentFactory::make(CQVComponentFactory::classFilledBasicShape, nullptr);
    auto* shape = dynamic_cast<CQVFilledBasicShape*>(made.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getClassID(), 19);
    EXPECT_EQ(shape->GetFillingType(), fillTypeColor);
    EXPECT_EQ(shape->GetFillingStyle(), fillingCover);
    ASSERT_NE(shape->fillPicture(), nullptr);
    EXPECT_TRUE(shape->fillPicture()->getData()->getData().isNull());
    EXPECT_FALSE(shape->hasImage());
    EXPECT_TRUE(shape->canSetImage());
    EXPECT_EQ(shape->GetMenuAllowMask(), 64);
    EXPECT_EQ(shape->GetQVFillingPicture(), nullptr);

    // Without an image the picture's attributes are neither read nor set.
    EXPECT_DOUBLE_EQ(shape->GetTileScale(), 7621.0);
    shape->SetTileScale(3.0);
    shape->SetMasked(true);
    shape->setTintedImage(true);
    EXPECT_DOUBLE_EQ(shape->fillPicture()->GetTileScale(), 7621.0);
    EXPECT_FALSE(shape->fillPicture()->IsMasked());
    EXPECT_FALSE(shape->isTintedImage());
    EXPECT_EQ(shape->GetTintImageColor(), nullptr);
    EXPECT_EQ(shape->getMask(), nullptr);
    // The image opacity belongs to the picture whatever the fill.
    shape->SetImageOpacity(0.25f);
    EXPECT_FLOAT_EQ(shape->fillPicture()->GetImageOpacity(), 0.25f);

    shape->SetFilled(true);
    shape->SetFillingType(fillTypeImage);
    EXPECT_TRUE(shape->hasImage());
    EXPECT_EQ(shape->GetMenuAllowMask(), 4);
    EXPECT_EQ(shape->GetQVFillingPicture(), shape->fillPicture());
    shape->SetTileScale(3.0);
    shape->SetDataPlacing(placingTiles);
    EXPECT_DOUBLE_EQ(shape->GetTileScale(), 3.0);
    EXPECT_EQ(shape->GetDataPlacing(), placingTiles);
    shape->SetFillingPicture(imageOf(halves(20, 10, Qt::red, Qt::blue)),
                             CDDString(QStringLiteral("photo.png")));
    EXPECT_EQ(shape->GetFillingPicture().value<Image>().pixelSize(), QSize(20, 10));
    EXPECT_EQ(shape->fillPicture()->getDataRef().getData(), QStringLiteral("photo.png"));

    // Switching the fill off hides the picture, which stays attached.
    CQVPicture* picture = shape->fillPicture();
    shape->SetFilled(false);
    EXPECT_EQ(shape->GetMenuAllowMask(), 64);
    EXPECT_EQ(shape->GetQVFillingPicture(), nullptr);
    EXPECT_EQ(shape->fillPicture(), picture);
    EXPECT_DOUBLE_EQ(picture->GetTileScale(), 3.0);
}

TEST_F(FilledShapeTest, StylesAndReplacementsCopyThePicture)
{
    const std::unique_ptr<CQVFilledBasicShape> style =
        imageFilled(kStar, halves(20, 10, Qt::red, Qt::blue));
    style->SetFillingStyle(fillingFit);
    style->SetImageOpacity(0.5f);

    CQVFilledBasicShape copy(style.get());
    EXPECT_TRUE(copy.hasImage());
    EXPECT_EQ(copy.GetFillingStyle(), fillingFit);
    EXPECT_NE(copy.fillPicture(), style->fillPicture());
    EXPECT_EQ(copy.fillPicture()->getData()->getData().pixelSize(), QSize(20, 10));
    EXPECT_FLOAT_EQ(copy.GetImageOpacity(), 0.5f);

    // The document's default shape style carries no picture.
    CQVDefComponentBox defaults;
    defaults.Init();
    CQVFilledBasicShape plain(&defaults);
    EXPECT_EQ(plain.GetFillingStyle(), fillingCover);
    EXPECT_TRUE(plain.fillPicture()->getData()->getData().isNull());

    plain.SetQVFillingPicture(style->fillPicture());
    EXPECT_EQ(plain.fillPicture()->getData()->getData().pixelSize(), QSize(20, 10));
    EXPECT_NE(plain.fillPicture(), style->fillPicture());
}

TEST_F(FilledShapeTest, FillingModeIsStoredWithStretchAndFillExchanged)
{
    const struct
    {
        fillingMode mode;
        const char* stored;
    } cases[] = {{fillingStretch, "1"}, {fillingCover, "0"}, {fillingFit, "2"}};
    for (const auto& c : cases) {
        CQVFilledBasicShape shape(nullptr);
        shape.SetFillingStyle(c.mode);
        const QVariantMap record = objectstest::recordOf(shape);
        EXPECT_EQ(record.value("Filling Mode").toString(), QString::fromLatin1(c.stored));
        const std::unique_ptr<CQVFilledBasicShape> read =
            readShape(objectstest::readingArchive(record));
        ASSERT_TRUE(read) << c.stored;
        EXPECT_EQ(read->GetFillingStyle(), c.mode) << c.stored;
    }

    // Files written without the key read as the constructed mode the stored
    // way round: a shape made with "Fill" shows "Stretch", and back.
    CQVFilledBasicShape shape(nullptr);
    QVariantMap record = objectstest::recordOf(shape);
    record.remove("Filling Mode");
    std::unique_ptr<CQVFilledBasicShape> read = readShape(objectstest::readingArchive(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetFillingStyle(), fillingStretch);
    CQVFilledBasicShape stretched(nullptr);
    stretched.SetFillingStyle(fillingStretch);
    stretched.Serialize(objectstest::readingArchive(record), nullptr);
    EXPECT_EQ(stretched.GetFillingStyle(), fillingCover);
}

TEST_F(FilledShapeTest, NestedRecordOfAnotherKindLeavesAnEmptyPicture)
{
    const std::unique_ptr<CQVFilledBasicShape> source =
        imageFilled(kStar, halves(20, 10, Qt::red, Qt::blue));
    QVariantMap record = objectstest::recordOf(*source);
    ASSERT_EQ(record.value("QV Picture").toMap().value("Class ID").toString(),
              QStringLiteral("Picture"));
    std::unique_ptr<CQVFilledBasicShape> read = readShape(objectstest::readingArchive(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fillPicture()->getData()->getData().pixelSize(), QSize(20, 10));

    CQVBoxField other(nullptr);
    record.insert(QStringLiteral("QV Picture"), objectstest::recordOf(other));
    CQVReadReport report;
    read = readShape(objectstest::readingArchive(record));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->hasImage());
    EXPECT_TRUE(read->fillPicture()->getData()->getData().isNull());
    EXPECT_TRUE(report.isPartial()) << "the reader is told what was left out";

    record.remove("QV Picture");
    read = readShape(objectstest::readingArchive(record));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->fillPicture()->getData()->getData().isNull());
}

TEST_F(FilledShapeTest, ImageFilledStarPaintsNothingOutsideTheStar)
{
    QImage red(100, 100, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    const std::unique_ptr<CQVFilledBasicShape> star = imageFilled(kStar, red);
    const platform::BezierPath outline = star->GetPath();
    ASSERT_FALSE(outline.isEmpty());

    // Where the outline may reach at all: the star filled with antialiasing,
    // grown by a pixel for the resampling of the picture.
    QImage reach = drawingtest::clearImage(100, 100);
    {
        QPainter p(&reach);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(outline.painterPath(), Qt::black);
    }
    const auto reached = [&reach](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (reach.rect().contains(x + dx, y + dy) && qAlpha(reach.pixel(x + dx, y + dy)))
                    return true;
        return false;
    };

    for (const bool screen : {true, false}) {
        const QImage canvas = drawn(*star, screen);
        EXPECT_TRUE(near(canvas.pixel(50, 55), Qt::red)) << screen;
        int stray = 0, painted = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (qAlpha(canvas.pixel(x, y)) == 0)
                    continue;
                ++painted;
                if (!reached(x, y))
                    ++stray;
            }
        }
        EXPECT_EQ(stray, 0) << (screen ? "screen" : "bitmap");
        // The star covers well under the box: a picture drawn unclipped
        // would fill all of it.
        EXPECT_LT(painted, 6000) << (screen ? "screen" : "bitmap");
        EXPECT_GT(painted, 1500) << (screen ? "screen" : "bitmap");
    }
}

TEST_F(FilledShapeTest, PictureTakesTheShapesTurnAndMirrors)
{
    const std::unique_ptr<CQVFilledBasicShape> shape =
        imageFilled(CQVBoxField::kindRectangle, halves(20, 20, Qt::red, Qt::blue));
    QImage canvas = drawn(*shape);
    EXPECT_TRUE(near(canvas.pixel(10, 50), Qt::red));
    EXPECT_TRUE(near(canvas.pixel(90, 50), Qt::blue));

    shape->setFlipX(true);
    canvas = drawn(*shape);
    EXPECT_TRUE(near(canvas.pixel(10, 50), Qt::blue));
    EXPECT_TRUE(shape->fillPicture()->IsFlipX());

    // Mirrored, then a quarter turn: the picture's right half is on top.
    shape->SetAngle(std::numbers::pi / 2);
    canvas = drawn(*shape);
    EXPECT_TRUE(near(canvas.pixel(50, 10), Qt::blue));
    EXPECT_TRUE(near(canvas.pixel(50, 90), Qt::red));

    shape->SetAngle(std::numbers::pi / 6);
    shape->SetOrigin(4, 6);
    drawn(*shape);
    EXPECT_DOUBLE_EQ(shape->fillPicture()->GetAngle(), std::numbers::pi / 6);
    EXPECT_EQ(shape->fillPicture()->GetNSBoundRect(), shape->GetNSBoundRect());

    // The shadow pass draws the shape upright itself; the picture keeps its
    // turn meanwhile.
    shape->SetAngle(std::numbers::pi / 3);
    drawn(*shape, true, true);
    EXPECT_DOUBLE_EQ(shape->fillPicture()->GetAngle(), std::numbers::pi / 6);
}

TEST_F(FilledShapeTest, GradientShadowPassUsesTheFirstColour)
{
    CQVFilledBasicShape shape(0.0, 0.0, 100.0, 100.0, nullptr);
    shape.SetStroked(false);
    shape.SetFilled(true);
    const CDDColor first(1, 0, 0, 1), second(0, 0, 1, 1);
    shape.SetFirstGradientFillColor(&first);
    shape.SetSecondGradientFillColor(&second);
    for (const fillType type : {fillTypeLinearGradient, fillTypeRadialGradient}) {
        shape.SetFillingType(type);
        const QImage silhouette = drawn(shape, true, true);
        bool onlyFirst = true;
        for (int y = 2; y < 98; y += 4)
            for (int x = 2; x < 98; x += 4)
                onlyFirst &= near(silhouette.pixel(x, y), Qt::red);
        EXPECT_TRUE(onlyFirst) << type;

        // Outside the shadow pass both colours show.
        const QImage painted = drawn(shape);
        bool second = false;
        for (int y = 2; y < 98; y += 4)
            for (int x = 2; x < 98; x += 4)
                second |= qBlue(painted.pixel(x, y)) > 200;
        EXPECT_TRUE(second) << type;
    }
}

TEST_F(FilledShapeTest, RoundTripsFlatAndInAPackage)
{
    const std::unique_ptr<CQVFilledBasicShape> shape =
        imageFilled(kStar, halves(20, 10, Qt::red, Qt::blue));
    shape->SetFillingStyle(fillingFit);
    shape->SetImageOpacity(0.5f);
    shape->SetTileScale(2.5);
    shape->SetAngle(0.25);
    shape->setFlipY(true);

    CQVPicture picture;
    picture.SetObjectData(imageOf(halves(40, 30, Qt::green, Qt::blue)));
    picture.SetSize(40, 30);
    picture.setSrcRect(0, 0, 20, 30);
    picture.SetImageOpacity(0.75f);

    // Flat: every value in the record, as copies and the pasteboard use it.
    const QVariantMap shapeRecord = objectstest::recordOf(*shape);
    std::unique_ptr<CQVFilledBasicShape> read = readShape(objectstest::readingArchive(shapeRecord));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->hasImage());
    EXPECT_EQ(read->getType(), kStar);
    EXPECT_EQ(read->GetFillingStyle(), fillingFit);
    EXPECT_FLOAT_EQ(read->GetImageOpacity(), 0.5f);
    EXPECT_DOUBLE_EQ(read->GetTileScale(), 2.5);
    EXPECT_EQ(read->GetFillingPicture().value<Image>().pixelSize(), QSize(20, 10));
    EXPECT_EQ(objectstest::recordOf(*read), shapeRecord);
    const std::unique_ptr<CQVComponent> flatPicture = objectstest::throughXml(picture);
    ASSERT_TRUE(flatPicture);
    EXPECT_EQ(flatPicture->GetObjectData().value<Image>().pixelSize(), QSize(40, 30));

    // Package: the bytes go to files beside the record, which the reader
    // finds again in the package folder.
    const QString package = plenwick::test::tempPath(QStringLiteral("card.pkg"));
    for (CQVComponent* object :
         {static_cast<CQVComponent*>(shape.get()), static_cast<CQVComponent*>(&picture)}) {
        CDDArchive writing(true, packageTypePackage, CDDString(package));
        object->Serialize(writing, nullptr);
        ASSERT_FALSE(writing.packageContent().isEmpty());
        writePackageFiles(writing, package);

        CDDArchive reading(false, packageTypePackage, CDDString(package));
        reading.setDictionary(writing.dictionary());
        std::unique_ptr<CQVComponent> back(
            CQVComponent::SerializeFromArchive(reading, nullptr, nullptr));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getClassID(), object->getClassID());
        CQVComponent* backPicture =
            back->getClassID() == CQVFilledBasicShape::kClassID
                ? static_cast<CQVFilledBasicShape*>(back.get())->fillPicture()
                : back.get();
        CQVComponent* sourcePicture = object == shape.get() ? shape->fillPicture() : object;
        EXPECT_EQ(backPicture->GetObjectData().value<Image>().pixelSize(),
                  sourcePicture->GetObjectData().value<Image>().pixelSize());
        EXPECT_FLOAT_EQ(back->GetImageOpacity(), object->GetImageOpacity());
    }
}
