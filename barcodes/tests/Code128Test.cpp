// Code 128: the choice of sets, the switches, the check character, glyphs
// for the control and function codes, sizes and the font.

#include "BarcodeTestSupport.h"
#include "barcodes/Barcode_Code128.h"

#include <gtest/gtest.h>
#include <vector>

using namespace barcodetest;

namespace {

std::vector<int> symbolValues(const Barcode_Code128& barcode)
{
    const std::string values = barcode.convertUTF8ToCode128(
        barcode.getUTF8Data(barcode.ascii2MacOSEncoding(barcode.data())));
    return std::vector<int>(values.begin(), values.end());
}

TEST(Code128, SetsSwitchesAndCheckCharacter)
{
    const struct
    {
        QString typed;
        std::vector<int> values;
    } cases[] = {
        {QStringLiteral("Code 128"), {104, 35, 79, 68, 69, 0, 17, 18, 24, 64, 106, 107}},
        {QStringLiteral("123456"), {105, 12, 34, 56, 44, 106, 107}},
        // An odd last digit leaves set C for B.
        {QStringLiteral("12345"), {105, 12, 34, 100, 21, 54, 106, 107}},
        // Three digits do not start set C.
        {QStringLiteral("123"), {104, 17, 18, 19, 8, 106, 107}},
        {QStringLiteral("AB1234"), {104, 33, 34, 99, 12, 34, 102, 106, 107}},
        {QStringLiteral("A12345B"), {104, 33, 99, 12, 34, 100, 21, 34, 32, 106, 107}},
        // NUL exists in set A alone.
        {QStringLiteral("\u00BA"), {103, 64, 64, 106, 107}},
        // FNC1 is an ordinary character of set B.
        {QStringLiteral("ABC\u00A1"
                        "123"),
         {104, 33, 34, 35, 102, 17, 18, 19, 14, 106, 107}},
        // FNC4 of set A switches from B to A.
        {QStringLiteral("a\u221E"), {104, 65, 101, 101, 56, 106, 107}},
    };
    for (const auto& c : cases) {
        TestOwner owner;
        Barcode_Code128& barcode = owner.make<Barcode_Code128>();
        barcode.setDataValue(roman(c.typed));
        ASSERT_EQ(barcode.dataValue(), roman(c.typed)) << c.typed.toStdString();
        EXPECT_EQ(symbolValues(barcode), c.values) << c.typed.toStdString();
        EXPECT_EQ(barcode.codeASCIIToUTF8(barcode.convertUTF8ToCode128(
                      barcode.getUTF8Data(barcode.ascii2MacOSEncoding(barcode.data())))),
                  roman(c.typed))
            << c.typed.toStdString();
    }
}

TEST(Code128, GlyphsAreStoredAsControlAndFunctionBytes)
{
    TestOwner owner;
    Barcode_Code128& barcode = owner.make<Barcode_Code128>();
    barcode.setDataValue(roman(QStringLiteral("ABC\u00A1"
                                              "123")));
    EXPECT_EQ(barcode.data(), "ABC\xFF"
                              "123");
    EXPECT_EQ(barcode.dataValue(), roman(QStringLiteral("ABC\u00A1"
                                                        "123")));
    EXPECT_EQ(barcode.visualDataLabel(), "ABC 123");

    barcode.setDataValue(roman(QStringLiteral("\u00BA")));
    EXPECT_EQ(barcode.data(), std::string(1, '\0'));
    EXPECT_EQ(barcode.visualDataLabel(), " ");

    // A character outside sets A and B is refused; the value stays.
    barcode.setDataValue(roman(QStringLiteral("caf\u00E9")));
    EXPECT_EQ(barcode.data(), std::string(1, '\0'));
    EXPECT_FALSE(barcode.validStringForData(roman(QStringLiteral("\u00E9"))));
    EXPECT_TRUE(barcode.validStringForData(""));
    EXPECT_FALSE(barcode.dataIsReadyForDisplay(""));
}

TEST(Code128, ModulesAndTheSizeOfANewSymbol)
{
    TestOwner owner;
    Barcode_Code128& barcode = owner.make<Barcode_Code128>();
    EXPECT_EQ(barcode.encodedData().size(), 123u);
    EXPECT_DOUBLE_EQ(barcode.qtyModuleWidthForImageWidth(), 143);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.72);
    EXPECT_NEAR(barcode.imageWidth(), 102.96, 1e-9);
    // 15 % of the symbol would be only 13.28 points.
    EXPECT_NEAR(barcode.imageHeight(), 18.0, 1e-12);
    EXPECT_GT(barcode.imageHeight(), 18.0);
    EXPECT_FALSE(barcode.canChangeHaveChecksum());
    barcode.setHaveChecksum(true);
    EXPECT_FALSE(barcode.haveChecksum());

    // The symbol is kept between size queries, and follows a new value.
    const std::string first = barcode.encodedData();
    barcode.setDataValue("PW4711");
    TestOwner fresh;
    Barcode_Code128& uncached = fresh.make<Barcode_Code128>();
    uncached.setDataValue("PW4711");
    EXPECT_NE(barcode.encodedData(), first);
    EXPECT_EQ(barcode.encodedData(), uncached.encodedData());
}

TEST(Code128, TheFontFollowsTheModuleWidth)
{
    TestOwner owner;
    Barcode_Code128& barcode = owner.make<Barcode_Code128>();
    const double size = barcode.font().pointSizeF();
    barcode.setModuleWidth(barcode.moduleWidth() * 2);
    EXPECT_NEAR(barcode.font().pointSizeF(), 2 * size, 1e-6);
    EXPECT_EQ(barcode.fontName(), QStringLiteral("LucidaGrande"));
    // The text adds its line below the bars.
    EXPECT_GT(barcode.GetSizeY(), barcode.imageHeight() + barcode.font().pointSizeF());
    barcode.setHaveHumanReadableText(false);
    EXPECT_DOUBLE_EQ(barcode.GetSizeY(), barcode.imageHeight());
}

} // namespace
