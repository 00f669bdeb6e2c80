#include "barcodes/QRReader.h"
#include "barcodes/SHDataMatrixReader.h"
#include "barcodes/tests/CodeSymbols.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

using codesymbols::dataMatrix;
using codesymbols::onCanvas;
using codesymbols::qrCode;
using codesymbols::writePng;

// Reads a file the way the reader window does.
QImage readFile(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

struct SizeCase
{
    QSize image;
    QSize qrSubset;
    quint32 qrStride;
    QSize dataMatrixBitmap;
};

class DecoderSubsetSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(DecoderSubsetSizeTest, BitmapsFollowTheFiveHundredPixelRule)
{
    const SizeCase& c = GetParam();
    QImage image(c.image, QImage::Format_RGB32);
    image.fill(Qt::white);

    QRReader reader;
    reader.setImage(image);
    reader.setCropRect(QRectF(QPointF(0, 0), QSizeF(c.image)));
    reader.prepareSubset();
    EXPECT_EQ(QSize(int(reader.subsetWidth()), int(reader.subsetHeight())), c.qrSubset);
    EXPECT_EQ(reader.subsetBytesPerRow(), c.qrStride);
    EXPECT_EQ(reader.subsetData().size(), qsizetype(c.qrStride) * c.qrSubset.height());

    EXPECT_EQ(SHDataMatrixReader::bitmapSize(c.image), c.dataMatrixBitmap);
    const auto bitmap = SHDataMatrixReader::ARGB8DataForImage(image);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->size(), c.dataMatrixBitmap);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DecoderSubsetSizeTest,
    ::testing::Values(
        // Both sides above 500: reduced until the shorter one is 500.
        SizeCase{{2000, 1000}, {1000, 500}, 1008, {500, 250}},
        // A side under 500: the QR bitmap keeps the size, the Data Matrix one
        // is drawn 500 wide.
        SizeCase{{301, 100}, {301, 100}, 304, {500, 166}},
        SizeCase{{600, 400}, {600, 400}, 608, {500, 333}},
        // Narrow strips: the Data Matrix bitmap stops at 4000 pixels high.
        SizeCase{{100, 5000}, {100, 5000}, 112, {500, 4000}},
        SizeCase{{20, 20000}, {20, 20000}, 32, {500, 4000}},
        // A wide strip still gets one row.
        SizeCase{{5000, 4}, {5000, 4}, 5008, {500, 1}}));

TEST(QRReaderTest, GreyBitmapIsDrawnWithoutSmoothingAndTransparencyReadsAsPaper)
{
    // Left half black, right half transparent, 1000 × 600: drawn at 833 × 500.
    QImage image(1000, 600, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(0, 0, 500, 600, Qt::black);

    QRReader reader;
    reader.setImage(image);
    reader.setCropRect(QRectF(0, 0, 1000, 600));
    reader.prepareSubset();
    ASSERT_EQ(reader.subsetWidth(), 833u);
    const QByteArray data = reader.subsetData();
    const auto at = [&](int x, int y) {
        return quint8(data.at(qsizetype(y) * reader.subsetBytesPerRow() + x));
    };
    // No grey in between: nearest pixels only.
    for (int x = 0; x < 833; ++x)
        EXPECT_TRUE(at(x, 250) == 0 || at(x, 250) == 255) << x;
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(832, 499), 255);
}

