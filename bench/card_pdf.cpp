// A two-sided card (3.5 × 2 in) with a 12-megapixel picture on the front and
// 40 text objects across both sides, text drawn as outlines, written to PDF
// through PrintJob and the rendering view, 200 times; next to pdftocairo
// (poppler-utils) re-writing the same PDF, a peer producing the same pages,
// in the same run.
//
// Goal: within 1.5 times the peer.

#include "bench/support/Ratio.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPicture.h"
#include "layouts/CCRenderingView.h"
#include "layouts/PrintJob.h"
#include "model/CQVDocument.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/PageObjectKinds.h"
#include "text/CDDTextArchiveCoder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Builds one card in memory, prints it to PDF again and again through a single view, and weighs
// the time against an outside process. The constructor of Card fills the document and makes the
// view from it and the drawer; pdf() then reuses that view for each print. The benchmark makes one
// untimed PDF first, which serves both as a check and as the peer's input. Each round adds to two
// totals, whose quotient is the result.
constexpr double kWidth = 252.0;
constexpr double kHeight = 144.0;

// The view is given pointers to doc and drawer, so it is declared after them and destroyed before
// them.
struct Card
{
    CQVDocument doc;
    CDDDrawer drawer{false};
    std::unique_ptr<CCRenderingView> view;

    Card()
    {
        CDDTextArchiveCoder::install();
        registerPageObjectKinds();
        doc.setDocumentSizeX(kWidth, 0, false);
        doc.setDocumentSizeY(kHeight, 0, false);

        QImage photo(4000, 3000, QImage::Format_RGB32);
        {
            QPainter p(&photo);
            QLinearGradient g(0, 0, 4000, 3000);
            g.setColorAt(0, Qt::darkCyan);
            g.setColorAt(0.5, Qt::yellow);
            g.setColorAt(1, Qt::darkMagenta);
            p.fillRect(photo.rect(), g);
            for (int i = 0; i < 200; ++i)
                p.fillRect(QRect((i * 97) % 4000, (i * 61) % 3000, 40, 40),
                           QColor::fromHsv((i * 37) % 360, 200, 200));
        }
        // 4000 pixels over 120 points (120 / 72 in) come to 2400 pixels an inch, as do 3000 over
        // 90, so the picture keeps its 4:3 shape.
        auto* picture = new CQVPicture(CDDPicture(platform::Image::fromBitmap(photo, QSizeF(120, 90))));
        picture->SetOrigin(6, 6);
        picture->SetSize(120, 90);
        doc.AddObject(picture, 0, true, false, 0, nullptr);

        for (int i = 0; i < 40; ++i) {
            // Even numbers go to the front and odd ones to the back, 20 on each. Number 25 lands
            // on side 1 in row 25 / 2 % 10 = 2, so y is 32 and x is 10 + 1 × 120 = 130. The lowest
            // row spans 123 to 135, inside the card's 144.
            const int side = i % 2;
            const double y = 6 + (i / 2 % 10) * 13;
            const double x = side == 0 ? 130 : 10 + (i / 20) * 120;
            auto* text = new CQVText(x, y, 115, 12, nullptr, false);
            text->SetString(CDDString(QStringLiteral("Line %1 of the card, Plenwick").arg(i)));
            doc.AddObject(text, side, false, false, 0, nullptr);
        }
        drawer.mDrawGlyphPath = true;
        drawer.mExporting = true;
        drawer.mScale = 600.0 / 72.0;
        view = CCRenderingView::initWithFrame(QRectF(0, 0, kWidth, kHeight), &doc, 0, false, 0,
                                              &drawer);
    }

    // Returns the whole PDF in memory, or an empty array when the job fails.
    QByteArray pdf()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            // At 72 dots an inch one unit of the writer is one point, which matches the view's 252
            // × 144 frame.
            writer.setResolution(72);
            PrintJob job(*view);
            if (!job.run(writer))
                return QByteArray();
        }
        return bytes;
    }
};

void BM_CardToPdf(benchmark::State& state)
{
    Card card;
    const QByteArray first = card.pdf();
    if (first.isEmpty()) {
        state.SkipWithError("our PDF failed");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("card.pdf"));
    const QString output = dir.filePath(QStringLiteral("peer.pdf"));
    {
        // The end of this block closes the file, so its bytes are flushed before the peer opens
        // it.
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        file.write(first);
    }
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("pdftocairo"));
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QByteArray bytes = card.pdf();
        benchmark::DoNotOptimize(bytes.constData());
        const double mine =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        oursTotal += mine;
        state.SetIterationTime(mine);
        // Without pdftocairo the peer's total stays 0: our time is still measured, but no ratio is
        // reported.
        if (!peer.isEmpty()) {
            const auto peerStart = std::chrono::steady_clock::now();
            QProcess::execute(peer, {QStringLiteral("-pdf"), input, output});
            peerTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - peerStart)
                             .count();
        }
    }
    state.counters["pdf_kB"] = double(first.size()) / 1024.0;
    if (peerTotal > 0) {
        state.counters["pdftocairo_s"] = peerTotal / double(state.iterations());
        state.counters["ratio"] = oursTotal / peerTotal;
        plenwick::bench::reportRatio(QStringLiteral("card_pdf"), oursTotal / peerTotal, 1.5);
    }
}
BENCHMARK(BM_CardToPdf)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
