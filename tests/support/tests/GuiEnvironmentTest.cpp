// The environment every model test runs in: offscreen platform, pinned font,
// test-mode paths, private folders per program and per test, and waits.
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace plenwick::test;

TEST(TestEnvironment, RunsOnTheOffscreenPlatform)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

TEST(TestEnvironment, DefaultFontIsThePinnedFont)
{
    const QFont font = QGuiApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kPinnedFontFamily));

    // The metrics must come from the pinned font file itself, not a look-alike.
    const QRawFont raw(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                       font.pointSizeF() * 96.0 / 72.0, QFont::PreferNoHinting);
    ASSERT_TRUE(raw.isValid());
    const QFontMetricsF metrics(font);
    EXPECT_NEAR(metrics.ascent(), raw.ascent(), 1.0);
    const auto glyphs = raw.glyphIndexesForString(QStringLiteral("W"));
    ASSERT_EQ(glyphs.size(), 1);
    const auto advances = raw.advancesForGlyphIndexes(glyphs);
    EXPECT_NEAR(metrics.horizontalAdvance(QLatin1Char('W')), advances.at(0).x(), 0.5);
}

TEST(TestEnvironment, StandardPathsAreInTestMode)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    EXPECT_TRUE(config.contains(QStringLiteral(".qttest"))) << config.toStdString();
}

TEST(TestEnvironment, EveryTestHasItsOwnEmptyFolder)
{
    static QString previous;
    const QDir dir(tempDir());
    ASSERT_TRUE(dir.exists());
    EXPECT_TRUE(dir.isEmpty());
    EXPECT_NE(dir.path(), previous);
    if (!previous.isEmpty()) {
        EXPECT_FALSE(QDir(previous).exists()) << "the folder of the last test was not removed";
    }
    QFile file(tempPath(QStringLiteral("marker")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    previous = dir.path();
}

TEST(TestEnvironment, EveryTestHasItsOwnEmptyFolderAgain)
{
    // Runs after the test above: its folder and its marker are gone.
    const QDir dir(tempDir());
    EXPECT_TRUE(dir.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("marker"))));
}

TEST(TestEnvironment, HomeXdgAndTemporaryFoldersAreThoseOfThisProgram)
{
    // All in one private folder of this process, apart from the user's and
    // from those of the other test programs that run beside it.
    const QString home = QDir::homePath();
    EXPECT_TRUE(home.contains(QStringLiteral("plenwick-test-"))) << home.toStdString();
    const QString run = QFileInfo(home).absolutePath();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
        SCOPED_TRACE(variable);
        const QString path = QString::fromLocal8Bit(qgetenv(variable));
        EXPECT_TRUE(path.startsWith(run + QLatin1Char('/'))) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }
    EXPECT_TRUE(QDir::tempPath().startsWith(run + QLatin1Char('/'))) << QDir::tempPath().toStdString();
    EXPECT_TRUE(tempDir().startsWith(run + QLatin1Char('/')));
}

TEST(TestEnvironment, WaitsReportWhatDidNotHappen)
{
    // A wait that runs out fails and names its condition; one that holds
    // returns at once.
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(waitUntil([] { return false; }, "the sky fell", 30)),
                            "still not: the sky fell");
    int turns = 0;
    QTimer::singleShot(0, [&turns] { ++turns; });
    EXPECT_EVENTUALLY(turns == 1);
    EXPECT_EVENTUALLY_EQ(turns, 1);
}
