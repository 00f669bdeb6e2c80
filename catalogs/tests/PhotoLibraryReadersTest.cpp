/*
 * Exercises the iPhoto and Aperture readers against fixture libraries and small property lists
 * written on the spot. A test loads a library file directly with reloadDataFromFile, or stores a
 * library folder in the user defaults and goes through sharedInstance. It then checks the flat
 * album list, the indented tree lines and the lookups from an image key to a path or caption. The
 * defaults, the movies-only switch and the shared readers outlive a single test, so the fixture
 * moves the defaults to a temporary file first and resets all of them afterwards.
 */
#include "catalogs/CCAperture.h"
#include "catalogs/CCiPhoto.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using plenwick::test::dataPath;
using plenwick::test::tempPath;

// An album without a name adds an empty string instead of being skipped, so positions in the
// result match the album indexes.
QStringList namesOf(const QVariantList& albums)
{
    QStringList names;
    for (const QVariant& a : albums)
        names << a.toMap().value("AlbumName").toString();
    return names;
}

// Keeps the stored order and any duplicates, which the check of "Albums" relies on: it expects key
// 2 twice. The empty map that albumNamed returns for an unknown name gives an empty list here.
QStringList keysOf(const QVariantMap& album)
{
    QStringList keys;
    for (const QVariant& k : album.value("KeyList").toList())
        keys << k.toString();
    return keys;
}

// The first match wins, so a later album of the same name cannot be reached this way. An unknown
// name gives an empty map, and the caller's expectation then fails on empty values.
QVariantMap albumNamed(const QVariantList& albums, const QString& name)
{
    for (const QVariant& a : albums) {
        if (a.toMap().value("AlbumName") == name)
            return a.toMap();
    }
    return {};
}

class PhotoLibraries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before a test touches the defaults, so that what it stores goes to the
        // temporary file.
        defaults().setFilePath(tempPath(QStringLiteral("defaults.plist")));
    }
    void TearDown() override
    {
        // keys() builds a list of its own, so entries can be removed while the loop runs. The
        // removal comes before the path is reset, while the temporary file is still the one in
        // use.
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        defaults().setFilePath(QString());
        // Left on, the switch would give the next test movie-only albums. Deleting the shared
        // readers makes the next sharedInstance call build a new one from the settings of that
        // test.
        CCiPhoto::setShowVideoOnly(false);
        CCiPhoto::deleteSharedInstance();
        CCAperture::deleteSharedInstance();
    }
    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }

    // An album file of the given contents in a library folder of its own.
    static QString libraryWith(const QVariantMap& contents)
    {
        // The folder name is fixed, so a caller that writes several libraries in a loop loads each
        // one before it writes the next.
        const QString folder = tempPath(QStringLiteral("Library"));
        QDir().mkpath(folder);
        // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void.
        // After a failed write the path is still returned, and the reader's load then fails as
        // well.
        EXPECT_TRUE(platform::plist::writeFile(QDir(folder).filePath("AlbumData.xml"), contents,
                                               platform::plist::Format::Xml));
        return QDir(folder).filePath("AlbumData.xml");
    }
};

