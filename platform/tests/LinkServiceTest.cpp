// Editing links of linked objects: the configured program is started on a
// file of the private folder, its saves come back as edits, and closing
// removes the files. The editing program is a shell script the test writes.

#include "platform/link/LinkService.h"

#include "platform/plist/PropertyList.h"
#include "tests/support/StartedPrograms.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::LinkService;
using platform::LiveLink;

struct RecordingDelegate : platform::ILiveLinkDelegate
{
    void linkDidReceiveEdit(LiveLink& link) override
    {
        ++edits;
        content = link.pasteboard()->data(QStringLiteral("application/pdf"));
        linkData = platform::linkDataFromMimeData(link.pasteboard());
    }
    void linkDidClose(LiveLink&) override { ++closes; }
    int edits = 0;
    int closes = 0;
    QByteArray content;
    QVariantMap linkData;
};

QString writeScript(const QString& name, const QByteArray& body, bool executable = true)
{
    const QString path = plenwick::test::tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    if (executable)
        ::chmod(QFile::encodeName(path).constData(), 0700);
    return path;
}

TEST(LinkService, TheProgramEditsTheFileAndEachSaveComesBack)
{
    // The editor appends to the file and rewrites the link data.
    const QString editor = writeScript(
        QStringLiteral("editor.sh"),
        "printf ' edited' >> \"$1\"\n"
        "sed 's|<string>Old</string>|<string>New</string>|' \"$1.linkdata.plist\" > \"$1.tmp\"\n"
        "mv \"$1.tmp\" \"$1.linkdata.plist\"\n");
    RecordingDelegate delegate;
    const QUuid key = LinkService::newItemKey();
    QString error;
    std::shared_ptr<LiveLink> link = LinkService::shared().openLink(
        editor, {{QStringLiteral("serverAppName"), QStringLiteral("Old")}}, "%PDF-1.4 art",
        QStringLiteral("application/pdf"), QStringLiteral("Card"), &delegate, key, &error);
    ASSERT_TRUE(link) << error.toStdString();
    EXPECT_EQ(link->itemKey(), key);
    EXPECT_TRUE(link->filePath().startsWith(LinkService::shared().folder()));
    EXPECT_EQ(QFileInfo(LinkService::shared().folder()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    ASSERT_EVENTUALLY(delegate.linkData.value("serverAppName") == "New")
        << delegate.edits << " edit(s) came back";
    EXPECT_EQ(delegate.content, QByteArray("%PDF-1.4 art edited"));

    const QString file = link->filePath();
    link->close();
    EXPECT_EQ(delegate.closes, 1);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".linkdata.plist")));
    link->close();
    EXPECT_EQ(delegate.closes, 1) << "told once";
}

TEST(LinkService, AnEditWithoutNewLinkDataCarriesNone)
{
    const QString editor =
        writeScript(QStringLiteral("append.sh"), "printf ' more' >> \"$1\"\n");
    RecordingDelegate delegate;
    std::shared_ptr<LiveLink> link = LinkService::shared().openLink(
        editor, {{QStringLiteral("bundleId"), QStringLiteral("x")}}, "%PDF",
        QStringLiteral("application/pdf"), QStringLiteral("Card"), &delegate, QUuid(), nullptr);
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->itemKey().isNull()) << "a new key when none is given";
    ASSERT_EVENTUALLY(delegate.edits > 0) << "the editor's save did not come back";
    EXPECT_EQ(delegate.content, QByteArray("%PDF more"));
    EXPECT_TRUE(delegate.linkData.isEmpty());
    link->close();
}

TEST(LinkService, OnlyAnExecutableFileGivenByAbsolutePathIsStarted)
{
    const QString marker = plenwick::test::tempPath(QStringLiteral("ran"));
    const QString notExecutable = writeScript(
        QStringLiteral("plain.sh"), "touch '" + marker.toUtf8() + "'\n", false);
    // A program started detached is the test's child from the moment the
    // start returns, running or ended.
    const plenwick::test::StartedPrograms programs;
    const struct
    {
        QString program;
        const char* why;
    } refused[] = {
        {QString(), "none set"},
        {QStringLiteral("sh"), "no absolute path"},
        {notExecutable, "not executable"},
        {plenwick::test::tempPath(QStringLiteral("missing")), "missing"},
        {plenwick::test::tempDir(), "a folder"},
    };
    for (const auto& row : refused) {
        RecordingDelegate delegate;
        QString error;
        EXPECT_FALSE(LinkService::isUsableProgram(row.program)) << row.why;
        EXPECT_FALSE(LinkService::shared().openLink(row.program, {}, "x",
                                                    QStringLiteral("image/png"),
                                                    QStringLiteral("Card"), &delegate,
                                                    QUuid(), &error))
            << row.why;
        EXPECT_FALSE(error.isEmpty()) << row.why;
        EXPECT_EQ(delegate.closes, 0) << row.why;
    }
    EXPECT_FALSE(programs.anyStarted()) << "a refused program was started";
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(LinkService, LinkDataTravelsAsAPlainDictionary)
{
    QMimeData data;
    const QVariantMap link{{QStringLiteral("serverAppName"), QStringLiteral("Art")},
                           {QStringLiteral("count"), qint64(2)}};
    data.setData(platform::kLinkDataMimeType, platform::linkDataBytes(link));
    EXPECT_EQ(platform::linkDataFromMimeData(&data), link);

    // Anything but a dictionary is no link data.
    data.setData(platform::kLinkDataMimeType,
                 platform::plist::write(QVariantList{1, 2}, platform::plist::Format::Xml));
    EXPECT_TRUE(platform::linkDataFromMimeData(&data).isEmpty());
    data.setData(platform::kLinkDataMimeType, "garbage");
    EXPECT_TRUE(platform::linkDataFromMimeData(&data).isEmpty());
    EXPECT_TRUE(platform::linkDataFromMimeData(nullptr).isEmpty());
}

} // namespace
