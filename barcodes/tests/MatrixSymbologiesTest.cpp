// Data Matrix and QR Code: what the encoders build, drawn and read back by
// zxing-cpp and libdmtx, and the limits of the data.

#include "BarcodeTestSupport.h"
#include "barcodes/BarcodeText.h"
#include "barcodes/Barcode_DataMatrix.h"
#include "barcodes/Barcode_QRCode.h"

#include <dmtx.h>
#include <gtest/gtest.h>

using namespace barcodetest;
using ZXing::BarcodeFormat;

namespace {

// Neither symbol carries its own quiet zone; readers want four modules.
constexpr double kPixelsPerModule = 4.0;
constexpr int kQuietZone = 16;

QImage renderMatrix(const Barcode& barcode)
{
    return render(barcode, kPixelsPerModule, kQuietZone);
}

// What libdmtx reads from the image; empty when it finds no symbol.
std::string decodeWithDmtx(const QImage& image)
{
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        pixels.insert(pixels.end(), line, line + rgb.width() * 3);
    }
    std::string result;
    DmtxImage* img = dmtxImageCreate(pixels.data(), rgb.width(), rgb.height(), DmtxPack24bppRGB);
    DmtxDecode* dec = dmtxDecodeCreate(img, 1);
    DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 5000);
    if (DmtxRegion* reg = dmtxRegionFindNext(dec, &timeout)) {
        if (DmtxMessage* msg = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined)) {
            result.assign(reinterpret_cast<const char*>(msg->output), msg->outputIdx);
            dmtxMessageDestroy(&msg);
        }
        dmtxRegionDestroy(&reg);
    }
    dmtxDecodeDestroy(&dec);
    dmtxImageDestroy(&img);
    return result;
}

struct DataMatrixCase
{
    const char* name;
    int encoding;
    std::string value;
};

class DataMatrixOracle : public ::testing::TestWithParam<DataMatrixCase>
{
};

