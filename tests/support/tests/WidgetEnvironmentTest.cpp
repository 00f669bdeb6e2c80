// The environment every interface test runs in.
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace plenwick::test;

TEST(WidgetTestEnvironment, WidgetsShowOnTheOffscreenPlatform)
{
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));

    QLabel label(QStringLiteral("Plenwick"));
    label.resize(200, 40);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_TRUE(label.isVisible());
    EXPECT_EQ(label.size(), QSize(200, 40));
}

TEST(WidgetTestEnvironment, WidgetsUseThePinnedFont)
{
    QLabel label(QStringLiteral("Plenwick"));
    EXPECT_EQ(QFontInfo(label.font()).family(), QString::fromLatin1(kPinnedFontFamily));
}

TEST(WidgetTestEnvironment, ModalWindowsAreAnsweredWhenShown)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Go on?"),
                    QMessageBox::Yes | QMessageBox::No);
    QString seen;
    const auto watch = whenShown<QMessageBox>([&seen](QMessageBox& shown) {
        seen = shown.text();
        EXPECT_TRUE(shown.isVisible());
        clickButton(shown, QStringLiteral("No"));
    });
    EXPECT_EQ(box.exec(), QMessageBox::No);
    EXPECT_EQ(watch->answered(), 1);
    EXPECT_EQ(seen, QStringLiteral("Go on?"));

    // Only the next one: a second box is left to the test.
    QMessageBox again(QMessageBox::Information, QStringLiteral("Again"), QStringLiteral("Again"));
    again.show();
    drainEvents();
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(watch->shown(), 1);
}

TEST(WidgetTestEnvironment, FilePanelsGetTheNameTypedIntoThem)
{
    // Once a panel is active its name field has the focus, and a name set
    // through the panel's API is ignored: the watch types it.
    const QString path = tempPath(QStringLiteral("chosen.txt"));
    QFileDialog panel(nullptr, QStringLiteral("Save"), tempDir());
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.selectFile(QStringLiteral("Untitled.txt"));
    const auto watch = whenShown<QFileDialog>([&path](QFileDialog& shown) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown, kEventTimeoutMs));
        chooseFile(shown, path);
    });
    ASSERT_EQ(panel.exec(), QDialog::Accepted);
    ASSERT_EQ(watch->answered(), 1);
    EXPECT_EQ(panel.selectedFiles().join(QLatin1Char(',')).toStdString(), path.toStdString());
}
