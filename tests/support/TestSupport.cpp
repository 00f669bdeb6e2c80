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
    // Every test program has a home, XDG folders and a temporary folder of its
    // own, so that programs run side by side by CTest, in whatever order,
    // never share settings, caches, sockets or files, and none touches the
    // user's own.
    runDir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/plenwick-test-XXXXXX"));
    if (!runDir()->isValid())
        fail("cannot create the temporary folder of the run");
    const struct
    {
        const char* variable;
        const char* folder;
    } places[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& place : places) {
        const QString path = runDir()->filePath(QString::fromLatin1(place.folder));
        if (!QDir().mkpath(path) ||
            !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner))
            fail("cannot create the private folders of the run");
        qputenv(place.variable, QFile::encodeName(path));
    }
    // No test reaches the desktop's session bus; a test that needs a bus
    // starts one of its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QFile::encodeName(QStringLiteral("unix:path=") + runDir()->filePath(QStringLiteral("no-bus"))));
    // The paths of the settings, caches and data of tests say so.
    QStandardPaths::setTestModeEnabled(true);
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
