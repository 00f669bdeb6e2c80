// The real program: started offscreen with private XDG folders, it opens a
// package, saves it elsewhere through its test script and ends; libplist
// then reads what it wrote. The test script is refused without
// PLENWICK_SELF_TEST=1.

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "app/ui/CCAboutController.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <plist/plist.h>

#ifdef PLENWICK_BINARY

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The property list as libplist reads and writes it again.
std::string canonicalXml(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root)
        return {};
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &text, &length);
    std::string result(text ? text : "", length);
    free(text);
    plist_free(root);
    return result;
}

class ApplicationBinary : public plenwick::test::DocumentWindowFixture
{
protected:
    QProcessEnvironment environment(bool allowSelfTest) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* folder : {"config", "cache", "data", "runtime"}) {
            const QString path = plenwick::test::tempPath(QStringLiteral("xdg-%1").arg(QLatin1String(folder)));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), plenwick::test::tempPath(QStringLiteral("xdg-config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), plenwick::test::tempPath(QStringLiteral("xdg-cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), plenwick::test::tempPath(QStringLiteral("xdg-data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), plenwick::test::tempPath(QStringLiteral("xdg-runtime")));
        // No session bus of the user: the test's program stays to itself.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.remove(QStringLiteral("PLENWICK_SELF_TEST"));
        if (allowSelfTest)
            env.insert(QStringLiteral("PLENWICK_SELF_TEST"), QStringLiteral("1"));
        return env;
    }

    int run(const QStringList& arguments, const QProcessEnvironment& env, QByteArray* errors)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PLENWICK_BINARY), arguments);
        EXPECT_TRUE(process.waitForStarted(plenwick::test::kEventTimeoutMs))
            << "the program did not start: " << process.errorString().toStdString();
        // A whole start, open, save and quit of a sanitizer build: longer
        // than one event.
        const bool finished = process.waitForFinished(4 * plenwick::test::kEventTimeoutMs);
        EXPECT_TRUE(finished) << "the program ends by itself";
        if (!finished) {
            process.kill();
            EXPECT_TRUE(process.waitForFinished(plenwick::test::kEventTimeoutMs))
                << "the killed program did not end";
        }
        EXPECT_EQ(process.state(), QProcess::NotRunning);
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString writeScript(const QString& text)
    {
        const QString path = plenwick::test::tempPath(QStringLiteral("script.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(text.toUtf8());
        return path;
    }
};

} // namespace

TEST_F(ApplicationBinary, OpensAPackageSavesItAndEnds)
{
    // The fixture: a new design, saved by this process.
    CDocument* fixture = openDocument(false);
    const QString source = plenwick::test::tempPath(QStringLiteral("fixture.bcard"));
    QString error;
    ASSERT_TRUE(fixture->saveAs(source, CAEnvironment::productDocumentType(), &error))
        << error.toStdString();

    const QString saved = plenwick::test::tempPath(QStringLiteral("saved.bcard"));
    const QString script =
        writeScript(QStringLiteral("open %1\nsave-as %2\nquit\n").arg(source, saved));
    QByteArray errors;
    EXPECT_EQ(run({QStringLiteral("--self-test-script"), script}, environment(true), &errors), 0)
        << errors.toStdString();

    const QByteArray original = readAll(source + QStringLiteral("/doc.thread"));
    const QByteArray written = readAll(saved + QStringLiteral("/doc.thread"));
    ASSERT_FALSE(written.isEmpty()) << "the program saved the package";
    const std::string a = canonicalXml(original);
    const std::string b = canonicalXml(written);
    ASSERT_FALSE(b.empty()) << "libplist reads the saved doc.thread";
    EXPECT_EQ(a, b);
    // Its settings went to the private config folder.
    EXPECT_TRUE(QFile::exists(plenwick::test::tempPath(QStringLiteral("xdg-config/Plenwick/defaults.plist"))));
}

TEST_F(ApplicationBinary, RefusesTheTestScriptWithoutTheVariableAndReportsBadPackages)
{
    const QString script = writeScript(QStringLiteral("quit\n"));
    QByteArray errors;
    EXPECT_EQ(run({QStringLiteral("--self-test-script"), script}, environment(false), &errors), 2);
    EXPECT_TRUE(errors.contains("PLENWICK_SELF_TEST")) << errors.toStdString();

    const QString bad = plenwick::test::tempPath(QStringLiteral("not-a-card.txt"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    const QString open = writeScript(QStringLiteral("open %1\nquit\n").arg(bad));
    EXPECT_EQ(run({QStringLiteral("--self-test-script"), open}, environment(true), &errors), 1);
    EXPECT_TRUE(errors.contains("not-a-card.txt") || errors.contains("no Plenwick card"))
        << errors.toStdString();

    EXPECT_EQ(run({QStringLiteral("--no-such-option")}, environment(false), &errors), 2);
}

#endif

TEST_F(ApplicationBinary, SaysTheVersionTheAboutPanelShows)
{
    QProcess process;
    process.setProcessEnvironment(environment(false));
    process.start(QStringLiteral(PLENWICK_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(plenwick::test::kEventTimeoutMs))
        << "the program did not end: " << process.errorString().toStdString();
    const QString said = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // One number, kept in the information file that the About panel reads.
    const QString version = CCAboutController::versionLine().section(QLatin1Char(' '), 1, 1);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_TRUE(said.endsWith(QLatin1Char(' ') + version)) << said.toStdString();
}
