// Reading QR and Data Matrix codes from image files the way the barcode
// reader window does (the file read with QImageReader, then the reader's
// passes over the picture), next to zxing-cpp's own command-line reader
// (ZXingReader) reading the same 200 files in one process, in the same run.
//
// Every picture must be read on both sides; a miss fails the benchmark and
// names the file. The "ratio" counter is ours / ZXingReader. Goals: within 2
// for QR; within 10 for Data Matrix, which the reader reads with libdmtx,
// several times slower than zxing-cpp's Data Matrix decoder.

#include "barcodes/CodeImageDecoder.h"
#include "barcodes/SharpeningPreFilter.h"
#include "bench/support/SideBySide.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dmtx.h>
#include <qrencode.h>

namespace {

constexpr int kFiles = 200;

struct CodeFile
{
    QString path;
    QString text;
};

// A card-like picture with the symbol somewhere on it, as a scan or a
// screenshot would show it.
QImage onPicture(const QImage& symbol, int i)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(250, 248, 240));
    QPainter painter(&picture);
    painter.fillRect(40, 40, 300, 24, QColor(60, 60, 60));
    painter.fillRect(40, 80, 220, 12, QColor(120, 120, 120));
    painter.drawImage(380 + (i % 7) * 10, 160 + (i % 5) * 12, symbol);
    return picture;
}

QImage qrSymbol(const QByteArray& text)
{
    QRcode* code = QRcode_encodeData(int(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return QImage();
    const int module = 6;
    const int side = (code->width + 8) * module;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + 4) * module, (y + 4) * module, module, module, Qt::black);
    QRcode_free(code);
    return image;
}

QImage dataMatrixSymbol(QByteArray text)
{
    DmtxEncode* encode = dmtxEncodeCreate();
    dmtxEncodeSetProp(encode, DmtxPropPixelPacking, DmtxPack24bppRGB);
    dmtxEncodeSetProp(encode, DmtxPropModuleSize, 8);
    dmtxEncodeSetProp(encode, DmtxPropMarginSize, 16);
    QImage image;
    if (dmtxEncodeDataMatrix(encode, int(text.size()),
                             reinterpret_cast<unsigned char*>(text.data())) == DmtxPass) {
        const DmtxImage* drawn = encode->image;
        image = QImage(drawn->pxl, drawn->width, drawn->height, drawn->rowSizeBytes,
                       QImage::Format_RGB888)
                    .convertToFormat(QImage::Format_RGB32);
    }
    dmtxEncodeDestroy(&encode);
    return image;
}

struct CodeSet
{
    QTemporaryDir folder;
    QList<CodeFile> files;
    QString error;
};

// The set, written once before anything is timed.
const CodeSet& codeSet(bool dataMatrix)
{
    static CodeSet sets[2];
    CodeSet& set = sets[dataMatrix ? 1 : 0];
    if (!set.files.isEmpty() || !set.error.isEmpty())
        return set;
    for (int i = 0; i < kFiles; ++i) {
        const QString text = dataMatrix ? QStringLiteral("CARD-%1-PLENWICK").arg(i, 4, 10, QChar('0'))
                                        : QStringLiteral("https://example.org/cards/%1?ref=bench")
                                              .arg(i * 7919);
        const QImage symbol =
            dataMatrix ? dataMatrixSymbol(text.toUtf8()) : qrSymbol(text.toUtf8());
        const QString path = set.folder.filePath(QStringLiteral("code%1.png").arg(i, 3, 10, QChar('0')));
        if (symbol.isNull() || !onPicture(symbol, i).save(path, "PNG")) {
            set.error = QStringLiteral("cannot write ") + path;
            return set;
        }
        set.files.append({path, text});
    }
    return set;
}

// One ZXingReader process over all the files; an error naming the first
// file it did not read as expected.
QString runZXingReader(const CodeSet& set)
{
    static const QString program = QStandardPaths::findExecutable(QStringLiteral("ZXingReader"));
    if (program.isEmpty())
        return QStringLiteral("ZXingReader is not installed (package zxing-cpp-tools)");
    QStringList arguments = {QStringLiteral("-format"), QStringLiteral("QRCode,DataMatrix"),
                             QStringLiteral("-bytes")};
    QStringList paths;
    for (const CodeFile& file : set.files)
        paths.append(file.path);
    QProcess process;
    process.start(program, arguments + paths);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("ZXingReader did not finish");
    // -bytes writes the contents of the symbols one after another.
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    qsizetype at = 0;
    for (const CodeFile& file : set.files) {
        const qsizetype found = output.indexOf(file.text, at);
        if (found != at)
            return QStringLiteral("ZXingReader did not read ") + file.path;
        at = found + file.text.size();
    }
    return QString();
}

QString runOurReader(const CodeSet& set, const CodeImageDecoder& decoder)
{
    for (const CodeFile& file : set.files) {
        QImageReader reader(file.path);
        const QImage image = reader.read();
        const QString text = decoder.decodeImage(image);
        if (text != file.text)
            return QStringLiteral("our reader did not read ") + file.path;
    }
    return QString();
}

void readSet(benchmark::State& state, bool dataMatrix)
{
    const CodeSet& set = codeSet(dataMatrix);
    if (!set.error.isEmpty()) {
        state.SkipWithError(set.error.toUtf8().constData());
        return;
    }
    CodeImageDecoder decoder;
    decoder.setRenderer(std::make_shared<SharpeningPreFilter>());
    // Both sides must read every file before their times mean anything.
    for (const QString& error : {runZXingReader(set), runOurReader(set, decoder)}) {
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    QString peerError;
    plenwick::bench::timeSideBySide(
        state, [&] { return runOurReader(set, decoder); },
        [&] {
            if (peerError.isEmpty())
                peerError = runZXingReader(set);
        },
        "ZXingReader_ms");
    if (!peerError.isEmpty())
        state.SkipWithError(peerError.toUtf8().constData());
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
    plenwick::bench::reportRatioCounter(state, dataMatrix ? QStringLiteral("barcode_read_datamatrix") : QStringLiteral("barcode_read_qr"),
                                         dataMatrix ? 10.0 : 2.0);
}

void BM_ReadQrFiles(benchmark::State& state)
{
    readSet(state, false);
}

void BM_ReadDataMatrixFiles(benchmark::State& state)
{
    readSet(state, true);
}

} // namespace

BENCHMARK(BM_ReadQrFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadDataMatrixFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
