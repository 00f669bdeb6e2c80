// Loading the user's contacts: a folder of 10,000 generated cards, as one file
// and as 10,000 files, and a folder of 1,000 files, read into the store, next
// to python3-vobject parsing the same files in the same run. The "ratio"
// counter is ours / vobject's time (the peer's includes starting the
// interpreter, a small part of it) and "goal" the ratio to stay under: 0.5
// for the folder of 1,000 files. A last run loads the 10,000 files in the
// background, as the application does, and reports the longest the main
// thread's event loop waited meanwhile ("max_frame_ms", goal 50 ms, so the
// window stays responsive).

#include "bench/support/SideBySide.h"
#include "platform/contacts/Contacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>

namespace {

constexpr int kCards = 10000;

QByteArray card(int i)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person%1;First%1;;;\r\nFN:First%1 Person%1\r\n"
                          "ORG:Company %2;Department\r\nTITLE:Manager\r\n"
                          "EMAIL;type=INTERNET;type=WORK;type=pref:first%1@example.com\r\n"
                          "TEL;type=WORK;type=pref:+1 555 %1\r\nTEL;type=CELL:+1 555 9%1\r\n"
                          "item1.ADR;type=WORK;type=pref:;;%1 Main Street\\nSuite 4;Springfield;IL;62701;USA\r\n"
                          "item1.X-ABLabel:_$!<Other>!$_\r\nNOTE:A note about person %1\\, kept short.\r\n"
                          "UID:%1-bench\r\nEND:VCARD\r\n")
        .arg(i)
        .arg(i % 97)
        .toUtf8();
}

const char* kVobject = R"(
import sys, os, vobject
n = 0
for name in sorted(os.listdir(sys.argv[1])):
    if name.endswith('.vcf'):
        with open(os.path.join(sys.argv[1], name), encoding='utf-8') as f:
            for c in vobject.readComponents(f.read()):
                n += 1
print(n)
)";

// Writes `cards` cards into the folder: one file, or one file a card.
bool writeCards(const QTemporaryDir& dir, int cards, bool oneFile)
{
    if (oneFile) {
        QFile file(dir.filePath(QStringLiteral("all.vcf")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (int i = 0; i < cards; ++i)
            file.write(card(i));
        return true;
    }
    for (int i = 0; i < cards; ++i) {
        QFile file(dir.filePath(QStringLiteral("%1.vcf").arg(i)));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(card(i));
    }
    return true;
}

void loadFolder(benchmark::State& state, int cards, bool oneFile, double goal)
{
    QTemporaryDir dir;
    if (!writeCards(dir, cards, oneFile)) {
        state.SkipWithError("cannot write the cards");
        return;
    }
    plenwick::bench::timeSideBySide(
        state,
        [&] {
            platform::Contacts store(dir.path());
            return store.people().size() == cards ? QString() : QStringLiteral("cards missing");
        },
        [&] {
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"), QString::fromLatin1(kVobject), dir.path()});
            python.waitForFinished(-1);
        },
        "vobject_ms");
    state.counters["goal"] = benchmark::Counter(goal);
    plenwick::bench::reportRatioCounter(
        state, QStringLiteral("contacts_load_%1_cards_in_%2").arg(cards).arg(oneFile ? "one_file" : "many_files"),
        goal);
}

void BM_OneFile(benchmark::State& state)
{
    loadFolder(state, kCards, true, 0.2);
}

void BM_ManyFiles(benchmark::State& state)
{
    loadFolder(state, kCards, false, 0.2);
}

void BM_ThousandFiles(benchmark::State& state)
{
    loadFolder(state, 1000, false, 0.5);
}

// The store loading in the background while the main thread's event loop
// runs a 5 ms timer, as a window's would: the longest gap between two ticks
// is the longest the window could not paint.
void BM_BackgroundLoadKeepsTheLoopRunning(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!writeCards(dir, kCards, false)) {
        state.SkipWithError("cannot write the cards");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        platform::Contacts store(dir.path(), platform::Contacts::Loading::InBackground);
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(5);
        qint64 last = clock.elapsed();
        double longest = double(last);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, double(now - last));
            last = now;
        });
        QObject::connect(&store, &platform::Contacts::changed, &loop, &QEventLoop::quit);
        tick.start();
        if (store.isLoading())
            loop.exec();
        tick.stop();
        longest = std::max(longest, double(clock.elapsed() - last));
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
        worst = std::max(worst, longest);
        if (store.people().size() != kCards) {
            state.SkipWithError("cards missing");
            return;
        }
    }
    state.counters["max_frame_ms"] = benchmark::Counter(worst);
    state.counters["goal_ms"] = benchmark::Counter(50);
    // The longest frame against the 50 ms a window may go without painting.
    plenwick::bench::reportRatio(QStringLiteral("contacts_background_load_frame"), worst / 50.0, 1.0);
}

} // namespace

BENCHMARK(BM_OneFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThousandFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BackgroundLoadKeepsTheLoopRunning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
