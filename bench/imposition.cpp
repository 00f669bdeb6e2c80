// Merging records of a three-field data file (name, department, serial)
// onto 3.375 × 2.333 in cards, 2 × 4 on US Letter, to PDF in vector mode,
// for 1,000 and 10,000 records; next to a label program's batch merge of
// the same records onto the same stock, when it is installed
// (glabels-3-batch, listed in scripts/debian-packages-bench.txt). Both run
// as child processes so that each one's peak memory is measured with wait4.
// Both outputs are checked: the page count and every name in the text.
//
// The peer runs at 1,000 records only. Its batch merge grows with the square
// of the record count, in time and in memory: measured on an 8-core machine
// under load, 2.4 s and 91 MiB at 1,000 records, 11 s and 259 MiB at 2,000,
// 51 s and 929 MiB at 4,000, and at 10,000 more than 8 minutes and 4.3 GiB
// before it was stopped with the job not done. At 10,000 our side runs alone
// and the output says why the peer did not.
//
// A second benchmark draws page 1 of our job into a 300-dpi image
// (2550 × 3300) next to pdftoppm rasterising the same page of our PDF.
//
// Goals: our merge at most 0.5 times the peer's time and at most the peer's
// peak memory; our peak memory for 10,000 records within 1.2 times that for
// 1,000; the raster sheet within 1.5 times pdftoppm.

#include "bench/support/Ratio.h"
#include "layouts/CPrintingView.h"
#include "layouts/PrintJob.h"
#include "model/CQVDocument.h"
#include "objects/CQVFileField.h"
#include "objects/PageObjectKinds.h"
#include "text/CDDTextArchiveCoder.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <poppler-qt6.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kInch = 72.0;

CTemplateFormat letterStock()
{
    CTemplateFormat l;
    l.addLabel(CLabelFormat());
    l.setPageSize(QStringLiteral("US Letter"));
    l.setWidth(3.375 * kInch);
    l.setHeight(2.333 * kInch);
    l.setColumns(2);
    l.setRows(4);
    l.setLeftMargin(0.75 * kInch);
    l.setTopMargin(0.5 * kInch);
    l.setHSpace(0.25 * kInch);
    l.setVSpace(0.2 * kInch);
    return l;
}

QString nameOf(int i)
{
    return QStringLiteral("Name%1").arg(i, 5, 10, QLatin1Char('0'));
}

void writeRecords(const QString& path, int count)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&file);
    out << "name,department,serial\n";
    for (int i = 1; i <= count; ++i)
        out << nameOf(i) << ",Dept" << (i % 17) << ",SN" << (100000 + i) << "\n";
}

std::vector<QVariantList> readColumns(const QString& path)
{
    std::vector<QVariantList> columns(3);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return columns;
    bool header = true;
    while (!file.atEnd()) {
        const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
        if (header || parts.size() < 3) {
            header = false;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            columns[size_t(c)] << QVariant(parts[c]);
    }
    return columns;
}

// The design: three data-file fields, one per column.
std::unique_ptr<CPrintingView> makeJob(const QString& csv, int count, PrintDesignPtr* keep)
{
    struct Design : PrintDesign
    {
        CQVDocument doc;
        CQVCoreDoc* qvDocument() override { return &doc; }
    };
    auto design = std::make_shared<Design>();
    const CTemplateFormat stock = letterStock();
    design->doc.setDocumentSizeX(stock.getWidth(), 0, false);
    design->doc.setDocumentSizeY(stock.getHeight(), 0, false);
    const std::vector<QVariantList> columns = readColumns(csv);
    for (int c = 0; c < 3; ++c) {
        auto* field = new CQVFileField(nullptr);
        field->setDataArray(columns[size_t(c)]);
        field->SetOrigin(12, 20 + c * 40);
        field->SetSize(200, 24);
        design->doc.AddObject(field, 0, false, false, 0, nullptr);
    }
    PrintSettings settings;
    settings.paper = QPageSize(QPageSize::Letter);
    settings.dictionary[PrintSettings::kCardsCount] = count;
    settings.dictionary[PrintSettings::kStartFrom] = 1;
    *keep = design;
    return CPrintingView::initWithDocumentList({design}, settings, stock, 0, 1, true, 0, false,
                                               false);
}

// The child: merges `count` records of the file into the PDF.
int impose(const QString& csv, int count, const QString& out)
{
    CDDTextArchiveCoder::install();
    registerPageObjectKinds();
    PrintDesignPtr design;
    std::unique_ptr<CPrintingView> view = makeJob(csv, count, &design);
    QPdfWriter writer(out);
    writer.setResolution(72);
    PrintJob job(*view);
    if (!job.run(writer)) {
        QTextStream(stderr) << job.lastError() << "\n";
        return 1;
    }
    return 0;
}

struct Run
{
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
};

Run spawn(const std::vector<QString>& args)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Page count and whether every name of the records is in the text.
QString checkOutput(const QString& pdf, int count)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    if (!doc)
        return QStringLiteral("%1 cannot be read").arg(pdf);
    const int pages = (count + 7) / 8;
    if (doc->numPages() != pages)
        return QStringLiteral("%1 has %2 pages, not %3").arg(pdf).arg(doc->numPages()).arg(pages);
    QString text;
    for (int p = 0; p < doc->numPages(); ++p)
        text += doc->page(p)->text(QRectF()) + QLatin1Char(' ');
    for (int i = 1; i <= count; ++i)
        if (!text.contains(nameOf(i)))
            return QStringLiteral("%1 lacks %2").arg(pdf, nameOf(i));
    return QString();
}

