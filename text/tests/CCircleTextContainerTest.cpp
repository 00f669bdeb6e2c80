// Text on a circle: line widths of the shrinking ellipses, arc lengths,
// line starts per alignment and the placement of every glyph.

#include "text/CCircleTextContainer.h"

#include "drawing/CDDColor.h"
#include "drawing/CDDDrawer.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextStorage.h"
#include "text/CCLayoutManager.h"
#include "text/CDDText.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

constexpr double kPi = std::numbers::pi;

// An independent arc length of the ellipse (rx cos t, ry sin t) between two
// angles: Simpson's rule with many more steps than the layout uses.
double exactArc(double from, double to, double rx, double ry)
{
    const int n = 20000;
    const double h = (to - from) / n;
    auto f = [&](double t) {
        return std::sqrt(rx * rx * std::sin(t) * std::sin(t) + ry * ry * std::cos(t) * std::cos(t));
    };
    double sum = f(from) + f(to);
    for (int i = 1; i < n; ++i)
        sum += f(from + i * h) * (i % 2 ? 4 : 2);
    return std::abs(sum * h / 3);
}

TextAttributes pinnedFont(double size = 12)
{
    TextAttributes a;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    a.setFont(font);
    return a;
}

// A text laid out on its own circle container, as a text on a circle has it.
struct CircleText
{
    explicit CircleText(const QString& text) : storage(text, pinnedFont())
    {
        container.setLineFragmentPadding(1.0);
        manager.addTextContainer(&container);
        storage.addLayoutManager(&manager);
    }

    std::vector<QVAGlyphLocation> place(double r, double start, textAlignment alignment,
                                        bool reversed = false, double ry = -1)
    {
        std::vector<QVAGlyphLocation> records;
        doDrawCircleText(false, &manager, &container, r, ry < 0 ? r : ry, 0.0, centre, 0.0, start,
                         reversed, false, alignment, records, nullptr);
        return records;
    }

    double firstBaseline() { return manager.locationForCharacterIndex(0).y(); }
    double usedWidthOfLine(int index)
    {
        return manager.lineFragmentUsedRectForCharacterIndex(index).width();
    }

    TextStorage storage;
    CCLayoutManager manager;
    CCircleTextContainer container;
    QPointF centre{300, 300};
};

double radiusOf(const QVAGlyphLocation& g, QPointF centre)
{
    return std::hypot(g.x - centre.x(), g.y - centre.y());
}

double angleOf(const QVAGlyphLocation& g, QPointF centre)
{
    return std::atan2(-(g.y - centre.y()), g.x - centre.x());
}

} // namespace

TEST(CCircleTextContainer, CircleLinesUseTheClosedForms)
{
    CCircleTextContainer c;
    c.setRadius(100, 100);
    for (double y : {0.0, 14.0, 40.5}) {
        const QRectF r = c.lineFragmentRect(QRectF(1, y, 5, 14));
        EXPECT_FLOAT_EQ(float(r.width()), float(2 * kPi * (100 - y))) << y;
        EXPECT_EQ(r.x(), 1);
        EXPECT_EQ(r.y(), y);
        EXPECT_EQ(r.height(), 14);
    }
    EXPECT_DOUBLE_EQ(calculateAngleForArcLength(0.5, true, 50, 50, 25), 1.0);
    EXPECT_DOUBLE_EQ(calculateAngleForArcLength(0.5, false, 50, 50, 25), 0.0);
    EXPECT_DOUBLE_EQ(calculateLineStartAngle(true, {}, 50, 50, 0.2, 40, 0), 0.2);
    EXPECT_DOUBLE_EQ(calculateLineStartAngle(true, {}, 50, 50, 0.2, 40, 2), 0.2 + 20.0 / 50);
    EXPECT_DOUBLE_EQ(calculateLineStartAngle(false, {}, 50, 50, 0.2, 40, 1), 0.2 - 40.0 / 50);
    EXPECT_DOUBLE_EQ(calculateLineStartAngle(true, {}, 50, 50, 0.2, 40, 7), 0.2);
}

TEST(CCircleTextContainer, EllipseSumsFollowTheArcLength)
{
    // The perimeter sum against an independent integral; the fixed step
    // overshoots π by less than half a step at each end.
    for (auto [a, b] : {std::pair{100.0, 50.0}, {30.0, 120.0}, {80.0, 79.0}}) {
        const double exact = 2 * exactArc(0, kPi, a, b);
        EXPECT_NEAR(CCircleTextContainer::perimeterWidth(a, b), exact, 0.002 * std::max(a, b))
            << a << " x " << b;
    }
    CCircleTextContainer c;
    c.setRadius(120, 60);
    EXPECT_FLOAT_EQ(float(c.lineFragmentRect(QRectF(0, 20, 1, 10)).width()),
                    CCircleTextContainer::perimeterWidth(100, 40));

    // The arc search stops within one step past the length, either way.
    for (bool forward : {true, false}) {
        const double end = calculateAngleForArcLength(0.3, forward, 100, 50, 60);
        const double travelled = exactArc(0.3, end, 100, 50);
        EXPECT_GE(travelled, 60 - 0.15) << forward;
        EXPECT_LE(travelled, 60 + 0.15) << forward;
        EXPECT_EQ(end > 0.3, forward);
    }
}

