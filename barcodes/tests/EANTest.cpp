// EAN-13, ISBN-13, EAN-8, UPC-A and UPC-E: check digits, digit counts,
// module strings and number sets, the text that follows the module width
// and the positions of the digits.

#include "BarcodeTestSupport.h"
#include "barcodes/BarcodeDigits.h"
#include "barcodes/Barcode_EAN13.h"
#include "barcodes/Barcode_EAN8.h"
#include "barcodes/Barcode_ISBN13.h"
#include "barcodes/Barcode_UPCA.h"
#include "barcodes/Barcode_UPCE.h"
#include "platform/graphics/PointText.h"
#include "tests/support/TestSupport.h"

#include <QFontMetricsF>
#include <functional>
#include <gtest/gtest.h>

using namespace barcodetest;

namespace {

std::string digitsOf(const std::string& values)
{
    return barcodedigits::digitsOfValues(values);
}

TEST(EAN, CheckDigits)
{
    TestOwner a, b, c, d;
    Barcode_EAN13& ean13 = a.make<Barcode_EAN13>();
    ean13.setDataValue("123456789012");
    EXPECT_EQ(digitsOf(ean13.encodedData()), "1234567890128");
    Barcode_EAN8& ean8 = b.make<Barcode_EAN8>();
    ean8.setDataValue("1234567");
    EXPECT_EQ(digitsOf(ean8.encodedData()), "12345670");
    Barcode_UPCA& upca = c.make<Barcode_UPCA>();
    upca.setDataValue("12345678901");
    EXPECT_EQ(digitsOf(upca.encodedData()), "123456789012");

    Barcode_UPCE& upce = d.make<Barcode_UPCE>();
    upce.setDataValue("123456");
    EXPECT_EQ(digitsOf(Barcode_UPCE::expandToUPCA(upce.ascii2code("123456"))), "01234500006");
    EXPECT_EQ(upce.checkDigit(), 5);
    const struct
    {
        const char* six;
        const char* expanded;
    } expansions[] = {{"123450", "01200000345"},
                      {"123451", "01210000345"},
                      {"123453", "01230000045"},
                      {"123454", "01234000005"},
                      {"123459", "01234500009"}};
    for (const auto& e : expansions)
        EXPECT_EQ(digitsOf(Barcode_UPCE::expandToUPCA(upce.ascii2code(e.six))), e.expanded)
            << e.six;
}

TEST(EAN, PartialValuesAreKeptButNotReady)
{
    TestOwner owner;
    Barcode_EAN13& barcode = owner.make<Barcode_EAN13>();
    barcode.setDataValue("12345678901");
    EXPECT_EQ(barcode.dataValue(), "12345678901");
    EXPECT_FALSE(barcode.dataIsReadyForDisplay(barcode.data()));
    barcode.setDataValue("1234567890123");
    EXPECT_EQ(barcode.dataValue(), "12345678901") << "13 digits are refused";
    barcode.setDataValue("12345678901x");
    EXPECT_EQ(barcode.dataValue(), "12345678901");
    barcode.setHaveChecksum(false);
    EXPECT_TRUE(barcode.haveChecksum());
}

TEST(EAN, ModuleStringsAndNumberSets)
{
    const struct
    {
        std::function<Barcode_EAN&(TestOwner&)> make;
        const char* value;
        size_t modules;
        const char* sets;
    } cases[] = {
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_EAN13>(); }, "111111111111", 95,
         "AABABBCCCCCC"},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_EAN13>(); }, "012345678901", 95,
         "AAAAAACCCCCC"},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_EAN13>(); }, "912345678901", 95,
         "ABBABACCCCCC"},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_EAN8>(); }, "1234567", 67,
         "AAAACCCC"},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_UPCA>(); }, "12345678901", 95,
         "AAAAAACCCCCC"},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_UPCE>(); }, "123456", 51,
         "BAABBA"},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_UPCE>(); }, "654323", 51,
         "BAAABB"},
    };
    for (const auto& c : cases) {
        TestOwner owner;
        Barcode_EAN& barcode = c.make(owner);
        barcode.setDataValue(c.value);
        const std::string letters = barcode.modulePattern();
        EXPECT_EQ(letters.size(), c.modules) << c.value;
        EXPECT_EQ(barcode.parityPattern(), c.sets) << c.value;
        EXPECT_EQ(letters.substr(0, 3), "LHL") << c.value;
        EXPECT_EQ(barcode.qtyModuleWidthForImageWidth(),
                  barcode.qtyModuleWidthForLeftQuietZone() + double(c.modules) +
                      barcode.qtyModuleWidthForRightQuietZone());
    }
}

