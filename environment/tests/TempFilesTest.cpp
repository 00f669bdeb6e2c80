/*
 * Exercises the temporary folder that holds copies of pictures: making it, naming files in it, and
 * copying, checking and removing them. CCEnvironment::tempPath() makes the folder when needed and
 * answers the same path until removeTempPath(), so the fixture removes the folder around each
 * test. A copy takes over its source's modification time, and that time together with the size
 * tells whether the copy is still current. The test helper tempPath(name) is something else: it
 * gives the sandbox paths where sources are kept.
 */
#include "environment/CCEnvironment.h"
#include "environment/tests/EnvironmentSandbox.h"

#include <QDateTime>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

using plenwick::test::tempPath;

class TempFiles : public EnvironmentSandbox
{
protected:
    void SetUp() override
    {
        EnvironmentSandbox::SetUp();
        // A folder left from earlier in the process would bring its files along; after this, the
        // next tempPath() starts with an empty one.
        CCEnvironment::removeTempPath();
    }
    void TearDown() override
    {
        // Runs before the sandbox is taken down, in the reverse order of SetUp().
        CCEnvironment::removeTempPath();
        EnvironmentSandbox::TearDown();
    }

    // A picture file of the user's, with a modification time in the past so
    // that a copy made now would differ unless the time is carried over.
    static QString sourceFile(const QString& name, const QByteArray& bytes = "picture bytes")
    {
        const QString path = tempPath(QStringLiteral("pictures/") + name);
        writeFile(path, bytes);
        // The 789 milliseconds make a copy whose time is cut to whole seconds fail the comparison.
        setModified(path, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC));
        return path;
    }

    // Returns nothing because ASSERT needs a void function. A failure here ends only this helper,
    // and the calling test goes on.
    static void setModified(const QString& path, const QDateTime& when)
    {
        QFile file(path);
        // The file has to be open to set its time. ReadWrite keeps the contents, where WriteOnly
        // would empty the file and change its size.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    static QString inTemp(const QString& name)
    {
        // Also creates the folder if there is none, since it asks tempPath().
        return QDir(CCEnvironment::tempPath()).filePath(name);
    }

    // A file that cannot be opened gives empty bytes, just like an empty file, so the tests
    // compare with contents that are not empty.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(TempFiles, FolderIsPrivateUnguessableAndGoesWithEverythingInIt)
{
    const QString folder = CCEnvironment::tempPath();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(CCEnvironment::tempPath(), folder);
    EXPECT_FALSE(QFileInfo(folder).fileName().startsWith(QStringLiteral("mf_refimg")));

    struct stat info;
    // lstat does not follow links, so a link to a directory in this place would fail the next
    // check.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask leaves the permission bits: full access for the owner and none for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());

    // A file inside shows that the folder is removed along with its contents.
    writeFile(inTemp(QStringLiteral("a.png")), "x");
    CCEnvironment::removeTempPath();
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString next = CCEnvironment::tempPath();
    // The new folder has another name, so paths kept from before removeTempPath() no longer lead
    // anywhere.
    EXPECT_NE(next, folder);
    EXPECT_TRUE(QFileInfo(next).isDir());
}

TEST_F(TempFiles, GuidsDifferOnlyInTheirCounter)
{
    // The first number stays the same during the run and the second counts calls: si42-7 would be
    // followed by si42-8.
    const QRegularExpression form(QStringLiteral("^si(\\d+)-(\\d+)$"));
    const auto first = form.match(CCEnvironment::tempFileGUID());
    const auto second = form.match(CCEnvironment::tempFileGUID());
    ASSERT_TRUE(first.hasMatch());
    ASSERT_TRUE(second.hasMatch());
    EXPECT_EQ(first.captured(1), second.captured(1));
    EXPECT_EQ(first.captured(1).toInt(), CCEnvironment::baseRandomNumber());
    EXPECT_GE(CCEnvironment::baseRandomNumber(), 0);
    EXPECT_LE(CCEnvironment::baseRandomNumber(), 98);
    EXPECT_EQ(second.captured(2).toInt(), first.captured(2).toInt() + 1);
}

TEST_F(TempFiles, NextNameSkipsEveryNameAlreadyTaken)
{
    // The lowest free number wins, so pic-1.png is used although pic-2.png is taken. The number
    // goes before the last extension only, giving archive.tar-1.gz, and a leading dot does not
    // start an extension, giving .hidden-1.
    const struct
    {
        const char* name;
        std::vector<const char*> taken;
        const char* expected;
    } cases[] = {
        {"pic.png", {}, "pic.png"},
        {"pic.png", {"pic.png"}, "pic-1.png"},
        {"pic.png", {"pic.png", "pic-1.png"}, "pic-2.png"},
        {"pic.png", {"pic.png", "pic-2.png"}, "pic-1.png"},
        {"notes", {"notes", "notes-1"}, "notes-2"},
        {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar-1.gz"},
        {".hidden", {".hidden"}, ".hidden-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, or the names taken by the case before would count
        // too.
        CCEnvironment::removeTempPath();
        for (const char* taken : c.taken)
            writeFile(inTemp(QString::fromLatin1(taken)), "x");
        EXPECT_EQ(
            CCEnvironment::nextTempFileGUID(QString::fromLatin1(c.name), CCEnvironment::tempPath()),
            inTemp(QString::fromLatin1(c.expected)));
    }

    // A dangling link holds its name as well.
    CCEnvironment::removeTempPath();
    // The link's target does not exist. QFile::exists() follows links and would call the name
    // free, so the link itself has to be looked for.
    QFile::link(tempPath(QStringLiteral("gone")), inTemp(QStringLiteral("pic.png")));
    EXPECT_EQ(CCEnvironment::nextTempFileGUID(QStringLiteral("pic.png"), CCEnvironment::tempPath()),
              inTemp(QStringLiteral("pic-1.png")));

    // The folder searched is the caller's; the answer is always in the
    // temporary folder.
    const QString other = tempPath(QStringLiteral("other"));
    writeFile(other + QStringLiteral("/pic.png"), "x");
    EXPECT_EQ(CCEnvironment::nextTempFileGUID(QStringLiteral("pic.png"), other),
              inTemp(QStringLiteral("pic-1.png")));
}

TEST_F(TempFiles, NamesThatAreNoPlainFileNamesAreRefused)
{
    const QString victim = tempPath(QStringLiteral("victim.png"));
    writeFile(victim, "keep me");
    const QString source = sourceFile(QStringLiteral("src.png"));
    // A name is refused if it is null, empty, a dot entry, has a path separator or contains a null
    // character. The last would cut the name short in C file functions, so that "a", null, "b"
    // would become "a".
    const QString refused[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("../victim.png"),
        QStringLiteral("sub/pic.png"),
        victim,
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(CCEnvironment::isPlainFileName(name));
        EXPECT_TRUE(CCEnvironment::nextTempFileGUID(name, CCEnvironment::tempPath()).isNull());
        EXPECT_FALSE(CCEnvironment::copyFilePathToTempFilePath(source, name));
        EXPECT_FALSE(CCEnvironment::removeFilePathFromTempPath(name));
    }
    // After all the refusals the outside file is unchanged and the folder is empty, so none of the
    // calls did part of its work before failing.
    EXPECT_EQ(contents(victim), QByteArray("keep me"));
    EXPECT_TRUE(QDir(CCEnvironment::tempPath()).isEmpty());
    // Two dots are refused only as the whole name; inside a longer one they are fine.
    for (const char* plain : {"pic.png", "..pic", "pic..png", ".hidden", "with space"})
        EXPECT_TRUE(CCEnvironment::isPlainFileName(QString::fromLatin1(plain))) << plain;
}

TEST_F(TempFiles, CopyKeepsTheModificationTimeSoItValidatesUntilTheSourceChanges)
{
    const QString source = sourceFile(QStringLiteral("photo.jpg"));
    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(source)); // no copy yet

    ASSERT_TRUE(CCEnvironment::copyFilePathToTempFilePath(source, QStringLiteral("photo.jpg")));
    const QString copy = inTemp(QStringLiteral("photo.jpg"));
    EXPECT_EQ(contents(copy), contents(source));
    EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());
    EXPECT_TRUE(CCEnvironment::isValidateTempFileGUID(source));

    // Same size, new time.
    setModified(source, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 7), Qt::UTC));
    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(source));

    // Same time, new size.
    setModified(source, QFileInfo(copy).lastModified());
    // Valid again with the old time, so it was the time alone that made the copy outdated.
    EXPECT_TRUE(CCEnvironment::isValidateTempFileGUID(source));
    // Read before the write, which changes it. Restoring it leaves the size as the only
    // difference, 19 bytes against 13.
    const QDateTime time = QFileInfo(source).lastModified();
    writeFile(source, "other picture bytes");
    setModified(source, time);
    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(source));

    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(tempPath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(QString()));
}

