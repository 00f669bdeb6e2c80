// Start-up: each iteration starts the program offscreen with empty settings
// folders and stops the clock at its "first window shown" line. The peer is a
// minimal Qt program with one main window; the counter "ratio" is Plenwick's
// time over the peer's (goal: at most 3).
#include "bench/support/Ratio.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

double g_peerSeconds = 0.0;

// Seconds until the marker; negative when it never came.
double timeToFirstWindow(const QString& program)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PLENWICK_STARTUP_MARKER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // No session bus: a Plenwick already running must not take the start.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    double seconds = -1.0;
    QByteArray output;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        if (output.contains("first window shown")) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            break;
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return seconds;
}

void runStartup(benchmark::State& state, const QString& program, bool isPeer)
{
    double total = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const double seconds = timeToFirstWindow(program);
        if (seconds < 0) {
            state.SkipWithError("the program showed no window");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    const double mean = runs ? total / runs : 0.0;
    if (isPeer)
        g_peerSeconds = mean;
    else if (g_peerSeconds > 0) {
        state.counters["ratio"] = mean / g_peerSeconds;
        plenwick::bench::reportRatio(QStringLiteral("startup"), mean / g_peerSeconds, 3.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("startup/peer", [](benchmark::State& state) {
        runStartup(state, QStringLiteral(PEER_BINARY), true);
    })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/plenwick", [](benchmark::State& state) {
        runStartup(state, QStringLiteral(PLENWICK_BINARY), false);
    })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
