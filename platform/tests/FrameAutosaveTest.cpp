// Window frames in the user defaults: the seeded saved-frame texts placed on
// today's screen, damaged values ignored, saved geometry read back.

#include "platform/defaults/UserDefaults.h"
#include "platform/ui/FrameAutosave.h"
#include "tests/support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using platform::FrameAutosave;

namespace {

TEST(FrameAutosave, SavedFrameTexts)
{
    struct Case
    {
        const char* text;
        QRect screen;
        std::optional<QRect> expected;
    };
    const Case cases[] = {
        // The seeded document frame on the screen it was made for.
        {"10 293 754 448 0 0 1024 746 ", {0, 0, 1024, 746}, QRect(10, 5, 754, 448)},
        // The narrow colour panel frame (below the screen's foot) on a large
        // screen that starts lower: measured from its saved screen's top.
        {"413 -15 175 226 0 0 800 578 ", {0, 30, 1920, 1050}, QRect(413, 397, 175, 226)},
        // Off the right edge: moved back in; larger than the screen: shrunk.
        {"5000 10 100 100 0 0 1024 746", {0, 0, 1024, 746}, QRect(924, 636, 100, 100)},
        {"0 0 3000 2000 0 0 1024 746", {0, 0, 1024, 746}, QRect(0, 0, 1024, 746)},
        // Four numbers: the frame on the current screen.
        {"10 20 300 200", {0, 0, 1000, 800}, QRect(10, 580, 300, 200)},
        {"", {0, 0, 1024, 746}, std::nullopt},
        {"abc def", {0, 0, 1024, 746}, std::nullopt},
        {"1 2 3", {0, 0, 1024, 746}, std::nullopt},
        {"10 10 0 0 0 0 100 100", {0, 0, 1024, 746}, std::nullopt},
        {"10 10 nan 100 0 0 100 100", {0, 0, 1024, 746}, std::nullopt},
        {"10 10 1e300 100 0 0 100 100", {0, 0, 1024, 746}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameAutosave::frameFromSavedFrame(QString::fromLatin1(c.text), c.screen), c.expected)
            << c.text;
}

TEST(FrameAutosave, SaveRestoreAndDamagedValues)
{
    platform::UserDefaults defaults;
    defaults.setFilePath(plenwick::test::tempPath(QStringLiteral("frames.plist")));
    QWidget window;
    window.setGeometry(40, 50, 320, 240);
    FrameAutosave::save(&window, QStringLiteral("Document"), &defaults);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("NSWindow Frame Document")).typeId(),
              QMetaType::QByteArray);

    QWidget other;
    other.setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(FrameAutosave::restore(&other, QStringLiteral("Document"), &defaults));
    EXPECT_EQ(other.geometry().size(), QSize(320, 240));

    // Damaged or absent values leave the window as it is.
    defaults.setObject(QByteArray("junk"), FrameAutosave::key(QStringLiteral("Broken")));
    defaults.setObject(QStringLiteral("not a frame"), FrameAutosave::key(QStringLiteral("Text")));
    defaults.setObject(42, FrameAutosave::key(QStringLiteral("Number")));
    for (const char* name : {"Broken", "Text", "Number", "Absent"}) {
        QWidget w;
        w.setGeometry(1, 2, 150, 120);
        EXPECT_FALSE(FrameAutosave::restore(&w, QString::fromLatin1(name), &defaults)) << name;
        EXPECT_EQ(w.geometry(), QRect(1, 2, 150, 120)) << name;
    }

    // A seeded text places the window.
    defaults.setObject(QStringLiteral("10 20 300 200"), FrameAutosave::key(QStringLiteral("Seeded")));
    QWidget seeded;
    EXPECT_TRUE(FrameAutosave::restore(&seeded, QStringLiteral("Seeded"), &defaults));
    EXPECT_EQ(seeded.geometry().size(), QSize(300, 200));
}

} // namespace
