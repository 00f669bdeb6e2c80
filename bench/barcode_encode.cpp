// Encoding and drawing 10,000 distinct values of each barcode type, next to
// zint writing the same values as SVG files in one batch process, in the
// same run.
//
// Ours: set the value, bring the symbol up to date (the matrix symbols build
// their grid there) and draw it into a QImage at 2 pixels a module. Theirs:
// one `zint --batch` process per iteration over a file of the same values.
// The goal is a ratio within 1.0 for the linear types and 1.5 for Data Matrix
// and QR Code. A sample of our images is read back by zxing-cpp outside the
// timed part, so that an encoder that draws nothing cannot look fast.

#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "bench/support/SideBySide.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kValues = 10000;

struct TypeCase
{
    int type;
    const char* zintType;
    bool quietZones;
    ZXing::BarcodeFormat format;
};

const TypeCase kCases[] = {
    {barcodeTypeCode128, "CODE128", false, ZXing::BarcodeFormat::Code128},
    {barcodeTypeCode39, "CODE39", false, ZXing::BarcodeFormat::Code39},
    {barcodeTypeCode39Ext, "EXCODE39", false, ZXing::BarcodeFormat::Code39},
    {barcodeTypeI2of5, "C25INTER", false, ZXing::BarcodeFormat::ITF},
    {barcodeTypeEAN13, "EANX", false, ZXing::BarcodeFormat::EAN13},
    {barcodeTypeEAN8, "EANX", false, ZXing::BarcodeFormat::EAN8},
    {barcodeTypeUPCA, "UPCA", false, ZXing::BarcodeFormat::UPCA},
    {barcodeTypeUPCE, "UPCE", false, ZXing::BarcodeFormat::UPCE},
    {barcodeTypeISBN13, "ISBNX", false, ZXing::BarcodeFormat::EAN13},
    {barcodeTypeDataMatrix, "DATAMATRIX", true, ZXing::BarcodeFormat::DataMatrix},
    {barcodeTypeQRCodeKanji, "QRCODE", false, ZXing::BarcodeFormat::QRCode},
    {barcodeTypeQRCode, "QRCODE", false, ZXing::BarcodeFormat::QRCode},
};

std::string digits(long long n, int width)
{
    std::string s = std::to_string(n);
    return std::string(std::size_t(std::max(0, width - int(s.size()))), '0') + s;
}

// The EAN check digit of twelve digits.
char eanCheck(const std::string& twelve)
{
    int sum = 0;
    for (std::size_t i = 0; i < twelve.size(); ++i)
        sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
    return char('0' + (10 - sum % 10) % 10);
}

// Counter-like values valid for the type: ours, and zint's form of the same.
void valuesFor(int type, std::vector<std::string>& ours, std::vector<std::string>& theirs)
{
    for (int i = 0; i < kValues; ++i) {
        std::string value;
        std::string peer;
        switch (type) {
        case barcodeTypeCode128:
            value = "Card-" + digits(i, 6);
            break;
        case barcodeTypeCode39:
            value = "CARD" + digits(i, 6);
            break;
        case barcodeTypeCode39Ext:
            value = "card" + digits(i, 6);
            break;
        case barcodeTypeI2of5:
            value = digits(i, 10);
            break;
        case barcodeTypeEAN13:
            value = "490" + digits(i, 9);
            break;
        case barcodeTypeEAN8:
            value = "4" + digits(i, 6);
            break;
        case barcodeTypeUPCA:
            value = "0" + digits(i, 10);
            break;
        case barcodeTypeUPCE:
            value = "1" + digits(i % 100000, 5);
            break;
        case barcodeTypeISBN13:
            value = "978" + digits(i, 9);
            peer = value + eanCheck(value);
            break;
        default:
            value = "Card " + digits(i, 6);
            break;
        }
        ours.push_back(value);
        theirs.push_back(peer.empty() ? value : peer);
    }
}

// The symbol drawn at two pixels a module with a margin of white.
QImage drawSymbol(const Barcode& symbol, int margin)
{
    const double scale = 2.0 / symbol.moduleWidth();
    QImage image(int(std::ceil(symbol.GetSizeX() * scale)) + 2 * margin,
                 int(std::ceil(symbol.GetSizeY() * scale)) + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(margin, margin);
    painter.scale(scale, scale);
    painter.setBrush(Qt::black);
    symbol.draw(painter);
    return image;
}

bool decodes(const QImage& image, ZXing::BarcodeFormat format)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryCode39ExtendedMode(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    return ZXing::ReadBarcode(view, hints).isValid();
}

void BM_Encode(benchmark::State& state)
{
    const TypeCase& c = kCases[state.range(0)];
    std::vector<std::string> ours, theirs;
    valuesFor(c.type, ours, theirs);

    QTemporaryDir folder;
    if (!folder.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const QString input = folder.filePath(QStringLiteral("values.txt"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the values");
            return;
        }
        for (const std::string& v : theirs)
            file.write((v + "\n").c_str());
    }
    QStringList arguments{QStringLiteral("--batch"), QStringLiteral("-b"),
                          QString::fromLatin1(c.zintType), QStringLiteral("--filetype=SVG"),
                          QStringLiteral("-o"), folder.filePath(QStringLiteral("~~~~~.svg")),
                          QStringLiteral("-i"), input};
    if (c.quietZones)
        arguments << QStringLiteral("--quietzones");

    CQVBarCode object(barcodeTypes(c.type), 0, 0);
    // The matrix symbols have no quiet zone of their own.
    const int margin = c.type >= barcodeTypeDataMatrix ? 8 : 0;
    QString sampleError;
    for (int i = 0; i < kValues; i += kValues / 10) {
        object.getBarcode()->setDataValue(ours[std::size_t(i)]);
        if (!decodes(drawSymbol(*object.barcode(), margin + 20), c.format))
            sampleError = QStringLiteral("our symbol of \"%1\" does not read back")
                              .arg(QString::fromStdString(ours[std::size_t(i)]));
    }
    if (!sampleError.isEmpty()) {
        state.SkipWithError(sampleError.toUtf8().constData());
        return;
    }

    QString peerError;
    double ourSeconds = 0;
    plenwick::bench::timeSideBySide(
        state,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            for (const std::string& v : ours) {
                object.getBarcode()->setDataValue(v);
                const QImage image = drawSymbol(*object.barcode(), margin);
                benchmark::DoNotOptimize(image.constBits());
            }
            ourSeconds += plenwick::bench::secondsSince(start);
            return peerError;
        },
        [&] {
            QProcess zint;
            zint.start(QStringLiteral("zint"), arguments);
            if (!zint.waitForFinished(-1) || zint.exitCode() != 0)
                peerError = QStringLiteral("zint failed: ") +
                            QString::fromLocal8Bit(zint.readAllStandardError()).left(200);
        },
        "zint_ms");
    const double symbols = double(kValues) * double(state.iterations());
    state.counters["us_per_symbol"] = benchmark::Counter(1e6 * ourSeconds / symbols);
    state.counters["zint_us_per_symbol"] =
        benchmark::Counter(state.counters["zint_ms"].value * 1000.0 / kValues);
    state.SetLabel(c.zintType);
    plenwick::bench::reportRatioCounter(
        state, QStringLiteral("barcode_encode_%1_%2").arg(state.range(0)).arg(QLatin1String(c.zintType)),
        c.type >= barcodeTypeDataMatrix ? 1.5 : 1.0);
}

BENCHMARK(BM_Encode)->DenseRange(0, 11)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
