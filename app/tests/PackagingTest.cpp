// The desktop files of the application, checked by the desktop's own tools:
// the desktop entry by desktop-file-validate, the MIME type file by xmllint
// and by update-mime-database, whose glob table must map a card package and
// its doc.thread to our type.

#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString packaging(const QString& name)
{
    return QStringLiteral(PLENWICK_SOURCE_DIR "/packaging/") + name;
}

// Runs a tool; answers its exit code (-1 when it did not run) and its output.
int run(const QString& program, const QStringList& arguments, QString* output)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        *output = program + QStringLiteral(" is not installed (scripts/debian-packages.txt)");
        return -1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(plenwick::test::kEventTimeoutMs)) {
        *output = program + QStringLiteral(" did not end: ") + process.errorString();
        return -1;
    }
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(Packaging, DesktopEntryValidatesAndNamesTheDocumentType)
{
    QString output;
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {packaging(QStringLiteral("plenwick.desktop"))},
                  &output),
              0)
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("error"))) << output.toStdString();

    QFile file(packaging(QStringLiteral("plenwick.desktop")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nMimeType=application/x-plenwick-card;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nDBusActivatable=false\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=plenwick %F\n")));
}

TEST(Packaging, MimeTypeFileIsReadByTheMimeDatabase)
{
    const QString mime = packaging(QStringLiteral("plenwick-mime.xml"));
    QString output;
    EXPECT_EQ(run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), mime}, &output), 0)
        << output.toStdString();

    // A MIME database of the test's own, built from our file alone.
    const QString root = plenwick::test::tempPath(QStringLiteral("mime"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(mime, root + QStringLiteral("/packages/plenwick-mime.xml")));
    ASSERT_EQ(run(QStringLiteral("update-mime-database"), {root}, &output), 0) << output.toStdString();
    QFile globs(root + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString table = QString::fromUtf8(globs.readAll());
    EXPECT_TRUE(table.contains(QStringLiteral(":application/x-plenwick-card:*.bcard"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral(":application/x-plenwick-card:doc.thread"))) << table.toStdString();
    QFile type(root + QStringLiteral("/application/x-plenwick-card.xml"));
    ASSERT_TRUE(type.open(QIODevice::ReadOnly));
    const QString description = QString::fromUtf8(type.readAll());
    EXPECT_TRUE(description.contains(QStringLiteral("<comment>Plenwick card design</comment>")));
    EXPECT_TRUE(description.contains(QStringLiteral("<icon name=\"plenwick\"/>")));
}

} // namespace