TEST_P(DataMatrixOracle, ZXingAndDmtxReadTheValue)
{
    const DataMatrixCase& c = GetParam();
    TestOwner owner;
    auto& dm = owner.make<Barcode_DataMatrix>();
    dm.setEncoding(c.encoding);
    owner.edit().setDataValue(c.value);
    ASSERT_TRUE(dm.hasGrid());
    const QImage image = renderMatrix(dm);
    EXPECT_EQ(decode(image, BarcodeFormat::DataMatrix), c.value);
    EXPECT_EQ(decodeWithDmtx(image), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, DataMatrixOracle,
    ::testing::Values(DataMatrixCase{"ASCII", 0, "Hello, World 0123456789"},
                      DataMatrixCase{"C40", 1, "ABC 123 XYZ"},
                      DataMatrixCase{"Text", 2, "abc 123 xyz"},
                      DataMatrixCase{"X12", 3, "ABC*123>XYZ9"},
                      DataMatrixCase{"EDIFACT", 4, "ABC=123?XYZ"},
                      DataMatrixCase{"Auto", 6, "Mixed CASE text 0123456789 and more"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataMatrix, DefaultsAndSize)
{
    TestOwner owner;
    auto& dm = owner.make<Barcode_DataMatrix>();
    EXPECT_EQ(dm.dataValue(), "DataMatrix");
    EXPECT_DOUBLE_EQ(dm.moduleWidth(), 2.16);
    EXPECT_FALSE(dm.haveHumanReadableText());
    EXPECT_FALSE(dm.constrainStandard());
    ASSERT_TRUE(dm.hasGrid());
    EXPECT_DOUBLE_EQ(dm.GetSizeX(), 2.16 * dm.gridWidth());
    EXPECT_DOUBLE_EQ(dm.GetSizeY(), 2.16 * dm.gridHeight());
    EXPECT_EQ(decode(renderMatrix(dm), BarcodeFormat::DataMatrix), "DataMatrix");

    // A width sets the module; the height follows.
    dm.SetSize(dm.gridWidth() * 3.0, 1.0);
    EXPECT_DOUBLE_EQ(dm.moduleWidth(), 3.0);
    EXPECT_DOUBLE_EQ(dm.GetSizeY(), 3.0 * dm.gridHeight());
}

TEST(DataMatrix, ValidationWeighsDigitsOneAndOtherBytesTwo)
{
    TestOwner owner;
    auto& dm = owner.make<Barcode_DataMatrix>();
    EXPECT_TRUE(dm.validStringForData(""));
    EXPECT_TRUE(dm.validStringForData(std::string(3116, '7')));
    EXPECT_FALSE(dm.validStringForData(std::string(3117, '7')));
    EXPECT_TRUE(dm.validStringForData(std::string(1558, 'A')));
    EXPECT_FALSE(dm.validStringForData(std::string(1559, 'A')));
}

TEST(DataMatrix, UnencodableDataLeavesNoGrid)
{
    TestOwner owner;
    auto& dm = owner.make<Barcode_DataMatrix>();
    // X12 has no lowercase letters.
    dm.setEncoding(3);
    owner.edit().setDataValue("lower");
    EXPECT_FALSE(dm.hasGrid());
    // The box keeps a usable size for the placeholder.
    EXPECT_GT(dm.GetSizeX(), 0.0);

    owner.edit().setDataValue("UPPER");
    EXPECT_TRUE(dm.hasGrid());
}

TEST(DataMatrix, ForcedBase256IsRefusedByTheEncoder)
{
    // iec16022 0.2.4 finds no symbol size for any text forced into Base 256;
    // the symbol then has no grid and is not drawn.
    TestOwner owner;
    auto& dm = owner.make<Barcode_DataMatrix>();
    dm.setEncoding(5);
    owner.edit().setDataValue(std::string("bytes \xE9\x01\xFF!", 10));
    EXPECT_FALSE(dm.hasGrid());
}

TEST(DataMatrix, FailedParameterCheckKeepsThePreviousGrid)
{
    TestOwner owner;
    auto& dm = owner.make<Barcode_DataMatrix>();
    const std::vector<unsigned char> before = dm.grid();
    dm.setEncoding(42);
    owner.edit().setDataValue("Other");
    EXPECT_TRUE(dm.hasGrid());
    EXPECT_EQ(dm.grid(), before);

    // Tried again at the next update once the encoding is usable.
    dm.setEncoding(0);
    owner.edit();
    dm.update();
    EXPECT_EQ(decode(renderMatrix(dm), BarcodeFormat::DataMatrix), "Other");
}

TEST(DataMatrix, LongestDigitStringEncodes)
{
    TestOwner owner;
    auto& dm = owner.make<Barcode_DataMatrix>();
    owner.edit().setDataValue(std::string(3116, '5'));
    EXPECT_TRUE(dm.hasGrid());
    EXPECT_EQ(dm.gridWidth(), 144u);
}

struct QRCase
{
    const char* name;
    int encoding;
    std::string value;
};

class QROracle : public ::testing::TestWithParam<QRCase>
{
};

TEST_P(QROracle, ZXingReadsTheBytes)
{
    const QRCase& c = GetParam();
    TestOwner owner;
    auto& qr = owner.make<Barcode_QRCode>();
    qr.setEncoding(c.encoding);
    owner.edit().setDataValue(c.value);
    ASSERT_TRUE(qr.hasGrid());
    EXPECT_EQ(decode(renderMatrix(qr), BarcodeFormat::QRCode), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, QROracle,
    ::testing::Values(
        QRCase{"Default", 3, "QR Code"},
        QRCase{"Utf8", 2, barcodetext::bytesOfTextForType(QStringLiteral("Grüße, Zoë – €5"), 11)},
        QRCase{"ShiftJisKanji", 3,
               barcodetext::bytesOfTextForType(QStringLiteral("漢字のテスト"), 10)},
        QRCase{"WithNul", 2, std::string("before\0after", 12)},
        QRCase{"Long", 2, std::string(1000, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QRCode, DefaultsAndLimits)
{
    TestOwner owner;
    auto& qr = owner.make<Barcode_QRCode>();
    EXPECT_EQ(qr.dataValue(), "QR Code");
    EXPECT_EQ(qr.encoding(), Barcode_QRCode::kEncodingKanji);
    ASSERT_TRUE(qr.hasGrid());
    EXPECT_DOUBLE_EQ(qr.GetSizeX(), 2.16 * qr.gridWidth());
    EXPECT_EQ(qr.gridWidth(), qr.gridHeight());

    EXPECT_TRUE(qr.validStringForData(std::string(1817, 'a')));
    EXPECT_FALSE(qr.validStringForData(std::string(1818, 'a')));
    qr.setEncoding(Barcode_QRCode::kEncoding8Bit);
    EXPECT_TRUE(qr.validStringForData(std::string(2953, 'a')));
    EXPECT_FALSE(qr.validStringForData(std::string(2954, 'a')));

    // The largest version at level M holds 2331 bytes.
    owner.edit().setDataValue(std::string(2331, '\xE9'));
    EXPECT_TRUE(qr.hasGrid());
    EXPECT_EQ(qr.gridWidth(), 177u);
    owner.edit().setDataValue(std::string(2900, '\xE9'));
    EXPECT_FALSE(qr.hasGrid());
}

TEST(QRCode, SameDataKeepsTheGridAndNewDataRebuildsIt)
{
    TestOwner owner;
    auto& qr = owner.make<Barcode_QRCode>();
    const unsigned char* before = qr.grid().data();
    owner.edit().setDataValue("QR Code");
    qr.update();
    EXPECT_EQ(qr.grid().data(), before);

    owner.edit().setDataValue(std::string(200, 'z'));
    qr.update();
    EXPECT_GT(qr.gridWidth(), 21u);
}

TEST(QRCode, EmptyDataIsValidAndDrawsNothing)
{
    TestOwner owner;
    auto& qr = owner.make<Barcode_QRCode>();
    EXPECT_TRUE(qr.validStringForData(""));
    owner.edit().setDataValue("");
    EXPECT_FALSE(qr.dataIsReadyForDisplay(qr.data()));
}

TEST(BarcodeTextForType, EachTypeHasItsEncoding)
{
    const QString kanji = QStringLiteral("漢字");
    EXPECT_EQ(barcodetext::bytesOfTextForType(kanji, 10), "\x8A\xBF\x8E\x9A");
    EXPECT_EQ(barcodetext::bytesOfTextForType(kanji, 11), kanji.toUtf8().toStdString());
    EXPECT_EQ(barcodetext::bytesOfTextForType(kanji, 0), "");
    EXPECT_EQ(barcodetext::bytesOfTextForType(QStringLiteral("é"), 9), "\x8E");
    for (int type : {0, 9, 10, 11})
        EXPECT_EQ(barcodetext::textOfBytesForType(
                      barcodetext::bytesOfTextForType(QStringLiteral("Abc é"), type), type),
                  type == 10 ? QString() : QStringLiteral("Abc é"))
            << type;
}

} // namespace
