#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPicture.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "drawing/tests/PictureTestSupport.h"
#include "foundation/PictureHelpers.h"

#include <QPdfWriter>
#include <QtEndian>
#include <numbers>
#include <poppler-qt6.h>

namespace {

using drawingtest::near;
using picturetest::halves;
using picturetest::solid;
using platform::BezierPath;
using platform::Image;

// The picture settings of one draw call, with the defaults of a plain
// picture object.
struct Settings
{
    QRectF rect{0, 0, 100, 100};
    bool masked = false;
    const CDDPicture* mask = nullptr;
    bool tinted = false;
    const CDDColor* tint = nullptr;
    float opacity = 1.0f;
    int placing = 0;
    double angle = 0;
    bool flipX = false, flipY = false;
    bool rotatedBounds = false;
    float tileArea = 0;
    BezierPath* clip = nullptr;
    double shapeAngle = 0;
    int filling = fillingStretch;
    const CDDColor* frameColor = nullptr;
    const CDDPen* framePen = nullptr;
    bool filled = false;
    double g1 = 0, g2 = 0, g3 = 0, g4 = 0;
    const CDDColor* c1 = nullptr;
    const CDDColor* c2 = nullptr;
    int fillType = 0;
};

void drawWith(CDDPicture& picture, const CDDDrawer& drawer, const Settings& s)
{
    picture.draw(s.rect.x(), s.rect.y(), s.rect.width(), s.rect.height(), s.masked, s.mask,
                 s.tinted, s.tint, s.opacity, &drawer, s.placing, s.angle, s.flipX, s.flipY,
                 s.rotatedBounds, s.tileArea, s.clip, s.shapeAngle, s.filling, 0, s.frameColor,
                 s.framePen, s.filled, s.g1, s.g2, s.g3, s.g4, s.c1, s.c2, s.fillType);
}

// Draws on screen at scale 1 into a transparent canvas of 100 x 100 pixels
// (or the size given), optionally during a shadow pass.
QImage onScreen(CDDPicture& picture, const Settings& s, QSize size = QSize(100, 100),
                double scale = 1.0, bool shadowPass = false)
{
    QImage canvas = drawingtest::clearImage(size.width(), size.height());
    CDDDrawer drawer(&canvas, CDDDrawer::Target::Screen, true);
    drawer.mScale = scale;
    drawer.mShadowPass = shadowPass;
    if (scale != 1.0)
        drawer.painter()->scale(scale, scale);
    drawWith(picture, drawer, s);
    return canvas;
}

class PictureDrawing : public picturetest::PictureFixture
{
};

TEST(PicturePlacement, FitAndCoverKeepProportionsCentred)
{
    const QRectF box(10, 20, 100, 100);
    EXPECT_EQ(imageRectForImage(QSizeF(200, 100), box), QRectF(10, 45, 100, 50));
    EXPECT_EQ(imageRectForImage(QSizeF(100, 200), box), QRectF(35, 20, 50, 100));
    EXPECT_EQ(imageRectForImageOut(QSizeF(200, 100), box), QRectF(-40, 20, 200, 100));
    EXPECT_EQ(imageRectForImageOut(QSizeF(100, 200), box), QRectF(10, -30, 100, 200));
}

TEST_F(PictureDrawing, NegativeSizeDrawsNothingAndSaysWhich)
{
    CDDPicture picture(Image::fromBitmap(solid(10, 10, Qt::red)));
    picture.setDataRef(CDDString(QStringLiteral("si4-4.tif")));
    drawingtest::MessageCapture capture;
    Settings s;
    s.rect = QRectF(10, 10, -20, 30);
    const QImage canvas = onScreen(picture, s);
    EXPECT_EQ(capture.messages(),
              QStringList{
                  QStringLiteral("Negative size of the 'si4-4.tif' image. Can't draw the image.")});
    EXPECT_EQ(qAlpha(canvas.pixel(5, 20)), 0);
    EXPECT_TRUE(picture.cacheImage().isNull());
}

TEST_F(PictureDrawing, FittedAndFilledPlacement)
{
    CDDPicture picture(Image::fromBitmap(halves(200, 100, Qt::red, Qt::blue)));
    Settings s;
    s.filling = fillingFit;
    QImage canvas = onScreen(picture, s);
    EXPECT_EQ(qAlpha(canvas.pixel(50, 10)), 0); // above the fitted band
    EXPECT_TRUE(near(canvas.pixel(20, 50), Qt::red));
    EXPECT_TRUE(near(canvas.pixel(80, 50), Qt::blue));

    s.filling = fillingCover;
    canvas = onScreen(picture, s);
    // The middle half of the picture fills the box: both colours, no gaps.
    EXPECT_TRUE(near(canvas.pixel(10, 10), Qt::red));
    EXPECT_TRUE(near(canvas.pixel(90, 90), Qt::blue));
}

TEST_F(PictureDrawing, CacheIsNoLargerThanTheBitmapUnlessClippedAndStaysInBudget)
{
    CDDPicture picture(Image::fromBitmap(solid(100, 50, Qt::red)));
    Settings s;
    s.rect = QRectF(0, 0, 400, 400);
    const QImage canvas = onScreen(picture, s, QSize(400, 400));
    EXPECT_EQ(picture.cacheImage().size(), QSize(100, 50));
    EXPECT_TRUE(near(canvas.pixel(390, 390), Qt::red)); // stretched when drawn

    BezierPath clip = BezierPath::rect(s.rect);
    s.clip = &clip;
    onScreen(picture, s, QSize(400, 400));
    EXPECT_EQ(picture.cacheImage().size(), QSize(400, 400));

    // A high zoom does not make a cache beyond the pixel budget.
    onScreen(picture, s, QSize(10, 10), 100.0);
    const QSize big = picture.cacheImage().size();
    EXPECT_LE(qint64(big.width()) * big.height(), CDDPicture::kMaxCachePixels);
    EXPECT_GT(big.width(), 2000);
    EXPECT_EQ(big.width(), big.height());
}

TEST_F(PictureDrawing, CacheIsRebuiltWhenItsKeyChanges)
{
    CDDPicture picture(Image::fromBitmap(solid(20, 20, Qt::red)));
    Settings s;
    onScreen(picture, s);
    const qint64 first = picture.cacheImage().cacheKey();
    onScreen(picture, s);
    EXPECT_EQ(picture.cacheImage().cacheKey(), first); // nothing changed

    s.opacity = 0.5f;
    const QImage faded = onScreen(picture, s);
    EXPECT_NE(picture.cacheImage().cacheKey(), first);
    EXPECT_NEAR(qAlpha(faded.pixel(50, 50)), 128, 3);

    const qint64 second = picture.cacheImage().cacheKey();
    picture.updateCash();
    onScreen(picture, s);
    EXPECT_NE(picture.cacheImage().cacheKey(), second);

    const qint64 third = picture.cacheImage().cacheKey();
    picture.setSrcRect(0, 0, 10, 10);
    onScreen(picture, s);
    EXPECT_NE(picture.cacheImage().cacheKey(), third);
}

TEST_F(PictureDrawing, TilesOfTheTileArea)
{
    // A square picture, red on the left, blue on the right; tiles of 2500
    // square points are 50 x 50.
    CDDPicture picture(Image::fromBitmap(halves(10, 10, Qt::red, Qt::blue)));
    Settings s;
    s.rect = QRectF(0, 0, 200, 100);
    s.placing = placingTiles;
    s.tileArea = 2500;
    const QImage canvas = onScreen(picture, s, QSize(200, 100));
    for (const int x : {10, 60, 110, 160})
        EXPECT_TRUE(near(canvas.pixel(x, 10), Qt::red, 40)) << x;
    for (const int x : {40, 90, 140, 190})
        EXPECT_TRUE(near(canvas.pixel(x, 80), Qt::blue, 40)) << x;
}

TEST_F(PictureDrawing, MaskAndOpacity)
{
    CDDPicture picture(Image::fromBitmap(solid(20, 20, Qt::red)));
    QImage maskPixels(20, 20, QImage::Format_ARGB32_Premultiplied);
    maskPixels.fill(Qt::transparent);
    {
        QPainter p(&maskPixels);
        p.fillRect(0, 0, 10, 20, Qt::black); // opaque on the left half
    }
    CDDPicture mask(Image::fromBitmap(maskPixels));
    Settings s;
    s.masked = true;
    s.mask = &mask;
    QImage canvas = onScreen(picture, s);
    EXPECT_TRUE(near(canvas.pixel(20, 50), Qt::red));
    EXPECT_EQ(qAlpha(canvas.pixel(80, 50)), 0);

    // A mask picture without image: the opacity alone applies.
    CDDPicture emptyMask;
    s.mask = &emptyMask;
    s.opacity = 0.5f;
    canvas = onScreen(picture, s);
    EXPECT_NEAR(qAlpha(canvas.pixel(20, 50)), 128, 3);
    EXPECT_NEAR(qAlpha(canvas.pixel(80, 50)), 128, 3);
}

TEST_F(PictureDrawing, TintTakesThePicturesShape)
{
    QImage pixels = drawingtest::clearImage(20, 20);
    {
        QPainter p(&pixels);
        p.fillRect(0, 0, 10, 20, Qt::red);
    }
    CDDPicture picture(Image::fromBitmap(pixels));
    const CDDColor green(0, 1, 0, 1);
    Settings s;
    s.tinted = true;
    s.tint = &green;
    const QImage canvas = onScreen(picture, s);
    EXPECT_TRUE(near(canvas.pixel(20, 50), Qt::green));
    EXPECT_EQ(qAlpha(canvas.pixel(80, 50)), 0);
}

TEST_F(PictureDrawing, GradientColoursTheOpaquePicture)
{
    CDDPicture picture(Image::fromBitmap(solid(20, 20, Qt::white)));
    const CDDColor top(1, 0, 0, 1), bottom(0, 0, 1, 1);
    Settings s;
    s.filled = true;
    s.fillType = 2;
    s.c1 = &top;
    s.c2 = &bottom;
    const QImage canvas = onScreen(picture, s);
    EXPECT_GT(qRed(canvas.pixel(50, 3)), 200);
    EXPECT_GT(qBlue(canvas.pixel(50, 96)), 200);
}

TEST_F(PictureDrawing, MirrorsAndShadowPass)
{
    CDDPicture picture(Image::fromBitmap(halves(20, 20, Qt::red, Qt::blue)));
    Settings s;
    s.flipX = true;
    QImage canvas = onScreen(picture, s);
    EXPECT_TRUE(near(canvas.pixel(10, 50), Qt::blue));
    // The silhouette of a shadow is drawn unmirrored.
    canvas = onScreen(picture, s, QSize(100, 100), 1.0, true);
    EXPECT_TRUE(near(canvas.pixel(10, 50), Qt::red));

    // A quarter turn puts the left half on top.
    s.flipX = false;
    s.angle = std::numbers::pi / 2;
    canvas = onScreen(picture, s);
    EXPECT_TRUE(near(canvas.pixel(50, 10), Qt::red));
    EXPECT_TRUE(near(canvas.pixel(50, 90), Qt::blue));
}

TEST_F(PictureDrawing, FrameIsStrokedWithThePen)
{
    CDDPicture picture(Image::fromBitmap(solid(20, 20, Qt::white)));
    const CDDColor black(0, 0, 0, 1);
    CDDPen pen;
    pen.mWidth = 4;
    Settings s;
    s.rect = QRectF(10, 10, 80, 80);
    s.frameColor = &black;
    s.framePen = &pen;
    const QImage canvas = onScreen(picture, s);
    EXPECT_TRUE(near(canvas.pixel(10, 50), Qt::black));
    EXPECT_TRUE(near(canvas.pixel(50, 50), Qt::white));
}

TEST_F(PictureDrawing, DataIsLoadedFromItsReferenceOnFirstDraw)
{
    const QString file = plenwick::test::tempPath(QStringLiteral("card.bcard/si1-1.png"));
    picturetest::writeFile(file, picturetest::encoded(solid(4, 4, Qt::green), "png"));
    CDDPicture picture;
    picture.setDataRef(CDDString(file));
    const QImage canvas = onScreen(picture, Settings());
    EXPECT_TRUE(picture.getData().isValid());
    EXPECT_TRUE(near(canvas.pixel(50, 50), Qt::green));
}

// ---- Paper and PDF -------------------------------------------------------------------

QByteArray toPdf(CDDPicture& picture, const Settings& s, const QSizeF& page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(
            QPageLayout(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        CDDDrawer drawer(&writer, CDDDrawer::Target::Pdf, false);
        drawer.mScale = 600.0 / 72.0;
        drawWith(picture, drawer, s);
    }
    return bytes;
}

QImage rendered(const QByteArray& pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc)
        return QImage();
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    return page ? page->renderToImage(72, 72) : QImage();
}

TEST_F(PictureDrawing, PdfPicturesStayVectorsOnPaper)
{
    const Image vector = Image::fromData(picturetest::pdfBytes(QSizeF(50, 50), Qt::red));
    ASSERT_EQ(vector.representation(), Image::Representation::Pdf);
    CDDPicture picture(vector);
    Settings s;
    s.rect = QRectF(20, 10, 100, 60);
    s.filling = fillingFit;
    const QByteArray pdf = toPdf(picture, s, QSizeF(200, 100));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_FALSE(pdf.contains("/Subtype /Image")); // no bitmap in the output
    const QImage page = rendered(pdf);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(near(page.pixel(70, 40), Qt::red, 20));   // fitted: 40..100 x 10..70
    EXPECT_TRUE(near(page.pixel(30, 40), Qt::white, 20)); // left of the fitted square
    EXPECT_TRUE(picture.cacheImage().isNull());           // no screen cache on paper

    // With an opacity the picture is composed off screen first.
    s.opacity = 0.5f;
    const QByteArray faded = toPdf(picture, s, QSizeF(200, 100));
    EXPECT_TRUE(faded.contains("/Subtype /Image"));
    const QColor mid = QColor::fromRgb(rendered(faded).pixel(70, 40));
    EXPECT_NEAR(mid.green(), 128, 20);
    EXPECT_GT(mid.red(), 230);
}

// A clip-art picture file whose picture part is a PDF document: the image
// must keep its own copy of the bytes, as the file's buffer is gone once the
// read returns and drawing or saving the picture uses them later.
TEST_F(PictureDrawing, HpiPdfPictureIsDrawnAndSavedAfterTheRead)
{
    const QByteArray pdf = picturetest::pdfBytes(QSizeF(50, 50), Qt::red);
    const QByteArray mask = picturetest::encoded(solid(4, 4, Qt::white), "png");
    QByteArray header(28, '\0');
    uchar* h = reinterpret_cast<uchar*>(header.data());
    const uchar signature[8] = {0x89, 0x48, 0x50, 0x49, 0x0D, 0x0A, 0x1A, 0x0A};
    std::copy(signature, signature + 8, h);
    qToLittleEndian<quint32>(28, h + 12);
    qToLittleEndian<quint32>(quint32(pdf.size()), h + 16);
    qToLittleEndian<quint32>(quint32(28 + pdf.size()), h + 20);
    qToLittleEndian<quint32>(quint32(mask.size()), h + 24);
    const QString path = inTemp(QStringLiteral("vector.hpi"));
    picturetest::writeFile(path, header + pdf + mask);

    CDDPicture picture(loadHemeraImage(path));
    ASSERT_EQ(picture.getData().representation(), Image::Representation::Pdf);
    EXPECT_EQ(picture.getData().vectorData(), pdf);

    Settings s;
    s.rect = QRectF(0, 0, 50, 50);
    const QImage page = rendered(toPdf(picture, s, QSizeF(50, 50)));
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(near(page.pixel(25, 25), Qt::red, 20));

    CDDArchive archive(true, packageTypePackage, CDDString(QStringLiteral("/docs/card.bcard")));
    ASSERT_TRUE(archive.SetData("Picture", picture));
    const QVariantMap file = archive.packageContent().value(0).toMap();
    EXPECT_EQ(file.value(QStringLiteral("data")).toByteArray(), pdf);
}

TEST_F(PictureDrawing, CropRectangleCountsUpFromTheImagesLowerEdge)
{
    // Quadrants as the pixels lie: red top left, green top right, blue
    // bottom left, yellow bottom right.
    QImage pixels = solid(20, 20, Qt::red);
    {
        QPainter p(&pixels);
        p.fillRect(10, 0, 10, 10, Qt::green);
        p.fillRect(0, 10, 10, 10, Qt::blue);
        p.fillRect(10, 10, 10, 10, Qt::yellow);
    }
    CDDPicture picture(Image::fromBitmap(pixels));
    const struct
    {
        QRectF crop;        // y up from the lower edge
        QColor top, bottom; // of the drawn box
    } cases[] = {
        {QRectF(0, 0, 10, 10), Qt::blue, Qt::blue},
        {QRectF(10, 10, 10, 10), Qt::green, Qt::green},
        // y_qt = 20 - (5 + 15) = 0: ten rows of red over five of blue.
        {QRectF(0, 5, 10, 15), Qt::red, Qt::blue},
    };
    Settings s;
    s.rect = QRectF(0, 0, 60, 90);
    for (const auto& c : cases) {
        picture.setSrcRect(c.crop.x(), c.crop.y(), c.crop.width(), c.crop.height());
        const QImage screen = onScreen(picture, s);
        EXPECT_TRUE(near(screen.pixel(30, 5), c.top, 30)) << c.crop.y();
        EXPECT_TRUE(near(screen.pixel(30, 85), c.bottom, 30)) << c.crop.y();
        const QImage paper = rendered(toPdf(picture, s, QSizeF(100, 100)));
        EXPECT_TRUE(near(paper.pixel(30, 5), c.top, 30)) << c.crop.y();
        EXPECT_TRUE(near(paper.pixel(30, 85), c.bottom, 30)) << c.crop.y();
    }
}

TEST_F(PictureDrawing, PaperTilesAndProportionalStretch)
{
    CDDPicture picture(Image::fromBitmap(halves(10, 10, Qt::red, Qt::blue)));
    Settings s;
    s.rect = QRectF(0, 0, 100, 50);
    s.placing = placingTiles;
    s.tileArea = 625; // 25 x 25 points
    QImage page = rendered(toPdf(picture, s, QSizeF(100, 50)));
    EXPECT_TRUE(near(page.pixel(5, 5), Qt::red, 30));
    EXPECT_TRUE(near(page.pixel(20, 5), Qt::blue, 30));
    EXPECT_TRUE(near(page.pixel(30, 5), Qt::red, 30));

    // Placing mode 3 keeps a stretched picture in proportion: it covers.
    CDDPicture wide(Image::fromBitmap(halves(20, 10, Qt::red, Qt::blue)));
    s.rect = QRectF(0, 0, 50, 50);
    s.placing = placingProportional;
    page = rendered(toPdf(wide, s, QSizeF(50, 50)));
    EXPECT_TRUE(near(page.pixel(5, 45), Qt::red, 30));
    EXPECT_TRUE(near(page.pixel(45, 5), Qt::blue, 30));
}

} // namespace
