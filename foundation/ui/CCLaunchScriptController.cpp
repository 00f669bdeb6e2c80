#include "foundation/ui/CCLaunchScriptController.h"

#include "foundation/BindingGlue.h"
#include "foundation/FoundationEnvironment.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/ui/LaunchScriptSheet.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <exception>
#include <limits>

namespace {

// The invokable method of that name, the form taking one argument first when
// there is an argument to pass, the form without one first otherwise.
QMetaMethod taskMethod(const QObject* target, QByteArray name, bool withArgument)
{
    if (name.endsWith(':'))
        name.chop(1);
    const QMetaObject* meta = target->metaObject();
    QMetaMethod zero, one;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.methodType() == QMetaMethod::Signal ||
            method.methodType() == QMetaMethod::Constructor)
            continue;
        if (method.parameterCount() == 0 && !zero.isValid())
            zero = method;
        else if (method.parameterCount() == 1 && !one.isValid())
            one = method;
    }
    if (withArgument)
        return one.isValid() ? one : zero;
    return zero.isValid() ? zero : one;
}

// Calls the method on this thread; false when the argument cannot be given
// the method's parameter type.
bool invokeTask(QObject* target, const QMetaMethod& method, const QVariant& data)
{
    if (method.parameterCount() == 0)
        return method.invoke(target, Qt::DirectConnection);
    const QMetaType type = method.parameterMetaType(0);
    if (type == QMetaType::fromType<QVariant>())
        return method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, data));
    QVariant argument = data.isValid() ? data : QVariant(type);
    if (argument.metaType() != type && !argument.convert(type))
        return false;
    return method.invoke(
        target, Qt::DirectConnection,
        QGenericArgument(method.parameterTypeName(0).constData(), argument.constData()));
}

int toBar(quint64 value)
{
    return int(std::min<quint64>(value, quint64(std::numeric_limits<int>::max())));
}

} // namespace

CCLaunchScriptController::CCLaunchScriptController() = default;

CCLaunchScriptController::~CCLaunchScriptController()
{
    if (m_worker.joinable()) {
        FoundationEnvironment::shared().setTerminateScriptExecutionFlag(true);
        m_worker.detach();
    }
}

CCLaunchScriptController* CCLaunchScriptController::sharedLaunchScriptController()
{
    // Kept for the life of the process: a task may still be running at exit.
    static CCLaunchScriptController* shared = new CCLaunchScriptController;
    return shared;
}

LaunchScriptSheet* CCLaunchScriptController::sheet()
{
    if (!m_window) {
        m_window = new LaunchScriptSheet;
        m_window->setWindowTitle(
            localizedString(QStringLiteral("cc"), QStringLiteral("Importing")));
        connect(m_window, &LaunchScriptSheet::cancelRequested, this,
                [] { FoundationEnvironment::shared().setTerminateScriptExecutionFlag(true); });
        applyProgress();
    }
    return m_window;
}

LaunchScriptSheet* CCLaunchScriptController::window()
{
    return sheet();
}

void CCLaunchScriptController::launchScriptForSelector(const char* selector, QObject* target,
                                                       QWidget* window, const QVariant& data)
{
    launchScriptForSelector(
        selector, target, window, data,
        lableFor(localizedString(QStringLiteral("cc"), QStringLiteral("Importing")),
                 typeOfLabelEllipsis));
}

void CCLaunchScriptController::launchScriptForSelector(const char* selector, QObject* target,
                                                       QWidget* window, const QVariant& data,
                                                       const QString& statusString)
{
    const QByteArray name(selector ? selector : "");
    const QMetaMethod method = target ? taskMethod(target, name, data.isValid()) : QMetaMethod();
    if (!method.isValid()) {
        qWarning().noquote() << QStringLiteral("%1 don't responds to selector %2")
                                    .arg(target
                                             ? QString::fromUtf8(target->metaObject()->className())
                                             : QStringLiteral("(null)"),
                                         QString::fromUtf8(name));
        QApplication::beep();
        return;
    }
    // Two tasks would share one sheet and one set of progress values.
    if (m_isProgressLaunching) {
        qWarning().noquote() << "A background task is running; " << name << "was not started";
        QApplication::beep();
        return;
    }

    if (!statusString.isNull())
        setStatusString(statusString);
    LaunchScriptSheet* s = sheet();
    s->abortButton()->setText(localizedString(QStringLiteral("cc"), QStringLiteral("Cancel")));
    s->abortButton()->setEnabled(true);

    m_bNeedClose = false;
    m_sel = name;
    m_target = target;
    m_data = data;

    QWidget* owner = window ? window->window() : nullptr;
    if (s->parentWidget() != owner)
        s->setParent(owner, s->windowFlags() | Qt::Dialog);
    s->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    s->open();
    s->activateWindow();

    // Cleared here rather than on the worker, so that a Cancel that comes
    // before the worker runs is not lost.
    FoundationEnvironment::shared().setTerminateScriptExecutionFlag(false);
    resetProgressCount();
    m_isProgressLaunching = true;
    m_worker = std::thread([this] { thread(); });
}

