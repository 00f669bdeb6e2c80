// Taking over what the previous version left, and the check for a newer
// version against a feed served over TLS on the loopback interface.

#include "app/PreviousVersionMigration.h"
#include "app/SoftwareUpdater.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslSocket>
#include <gtest/gtest.h>

namespace {

// The tests run the migration functions and the updater on real files under the test's temporary
// folder and against a local HTTPS server. The migration tests build old settings or an old
// folder, migrate them, then change the source and call again to show that nothing more is taken.
// The updater tests check feed parsing and version order without a network first, then use a
// fixture whose server answers with the body set last. Checks end asynchronously, so signal spies
// are attached before a check starts and results are read after a wait. The last-check time lives
// in the process-wide defaults, which the fixture points at a temporary file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile creates a missing file but no missing folders, and callers pass nested paths such as
    // "/My Templates/a.bcard/doc.thread".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on. The bytes are flushed when the file object goes out of scope, so callers can use the
    // file as soon as this returns.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PreviousVersionMigration, SettingsAreCopiedOnceUnderTheirNewNames)
{
    const QString old = plenwick::test::tempPath(QStringLiteral("old/com.vantrel.plenwick4.plist"));
    QDir().mkpath(QFileInfo(old).path());
    // The keys cover three outcomes: some are renamed (QVFonePanelVisible becomes
    // QVFontPanelVisible), some keep their name (QVSnap, RecentTemplateList), and QVSomethingElse
    // is left behind.
    const QVariantMap oldSettings{
        {QStringLiteral("QVFonePanelVisible"), true},
        {QStringLiteral("QVPropWindowVisible"), false},
        {QStringLiteral("QVRecentiPhotoCategory"), QStringLiteral("Last Import")},
        {QStringLiteral("QVSnap"), 3},
        {QStringLiteral("RecentTemplateList"), QVariantList{QStringLiteral("/a.bcard")}},
        {QStringLiteral("QVSomethingElse"), QStringLiteral("not taken")},
    };
    ASSERT_TRUE(platform::plist::writeFile(old, oldSettings, platform::plist::Format::Binary));

    platform::UserDefaults defaults;
    defaults.setFilePath(plenwick::test::tempPath(QStringLiteral("new.plist")));
    ASSERT_TRUE(PreviousVersionMigration::pwkLoadPreferencesFromVersion4(old, defaults));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVFontPanelVisible")), QVariant(true));
    // The whole QVariant is compared, because a missing key would give an invalid one whose
    // toBool() is false as well.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVPropertiesWindowVisible")), QVariant(false));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("RecentiPhotoCategory")).toString(),
              QStringLiteral("Last Import"));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVSnap")).toInt(), 3);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("RecentTemplateList")).toList().size(), 1);
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("QVFonePanelVisible")).isValid());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("QVSomethingElse")).isValid());
    // This key is not among the old settings, so the migration itself must have written it.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVVersion")).toString(), QStringLiteral("Version 5"));

    // Once migrated, a changed old file is ignored.
    ASSERT_TRUE(platform::plist::writeFile(old, QVariantMap{{QStringLiteral("QVSnap"), 9}},
                                           platform::plist::Format::Xml));
    // The old file now says 9, so a second copy would show as 9 instead of 3 in the next check.
    EXPECT_FALSE(PreviousVersionMigration::pwkLoadPreferencesFromVersion4(old, defaults));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("QVSnap")).toInt(), 3);

    // A missing or damaged file, or one that is no dictionary, leaves the
    // settings alone and does not mark them migrated.
    platform::UserDefaults fresh;
    // The first defaults object is already marked with QVVersion, and a refusal there would say
    // nothing about bad input. An unmarked one is needed.
    fresh.setFilePath(plenwick::test::tempPath(QStringLiteral("fresh.plist")));
    const QString damaged = plenwick::test::tempPath(QStringLiteral("old/damaged.plist"));
    // The XML breaks off inside a key, so the file opens but cannot be parsed.
    writeFile(damaged, "<plist><dict><key>QVSnap");
    const QString array = plenwick::test::tempPath(QStringLiteral("old/array.plist"));
    // This one is a well-formed property list; only its root, an array, makes it unusable.
    ASSERT_TRUE(platform::plist::writeFile(array, QVariantList{1, 2}, platform::plist::Format::Xml));
    for (const QString& path : {plenwick::test::tempPath(QStringLiteral("old/none.plist")), damaged, array}) {
        EXPECT_FALSE(PreviousVersionMigration::pwkLoadPreferencesFromVersion4(path, fresh));
        EXPECT_FALSE(fresh.objectForKey(QStringLiteral("QVVersion")).isValid());
    }
}