// A project of the peer for the same stock and fields, in the shape the
// peer writes its own: the template with its waste and category, and the
// merge naming the records by their absolute path (the peer opens a relative
// one from its working folder, not the project's, and takes no file: URI).
// Every object carries its transformation matrix (a0 … a5): the peer reads a
// missing one as all zeros, which draws nothing and leaves its whole merge
// as one empty page.
void writePeerProject(const QString& path, const QString& csv)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&file);
    out << "<?xml version=\"1.0\"?>\n"
           "<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
           "  <Template brand=\"Bench\" part=\"B1\" size=\"US-Letter\" description=\"cards\">\n"
           "    <Meta category=\"business-card\"/>\n"
           "    <Label-rectangle id=\"0\" width=\"3.375in\" height=\"2.333in\" round=\"0in\""
           " x_waste=\"0in\" y_waste=\"0in\">\n"
           "      <Markup-margin size=\"0in\"/>\n"
           "      <Layout nx=\"2\" ny=\"4\" x0=\"0.75in\" y0=\"0.5in\" dx=\"3.625in\""
           " dy=\"2.533in\"/>\n"
           "    </Label-rectangle>\n"
           "  </Template>\n"
           "  <Objects id=\"0\" rotate=\"False\">\n";
    for (int c = 0; c < 3; ++c)
        out << "    <Object-text x=\"12pt\" y=\"" << 20 + c * 40
            << "pt\" w=\"200pt\" h=\"24pt\" justify=\"Left\" valign=\"Top\" auto_shrink=\"False\""
               " a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\">\n"
               "      <Span font_family=\"DejaVu Sans\" font_size=\"12\" font_weight=\"Regular\""
               " font_italic=\"False\" color=\"0x000000ff\" line_spacing=\"1\">"
               "<Field name=\""
            << (c == 0 ? "name" : c == 1 ? "department" : "serial") << "\"/></Span>\n"
            << "    </Object-text>\n";
    out << "  </Objects>\n"
           "  <Merge type=\"Text/Comma/Line1Keys\" src=\""
        << csv.toHtmlEscaped() << "\"/>\n"
           "  <Data/>\n"
           "</Glabels-document>\n";
}

std::map<int, double> g_ourPeak;

// The most records the peer is given (see the top of this file for why).
constexpr int kPeerMostRecords = 1000;

