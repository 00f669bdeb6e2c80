#include "platform/document/PackageStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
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

    if (::geteuid() != 0) {
        const QString locked = plenwick::test::tempPath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(
            PackageStore::write(locked + QStringLiteral("/card.bcard"), package("A", 1), &error));
        EXPECT_FALSE(error.isEmpty());
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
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