// The flat list puts each synthetic entry before its members: Photos at 0, Events at 1 with its
// rolls at 2 and 3, Albums at 4 with the user albums at 5 to 8. Lookups by index use these
// positions, not the album ids.
TEST_F(PhotoLibraries, IPhotoAlbumsAreTheLibraryItsEventsAndItsUserAlbums)
{
    CCiPhoto reader;
    ASSERT_TRUE(reader.reloadDataFromFile(dataPath("iphoto/AlbumData.xml")));
    EXPECT_EQ(namesOf(reader.albums()),
              (QStringList{"Photos", "Events", "Roll One", "Roll Two", "Albums", "Holiday", "Family",
                           "Clips", "Orphan"}));
    EXPECT_EQ(reader.albumsCount(), 9);
    // Nine albums make 8 the last valid index; 9 is one past the end and gives a null string.
    EXPECT_EQ(reader.albumName(8), QStringLiteral("Orphan"));
    EXPECT_TRUE(reader.albumName(9).isNull());
    // The rolls' keys are joined in roll order, 1 and 3 from Roll One and then 2, and are not
    // sorted. "Albums" joins its albums in the same way and keeps key 2 twice.
    EXPECT_EQ(keysOf(albumNamed(reader.albums(), "Events")), (QStringList{"1", "3", "2"}));
    EXPECT_EQ(keysOf(albumNamed(reader.albums(), "Albums")), (QStringList{"1", "2", "2", "3"}));
    EXPECT_EQ(albumNamed(reader.albums(), "Holiday").value("Parent").toLongLong(), -3);

    // Every roll is -4, so the first one answers.
    EXPECT_EQ(reader.getAlbumByID(-4).value("AlbumName"), QStringLiteral("Roll One"));
    EXPECT_EQ(reader.getAlbumByID(-2).value("Album Type"), QStringLiteral("Events"));
    // An id that no album has gives an empty map, not a neighbouring album.
    EXPECT_TRUE(reader.getAlbumByID(15).isEmpty());

    // The orphan is listed but has no place in the tree.
    EXPECT_EQ(reader.albumsTreeNodeNames(),
              (QStringList{"Photos", "Events", "    Roll One", "    Roll Two", "Albums",
                           "    Holiday", "    Family", "        Clips"}));
    // A child album is in the flat list and also in the Folders of its parent. Clips is therefore
    // entry 7 of the list and the only folder of Family, which is entry 6.
    const QVariantMap family = albumNamed(reader.albums(), "Family");
    EXPECT_EQ(namesOf(family.value("Folders").toList()), QStringList{"Clips"});
    EXPECT_EQ(reader.indexOfObjectInAlbumsArray(family), 6);
    // NSNotFound marks a missing album, since 0 is a valid position.
    EXPECT_EQ(reader.indexOfObjectInAlbumsArray({{"AlbumName", "Nowhere"}}), NSNotFound);

    // The argument is a list position: 2 is Roll One. A position beyond the end gives no keys.
    EXPECT_EQ(reader.imageKeys(2), (QVariantList{"1", "3"}));
    EXPECT_TRUE(reader.imageKeys(99).isEmpty());
    EXPECT_EQ(reader.captionForKey("1"), QStringLiteral("Beach"));
    EXPECT_EQ(reader.captionForKey("3"), QStringLiteral(""));
    // QString treats null and empty as equal, so the comparison above cannot tell a known picture
    // without a caption from an unknown one. This check does.
    EXPECT_FALSE(reader.captionForKey("3").isNull());
    EXPECT_TRUE(reader.thumbPathForKey("3").isNull());
    EXPECT_EQ(reader.imagePathForKey("1"),
              QStringLiteral("/Users/someone/Pictures/iPhoto Library/Originals/2009/beach.jpg"));
    // A movie is marked by a prefix put straight before its absolute path, with no separator.
    // Picture 1 above has none.
    EXPECT_EQ(reader.imagePathForKey("2"),
              QStringLiteral("QT_MOVIE_FILE/Users/someone/Pictures/iPhoto Library/Originals/2009/"
                             "waves.mov"));
    EXPECT_TRUE(reader.imagePathForKey("missing").isNull());
}

