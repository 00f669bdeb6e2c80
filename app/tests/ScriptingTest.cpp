// The scripting interface on a private session bus started by the test: the
// assistant types, the import progress answering the terminate flag, Open
// taking only existing absolute paths, and a second start handing its files
// over to the running instance.

#include "environment/CCEnvironment.h"
#include "app/IApplicationScripting.h"
#include "app/ScriptingAdaptor.h"
#include "app/ScriptingService.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// A list of paths as a failure message shows it.
std::string listed(const QStringList& paths)
{
    return paths.join(QStringLiteral(", ")).toStdString();
}

class FakeHost : public IApplicationScripting
{
public:
    void openAssistantWithParameters(const QVariantMap& parameters) override
    {
        assistants.append(parameters.value(QStringLiteral("catName")).toString());
    }
    void openBlankDocument() override { ++blank; }
    void openFiles(const QStringList& paths) override { opened += paths; }
    void reportUnopenablePath(const QString& path, const QString&) override { refused.append(path); }
    bool isProgressLaunching() const override { return running; }
    void setProgressCount(unsigned count) override { progressCount = count; }
    void setProgressIndex(unsigned index) override { progressIndex = index; }

    QStringList assistants;
    int blank = 0;
    QStringList opened;
    QStringList refused;
    bool running = false;
    unsigned progressCount = 0;
    unsigned progressIndex = 0;
};

// A session bus of the test's own.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        m_daemon.start();
        const QDeadlineTimer deadline(plenwick::test::kEventTimeoutMs);
        if (!m_daemon.waitForStarted(int(deadline.remainingTime())))
            return;
        // The daemon prints its address once it listens.
        QByteArray line = m_daemon.readAllStandardOutput();
        while (!line.contains('\n') && m_daemon.waitForReadyRead(int(deadline.remainingTime())))
            line += m_daemon.readAllStandardOutput();
        if (line.contains('\n'))
            address = QString::fromUtf8(line).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.kill();
        EXPECT_TRUE(m_daemon.waitForFinished(plenwick::test::kEventTimeoutMs))
            << "dbus-daemon did not end";
    }
    QDBusConnection connect(const QString& name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(address, name);
    }

    QString address;

private:
    QProcess m_daemon;
    QStringList m_names;
};

class ScriptingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bus = std::make_unique<PrivateBus>();
        ASSERT_FALSE(bus->address.isEmpty()) << "dbus-daemon did not start";
        service = bus->connect(QStringLiteral("service"));
        ASSERT_TRUE(service.isConnected());
        object = std::make_unique<QObject>();
        new ScriptingAdaptor(object.get(), environment, host);
        ASSERT_TRUE(ScriptingService::registerService(object.get(), service));
        client = bus->connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        ScriptingService::unregisterService(service);
        object.reset();
        bus.reset();
    }

    // Calls a method and waits for the answer while this thread serves it.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            ScriptingService::serviceName(), ScriptingService::objectPath(),
            ScriptingService::interfaceName(), method);
        message.setArguments(arguments);
        const QDBusMessage reply =
            client.call(message, QDBus::BlockWithGui, plenwick::test::kEventTimeoutMs);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply;
    }

    CCEnvironment environment;
    FakeHost host;
    std::unique_ptr<PrivateBus> bus;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    std::unique_ptr<QObject> object;
};

