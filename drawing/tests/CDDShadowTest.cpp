// The drop shadow: its offset, distance and angle, the resolution of its
// bitmap, when the bitmap is rebuilt, and how it lands under the object.

#include "drawing/CDDShadow.h"

#include "drawing/CDDDrawer.h"
#include "drawing/CDDShadowCaster.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "platform/text/TextShadow.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// An object that fills its box (or the left half of it) in its colour,
// turned and mirrored as page objects are, and counts its draws.
class FakeCaster : public CDDShadowCaster
{
public:
    double GetOriginX() const override { return x; }
    double GetOriginY() const override { return y; }
    double GetSizeX() const override { return w; }
    double GetSizeY() const override { return h; }
    double GetAngle() const override { return angle; }
    bool IsFlipX() const override { return flipX; }
    bool IsFlipY() const override { return flipY; }
    float GetStrokeWidth() const override { return strokeWidth; }
    const CDDColor* GetStrokeColor() const override { return &stroke; }
    const CDDColor* GetFillColor() const override { return &fill; }
    int getClassID() const override { return classID; }
    fillType GetFillingType() const override { return filling; }
    float GetImageOpacity() const override { return imageOpacity; }

    void Draw(const CDDDrawer* drawer, bool, bool, bool) override
    {
        ++draws;
        sawShadowPass = drawer->mShadowPass;
        silhouetteScale = drawer->mScale;
        platform::BezierPath path = drawer->PathRect(x, y, leftHalfOnly ? w / 2 : w, h);
        drawer->StrokeAndFillFigure(&path, x, y, w, h, angle, nullptr, nullptr, &fill, flipX,
                                    flipY);
    }

    // Centred on (100, 100), 80 × 20.
    double x = 60, y = 90, w = 80, h = 20, angle = 0;
    bool flipX = false, flipY = false, leftHalfOnly = false;
    float strokeWidth = 0.f;
    CDDColor stroke{0, 0, 0, 1};
    CDDColor fill{0, 0, 0, 1};
    int classID = 1;
    fillType filling = fillTypeColor;
    float imageOpacity = 1.f;

    int draws = 0;
    bool sawShadowPass = false;
    double silhouetteScale = 0;
};

// A shadow right under the object, unblurred, black.
CDDShadow plainShadow()
{
    const CDDColor black(0, 0, 0, 1);
    return CDDShadow(0, 0, 0, &black);
}

// The shadow drawn alone on white, at scale 1.
QImage shadowImage(CDDShadow& shadow, FakeCaster& object, double scale = 1)
{
    QImage image = drawingtest::whiteImage(200, 200);
    CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
    drawer.mScale = scale;
    shadow.draw(&object, &drawer);
    EXPECT_FALSE(drawer.mShadowPass) << "the caller's drawer is not touched";
    return image;
}

bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 40;
}

bool white(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 245;
}

} // namespace

TEST(CDDShadowTest, DefaultShadowFallsRightAndBelow)
{
    const CDDShadow shadow;
    EXPECT_NEAR(shadow.getAngle(), -0.78539816, 1e-8);
    EXPECT_EQ(shadow.getDistance(), 2);
    EXPECT_NEAR(shadow.getShadowOffsetX(), 1.41421, 1e-5);
    EXPECT_NEAR(shadow.getShadowOffsetY(), -1.41421, 1e-5);
    EXPECT_EQ(shadow.getShadowBlurRadius(), 1);
    EXPECT_EQ(*shadow.getShadowColor(), CDDColor(0.5f, 0.5f, 0.5f, 1.f));
}

TEST(CDDShadowTest, DistanceAngleAndOffsetFollowEachOther)
{
    CDDShadow shadow;
    shadow.setDistance(0);
    EXPECT_NEAR(shadow.getAngle(), -kPi / 4, 1e-8) << "a zero distance keeps the angle";
    shadow.setDistance(3);
    EXPECT_NEAR(shadow.getShadowOffsetX(), 2.12132, 1e-5);
    EXPECT_NEAR(shadow.getShadowOffsetY(), -2.12132, 1e-5);

    shadow.setShadowOffset(0, 0);
    EXPECT_EQ(shadow.getDistance(), 0);
    EXPECT_NEAR(shadow.getAngle(), -kPi / 4, 1e-8);

    shadow.setShadowOffset(3, 4);
    EXPECT_DOUBLE_EQ(shadow.getDistance(), 5);
    EXPECT_DOUBLE_EQ(shadow.getAngle(), std::atan2(4.0, 3.0));

    shadow.setAngle(kPi / 2);
    EXPECT_NEAR(shadow.getShadowOffsetX(), 0, 1e-6);
    EXPECT_NEAR(shadow.getShadowOffsetY(), 5, 1e-6);
}

