// A design of 20 card sides (3.5 × 2 in), each with a 1500 × 1000 picture
// and eight lines of text, exported as the Export command does: to one PDF
// through the background write operation, and to one 300-dpi TIFF file per
// side. Next to pdftoppm (poppler-utils) rendering our PDF to 300-dpi TIFF
// files in the same run, a peer doing comparable raster work.
//
// Goals: our TIFF export within 1.5 times pdftoppm (tiff_ratio), our PDF
// export below it (pdf_ratio < 1).

#include "bench/support/Ratio.h"
#include "document/CCDocumentExport.h"
#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPicture.h"
#include "model/CQVDocument.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/Image.h"
#include "text/CDDTextArchiveCoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <poppler-qt6.h>

namespace {

// Times two exports of a generated design and compares each with an outside renderer. Every
// iteration writes a PDF from a newly built document, then TIFF files from one document kept for
// the whole run, then lets pdftoppm render the PDF just written, so the PDF step has to come
// first. The three times go into separate totals only when all the steps have succeeded, and the
// ratios are taken from the totals after the loop.
constexpr int kSides = 20;
constexpr double kWidth = 252.0;
constexpr double kHeight = 144.0;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Painted once, on the first call, and shared by every picture of every design. The first call
// comes from building rasterDoc, before the loop, so no iteration pays for the painting.
const QImage& photo()
{
    static const QImage image = [] {
        QImage pixels(1500, 1000, QImage::Format_RGB32);
        QPainter p(&pixels);
        QLinearGradient g(0, 0, 1500, 1000);
        g.setColorAt(0, Qt::darkCyan);
        g.setColorAt(0.5, Qt::yellow);
        g.setColorAt(1, Qt::darkMagenta);
        p.fillRect(pixels.rect(), g);
        for (int i = 0; i < 150; ++i)
            p.fillRect(QRect((i * 97) % 1500, (i * 61) % 1000, 30, 30),
                       QColor::fromHsv((i * 37) % 360, 200, 200));
        return pixels;
    }();
    return image;
}

// A fresh design: the PDF writer lays text out on its worker, so each
// export draws a document of its own.
std::unique_ptr<CQVDocument> design()
{
    auto doc = std::make_unique<CQVDocument>();
    doc->setDocumentSizeX(kWidth, 0, false);
    doc->setDocumentSizeY(kHeight, 0, false);
    // A negative result from addPage ends the loop, which would otherwise never reach kSides.
    while (doc->getSidesCount(false) < kSides) {
        if (doc->addPage(2, 0, -1) < 0)
            break;
    }
    for (int side = 0; side < kSides; ++side) {
        // 1500 pixels over 105 points are about 1029 an inch, so a 300-dpi export has to scale the
        // picture down by roughly 3.4.
        auto* picture =
            new CQVPicture(CDDPicture(platform::Image::fromBitmap(photo(), QSizeF(105, 70))));
        picture->SetOrigin(8, 8);
        picture->SetSize(105, 70);
        doc->AddObject(picture, side, true, false, 0, nullptr);
        for (int line = 0; line < 8; ++line) {
            // The text starts at 120, right of the picture's edge at 113. The last line has y = 8
            // + 7 × 16 = 120 and ends at 134, within the card's 144.
            auto* text = new CQVText(120, 8 + line * 16, 125, 14, nullptr, false);
            text->SetString(
                CDDString(QStringLiteral("Side %1, line %2: Plenwick Cards").arg(side).arg(line)));
            doc->AddObject(text, side, false, false, 0, nullptr);
        }
    }
    return doc;
}

void BM_ExportTwentySides(benchmark::State& state)
{
    CDDTextArchiveCoder::install();
    registerPageObjectKinds();
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (peer.isEmpty()) {
        state.SkipWithError("pdftoppm (poppler-utils) is not installed");
        return;
    }
    QTemporaryDir dir;
    // Every side goes into the PDF; the setting lives in a file of the run.
    platform::UserDefaults::standardUserDefaults().setFilePath(
        dir.filePath(QStringLiteral("defaults.plist")));
    // Comes after the change of file path, so that the setting goes to the temporary defaults and
    // not to the user's own.
    CCEnvironment::setRenderCurrentPageOnly(false);
    const QString pdf = dir.filePath(QStringLiteral("design.pdf"));
    std::unique_ptr<CQVDocument> rasterDoc = design();
    double pdfTotal = 0, tiffTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        // Built before the clock starts, so making the document is not part of the PDF time.
        std::unique_ptr<CQVDocument> pdfDoc = design();
        QString error;
        auto start = std::chrono::steady_clock::now();
        if (!CCDocumentExport::exportPDF(*pdfDoc, ExportOptions(), pdf, 0, PrintSettings(),
                                         &error)) {
            state.SkipWithError(qPrintable(QStringLiteral("PDF export failed: ") + error));
            return;
        }
        const double pdfTime = secondsSince(start);

        // This span takes in both the rendering and the writing of the files, as the peer's time
        // does.
        start = std::chrono::steady_clock::now();
        CDDDrawer drawer(false);
        // 300 / 72 is about 4.17 pixels a point, which makes a side of 252 × 144 points 1050 × 600
        // pixels.
        drawer.mScale = 300.0 / 72.0;
        drawer.mExporting = true;
        for (int side = 0; side < kSides; ++side) {
            const QByteArray tiff = CCDocumentExport::TIFFDataForComponents(
                nullptr, rasterDoc.get(), 0, false, side, false, 0, &drawer, &error);
            QFile file(dir.filePath(QStringLiteral("ours-%1.tiff").arg(side)));
            // The tests run in order: no file is opened for an empty result, and a write that
            // stores fewer bytes than asked, as on a full disk, counts as a failure. The file
            // closes at the end of each pass, so flushing it is timed too.
            if (tiff.isEmpty() || !file.open(QIODevice::WriteOnly) ||
                file.write(tiff) != tiff.size()) {
                state.SkipWithError(qPrintable(QStringLiteral("TIFF export failed: ") + error));
                return;
            }
        }
        const double tiffTime = secondsSince(start);

        start = std::chrono::steady_clock::now();
        // Waits for the process to end, so its start-up counts as well. A program that cannot
        // start or crashes gives a negative code, which the test for 0 also catches.
        const int code = QProcess::execute(peer, {QStringLiteral("-r"), QStringLiteral("300"),
                                                  QStringLiteral("-tiff"), pdf,
                                                  dir.filePath(QStringLiteral("peer"))});
        const double peerTime = secondsSince(start);
        if (code != 0) {
            state.SkipWithError("pdftoppm failed");
            return;
        }
        // Keeps peerTotal above zero for the divisions after the loop.
        if (peerTime <= 0) {
            state.SkipWithError("pdftoppm took no time");
            return;
        }
        pdfTotal += pdfTime;
        tiffTotal += tiffTime;
        peerTotal += peerTime;
        // The reported time is that of our two exports together; the peer's shows only in the
        // counters.
        state.SetIterationTime(pdfTime + tiffTime);
    }
    // Reads the last PDF back, outside the timing, to show how many sides reached it; 0 means it
    // could not be loaded.
    const std::unique_ptr<Poppler::Document> written = Poppler::Document::load(pdf);
    state.counters["pdf_pages"] = written ? written->numPages() : 0;
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["pdf_s"] = pdfTotal / double(state.iterations());
    state.counters["tiff_s"] = tiffTotal / double(state.iterations());
    state.counters["pdftoppm_s"] = peerTotal / double(state.iterations());
    // With totals of 1 s for PDF, 3 s for TIFF and 2 s for the peer, the ratios are 0.5 and 1.5.
    state.counters["pdf_ratio"] = pdfTotal / peerTotal;
    state.counters["tiff_ratio"] = tiffTotal / peerTotal;
    plenwick::bench::reportRatio(QStringLiteral("export_tiff"), tiffTotal / peerTotal, 1.5);
    plenwick::bench::reportRatio(QStringLiteral("export_pdf"), pdfTotal / peerTotal, 1.0);
}
BENCHMARK(BM_ExportTwentySides)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
