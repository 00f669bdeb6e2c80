// The first full paint of a photo import grid: 60 cells of JPEG photos of
// 4000 × 3000 pixels, shown offscreen, painted until every visible cell shows
// its thumbnail; next to the bare QImageReader decodes of the same 60 files at
// the same scaled size in the same run. The grid must decode at cell size,
// never at full size.
//
// The photos are made once into the folder named by the environment variable
// PLENWICK_IMPORT_GRID_FOLDER (default: "bench_import_grid" in the user's
// cache folder) and reused by later runs.
//
// Counters: ms for the grid's first paint ("grid_ms"), for the bare decodes
// ("reader_ms"), and their quotient ("ratio", goal ≤ 1.3).

#include "bench/support/Ratio.h"
#include "catalogs/ImportLibrary.h"
#include "catalogs/ui/CCiPhotoCatalogForDialog.h"
#include "platform/image/ImageRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 60;

QStringList photos()
{
    QString folder = qEnvironmentVariable("PLENWICK_IMPORT_GRID_FOLDER");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/bench_import_grid");
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < kPhotos; ++i) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        paths << path;
        if (QFileInfo::exists(path))
            continue;
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 91) % 360, 180, 90));
        painter.fillRect(photo.rect(), gradient);
        painter.setPen(QPen(Qt::white, 40));
        painter.drawEllipse(QRect(600 + i, 400, 2400, 2200));
        painter.end();
        photo.save(path, "JPG", 85);
    }
    return paths;
}

// One album holding the photos, their own files as thumbnails.
class BenchLibrary : public ImportLibrary
{
public:
    explicit BenchLibrary(QStringList paths) : m_paths(std::move(paths)) {}
    Kind kind() const override { return Kind::iPhoto; }
    bool reloadData() override { return true; }
    QVariantList outlineRoots() const override { return {}; }
    qsizetype albumsCount() const override { return 1; }
    QVariantList imageKeys(qsizetype) const override
    {
        QVariantList keys;
        for (const QString& path : m_paths)
            keys << path;
        return keys;
    }
    QString captionForKey(const QString& key) const override { return QFileInfo(key).fileName(); }
    QString thumbPathForKey(const QString& key) const override { return key; }
    QString imagePathForKey(const QString& key) const override { return key; }

private:
    QStringList m_paths;
};

double paintGrid(const std::shared_ptr<ImportLibrary>& library)
{
    // Every round reads the files again.
    platform::ImageRegistry::releaseRetained();
    CCiPhotoCatalogForDialog grid(library);
    // Ten columns of six rows: all 60 cells in view.
    grid.resize(32 + 10 * 166 + 20, 16 + 6 * 176 + 16);
    grid.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    grid.changeAlbum({0}, QString());
    grid.viewport()->grab();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    for (const CCiPhotoCellData& cell : grid.content().cells())
        if (!cell._isImageLoaded)
            return -1;
    return ms;
}

double decodeBare(const QStringList& paths)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : paths) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // The same size the grid asks for: its 150 × 168 cell, the photo's shape.
        reader.setScaledSize(QSize(150, 113));
        benchmark::DoNotOptimize(reader.read());
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ImportGridFirstPaint(benchmark::State& state)
{
    const QStringList paths = photos();
    auto library = std::make_shared<BenchLibrary>(paths);
    double gridMs = 0, readerMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        const double ms = paintGrid(library);
        if (ms < 0) {
            state.SkipWithError("not every cell was loaded");
            return;
        }
        gridMs += ms;
        readerMs += decodeBare(paths);
        ++rounds;
    }
    state.counters["grid_ms"] = gridMs / rounds;
    state.counters["reader_ms"] = readerMs / rounds;
    state.counters["ratio"] = readerMs > 0 ? gridMs / readerMs : 0.0;
    if (readerMs > 0)
        plenwick::bench::reportRatio(QStringLiteral("import_grid_first_paint"), gridMs / readerMs, 1.3);
}

BENCHMARK(BM_ImportGridFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