void BM_MergeToPdf(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("records.csv"));
    writeRecords(csv, count);
    const QString project = dir.filePath(QStringLiteral("peer.glabels"));
    writePeerProject(project, csv);
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    const QString peerPdf = dir.filePath(QStringLiteral("peer.pdf"));
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));

    // A failing or skipped peer leaves our own figures standing: they are
    // printed with the reason the peer has none.
    QString peerFailure;
    if (QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch")).isEmpty())
        peerFailure = QStringLiteral("peer not installed");
    else if (count > kPeerMostRecords)
        peerFailure = QStringLiteral("peer not run above %1 records: its merge time and memory "
                                     "grow with the square of the records")
                          .arg(kPeerMostRecords);
    double oursTotal = 0, peerTotal = 0, oursPeak = 0, peerPeak = 0;
    for (auto _ : state) {
        const Run mine = spawn({self, QStringLiteral("--impose"), csv, QString::number(count), ours});
        if (!mine.ok) {
            state.SkipWithError("our merge failed");
            return;
        }
        oursTotal += mine.seconds;
        oursPeak = std::max(oursPeak, mine.peakMiB);
        state.SetIterationTime(mine.seconds);
        if (peerFailure.isEmpty()) {
            // The batch printer needs no display; run straight, so that the
            // peak memory measured is the peer's own.
            const Run peer =
                spawn({QStringLiteral("glabels-3-batch"), QStringLiteral("-o"), peerPdf, project});
            if (!peer.ok)
                peerFailure = QStringLiteral("the peer's merge failed");
            peerTotal += peer.seconds;
            peerPeak = std::max(peerPeak, peer.peakMiB);
        }
    }
    const QString oursCheck = checkOutput(ours, count);
    if (!oursCheck.isEmpty()) {
        state.SkipWithError(oursCheck.toUtf8().constData());
        return;
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = oursTotal / n;
    state.counters["ours_peak_MiB"] = oursPeak;
    g_ourPeak[count] = oursPeak;
    if (count != 1000 && g_ourPeak.count(1000)) {
        state.counters["peak_vs_1000"] = oursPeak / g_ourPeak[1000];
        plenwick::bench::reportRatio(QStringLiteral("imposition_peak_%1_vs_1000").arg(count),
                                     oursPeak / g_ourPeak[1000], 1.2);
    }
    if (peerFailure.isEmpty())
        peerFailure = checkOutput(peerPdf, count);
    if (!peerFailure.isEmpty()) {
        state.SetLabel(peerFailure.toStdString());
        return;
    }
    state.counters["peer_s"] = peerTotal / n;
    state.counters["peer_peak_MiB"] = peerPeak;
    state.counters["ratio"] = oursTotal / peerTotal;
    state.counters["peak_ratio"] = oursPeak / peerPeak;
    plenwick::bench::reportRatio(QStringLiteral("imposition_merge_%1").arg(count), oursTotal / peerTotal, 0.5);
    plenwick::bench::reportRatio(QStringLiteral("imposition_peak_vs_peer_%1").arg(count),
                                 oursPeak / peerPeak, 1.0);
}
BENCHMARK(BM_MergeToPdf)->Arg(1000)->Arg(10000)->Iterations(2)->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_RasterSheet(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("records.csv"));
    writeRecords(csv, 1000);
    const QString pdf = dir.filePath(QStringLiteral("ours.pdf"));
    CDDTextArchiveCoder::install();
    registerPageObjectKinds();
    PrintDesignPtr design;
    std::unique_ptr<CPrintingView> view = makeJob(csv, 1000, &design);
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        PrintJob job(*view);
        if (!job.run(writer)) {
            state.SkipWithError("our merge failed");
            return;
        }
    }
    const bool havePeer = !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage image(2550, 3300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(300.0 / 72.0, 300.0 / 72.0);
            view->drawRect(painter, view->rectForPage(1));
        }
        benchmark::DoNotOptimize(image.constBits());
        const double mine =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        oursTotal += mine;
        state.SetIterationTime(mine);
        if (havePeer) {
            const Run peer = spawn({QStringLiteral("pdftoppm"), QStringLiteral("-r"),
                                    QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                                    QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                    dir.filePath(QStringLiteral("peer"))});
            peerTotal += peer.seconds;
        }
    }
    if (havePeer) {
        state.counters["pdftoppm_s"] = peerTotal / double(state.iterations());
        state.counters["ratio"] = oursTotal / peerTotal;
        plenwick::bench::reportRatio(QStringLiteral("imposition_raster_sheet"), oursTotal / peerTotal,
                                     1.5);
    }
}
BENCHMARK(BM_RasterSheet)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--impose")
        return impose(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                      QString::fromLocal8Bit(argv[4]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
