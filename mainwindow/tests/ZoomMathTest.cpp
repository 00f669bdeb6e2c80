// The zoom tables of the document window: ladder steps, item titles, fit
// items and modes, fit scales and the canvas layout around the card.

#include "mainwindow/ZoomMath.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomMath, LadderSteps)
{
    struct Case
    {
        double onScreen;
        bool up;
        double factor;
        double expected;
    };
    const Case cases[] = {
        {124.6, true, 1, 150},  // integer parts compared: 125 is not above 125
        {100, true, 1, 125},     {100, false, 1, 75},    {75.9, false, 1, 50},
        {25, false, 1, 25},      // the foot stays
        {26, false, 1, 25},      {10, false, 1, 25},     {10, true, 1, 25},
        {1400, true, 1, 1400},   // the top stays
        {1399, true, 1, 1400},   {1400, false, 1, 1000},
        {2000, true, 1, 2000},   // above the ladder zooming in never shrinks
        {2000, false, 1, 1400},
        {125, true, 1.25, 125},  // 100 % on a display of factor 1.25
        {125, false, 1.25, 75},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ZoomMath::zoomValueBoundaryTo(c.onScreen, c.up, c.factor), c.expected)
            << c.onScreen << (c.up ? " up" : " down") << " at factor " << c.factor;
    }
}

TEST(ZoomMath, ItemTitles)
{
    struct Case
    {
        const char* title;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"25%", 25},      {"50%", 50},       {"81%", 100},    {"119%", 100}, {"80%", 80},
        {"120%", 120},    {"10%", 20},       {"0%", 20},      {"-50", 20},   {" 400 %", 400},
        {"5000%", 1400},  {"12.7%", 20},     {"150.9", 150},  {"abc", std::nullopt},
        {"", std::nullopt}, {"%", std::nullopt}, {"99999999999999999999", 1400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomMath::zoomValueForTitle(QString::fromUtf8(c.title)), c.expected) << c.title;
}

TEST(ZoomMath, FitItemsAndKeys)
{
    EXPECT_EQ(ZoomMath::fitModeForItem(1, false), ZoomFitWidth);
    EXPECT_EQ(ZoomMath::fitModeForItem(2, false), ZoomFitHeight);
    EXPECT_EQ(ZoomMath::fitModeForItem(3, false), ZoomFitPage);
    EXPECT_EQ(ZoomMath::fitModeForItem(-7, false), ZoomFitPage);
    // A checked fit item chosen again turns fitting off.
    EXPECT_EQ(ZoomMath::fitModeForItem(1, true), ZoomFitNone);
    EXPECT_EQ(ZoomMath::fitModeForItem(3, true), ZoomFitNone);

    EXPECT_EQ(ZoomMath::fitKeyValue(ZoomFitWidth, ZoomFitWidth), 1);
    EXPECT_EQ(ZoomMath::fitKeyValue(ZoomFitPage, ZoomFitWidth), 0);
    EXPECT_EQ(ZoomMath::fitKeyValue(ZoomFitNone, ZoomFitPage), 0);
    EXPECT_EQ(ZoomMath::fitModeForKeyValue(1, ZoomFitHeight), ZoomFitHeight);
    EXPECT_EQ(ZoomMath::fitModeForKeyValue(0, ZoomFitHeight), ZoomFitNone);
    EXPECT_EQ(ZoomMath::fitModeForKeyValue(2, ZoomFitPage), ZoomFitNone);
}

