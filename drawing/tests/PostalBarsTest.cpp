// The postal bar patterns, bar by bar.

#include "drawing/CDDDrawer.h"
#include "drawing/CDDPostalBars.h"
#include "drawing/tests/DrawingTestHelpers.h"

#include <gtest/gtest.h>

namespace {

// Bar kinds of the stroked patterns by their span above the baseline y.
enum Kind
{
    Full,
    Half,     // POSTNET
    Ascender, // RM4SCC, CPC
    Descender,
    Tracker,
};

Kind postnetKind(const CDDPostalBar& b, double y)
{
    EXPECT_DOUBLE_EQ(b.bottom, y);
    return b.bottom - b.top > 5 ? Full : Half;
}

std::vector<int> postnetPattern(const std::vector<CDDPostalBar>& bars, double y)
{
    std::vector<int> bits;
    for (const CDDPostalBar& b : bars)
        bits.push_back(postnetKind(b, y) == Full ? 1 : 0);
    return bits;
}

// RM4SCC bar kinds as the table stores them: 0 tracker, 1 ascender, 2
// descender, 3 full.
int rm4sccKind(const CDDPostalBar& b, double y)
{
    const bool up = b.top < y - 8.93 - 1e-9;
    const bool down = b.bottom > y - 5.33 + 1e-9;
    EXPECT_NEAR(b.top, up ? y - 14.26 : y - 8.93, 1e-9);
    EXPECT_NEAR(b.bottom, down ? y : y - 5.33, 1e-9);
    return (up ? 1 : 0) | (down ? 2 : 0);
}

std::vector<int> rm4sccKinds(const std::vector<CDDPostalBar>& bars, double y)
{
    std::vector<int> kinds;
    for (const CDDPostalBar& b : bars)
        kinds.push_back(rm4sccKind(b, y));
    return kinds;
}

} // namespace

TEST(PostalBarsTest, FIM)
{
    const std::vector<CDDPostalBar> a = FIMBars(0, 100, FIM_A);
    const double expected[] = {0, 4.5, 18, 31.5, 36};
    ASSERT_EQ(a.size(), 5u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(a[i].x, expected[i]);
        EXPECT_DOUBLE_EQ(a[i].top, 55);
        EXPECT_DOUBLE_EQ(a[i].bottom, 100);
    }
    EXPECT_EQ(FIMBars(0, 0, FIM_B).size(), 6u); // 101101101
    EXPECT_EQ(FIMBars(0, 0, FIM_C).size(), 6u); // 110101011
    EXPECT_EQ(FIMBars(0, 0, FIM_D).size(), 7u); // 111010111
    EXPECT_TRUE(FIMBars(0, 0, FIMType(4)).empty());
}

