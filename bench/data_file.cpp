// Reading a data file for a merge: 100,000 records of three columns with
// quoted fields (commas and doubled quotes inside), the middle column taken,
// next to Python's csv module reading the same file and column in the same
// run. The "ratio" counter is ours / Python's time (the peer's includes
// starting the interpreter, a small part of it); the goal is at most 0.3.

#include "bench/support/SideBySide.h"
#include "foundation/QVOpenFileDataOptions.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100000;

const char* kPythonCsv = R"(
import csv, sys
n = 0
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    for row in csv.reader(f):
        if row:
            value = row[1] if len(row) > 1 else ''
            n += 1
print(n)
)";

void BM_ReadQuotedCsv(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the data file");
            return;
        }
        file.write("id,name,note\r\n");
        for (int i = 0; i < kRecords; ++i) {
            file.write(QStringLiteral("%1,\"Smith, John %1\",\"said \"\"hello\"\" on day %2\"\r\n")
                           .arg(i)
                           .arg(i % 365)
                           .toUtf8());
        }
    }
    const QVOpenFileDataOptions options(path, QStringLiteral(","), 2, QVOpenFileDataOptions::kDefaultEncoding, true);
    plenwick::bench::timeSideBySide(
        state,
        [&] {
            const auto records = readDataFromFile(options);
            return records && records->size() == kRecords ? QString() : QStringLiteral("records missing");
        },
        [&] {
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"), QString::fromLatin1(kPythonCsv), path});
            python.waitForFinished(-1);
        },
        "python_csv_ms");
    plenwick::bench::reportRatioCounter(state, QStringLiteral("data_file_quoted_csv"), 0.3);
}

} // namespace

BENCHMARK(BM_ReadQuotedCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
