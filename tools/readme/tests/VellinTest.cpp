#include "tools/readme/VellinLauncher.h"

#include "platform/text/RtfReader.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <set>

namespace {

using plenwick::test::tempDir;
using plenwick::test::tempPath;

const QString kName = QStringLiteral("Plenwick Read Me");

struct ChoiceCase
{
    const char* name;
    std::set<QString> readable; // extensions that answer "readable"
    const char* expected;       // extension chosen, "" for none
};

class ReadmeChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(ReadmeChoice, FollowsTheReadableDocument)
{
    const ChoiceCase& c = GetParam();
    const QString folder = QStringLiteral("/opt/x/readme");
    const auto check = [&](const QString& path, bool packageAllowed) {
        const QString ext = path.section(QLatin1Char('.'), -1);
        EXPECT_EQ(packageAllowed, ext == QLatin1String("rtfd"));
        return c.readable.count(ext) > 0;
    };
    const QString chosen = readmeDocumentPath(folder, kName, check);
    if (*c.expected == 0)
        EXPECT_TRUE(chosen.isEmpty());
    else
        EXPECT_EQ(chosen, folder + QLatin1Char('/') + kName + QLatin1Char('.') + QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadmeChoice,
                         ::testing::Values(ChoiceCase{"RtfReadable", {"rtf"}, "rtf"},
                                           ChoiceCase{"RtfUnreadable", {"rtfd"}, "rtfd"},
                                           ChoiceCase{"BothReadable", {"rtf", "rtfd"}, "rtf"},
                                           ChoiceCase{"Neither", {}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class RecordingOpener : public ReadmeOpener
{
public:
    bool open(const QString& path, QString* error) override
    {
        paths.append(path);
        if (!succeed && error)
            *error = QStringLiteral("refused");
        return succeed;
    }
    QStringList paths;
    bool succeed = true;
};

TEST(Readme, NothingToOpenIsAFailure)
{
    RecordingOpener opener;
    EXPECT_EQ(openReadme(QString(), opener), 1);
    EXPECT_TRUE(opener.paths.isEmpty());
    EXPECT_EQ(openReadme(QStringLiteral("/x/a b.rtf"), opener), 0);
    opener.succeed = false;
    EXPECT_EQ(openReadme(QStringLiteral("/x/a b.rtf"), opener), 1);
    EXPECT_EQ(opener.paths, QStringList({"/x/a b.rtf", "/x/a b.rtf"}));
}

TEST(Readme, DisplayNameFallsBackToTheDefault)
{
    QString error;
    EXPECT_EQ(readmeDisplayName(tempPath("none.plist"), &error), kName);
    EXPECT_FALSE(error.isEmpty());

    QFile file(tempPath("Info.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key>"
               "<string>x</string></dict></plist>");
    file.close();
    error.clear();
    EXPECT_EQ(readmeDisplayName(tempPath("Info.plist"), &error), kName);
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    const QString shipped = QStringLiteral(PLENWICK_SOURCE_DIR "/resources/readme/Info.plist");
    EXPECT_EQ(readmeDisplayName(shipped, &error), kName);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(Readme, ShippedDocumentReadsWithItsSections)
{
    QFile file(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/readme/Plenwick Read Me.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto text = platform::text::RtfReader::read(file.readAll(), &error);
    ASSERT_TRUE(text.has_value()) << error.toStdString();
    const QString plain = text->string();
    for (const char* heading : {"Plenwick Read Me", "Starting Plenwick", "Where Plenwick keeps its files",
                                "Bringing your address book", ".vcf", "~/.config/Plenwick/defaults.plist"})
        EXPECT_TRUE(plain.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_FALSE(plain.contains(QLatin1String("DejaVu"))) << "font table leaked into the text";
}

TEST(Readme, DesktopEntryIsValid)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    QProcess process;
    process.start(validator, {QStringLiteral(PLENWICK_SOURCE_DIR "/packaging/plenwick-readme.desktop")});
    ASSERT_TRUE(process.waitForFinished(plenwick::test::kEventTimeoutMs))
        << "desktop-file-validate did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

// The built program in a tree of its own (bin/vellin beside share/plenwick/readme)
// with a fake opener first on PATH.
class VellinProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = tempDir();
        QDir(root).mkpath(QStringLiteral("bin"));
        QDir(root).mkpath(QStringLiteral("share/plenwick/readme"));
        QDir(root).mkpath(QStringLiteral("fake"));
        readme = root + QStringLiteral("/share/plenwick/readme");
        program = root + QStringLiteral("/bin/vellin");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELLIN_PROGRAM), program));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/readme/Info.plist"),
                                readme + QStringLiteral("/Info.plist")));
        record = root + QStringLiteral("/args.txt");
    }

    void writeFakeOpener(int status)
    {
        const QString path = root + QStringLiteral("/fake/xdg-open");
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\nexit %2\n")
                         .arg(record)
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    int run(QString* stderrText = nullptr)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), root + QStringLiteral("/fake:/usr/bin:/bin"));
        process.setProcessEnvironment(env);
        process.start(program, {});
        EXPECT_TRUE(process.waitForFinished(plenwick::test::kEventTimeoutMs))
            << "vellin did not finish";
        if (stderrText)
            *stderrText = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    }

    QStringList recorded() const
    {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString root, readme, program, record;
};

TEST_F(VellinProgram, OpensTheRtfWithOneArgument)
{
    QFile(readme + QStringLiteral("/Plenwick Read Me.rtf")).open(QIODevice::WriteOnly);
    QDir(readme).mkdir(QStringLiteral("Plenwick Read Me.rtfd"));
    writeFakeOpener(0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(recorded(), QStringList({"1", readme + QStringLiteral("/Plenwick Read Me.rtf")}));
}

TEST_F(VellinProgram, FailingOpenerIsReported)
{
    QFile(readme + QStringLiteral("/Plenwick Read Me.rtf")).open(QIODevice::WriteOnly);
    writeFakeOpener(3);
    QString err;
    EXPECT_EQ(run(&err), 1);
    EXPECT_TRUE(err.contains(QLatin1String("exit status 3"))) << err.toStdString();
}

TEST_F(VellinProgram, FallsBackToThePackageAndReportsNothingToOpen)
{
    // A folder where the rtf file should be is not a readable file.
    QDir(readme).mkdir(QStringLiteral("Plenwick Read Me.rtf"));
    QDir(readme).mkdir(QStringLiteral("Plenwick Read Me.rtfd"));
    writeFakeOpener(0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(recorded(), QStringList({"1", readme + QStringLiteral("/Plenwick Read Me.rtfd")}));

    QFile::remove(record);
    QDir(readme + QStringLiteral("/Plenwick Read Me.rtfd")).removeRecursively();
    QString err;
    EXPECT_EQ(run(&err), 1);
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_FALSE(err.isEmpty());
}

} // namespace
