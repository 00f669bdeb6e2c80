/*
 * Checks how layout lists are stored and read back: custom layouts in a property list file, recent
 * ones in the user defaults. A test writes raw entries, lets CTemplateFormat load or save them,
 * and often reads the raw data again to see what was written. The lists are shared and stay in
 * memory until resetSharedLayouts(), so raw data must be in place before the first load. Both
 * stores are sent to temporary paths for the time of a test.
 */
#include "layouts/CTemplateFormat.h"

#include "environment/ApplicationBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class LayoutStores : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationBundle::setResourcesPath(QStringLiteral(PLENWICK_SOURCE_DIR "/resources"));
        // Both stores are redirected before the reset, so the next load reads the temporary files
        // and not the user's own data, nor a list left over from an earlier test.
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        customPath = plenwick::test::tempPath(QStringLiteral("data/CustomPapers.plist"));
        CTemplateFormat::setCustomLayoutsFilePath(customPath);
        CTemplateFormat::resetSharedLayouts();
    }
    void TearDown() override
    {
        CTemplateFormat::resetSharedLayouts();
        CTemplateFormat::setCustomLayoutsFilePath(QString());
        platform::UserDefaults::standardUserDefaults().setFilePath(QString());
        ApplicationBundle::setResourcesPath(QString());
    }

    // Creates the folder itself, because SetUp() leaves it missing; one test depends on that to
    // see the folder made by a save.
    void writeCustomFile(const QVariantMap& root)
    {
        QDir().mkpath(QFileInfo(customPath).absolutePath());
        ASSERT_TRUE(platform::plist::writeFile(customPath, root, platform::plist::Format::Xml));
    }

    // Gives a new object at each call, in points, with a fold line down the middle of the 200. Two
    // results are equal in value but not the same pointer, which the tests use to tell a lookup by
    // content from one by identity.
    static LayoutPtr layout(const QString& id)
    {
        auto l = std::make_shared<CTemplateFormat>();
        l->addLabel(CLabelFormat());
        l->setID(id);
        l->setWidth(200);
        l->setHeight(100);
        l->setColumns(2);
        l->setRows(3);
        l->setFoldLines({{100, 0, 100, 100}});
        return l;
    }

    QString customPath;
};

TEST_F(LayoutStores, SaveKeepsForeignKeysAndTypes)
{
    // The foreign key stands beside the layout list in the root. Saving must replace the list and
    // leave that key alone.
    writeCustomFile({{"Other", "kept"}, {"QVCustomLayout", QVariantList{}}});
    ASSERT_TRUE(CTemplateFormat::addCustomLayout(layout(QStringLiteral("Mine"))));

    const platform::plist::ReadResult file = platform::plist::readFile(customPath);
    ASSERT_TRUE(file.ok()) << qPrintable(file.error);
    const QVariantMap root = file.value.toMap();
    EXPECT_EQ(root.value("Other").toString(), QStringLiteral("kept"));
    const QVariantList list = root.value("QVCustomLayout").toList();
    ASSERT_EQ(list.size(), 1);
    const QVariantMap entry = list[0].toMap();
    // The types are checked in the raw file: counts must be stored as integers and lengths as
    // reals. Reading the values through conversions would hide a number written as text.
    EXPECT_EQ(entry.value("Columns").typeId(), QMetaType::LongLong);
    EXPECT_EQ(entry.value("Width").typeId(), QMetaType::Double);
    // Of these only the ID was set by layout(); the others have to be written even so.
    for (const char* key : {"ID", "Description", "Category", "PageSize", "Manufacturer"})
        EXPECT_TRUE(entry.contains(QLatin1String(key))) << key;
    // value(0) gives an empty variant when the list has no entry, so a missing fold line fails the
    // type check instead of crashing.
    const QVariantMap fold = entry.value("FoldLines").toList().value(0).toMap();
    EXPECT_EQ(fold.value("X1").typeId(), QMetaType::Double);

    // Read back by a fresh process state.
    CTemplateFormat::resetSharedLayouts();
    // The reset above makes this a true read of the file; the equality is with a newly built
    // layout, not with the object that was added.
    const LayoutList& loaded = CTemplateFormat::loadCustomLayouts();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0]->isEqual(*layout(QStringLiteral("Mine"))));
    EXPECT_NEAR(loaded[0]->getFoldLines().at(0).x1, 100, 1e-3);
    // The lookup returns the very object in the list, not a copy. An empty ID finds nothing.
    EXPECT_EQ(CTemplateFormat::customLayoutFormatByID(QStringLiteral("Mine")), loaded[0]);
    EXPECT_FALSE(CTemplateFormat::customLayoutFormatByID(QString()));
}