// "Events" needs a roll with pictures and "Albums" needs a user album. "Photos" is missing from
// every row because no listed album is flagged as Master.
TEST_F(PhotoLibraries, IPhotoSyntheticAlbumsNeedTheirContents)
{
    const QVariantMap master{{"1", QVariantMap{{"ImagePath", "/a.jpg"}}}};
    const QVariantList userAlbum{
        QVariantMap{{"AlbumId", 7}, {"AlbumName", "Mine"}, {"Album Type", "Regular"},
                    {"KeyList", QVariantList{"1"}}}};
    struct Case
    {
        const char* name;
        QVariantMap file;
        QStringList albums;
    };
    // This roll exists but holds no keys, which has to count the same as having no rolls: neither
    // "Events" nor "R" may appear.
    const QVariantList emptyRoll{QVariantMap{{"RollName", "R"}, {"KeyList", QVariantList()}}};
    const QVariantList roll{QVariantMap{{"RollName", "R"}, {"KeyList", QVariantList{"1"}}}};
    const Case cases[] = {
        {"no rolls",
         QVariantMap{{"Master Image List", master}, {"List of Albums", userAlbum}},
         QStringList{"Albums", "Mine"}},
        {"empty rolls", QVariantMap{{"Master Image List", master}, {"List of Rolls", emptyRoll}},
         QStringList()},
        {"no user albums", QVariantMap{{"List of Rolls", roll}}, QStringList{"Events", "R"}},
    };
    for (const Case& c : cases) {
        CCiPhoto reader;
        ASSERT_TRUE(reader.reloadDataFromFile(libraryWith(c.file))) << c.name;
        EXPECT_EQ(namesOf(reader.albums()), c.albums) << c.name;
        // The reader stores the list it built back into its dictionary. The last row shows this:
        // its file has no "List of Albums", yet the key is there after loading because of Events
        // and R.
        EXPECT_EQ(reader.xmlDictionary().contains("List of Albums"), !c.albums.isEmpty()) << c.name;
    }
}

// Each album the parent of the next: the source menu's lines stay linear
// in the file, deep albums indented as deep as the deepest shown level.
TEST_F(PhotoLibraries, AChainOfNestedAlbumsGivesLinesLinearInTheFile)
{
    // With full indentation the line of album i would start with 4 * i spaces, about 800 million
    // characters over 20000 albums. Quadratic growth is thus far above the limit checked below.
    constexpr int kAlbums = 20000;
    QVariantList albums;
    for (int i = 0; i < kAlbums; ++i) {
        QVariantMap album{{"AlbumId", i + 1}, {"AlbumName", QStringLiteral("A%1").arg(i)},
                          {"Album Type", "Regular"}, {"KeyList", QVariantList{"1"}}};
        // Ids start at 1, so i is the id of the album before: A1 has id 2 and parent 1, which is
        // A0. A0 has no parent and is the root of the chain.
        if (i > 0)
            album.insert("Parent", i);
        albums.append(album);
    }
    CCiPhoto reader;
    ASSERT_TRUE(reader.reloadDataFromFile(libraryWith(
        {{"Master Image List", QVariantMap{{"1", QVariantMap{{"ImagePath", "/a.jpg"}}}}},
         {"List of Albums", albums}})));
    const QStringList lines = reader.albumsTreeNodeNames();
    qsizetype characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    // At least, not exactly, because the synthetic "Albums" line is added to the user albums.
    EXPECT_GE(lines.size(), kAlbums);
    // The 8 leaves room for the name after the indentation; the longest one, "A19999", takes six
    // characters.
    EXPECT_LE(characters, qsizetype(lines.size()) * (4 * CCAlbumLibrary::kMaxIndentedLevel + 8));
    const QString deepest = QString(4 * CCAlbumLibrary::kMaxIndentedLevel, u' ') +
                            QStringLiteral("A%1").arg(kAlbums - 1);
    EXPECT_EQ(lines.last(), deepest);
}

