/*
 * Each test takes a watch on a fresh path, changes the disk as the program or another writer
 * would, and asks isChanged whether the change counts as foreign. take fixes the state that later
 * answers are measured against, so it has to come after the set-up and before the change.
 * isWatching tells which of the two ways of answering is in use, and the same changes must be seen
 * both ways. noteOwnUpdate moves one watch past the program's own write and leaves other watches
 * of that path alone.
 */
#include "platform/document/PackageWatch.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using platform::PackageWatch;

namespace {

// WriteOnly replaces the contents, while Append makes the file longer. A failed open ends only
// this helper, not the calling test, and the bytes reach the disk when the QFile is destroyed on
// return.
void writeFile(const QString& path, const QByteArray& bytes,
               QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode)) << path.toStdString();
    file.write(bytes);
}

} // namespace

// The watch answers only where its events cover every change the stamp
// would show; elsewhere the stamp is compared, and still sees the change.
TEST(PackageWatchTest, WatchesOnlyWhereItsEventsCoverTheStamp)
{
    // Set-up and change are split into two functions because take has to run between them.
    struct Case
    {
        const char* what;
        bool watched;
        // Makes the file or package; returns what another program then does.
        std::function<std::function<void(const QString&)>(const QString&)> make;
    };
    const std::vector<Case> cases = {
        {"a package", true,
         [](const QString& path) {
             QDir().mkdir(path);
             writeFile(path + QStringLiteral("/doc.thread"), "thread");
             return [](const QString& at) {
                 writeFile(at + QStringLiteral("/doc.thread"), "!", QIODevice::Append);
             };
         }},
        {"a flat file", true,
         [](const QString& path) {
             writeFile(path, "flat");
             return [](const QString& at) { writeFile(at, "!", QIODevice::Append); };
         }},
        // Files inside a subfolder raise no event on the package's folder.
        {"a package with a subfolder", false,
         [](const QString& path) {
             QDir().mkpath(path + QStringLiteral("/inner"));
             return [](const QString& at) { writeFile(at + QStringLiteral("/inner/new"), "n"); };
         }},
        {"a symbolic link", false,
         [](const QString& path) {
             writeFile(path + QStringLiteral(".target"), "t");
             QFile::link(path + QStringLiteral(".target"), path);
             return [](const QString& at) {
                 // Only the link is replaced. Its old target stays as it was and the new one does
                 // not exist, so the change lies in the link itself.
                 QFile::remove(at);
                 QFile::link(at + QStringLiteral(".other"), at);
             };
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = plenwick::test::tempPath(QStringLiteral("watched-%1").arg(++round));
        const auto change = c.make(path);
        const PackageWatch watch = PackageWatch::take(path);
        EXPECT_EQ(watch.isWatching(), c.watched);
        // Asked before the change too, so that a watch which reports changes constantly cannot
        // pass.
        EXPECT_FALSE(watch.isChanged(path));
        change(path);
        EXPECT_TRUE(watch.isChanged(path));
    }

    // Without the kernel's watch the stamp alone answers.
    const QString path = plenwick::test::tempPath(QStringLiteral("unwatched"));
    cases.front().make(path);
    // The switch covers only the call to take. isChanged below runs with it restored, so the watch
    // must keep the way of answering it was taken with.
    PackageWatch::setUnavailableForTesting(true);
    const PackageWatch watch = PackageWatch::take(path);
    PackageWatch::setUnavailableForTesting(false);
    EXPECT_FALSE(watch.isWatching());
    EXPECT_FALSE(watch.isChanged(path));
    writeFile(path + QStringLiteral("/doc.thread"), "!", QIODevice::Append);
    EXPECT_TRUE(watch.isChanged(path));
}

// The program's own update in place is no foreign change; one right after it
// is.
TEST(PackageWatchTest, AnOwnUpdateInPlaceIsNoChange)
{
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "not watched");
        const QString path =
            plenwick::test::tempPath(watched ? QStringLiteral("w.pkg") : QStringLiteral("u.pkg"));
        QDir().mkdir(path);
        writeFile(path + QStringLiteral("/doc.thread"), "one");
        writeFile(path + QStringLiteral("/photo.jpg"), "photo");
        PackageWatch::setUnavailableForTesting(!watched);
        PackageWatch watch = PackageWatch::take(path);
        PackageWatch::setUnavailableForTesting(false);
        ASSERT_EQ(watch.isWatching(), watched);

        // "two" is as long as the "one" it replaces, so size alone would not show that update; the
        // second text changes the length too.
        for (const QByteArray& next : {QByteArray("two"), QByteArray("three, longer")}) {
            const QString temporary = path + QStringLiteral("/.doc.thread.saving");
            writeFile(temporary, next);
            // The finished temporary file replaces the document in one step. Both names lie in the
            // package's folder, so creating and renaming it both touch what is watched.
            ASSERT_EQ(std::rename(QFile::encodeName(temporary).constData(),
                                  QFile::encodeName(path + QStringLiteral("/doc.thread")).constData()),
                      0);
            // Called after the rename and before the question, naming only the file that was
            // replaced.
            watch.noteOwnUpdate({QStringLiteral("doc.thread")});
            EXPECT_FALSE(watch.isChanged(path)) << next.constData();
            EXPECT_EQ(watch.isWatching(), watched);
        }
        // The photo was never named as an own update, so having accepted doc.thread twice must not
        // hide this write.
        writeFile(path + QStringLiteral("/photo.jpg"), "!", QIODevice::Append);
        EXPECT_TRUE(watch.isChanged(path));
    }
}

// Two watches of one package share the kernel's watch of it: the one that
// goes leaves the other watching, and one's own update is the other's
// foreign change.
TEST(PackageWatchTest, WatchesOfOnePackageStayApart)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("shared.pkg"));
    QDir().mkdir(path);
    writeFile(path + QStringLiteral("/doc.thread"), "one");
    const PackageWatch kept = PackageWatch::take(path);
    {
        PackageWatch gone = PackageWatch::take(path);
        ASSERT_TRUE(gone.isWatching());
        writeFile(path + QStringLiteral("/doc.thread"), "!", QIODevice::Append);
        gone.noteOwnUpdate({QStringLiteral("doc.thread")});
        EXPECT_FALSE(gone.isChanged(path));
        EXPECT_TRUE(kept.isChanged(path));
    }
    // The first watch has already seen a change, so a new one is taken that starts out unchanged.
    const PackageWatch later = PackageWatch::take(path);
    ASSERT_TRUE(later.isWatching());
    {
        // Taken and destroyed at once; if that ended the shared watching, the append below would
        // go unseen.
        const PackageWatch gone = PackageWatch::take(path);
    }
    writeFile(path + QStringLiteral("/doc.thread"), "!", QIODevice::Append);
    EXPECT_TRUE(later.isChanged(path));
}
