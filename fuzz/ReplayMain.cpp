// Runs one harness once over every file of the seed folders given, the way
// the fuzzer starts from them, so that the test suite keeps every harness
// building and its seeds passing under the sanitizers.
//
//   fuzz_replay <harness> <file or folder>...

#include "fuzz/FuzzHarness.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <string>

namespace fuzzing {

namespace {

std::map<std::string, Harness>& harnesses()
{
    static std::map<std::string, Harness> all;
    return all;
}

} // namespace

bool registerHarness(const char* name, Harness harness)
{
    harnesses()[name] = harness;
    return true;
}

} // namespace fuzzing

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <harness> <file or folder>...\n", argv[0]);
        return 2;
    }
    const auto found = fuzzing::harnesses().find(argv[1]);
    if (found == fuzzing::harnesses().end()) {
        std::fprintf(stderr, "no harness named %s\n", argv[1]);
        return 2;
    }
    fuzzing::prepareProcess();

    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else if (QFileInfo(path).isFile()) {
            files << path;
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    files.sort();
    if (files.isEmpty()) {
        std::fprintf(stderr, "no seeds for %s\n", argv[1]);
        return 2;
    }
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s cannot be read\n", qPrintable(path));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        found->second(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%s: %lld seeds replayed\n", argv[1], static_cast<long long>(files.size()));
    return 0;
}
