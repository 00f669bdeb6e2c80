// The template previews of 100 two-sided template packages, cold (no cache:
// every template read and both sides drawn and written as PNG) and warm
// (a fresh cache: dates compared, the PNG files loaded), each next to
// QImageReader loading the same number of cached PNG files in the same run.
//
// Goal: the warm pass within 1.5x of the bare PNG loads (the date checks do
// not read the templates again).

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "bench/support/SideBySide.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "model/CQVDocument.h"
#include "objects/CQVText.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "text/CDDTextArchiveCoder.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTemplates = 100;

using plenwick::bench::timeSideBySide;

// Built once per process and shared by both benchmarks. All it writes apart from the cache lives
// in `folder`, which goes when this object does.
struct World
{
    QTemporaryDir folder;
    QStringList templates;
    QStringList pngs;
    QString cache;

    World()
    {
        // Must come before the cache path is asked for: test mode moves the standard locations
        // away from the user's own, and the folder found below is deleted whole, here and in each
        // cold pass.
        QStandardPaths::setTestModeEnabled(true);
        platform::UserDefaults::standardUserDefaults().setFilePath(folder.filePath("defaults"));
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
        registerPageObjectKinds();
        cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // Leftovers of an earlier run would otherwise be copied for the peer too, which would then
        // load more files than this run made.
        QDir(cache).removeRecursively();

        QDir().mkpath(folder.filePath("Business"));
        for (int i = 0; i < kTemplates; ++i) {
            CDocument doc;
            CQVDocument* model = doc.qvDocument();
            model->setDocumentSizeX(252, 0, false);
            model->setDocumentSizeY(144, 0, false);
            for (int side = 0; side < 2; ++side) {
                // The second argument steps through 20, 48, 76 and 104, so the four lines of a
                // side do not share a place.
                for (int line = 0; line < 4; ++line) {
                    auto* text = new CQVText(20, 20 + 28 * line, 210, 24, nullptr, false);
                    text->SetString(CDDString(QStringLiteral("Template %1, side %2, line %3")
                                                  .arg(i)
                                                  .arg(side)
                                                  .arg(line)));
                    model->AddObject(text, side, false, false, 0, nullptr);
                }
            }
            const QString path = folder.filePath(QStringLiteral("Business/Card %1.bcard").arg(i));
            QString error;
            if (!doc.saveAs(path, CAEnvironment::productDocumentType(), &error))
                qFatal("%s", qPrintable(error));
            templates << path;
        }
        // The peer's PNG files: a copy of one full cache.
        for (const QString& path : templates)
            CDocument::createDocumentPreviewsWithPath(path);
        const QString copies = folder.filePath("pngs");
        QDir().mkpath(copies);
        // The cold pass empties the cache, so the peer reads copies kept elsewhere. The running
        // number keeps names apart: files in different subfolders may be called the same, and
        // QFile::copy does not overwrite.
        QDirIterator it(cache, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        int n = 0;
        while (it.hasNext()) {
            const QString target = copies + QStringLiteral("/%1.png").arg(n++);
            QFile::copy(it.next(), target);
            pngs << target;
        }
    }
};

World& world()
{
    static World w;
    return w;
}

// Returns the error text timeSideBySide expects, empty only when the images add up to 200, two for
// each of 100 templates. A pass that lost a preview is thus skipped instead of looking fast.
QString previewAll(const World& w)
{
    int images = 0;
    for (const QString& path : w.templates)
        images += int(CDocument::documentPreviewsDataWithPath(path).size());
    return images == 2 * kTemplates ? QString()
                                    : QStringLiteral("%1 previews instead of %2").arg(images).arg(2 * kTemplates);
}

void loadPngs(const World& w)
{
    for (const QString& path : w.pngs) {
        QImageReader reader(path, "png");
        benchmark::DoNotOptimize(reader.read());
    }
}

void BM_TemplatePreviewsCold(benchmark::State& state)
{
    World& w = world();
    timeSideBySide(
        state,
        [&] {
            // This runs inside the timed job, so our time includes deleting the files of the pass
            // before.
            QDir(w.cache).removeRecursively();
            return previewAll(w);
        },
        [&] { loadPngs(w); }, "png_loads_ms");
}

void BM_TemplatePreviewsWarm(benchmark::State& state)
{
    World& w = world();
    // Fills the cache before timing starts, whether or not the cold benchmark ran first. The
    // result is dropped, as each timed pass counts the images again.
    previewAll(w);
    timeSideBySide(
        state, [&] { return previewAll(w); }, [&] { loadPngs(w); }, "png_loads_ms");
    plenwick::bench::reportRatioCounter(state, QStringLiteral("template_previews_warm"), 1.5);
}

} // namespace

// The manual time is our job's alone; the peer's appears only in the counters.
BENCHMARK(BM_TemplatePreviewsCold)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TemplatePreviewsWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
