// Editor marks: they keep their size in screen pixels at every scale.

#include "drawing/CDDDrawer.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "platform/graphics/PointText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

using drawingtest::near;
using drawingtest::whiteImage;

namespace {

// Draws with a drawer at the scale, the painter scaled like the canvas's.
template <typename F> QImage drawAt(double scale, int w, int h, F&& draw)
{
    QImage image = whiteImage(w, h);
    CDDDrawer d(&image, CDDDrawer::Target::Screen, true);
    d.mScale = scale;
    d.painter()->scale(scale, scale);
    draw(d);
    d.setPainter(nullptr, CDDDrawer::Target::Screen);
    return image;
}

const QColor kHandleFill = QColor::fromRgbF(0.75f, 0.75f, 0.83203125f, 1.0f);

} // namespace

TEST(DecorationsTest, HandleShadowIsOnePixelAtScaleTwo)
{
    // At scale 2 the handle (5, 5, 2.25, 2.25) covers the device pixels 10 to
    // 14.5 and its shadow 11 to 15.5: half a point right and down.
    const QImage image = drawAt(2, 40, 40, [](CDDDrawer& d) { d.DrawDot(5, 5, 2.25, 2.25); });
    const QColor shadow = QGuiApplication::palette().color(QPalette::Shadow);
    EXPECT_TRUE(near(image.pixel(12, 12), kHandleFill, 12));
    EXPECT_TRUE(near(image.pixel(12, 15), shadow, 60)); // below the handle
    EXPECT_TRUE(near(image.pixel(15, 12), shadow, 60)); // right of it
    EXPECT_TRUE(near(image.pixel(8, 12), Qt::white));
    EXPECT_TRUE(near(image.pixel(12, 8), Qt::white));
    EXPECT_TRUE(near(image.pixel(17, 12), Qt::white));
    EXPECT_TRUE(near(image.pixel(12, 17), Qt::white));
}

TEST(DecorationsTest, FramesKeepTheirPixelWidthAtEveryScale)
{
    auto frameWidth = [](double scale) {
        const QImage image = drawAt(scale, 200, 200, [scale](CDDDrawer& d) {
            d.DrawSelectTextRect(10 / scale, 40 / scale, 120 / scale, 100 / scale, 0);
        });
        // Pixels of the top edge in one column, weighted by their coverage.
        int ink = 0;
        for (int y = 30; y < 50; ++y)
            ink += 255 - qRed(image.pixel(70, y));
        return ink;
    };
    const int at1 = frameWidth(1);
    EXPECT_GT(at1, 0);
    for (double scale : {0.5, 2.0, 4.0})
        EXPECT_NEAR(frameWidth(scale), at1, at1 / 5) << scale;
}

TEST(DecorationsTest, SpecialDotGeometryAndKinds)
{
    CDDDrawer d(false);
    EXPECT_EQ(d.specialDotRect(10.2, 20.7), QRectF(6, 17, 8, 8));
    d.mScale = 2;
    EXPECT_EQ(d.specialDotRect(10.2, 20.7), QRectF(8, 18.5, 4, 4)); // floor(16.9)/2, floor(37.9)/2

    const QImage arrow =
        drawAt(1, 30, 30, [](CDDDrawer& dd) { dd.DrawSpecialDot(10.2, 20.7, 0, 0, 0, 3); });
    // Kind 3: white square with a red arrow pointing down the page.
    EXPECT_TRUE(near(arrow.pixel(10, 19), Qt::red, 60));  // upper middle of the arrow
    EXPECT_TRUE(near(arrow.pixel(7, 23), Qt::white, 20)); // beside its tip
    EXPECT_TRUE(near(arrow.pixel(3, 20), Qt::white));     // outside the square
}

TEST(DecorationsTest, RedDownArrowSitsOnTheBottomEdge)
{
    const QImage image =
        drawAt(1, 60, 60, [](CDDDrawer& d) { d.DrawRedDownArrow(QRectF(10, 10, 30, 20), 0); });
    // The square is centred on (25, 30): from 21 to 29 both ways.
    EXPECT_TRUE(near(image.pixel(25, 29), Qt::red, 60));
    EXPECT_TRUE(near(image.pixel(22, 32), Qt::white, 30));
    EXPECT_TRUE(near(image.pixel(25, 36), Qt::white));
    EXPECT_TRUE(near(image.pixel(25, 15), Qt::white));
}

TEST(DecorationsTest, HintBoxKeepsItsPixelSize)
{
    CDDDrawer d(false);
    d.mScale = 4;
    const QRectF box = d.hintBoxRect(3, 7, QSizeF(40, 14));
    EXPECT_DOUBLE_EQ(box.width(), 12.5);
    EXPECT_DOUBLE_EQ(box.height(), 5.0);
    EXPECT_EQ(box.topLeft(), QPointF(3, 7));

    // Drawn at scale 2, the yellow box spans the text's size plus 10 by 6
    // device pixels, and the text is drawn inside it.
    const QString text = QStringLiteral("12.5 mm");
    const QSizeF ts =
        platform::textSizeInPoints(text, platform::fontInPoints(QGuiApplication::font(), 12.0));
    const QImage image = drawAt(2, 200, 80, [&](CDDDrawer& dd) { dd.DrawHintBox(5, 5, text); });
    const QColor hint = QColor::fromRgbF(1, 1, 0.88f, 1);
    QRect yellow;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixel(x, y), hint, 3))
                yellow |= QRect(x, y, 1, 1);
            if (qGray(image.pixel(x, y)) < 100 && x > 14 && y > 14)
                ++dark;
        }
    EXPECT_NEAR(yellow.width(), ts.width() + 10, 3);
    EXPECT_NEAR(yellow.height(), ts.height() + 6, 3);
    EXPECT_NEAR(yellow.left(), 10, 2);
    EXPECT_GT(dark, 20); // the glyphs
}

