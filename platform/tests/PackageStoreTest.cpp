#include "platform/document/PackageStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::FileWrapper;
using platform::PackageStore;

namespace {

std::map<QString, QByteArray> filesOf(const QString& package)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(package).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(package + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files[name] = file.readAll();
    }
    return files;
}

FileWrapper package(const QByteArray& tag, int count)
{
    FileWrapper wrapper = FileWrapper::directory();
    wrapper.addRegularFile(QStringLiteral("doc.thread"), "thread " + tag);
    for (int i = 0; i < count; ++i)
        wrapper.addRegularFile(QStringLiteral("file%1.bin").arg(i),
                               tag + QByteArray(1000 + i, char('a' + i % 26)));
    return wrapper;
}

// What lies in the folder besides the package: no sibling may stay behind.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs the check in a child process that sees the folder through a
// read-only bind mount of a mount namespace of its own, so that writing into
// it fails for root as for anyone else. The child's verdict; none when the
// system grants no such namespace.
std::optional<bool> inReadOnlyFolder(const QString& folder, const std::function<bool()>& check)
{
    const QByteArray path = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (::unshare(flags) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0)
            ::_exit(77);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return false;
    if (WEXITSTATUS(status) == 77)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

class PackageStoreTest : public ::testing::Test
{
protected:
    void TearDown() override { PackageStore::setFaultHookForTesting({}); }
    QString folder = plenwick::test::tempPath(QStringLiteral("docs"));
    QString target = folder + QStringLiteral("/card.bcard");
    void SetUp() override { QDir().mkpath(folder); }
};

} // namespace

TEST_F(PackageStoreTest, WritesAndReplacesWholePackages)
{
    QString error;
    ASSERT_TRUE(PackageStore::write(target, package("A", 3), &error)) << error.toStdString();
    EXPECT_EQ(filesOf(target).size(), 4u);
    EXPECT_EQ(filesOf(target)[QStringLiteral("doc.thread")], QByteArray("thread A"));

    // The new package replaces the old one whole: files it no longer has go.
    ASSERT_TRUE(PackageStore::write(target, package("B", 1), &error)) << error.toStdString();
    const auto files = filesOf(target);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at(QStringLiteral("doc.thread")), QByteArray("thread B"));
    EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("card.bcard")});

    // A regular file goes the same way.
    const QString flat = folder + QStringLiteral("/flat.plist");
    ASSERT_TRUE(PackageStore::write(flat, FileWrapper::regularFile("one"), &error));
    ASSERT_TRUE(PackageStore::write(flat, FileWrapper::regularFile("two"), &error));
    QFile file(flat);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("two"));
    EXPECT_EQ(folderEntries(folder).size(), 2);
}

TEST_F(PackageStoreTest, AFailureHalfWayLeavesTheOldPackageUntouched)
{
    QString error;
    ASSERT_TRUE(PackageStore::write(target, package("OLD", 5), &error));
    const auto before = filesOf(target);

    PackageStore::setFaultHookForTesting([](int written) { return written < 3; });
    EXPECT_FALSE(PackageStore::write(target, package("NEW", 5), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("file1.bin"))) << error.toStdString();
    EXPECT_EQ(filesOf(target), before);
    EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("card.bcard")});

    // A first save that fails leaves nothing at all.
    const QString fresh = folder + QStringLiteral("/fresh.bcard");
    EXPECT_FALSE(PackageStore::write(fresh, package("NEW", 5), &error));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("card.bcard")});
}