TEST_F(TempFiles, CopyUnderAGivenNameNeverOverwrites)
{
    const QString source = sourceFile(QStringLiteral("a.png"), "new");
    writeFile(inTemp(QStringLiteral("si1-0.png")), "old");
    EXPECT_FALSE(CCEnvironment::copyFilePathToTempFilePath(source, QStringLiteral("si1-0.png")));
    EXPECT_EQ(contents(inTemp(QStringLiteral("si1-0.png"))), QByteArray("old"));

    EXPECT_FALSE(CCEnvironment::copyFilePathToTempFilePath(QString(), QStringLiteral("b.png")));
    EXPECT_FALSE(CCEnvironment::copyFilePathToTempFilePath(tempPath(QStringLiteral("missing")),
                                                           QStringLiteral("b.png")));
    // Neither failed copy left an empty or partial file under the new name.
    EXPECT_FALSE(QFileInfo::exists(inTemp(QStringLiteral("b.png"))));
}

TEST_F(TempFiles, ReadOnlySourceIsCopiedWithItsTime)
{
    const QString source = sourceFile(QStringLiteral("locked.png"));
    // A copy that takes over these permissions cannot be opened for writing, which is where
    // carrying the time over could fail.
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(CCEnvironment::copyFilePathToTempFilePath(source, QStringLiteral("locked.png")));
    EXPECT_TRUE(CCEnvironment::isValidateTempFileGUID(source));
    EXPECT_TRUE(CCEnvironment::removeFilePathFromTempPath(QStringLiteral("locked.png")));
    EXPECT_FALSE(QFileInfo::exists(inTemp(QStringLiteral("locked.png"))));
}