TEST(EAN, DigitPatternsOfTheThreeSets)
{
    EXPECT_EQ(Barcode_EAN::digitPattern('A', 0), "wwwbbwb");
    EXPECT_EQ(Barcode_EAN::digitPattern('B', 0), "wbwwbbb");
    EXPECT_EQ(Barcode_EAN::digitPattern('C', 0), "bbbwwbw");
    EXPECT_EQ(Barcode_EAN::digitPattern('A', 9), "wwwbwbb");
    EXPECT_EQ(Barcode_EAN::digitPattern('B', 9), "wwbwbbb");
    EXPECT_EQ(Barcode_EAN::digitPattern('C', 9), "bbbwbww");

    // The EAN-13 halves: the leading 1 has no bars, the guards frame the
    // halves, the right half is in set C.
    TestOwner owner;
    Barcode_EAN13& barcode = owner.make<Barcode_EAN13>();
    const std::string letters = barcode.modulePattern();
    EXPECT_EQ(letters.substr(3, 7), Barcode_EAN::digitPattern('A', 1));
    EXPECT_EQ(letters.substr(17, 7), Barcode_EAN::digitPattern('B', 1));
    EXPECT_EQ(letters.substr(45, 5), "HLHLH");
    EXPECT_EQ(letters.substr(50, 7), Barcode_EAN::digitPattern('C', 1));
    EXPECT_EQ(letters.substr(92, 3), "LHL");
}

TEST(EAN, UPCAOuterDigitsReachAsLowAsTheGuards)
{
    TestOwner owner;
    Barcode_UPCA& barcode = owner.make<Barcode_UPCA>();
    const std::string letters = barcode.modulePattern();
    for (size_t i = 0; i < letters.size(); ++i) {
        const bool longBars = i < 10 || (i >= 45 && i < 50) || i >= 85;
        EXPECT_EQ(letters[i] == 'L' || letters[i] == 'H', longBars) << "module " << i;
    }
}

TEST(EAN, LimitsAndTheSizeOfANewSymbol)
{
    TestOwner owner;
    Barcode_EAN13& barcode = owner.make<Barcode_EAN13>();
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.936);
    EXPECT_NEAR(barcode.imageWidth(), 105.768, 1e-9);
    EXPECT_NEAR(barcode.imageHeight(), 65.52, 1e-9);

    barcode.setConstrainStandard(true);
    barcode.setModuleWidth(2.5);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 1.872);
    barcode.setModuleWidth(0.5);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.7488);
    barcode.setConstrainStandard(false);
    barcode.setModuleWidth(2.5);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 2.5);
    barcode.setModuleWidth(0.5);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.5);

    barcode.setHaveHumanReadableText(false);
    EXPECT_DOUBLE_EQ(barcode.GetSizeY(), barcode.imageHeight() + 5 * 0.5);
}

double widthOfSixDigits(const QFont& font)
{
    return QFontMetricsF(font, platform::pointMetricsDevice()).horizontalAdvance("000000");
}

TEST(EAN, TheDigitsSpan41ModulesWhateverTheModuleWidth)
{
    TestOwner owner;
    Barcode_EAN13& barcode = owner.make<Barcode_EAN13>();
    barcode.setFont(QFont(QString::fromLatin1(plenwick::test::kPinnedFontFamily), 9));
    EXPECT_NEAR(widthOfSixDigits(barcode.font()), 41 * barcode.moduleWidth(), 0.02 * 41);

    const double size = barcode.font().pointSizeF();
    barcode.setModuleWidth(2 * barcode.moduleWidth());
    EXPECT_NEAR(barcode.font().pointSizeF(), 2 * size, 1e-3 * size);
    EXPECT_NEAR(widthOfSixDigits(barcode.font()), 41 * barcode.moduleWidth(), 0.02 * 41);

    // A larger text scales the whole symbol.
    const double width = barcode.moduleWidth();
    barcode.setFont(platform::fontInPoints(barcode.font(), barcode.font().pointSizeF() * 1.5));
    EXPECT_NEAR(barcode.moduleWidth(), 1.5 * width, 1e-6);
}

