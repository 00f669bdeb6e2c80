// The drawing context: pixel snapping, pixel-aligned lines, figures with their
// transform, separators and the point-in-path test.

#include "drawing/CDDDrawer.h"
#include "drawing/tests/DrawingTestHelpers.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <numbers>

using drawingtest::near;
using drawingtest::whiteImage;
using platform::BezierPath;

TEST(CDDDrawerTest, Defaults)
{
    const CDDDrawer d(true);
    EXPECT_EQ(d.mScale, 1.0);
    EXPECT_TRUE(d.mForceScreen);
    EXPECT_FALSE(d.mShadowPass || d.mDrawGlyphPath || d.mPrinting || d.mWhiteBackground ||
                 d.mPrintShopUpload || d.mExporting);
    EXPECT_EQ(d.mLabelParagraphStyle.alignment(), Qt::AlignLeft);
    EXPECT_EQ(d.painter(), nullptr);
    EXPECT_TRUE(d.isDrawingToScreen());

    QImage image = whiteImage(4, 4);
    const CDDDrawer pdf(&image, CDDDrawer::Target::Pdf, false);
    EXPECT_NE(pdf.painter(), nullptr);
    EXPECT_EQ(pdf.target(), CDDDrawer::Target::Pdf);
    EXPECT_FALSE(pdf.isDrawingToScreen());
}

TEST(CDDDrawerTest, SnapRectTables)
{
    struct Case
    {
        double scale, x, w, snappedX, snappedW;
    };
    const Case cases[] = {
        {1, 10.4, 5.3, 10, 5}, // floor(10 + 5.3 + 0.5) - 10
        {1, 10.5, 1, 11, 1},       {1, -0.5, 2, 0, 2},
        {1, 10.49, 0.2, 10, 0},    // the right edge snaps on its own, here onto x
        {2, 10.3, 5.3, 10.5, 5.5}, // floor(21.6) / 2, then floor(32.6) / 2 - 10.5
        {2, 10.2, 0.1, 10.5, 0.5}, // floor(21.4) / 2; floor(22.2) / 2 - 10.5
        {2, -0.3, 1, 0, 1.5},
    };
    for (const Case& c : cases) {
        CDDDrawer d(false);
        d.mScale = c.scale;
        double x = c.x, y = c.x, w = c.w, h = c.w;
        d.SnapRect(&x, &y, &w, &h);
        EXPECT_DOUBLE_EQ(x, c.snappedX) << "scale " << c.scale << " x " << c.x;
        EXPECT_DOUBLE_EQ(y, c.snappedX) << "scale " << c.scale << " y " << c.x;
        EXPECT_DOUBLE_EQ(w, c.snappedW) << "scale " << c.scale << " x " << c.x << " w " << c.w;
        EXPECT_DOUBLE_EQ(h, c.snappedW) << "scale " << c.scale << " y " << c.x << " h " << c.w;

        float fx = float(c.x), fw = float(c.w);
        d.SnapRect(&fx, nullptr, &fw, nullptr);
        EXPECT_FLOAT_EQ(fx, float(c.snappedX));
        EXPECT_FLOAT_EQ(fw, float(c.snappedW));
    }
    // Any pointer may be missing; a size without its origin stays.
    CDDDrawer d(false);
    double w = 3.3;
    d.SnapRect(nullptr, nullptr, &w, nullptr);
    EXPECT_DOUBLE_EQ(w, 3.3);
}

TEST(CDDDrawerTest, AdjustPositionAndWidthTables)
{
    struct Case
    {
        double scale;
        float position, width, adjustedPosition, adjustedWidth;
    };
    const Case cases[] = {
        {1, 10.2f, 1.0f, 11.0f, 1.0f}, // odd width: floor + 1
        {1, 10.2f, 2.0f, 10.5f, 2.0f}, // even width: floor + 0.5
        {1, 10.2f, 0.5f, 11.0f, 0.5f}, // thin: floor + 1, width kept
        {1, 10.2f, 3.0f, 11.0f, 3.0f},
        {1, 10.2f, 1.6f, 10.5f, 2.0f},   // rounded to 2 device pixels
        {1, 10.2f, -2.0f, 10.5f, 2.0f},  // the width's size counts
        {2, 10.2f, 1.0f, 10.25f, 1.0f},  // 2 device pixels: 20 + 0.5
        {2, 10.2f, 0.5f, 10.5f, 0.5f},   // 1 device pixel: 20 + 1
        {2, 10.2f, 0.25f, 10.5f, 0.25f}, // thin
        {2, 10.2f, 1.5f, 10.5f, 1.5f},   // 3 device pixels
        {2, 10.2f, 0.8f, 10.25f, 1.0f},  // 1.6 device pixels round to 2
    };
    for (const Case& c : cases) {
        CDDDrawer d(false);
        d.mScale = c.scale;
        float position = c.position, width = c.width;
        d.adjustPositionAndWidth(position, width);
        EXPECT_FLOAT_EQ(position, c.adjustedPosition)
            << "scale " << c.scale << " width " << c.width;
        EXPECT_FLOAT_EQ(width, c.adjustedWidth) << "scale " << c.scale << " width " << c.width;
    }
}

