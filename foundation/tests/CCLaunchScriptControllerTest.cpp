// The background-task runner, offscreen: the task's argument, cancelling,
// progress shown by the main thread, failures and gone targets.

#include "foundation/ui/CCLaunchScriptController.h"

#include "foundation/FoundationEnvironment.h"
#include "foundation/tests/BindingTestSupport.h"
#include "foundation/ui/LaunchScriptSheet.h"
#include "tests/support/Waits.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

class Importer : public QObject
{
    Q_OBJECT

public:
    // Runs on the worker: counts to the limit unless asked to stop. It holds
    // after its first step until it is asked, so that it is still running
    // when the stop comes, however slow the machine.
    Q_INVOKABLE void import(const QVariant& limit)
    {
        received = limit;
        auto* runner = CCLaunchScriptController::sharedLaunchScriptController();
        runner->setProgressCount(unsigned(limit.toInt()));
        runner->setStatusString(QStringLiteral("Reading"));
        const auto stopAsked = [] {
            return FoundationEnvironment::shared().isTerminateScriptExecutionFlag();
        };
        for (int i = 0; i < limit.toInt(); ++i) {
            if (stopAsked()) {
                stopped = true;
                return;
            }
            runner->setProgressIndex(unsigned(i));
            if (i == 0) {
                started = true;
                while (!stopAsked())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        completed = true;
    }
    Q_INVOKABLE void refresh() { calledWithoutArgument = true; }
    Q_INVOKABLE void fail() { throw std::runtime_error("the library is damaged"); }
    Q_INVOKABLE void stubborn()
    {
        // Never polls the flag.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        completed = true;
    }
    Q_INVOKABLE void updateControls()
    {
        updated = true;
        launchingDuringUpdate =
            CCLaunchScriptController::sharedLaunchScriptController()->isProgressLaunching();
    }

    QVariant received;
    std::atomic<bool> started{false}, stopped{false}, completed{false}, release{false};
    std::atomic<bool> calledWithoutArgument{false};
    bool updated = false;
    bool launchingDuringUpdate = true;
};

std::atomic<bool> gFleetingRelease{false};
std::atomic<bool> gFleetingUpdated{false};

// A target whose task touches nothing of the object, so that the object can
// go away while the task runs.
class Fleeting : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void wait()
    {
        while (!gFleetingRelease)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Q_INVOKABLE void updateControls() { gFleetingUpdated = true; }
};

class LaunchScript : public ::testing::Test
{
protected:
    CCLaunchScriptController* runner = CCLaunchScriptController::sharedLaunchScriptController();
    bindingtest::FakeEnvironment environment;
    QWidget window;

    ::testing::AssertionResult waitForEnd()
    {
        return plenwick::test::waitUntil([this] { return !runner->isProgressLaunching(); },
                                         "the task ended");
    }
};

} // namespace

TEST_F(LaunchScript, WithoutDataTheTaskGetsNoArgument)
{
    Importer importer;
    window.show();
    environment.setTerminateScriptExecutionFlag(true);
    runner->launchScriptForSelector("refresh", &importer, &window, QVariant());
    EXPECT_TRUE(runner->isProgressLaunching());
    EXPECT_FALSE(environment.isTerminateScriptExecutionFlag()) << "a start clears the flag";
    EXPECT_TRUE(runner->window()->isVisible());
    EXPECT_EQ(runner->window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(runner->window()->statusText()->text(), QStringLiteral("Importing") + QChar(0x2026));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(importer.calledWithoutArgument);
    EXPECT_TRUE(importer.updated);
    EXPECT_FALSE(importer.launchingDuringUpdate);
    EXPECT_FALSE(runner->window()->isVisible());
}

TEST_F(LaunchScript, CancelStopsAPollingTask)
{
    Importer importer;
    window.show();
    runner->launchScriptForSelector("import", &importer, &window, 100000,
                                    QStringLiteral("Loading photos"));
    ASSERT_EVENTUALLY(importer.started.load()) << "the task did not start";
    // Progress is shown by the main thread.
    ASSERT_EVENTUALLY_EQ(runner->window()->progress()->maximum(), 100000);
    EXPECT_EQ(runner->window()->statusText()->text(), QStringLiteral("Reading"));
    QPushButton* cancel = runner->window()->abortButton();
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(importer.stopped);
    EXPECT_FALSE(importer.completed);
    EXPECT_EQ(importer.received, QVariant(100000));
}

TEST_F(LaunchScript, ATaskThatNeverPollsRunsToItsEnd)
{
    Importer importer;
    window.show();
    runner->launchScriptForSelector("stubborn", &importer, &window, QVariant());
    // Closing the sheet only asks the task to stop.
    runner->window()->reject();
    plenwick::test::drainEvents();
    EXPECT_TRUE(runner->window()->isVisible());
    EXPECT_TRUE(runner->isProgressLaunching());
    EXPECT_TRUE(environment.isTerminateScriptExecutionFlag());
    importer.release = true;
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(importer.completed);
}

TEST_F(LaunchScript, ProgressCountsMakeTheBarDeterminate)
{
    runner->resetProgressCount();
    EXPECT_EQ(runner->window()->progress()->maximum(), 0) << "busy";
    runner->setProgressCount(10);
    EXPECT_EQ(runner->window()->progress()->maximum(), 10);
    EXPECT_EQ(runner->window()->progress()->value(), 0);
    runner->setProgressIndex(4);
    runner->incrementBy(2);
    EXPECT_EQ(runner->window()->progress()->value(), 6);
    runner->addProgressCount(5);
    EXPECT_EQ(runner->window()->progress()->maximum(), 15);
    runner->setStatusString(QStringLiteral("Almost"));
    runner->setStatusString(QString());
    EXPECT_EQ(runner->window()->statusText()->text(), QStringLiteral("Almost"));
}

TEST_F(LaunchScript, FailuresAndBadTargetsAreReported)
{
    Importer importer;
    QSignalSpy failed(runner, &CCLaunchScriptController::taskFailed);
    {
        bindingtest::LogCapture log;
        runner->launchScriptForSelector("fail", &importer, &window, QVariant());
        ASSERT_TRUE(waitForEnd());
        EXPECT_TRUE(log.contains(QStringLiteral("the library is damaged")));
    }
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("the library is damaged"));
    EXPECT_TRUE(importer.updated) << "the dialog still refreshes";

    bindingtest::LogCapture log;
    runner->launchScriptForSelector("noSuchTask", &importer, &window, QVariant());
    EXPECT_FALSE(runner->isProgressLaunching());
    EXPECT_TRUE(log.contains(QStringLiteral("Importer don't responds to selector noSuchTask")));

    // One task at a time: a second start is refused while the first runs.
    Importer second;
    runner->launchScriptForSelector("stubborn", &importer, &window, QVariant());
    runner->launchScriptForSelector("refresh", &second, &window, QVariant());
    EXPECT_TRUE(log.contains(QStringLiteral("was not started")));
    importer.release = true;
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(second.calledWithoutArgument);
}

TEST_F(LaunchScript, ATargetGoneMeanwhileIsNotCalledBack)
{
    auto* target = new Fleeting;
    runner->launchScriptForSelector("wait", target, &window, QVariant());
    delete target;
    gFleetingRelease = true;
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(gFleetingUpdated);
}

#include "CCLaunchScriptControllerTest.moc"