TEST(EAN, ADivisorOfZeroKeepsTheModuleWidthAndTheSymbolDrawable)
{
    TestOwner owner;
    Barcode_EAN8& barcode = owner.make<Barcode_EAN8>();
    const double width = barcode.moduleWidth();
    QFont noDigits = barcode.font();
    noDigits.setPointSizeF(1e-9);
    ASSERT_EQ(widthOfSixDigits(noDigits), 0.0) << "this font still measures digits";
    QVariantMap record = recordOf(barcode);
    CDDArchive writer(true, packageTypeFlat, CDDString());
    writer.SetData("BarcodeFont",
                   platform::archiver::Font{QStringLiteral("LucidaGrande"), 1e-9, 16});
    record.insert("BarcodeFont", writer.dictionary().value("BarcodeFont"));
    barcode.serialize(readingArchive(record));
    barcode.setModuleWidth(width * 1.25);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), width * 1.25);
    EXPECT_TRUE(std::isfinite(barcode.font().pointSizeF()));
    EXPECT_TRUE(std::isfinite(barcode.GetSizeY()));
    EXPECT_EQ(decode(render(barcode), ZXing::BarcodeFormat::EAN8), "11111115");
}

TEST(EAN, TextPositionsScaleWithTheModuleWidth)
{
    const struct
    {
        std::function<Barcode_EAN&(TestOwner&)> make;
        std::vector<std::string> texts;
        std::vector<double> modules; // a negative entry is a fixed 1.0 point
    } cases[] = {
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_EAN13>(); },
         {"1", "111111", "111116", ">"},
         {-1, 14.5, 60.5, 105.5}},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_EAN8>(); },
         {"<", "1111", "1115", ">"},
         {0, 10.5, 42.5, 73.5}},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_UPCA>(); },
         {"1", "11111", "11111", "7"},
         {-1, 20.0, 59.0, 105.5}},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_UPCE>(); },
         {"0", "111111", "8"},
         {-1, 13.5, 60.5}},
        {[](TestOwner& o) -> Barcode_EAN& { return o.make<Barcode_ISBN13>(); },
         {"ISBN 978-111111111-3", "9", "781111", "111113"},
         {-1, -1, 14.5, 60.5}},
    };
    for (const auto& c : cases) {
        for (const double width : {0.936, 1.872}) {
            TestOwner owner;
            Barcode_EAN& barcode = c.make(owner);
            barcode.setModuleWidth(width);
            const auto items = barcode.textItems();
            ASSERT_EQ(items.size(), c.texts.size()) << c.texts[1];
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(items[i].text, c.texts[i]);
                EXPECT_NEAR(items[i].x, c.modules[i] < 0 ? 1.0 : c.modules[i] * width, 1e-9)
                    << items[i].text;
            }
        }
    }
}

TEST(EAN, SmallFontsAndBaselines)
{
    TestOwner a, b, c;
    Barcode_UPCA& upca = a.make<Barcode_UPCA>();
    const auto upcaItems = upca.textItems();
    const double size = upca.font().pointSizeF();
    EXPECT_NEAR(upcaItems[0].font.pointSizeF(), 0.8 * size, 1e-9);
    EXPECT_NEAR(upcaItems[1].font.pointSizeF(), size, 1e-9);
    EXPECT_NEAR(upcaItems[1].baseline, upca.imageHeight() + size, 1e-9);

    Barcode_EAN8& ean8 = b.make<Barcode_EAN8>();
    EXPECT_NEAR(ean8.textItems()[0].font.pointSizeF(), 0.9 * ean8.font().pointSizeF(), 1e-9);

    Barcode_ISBN13& isbn = c.make<Barcode_ISBN13>();
    const auto isbnItems = isbn.textItems();
    const double isbnSize = isbn.font().pointSizeF();
    EXPECT_NEAR(isbnItems[0].font.pointSizeF(), 0.87 * isbnSize, 1e-9);
    EXPECT_NEAR(isbnItems[0].baseline, isbnSize, 1e-9);
    const double term = isbn.GetSizeY() - isbn.imageHeight();
    EXPECT_NEAR(isbnItems[1].baseline, isbn.imageHeight() + term / 2 + isbnSize, 1e-9);
    isbn.setHaveHumanReadableText(false);
    EXPECT_TRUE(isbn.textItems().empty());
    EXPECT_DOUBLE_EQ(isbn.GetSizeY(), isbn.imageHeight() + 5 * isbn.moduleWidth());
}