TEST_F(PhotoLibraries, IPhotoLibraryIsFoundThroughTheSettingAndLinksAreFollowed)
{
    const QString original = tempPath(QStringLiteral("originals/beach.jpg"));
    QDir().mkpath(QFileInfo(original).path());
    // The link needs a target that exists, but an empty file will do because only its path is
    // compared.
    QFile(original).open(QIODevice::WriteOnly);
    const QString alias = tempPath(QStringLiteral("alias.jpg"));
    ASSERT_TRUE(QFile::link(original, alias));
    // The picture is listed under the path of the link. The one album has the Master flag and no
    // name, and shows up as "Photos" below.
    const QString file = libraryWith(
        {{"Master Image List", QVariantMap{{"1", QVariantMap{{"ImagePath", alias}}}}},
         {"List of Albums", QVariantList{QVariantMap{{"Master", true}, {"KeyList", QVariantList{"1"}}}}}});

    {
        // Without a setting or preferences file there is no library.
        CCiPhoto reader;
        EXPECT_EQ(reader.albumsCount(), 0);
    }
    // The setting holds the folder, and the reader adds AlbumData.xml itself. It is stored only
    // after the check above, which needs the setting to be absent.
    defaults().setObject(QFileInfo(file).path(), QStringLiteral("iPhotoLibraryPath"));
    EXPECT_EQ(CCiPhoto::libraryFilePath(), file);
    const std::shared_ptr<CCiPhoto> shared = CCiPhoto::sharedInstance();
    EXPECT_EQ(shared, CCiPhoto::sharedInstance());
    EXPECT_EQ(namesOf(shared->albums()), QStringList{"Photos"});
    EXPECT_EQ(shared->imagePathForKey("1"), original);
    // The local pointer keeps the old reader alive, so the new one cannot get the same address and
    // the comparison below proves that it is a different object.
    CCiPhoto::deleteSharedInstance();
    EXPECT_NE(shared, CCiPhoto::sharedInstance());
}

TEST_F(PhotoLibraries, MoviesOnlyKeepsTheMoviesAndDropsAlbumsWithout)
{
    defaults().setObject(QFileInfo(dataPath("iphoto/AlbumData.xml")).path(),
                         QStringLiteral("iPhotoLibraryPath"));
    EXPECT_FALSE(CCiPhoto::isShowVideoOnly());
    // Full and movies-only readers exist side by side. Switching the mode picks the other one, and
    // switching back at the end returns this same object with its nine albums intact.
    const std::shared_ptr<CCiPhoto> all = CCiPhoto::sharedInstance();
    CCiPhoto::setShowVideoOnly(true);
    const std::shared_ptr<CCiPhoto> movies = CCiPhoto::sharedInstance();
    EXPECT_NE(all, movies);
    // Key 2 is the only movie, so Roll One, Holiday and Orphan, which do not hold it, disappear
    // from the list.
    EXPECT_EQ(namesOf(movies->albums()),
              (QStringList{"Photos", "Events", "Roll Two", "Albums", "Family", "Clips"}));
    // This loop would also pass for albums without keys; that the right albums are left is checked
    // by the names above.
    for (const QVariant& album : movies->albums())
        for (const QString& key : keysOf(album.toMap()))
            EXPECT_EQ(key, QStringLiteral("2"));
    EXPECT_EQ(movies->albumsTreeNodeNames(),
              (QStringList{"Photos", "Events", "    Roll Two", "Albums", "    Family",
                           "        Clips"}));
    CCiPhoto::setShowVideoOnly(false);
    EXPECT_EQ(CCiPhoto::sharedInstance(), all);
    EXPECT_EQ(all->albumsCount(), 9);
}

