#include "tests/support/TestSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace plenwick::test {
namespace {

std::unique_ptr<QTemporaryDir>& runDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

std::unique_ptr<QTemporaryDir>& currentTestDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// Gives every test a fresh folder and removes it afterwards, so tests never
// see each other's files.
class TempDirListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        currentTestDir() = std::make_unique<QTemporaryDir>(runDir()->filePath("test-XXXXXX"));
        if (!currentTestDir()->isValid()) {
            std::fprintf(stderr, "cannot create a temporary folder for the test\n");
            std::abort();
        }
    }
    void OnTestEnd(const ::testing::TestInfo&) override { currentTestDir().reset(); }
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "test support: %s\n", what);
    std::abort();
}

} // namespace

void prepareProcess()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep the settings, caches and data of tests away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    runDir() = std::make_unique<QTemporaryDir>();
    if (!runDir()->isValid())
        fail("cannot create the temporary folder of the run");
    // The offscreen platform complains when the runtime folder is missing.
    QDir(runDir()->path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(runDir()->filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runDir()->filePath(QStringLiteral("runtime")).toLocal8Bit());
}

void installPinnedFont()
{
    static const char* const files[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    for (const char* file : files) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            fail("the pinned font is missing: install fonts-dejavu-core");
    }
    QFont font(QString::fromLatin1(kPinnedFontFamily), 12);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

int runAllTests()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TempDirListener);
    return RUN_ALL_TESTS();
}

QString tempDir()
{
    if (!currentTestDir())
        fail("tempDir() called outside a test");
    return currentTestDir()->path();
}

QString tempPath(const QString& name)
{
    return QDir(tempDir()).filePath(name);
}

} // namespace plenwick::test