TEST(PreviousVersionMigration, LocalDataIsCopiedOnlyIntoAMissingFolderAndLinksAreNotFollowed)
{
    const QString previous = plenwick::test::tempPath(QStringLiteral("Vantrel Software/Plenwick"));
    // The nested path makes the copy descend through several folders, since the .bcard package is
    // itself a folder.
    writeFile(previous + QStringLiteral("/My Templates/a.bcard/doc.thread"), "design");
    writeFile(previous + QStringLiteral("/settings.plist"), "settings");
    const QString outside = plenwick::test::tempPath(QStringLiteral("outside.txt"));
    writeFile(outside, "private");
    // The link's target exists, so a copy that followed it would leave a link.txt in the local
    // folder and fail the check below.
    ASSERT_TRUE(QFile::link(outside, previous + QStringLiteral("/link.txt")));

    const QString local = plenwick::test::tempPath(QStringLiteral("share/plenwick"));
    ASSERT_TRUE(PreviousVersionMigration::loadLocalResourcesFromPreviousVersion(local, previous));
    QFile copied(local + QStringLiteral("/My Templates/a.bcard/doc.thread"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("design"));
    EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("/settings.plist")));
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("/link.txt")));

    // An existing folder stays as it is, even when the old one has more.
    writeFile(previous + QStringLiteral("/later.txt"), "more");
    EXPECT_FALSE(PreviousVersionMigration::loadLocalResourcesFromPreviousVersion(local, previous));
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("/later.txt")));
    // No previous folder: nothing happens.
    EXPECT_FALSE(PreviousVersionMigration::loadLocalResourcesFromPreviousVersion(
        plenwick::test::tempPath(QStringLiteral("share/other")),
        plenwick::test::tempPath(QStringLiteral("missing"))));
    // A leftover empty folder would count as existing and block a later copy, so the refused call
    // must not create one.
    EXPECT_FALSE(QFileInfo::exists(plenwick::test::tempPath(QStringLiteral("share/other"))));
}