TEST_F(PackageStoreTest, FailuresNameTheirCause)
{
    QString error;
    // A file in the way of the folder.
    QFile blocker(folder + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(PackageStore::write(folder + QStringLiteral("/blocker/card.bcard"),
                                     package("A", 1), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("blocker"))) << error.toStdString();

    // A name that would leave the package.
    FileWrapper bad = FileWrapper::directory();
    bad.addRegularFile(QStringLiteral("../escape"), "x");
    EXPECT_FALSE(PackageStore::write(target, bad, &error));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/escape")));
    EXPECT_FALSE(QFileInfo::exists(target));

    // A folder nobody may write to, root included; the package in it stays.
    const QString locked = plenwick::test::tempPath(QStringLiteral("locked"));
    const QString inLocked = locked + QStringLiteral("/card.bcard");
    QDir().mkpath(locked);
    ASSERT_TRUE(PackageStore::write(inLocked, package("old", 1), &error));
    const std::optional<bool> verdict = inReadOnlyFolder(locked, [&] {
        QString lockedError;
        return !PackageStore::write(inLocked, package("new", 2), &lockedError) &&
            lockedError.contains(QStringLiteral("card.bcard")) &&
            filesOf(inLocked).at(QStringLiteral("doc.thread")) == "thread old";
    });
    if (!verdict)
        GTEST_SKIP() << "no private mount namespace on this system";
    EXPECT_TRUE(*verdict) << "the write into the read-only folder failed, named it, kept the old";
    EXPECT_EQ(filesOf(inLocked).size(), 2u);
}

TEST_F(PackageStoreTest, FilesOfThePackageComeFromFilesOrLinks)
{
    // Big files come from their own file; one already on the disk with the
    // same bytes is linked instead of written again.
    const QString source = folder + QStringLiteral("/photo.jpg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300000, 'p'));
    file.close();
    FileWrapper first = FileWrapper::directory();
    first.addRegularFile(QStringLiteral("doc.thread"), "thread");
    first.addFileWithContentsOfPath(QStringLiteral("photo.jpg"), source);
    QString error;
    ASSERT_TRUE(PackageStore::write(target, first, &error)) << error.toStdString();
    EXPECT_EQ(filesOf(target).at(QStringLiteral("photo.jpg")), QByteArray(300000, 'p'));

    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(target + QStringLiteral("/photo.jpg")).constData(), &before),
              0);
    FileWrapper second = FileWrapper::directory();
    second.addRegularFile(QStringLiteral("doc.thread"), "thread 2");
    second.addFileWithContentsOfPath(QStringLiteral("photo.jpg"), source,
                                     target + QStringLiteral("/photo.jpg"));
    // A link that cannot be made falls back to the copy.
    second.addFileWithContentsOfPath(QStringLiteral("copy.jpg"), source,
                                     folder + QStringLiteral("/missing.jpg"));
    ASSERT_TRUE(PackageStore::write(target, second, &error)) << error.toStdString();
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(target + QStringLiteral("/photo.jpg")).constData(), &after),
              0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not written again";
    EXPECT_EQ(filesOf(target).at(QStringLiteral("copy.jpg")), QByteArray(300000, 'p'));
    EXPECT_EQ(folderEntries(folder), (QStringList{QStringLiteral("card.bcard"),
                                                  QStringLiteral("photo.jpg")}));

    // A source that cannot be read fails the save, naming it.
    FileWrapper broken = FileWrapper::directory();
    broken.addFileWithContentsOfPath(QStringLiteral("gone.jpg"), folder + QStringLiteral("/gone"));
    EXPECT_FALSE(PackageStore::write(target, broken, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("gone"))) << error.toStdString();
    EXPECT_EQ(filesOf(target).size(), 3u);
}

