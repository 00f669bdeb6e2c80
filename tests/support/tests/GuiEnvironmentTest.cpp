// The environment every model test runs in: offscreen platform, pinned font,
// test-mode paths and a private folder per test.
#include "tests/support/TestSupport.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QStandardPaths>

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
