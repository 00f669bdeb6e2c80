// Gradient fills probed pixel by pixel.

#include "drawing/CDDDrawer.h"
#include "drawing/tests/DrawingTestHelpers.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using drawingtest::mix;
using drawingtest::near;
using drawingtest::whiteImage;
using platform::BezierPath;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

QImage linear(int w, int h, double A, double O, double G, double angle = 0,
              const CDDColor* stroke = nullptr, bool secondColour = true)
{
    QImage image = whiteImage(w, h);
    CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
    BezierPath path = d.PathRect(0, 0, w, h);
    const CDDColor c1(1, 0, 0, 1), c2(0, 0, 1, 1);
    CDDPen pen;
    pen.mWidth = 4;
    d.StrokeAndFillGradientLinearFigure(&path, 0, 0, w, h, angle, stroke, &pen, false, false, A, O,
                                        G, &c1, secondColour ? &c2 : nullptr);
    return image;
}

QImage radial(int w, int h, double A, double O, double R)
{
    QImage image = whiteImage(w, h);
    CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
    BezierPath path = d.PathRect(0, 0, w, h);
    const CDDColor c1(1, 0, 0, 1), c2(0, 0, 1, 1);
    d.StrokeAndFillGradientRadialFigure(&path, 0, 0, w, h, 0, nullptr, nullptr, false, false, A, O,
                                        R, &c1, &c2);
    return image;
}

// The colour at the centre of pixel row y (or column x) of a gradient along
// the axis, as a fraction of the way from red to blue.
double blueShare(QRgb pixel)
{
    return qBlue(pixel) / 255.0;
}

} // namespace

TEST(GradientTest, PlainVerticalBlend)
{
    const QImage image = linear(100, 100, 0, 0, 0);
    EXPECT_TRUE(near(image.pixel(50, 0), kRed, 4));
    EXPECT_TRUE(near(image.pixel(50, 99), kBlue, 4));
    for (int y : {10, 25, 50, 75, 90})
        EXPECT_NEAR(blueShare(image.pixel(30, y)), (y + 0.5) / 100.0, 0.02) << y;
    // Across the axis nothing changes.
    EXPECT_EQ(image.pixel(5, 40), image.pixel(95, 40));
}

TEST(GradientTest, AQuarterTurnPutsTheFirstColourOnTheRight)
{
    const QImage image = linear(100, 100, 0.25, 0, 0);
    EXPECT_TRUE(near(image.pixel(99, 50), kRed, 4));
    EXPECT_TRUE(near(image.pixel(0, 50), kBlue, 4));
}

TEST(GradientTest, DiagonalAxisSpansTheBoxExtent)
{
    // A = 0.125 on 100 x 50: D = 100 sin 45 + 50 cos 45 = 106.07, so the top
    // right corner is the near end and the bottom left the far end.
    const QImage image = linear(100, 50, 0.125, 0, 0);
    EXPECT_TRUE(near(image.pixel(99, 0), kRed, 8));
    EXPECT_TRUE(near(image.pixel(0, 49), kBlue, 8));
    EXPECT_NEAR(blueShare(image.pixel(50, 25)), 0.5, 0.03);
    // (75, 25) lies 17.7 along the axis from the centre: 0.5 - 17.7 / 106.07.
    const double t = 0.5 - (25.5 * std::sqrt(0.5) - 0.5 * std::sqrt(0.5)) / 106.066;
    EXPECT_NEAR(blueShare(image.pixel(75, 25)), t, 0.03);
}

TEST(GradientTest, OffsetAndWidth)
{
    // O = 50: the first colour at both ends, the second across the middle.
    const QImage mirrored = linear(100, 100, 0, 50, 0);
    EXPECT_TRUE(near(mirrored.pixel(50, 0), kRed, 8));
    EXPECT_TRUE(near(mirrored.pixel(50, 99), kRed, 8));
    EXPECT_NEAR(blueShare(mirrored.pixel(50, 50)), 1.0, 0.03);
    EXPECT_NEAR(blueShare(mirrored.pixel(50, 25)), 0.5, 0.03);

    // G = 55: a blend over the near half, then solid second colour.
    const QImage wide = linear(100, 100, 0, 0, 55);
    EXPECT_TRUE(near(wide.pixel(50, 0), kRed, 8));
    EXPECT_NEAR(blueShare(wide.pixel(50, 25)), 0.5, 0.03);
    for (int y : {55, 75, 99})
        EXPECT_TRUE(near(wide.pixel(50, y), kBlue, 4)) << y;

    // G = -55: solid first colour over the near half, then a blend.
    const QImage ends = linear(100, 100, 0, 0, -55);
    for (int y : {0, 25, 45})
        EXPECT_TRUE(near(ends.pixel(50, y), kRed, 4)) << y;
    EXPECT_NEAR(blueShare(ends.pixel(50, 75)), 0.5, 0.03);
    EXPECT_TRUE(near(ends.pixel(50, 99), kBlue, 8));
}

