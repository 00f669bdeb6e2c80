// The Preferences window, the About panel and the welcome window, offscreen.

#include "environment/CCEnvironment.h"
#include "app/SoftwareUpdater.h"
#include "app/ui/CCAboutController.h"
#include "app/ui/CCWellcomeWindowController.h"
#include "app/ui/CPreferencesController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/document/Document.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ColorWellButton.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

class ShellWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("windows-defaults.plist")));
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
    }
    void TearDown() override
    {
        CPreferencesController::setDocumentsHooks({});
        platform::UserDefaults::standardUserDefaults().setFilePath(QString());
    }
};

TEST_F(ShellWindowsTest, PreferencesPagesKeepTheTopEdgeAndRestoreTheHeight)
{
    CPreferencesController preferences;
    preferences.setAnimatesPageChanges(false);
    QWidget* window = preferences.window();
    window->move(100, 120);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, plenwick::test::kEventTimeoutMs))
        << "the Preferences window was not exposed";
    const QRect general = window->geometry();

    EXPECT_EQ(CPreferencesController::toolbarItemIdentifiers(),
              (QStringList{QStringLiteral("General"), QStringLiteral("Fields"), QStringLiteral("Printing")}));
    ASSERT_EQ(preferences.toolbar()->actions().size(), 3);

    preferences.preferencesTabChange(2);
    EXPECT_EQ(preferences.currentPage(), 2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Printing"));
    EXPECT_EQ(window->geometry().top(), general.top());
    EXPECT_NE(window->geometry().height(), general.height()) << "the Printing page is shorter";
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize it";

    preferences.preferencesTabChange(1);
    preferences.preferencesTabChange(0);
    EXPECT_EQ(window->geometry(), general);
    preferences.preferencesTabChange(7); // no such page
    EXPECT_EQ(preferences.currentPage(), 0);
    window->close();
}

TEST_F(ShellWindowsTest, PreferencesControlsWriteTheSettings)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(3, QStringLiteral("QVMeasurementUnits"));
    defaults.setInteger(0, QStringLiteral("QVAutosavingDelay"));
    int resets = 0;
    int redraws = 0;
    CPreferencesController::setDocumentsHooks({[&resets] { ++resets; }, [&redraws] { ++redraws; }});

    CPreferencesController preferences;
    // Its own two settings get their defaults when it is made.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVIgnorePrinterPageSize")), QVariant(false));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVAssistantStart")), QVariant(true));
    QWidget* window = preferences.window();

    // A unit no item stands for selects nothing; "Never" is offered for 0.
    EXPECT_EQ(preferences.measurementUnitsPopUp()->currentIndex(), -1);
    ASSERT_EQ(preferences.autosavingDelayPopUp()->count(), 5);
    EXPECT_EQ(preferences.autosavingDelayPopUp()->currentIndex(), 0);
    EXPECT_EQ(preferences.autosavingDelayPopUp()->currentText(), QStringLiteral("Never"));

    // "Every minute" stores 60 and reaches the documents' autosave delay.
    preferences.autosavingDelayPopUp()->setCurrentIndex(2);
    emit preferences.autosavingDelayPopUp()->activated(2);
    EXPECT_EQ(CCEnvironment::autosavingDelay(), 60);

    preferences.measurementUnitsPopUp()->setCurrentIndex(1);
    emit preferences.measurementUnitsPopUp()->activated(1);
    EXPECT_EQ(CCEnvironment::measurementUnits(), 4) << "centimetres";

    // The page-size check redoes the page setup of the open documents.
    preferences.autoPageSizeCheckBox()->click();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVIgnorePrinterPageSize")), QVariant(true));
    EXPECT_TRUE(preferences.autoPageSize());

    // The update check box is the updater's daily-check setting (no feed
    // address: nothing is asked on the network here).
    SoftwareUpdater::sharedUpdater()->setFeedUrl(QUrl());
    EXPECT_FALSE(SoftwareUpdater::sharedUpdater()->automaticallyChecksForUpdates());
    preferences.updateCheckBox()->click();
    EXPECT_TRUE(SoftwareUpdater::sharedUpdater()->automaticallyChecksForUpdates());
    preferences.updateCheckBox()->click();
    EXPECT_FALSE(defaults.objectForKey(SoftwareUpdater::automaticChecksKey()).toBool());

    // Closing deactivates an active colour well and redraws the documents.
    window->show();
    preferences.lockedColorWell()->click();
    EXPECT_TRUE(preferences.lockedColorWell()->well()->isActive());
    window->close();
    EXPECT_FALSE(preferences.lockedColorWell()->well()->isActive());
    EXPECT_EQ(redraws, 1);
}

