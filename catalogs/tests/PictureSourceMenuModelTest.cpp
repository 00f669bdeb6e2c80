// The source menu of the picture panel and its folder walks, without widgets.

#include "catalogs/PictureSourceMenuModel.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using catalog::PictureSourceMenuModel;
using catalog::SourceMenuItem;

// Lists one level only; the titles of a submenu need a call of their own.
QStringList titlesOf(const std::vector<SourceMenuItem>& items)
{
    QStringList titles;
    for (const SourceMenuItem& item : items)
        titles << item.title;
    return titles;
}

// Meant for iPhoto entries, whose represented object is a number. A value that is not a number
// would read as 0, which is also the index of the first album.
QList<qint64> indexesOf(const std::vector<SourceMenuItem>& items)
{
    QList<qint64> indexes;
    for (const SourceMenuItem& item : items)
        indexes << item.representedObject.toLongLong();
    return indexes;
}

// One line per album as the iPhoto reader gives them, four spaces per level. The position of a
// line is the album index that its menu entry has to carry.
const QStringList kiPhotoNodes{QStringLiteral("Photos"),       QStringLiteral("Events"),
                               QStringLiteral("    Roll One"), QStringLiteral("    Roll Two"),
                               QStringLiteral("Albums"),       QStringLiteral("    Holiday"),
                               QStringLiteral("    Family"),   QStringLiteral("        Clips")};

TEST(PictureSourceMenu, iPhotoEntriesLoseFourCharactersAndKeepTheirListIndex)
{
    PictureSourceMenuModel model;
    // An empty image check leaves nothing out.
    model.filliPhotoPopup(kiPhotoNodes, {});
    const std::vector<SourceMenuItem>& items = model.items();
    ASSERT_EQ(titlesOf(items), (QStringList{"iPhoto", "Photos", "Events", "Albums"}));
    EXPECT_EQ(items[0].tag, PictureSourceMenuModel::iPhotoTag);
    EXPECT_EQ(items[1].representedObject.toLongLong(), 0);
    // Level 1 sets the entry below the source item, which stands at the top of the list.
    EXPECT_EQ(items[1].indentationLevel, 1);
    EXPECT_EQ(items[2].tag, PictureSourceMenuModel::EventsTag);
    EXPECT_EQ(titlesOf(items[2].submenu), (QStringList{"Roll One", "Roll Two"}));
    EXPECT_EQ(indexesOf(items[2].submenu), (QList<qint64>{2, 3}));
    EXPECT_EQ(items[3].tag, PictureSourceMenuModel::AlbumsTag);
    // Deeper albums keep the rest of their indentation.
    EXPECT_EQ(titlesOf(items[3].submenu), (QStringList{"Holiday", "Family", "    Clips"}));
    EXPECT_EQ(indexesOf(items[3].submenu), (QList<qint64>{5, 6, 7}));

    // A refill replaces the entries; an empty library keeps its source item.
    model.filliPhotoPopup({}, {});
    EXPECT_EQ(titlesOf(model.items()), QStringList{"iPhoto"});
}