TEST(CDDDrawerTest, PeAdjustingGrowsToWholePixelsAndLogsEmptyRectangles)
{
    CDDDrawer d(false);
    d.mScale = 2;
    {
        drawingtest::MessageCapture log;
        const QRectF r = d.peAdjusting(QRectF(10.2, 20.7, 5, 5));
        EXPECT_TRUE(log.messages().isEmpty());
        EXPECT_DOUBLE_EQ(r.x(), 10.25);   // (20 + 0.5) / 2
        EXPECT_DOUBLE_EQ(r.y(), 20.75);   // (41 + 0.5) / 2
        EXPECT_DOUBLE_EQ(r.width(), 5.5); // ceil(30.4) - 20 = 11 pixels
        EXPECT_DOUBLE_EQ(r.height(), 5.5);
    }
    drawingtest::MessageCapture log;
    const QRectF r = d.peAdjusting(QRectF(3, 3, 0, 4));
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral(
                                  "peAdjust: the width or height of Rectangle is 0 or negative")});
    EXPECT_DOUBLE_EQ(r.x(), 3.25);
    EXPECT_DOUBLE_EQ(r.width(), 0.0);
    EXPECT_DOUBLE_EQ(r.height(), 4.0);
}

TEST(CDDDrawerTest, AxisLinesAreAlignedAndAnUnknownAxisDrawsNothing)
{
    QImage image = whiteImage(20, 20);
    {
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        // A 1-point line at 5.2 lands on pixel boundary 6: it covers the pixels
        // 5 and 6 by half each, evenly, from 2 - 0.5 to 15 - 0.5 along y.
        d.peAxisLine(CDDDrawer::vertical, 2, 1, -0.5f, 15, 1, -0.5f, 5.2f, 1, Qt::black);
        drawingtest::MessageCapture log;
        d.peAxisLine(CDDDrawer::axis(7), 0, 1, 0, 20, 1, 0, 10, 4, Qt::black);
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("7 is unhandled value of type axis")});
    }
    EXPECT_NEAR(qGray(image.pixel(5, 8)), qGray(image.pixel(6, 8)), 1);
    EXPECT_LT(qGray(image.pixel(5, 8)), 200);
    EXPECT_TRUE(near(image.pixel(7, 8), Qt::white));
    EXPECT_TRUE(near(image.pixel(4, 8), Qt::white));
    EXPECT_TRUE(near(image.pixel(5, 16), Qt::white));
    for (int y = 0; y < 20; ++y)
        EXPECT_TRUE(near(image.pixel(10, y), Qt::white)) << y;
}

TEST(CDDDrawerTest, PeStrokRectClosesItsCorners)
{
    QImage image = whiteImage(30, 30);
    {
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        d.peStrokRect(QRectF(5, 5, 15, 15), 2, Qt::black);
    }
    // Each edge overshoots its start by half the width, so the corners get as
    // much ink as the middle of an edge.
    const int edge = qGray(image.pixel(12, 5));
    EXPECT_LT(edge, 128);
    for (QPoint p : {QPoint(5, 5), QPoint(20, 5), QPoint(20, 20), QPoint(5, 20)})
        EXPECT_LE(qGray(image.pixel(p)), edge + 8) << p.x() << "," << p.y();
    EXPECT_LT(qGray(image.pixel(20, 12)), 128);
    EXPECT_TRUE(near(image.pixel(12, 12), Qt::white));
    EXPECT_TRUE(near(image.pixel(2, 2), Qt::white));
}