TEST(SoftwareUpdater, FeedsAndVersions)
{
    struct Case
    {
        const char* feed;
        bool ok;
        const char* version;
        const char* notes;
    };
    // A notes address that is not https costs only the notes: the version is kept and the address
    // comes back empty. Spaces around a version are trimmed, so " 6 " gives "6". The feed as a
    // whole fails when the version is missing or not numeric, when the root is an array, or when
    // the text is not JSON.
    const Case cases[] = {
        {R"j({"version":"5.1","notes":"https://example.org/notes.html"})j", true, "5.1",
         "https://example.org/notes.html"},
        {R"j({"version":"5.2","notes":"http://example.org/notes.html"})j", true, "5.2", ""},
        {R"j({"version":"5.2","notes":"javascript:alert(1)"})j", true, "5.2", ""},
        {R"j({"version":" 6 "})j", true, "6", ""},
        {R"j({"version":"beta"})j", false, "", ""},
        {R"j({"notes":"https://example.org/"})j", false, "", ""},
        {R"j(["5.1"])j", false, "", ""},
        {"<rss/>", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        QString error;
        const auto release = SoftwareUpdater::parseFeed(QByteArray(c.feed), &error);
        ASSERT_EQ(release.has_value(), c.ok) << error.toStdString();
        // An expected failure has no release to look at, and dereferencing an empty optional is
        // undefined.
        if (!release)
            continue;
        EXPECT_EQ(release->version, QString::fromLatin1(c.version));
        EXPECT_EQ(release->notes.toString(), QString::fromLatin1(c.notes));
    }
    // One byte above the cap is refused. The null pointer shows that a caller may leave out the
    // error text.
    EXPECT_FALSE(SoftwareUpdater::parseFeed(QByteArray(SoftwareUpdater::kMaxFeedBytes + 1, ' '), nullptr));

    EXPECT_TRUE(SoftwareUpdater::isNewer(QStringLiteral("5.0.1"), QStringLiteral("5.0")));
    // Parts are compared as numbers: 10 is above 9, although as text "5.10" sorts before "5.9".
    EXPECT_TRUE(SoftwareUpdater::isNewer(QStringLiteral("5.10"), QStringLiteral("5.9")));
    // Missing parts count as zero, so 5.0.0 equals 5.0 and is not newer, while 5.0.1 above is.
    EXPECT_FALSE(SoftwareUpdater::isNewer(QStringLiteral("5.0.0"), QStringLiteral("5.0")));
    EXPECT_FALSE(SoftwareUpdater::isNewer(QStringLiteral("4.9"), QStringLiteral("5.0")));
}

// The feed: one body for every request, at the same address.
class FeedServer : public plenwick::test::LoopbackHttpsServer
{
public:
    // This declaration hides the base class's url(path), hence the qualified call.
    QUrl url() const { return LoopbackHttpsServer::url(QStringLiteral("/releases.json")); }
};

// GoogleTest builds a new fixture for each test, so the request counts and the updater's settings
// start afresh.
class SoftwareUpdaterCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here also keeps the test body from running; TearDown still runs.
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("updater-defaults.plist")));
        updater.setCurrentVersion(QStringLiteral("5.0"));
        // The updater accepts the server's certificate through this configuration. The
        // untrusted-server case below leaves it out.
        updater.setSslConfiguration(server.trustingConfiguration());
        updater.setFeedUrl(server.url());
    }
    // The defaults object outlives the fixture, so without this later tests would keep using the
    // updater's file.
    void TearDown() override { platform::UserDefaults::standardUserDefaults().setFilePath(QString()); }

    // Members are destroyed in reverse order, so the updater goes before the server it talks to.
    FeedServer server;
    SoftwareUpdater updater;
};