TEST_F(LayoutStores, LegacyEntriesAndFallback)
{
    // Without a file the list of the settings is read.
    platform::UserDefaults::standardUserDefaults().setObject(
        QVariantList{QVariantMap{{"Name", "Old"}, {"LabelWidth", 3.5}, {"LabelHeight", 2},
                                 {"FoldLine", "YES"}},
                     QString("not a layout")},
        QStringLiteral("QVCustomLayout"));
    const LayoutList& list = CTemplateFormat::loadCustomLayouts();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->ID(), QStringLiteral("Old"));
    // The old entry gives inches: 3.5 * 72 = 252 points wide and 2 * 72 = 144 high. Its "YES"
    // becomes one line down the middle, at 252 / 2 = 126, over the full height. The plain string
    // in the list is passed over.
    EXPECT_DOUBLE_EQ(list[0]->getWidth(), 252);
    ASSERT_EQ(list[0]->getFoldLines().size(), 1u);
    EXPECT_EQ(list[0]->getFoldLines()[0], (_foldLine{126, 0, 126, 144}));
}

// Entries whose grid no sheet holds are left out of the list (and so out of
// the chooser's previews); the good ones stay.
TEST_F(LayoutStores, CustomLayoutsNoSheetHoldsAreSkipped)
{
    // Builds a good A4 entry, 2 * 85 = 170 mm by 5 * 54 = 270 mm, then lets the given keys replace
    // its values. Passing no keys leaves the good entry.
    const auto entry = [](const char* id, const QVariantMap& grid) {
        QVariantMap d{{"ID", id}, {"Units", "Millimeters"}, {"PageSize", "A4"}, {"Width", 85.0},
                      {"Height", 54.0}, {"Columns", 2}, {"Rows", 5}};
        d.insert(grid);
        return d;
    };
    // "Tall" misses by one row: 6 * 54 = 324 mm on a sheet of 297. "Fine" is unchanged and is the
    // one entry to be loaded.
    writeCustomFile({{"QVCustomLayout",
                      QVariantList{entry("Huge", {{"Columns", 99999999}, {"Rows", 99999999},
                                                  {"Width", 0.0}, {"Height", 0.0}}),
                                   entry("Far", {{"VSpace", -1e300}}),
                                   entry("Tall", {{"Rows", 6}}), entry("Fine", {})}}});
    const LayoutList& list = CTemplateFormat::loadCustomLayouts();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->ID(), QStringLiteral("Fine"));

    // Saving the list keeps the refused entries in the file as they were.
    ASSERT_TRUE(CTemplateFormat::addCustomLayout(layout(QStringLiteral("Mine"))));
    const platform::plist::ReadResult file = platform::plist::readFile(customPath);
    ASSERT_TRUE(file.ok()) << qPrintable(file.error);
    QStringList stored;
    // The list in memory holds two layouts, but the file has to hold five: the three refused
    // entries are carried over by the save. Sorting keeps their order in the file out of the test.
    for (const QVariant& entry : file.value.toMap().value("QVCustomLayout").toList())
        stored << entry.toMap().value("ID").toString();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Far", "Fine", "Huge", "Mine", "Tall"}));
    EXPECT_EQ(CTemplateFormat::loadCustomLayouts().size(), 2u);
}

TEST_F(LayoutStores, NilStillWritesAndFolderIsMade)
{
    // Makes sure that the folder is really missing, as otherwise the save would not show that it
    // creates one.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(customPath).absolutePath()));
    // A null layout adds nothing, yet the save still runs and reports success, leaving a file with
    // an empty list.
    EXPECT_TRUE(CTemplateFormat::addCustomLayout(nullptr));
    const platform::plist::ReadResult file = platform::plist::readFile(customPath);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.value.toMap().value("QVCustomLayout").toList().isEmpty());
}