TEST(PictureSourceMenu, iPhotoEntriesWithoutTheirImageAreLeftOut)
{
    struct Case
    {
        // Image names for which the check answers no. A top-level entry whose image is missing
        // goes together with its submenu.
        QStringList missing;
        QStringList titles;
        // Left empty where no submenu remains to be compared.
        QList<qint64> albumIndexes;
    };
    const Case cases[] = {
        {{"events.tif", "albums.tif"}, {"iPhoto", "Photos"}, {}},
        // The events are still passed over: the albums keep their indexes.
        {{"library.tif", "events.tif"}, {"iPhoto", "Albums"}, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        PictureSourceMenuModel model;
        model.filliPhotoPopup(kiPhotoNodes,
                              [&](const QString& image) { return !c.missing.contains(image); });
        EXPECT_EQ(titlesOf(model.items()), c.titles);
        if (!c.albumIndexes.isEmpty())
            EXPECT_EQ(indexesOf(model.items().back().submenu), c.albumIndexes);
    }
}

// A group without children gets no Folders key at all, rather than an empty list.
QVariantMap group(const QString& name, const QString& id, const QVariantList& children = {})
{
    QVariantMap g{{"AlbumName", name}, {"AlbumId", id}, {"iconName", "media_photos_album"}};
    if (!children.isEmpty())
        g.insert("Folders", children);
    return g;
}

TEST(PictureSourceMenu, PhotosAlbumsAreFoundAgainByTheirId)
{
    // Three groups share the title "Trip", two side by side and one inside Family, so a title
    // alone cannot identify them. Day lies deeper still, to test the search through a submenu.
    const QVariantMap cache =
        group("Pictures", "root",
              {group("Trip", "t1"), group("Trip", "t2"),
               group("Family", "f", {group("Trip", "t3", {group("Day", "d")})})});
    PictureSourceMenuModel model;
    model.fillPhotosPopup(cache);
    const std::vector<SourceMenuItem>& items = model.items();
    // The first "Photos" is the source item and the second is the entry for the whole library.
    ASSERT_EQ(titlesOf(items), (QStringList{"Photos", "Photos", "Trip", "Trip", "Family"}));
    EXPECT_EQ(items[0].tag, PictureSourceMenuModel::PhotosTag);
    EXPECT_EQ(items[1].representedObject.toMap(), cache) << "the first entry is the whole library";
    // Indentation in a submenu starts at its own first level: Trip has none and Day, one level
    // down, has four spaces.
    EXPECT_EQ(titlesOf(items[4].submenu), (QStringList{"Trip", "    Day"}));

    // A null item gives "none", so a failed search shows up as a readable mismatch instead of a
    // crash.
    const auto idOf = [](const SourceMenuItem* item) {
        return item ? item->representedObject.toMap().value("AlbumId").toString() : QString("none");
    };
    // By title alone the second "Trip" could never be shown again.
    EXPECT_EQ(idOf(model.photoCategoryPopupMenuItemWithTitle("Trip")), "t1");
    // The id decides, although the title alone would lead to t1.
    EXPECT_EQ(idOf(model.rememberedPhotosEntry("t2", "Trip")), "t2");
    EXPECT_EQ(idOf(model.rememberedPhotosEntry("d", "    Day")), "d");
    // Older settings hold the title only; a vanished id falls back to it.
    EXPECT_EQ(idOf(model.rememberedPhotosEntry(QVariant(), "Family")), "f");
    // No entry has this id, so the title is used and its first match, t1, answers. With neither id
    // nor title, the next line gets the entry for the whole library.
    EXPECT_EQ(idOf(model.rememberedPhotosEntry("gone", "Trip")), "t1");
    EXPECT_EQ(idOf(model.rememberedPhotosEntry(QVariant(), QString())), "root");

    // A cache without groups: the source item alone.
    model.fillPhotosPopup(group("Pictures", "root"));
    EXPECT_EQ(titlesOf(model.items()), QStringList{"Photos"});
    // There is no library entry left to fall back on, so callers have to expect a null pointer.
    EXPECT_EQ(model.rememberedPhotosEntry("t2", "Trip"), nullptr);
}

// Returns void so that ASSERT can be used. A failure leaves only this helper, and the calling test
// goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class FolderWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = plenwick::test::tempPath(QStringLiteral("walk"));
        // The folder may be left from an earlier test, and QFile::link does not overwrite an
        // existing link.
        QDir(root).removeRecursively();
        // Besides plain folders the tree gets two packages and, below, a link to "a". Following
        // the link would list the contents of "a" twice.
        for (const char* folder : {"a/x/deep", "b", "card.bcard", "Library.photoslibrary/Masters"})
            QDir().mkpath(root + "/" + folder);
        ASSERT_TRUE(QFile::link(root + "/a", root + "/link"));
    }
    QString root;
};