TEST(QRReaderTest, ReadsFilesAndForgetsTheTextAfterAFailure)
{
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u2013 Plenwick");
    const QString path = writePng(qrCode(text.toUtf8()), QStringLiteral("qr.png"));
    QRReader& reader = QRReader::sharedQRCodeReader();
    EXPECT_EQ(reader.decodeBarcodeFromImage(readFile(path)), text);
    EXPECT_EQ(reader.result(), text);
    // The bitmap is released after the decode.
    EXPECT_TRUE(reader.subsetData().isEmpty());

    QImage blank(600, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(reader.decodeBarcodeFromImage(blank).isNull());
    EXPECT_TRUE(reader.result().isNull());
    EXPECT_TRUE(reader.decodeBarcodeFromImage(QImage()).isNull());
}

TEST(QRReaderTest, TextFollowsTheCharacterSetOfTheSymbol)
{
    // Kanji-mode data, as QR barcodes typed in Shift JIS are written.
    const QString text = QStringLiteral("\u540d\u523a\u5370\u5237");
    QStringEncoder toShiftJis("Shift_JIS");
    const QByteArray shiftJis = toShiftJis.encode(text);
    ASSERT_FALSE(toShiftJis.hasError());
    EXPECT_EQ(QRReader::sharedQRCodeReader().decodeBarcodeFromImage(qrCode(shiftJis, 4, true)),
              text);
}

TEST(QRReaderTest, CropRectangleChoosesThePartToDecode)
{
    QImage picture(1200, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(650, 50, qrCode("right"));
    }
    QRReader reader;
    EXPECT_TRUE(reader.decodeImage(picture, QRectF(0, 0, 600, 600)).isNull());
    EXPECT_EQ(reader.decodeImage(picture, QRectF(600, 0, 600, 600)), QStringLiteral("right"));
}

class RecordingDelegate : public QRReaderDelegate
{
public:
    void decoderWillDecodeImage(QRReader*) override { notes.append(QStringLiteral("start")); }
    void decoderMessage(QRReader*, const QString& message) override { notes.append(message); }
    void decoderDidDecode(QRReader*, const QRReaderResult& result) override
    {
        notes.append(QStringLiteral("found ") + result.text);
        points = result.points.size();
    }
    void decoderFailedToDecode(QRReader*, const QString& reason) override { notes.append(reason); }

    QStringList notes;
    qsizetype points = 0;
};

TEST(QRReaderTest, DelegateHearsOfTheStartAtOnceAndOfTheRestLater)
{
    QRReader reader;
    auto* delegate = new RecordingDelegate;
    reader.setDelegate(delegate);
    reader.decodeBarcodeFromImage(qrCode("card"));
    EXPECT_EQ(delegate->notes, QStringList{QStringLiteral("start")});
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->notes, (QStringList{QStringLiteral("start"),
                                            QStringLiteral("Decoder MessageWhileDecoding"),
                                            QStringLiteral("found card")}));
    EXPECT_EQ(delegate->points, 4);

    QImage blank(100, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    delegate->notes.clear();
    reader.decodeBarcodeFromImage(blank);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->notes.value(2), QStringLiteral("Decoder BarcodeDetectionFailure"));

    // A delegate that goes before its notes arrive gets none.
    reader.decodeBarcodeFromImage(qrCode("card"));
    delete delegate;
    QCoreApplication::processEvents();
    EXPECT_EQ(reader.delegate(), nullptr);
}

TEST(SHDataMatrixReaderTest, ReadsFilesAsUtf8WithLatin1ForOtherBytes)
{
    struct Case
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"PLENWICK-0042", QStringLiteral("PLENWICK-0042")},
        {QStringLiteral("M\u00fcller \u20ac").toUtf8(), QStringLiteral("M\u00fcller \u20ac")},
        // Not valid UTF-8: one character a byte.
        {QByteArray("M\xfcller"), QStringLiteral("M\u00fcller")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path =
            writePng(dataMatrix(c.bytes), QStringLiteral("dm%1.png").arg(n++));
        EXPECT_EQ(SHDataMatrixReader::sharedDataMatrixReader().decodeBarcodeFromImage(
                      readFile(path), std::nullopt),
                  c.text);
    }
}

TEST(SHDataMatrixReaderTest, FindsNothingInAnEmptyPictureAndNothingInNoPicture)
{
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const SHDataMatrixReader& reader = SHDataMatrixReader::sharedDataMatrixReader();
    EXPECT_TRUE(reader.decodeBarcodeFromImage(blank, std::nullopt).isNull());
    EXPECT_TRUE(reader.decodeBarcodeFromImage(QImage(), std::nullopt).isNull());
    EXPECT_EQ(SHDataMatrixReader::ARGB8DataForImage(QImage()), nullptr);
}

TEST(SHDataMatrixReaderTest, TwoSymbolsGiveTheTextOfOne)
{
    const QImage left = dataMatrix("LEFT-SYMBOL", 6);
    const QImage right = dataMatrix("RIGHT-SYMBOL", 6);
    QImage picture(left.width() + right.width() + 200, std::max(left.height(), right.height()) + 100,
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(50, 50, left);
        painter.drawImage(left.width() + 150, 50, right);
    }
    const QString text = SHDataMatrixReader::sharedDataMatrixReader().decodeBarcodeFromImage(
        picture, std::nullopt);
    EXPECT_TRUE(text == QStringLiteral("LEFT-SYMBOL") || text == QStringLiteral("RIGHT-SYMBOL"))
        << text.toStdString();
}

TEST(SHDataMatrixReaderTest, BitmapIsOpaqueRgbxOnWhite)
{
    // A transparent picture with a black square in its middle.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(40, 40, 20, 20, Qt::black);
    const auto bitmap = SHDataMatrixReader::ARGB8DataForImage(image);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels().format(), QImage::Format_RGBX8888);
    EXPECT_EQ(bitmap->pixels().pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(bitmap->pixels().pixelColor(250, 250), QColor(Qt::black));
}

} // namespace