TEST(CDDShadowTest, StoredAndCopiedShadowsKeepTheirValues)
{
    const CDDColor red(1, 0, 0, 0.5f);
    const CDDShadow read(3, -4, 2.5, &red);
    EXPECT_DOUBLE_EQ(read.getDistance(), 5);
    EXPECT_DOUBLE_EQ(read.getAngle(), std::atan2(-4.0, 3.0));
    EXPECT_EQ(read.getShadowBlurRadius(), 2.5);
    EXPECT_EQ(*read.getShadowColor(), red);
    EXPECT_EQ(*CDDShadow(1, 1, 0, nullptr).getShadowColor(), CDDColor(0.5f, 0.5f, 0.5f, 1.f));

    CDDShadow copied;
    copied.mIsCacheValid = true;
    copied.copy(&read);
    EXPECT_FALSE(copied.mIsCacheValid);
    CDDShadow assigned;
    assigned = read;
    for (const CDDShadow* s : {&copied, &assigned}) {
        EXPECT_EQ(s->getDistance(), read.getDistance());
        EXPECT_EQ(s->getAngle(), read.getAngle());
        EXPECT_EQ(s->getShadowOffsetX(), 3);
        EXPECT_EQ(s->getShadowOffsetY(), -4);
        EXPECT_EQ(s->getShadowBlurRadius(), 2.5);
        EXPECT_EQ(*s->getShadowColor(), red);
    }

    platform::text::TextShadow text;
    text.offset = QSizeF(2, 3); // y down
    text.blurRadius = 1.5;
    const CDDShadow fromText(text);
    EXPECT_EQ(fromText.getShadowOffsetY(), -3);
    EXPECT_EQ(fromText.getShadowBlurRadius(), 1.5);
}

TEST(CDDShadowTest, ResolutionFallsWithTheBlur)
{
    const std::tuple<double, double, double> cases[] = {
        {4, 0, 4}, {4, 10, 3}, {4, 20, 2},     {4, 30, 2}, {4, -5, 4},
        {1, 0, 1}, {1, 20, 1}, {0.5, 10, 0.5}, {8, 10, 5},
    };
    for (const auto& [scale, blur, expected] : cases)
        EXPECT_DOUBLE_EQ(CDDShadow::resolution(scale, blur), expected) << scale << " " << blur;
}

TEST(CDDShadowTest, CacheIsRebuiltOnlyWhenTheSilhouetteChanges)
{
    CDDShadow shadow = plainShadow();
    FakeCaster object;
    QImage image = drawingtest::whiteImage(200, 200);
    CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
    const auto drawsAfter = [&](auto change) {
        change();
        shadow.draw(&object, &drawer);
        return object.draws;
    };

    EXPECT_EQ(drawsAfter([] {}), 1);
    EXPECT_TRUE(object.sawShadowPass);
    EXPECT_EQ(drawsAfter([] {}), 1);
    EXPECT_EQ(drawsAfter([&] { object.x += 15; }), 1) << "moved";
    EXPECT_EQ(drawsAfter([&] { object.angle = 1; }), 1) << "turned";
    EXPECT_EQ(drawsAfter([&] { object.flipY = true; }), 1) << "mirrored";
    EXPECT_EQ(drawsAfter([&] { object.w = 50; }), 2) << "resized";
    EXPECT_EQ(drawsAfter([&] { object.fill = CDDColor(1, 0, 0, 1); }), 3) << "another fill";
    EXPECT_EQ(drawsAfter([&] { object.fill = CDDColor(1, 0, 0, 1); }), 3) << "the same fill";
    EXPECT_EQ(drawsAfter([&] { object.stroke = CDDColor(0, 1, 0, 1); }), 4);
    EXPECT_EQ(drawsAfter([&] { object.strokeWidth = 2; }), 5);
    EXPECT_EQ(drawsAfter([&] { shadow.setShadowBlurRadius(3); }), 6);
    const CDDColor blue(0, 0, 1, 1);
    EXPECT_EQ(drawsAfter([&] { shadow.setShadowColor(&blue); }), 7);
    EXPECT_EQ(drawsAfter([&] { shadow.setShadowOffset(4, 4); }), 7) << "only placed elsewhere";
    EXPECT_EQ(drawsAfter([&] { shadow.invalidateCache(); }), 8);
    EXPECT_EQ(drawsAfter([&] { drawer.mScale = 3; }), 9) << "another resolution";
    EXPECT_DOUBLE_EQ(object.silhouetteScale, CDDShadow::resolution(3, 3));
}