TEST(ZoomMath, FitScales)
{
    const QSizeF card(252, 144);
    // Content 544 x 328: available 504 x 288, twice the card both ways.
    EXPECT_DOUBLE_EQ(ZoomMath::fitScale(ZoomFitPage, {544, 328}, card, 1), 2);
    // A tall area: the width decides fit page.
    EXPECT_DOUBLE_EQ(ZoomMath::fitScale(ZoomFitPage, {292, 1000}, card, 1), 1);
    EXPECT_DOUBLE_EQ(ZoomMath::fitScale(ZoomFitWidth, {544, 100}, card, 1), 2);
    EXPECT_DOUBLE_EQ(ZoomMath::fitScale(ZoomFitHeight, {100, 328}, card, 1), 2);
    // Nothing to fit: the current scale stays.
    EXPECT_DOUBLE_EQ(ZoomMath::fitScale(ZoomFitNone, {544, 328}, card, 0.7), 0.7);
    EXPECT_DOUBLE_EQ(ZoomMath::fitScale(ZoomFitPage, {544, 328}, {0, 144}, 0.7), 0.7);
    EXPECT_DOUBLE_EQ(ZoomMath::fitScale(ZoomFitPage, {30, 30}, card, 0.7), 0.7);

    EXPECT_DOUBLE_EQ(ZoomMath::displayModeFactor(90), 1.25);
    EXPECT_DOUBLE_EQ(ZoomMath::displayModeFactor(0), 1);
    EXPECT_DOUBLE_EQ(ZoomMath::viewScaleForZoom(100, 1.25), 1.25);
    EXPECT_DOUBLE_EQ(ZoomMath::zoomForViewScale(2.5, 1.25), 200);
}

TEST(ZoomMath, CanvasCentresTheCardWithMargins)
{
    const QSizeF card(252, 144);

    // Larger area than the card at 100 %: the card is centred, the rest margin.
    CanvasGeometry g = ZoomMath::canvasGeometry({600, 400}, card, QRectF(), 1);
    EXPECT_DOUBLE_EQ(g.scale, 1);
    EXPECT_EQ(g.documentRect, QRectF(-174, -128, 600, 400));
    EXPECT_EQ(g.frameSize, QSizeF(600, 400));

    // A smaller area scrolls with 20 points around the card.
    g = ZoomMath::canvasGeometry({200, 100}, card, QRectF(), 1);
    EXPECT_EQ(g.documentRect, QRectF(-20, -20, 292, 184));

    // At 200 % the margins are 20 screen points, 10 card points.
    g = ZoomMath::canvasGeometry({200, 100}, card, QRectF(), 2);
    EXPECT_EQ(g.documentRect, QRectF(-10, -10, 272, 164));
    EXPECT_EQ(g.frameSize, QSizeF(544, 328));

    // An object far right of the card widens the canvas on both sides, so
    // the card stays centred and the object reachable.
    g = ZoomMath::canvasGeometry({200, 100}, card, QRectF(400, 50, 60, 20), 1);
    const double half = 460 - 126; // from the centre to the object's right edge
    EXPECT_EQ(g.documentRect, QRectF(126 - half - 20, -20, 2 * half + 40, 184));
    EXPECT_DOUBLE_EQ(g.documentRect.center().x(), 126);
    // An object above the card grows it vertically the same way.
    g = ZoomMath::canvasGeometry({200, 100}, card, QRectF(10, -100, 10, 10), 1);
    EXPECT_DOUBLE_EQ(g.documentRect.top(), -120);
    EXPECT_DOUBLE_EQ(g.documentRect.bottom(), 264);

    // Fit page then layout: exactly the content area, no overshoot.
    const double fit = ZoomMath::fitScale(ZoomFitPage, {544, 328}, card, 1);
    g = ZoomMath::canvasGeometry({544, 328}, card, QRectF(), fit);
    EXPECT_DOUBLE_EQ(g.scale, 2);
    EXPECT_NEAR(g.frameSize.width(), 544, 1e-9);
    EXPECT_NEAR(g.frameSize.height(), 328, 1e-9);
}

TEST(ZoomMath, PixelGrid)
{
    EXPECT_DOUBLE_EQ(ZoomMath::alignToPixel(10.3, 1), 10);
    EXPECT_DOUBLE_EQ(ZoomMath::alignToPixel(10.6, 1), 11);
    EXPECT_DOUBLE_EQ(ZoomMath::alignToPixel(10.3, 2), 10.5);
    EXPECT_DOUBLE_EQ(ZoomMath::alignToPixel(-10.3, 1), -10);
    EXPECT_DOUBLE_EQ(ZoomMath::alignToPixel(-10.6, 1), -11);
    EXPECT_DOUBLE_EQ(ZoomMath::alignToPixel(-10.5, 1), -11);
    EXPECT_DOUBLE_EQ(ZoomMath::alignToPixel(-0.25, 2), -0.5);
}

} // namespace