TEST(CDDDrawerTest, StrokeLineAndRectWithPenAndColour)
{
    QImage image = whiteImage(40, 40);
    {
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        CDDColor red(1, 0, 0, 1);
        CDDPen pen;
        pen.mWidth = 4;
        d.StrokeLine(5, 10, 35, 10, &red, &pen, 0);
        // Turned by a quarter about its middle (20, 30): vertical.
        d.StrokeLine(10, 30, 30, 30, &red, &pen, std::numbers::pi / 2);
        CDDColor blue(0, 0, 1, 1);
        d.StrokeRect(2.2, 2.2, 35.6, 35.6, &blue, nullptr);
        // Snapped to x = 30, drawn from the smaller end, without the dash.
        CDDPen dashed;
        dashed.mWidth = 2;
        dashed.mStyle = 2;
        d.StrokeVerticalLine(30.4, 36, 14, &blue, &dashed);
    }
    for (int y = 15; y < 36; ++y)
        EXPECT_TRUE(near(image.pixel(29, y), Qt::blue) && near(image.pixel(30, y), Qt::blue)) << y;
    EXPECT_TRUE(near(image.pixel(31, 25), Qt::white));
    EXPECT_TRUE(near(image.pixel(20, 9), Qt::red));
    EXPECT_TRUE(near(image.pixel(20, 22), Qt::red));
    EXPECT_TRUE(near(image.pixel(12, 30), Qt::white));
    // The rectangle was snapped to (2, 2, 36, 36): its 1-point frame straddles
    // the boundary 2.
    EXPECT_LT(qBlue(image.pixel(20, 2)) - qRed(image.pixel(20, 2)), 255);
    EXPECT_GT(qBlue(image.pixel(20, 1)), qRed(image.pixel(20, 1)));
}

TEST(CDDDrawerTest, FlippedFigureCoversItsOwnBox)
{
    // A triangle with its right angle at the bottom left of the box 100..150.
    auto draw = [](bool flipX, bool flipY) {
        QImage image = whiteImage(200, 100);
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        BezierPath path = d.PathTriangle(100, 20, 50, 50, 0, 1);
        CDDColor black(0, 0, 0, 1);
        d.StrokeAndFillFigure(&path, 100, 20, 50, 50, 0, nullptr, nullptr, &black, flipX, flipY);
        return image;
    };
    auto inkBounds = [](const QImage& image) {
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    r |= QRect(x, y, 1, 1);
        return r;
    };
    for (auto [fx, fy] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        const QImage image = draw(fx, fy);
        const QRect ink = inkBounds(image);
        EXPECT_EQ(ink, QRect(100, 20, 50, 50)) << fx << fy;
        // The right angle follows the flips: near (left or right, bottom or top).
        const int cx = fx ? 147 : 102;
        const int cy = fy ? 22 : 67;
        EXPECT_LT(qGray(image.pixel(cx, cy)), 128) << fx << fy;
        EXPECT_GT(qGray(image.pixel(fx ? 102 : 147, fy ? 67 : 22)), 128) << fx << fy;
    }
}

TEST(CDDDrawerTest, FigureFillsFirstThenStrokesAndTurnsAboutItsCentre)
{
    QImage image = whiteImage(100, 100);
    {
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        BezierPath bar = d.PathRect(10, 45, 80, 10);
        CDDColor fill(0, 0, 1, 1), stroke(1, 0, 0, 1);
        CDDPen pen;
        pen.mWidth = 4;
        d.StrokeAndFillFigure(&bar, 10, 45, 80, 10, std::numbers::pi / 2, &stroke, &pen, &fill,
                              false, false);
        EXPECT_EQ(bar.miterLimit(), 25.0);
        EXPECT_EQ(bar.lineWidth(), 4.0);
    }
    EXPECT_TRUE(near(image.pixel(50, 20), Qt::blue)); // the bar now stands upright
    EXPECT_TRUE(near(image.pixel(20, 50), Qt::white));
    EXPECT_TRUE(near(image.pixel(45, 30), Qt::red)); // the stroke over the fill's edge
}

TEST(CDDDrawerTest, DrawFigureStrokesWithAPenAndFillsWithout)
{
    QImage image = whiteImage(60, 30);
    {
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        CDDColor green(0, 1, 0, 1);
        BezierPath filled = d.PathRect(5, 5, 20, 20);
        d.DrawFigure(&filled, 5, 5, 20, 20, 0, &green, nullptr, false, false);
        BezierPath stroked = d.PathRect(35, 5, 20, 20);
        CDDPen pen;
        pen.mWidth = 2;
        d.DrawFigure(&stroked, 35, 5, 20, 20, 0, &green, &pen, false, false);
    }
    EXPECT_TRUE(near(image.pixel(15, 15), Qt::green));
    EXPECT_TRUE(near(image.pixel(45, 15), Qt::white));
    EXPECT_TRUE(near(image.pixel(35, 15), Qt::green));
}