TEST_F(TempFiles, CopyToTempPathCopiesOnlyWhatIsNotThereYet)
{
    const QString source = sourceFile(QStringLiteral("doc-picture.png"), "first");
    EXPECT_TRUE(CCEnvironment::copyToTempPath(source));
    EXPECT_EQ(contents(inTemp(QStringLiteral("doc-picture.png"))), QByteArray("first"));

    writeFile(source, "second");
    // An existing copy is not refreshed, even when the source has changed. False also stands for a
    // missing source, so the result does not tell which of the two it was.
    EXPECT_FALSE(CCEnvironment::copyToTempPath(source));
    EXPECT_EQ(contents(inTemp(QStringLiteral("doc-picture.png"))), QByteArray("first"));
    EXPECT_FALSE(CCEnvironment::copyToTempPath(tempPath(QStringLiteral("missing.png"))));
}

TEST_F(TempFiles, CopyIntoAFolderMakesOneLevelAndNeverOverwrites)
{
    const QString source = sourceFile(QStringLiteral("x.png"), "x");
    const QString folder = tempPath(QStringLiteral("made"));
    EXPECT_TRUE(CCEnvironment::copyFilePath(source, folder));
    EXPECT_EQ(contents(folder + QStringLiteral("/x.png")), QByteArray("x"));
    EXPECT_FALSE(CCEnvironment::copyFilePath(source, folder));
    // The folder "two" does not exist, and only the last level of a path is created.
    EXPECT_FALSE(CCEnvironment::copyFilePath(source, tempPath(QStringLiteral("two/levels"))));
}

TEST_F(TempFiles, RemovingAMissingCopyIsFine)
{
    writeFile(inTemp(QStringLiteral("old.png")), "x");
    EXPECT_TRUE(CCEnvironment::removeFilePathFromTempPath(QStringLiteral("old.png")));
    EXPECT_FALSE(QFileInfo::exists(inTemp(QStringLiteral("old.png"))));
    // The second call finds nothing and still succeeds, as the file is gone either way. A refused
    // name, by contrast, gives false.
    EXPECT_TRUE(CCEnvironment::removeFilePathFromTempPath(QStringLiteral("old.png")));
}

TEST_F(TempFiles, PictureEnteringADocumentTakesAFreshNameOrReplacesItsCurrentCopy)
{
    // The callers' pattern: a current copy is replaced under its name, an
    // outdated one gets a sibling under a new name.
    const QString source = sourceFile(QStringLiteral("logo.png"), "v1");
    ASSERT_TRUE(CCEnvironment::copyFilePathToTempFilePath(source, QStringLiteral("logo.png")));
    ASSERT_TRUE(CCEnvironment::isValidateTempFileGUID(source));
    // Needed before copying again under the same name, because a copy never overwrites.
    ASSERT_TRUE(CCEnvironment::removeFilePathFromTempPath(QStringLiteral("logo.png")));
    ASSERT_TRUE(CCEnvironment::copyFilePathToTempFilePath(source, QStringLiteral("logo.png")));

    // The longer text changes the size, so the copy is outdated even if both writes get the same
    // time.
    writeFile(source, "version 2");
    ASSERT_FALSE(CCEnvironment::isValidateTempFileGUID(source));
    const QString fresh =
        CCEnvironment::nextTempFileGUID(QStringLiteral("logo.png"), CCEnvironment::tempPath());
    EXPECT_EQ(fresh, inTemp(QStringLiteral("logo-1.png")));
    // Only the file name is passed on, as the copy function refuses anything with a path in it.
    ASSERT_TRUE(CCEnvironment::copyFilePathToTempFilePath(source, QFileInfo(fresh).fileName()));
    // The older copy stays as it was, so whatever still uses logo.png keeps its picture.
    EXPECT_EQ(contents(inTemp(QStringLiteral("logo.png"))), QByteArray("v1"));
    EXPECT_EQ(contents(fresh), QByteArray("version 2"));
}

} // namespace