TEST(PostalBarsTest, POSTNET)
{
    // Frame bar, 1 = 00011, check digit 9 = 10100, frame bar.
    const std::vector<CDDPostalBar> one = POSTNETBars(10, 50, QStringLiteral("1"));
    EXPECT_EQ(postnetPattern(one, 50), (std::vector<int>{1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(one.back().x, 10 + 11 * 3.2727273);
    EXPECT_DOUBLE_EQ(one[1].top, 50 - 3.6);
    EXPECT_DOUBLE_EQ(one[0].top, 50 - 9.0);

    // The hyphen is skipped; 1 + 2 + 3 + 4 = 10, so the check digit is 0 = 11000.
    const std::vector<CDDPostalBar> dashed = POSTNETBars(0, 0, QStringLiteral("12-34"));
    ASSERT_EQ(dashed.size(), 27u);
    const std::vector<int> bits = postnetPattern(dashed, 0);
    EXPECT_EQ(std::vector<int>(bits.end() - 6, bits.end()), (std::vector<int>{1, 1, 0, 0, 0, 1}));

    EXPECT_EQ(postnetPattern(POSTNETBars(0, 0, QStringLiteral("0")), 0),
              (std::vector<int>{1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(POSTNETBars(0, 0, QStringLiteral("no digits")).empty());
}

TEST(PostalBarsTest, RM4SCC)
{
    // a reads as A: start bar, A = 2 1 2 1, the check character A again, stop.
    const std::vector<CDDPostalBar> a = RM4SCCBars(0, 20, QStringLiteral("a"));
    EXPECT_EQ(rm4sccKinds(a, 20), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 3}));
    EXPECT_DOUBLE_EQ(a[9].x, 9 * 2.82);

    // U (row 6, column 1) has U as its check character: 6 counts as 0.
    const std::vector<int> u = rm4sccKinds(RM4SCCBars(0, 20, QStringLiteral("U")), 20);
    const std::vector<int> uBars{u.begin() + 1, u.begin() + 5};
    EXPECT_EQ(std::vector<int>(u.begin() + 5, u.begin() + 9), uBars);

    // The table: 0 is row 1 and column 1 (bars 3 and 4 both ways), Z row 6
    // and column 6 (bars 1 and 2).
    EXPECT_EQ(RM4SCCCode(QLatin1Char('0')), 0b00001111);
    EXPECT_EQ(RM4SCCCode(QLatin1Char('Z')), 0b11110000);
    EXPECT_EQ(RM4SCCCode(QLatin1Char('a')), RM4SCCCode(QLatin1Char('A')));
    EXPECT_EQ(RM4SCCCode(QLatin1Char('-')), -1);

    // Characters outside the set are skipped; none at all draws nothing.
    EXPECT_EQ(RM4SCCBars(0, 0, QStringLiteral("A-A")).size(), 14u);
    EXPECT_TRUE(RM4SCCBars(0, 0, QStringLiteral("#?")).empty());
}

TEST(PostalBarsTest, CPCHonoursTheCountAndTheData)
{
    const char seq[] = {0, 1, 2, 3};
    const std::vector<CDDPostalBar> bars = CPCBars(0, 20, QByteArrayView(seq, 4), 4);
    ASSERT_EQ(bars.size(), 4u);
    const double spans[4][2] = {
        {20 - 10.62, 20}, {20 - 10.62, 20 - 4.46}, {20 - 6.16, 20}, {20 - 6.16, 20 - 4.46}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(bars[i].x, i * 2.54, 1e-12);
        EXPECT_NEAR(bars[i].top, spans[i][0], 1e-12) << i;
        EXPECT_NEAR(bars[i].bottom, spans[i][1], 1e-12) << i;
    }
    // A count past the data reads the data only; -1 stops at the first zero.
    const char two[] = {1, 2, 0, 3};
    EXPECT_EQ(CPCBars(0, 0, QByteArrayView(two, 4), 100).size(), 4u);
    EXPECT_EQ(CPCBars(0, 0, QByteArrayView(two, 4), -1).size(), 2u);
    EXPECT_EQ(CPCBars(0, 0, QByteArrayView(two, 2), -1).size(), 2u);
    EXPECT_EQ(CPCBars(0, 0, QByteArrayView(two, 4), 1).size(), 1u);
    EXPECT_TRUE(CPCBars(0, 0, QByteArrayView(), 4).empty());
    EXPECT_TRUE(CPCBars(0, 0, QByteArrayView(two, 4), -7).empty());
}

TEST(PostalBarsTest, OneCode)
{
    int unknown = 0;
    drawingtest::MessageCapture log;
    const std::vector<CDDPostalBar> bars = OneCodeBars(0, 10, "ADFTX", 65, &unknown);
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("other char X 88")});
    ASSERT_EQ(bars.size(), 5u); // the data ends before the count does
    const double spans[5][2] = {{10, 20}, {15, 25}, {10, 25}, {15, 20}, {10, 25}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(bars[i].x, 1.6 + i * 3.2);
        EXPECT_DOUBLE_EQ(bars[i].top, spans[i][0]) << i;
        EXPECT_DOUBLE_EQ(bars[i].bottom, spans[i][1]) << i;
    }
    EXPECT_EQ(OneCodeBars(0, 0, "ADFTADFT", 3).size(), 3u);
    const char unterminated[] = {'A', 'D', 'F'};
    EXPECT_EQ(OneCodeBars(0, 0, QByteArrayView(unterminated, 3), 65).size(), 3u);
}

TEST(PostalBarsTest, DrawersReturnTheirCountsAndPaintBlack)
{
    QImage image = drawingtest::whiteImage(200, 120);
    CDDDrawer d(&image, CDDDrawer::Target::Bitmap, false);
    EXPECT_EQ(d.DrawFIMBarcode(10, 50, FIM_A), 9);
    EXPECT_EQ(d.DrawBarcode(60, 50, CDDString(QStringLiteral("1"))), 12);
    EXPECT_EQ(d.DrawBarcode(60, 50, CDDString(QStringLiteral("--"))), 0);
    EXPECT_EQ(d.Draw_RM4SCC_Barcode(10, 100, CDDString(QStringLiteral("a"))), 10);
    const char cpc[] = {0, 1, 2, 3};
    EXPECT_EQ(d.Draw_CPC_Barcode(100, 100, CDDString(), QByteArrayView(cpc, 4), 4), 4);
    EXPECT_EQ(d.Draw_CPC_Barcode(100, 100, CDDString(), QByteArrayView(), 4), 0);
    EXPECT_EQ(d.Draw_OneCode_Barcode(120, 60, "FFFF", 0), 0);
    EXPECT_EQ(d.Draw_OneCode_Barcode(120, 60, "FFFF", 4), 4);
    d.setPainter(nullptr, CDDDrawer::Target::Bitmap);

    EXPECT_TRUE(drawingtest::near(image.pixel(10, 30), Qt::black, 40));  // FIM bar at x = 10
    EXPECT_TRUE(drawingtest::near(image.pixel(12, 30), Qt::white, 40));  // its gap
    EXPECT_TRUE(drawingtest::near(image.pixel(122, 70), Qt::black, 40)); // OneCode bar 1.6 in
    EXPECT_TRUE(drawingtest::near(image.pixel(120, 70), Qt::white, 40));
}