TEST(GradientTest, SegmentsLeaveNoSeams)
{
    // With both colours black every pixel inside must be black: a seam where
    // two segments meet would let the white ground show through.
    for (double G : {-80.0, -30.0, 0.0, 30.0, 80.0}) {
        QImage image = whiteImage(100, 100);
        {
            CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
            BezierPath path = d.PathRect(0, 0, 100, 100);
            const CDDColor black(0, 0, 0, 1);
            d.StrokeAndFillGradientLinearFigure(&path, 0, 0, 100, 100, 0, nullptr, nullptr, false,
                                                false, 0.1, 35, G, &black, &black);
        }
        int light = 0;
        for (int y = 1; y < 99; ++y)
            for (int x = 1; x < 99; ++x)
                light += qGray(image.pixel(x, y)) > 2 ? 1 : 0;
        EXPECT_EQ(light, 0) << "G " << G;
    }
}

TEST(GradientTest, TheGradientTurnsWithTheFigure)
{
    // Turned a quarter about its centre, the top of the box is on the right.
    const QImage image = linear(100, 100, 0, 0, 0, std::numbers::pi / 2);
    EXPECT_TRUE(near(image.pixel(99, 50), kRed, 8));
    EXPECT_TRUE(near(image.pixel(0, 50), kBlue, 8));
}

TEST(GradientTest, OneColourStrokesWithoutFilling)
{
    const CDDColor black(0, 0, 0, 1);
    const QImage image = linear(100, 100, 0, 0, 0, 0, &black, false);
    EXPECT_TRUE(near(image.pixel(50, 50), Qt::white));
    EXPECT_TRUE(near(image.pixel(50, 0), Qt::black, 8));
}

TEST(GradientTest, Radial)
{
    // R = 0.7 on 100 x 60: the first colour at the centre, the second at a
    // radius of max(w, h) = 100.
    const QImage centred = radial(100, 60, 0, 0, 0.7);
    EXPECT_TRUE(near(centred.pixel(50, 30), kRed, 8));
    const double corner = std::hypot(49.5, 29.5) / 100.0;
    EXPECT_NEAR(blueShare(centred.pixel(0, 0)), corner, 0.03);

    // A = 0.5, O = 70: the centre moves by 50 straight down the page; with
    // R = 0.35 the second colour is reached 50 away, and beyond.
    const QImage moved = radial(100, 100, 0.5, 70, 0.35);
    EXPECT_TRUE(near(moved.pixel(50, 99), kRed, 12));
    EXPECT_NEAR(blueShare(moved.pixel(50, 75)), 0.5, 0.04);
    EXPECT_TRUE(near(moved.pixel(50, 20), kBlue, 4));
    EXPECT_TRUE(near(moved.pixel(0, 0), kBlue, 4));
}

TEST(GradientTest, InImageColoursOnlyWhatIsDrawn)
{
    QImage image = drawingtest::clearImage(100, 100);
    {
        QPainter p(&image);
        p.fillRect(QRect(0, 0, 50, 100), Qt::green); // the drawn part
    }
    {
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        const BezierPath path = d.PathRect(0, 0, 100, 100);
        const CDDColor c1(1, 0, 0, 1), c2(0, 0, 1, 1);
        d.FillGradientLinearFigureInImage(&path, 0, 0, 100, 100, 0, false, false, 0, 0, 0, &c1, &c2,
                                          false);
        EXPECT_EQ(path.bounds(), QRectF(0, 0, 100, 100)); // the caller's path is kept
    }
    EXPECT_TRUE(near(image.pixel(25, 1), kRed, 12));
    EXPECT_TRUE(near(image.pixel(25, 98), kBlue, 12));
    EXPECT_EQ(qAlpha(image.pixel(75, 50)), 0);

    // Flipped for an image, the path's bounds are mirrored top to bottom: a
    // path over the top half colours the bottom half.
    QImage flipped = drawingtest::clearImage(100, 100);
    flipped.fill(Qt::green);
    {
        CDDDrawer d(&flipped, CDDDrawer::Target::Bitmap, false);
        const BezierPath top = d.PathRect(0, 0, 100, 50);
        const CDDColor c1(1, 0, 0, 1), c2(0, 0, 1, 1);
        d.FillGradientLinearFigureInImage(&top, 0, 0, 100, 100, 0, false, false, 0, 0, 0, &c1, &c2,
                                          true);
    }
    EXPECT_TRUE(near(flipped.pixel(50, 20), Qt::green));
    EXPECT_FALSE(near(flipped.pixel(50, 75), Qt::green, 40));
}

TEST(GradientTest, InterpolateIsDefinedForEveryInput)
{
    float out[4] = {9, 9, 9, 9};
    const float t = 0.25f;
    Interpolate(nullptr, &t, out);
    EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0.0f);

    QList<QColor> none;
    std::fill(out, out + 4, 9.0f);
    Interpolate(&none, &t, out);
    EXPECT_EQ(out[3], 0.0f);

    const QList<QColor> one{QColor::fromRgbF(0, 1, 0, 1)};
    Interpolate(&one, &t, out);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_FLOAT_EQ(out[0], 0.0f);

    auto* two = new QList<QColor>{QColor::fromRgbF(1, 0, 0, 1), QColor::fromRgbF(0, 0, 1, 0)};
    Interpolate(two, &t, out);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    EXPECT_FLOAT_EQ(out[3], 0.75f);
    ReleaseInfo(two);
}