TEST(CDDShadowTest, NothingIsDrawnWithoutObjectDrawerOrPainter)
{
    CDDShadow shadow;
    FakeCaster object;
    CDDDrawer noPainter(false);
    shadow.draw(&object, &noPainter);
    shadow.draw(nullptr, &noPainter);
    shadow.draw(&object, nullptr);
    EXPECT_EQ(object.draws, 0);

    object.w = -5; // broken geometry from a document
    object.h = -50;
    QImage image = shadowImage(shadow, object);
    EXPECT_EQ(object.draws, 0);
}

TEST(CDDShadowTest, ShadowLiesUnderTheObjectAtTheOffset)
{
    CDDShadow shadow = plainShadow();
    FakeCaster object;
    QImage image = shadowImage(shadow, object);
    EXPECT_TRUE(dark(image, 100, 100));
    EXPECT_TRUE(dark(image, 62, 92));
    EXPECT_TRUE(white(image, 100, 85));
    EXPECT_TRUE(white(image, 100, 115));

    shadow.setShadowOffset(0, -30); // y up: 30 points down the page
    image = shadowImage(shadow, object);
    EXPECT_TRUE(white(image, 100, 100));
    EXPECT_TRUE(dark(image, 100, 130));
}

TEST(CDDShadowTest, ShadowTurnsWithTheObjectAboutItsOwnCentre)
{
    CDDShadow shadow = plainShadow();
    FakeCaster object;
    object.angle = kPi / 2;
    QImage image = shadowImage(shadow, object);
    EXPECT_TRUE(dark(image, 100, 70));
    EXPECT_TRUE(white(image, 70, 100));

    object.angle = kPi / 6;
    shadow.setShadowOffset(0, -20);
    image = shadowImage(shadow, object);
    // 35 points along the turned long axis from the shadow's centre (100, 120).
    EXPECT_TRUE(dark(image, int(100 + 35 * std::cos(kPi / 6)), int(120 + 35 * std::sin(kPi / 6))));
    EXPECT_TRUE(white(image, 135, 120));
}

TEST(CDDShadowTest, ShadowIsMirroredWithTheObject)
{
    CDDShadow shadow = plainShadow();
    FakeCaster object;
    object.leftHalfOnly = true;
    QImage image = shadowImage(shadow, object);
    EXPECT_TRUE(dark(image, 80, 100));
    EXPECT_TRUE(white(image, 120, 100));

    object.flipX = true;
    image = shadowImage(shadow, object);
    EXPECT_TRUE(white(image, 80, 100));
    EXPECT_TRUE(dark(image, 120, 100));
}

// The width in pixels over which the shadow's lower edge goes from 90 % to
// 10 % of its darkness, in the middle of the object.
double edgeWidth(const QImage& image)
{
    double from = -1, to = -1;
    for (int y = 100; y < 140; ++y) {
        const double darkness = (255.0 - qGray(image.pixel(100, y))) / 255.0;
        if (from < 0 && darkness < 0.9)
            from = y;
        if (to < 0 && darkness < 0.1)
            to = y;
    }
    return to - from;
}

TEST(CDDShadowTest, BlurSoftensTheEdgesAlikeAtEveryScale)
{
    CDDShadow shadow = plainShadow();
    shadow.setShadowBlurRadius(14); // a standard deviation of 2 points
    FakeCaster object;
    for (const double scale : {1.0, 4.0}) {
        SCOPED_TRACE(scale);
        const QImage image = shadowImage(shadow, object, scale);
        EXPECT_TRUE(dark(image, 100, 100));
        EXPECT_TRUE(white(image, 100, 125));
        // 90 % to 10 % of a blurred edge spans about 2.56 standard deviations.
        EXPECT_NEAR(edgeWidth(image), 2.56 * 2.0, 1.5);
    }
    CDDShadow sharp = plainShadow();
    EXPECT_LE(edgeWidth(shadowImage(sharp, object)), 1);
}

TEST(CDDShadowTest, PicturesCastAShadowAsTransparentAsTheirImage)
{
    CDDShadow shadow = plainShadow();
    FakeCaster picture;
    picture.classID = 6;
    picture.imageOpacity = 0.5f;
    QImage image = shadowImage(shadow, picture);
    EXPECT_NEAR(qGray(image.pixel(100, 100)), 128, 6);

    // One shadow belongs to one object; each object here gets its own.
    CDDShadow shapeShadow = plainShadow();
    FakeCaster shape = picture;
    shape.classID = 1;
    image = shadowImage(shapeShadow, shape);
    EXPECT_TRUE(dark(image, 100, 100)) << "other objects ignore the image opacity";

    FakeCaster filled = picture;
    filled.classID = 19;
    filled.filling = fillTypeImage;
    CDDShadow filledShadow = plainShadow();
    image = shadowImage(filledShadow, filled);
    EXPECT_NEAR(qGray(image.pixel(100, 100)), 128, 6);
}