TEST_F(ScriptingTest, AssistantTypesAreMappedAndQueued)
{
    for (const char* type : {"reg", "fld", "cdc", "xyz", ""}) {
        const QDBusMessage reply = call(QStringLiteral("OpenAssistant"), {QString::fromLatin1(type)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // They open from the event loop after the calls returned.
    ASSERT_EVENTUALLY_EQ(host.assistants.size(), 3);
    EXPECT_EQ(host.assistants, (QStringList{"Horizontal", "Folded", "CD-R"}));

    EXPECT_EQ(call(QStringLiteral("OpenBlankDocument")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(host.blank, 1) << "a blank document opens";
}

TEST_F(ScriptingTest, ImportProgressAndTerminateFlag)
{
    // No task: nothing changes, the flag is answered.
    call(QStringLiteral("SetNumberOfImportingRecords"), {QVariant::fromValue(10u)});
    QDBusMessage reply = call(QStringLiteral("SetCurrentImportingRecordIndex"), {QVariant::fromValue(3u)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(reply.arguments().value(0).toBool());
    EXPECT_EQ(environment.importRecordCount(), 0u);
    EXPECT_EQ(environment.currentImportRecordIndex(), 0u);
    EXPECT_EQ(host.progressCount, 0u);

    // A running task shows 3 of 10.
    host.running = true;
    call(QStringLiteral("SetNumberOfImportingRecords"), {QVariant::fromValue(10u)});
    reply = call(QStringLiteral("SetCurrentImportingRecordIndex"), {QVariant::fromValue(3u)});
    EXPECT_FALSE(reply.arguments().value(0).toBool());
    EXPECT_EQ(environment.importRecordCount(), 10u);
    EXPECT_EQ(environment.currentImportRecordIndex(), 3u);
    EXPECT_EQ(host.progressCount, 10u);
    EXPECT_EQ(host.progressIndex, 3u);

    // Terminate: every index report answers yes until the next task starts.
    EXPECT_EQ(call(QStringLiteral("TerminateScriptExecution")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(call(QStringLiteral("SetCurrentImportingRecordIndex"), {QVariant::fromValue(4u)})
                    .arguments().value(0).toBool());
    host.running = false;
    EXPECT_TRUE(call(QStringLiteral("SetCurrentImportingRecordIndex"), {QVariant::fromValue(5u)})
                    .arguments().value(0).toBool());
    environment.setTerminateScriptExecutionFlag(false); // what the runner does when a task starts
    EXPECT_FALSE(call(QStringLiteral("SetCurrentImportingRecordIndex"), {QVariant::fromValue(6u)})
                     .arguments().value(0).toBool());
}

TEST_F(ScriptingTest, OpenTakesExistingAbsolutePathsOnly)
{
    const QString package = plenwick::test::tempPath(QStringLiteral("card.bcard"));
    QDir().mkpath(package);
    const QString file = plenwick::test::tempPath(QStringLiteral("flat.bcard"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString missing = plenwick::test::tempPath(QStringLiteral("missing.bcard"));

    const QDBusMessage reply = call(QStringLiteral("Open"),
                                    {QStringList{package, file + QStringLiteral("/../flat.bcard"),
                                                 missing, QStringLiteral("relative.bcard")}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The files are taken from the event loop after the answer (an alert
    // about a missing one must not keep the caller waiting).
    ASSERT_EVENTUALLY_EQ(host.refused.size(), 3);
    EXPECT_EQ(host.opened, (QStringList{package}))
        << "a file path through a file is no path (flat.bcard/.. does not exist)";

    host.opened.clear();
    call(QStringLiteral("Open"), {QStringList{file}});
    EXPECT_EVENTUALLY_EQ(listed(host.opened), listed({file}));
}

TEST_F(ScriptingTest, SecondStartHandsItsFilesToTheRunningInstance)
{
    EXPECT_TRUE(ScriptingService::isRunningElsewhere(client));
    // The name is taken: a second instance cannot register.
    QObject second;
    EXPECT_FALSE(ScriptingService::registerService(&second, client));

    const QString package = plenwick::test::tempPath(QStringLiteral("given.bcard"));
    QDir().mkpath(package);
    const QString relative = QDir::current().relativeFilePath(package);
    // The running instance is served by this thread: hand over from another.
    QString error;
    std::atomic<int> result{-1};
    std::thread second_start([&] {
        result = ScriptingService::forwardToRunningInstance({relative}, false, &error, client,
                                                            plenwick::test::kEventTimeoutMs)
                     ? 1
                     : 0;
    });
    // The thread ends with its call's own timeout whatever happens here.
    EXPECT_EVENTUALLY(result.load() != -1);
    second_start.join();
    EXPECT_EQ(result.load(), 1) << error.toStdString();
    EXPECT_EVENTUALLY_EQ(listed(host.opened), listed({package}));
}

} // namespace