TEST(DecorationsTest, LoadingImageIsMadeOnceAndTheBandNeedsRoomForIt)
{
    const QImage& first = CDDDrawer::loadingImage();
    EXPECT_EQ(&first, &CDDDrawer::loadingImage());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(CDDDrawer::loadingImageSize(), QSizeF(first.size()));

    auto bluePixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qBlue(p) > qRed(p) + 60)
                    ++n;
            }
        return n;
    };
    const int wide = first.width() + 40;
    const QImage roomy =
        drawAt(1, wide, 60, [&](CDDDrawer& d) { d.DrawLoadingText(0, 0, wide, 60); });
    EXPECT_GT(bluePixels(roomy), 10);
    const QImage narrow =
        drawAt(1, wide, 60, [&](CDDDrawer& d) { d.DrawLoadingText(0, 0, first.width() - 1, 60); });
    EXPECT_EQ(bluePixels(narrow), 0);
    // The band is there all the same: the white at half strength over white.
    EXPECT_TRUE(near(narrow.pixel(5, 50), Qt::white));
}

TEST(DecorationsTest, BoxLabelRegions)
{
    const CDDDrawer d(false);
    const CDDString text(QStringLiteral("Main Street"));
    // A recipient tab above y = 100 of a wide area: 1.4 * 10 high; the label
    // part is 6 * 10 wide from x + inset.
    EXPECT_EQ(d.regionIndexForBoxLabel(15, 95, 10, 100, 400, 100, 2, true, text, 10), 0);
    EXPECT_EQ(d.regionIndexForBoxLabel(75, 95, 10, 100, 400, 100, 2, true, text, 10), 1);
    EXPECT_EQ(d.regionIndexForBoxLabel(15, 105, 10, 100, 400, 100, 2, true, text, 10), -1);
    EXPECT_EQ(d.regionIndexForBoxLabel(15, 85, 10, 100, 400, 100, 2, true, text, 10), -1);
    EXPECT_EQ(d.regionIndexForBoxLabel(5, 95, 10, 100, 400, 100, 2, true, text, 10), -1);
    // A sender's label part is 5 * size.
    EXPECT_EQ(d.regionIndexForBoxLabel(64, 95, 10, 100, 400, 100, 2, false, text, 10), 1);
    EXPECT_EQ(d.regionIndexForBoxLabel(60, 95, 10, 100, 400, 100, 2, false, text, 10), 0);
    // A narrow area: the tab is 40 - 4 wide and the label takes 80 % of it.
    EXPECT_EQ(d.regionIndexForBoxLabel(42, 95, 10, 100, 40, 100, 2, true, text, 10), 1);
    EXPECT_EQ(d.regionIndexForBoxLabel(35, 95, 10, 100, 40, 100, 2, true, text, 10), 0);
    // Sizes below 1 count as 1: the tab is 1.4 high.
    EXPECT_EQ(d.regionIndexForBoxLabel(13, 99, 10, 100, 400, 100, 2, true, text, 0), 0);
    EXPECT_EQ(d.regionIndexForBoxLabel(13, 98, 10, 100, 400, 100, 2, true, text, 0), -1);
}

TEST(DecorationsTest, MarksDrawWhereTheyShould)
{
    const QImage image = drawAt(1, 120, 60, [](CDDDrawer& d) {
        CDDColor green(0, 1, 0, 1);
        d.DrawFilledBox(5, 5, 20, 20, 0, &green);
        d.DrawFilledBox(30, 5, 20, 20, 10, &green); // a disc
        d.DrawFilledBox(55, 5, 20, 20, 3, nullptr); // nothing without a colour
        d.DrawPlus(80.3, 5.3, 10, 10);
        d.DrawGuideLine(5, 40, 115, 40);
    });
    EXPECT_TRUE(near(image.pixel(6, 6), Qt::green));
    EXPECT_TRUE(near(image.pixel(31, 6), Qt::white)); // the rounded corner
    EXPECT_TRUE(near(image.pixel(40, 15), Qt::green));
    EXPECT_TRUE(near(image.pixel(60, 10), Qt::white));
    EXPECT_LT(qGray(image.pixel(85, 10)), 128);           // the plus's centre
    EXPECT_TRUE(near(image.pixel(83, 8), Qt::white, 20)); // beside the plus
    // The guide line is dashed 6 on, 4 off.
    int gaps = 0;
    for (int x = 5; x < 115; ++x)
        gaps += near(image.pixel(x, 40), Qt::white, 20) && near(image.pixel(x, 39), Qt::white, 20)
                    ? 1
                    : 0;
    EXPECT_GT(gaps, 25);
    EXPECT_LT(gaps, 60);
}