TEST_F(PackageStoreTest, AnUpdateOfOneFileLeavesTheOthersWhereTheyAre)
{
    auto inodeOf = [](const QString& path) {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const QString sources = folder + QStringLiteral("/sources");
    QDir().mkpath(sources);
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QFile file(sources + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200000, name[0]));
    }
    // The design's records and its pictures, as a save hands them over:
    // the pictures linked from the package's own files when they are known
    // to be unchanged.
    auto design = [&](const QByteArray& thread, const QStringList& pictures, bool linked) {
        FileWrapper wrapper = FileWrapper::directory();
        wrapper.addRegularFile(QStringLiteral("doc.thread"), thread);
        for (const QString& name : pictures)
            wrapper.addFileWithContentsOfPath(name, sources + QLatin1Char('/') + name,
                                              linked ? target + QLatin1Char('/') + name
                                                     : QString());
        return wrapper;
    };
    const QStringList both{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    QString error;
    ASSERT_TRUE(PackageStore::write(target, design("one", both, false), &error));
    const auto folderInode = inodeOf(target);
    const auto pictureInode = inodeOf(target + QStringLiteral("/a.jpg"));

    // Listed in the folder, or known to the caller.
    const QStringList held{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                           QStringLiteral("doc.thread")};
    for (const QStringList* known : {static_cast<const QStringList*>(nullptr), &held})
    for (auto durability : {PackageStore::Durability::Atomic, PackageStore::Durability::Durable}) {
        PackageStore::WriteOutcome outcome;
        ASSERT_TRUE(PackageStore::write(target, design("two", both, true), &error, QString(),
                                        durability, &outcome, known))
            << error.toStdString();
        EXPECT_TRUE(outcome.inPlace);
        EXPECT_EQ(outcome.replaced, QStringList{QStringLiteral("doc.thread")});
        const auto files = filesOf(target);
        EXPECT_EQ(files.size(), 3u) << "no private file stays in the package";
        EXPECT_EQ(files.at(QStringLiteral("doc.thread")), QByteArray("two"));
        EXPECT_EQ(files.at(QStringLiteral("b.jpg")), QByteArray(200000, 'b'));
        EXPECT_EQ(inodeOf(target), folderInode) << "updated in place";
        EXPECT_EQ(inodeOf(target + QStringLiteral("/a.jpg")), pictureInode);
    }
    EXPECT_EQ(folderEntries(folder),
              (QStringList{QStringLiteral("card.bcard"), QStringLiteral("sources")}));

    // A failed update leaves the package as it was.
    PackageStore::setFaultHookForTesting([](int) { return false; });
    EXPECT_FALSE(PackageStore::write(target, design("three", both, true), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("doc.thread"))) << error.toStdString();
    PackageStore::setFaultHookForTesting({});
    EXPECT_EQ(filesOf(target).size(), 3u);
    EXPECT_EQ(filesOf(target).at(QStringLiteral("doc.thread")), QByteArray("two"));

    // Anything else that differs writes the package whole: a picture less,
    // a file the package holds besides, or a kept previous package.
    QFile stray(target + QStringLiteral("/stray.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    PackageStore::WriteOutcome outcome;
    ASSERT_TRUE(PackageStore::write(target, design("four", both, true), &error, QString(),
                                    PackageStore::Durability::Durable, &outcome));
    EXPECT_EQ(filesOf(target).size(), 3u) << "the stray file went";
    EXPECT_FALSE(outcome.inPlace) << "written whole";
    const QStringList heldBesides = held + QStringList{QStringLiteral("stray.txt")};
    ASSERT_TRUE(PackageStore::write(target, design("four", both, true), &error, QString(),
                                    PackageStore::Durability::Durable, &outcome, &heldBesides));
    EXPECT_FALSE(outcome.inPlace) << "known to hold a file besides: written whole";
    ASSERT_TRUE(PackageStore::write(target, design("five", {QStringLiteral("a.jpg")}, true),
                                    &error));
    EXPECT_EQ(filesOf(target).size(), 2u);
    EXPECT_EQ(inodeOf(target + QStringLiteral("/a.jpg")), pictureInode) << "linked";
    const QString kept = folder + QStringLiteral("/.card.bcard.kept");
    ASSERT_TRUE(PackageStore::write(target, design("six", {QStringLiteral("a.jpg")}, true),
                                    &error, kept));
    EXPECT_EQ(filesOf(kept).at(QStringLiteral("doc.thread")), QByteArray("five"));
    EXPECT_EQ(filesOf(target).at(QStringLiteral("doc.thread")), QByteArray("six"));
}

TEST_F(PackageStoreTest, SavesOverAPackageHeldOpenForReading)
{
    QString error;
    ASSERT_TRUE(PackageStore::write(target, package("OLD", 2), &error));
    QFile held(target + QStringLiteral("/file1.bin"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_TRUE(PackageStore::write(target, package("NEW", 2), &error)) << error.toStdString();
    EXPECT_TRUE(held.readAll().startsWith("OLD")) << "the reader keeps what it opened";
    EXPECT_TRUE(filesOf(target)[QStringLiteral("file1.bin")].startsWith("NEW"));
}

TEST_F(PackageStoreTest, TwoWritersAtOnceLeaveOneWholePackage)
{
    QString error;
    ASSERT_TRUE(PackageStore::write(target, package("A", 8), &error));
    const auto wholeA = filesOf(target);
    ASSERT_TRUE(PackageStore::write(target, package("B", 8), &error));
    const auto wholeB = filesOf(target);

    std::atomic<int> failures{0};
    auto writer = [&](const QByteArray& tag) {
        for (int round = 0; round < 20; ++round) {
            QString writeError;
            if (!PackageStore::write(target, package(tag, 8), &writeError))
                ++failures;
        }
    };
    std::thread first(writer, QByteArray("A"));
    std::thread second(writer, QByteArray("B"));
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    const auto last = filesOf(target);
    EXPECT_TRUE(last == wholeA || last == wholeB) << "a mix of two saves";
    EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("card.bcard")});
}

TEST_F(PackageStoreTest, ReadsOnlyPlainFilesOfThePackage)
{
    QString error;
    ASSERT_TRUE(PackageStore::write(target, package("A", 1), &error));
    EXPECT_EQ(PackageStore::readFile(target, QStringLiteral("doc.thread"), 100, &error),
              QByteArray("thread A"));
    for (const char* name : {"../card.bcard", "/etc/passwd", "", ".."}) {
        error.clear();
        EXPECT_TRUE(PackageStore::readFile(target, QString::fromLatin1(name), 100, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    EXPECT_TRUE(PackageStore::readFile(target, QStringLiteral("file0.bin"), 10, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("larger"))) << error.toStdString();
    EXPECT_TRUE(PackageStore::readFile(target, QStringLiteral("none"), 10, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("none")));
}