// A failed load is reported by the return value and leaves a reader that still answers: counts are
// zero, lookups are empty and a search gives NSNotFound.
TEST_F(PhotoLibraries, UnreadableLibraryGivesNoAlbums)
{
    CCiPhoto iphoto;
    EXPECT_FALSE(iphoto.reloadDataFromFile(tempPath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(iphoto.albumsCount(), 0);
    EXPECT_TRUE(iphoto.albumsTreeNodeNames().isEmpty());
    EXPECT_TRUE(iphoto.captionForKey("1").isEmpty());
    EXPECT_TRUE(iphoto.imageKeys(0).isEmpty());
    EXPECT_EQ(iphoto.indexOfObjectInAlbumsArray({}), NSNotFound);

    CCAperture aperture;
    EXPECT_FALSE(aperture.reloadDataFromFile(tempPath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(aperture.albumsCount(), 0);
    EXPECT_TRUE(aperture.imagePathForKey("a").isEmpty());
}

// The version flag stays set for the run once a version-2 library was read,
// so the current library is read first.
TEST_F(PhotoLibraries, ApertureRenamesTopAlbumsUnlessVersionTwoAndFindsOriginals)
{
    const QString library = tempPath(QStringLiteral("Aperture"));
    QFile fixture(dataPath("aperture/ApertureData.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The fixture has a placeholder where the library folder belongs, so its picture paths point
    // into the temporary folder, where this test can create the originals.
    const QByteArray text = fixture.readAll().replace("LIBRARY", QFile::encodeName(library));
    // Truncating matters for the second call: "2.1" is two bytes shorter than "3.4.5", and
    // leftover bytes would follow the end of the document.
    const auto writeLibrary = [&](const QByteArray& bytes) {
        QDir().mkpath(library);
        QFile out(QDir(library).filePath("ApertureData.xml"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    const auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly);
    };
    writeLibrary(text);
    defaults().setObject(library, QStringLiteral("ApertureLibraryPath"));
    ASSERT_FALSE(CCAperture::isVersion2Library());

    const std::shared_ptr<CCAperture> current = CCAperture::sharedInstance();
    EXPECT_EQ(namesOf(current->albums()),
              (QStringList{"Photos", "Projects & Albums", "Trip"}));
    EXPECT_TRUE(current->xmlDictionary().contains("Archive Path"));
    // An album whose parent is 1 is a root as well.
    EXPECT_EQ(current->albumsTreeNodeNames(),
              (QStringList{"Photos", "Projects & Albums", "    Trip"}));
    EXPECT_EQ(current->imageKeys(2), (QVariantList{"a", "b"}));
    EXPECT_EQ(current->captionForKey("a"), QStringLiteral("Harbour"));

    // The original beside the preview, under "Masters".
    const QString stored = library + QStringLiteral("/Previews/2010/05/01/x1/harbour.jpg");
    // No original exists yet, so the stored preview path is the answer. The same call after touch
    // finds the original, so the disk is looked at again on each request. The path changes from
    // Previews/2010/05/01/x1/harbour.jpg to Masters/2010/05/01/harbour.jpg, without the x1 folder.
    EXPECT_EQ(current->imagePathForKey("a"), stored);
    const QString master = library + QStringLiteral("/Masters/2010/05/01/harbour.jpg");
    touch(master);
    EXPECT_EQ(current->imagePathForKey("a"), master);

    QByteArray older = text;
    older.replace("<string>3.4.5</string>", "<string>2.1</string>");
    writeLibrary(older);
    // The same reader is loaded again, so its album names change in place from the current ones to
    // those of version 2.
    ASSERT_TRUE(current->reloadData());
    EXPECT_TRUE(CCAperture::isVersion2Library());
    EXPECT_EQ(namesOf(current->albums()), (QStringList{"All Photos", "Library Albums", "Trip"}));
    // A version-2 library names its original in a description file.
    EXPECT_EQ(current->imagePathForKey("b"),
              library + QStringLiteral("/Previews/2010/05/01/x2/quay.jpg"));
    const QString original = library + QStringLiteral("/elsewhere/quay-original.jpg");
    touch(original);
    QDir().mkpath(library + QStringLiteral("/Previews/2010/05/01"));
    // The description file lies one folder above the preview, beside x2, and is named after the
    // picture with ".apfile" added. Its imagePath has no leading slash, hence mid(1), and the
    // reader has to put it back.
    ASSERT_TRUE(platform::plist::writeFile(
        library + QStringLiteral("/Previews/2010/05/01/quay.jpg.apfile"),
        QVariantMap{{"imagePath", original.mid(1)}}, platform::plist::Format::Xml));
    EXPECT_EQ(current->imagePathForKey("b"), original);
}

} // namespace
