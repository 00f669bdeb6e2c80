/*
 * Tests how CCPhotos loads a Pictures folder through a helper program, either the installed one or
 * a shell script standing in for it. The fixture points the home, config and cache folders into a
 * temporary place, setToolPath() chooses the program, and reloadData() runs it and turns the cache
 * file it writes into the album tree. The cases cover a good load, failed runs, a run ended from
 * outside and queries during loading. Environment variables, tool path and terminate flag belong
 * to the whole process, so TearDown() resets them after each test.
 */
#include "environment/CAEnvironment.h"
#include "catalogs/CCPhotos.h"
#include "catalogs/CCiPhoto.h"
#include "catalogs/ui/CCPhotosMenu.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using plenwick::test::dataPath;
using plenwick::test::tempPath;

// Runs the real helper program on a Pictures folder of the test's own.
class PhotosLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old values are saved before anything that can fail, because TearDown() also runs
        // after a failed assertion here.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            saved.emplace_back(name, qgetenv(name));
        const QString home = tempPath(QStringLiteral("home"));
        QDir().mkpath(home + QStringLiteral("/Pictures/Trips/2020"));
        QDir().mkpath(tempPath(QStringLiteral("config")));
        // Empty files are enough, since the tests look at albums and entry counts, not at pixels.
        // One lies directly in Pictures, the other two levels down.
        for (const char* file : {"/Pictures/a.jpg", "/Pictures/Trips/2020/b.png"}) {
            QFile f(home + QLatin1StringView(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tempPath(QStringLiteral("config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(tempPath(QStringLiteral("cache"))));
        // An empty path selects the installed program, which the first test checks.
        CCPhotos::setToolPath(QString());
    }
    void TearDown() override
    {
        // A null value stands for a variable that was not set; it is removed again, not left
        // behind as an empty one.
        for (const auto& [name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        CCPhotos::setToolPath(QString());
        // A flag left raised would end the helper runs of later tests.
        CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(false);
    }

    // A stand-in for the helper program.
    static QString fakeTool(const QByteArray& script)
    {
        // The path is the same for each call, so a new script replaces the one before. The script
        // gets the path of the cache file to write as "$1".
        const QString path = tempPath(QStringLiteral("fake-tool"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + script + "\n");
        // Closed before it is run: the text has to reach the disk, and Linux refuses to execute a
        // file that is still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        return path;
    }

    static QStringList rootNames(const CCPhotos& photos)
    {
        QStringList names;
        for (const QVariant& g : photos.rootAlbums())
            names << g.toMap().value("AlbumName").toString();
        return names;
    }

    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(PhotosLibrary, TheInstalledToolLoadsThePicturesFolder)
{
    EXPECT_TRUE(CCPhotos::isAvailable());
    // Compared as canonical paths, so that links or ".." in either one make no difference.
    EXPECT_EQ(QFileInfo(CCPhotos::toolPath()).canonicalFilePath(),
              QFileInfo(QStringLiteral(QUORVANE_PROGRAM)).canonicalFilePath());
    const QFileInfo folder(QFileInfo(CCPhotos::cachePath()).path());
    // Masks out the group and other bits and expects none: the cache folder is closed to other
    // users.
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                      QFileDevice::WriteOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());

    CCPhotos photos;
    EXPECT_FALSE(photos.isLoaded());
    ASSERT_TRUE(photos.reloadData());
    EXPECT_TRUE(photos.isLoaded());
    EXPECT_EQ(photos.albumsTree().value("AlbumName"), QStringLiteral("Pictures"));
    // Only a.jpg counts here; b.png belongs to the album "Trips/2020".
    EXPECT_EQ(photos.albumsTree().value("KeyList").toList().size(), 1);
    EXPECT_EQ(rootNames(photos), QStringList{"Trips"});
    EXPECT_EQ(photos.rootAlbumsCount(), 1);

    // Each root album gets a submenu of everything below it.
    QMenu menu;
    CCPhotosMenu::fillLibraryMenu(photos, &menu, nullptr, nullptr);
    // An assertion, because first() on an empty list would be undefined.
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* trips = menu.actions().first();
    EXPECT_EQ(trips->text(), QStringLiteral("Trips"));
    EXPECT_EQ(trips->data().toMap().value("AlbumId"), QStringLiteral("Trips"));
    ASSERT_TRUE(trips->menu());
    ASSERT_EQ(trips->menu()->actions().size(), 1);
    // The id is the path below Pictures, so the nested album is "Trips/2020" and not just "2020".
    EXPECT_EQ(trips->menu()->actions().first()->data().toMap().value("AlbumId"),
              QStringLiteral("Trips/2020"));
}

// One CCPhotos object serves all the cases, so each failure has to leave the tree of the first
// good load untouched.
TEST_F(PhotosLibrary, FailedRunsAnswerNoAndKeepTheEarlierTree)
{
    CCPhotos photos;
    ASSERT_TRUE(photos.reloadData());
    const QVariantMap loaded = photos.albumsTree();

    struct Case
    {
        const char* name;
        QByteArray script;
    };
    // These are four different ways to fail: an error code, death by a signal ("$$" is the shell
    // itself), a readable property list whose root is an array, and success without a file. In the
    // last one the stale cache matters, since reading it would look like a good load.
    const Case cases[] = {
        {"no Pictures folder", "exit 2"},
        {"crashes", "kill -SEGV $$"},
        {"writes no dictionary", "printf '<plist><array/></plist>' > \"$1\""},
        {"writes nothing", "exit 0"},
    };
    for (const Case& c : cases) {
        // An earlier cache in the folder is never read in place of a new one.
        ASSERT_TRUE(platform::plist::writeFile(CCPhotos::cachePath(),
                                               QVariantMap{{"AlbumName", "stale"}},
                                               platform::plist::Format::Xml));
        CCPhotos::setToolPath(fakeTool(c.script));
        EXPECT_FALSE(photos.reloadData()) << c.name;
        EXPECT_EQ(photos.albumsTree(), loaded) << c.name;
        EXPECT_TRUE(photos.isLoaded()) << c.name;
    }
    // Here no program can be started at all, which isAvailable() has to report before a load is
    // tried.
    CCPhotos::setToolPath(tempPath(QStringLiteral("not-installed")));
    EXPECT_FALSE(CCPhotos::isAvailable());
    EXPECT_FALSE(photos.reloadData());
    EXPECT_EQ(photos.albumsTree(), loaded);
}

TEST_F(PhotosLibrary, TheTerminateFlagEndsTheTool)
{
    // The tool tells when it listens for the request to end, and writes a
    // good cache only once it has run its full half minute: a run that
    // answers no was ended from outside. It waits in short sleeps, so that
    // nothing of it outlives a kill.
    const QString ready = tempPath(QStringLiteral("tool-ready"));
    const QString asked = tempPath(QStringLiteral("asked-to-end"));
    // The ready file is written after the trap is set, because each case puts its trap line in
    // front. The request therefore cannot arrive before the script is prepared for it. 600 rounds
    // of 0.05 s make up the half minute.
    const QByteArray runsOut = "echo > '" + QFile::encodeName(ready) + "'\n"
                               "i=0\n"
                               "while [ $i -lt 600 ]; do sleep 0.05; i=$((i + 1)); done\n"
                               "printf '<plist><dict/></plist>' > \"$1\"\n";
    struct Case
    {
        const char* name;
        QByteArray script;
        bool notesTheRequest;
    };
    // The shell runs a trap once its current command ends, so the short sleeps also let the first
    // script answer within about 0.05 s.
    const Case cases[] = {
        {"asked to end", "trap \"echo > '" + QFile::encodeName(asked) + "'; exit 1\" TERM\n" + runsOut,
         true},
        // One that ignores the request is killed after its grace time.
        {"ignores the request", "trap '' TERM\n" + runsOut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker left by the case before would end the wait below at once, or pass for a request
        // that was not made.
        QFile::remove(ready);
        QFile::remove(asked);
        CCPhotos photos;
        CCPhotos::setToolPath(fakeTool(c.script));
        // The case before left the flag raised, which would end this run too early.
        CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(false);
        // Starts as true, so that the false expected below can only come from reloadData().
        bool loaded = true;
        std::thread worker([&] { loaded = photos.reloadData(); });
        // Not an assertion: leaving the test while the thread is still joinable would terminate
        // the whole program.
        EXPECT_TRUE(plenwick::test::waitUntil([&] { return QFile::exists(ready); },
                                              "the tool listens for the request to end"));
        CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(true);
        // `loaded` is a plain bool written by the worker, so it may be read only after the join.
        worker.join();
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(photos.isLoaded());
        if (c.notesTheRequest) {
            EXPECT_TRUE(QFile::exists(asked)) << "the tool was not asked to end";
        }
    }
}

TEST_F(PhotosLibrary, LoadsOnAWorkerWhileTheMainThreadQueries)
{
    CCPhotos photos;
    CCiPhoto iphoto;
    std::atomic<bool> done{false};
    // Three rounds let the queries meet the first load as well as the replacement of a tree
    // already loaded.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // Expectations, not assertions: an assertion would leave the lambda before `done` is
            // set, and the loop on the main thread would not end.
            EXPECT_TRUE(photos.reloadData());
            EXPECT_TRUE(iphoto.reloadDataFromFile(dataPath("iphoto/AlbumData.xml")));
        }
        done = true;
    });
    // Adding up the sizes uses every answer, and a sum above 0 shows that the queries saw loaded
    // data while the worker was busy.
    qsizetype seen = 0;
    while (!done) {
        seen += photos.rootAlbumsCount() + photos.albumsTree().size();
        seen += iphoto.albumsCount() + iphoto.albumsTreeNodeNames().size();
        seen += iphoto.captionForKey("1").size() + iphoto.albumsTree().size();
    }
    worker.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(rootNames(photos), QStringList{"Trips"});
    EXPECT_EQ(iphoto.albumsCount(), 9);
}

} // namespace