TEST_F(SoftwareUpdaterCheck, ANewerVersionIsToldAndAnEqualOneIsNot)
{
    QSignalSpy newer(&updater, &SoftwareUpdater::newerVersionAvailable);
    QSignalSpy current(&updater, &SoftwareUpdater::upToDate);
    QSignalSpy failed(&updater, &SoftwareUpdater::checkFailed);

    server.body = R"j({"version":"5.1","notes":"https://127.0.0.1/notes.html"})j";
    updater.checkForUpdates();
    // Waiting for failure as well ends the wait early when a check goes wrong, and the next line
    // can then print the reason.
    ASSERT_EVENTUALLY(!newer.isEmpty() || !failed.isEmpty());
    ASSERT_EQ(newer.size(), 1) << (failed.isEmpty() ? "" : failed[0][0].toString().toStdString());
    const auto release = newer[0][0].value<SoftwareUpdater::Release>();
    EXPECT_EQ(release.version, QStringLiteral("5.1"));
    EXPECT_EQ(release.notes.path(), QStringLiteral("/notes.html"));
    EXPECT_TRUE(newer[0][1].toBool()) << "asked by the user";

    server.body = R"j({"version":"5.0"})j";
    updater.checkForUpdates();
    ASSERT_EVENTUALLY(!current.isEmpty() || !failed.isEmpty());
    ASSERT_EQ(current.size(), 1) << (failed.isEmpty() ? "" : failed[0][0].toString().toStdString());
    // The one signal is still that of the first check; the equal version added none.
    EXPECT_EQ(newer.size(), 1);
    EXPECT_EQ(server.requestCount(), 2) << "one request per check, nothing else fetched";
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(SoftwareUpdaterCheck, UnsafeAddressesOversizedFeedsAndUntrustedServersFail)
{
    QSignalSpy failed(&updater, &SoftwareUpdater::checkFailed);

    // Plain http is refused before anything is asked.
    QUrl plain = server.url();
    // Host, port and path stay the same, so the scheme alone causes the refusal.
    plain.setScheme(QStringLiteral("http"));
    updater.setFeedUrl(plain);
    updater.checkForUpdates();
    // There is no wait here: the failure is signalled before checkForUpdates returns.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_FALSE(updater.isChecking()) << "no request was made";
    // A request that had been queued after all gets its chance to reach the server before the
    // counts are read.
    plenwick::test::drainEvents();
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(server.requestCount(), 0);

    // A feed larger than the cap is dropped.
    updater.setFeedUrl(server.url());
    // The body is valid JSON offering version 9, so without the cap it would be announced as newer
    // than 5.0. The padding alone fills the cap and the text around it goes over.
    server.body = QByteArray("{\"version\":\"9\",\"pad\":\"")
                  + QByteArray(SoftwareUpdater::kMaxFeedBytes, 'x') + "\"}";
    QSignalSpy newer(&updater, &SoftwareUpdater::newerVersionAvailable);
    updater.checkForUpdates();
    // The spy still holds the failure from the http case, so this one is the second.
    ASSERT_EVENTUALLY(failed.size() == 2 || !newer.isEmpty()) << "the oversized feed was not dropped";
    EXPECT_TRUE(newer.isEmpty());
    EXPECT_EQ(failed.size(), 2);

    // A server whose certificate is not trusted is not believed.
    SoftwareUpdater distrusting;
    distrusting.setCurrentVersion(QStringLiteral("5.0"));
    distrusting.setFeedUrl(server.url());
    QSignalSpy distrustFailed(&distrusting, &SoftwareUpdater::checkFailed);
    QSignalSpy distrustNewer(&distrusting, &SoftwareUpdater::newerVersionAvailable);
    // Version 9 would be announced if the certificate were accepted, so the two outcomes cannot be
    // confused.
    server.body = R"j({"version":"9"})j";
    distrusting.checkForUpdates();
    ASSERT_EVENTUALLY(!distrustFailed.isEmpty() || !distrustNewer.isEmpty())
        << "the check of the untrusted server did not end";
    EXPECT_TRUE(distrustNewer.isEmpty());
    EXPECT_EQ(distrustFailed.size(), 1);
}

TEST_F(SoftwareUpdaterCheck, TheDailyCheckRunsOnlyWhenOnAndADayHasPassed)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    server.body = R"j({"version":"5.0"})j";
    QSignalSpy current(&updater, &SoftwareUpdater::upToDate);

    // A check asks at once: one that is not running when the call returns
    // was not started.
    updater.startScheduledChecks();
    EXPECT_FALSE(updater.isChecking()) << "off until the user turns it on";
    plenwick::test::drainEvents();
    EXPECT_EQ(server.requestCount(), 0) << "off until the user turns it on";

    // The time is stored before the switch is turned on, because turning it on looks at once
    // whether a check is due. 3600 seconds is less than a day.
    defaults.setObject(QDateTime::currentDateTimeUtc().addSecs(-3600), SoftwareUpdater::lastCheckKey());
    updater.setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(updater.isChecking()) << "checked an hour ago";
    plenwick::test::drainEvents();
    EXPECT_EQ(server.requestCount(), 0) << "checked an hour ago";

    // Storing an older time starts nothing by itself; the call below reads it again and finds the
    // check due.
    defaults.setObject(QDateTime::currentDateTimeUtc().addDays(-2), SoftwareUpdater::lastCheckKey());
    updater.startScheduledChecks();
    EXPECT_TRUE(updater.isChecking()) << "two days since the last check";
    ASSERT_EVENTUALLY(!current.isEmpty() || !updater.isChecking()) << "the daily check did not end";
    ASSERT_EQ(current.size(), 1);
    EXPECT_FALSE(current[0][0].toBool()) << "not asked by the user: told only when newer";
    EXPECT_EQ(server.requestCount(), 1);
    // The stored time was two days old, so a value from the last minute shows that the check
    // recorded its own.
    EXPECT_GT(defaults.objectForKey(SoftwareUpdater::lastCheckKey()).toDateTime(),
              QDateTime::currentDateTimeUtc().addSecs(-60));
    updater.setAutomaticallyChecksForUpdates(false);
}

} // namespace