TEST(EAN, CountersHaveTheSymbologysDigitCount)
{
    TestOwner a, b;
    Barcode_EAN13& ean13 = a.make<Barcode_EAN13>();
    ean13.setInputType(Barcode::inputTypeCounter);
    ean13.setStartNumber(5);
    ean13.setIncrement(-10);
    ean13.setCurrentIndex(1);
    EXPECT_EQ(ean13.data(), "999999999995");
    EXPECT_TRUE(ean13.dataIsReadyForDisplay(ean13.data()));

    Barcode_EAN8& ean8 = b.make<Barcode_EAN8>();
    ean8.setInputType(Barcode::inputTypeCounter);
    ean8.setStartNumber(123456789);
    EXPECT_EQ(ean8.data(), "3456789");
    ean8.setStartNumber(42);
    EXPECT_EQ(ean8.data(), "0000042");
}

TEST(EAN, DataFileValuesWithTheirCheckDigitOrNumberSystem)
{
    TestOwner a, b, c;
    Barcode_EAN13& ean13 = a.make<Barcode_EAN13>();
    QString error;
    EXPECT_EQ(ean13.validateAndConstructValueForDataArray(QStringLiteral("1234567890128"), &error),
              "123456789012");
    EXPECT_TRUE(error.isEmpty());

    Barcode_UPCE& upce = b.make<Barcode_UPCE>();
    for (const char* form : {"0123456", "01234565", "1234565", "123456"}) {
        EXPECT_EQ(upce.validateAndConstructValueForDataArray(QString::fromLatin1(form), &error),
                  "123456")
            << form;
        EXPECT_TRUE(error.isEmpty()) << form;
    }

    Barcode_EAN8& ean8 = c.make<Barcode_EAN8>();
    const QVariantList failures = ean8.validateDataArray(
        {QStringLiteral("1234567"), QStringLiteral("12345"), QStringLiteral("12a4567")});
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0].toMap().value("strN").toLongLong(), 2);
    EXPECT_EQ(failures[0].toMap().value("error").toString(),
              QStringLiteral("Insufficient or excessive number of characters"));
    EXPECT_EQ(failures[1].toMap().value("error").toString(),
              QStringLiteral("Unsupported character(s)"));
}

struct RetailCase
{
    const char* name;
    std::function<Barcode&(TestOwner&)> make;
    const char* value;
    ZXing::BarcodeFormat format;
    const char* decoded;
};

class RetailOracle : public ::testing::TestWithParam<RetailCase>
{
};

TEST_P(RetailOracle, DecodesWhatWasEncoded)
{
    const RetailCase& c = GetParam();
    for (const bool text : {true, false}) {
        TestOwner owner;
        Barcode& barcode = c.make(owner);
        barcode.setDataValue(c.value);
        barcode.setHaveHumanReadableText(text);
        ASSERT_TRUE(barcode.dataIsReadyForDisplay(barcode.data()));
        EXPECT_EQ(decode(render(barcode), c.format), c.decoded)
            << (text ? "with text" : "bars only");
    }
}

template <typename T> std::function<Barcode&(TestOwner&)> kind()
{
    return [](TestOwner& owner) -> Barcode& { return owner.make<T>(); };
}

const RetailCase kRetailCases[] = {
    {"ean13", kind<Barcode_EAN13>(), "123456789012", ZXing::BarcodeFormat::EAN13, "1234567890128"},
    {"ean13_leading0", kind<Barcode_EAN13>(), "001234567890", ZXing::BarcodeFormat::EAN13,
     "0012345678905"},
    {"ean13_leading9", kind<Barcode_EAN13>(), "978020137962", ZXing::BarcodeFormat::EAN13,
     "9780201379624"},
    {"isbn13", kind<Barcode_ISBN13>(), "978111111111", ZXing::BarcodeFormat::EAN13,
     "9781111111113"},
    {"ean8", kind<Barcode_EAN8>(), "1234567", ZXing::BarcodeFormat::EAN8, "12345670"},
    {"upca", kind<Barcode_UPCA>(), "12345678901", ZXing::BarcodeFormat::UPCA, "123456789012"},
    {"upce", kind<Barcode_UPCE>(), "123456", ZXing::BarcodeFormat::UPCE, "01234565"},
    {"upce_last0", kind<Barcode_UPCE>(), "123450", ZXing::BarcodeFormat::UPCE, "01234505"},
    {"upce_last3", kind<Barcode_UPCE>(), "654323", ZXing::BarcodeFormat::UPCE, "06543236"},
};

INSTANTIATE_TEST_SUITE_P(Retail, RetailOracle, ::testing::ValuesIn(kRetailCases),
                         [](const ::testing::TestParamInfo<RetailCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