TEST(CCircleTextContainer, TinyEllipsesNeitherDivideByZeroNorHang)
{
    CCircleTextContainer c;
    c.setRadius(0.5, 0.5);
    EXPECT_TRUE(c.lineFragmentRect(QRectF(0, 0, 10, 10)).isEmpty());
    c.setRadius(30, 30);
    EXPECT_FALSE(c.lineFragmentRect(QRectF(0, 28, 10, 1)).isEmpty());
    EXPECT_TRUE(c.lineFragmentRect(QRectF(0, 29.5, 10, 1)).isEmpty()) << "radius below 1 point";

    EXPECT_EQ(calculateAngleForArcLength(0.7, true, 0, 0, 10), 0.7);
    const double capped = calculateAngleForArcLength(0, true, 0.001, 0.002, 1000);
    EXPECT_TRUE(std::isfinite(capped));
    EXPECT_LT(capped, 4 * kPi + 0.01);

    double glyphAngle = 1;
    QPointF origin;
    double angle = 0.4;
    calcAngleAndLocation(glyphAngle, origin, false, {}, 0, 0, QSizeF(5, 5), angle);
    EXPECT_TRUE(std::isfinite(glyphAngle));
    EXPECT_EQ(angle, 0.4);

    // Many lines on a small ellipse: the inner lines end the text.
    CircleText text(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
    const auto records = text.place(12, kPi / 2, textAlignmentLeft, false, 8);
    for (const QVAGlyphLocation& g : records) {
        EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.angle));
        EXPECT_GE(radiusOf(g, text.centre), 0.9);
    }
    EXPECT_LT(records.size(), size_t(text.storage.length()));
}

TEST(CCircleTextContainer, LineStartsPerAlignment)
{
    // On a circle the arc lengths are exact: the first glyph's origin lies
    // at a known angle for each alignment.
    const double start = kPi / 2;
    struct Case
    {
        textAlignment alignment;
        const char* name;
    };
    for (const Case& c :
         {Case{textAlignmentLeft, "left"}, Case{textAlignmentJustified, "justified"},
          Case{textAlignmentCenter, "centre"}, Case{textAlignmentRight, "right"}}) {
        CircleText text(QStringLiteral("Wide text"));
        const auto records = text.place(100, start, c.alignment);
        ASSERT_EQ(records.size(), 9u) << c.name;
        const double rl = 100 - text.firstBaseline();
        const double w0 = -records[0].width;
        const double used = text.usedWidthOfLine(0);
        double expected = start + (w0 / 2) / rl; // the first glyph centred on the start
        if (c.alignment == textAlignmentCenter)
            expected = start + (used / 2) / rl - 1.0 / rl;
        else if (c.alignment == textAlignmentRight)
            expected = start + used / rl - 2.0 / rl - (w0 / 2) / rl;
        EXPECT_NEAR(radiusOf(records[0], text.centre), rl, 1e-3) << c.name;
        EXPECT_NEAR(angleOf(records[0], text.centre), expected, 1e-5) << c.name;
    }
}

TEST(CCircleTextContainer, GlyphsFollowTheEllipse)
{
    CircleText text(QStringLiteral("Top line\nsecond"));
    const auto records = text.place(100, kPi / 2, textAlignmentLeft);
    ASSERT_EQ(records.size(), 14u) << "every drawn glyph gives one record; the newline none";
    const double b0 = text.firstBaseline();
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_LT(records[i].width, 0) << i;
    // The first line's baseline lies b0 inside the ellipse, so the glyph
    // tops touch it; glyphs run clockwise and stand upright at the top.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(radiusOf(records[i], text.centre), 100 - b0, 1e-3) << i;
    EXPECT_LT(angleOf(records[1], text.centre), angleOf(records[0], text.centre));
    const double drawn = std::remainder(records[0].angle + kPi, 2 * kPi);
    EXPECT_NEAR(drawn, 0, 0.05);
    // The second line lies on a smaller circle.
    EXPECT_LT(radiusOf(records[8], text.centre), 100 - b0 - 10);
}

TEST(CCircleTextContainer, ReversedTextSitsOnePointInside)
{
    CircleText text(QStringLiteral("Bottom"));
    const auto records = text.place(80, -kPi / 2, textAlignmentLeft, true);
    ASSERT_EQ(records.size(), 6u);
    for (const QVAGlyphLocation& g : records)
        EXPECT_NEAR(radiusOf(g, text.centre), 79, 1e-3);
    // Counter-clockwise, and drawn upright at the bottom (the record keeps π
    // more than the turn used for drawing).
    EXPECT_GT(angleOf(records[1], text.centre), angleOf(records[0], text.centre));
    EXPECT_NEAR(std::remainder(records[0].angle - kPi, 2 * kPi), 0, 0.05);
}

TEST(CCircleTextContainer, TextBeyondThePerimeterStops)
{
    CircleText text(QString(200, QLatin1Char('m')));
    const auto records = text.place(20, 0, textAlignmentLeft);
    EXPECT_FALSE(records.empty());
    EXPECT_LT(records.size(), 200u);
    EXPECT_FALSE(text.manager.containersHoldAllText());
}

TEST(CCircleTextContainer, DrawsATextOnItsCircle)
{
    CDDText text(true);
    // The text lays out in its own circle container, not in a copy.
    EXPECT_NE(dynamic_cast<CCircleTextContainer*>(text.getContainer()), nullptr);
    text.setAttributedString(TextStorage(QStringLiteral("IIII"), pinnedFont(20)));
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
    std::vector<QVAGlyphLocation> records;
    const CDDColor back(1.f, 1.f, 0.f, 1.f);
    drawCircleText(text, 50, 50, 200, 200, false, true, &back, 0, false, &drawer, 0.0, kPi / 2,
                   false, false, textAlignmentCenter, records);
    drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);
    ASSERT_EQ(records.size(), 4u);
    // Upright bars under the top of the ellipse, on the yellow background.
    int dark = 0;
    for (int y = 50; y < 80; ++y)
        for (int x = 130; x < 170; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 40);
    EXPECT_EQ(image.pixel(150, 150), QColor(Qt::yellow).rgb());
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::white).rgb());
}
