// Code 39, Code 39 Extended and Interleaved 2 of 5: values, check
// characters, module counts and the bearer frame.

#include "BarcodeTestSupport.h"
#include "barcodes/Barcode_Code39.h"
#include "barcodes/Barcode_Code39_Ext.h"
#include "barcodes/Barcode_i2of5.h"

#include <gtest/gtest.h>

using namespace barcodetest;

namespace {

TEST(Code39, CheckCharacterAndModules)
{
    TestOwner owner;
    Barcode_Code39& barcode = owner.make<Barcode_Code39>();
    barcode.setDataValue("CODE39");
    barcode.setHaveChecksum(true);
    EXPECT_EQ(barcode.encodedData(), std::string({12, 24, 13, 14, 3, 9, 32}));
    EXPECT_EQ(barcode.code2ascii(std::string(1, barcode.checksum(barcode.ascii2code("CODE39")))),
              "W");
    EXPECT_NEAR(barcode.qtyModuleWidthForImageWidth(), 141.4, 1e-9);
}

TEST(Code39, CharactersOfPlainAndExtendedMode)
{
    TestOwner owner;
    Barcode_Code39& plain = owner.make<Barcode_Code39>();
    EXPECT_EQ(plain.data(), "Code39");
    EXPECT_EQ(plain.code2ascii(plain.ascii2code(plain.data())), "CODE39");
    EXPECT_FALSE(plain.validStringForData("*"));
    EXPECT_FALSE(plain.validStringForData("\x80"));

    TestOwner extOwner;
    Barcode_Code39_Ext& ext = extOwner.make<Barcode_Code39_Ext>();
    EXPECT_EQ(ext.data(), "Code39 Extended");
    EXPECT_TRUE(ext.validStringForData("*"));
    EXPECT_EQ(ext.ascii2code("*"), std::string({40, 19}));
    EXPECT_EQ(ext.ascii2code("a"), std::string({41, 10}));
    EXPECT_EQ(ext.ascii2code(std::string(1, '\0')), std::string({42, 30}));
    EXPECT_FALSE(ext.validStringForData("\xA5"));
    ext.setDataValue("a");
    EXPECT_EQ(ext.code2ascii(ext.ascii2code("a")), "a");
}

TEST(Interleaved2of5, ModulesCheckDigitAndTheInsertedZero)
{
    TestOwner owner;
    Barcode_i2of5& barcode = owner.make<Barcode_i2of5>();
    EXPECT_EQ(barcode.data(), "111111111");
    barcode.setDataValue("1234");
    EXPECT_NEAR(barcode.qtyModuleWidthForImageWidth(), 57.8, 1e-9);
    barcode.setHaveChecksum(true);
    EXPECT_EQ(barcode.encodedData(), std::string({1, 2, 3, 4, 8}));
    EXPECT_NEAR(barcode.qtyModuleWidthForImageWidth(), 72.6, 1e-9);
    barcode.setDataValue("12a");
    EXPECT_EQ(barcode.data(), "1234");

    barcode.setHaveBearerBar(true);
    EXPECT_DOUBLE_EQ(barcode.qtyModuleWidthForLeftQuietZone(), 13);
    EXPECT_NEAR(barcode.qtyModuleWidthForImageWidth(), 78.6, 1e-9);
}

TEST(Interleaved2of5, TheBearerFrameNeedsMoreThanThreeModulesOfHeight)
{
    const struct
    {
        double heightInModules;
        bool frame;
    } cases[] = {{3.0, false}, {3.5, true}, {40, true}};
    for (const auto& c : cases) {
        TestOwner owner;
        Barcode_i2of5& barcode = owner.make<Barcode_i2of5>();
        barcode.setHaveBearerBar(true);
        barcode.setHaveHumanReadableText(false);
        barcode.setImageHeight(c.heightInModules * barcode.moduleWidth());
        const int margin = 30;
        const QImage image = render(barcode, 3.0, margin);
        // The middle of the left bar of the frame, in the quiet zone.
        const QColor left = image.pixelColor(margin + 4, margin + int(c.heightInModules * 3 / 2));
        EXPECT_EQ(left == QColor(Qt::black), c.frame) << c.heightInModules;
    }
}

} // namespace