TEST_F(ShellWindowsTest, AboutScrollTicks)
{
    struct Case
    {
        long tick;
        int y, text, view;
        int nextY;
        long nextTick;
    };
    const Case cases[] = {
        {0, 0, 500, 100, 0, 1},   // the first tick only counts
        {1, 0, 500, 100, 1, 2},   // then one point a tick
        {5, 399, 500, 100, 400, 6},
        {6, 400, 500, 100, 0, 1}, // at the end: back to the top, counted again
        {3, 0, 80, 100, 0, 1},    // text that fits stays at the top
        {3, 0, 100, 100, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        const auto next = CCAboutController::scrollTick(c.tick, c.y, c.text, c.view);
        EXPECT_EQ(next.y, c.nextY);
        EXPECT_EQ(next.tickCnt, c.nextTick);
    }
    EXPECT_FALSE(CCAboutController::creditsHtml(QStringLiteral(PLENWICK_SOURCE_DIR "/resources")).isEmpty());
    EXPECT_TRUE(CCAboutController::creditsHtml(plenwick::test::tempPath(QStringLiteral("none"))).isEmpty());
}

TEST_F(ShellWindowsTest, AboutClosesOnAKeyOrAClick)
{
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        CCAboutController about;
        // Pressed once the credits scroll; a panel the press leaves open is
        // closed with another result, so that the test goes on.
        const plenwick::test::ShownWindowWatch press(
            [&about](QWidget& window) { return &window == about.panel(); },
            [&about, kind](QWidget&) {
                ASSERT_TRUE(plenwick::test::waitUntil([&about] { return about.tickCount() > 0; },
                                                      "the credits scroll"));
                QWidget* target = about.textView()->viewport();
                if (kind == 0)
                    QTest::keyClick(about.panel(), Qt::Key_A);
                else
                    QTest::mouseClick(target, kind == 1 ? Qt::LeftButton : Qt::RightButton);
                if (about.panel()->isVisible()) {
                    ADD_FAILURE() << "the press left the About panel open";
                    about.panel()->done(1);
                }
            });
        about.showPanel();
        ASSERT_EQ(press.answered(), 1) << "the About panel was not shown";
        EXPECT_EQ(about.panel()->result(), 0) << "closed by the press";
        EXPECT_EQ(about.tickCount(), 0) << "scrolling stopped";
    }
}

TEST_F(ShellWindowsTest, WelcomeWindowOpensTutorialsInTheBrowserOnlyOverHttps)
{
    CCWellcomeWindowController welcome;
    QList<QUrl> opened;
    welcome.setLinkOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    welcome.window();

    // The information dictionary's address is https.
    ASSERT_TRUE(CCWellcomeWindowController::tutorialUrl().isValid());
    welcome.tutorialsButton()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));

    EXPECT_FALSE(CCWellcomeWindowController::tutorialUrlFrom(QStringLiteral("http://example.org/t.html")).isValid())
        << "an http address opens nothing";
    EXPECT_FALSE(CCWellcomeWindowController::tutorialUrlFrom(QStringLiteral("https:relative")).isValid());

    // Links of the page: https and mail leave for the browser, others open nothing.
    EXPECT_TRUE(welcome.openLink(QUrl(QStringLiteral("https://example.org/help"))));
    EXPECT_FALSE(welcome.openLink(QUrl(QStringLiteral("http://example.org/help"))));
    EXPECT_FALSE(welcome.openLink(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_EQ(opened.size(), 2);

    // The check box writes the start-up setting.
    ASSERT_TRUE(CCEnvironment::isNeedShowWellcomeWindow());
    welcome.showAtStartCheckBox()->click();
    EXPECT_FALSE(CCEnvironment::isNeedShowWellcomeWindow());
    welcome.showAtStartCheckBox()->click();
    EXPECT_TRUE(CCEnvironment::isNeedShowWellcomeWindow());
}

} // namespace
