// A keyword search of the clip art: an index of 20,000 documents with
// generated captions, built by "swish-e -S prog" into a temporary folder, and
// the browser's collection search of a two-word query (the exact and the
// widened query, both sorts, and the catalog filled offscreen), next to the
// swish-e program answering the same two queries ("swish-e -w") as a process
// in the same run.
//
// Counters: ms per search ("search_ms"), its share of the 100 ms limit
// ("limit_ratio", goal ≤ 1), ms of the two swish-e processes ("swish_ms")
// and the search's ratio to them ("process_ratio").

#include "bench/support/Ratio.h"
#include "catalogs/CCSwishIndexer.h"
#include "catalogs/ui/CCPictCatalog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDocuments = 20000;
constexpr double kLimitMs = 100.0;
const QString kQuery = QStringLiteral("red car");

struct Library
{
    QTemporaryDir dir;
    QString index;
    QString images;
    bool ok = false;

    Library()
    {
        images = dir.filePath(QStringLiteral("Images"));
        QDir().mkpath(images);
        const char* adjectives[] = {"red", "blue", "green", "happy", "small", "reddish", "old", "shiny"};
        const char* nouns[] = {"car", "tree", "dog", "house", "cars", "flower", "boat", "star", "cat"};
        const char* extensions[] = {"pdf", "jpg", "hpi", "png"};
        QByteArray stream;
        for (int i = 0; i < kDocuments; ++i) {
            const QByteArray caption = QByteArray(adjectives[i % 8]) + ' ' + nouns[(i / 8) % 9] + " item" +
                                       QByteArray::number(i);
            const QByteArray name = "pic" + QByteArray::number(i) + '.' + extensions[i % 4];
            QFile(QDir(images).filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
            stream += "Path-Name: Images/" + name + ',' + caption + "\nContent-Length: " +
                      QByteArray::number(caption.size()) + "\n\n" + caption;
        }
        const QString streamPath = dir.filePath(QStringLiteral("stream"));
        const QString config = dir.filePath(QStringLiteral("swish.conf"));
        QFile streamFile(streamPath);
        QFile configFile(config);
        if (!streamFile.open(QIODevice::WriteOnly) || !configFile.open(QIODevice::WriteOnly))
            return;
        streamFile.write(stream);
        streamFile.close();
        configFile.write("IndexContents TXT* .pdf .jpg .hpi .png\nDefaultContents TXT*\nSwishProgParameters \"" +
                         QFile::encodeName(streamPath) + "\"\n");
        configFile.close();
        index = dir.filePath(QStringLiteral("clipart.idx"));
        QProcess swish;
        swish.start(QStringLiteral("swish-e"), {QStringLiteral("-v"), QStringLiteral("0"), QStringLiteral("-S"),
                                                QStringLiteral("prog"), QStringLiteral("-i"),
                                                QStandardPaths::findExecutable(QStringLiteral("cat")),
                                                QStringLiteral("-c"), config, QStringLiteral("-f"), index});
        ok = swish.waitForFinished(300000) && swish.exitCode() == 0;
    }
};

double swishProcessMs(const QString& index)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& query : {kQuery, catalog::CCSwishIndexer::tokenizeQuery(kQuery)}) {
        QProcess swish;
        swish.start(QStringLiteral("swish-e"), {QStringLiteral("-w"), query, QStringLiteral("-f"), index});
        swish.waitForFinished(60000);
        benchmark::DoNotOptimize(swish.readAllStandardOutput());
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ClipartSearch(benchmark::State& state)
{
    static Library library;
    if (!library.ok) {
        state.SkipWithError("the index could not be built (is swish-e installed?)");
        return;
    }
    const auto indexer = catalog::CCSwishIndexer::initWithIndex(library.index);
    if (!indexer) {
        state.SkipWithError("the index could not be opened");
        return;
    }
    CCPictCatalog catalog;
    double searchMs = 0, swishMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        catalog.changeBySearch(indexer->pathsForKeywords(kQuery), library.images);
        searchMs += double(timer.nsecsElapsed()) / 1e6;
        swishMs += swishProcessMs(library.index);
        ++rounds;
    }
    state.counters["search_ms"] = searchMs / rounds;
    state.counters["limit_ratio"] = searchMs / rounds / kLimitMs;
    plenwick::bench::reportRatio(QStringLiteral("clipart_search_within_limit"), searchMs / rounds / kLimitMs, 1.0);
    state.counters["swish_ms"] = swishMs / rounds;
    state.counters["process_ratio"] = swishMs > 0 ? searchMs / swishMs : 0.0;
    state.counters["found"] = catalog.imagesCount();
}

BENCHMARK(BM_ClipartSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