TEST_F(FolderWalk, SubfoldersAreIndentedPerLevelWithoutLinksOrPackages)
{
    PictureSourceMenuModel model;
    model.fillCutomFolderPopup(root);
    const SourceMenuItem* source = model.itemWithTag(PictureSourceMenuModel::CustomFolderTag);
    ASSERT_NE(source, nullptr);
    const QStringList titles = titlesOf(source->submenu);
    // The five are walk, a, x, deep and b. This is an ASSERT because the indexing below needs the
    // entries to exist.
    ASSERT_EQ(titles.size(), 5) << titles.join('|').toStdString();
    EXPECT_EQ(titles[0], "walk");
    EXPECT_EQ(source->submenu[0].representedObject.toString(), root);
    // Each folder is followed by its own sub-folders; siblings keep the
    // order of the file system.
    const qsizetype a = titles.indexOf("    a");
    ASSERT_GE(a, 1);
    EXPECT_EQ(titles[a + 1], "        x");
    EXPECT_EQ(titles[a + 2], "            deep");
    // The entry carries the full path, since its indented title does not tell where the folder is.
    EXPECT_EQ(source->submenu[size_t(a + 2)].representedObject.toString(), root + "/a/x/deep");
    EXPECT_TRUE(titles.contains("    b"));
}

// Extensions match in any case, so "b.Ps" and "c.HPI" count, while "notes.txt" and a name without
// an extension do not.
TEST_F(FolderWalk, PicturesAreFilteredByExtensionAndSortedWithoutCase)
{
    for (const char* file :
         {"b.Ps", "A.EPS", "c.HPI", "d.pdf", "notes.txt", "noextension", "a/Z.png", "a/x/y.JPG",
          "card.bcard/preview.png", "Library.photoslibrary/Masters/m.jpg"})
        touch(root + "/" + file);
    const QStringList own = catalog::picturesInFolder(root, false);
    // Compared as sets, so only the selection is tested for the flat listing. The recursive one
    // below also fixes the order: ignoring case puts "a/x/y.JPG" before "a/Z.png", where a plain
    // comparison would put the capital Z first.
    EXPECT_EQ(QSet<QString>(own.begin(), own.end()),
              (QSet<QString>{"A.EPS", "b.Ps", "c.HPI", "d.pdf"}));
    // Recursive: relative paths, no way through the link or into packages.
    EXPECT_EQ(catalog::picturesInFolder(root, true),
              (QStringList{"A.EPS", "a/x/y.JPG", "a/Z.png", "b.Ps", "c.HPI", "d.pdf"}));

    const QVariantList records = catalog::folderItemRecords({"a/x/y.JPG"});
    // The hint is the bare file name, without folders or extension.
    EXPECT_EQ(records.value(0).toMap(), (QVariantMap{{"name", "a/x/y.JPG"}, {"hint", "y"}}));
}

TEST_F(FolderWalk, AStoredSubfolderPathWinsOverAStaleIndexAndIndexesClamp)
{
    PictureSourceMenuModel model;
    model.fillCutomFolderPopup(root);
    const std::vector<SourceMenuItem>& entries =
        model.itemWithTag(PictureSourceMenuModel::CustomFolderTag)->submenu;
    // The place of "b" depends on the order the file system gives, so it is looked up instead of
    // written down.
    const int b = int(titlesOf(entries).indexOf("    b"));
    struct Case
    {
        QString path;
        qint64 index;
        int expected;
    };
    const int last = int(entries.size()) - 1;
    // A path that is found wins over the index, with or without a trailing slash. A vanished or
    // missing path leaves the index to decide, limited to the list: 99 becomes the last entry and
    // -3 becomes 0.
    const Case cases[] = {
        {root + "/b", 1, b},   {root + "/b/", 0, b}, {root + "/gone", 2, 2},
        {QString(), 99, last}, {QString(), -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.customFolderEntryIndex(c.path, c.index), c.expected)
            << c.path.toStdString();

    PictureSourceMenuModel noFolder;
    noFolder.fillCutomFolderPopup(QString());
    // Without entries there is nothing to limit the index to, so even 0 gives -1. The source item
    // itself stays in the menu.
    EXPECT_EQ(noFolder.customFolderEntryIndex(root, 0), -1);
    EXPECT_FALSE(noFolder.itemWithTag(PictureSourceMenuModel::CustomFolderTag)->hasSubmenu);
}

} // namespace