TEST_F(LayoutStores, UnreadableFileIsKeptAside)
{
    // The inner block closes the file, so its text is on disk before the load reads it.
    QDir().mkpath(QFileInfo(customPath).absolutePath());
    {
        QFile f(customPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no property list");
    }
    EXPECT_TRUE(CTemplateFormat::loadCustomLayouts().empty());
    EXPECT_TRUE(CTemplateFormat::addCustomLayout(layout(QStringLiteral("New"))));
    // Saving over a file that could not be read moves its content aside under this suffix, byte
    // for byte. The new file then starts with just the added layout.
    QFile aside(customPath + QStringLiteral(".unreadable"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("this is no property list"));
    EXPECT_EQ(platform::plist::readFile(customPath).value.toMap().value("QVCustomLayout").toList().size(),
              1);
}

TEST_F(LayoutStores, UnwritableFolderReportsFailure)
{
    // A folder that cannot be made: a plain file stands in its way.
    const QString blocker = plenwick::test::tempPath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A path below a plain file cannot be created whatever rights the user has, so this failure is
    // certain on every machine.
    CTemplateFormat::setCustomLayoutsFilePath(blocker + QStringLiteral("/CustomPapers.plist"));
    EXPECT_FALSE(CTemplateFormat::addCustomLayout(layout(QStringLiteral("X"))));
    EXPECT_EQ(CTemplateFormat::loadCustomLayouts().size(), 1u) << "the list stays in memory";

    // A read-only folder, where the user's rights make it one.
    const QString folder = QFileInfo(customPath).absolutePath();
    QDir().mkpath(folder);
    CTemplateFormat::setCustomLayoutsFilePath(customPath);
    // Leaves the folder readable but not writable. A user such as root can write there regardless,
    // so the access() check decides whether a failure may be expected.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (access(folder.toLocal8Bit().constData(), W_OK) != 0)
        EXPECT_FALSE(CTemplateFormat::saveCustomLayouts());
    // Gives the write right back, so that the temporary folder can be cleared away.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(LayoutStores, RecentEntriesShareTheListObjects)
{
    // Added before the recent list is loaded, because the recent entry for it is resolved by
    // looking it up among the custom layouts.
    CTemplateFormat::addCustomLayout(layout(QStringLiteral("Custom one")));
    const LayoutPtr predefined = CTemplateFormat::layoutFormatByManufacturer(
        QStringLiteral("Avery"), QStringLiteral("Avery 10 Clean Edge Business Cards (3-1/2*2 in)"));
    ASSERT_TRUE(predefined);
    // Four kinds of entry: one with the right ID and manufacturer but an outdated width, one for a
    // custom layout, one that matches nothing and a number that is no dictionary. The last two
    // must be dropped.
    QVariantMap stale{{"ID", predefined->ID()}, {"Manufacturer", "Avery"}, {"Width", 1}};
    QVariantMap custom{{"ID", "Custom one"}, {"Manufacturer", ""}};
    QVariantMap gone{{"ID", "Deleted"}, {"Manufacturer", "Nobody"}};
    platform::UserDefaults::standardUserDefaults().setObject(
        QVariantList{stale, gone, custom, 5}, QStringLiteral("QVRecentLayouts"));

    LayoutList& recent = CTemplateFormat::loadRecentLayouts();
    ASSERT_EQ(recent.size(), 2u);
    // Entries are matched by ID and manufacturer and replaced by the listed object, so the width
    // of 1 in the stale entry has no effect.
    EXPECT_EQ(recent[0], predefined) << "the very predefined object";
    EXPECT_EQ(recent[1], CTemplateFormat::customLayoutFormatByID(QStringLiteral("Custom one")));

    EXPECT_TRUE(CTemplateFormat::saveRecentLayouts());
    const QVariantList stored =
        platform::UserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("QVRecentLayouts"));
    ASSERT_EQ(stored.size(), 2);
    // Saving writes the live objects and not the entries that were read: the outdated 1 is now
    // 3.5, the card's width in inches.
    EXPECT_NEAR(stored[0].toMap().value("Width").toDouble(), 3.5, 1e-6);

    // The search takes a separately built layout with equal content and must return the shared
    // object.
    EXPECT_EQ(CTemplateFormat::findCustomLayoutByFormat(*layout(QStringLiteral("Custom one"))),
              recent[1]);
    // The current layout comes back by value, so it is compared with isEqual() and not by pointer.
    CTemplateFormat::setCurrentLayout(*predefined);
    const std::optional<CTemplateFormat> current = CTemplateFormat::currentLayout();
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->isEqual(*predefined));
}

} // namespace