TEST(CDDDrawerTest, SeparatorKinds)
{
    auto draw = [](int kind) {
        QImage image = whiteImage(60, 60);
        CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
        CDDColor black(0, 0, 0, 1);
        CDDPen pen;
        pen.mWidth = 3;
        d.DrawSeparator(10, 10, 40, 40, 0, kind, &black, &pen, false, false);
        return image;
    };
    auto ink = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const QImage k0 = draw(0), k1 = draw(1), k2 = draw(2), k3 = draw(3);
    EXPECT_TRUE(ink(k0, 30, 30) && ink(k0, 12, 30) && !ink(k0, 30, 12));
    EXPECT_TRUE(ink(k1, 30, 12) && !ink(k1, 12, 30));
    EXPECT_TRUE(ink(k2, 13, 13) && ink(k2, 47, 47) && !ink(k2, 47, 13));
    // Kind 3 runs from the top right to the bottom left.
    EXPECT_TRUE(ink(k3, 47, 13) && ink(k3, 13, 47) && !ink(k3, 13, 13));
    // A kind no document should hold draws as kind 0.
    EXPECT_EQ(draw(7), k0);
    EXPECT_EQ(draw(-1), k0);
}

TEST(CDDDrawerTest, IsPointInPathMirrorsACopyOfThePath)
{
    const CDDDrawer d(false);
    // A right triangle in the box (100, 0, 50, 50) with its right angle at the
    // bottom left.
    const BezierPath path = d.PathTriangle(100, 0, 50, 50, 0, 1);
    const std::vector<BezierPath::Element> before = path.elements();
    struct Case
    {
        double px, py;
        bool flipX, flipY, inside;
    };
    const Case cases[] = {
        {105, 45, false, false, true}, {145, 5, false, false, false}, {145, 45, true, false, true},
        {103, 40, true, false, false}, {105, 5, false, true, true},   {110, 45, false, true, false},
        {145, 5, true, true, true},    {105, 45, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.IsPointInPath(&path, c.px, c.py, 100, 0, 50, 50, c.flipX, c.flipY), c.inside)
            << c.px << "," << c.py << " flips " << c.flipX << c.flipY;
    ASSERT_EQ(path.elements().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(path.elements()[i].points[0], before[i].points[0]) << i;
    EXPECT_FALSE(d.IsPointInPath(nullptr, 0, 0, 0, 0, 1, 1, false, false));
}

TEST(CDDDrawerTest, ADrawerWithoutPainterDrawsNothingAndDoesNotFail)
{
    const CDDDrawer d(false);
    CDDColor c;
    CDDPen pen;
    BezierPath path = d.PathRect(0, 0, 10, 10);
    d.StrokeLine(0, 0, 1, 1, &c, &pen, 1);
    d.StrokeRect(0, 0, 1, 1, &c, &pen);
    d.StrokeAndFillFigure(&path, 0, 0, 10, 10, 0, &c, &pen, &c, true, true);
    d.DrawSeparator(0, 0, 1, 1, 0, 1, &c, &pen, false, false);
    d.DrawDot(0, 0, 1, 1);
    d.DrawHintBox(0, 0, QStringLiteral("x"));
    EXPECT_EQ(d.DrawBarcode(0, 0, CDDString(QStringLiteral("1"))), 12);
}

TEST(CDDDrawerTest, ALentPainterIsUsedUntilTakenBack)
{
    QImage image = whiteImage(10, 10);
    QPainter painter(&image);
    CDDDrawer d(true);
    d.setPainter(&painter, CDDDrawer::Target::Screen);
    CDDColor black(0, 0, 0, 1);
    d.DrawFilledBox(0, 0, 5, 5, 0, &black);
    d.setPainter(nullptr, CDDDrawer::Target::Screen);
    d.DrawFilledBox(5, 5, 5, 5, 0, &black);
    painter.end();
    EXPECT_TRUE(near(image.pixel(2, 2), Qt::black));
    EXPECT_TRUE(near(image.pixel(7, 7), Qt::white));
}
