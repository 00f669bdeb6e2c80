// Loading the user's contacts: a folder of 10,000 generated cards, as one file
// and as 10,000 files, read into the store, next to python3-vobject parsing
// the same files in the same run. The "ratio" counter is ours / vobject's
// time (the peer's includes starting the interpreter, a small part of it);
// the goal is at most 0.2, so that opening the contacts pane does not wait.

#include "bench/support/SideBySide.h"
#include "platform/contacts/Contacts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

void loadFolder(benchmark::State& state, bool oneFile)
{
    QTemporaryDir dir;
    if (oneFile) {
        QFile file(dir.filePath(QStringLiteral("all.vcf")));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the cards");
            return;
        }
        for (int i = 0; i < kCards; ++i)
            file.write(card(i));
    } else {
        for (int i = 0; i < kCards; ++i) {
            QFile file(dir.filePath(QStringLiteral("%1.vcf").arg(i)));
            if (!file.open(QIODevice::WriteOnly)) {
                state.SkipWithError("cannot write the cards");
                return;
            }
            file.write(card(i));
        }
    }
    plenwick::bench::timeSideBySide(
        state,
        [&] {
            platform::Contacts store(dir.path());
            return store.people().size() == kCards ? QString() : QStringLiteral("cards missing");
        },
        [&] {
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"), QString::fromLatin1(kVobject), dir.path()});
            python.waitForFinished(-1);
        },
        "vobject_ms");
    plenwick::bench::reportRatioCounter(
        state, oneFile ? QStringLiteral("contacts_load_one_file") : QStringLiteral("contacts_load_many_files"), 0.2);
}

void BM_OneFile(benchmark::State& state)
{
    loadFolder(state, true);
}

void BM_ManyFiles(benchmark::State& state)
{
    loadFolder(state, false);
}

} // namespace

BENCHMARK(BM_OneFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
