// What runs before and around the first window: the settings seeded for
// wide and narrow screens, and the command line.

#include "app/CommandLineOptions.h"
#include "app/SettingsSeeding.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(SettingsSeeding, WideAndNarrowScreensAndExistingKeysKept)
{
    // One row per screen width: the frames expected for two windows.
    struct Case
    {
        int width;
        const char* colorPanel;
        const char* document;
    };
    // 840 and 839 sit on either side of the switch: at 840 the frames are those of 1024, one less
    // gives the frames that end in "800 578".
    const Case cases[] = {
        {1024, "425 108 188 226 0 0 1024 746 ", "10 293 754 448 0 0 1024 746 "},
        {840, "425 108 188 226 0 0 1024 746 ", "10 293 754 448 0 0 1024 746 "},
        {839, "413 -15 175 226 0 0 800 578 ", "2 253 617 325 0 0 800 578 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        platform::UserDefaults defaults;
        // A path per width keeps the keys seeded for one case from being found as existing ones in
        // the next, which would hide a wrong value.
        defaults.setFilePath(plenwick::test::tempPath(QStringLiteral("seed-%1.plist").arg(c.width)));
        SettingsSeeding::seedPreferences(defaults, c.width);
        EXPECT_EQ(defaults.objectForKey(QStringLiteral("NSWindow Frame NSColorPanel")).toString(),
                  QString::fromLatin1(c.colorPanel));
        EXPECT_EQ(defaults.objectForKey(QStringLiteral("NSWindow Frame Document")).toString(),
                  QString::fromLatin1(c.document));
        EXPECT_TRUE(defaults.objectForKey(QStringLiteral("NSWindow Frame NSFontPanel")).isValid());
        EXPECT_TRUE(defaults.objectForKey(QStringLiteral("NSWindow Frame Properties")).isValid());
        EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVClipartPanelWidth")).toString(),
                  QStringLiteral("190"));
        // An invalid value means the key is absent, so this one has to stay out of what is seeded.
        EXPECT_FALSE(defaults.objectForKey(QStringLiteral("AppleAntiAliasingThreshold")).isValid());
    }

    // Whatever a key holds already stays, of any kind.
    platform::UserDefaults defaults;
    defaults.setFilePath(plenwick::test::tempPath(QStringLiteral("kept.plist")));
    defaults.setObject(QByteArray("geometry"), QStringLiteral("NSWindow Frame Document"));
    // An empty string is still a valid value to QVariant, so this key counts as set; a seeding
    // that tested for empty text would overwrite it.
    defaults.setObject(QString(), QStringLiteral("NSWindow Frame Properties"));
    defaults.setObject(250, QStringLiteral("QVClipartPanelWidth"));
    SettingsSeeding::seedPreferences(defaults, 1024);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("NSWindow Frame Document")).toByteArray(),
              QByteArray("geometry"));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("NSWindow Frame Properties")).toString(), QString());
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVClipartPanelWidth")).toInt(), 250);
    // This key was left unset above, so it is filled although its neighbours were kept: the choice
    // falls key by key.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("NSWindow Frame NSFontPanel")).toString(),
              QStringLiteral("31 79 368 172 0 0 1024 746 "));

    // The seeded values reach the file.
    platform::UserDefaults reread;
    // A second object is pointed at the same path and no flush is asked for in between, so the
    // seeding has to write without one.
    reread.setFilePath(defaults.filePath());
    EXPECT_EQ(reread.objectForKey(QStringLiteral("NSWindow Frame NSFontPanel")).toString(),
              QStringLiteral("31 79 368 172 0 0 1024 746 "));
}

TEST(CommandLine, OptionsAndFiles)
{
    struct Case
    {
        QStringList arguments;
        bool ok;
        QStringList files;
        bool newDocument;
        bool assistant;
        QString type;
    };
    // A plain "--assistant" leaves the type empty and "=fld" fills it; after "--" the same kind of
    // word is a file name; an unknown type or option makes the whole parse fail.
    const Case cases[] = {
        {{"plenwick"}, true, {}, false, false, {}},
        {{"plenwick", "a.bcard", "b/doc.thread"}, true, {"a.bcard", "b/doc.thread"}, false, false, {}},
        {{"plenwick", "--new"}, true, {}, true, false, {}},
        {{"plenwick", "--assistant"}, true, {}, false, true, {}},
        {{"plenwick", "--assistant=fld", "x.bcard"}, true, {"x.bcard"}, false, true, "fld"},
        {{"plenwick", "--", "--assistant=reg"}, true, {"--assistant=reg"}, false, false, {}},
        {{"plenwick", "--assistant=zzz"}, false, {}, false, false, {}},
        {{"plenwick", "--frobnicate"}, false, {}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QString error;
        const auto options = CommandLineOptions::parse(c.arguments, &error);
        // ASSERT stops at the first mismatch and puts the parser's own message into the output.
        ASSERT_EQ(options.has_value(), c.ok) << error.toStdString();
        if (!options) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(options->files, c.files);
        EXPECT_EQ(options->newDocument, c.newDocument);
        EXPECT_EQ(options->assistant, c.assistant);
        EXPECT_EQ(options->assistantType, c.type);
    }

    // The error pointer may be null. This option takes the next argument as its value, where
    // "--assistant" takes its type after an equals sign.
    const auto selfTest = CommandLineOptions::parse({"plenwick", "--self-test-script", "s.txt"}, nullptr);
    ASSERT_TRUE(selfTest);
    EXPECT_EQ(selfTest->selfTestScript, QStringLiteral("s.txt"));
    QProcessEnvironment environment;
    // Three states of the variable are tried: unset and "yes" refuse, "1" allows. Being set is
    // thus not enough.
    EXPECT_FALSE(CommandLineOptions::selfTestAllowed(environment));
    environment.insert(QStringLiteral("PLENWICK_SELF_TEST"), QStringLiteral("yes"));
    EXPECT_FALSE(CommandLineOptions::selfTestAllowed(environment));
    environment.insert(QStringLiteral("PLENWICK_SELF_TEST"), QStringLiteral("1"));
    EXPECT_TRUE(CommandLineOptions::selfTestAllowed(environment));
    EXPECT_TRUE(CommandLineOptions::helpText().contains(QStringLiteral("--assistant")));
}

} // namespace
