#pragma once

// Runs one long task at a time on a worker thread while a window-modal
// progress sheet covers the window that asked for it (the photo-library
// imports, scripted imports). One instance serves the process.
//
// A task is an invokable method of a target object, called with the data as
// its one argument when there is data and without argument otherwise. The
// task runs on the worker thread and must not touch widgets: it reports
// through the progress operations below, which any thread may call (the sheet
// shows them from the main thread), and polls the terminate flag of the
// environment to stop early. The sheet's Cancel button sets that flag; the
// runner clears it when a task starts.
//
// When the task returns (or throws, which is caught and reported through
// taskFailed and the log) the sheet closes, isProgressLaunching() turns false
// and the target, if still alive, is sent updateControls when it has such a
// method. A target that is gone before its task starts is not called.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <atomic>
#include <mutex>
#include <thread>

class LaunchScriptSheet;
class QWidget;

class CCLaunchScriptController : public QObject
{
    Q_OBJECT

public:
    // The process-wide runner, made on first use on the main thread.
    static CCLaunchScriptController* sharedLaunchScriptController();

    // The status line reads "Importing…".
    void launchScriptForSelector(const char* selector, QObject* target, QWidget* window,
                                 const QVariant& data);
    // Starts the task (see above); a target without the method, or a start
    // while a task runs, is logged, beeps and starts nothing. A null status
    // keeps the current line.
    void launchScriptForSelector(const char* selector, QObject* target, QWidget* window,
                                 const QVariant& data, const QString& statusString);

    bool isProgressLaunching() const { return m_isProgressLaunching; }
    // The progress sheet.
    LaunchScriptSheet* window();

    // Progress, from any thread.
    // Value 0, maximum 0, a bar that only shows activity.
    void resetProgressCount();
    // Value 0, maximum n, a bar that shows progress.
    void setProgressCount(unsigned n);
    // Maximum raised by n, a bar that shows progress.
    void addProgressCount(unsigned n);
    void setProgressIndex(unsigned i);
    void incrementBy(unsigned d);
    // A null text leaves the status line as it is.
    void setStatusString(const QString& status);

signals:
    // After the sheet has closed and updateControls has been sent.
    void taskFinished();
    // The task threw; the message says what.
    void taskFailed(const QString& message);

private:
    CCLaunchScriptController();
    ~CCLaunchScriptController() override;

    void thread();
    void scriptDone();
    void display();
    void applyProgress();

    LaunchScriptSheet* sheet();

    QPointer<LaunchScriptSheet> m_window;
    QByteArray m_sel;
    QPointer<QObject> m_target;
    QVariant m_data;
    bool m_bNeedClose = false;
    bool m_isProgressLaunching = false;
    std::thread m_worker;

    // The bar as the task last set it, shown by the main thread.
    mutable std::mutex m_progressMutex;
    quint64 m_value = 0;
    quint64 m_maximum = 0;
    bool m_determinate = false;
    QString m_status;
    bool m_statusChanged = false;
    std::atomic<bool> m_displayQueued{false};
    QString m_failure;
};
