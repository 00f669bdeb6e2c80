// Every linear symbology drawn and read back by zxing-cpp.

#include "BarcodeTestSupport.h"
#include "barcodes/Barcode_Code128.h"
#include "barcodes/Barcode_Code39.h"
#include "barcodes/Barcode_Code39_Ext.h"
#include "barcodes/Barcode_i2of5.h"

#include <functional>
#include <gtest/gtest.h>

using namespace barcodetest;
using ZXing::BarcodeFormat;

namespace {

struct OracleCase
{
    const char* name;
    std::function<Barcode&(TestOwner&)> make;
    std::string value;
    bool checksum;
    bool bearer;
    BarcodeFormat format;
    std::string decoded;
};

template <typename T> std::function<Barcode&(TestOwner&)> kind()
{
    return [](TestOwner& owner) -> Barcode& { return owner.make<T>(); };
}

class Oracle : public ::testing::TestWithParam<OracleCase>
{
};

TEST_P(Oracle, DecodesWhatWasEncoded)
{
    const OracleCase& c = GetParam();
    TestOwner owner;
    Barcode& barcode = c.make(owner);
    barcode.setDataValue(c.value);
    barcode.setHaveChecksum(c.checksum);
    barcode.setHaveBearerBar(c.bearer);
    ASSERT_TRUE(barcode.dataIsReadyForDisplay(barcode.data()));

    ZXing::DecodeHints hints;
    hints.setTryCode39ExtendedMode(dynamic_cast<Barcode_Code39_Ext*>(&barcode) != nullptr);
    hints.setValidateCode39CheckSum(c.format == BarcodeFormat::Code39 && c.checksum);
    hints.setValidateITFCheckSum(c.format == BarcodeFormat::ITF && c.checksum);
    EXPECT_EQ(decode(render(barcode), c.format, hints), c.decoded);
    // Without its text the symbol reads the same.
    barcode.setHaveHumanReadableText(false);
    EXPECT_EQ(decode(render(barcode), c.format, hints), c.decoded);
}

const OracleCase kCases[] = {
    {"code128_sample", kind<Barcode_Code128>(), "Code 128", false, false, BarcodeFormat::Code128,
     "Code 128"},
    {"code128_setC", kind<Barcode_Code128>(), "123456", false, false, BarcodeFormat::Code128,
     "123456"},
    {"code128_oddDigits", kind<Barcode_Code128>(), "12345", false, false, BarcodeFormat::Code128,
     "12345"},
    {"code128_intoC", kind<Barcode_Code128>(), "AB1234", false, false, BarcodeFormat::Code128,
     "AB1234"},
    {"code128_inAndOutOfC", kind<Barcode_Code128>(), "A12345B", false, false,
     BarcodeFormat::Code128, "A12345B"},
    {"code128_lowercase", kind<Barcode_Code128>(), "hello, world~", false, false,
     BarcodeFormat::Code128, "hello, world~"},
    {"code128_controls", kind<Barcode_Code128>(), roman(QStringLiteral("A\u00BA\u02C6b\u2022")),
     false, false, BarcodeFormat::Code128, std::string("A\0\tb\x7F", 5)},
    {"code128_onlyNul", kind<Barcode_Code128>(), roman(QStringLiteral("\u00BA")), false, false,
     BarcodeFormat::Code128, std::string(1, '\0')},
    {"code128_fnc1", kind<Barcode_Code128>(),
     roman(QStringLiteral("ABC\u00A1"
                          "123")),
     false, false, BarcodeFormat::Code128,
     "ABC\x1D"
     "123"},
    {"code39", kind<Barcode_Code39>(), "CODE39", false, false, BarcodeFormat::Code39, "CODE39"},
    {"code39_check", kind<Barcode_Code39>(), "CODE39", true, false, BarcodeFormat::Code39,
     "CODE39"},
    {"code39_lowercase", kind<Barcode_Code39>(), "Code-39 $/+%.", false, false,
     BarcodeFormat::Code39, "CODE-39 $/+%."},
    {"code39ext", kind<Barcode_Code39_Ext>(), "Code39 Extended", false, false,
     BarcodeFormat::Code39, "Code39 Extended"},
    {"code39ext_symbols", kind<Barcode_Code39_Ext>(), "*a@{~}", true, false, BarcodeFormat::Code39,
     "*a@{~}"},
    {"code39ext_controls", kind<Barcode_Code39_Ext>(), std::string("x\0\x1F\x7F", 4), false, false,
     BarcodeFormat::Code39, std::string("x\0\x1F\x7F", 4)},
    {"itf", kind<Barcode_i2of5>(), "123456", false, false, BarcodeFormat::ITF, "123456"},
    {"itf_odd", kind<Barcode_i2of5>(), "1234567", false, false, BarcodeFormat::ITF, "01234567"},
    {"itf_check", kind<Barcode_i2of5>(), "1234567", true, false, BarcodeFormat::ITF, "12345670"},
    {"itf_checkInsertsZero", kind<Barcode_i2of5>(), "123456", true, false, BarcodeFormat::ITF,
     "0123456"
     "5"},
    {"itf_bearer", kind<Barcode_i2of5>(), "9876543210", false, true, BarcodeFormat::ITF,
     "9876543210"},
    {"itf_bearerCheck", kind<Barcode_i2of5>(), "111111111", true, true, BarcodeFormat::ITF,
     "1111111111"},
};

INSTANTIATE_TEST_SUITE_P(Linear, Oracle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