void CCLaunchScriptController::thread()
{
    // Written by the main thread before this thread started.
    const QPointer<QObject> target = m_target;
    const QByteArray name = m_sel;
    const QVariant data = m_data;
    QString failure;
    if (!target) {
        failure = QStringLiteral("the object of the task %1 is gone").arg(QString::fromUtf8(name));
    } else {
        try {
            const QMetaMethod method = taskMethod(target, name, data.isValid());
            if (!invokeTask(target, method, data))
                failure = QStringLiteral("%1 cannot take the task's data")
                              .arg(QString::fromUtf8(method.methodSignature()));
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        } catch (...) {
            failure = QStringLiteral("an unknown exception");
        }
    }
    {
        std::lock_guard lock(m_progressMutex);
        m_failure = failure;
    }
    QMetaObject::invokeMethod(this, &CCLaunchScriptController::scriptDone, Qt::QueuedConnection);
}

void CCLaunchScriptController::scriptDone()
{
    if (m_worker.joinable())
        m_worker.join();
    QString failure;
    {
        std::lock_guard lock(m_progressMutex);
        failure = std::exchange(m_failure, QString());
        // The bar stops its activity display.
        m_determinate = true;
    }
    applyProgress();
    m_bNeedClose = true;
    if (m_window) {
        m_window->finish();
        m_window->hide();
    }
    m_isProgressLaunching = false;

    if (!failure.isEmpty()) {
        qWarning().noquote() << QStringLiteral("The background task %1 failed: %2")
                                    .arg(QString::fromUtf8(m_sel), failure);
        emit taskFailed(failure);
    }
    if (m_target) {
        const int index = m_target->metaObject()->indexOfMethod("updateControls()");
        if (index >= 0)
            m_target->metaObject()->method(index).invoke(m_target, Qt::DirectConnection);
    }
    emit taskFinished();
}

void CCLaunchScriptController::display()
{
    if (QThread::currentThread() == QObject::thread()) {
        applyProgress();
        return;
    }
    if (m_displayQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_displayQueued = false;
            applyProgress();
        },
        Qt::QueuedConnection);
}

void CCLaunchScriptController::applyProgress()
{
    if (!m_window)
        return;
    quint64 value, maximum;
    bool determinate, statusChanged;
    QString status;
    {
        std::lock_guard lock(m_progressMutex);
        value = m_value;
        maximum = m_maximum;
        determinate = m_determinate;
        statusChanged = std::exchange(m_statusChanged, false);
        status = m_status;
    }
    QProgressBar* bar = m_window->progress();
    if (determinate) {
        bar->setRange(0, toBar(maximum));
        bar->setValue(toBar(std::min(value, maximum)));
    } else {
        bar->setRange(0, 0);
    }
    if (statusChanged)
        m_window->statusText()->setText(status);
}

void CCLaunchScriptController::resetProgressCount()
{
    {
        std::lock_guard lock(m_progressMutex);
        m_value = 0;
        m_maximum = 0;
        m_determinate = false;
    }
    display();
}

void CCLaunchScriptController::setProgressCount(unsigned n)
{
    {
        std::lock_guard lock(m_progressMutex);
        m_value = 0;
        m_maximum = n;
        m_determinate = true;
    }
    display();
}

void CCLaunchScriptController::addProgressCount(unsigned n)
{
    {
        std::lock_guard lock(m_progressMutex);
        m_maximum += n;
        m_determinate = true;
    }
    display();
}

void CCLaunchScriptController::setProgressIndex(unsigned i)
{
    {
        std::lock_guard lock(m_progressMutex);
        m_value = i;
    }
    display();
}

void CCLaunchScriptController::incrementBy(unsigned d)
{
    {
        std::lock_guard lock(m_progressMutex);
        m_value += d;
    }
    display();
}

void CCLaunchScriptController::setStatusString(const QString& status)
{
    if (status.isNull())
        return;
    {
        std::lock_guard lock(m_progressMutex);
        m_status = status;
        m_statusChanged = true;
    }
    display();
}
