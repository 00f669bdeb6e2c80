// Loading the thumbnails of a picture folder: a catalog filled with 300
// JPEG photos of 4000 × 3000 pixels, shown offscreen, with the event loop
// run until every cell shows its thumbnail; next to a bare QThreadPool of 8
// doing the same reduced decodes (QImageReader at most 100 pixels on the
// longer side) in the same run.
//
// The photos are made once into the folder named by the environment variable
// PLENWICK_THUMBNAIL_FOLDER (default: "bench_thumbnails" in the user's cache
// folder) and reused by later runs.
//
// Counters: ms to load every cell ("catalog_ms") and for the bare pool
// ("pool_ms"), and their quotient ("ratio", goal ≤ 1.3).

#include "bench/support/Ratio.h"
#include "catalogs/CatalogReferences.h"
#include "catalogs/ThumbnailLoader.h"
#include "catalogs/ui/CCPictCatalog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <atomic>

namespace {

constexpr int kPhotos = 300;

QString photoFolder()
{
    QString folder = qEnvironmentVariable("PLENWICK_THUMBNAIL_FOLDER");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/bench_thumbnails");
    QDir().mkpath(folder);
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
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
    return folder;
}

QVariantList recordsOf(const QString& folder)
{
    QVariantList records;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        records.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("hint"), name}});
    return records;
}

double loadCatalog(const QVariantList& records, const QString& folder)
{
    CCPictCatalog catalog;
    // Unnamed thumbnails: every round reads the files again.
    catalog.setLoadByReference(false);
    catalog.fitMatrixWithSize(QSizeF(20 * catalog::kColumnPitch, 0), QSizeF(), false);
    QElapsedTimer timer;
    timer.start();
    catalog.changeBySearch(records, folder);
    catalog.show();
    auto allLoaded = [&catalog] {
        for (int i = 0; i < catalog.imagesCount(); ++i)
            if (!catalog.cellAtIndex(i)->_isImageLoaded)
                return false;
        return true;
    };
    while (!allLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return double(timer.nsecsElapsed()) / 1e6;
}

double loadPool(const QStringList& paths)
{
    QThreadPool pool;
    pool.setMaxThreadCount(catalog::kMaxLoaders);
    std::atomic<int> done{0};
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : paths)
        pool.start([path, &done] {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            const double scale = 100.0 / std::max(size.width(), size.height());
            reader.setScaledSize(QSize(qRound(size.width() * scale), qRound(size.height() * scale)));
            benchmark::DoNotOptimize(reader.read());
            ++done;
        });
    pool.waitForDone();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_Thumbnails(benchmark::State& state)
{
    const QString folder = photoFolder();
    const QVariantList records = recordsOf(folder);
    QStringList paths;
    for (const QVariant& record : records)
        paths << QDir(folder).filePath(record.toMap().value(QStringLiteral("name")).toString());
    double catalogMs = 0, poolMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        catalogMs += loadCatalog(records, folder);
        poolMs += loadPool(paths);
        ++rounds;
    }
    state.counters["catalog_ms"] = catalogMs / rounds;
    state.counters["pool_ms"] = poolMs / rounds;
    state.counters["ratio"] = poolMs > 0 ? catalogMs / poolMs : 0.0;
    if (poolMs > 0)
        plenwick::bench::reportRatio(QStringLiteral("thumbnails"), catalogMs / poolMs, 1.3);
}

BENCHMARK(BM_Thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
