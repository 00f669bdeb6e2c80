// The records of the photo import grids (which photos, in which order, which
// keys, the 10000 limit), the grid's cells (empty cells, rectangles, column
// fitting) and the thumbnails it reads while drawing.

#include "catalogs/ImportCatalogContent.h"
#include "catalogs/tests/FakeImportLibrary.h"
#include "catalogs/ui/CCiPhotoCatalogForDialog.h"
#include "catalogs/ui/CCiPhotoCell.h"
#include "platform/image/ImageRegistry.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using plenwick::test::FakeImportLibrary;
using plenwick::test::tempPath;

// Reads one field from each record map as text. A record without that key adds an empty string
// instead of being skipped, so the result is as long as the list of records and a missing field
// shows up in the comparison. The photo path is the default field; pass "Title" to compare
// captions.
QStringList paths(const QVariantList& records, const QString& key = QStringLiteral("Image Path"))
{
    QStringList result;
    for (const QVariant& r : records)
        result << r.toMap().value(key).toString();
    return result;
}

// Cell indexes 0 to count - 1, in order; a count of 0 gives an empty list.
QList<int> range(int count)
{
    QList<int> all;
    for (int i = 0; i < count; ++i)
        all << i;
    return all;
}

// Two albums: "Trip" (k1 … k3) and "Beach" (k3, k4): k3 lies in both.
std::shared_ptr<FakeImportLibrary>
tripAndBeach(ImportLibrary::Kind kind = ImportLibrary::Kind::iPhoto)
{
    auto library = std::make_shared<FakeImportLibrary>(kind);
    library->addImage("k1", "Sunset at the pier", "/p/1.jpg", "/t/1.jpg");
    library->addImage("k2", "Beach day", "/p/2.jpg", "/t/2.jpg");
    // The captions mix upper and lower case so that a filter on BEACH shows whether case matters.
    // "Dunes" lies in the album Beach but lacks the word, so a match on the album name would show
    // as well.
    library->addImage("k3", "beach BALL", "/p/3.jpg", "/t/3.jpg");
    library->addImage("k4", "Dunes", "/p/4.jpg", "/t/4.jpg");
    // The number is the album's id. The tests pass positions to changeAlbum instead: 0 is Trip and
    // 1 is Beach.
    library->addAlbum(1, "Trip", {"k1", "k2", "k3"});
    library->addAlbum(2, "Beach", {"k3", "k4"});
    return library;
}

TEST(ImportRecords, WithoutSelectionEveryListedPhotoAfterTheFilterWithOneSelectedOnlyThose)
{
    ImportCatalogContent content(tripAndBeach());
    content.changeAlbum({1, 0, 1}, QString()); // taken in album order, each album once
    // Three cells from Trip and two from Beach. The indexes used below rely on this layout: k1,
    // k2, k3, k3, k4.
    ASSERT_EQ(content.cellCount(), 5);
    EXPECT_EQ(paths(content.getImagesDictionary(content.chosenCells({}))),
              (QStringList{"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/3.jpg", "/p/4.jpg"}))
        << "a photo of two albums is listed twice";
    EXPECT_EQ(content.getImagesDictionary({0}).first().toMap().value("Title"),
              QStringLiteral("Sunset at the pier"));

    // The thumbnails of these cells were never loaded: the selection still counts.
    EXPECT_EQ(paths(content.getImagesDictionary(content.chosenCells({1, 4}))),
              (QStringList{"/p/2.jpg", "/p/4.jpg"}));
    // A selection of empty cells only (the end of the last row) holds no photo.
    EXPECT_EQ(content.chosenCells({5, 6}), range(5));
    // Indexes past the last cell are skipped one by one, so a selection that mixes photos and
    // empty cells still gives its photos.
    EXPECT_EQ(paths(content.getImagesDictionary({1, 5, 6})), QStringList{"/p/2.jpg"});

    // Trip keeps k2 and k3, Beach keeps k3: three cells, again with the shared photo in both
    // albums.
    content.changeAlbum({0, 1}, QStringLiteral("BEACH"));
    EXPECT_EQ(paths(content.getImagesDictionary(range(content.cellCount())), "Title"),
              (QStringList{"Beach day", "beach BALL", "beach BALL"}));
    // With no cell left, an empty selection has nothing to fall back on and the records are empty
    // too.
    content.changeAlbum({0, 1}, QStringLiteral("nothing like it"));
    EXPECT_EQ(content.cellCount(), 0);
    EXPECT_TRUE(content.getImagesDictionary(content.chosenCells({})).isEmpty());
}

TEST(ImportRecords, PhotosWithoutPathAreLeftOutAndTheKeysOfTheOtherKinds)
{
    auto library = tripAndBeach();
    // k2 keeps its cell but loses its path. It then yields no record while its key is still
    // reported, so the list of records and the list of keys can differ in length and must not be
    // paired by position.
    library->images["k2"].remove("ImagePath");
    ImportCatalogContent content(library);
    content.changeAlbum({0}, QString());
    EXPECT_EQ(paths(content.getImagesDictionary(range(3))), (QStringList{"/p/1.jpg", "/p/3.jpg"}));
    // The album has three cells; index 3 lies past the end and adds no key.
    EXPECT_EQ(content.selectedImageKeys(range(4)), (QVariantList{"k1", "k2", "k3"}));
    const QVariantList names = content.getImageNames({0});
    EXPECT_EQ(names.first().toMap(),
              (QVariantMap{{"Album Name", "Trip"}, {"Title", "Sunset at the pier"}}));

    // The switch is set on the library after the album was filled, and the next call already
    // answers with the other key names: "name" and "hint" for the images, "Name" in place of
    // "Title" for the names.
    library->setShowVideoOnly(true);
    EXPECT_EQ(content.getImages({0}).first().toMap(),
              (QVariantMap{{"name", "/p/1.jpg"}, {"hint", "Sunset at the pier"}}));
    EXPECT_EQ(content.getImageNames({0}).first().toMap(),
              (QVariantMap{{"Album Name", "Trip"}, {"Name", "Sunset at the pier"}}));

    // Aperture draws the photo itself where there is no thumbnail.
    auto aperture = tripAndBeach(ImportLibrary::Kind::Aperture);
    aperture->images["k4"].remove("ThumbPath");
    ImportCatalogContent apertureContent(aperture);
    // Beach alone is shown, so cell 0 is k3 with its thumbnail and cell 1 is k4, which has none
    // left.
    apertureContent.changeAlbum({1}, QString());
    EXPECT_EQ(apertureContent.cells()[1]._imageRef, QStringLiteral("/p/4.jpg"));
    EXPECT_EQ(apertureContent.cells()[0]._imageRef, QStringLiteral("/t/3.jpg"));
    aperture->setShowVideoOnly(true); // Aperture has no videos-only keys
    EXPECT_TRUE(apertureContent.getImages({0}).first().toMap().contains("Image Path"));
}

TEST(ImportRecords, AtMostTenThousandRecordsButEveryKey)
{
    auto library = std::make_shared<FakeImportLibrary>(ImportLibrary::Kind::iPhoto);
    QStringList keys;
    // One photo more than the limit, with the keys "0" to "10000", so that the cut falls on
    // exactly one record.
    for (int i = 0; i < 10001; ++i) {
        const QString key = QString::number(i);
        library->addImage(key, QStringLiteral("photo %1").arg(i), "/p/" + key, "/t/" + key);
        keys << key;
    }
    library->addAlbum(7, "Everything", keys);
    ImportCatalogContent content(library);
    content.changeAlbum({0}, QString());
    const QList<int> all = range(10001);
    const QVariantList records = content.getImagesDictionary(all);
    // The first 10000 cells are kept in order, so the last record is that of key 9999 and key
    // 10000 is dropped.
    ASSERT_EQ(records.size(), 10000);
    EXPECT_EQ(records.last().toMap().value("Image Path"), QStringLiteral("/p/9999"));
    EXPECT_EQ(content.getImageNames(all).size(), 10000);
    // The keys are not cut: a caller that goes by keys gets all 10001.
    EXPECT_EQ(content.selectedImageKeys(all).size(), 10001);
}

TEST(ImportRecords, PhotosTakesItsMediaRecordsDirectly)
{
    // A link to the photo: the record's path is resolved.
    const QString real = tempPath(QStringLiteral("real.jpg"));
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement. The link needs an existing target to be resolved.
    QFile(real).open(QIODevice::WriteOnly);
    const QString link = tempPath(QStringLiteral("link.jpg"));
    // QFile::link does not overwrite, so a link left by an earlier run would make the next step
    // fail.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(real, link));

    const QVariantMap photo{{"ImagePath", link},
                            {"ThumbPath", "/t/a.jpg"},
                            {"Caption", "Harbour"},
                            {"MediaType", "Photo"},
                            {"AlbumName", "Port"}};
    const QVariantMap movie{
        {"ImagePath", "/m/b.mov"}, {"ThumbPath", "/t/b.jpg"}, {"MediaType", "Movie"}};
    const QVariantMap noThumb{{"ImagePath", "/p/c.jpg"}, {"Caption", "harbour light"}};
    // The counterpart of noThumb: this one has a picture to draw but no photo to hand over.
    const QVariantMap noPath{{"ThumbPath", "/t/d.jpg"}, {"Caption", "Lost"}};
    const QVariantList albums{
        QVariantMap{{"AlbumName", "Port"},
                    {"KeyList", QVariantList{photo, movie, noThumb, noPath}}},
        QVariant(), // a missing album record is skipped
    };
    // The library stays empty, because changeAlbums is given the album records themselves.
    ImportCatalogContent content(std::make_shared<FakeImportLibrary>(ImportLibrary::Kind::Photos));
    content.changeAlbums(albums, QString(), false);
    EXPECT_EQ(content.cellCount(), 4);
    EXPECT_EQ(content.numberOfImages(), 3) << "the record without thumbnail is a hole";
    EXPECT_TRUE(content.cells()[2]._imageRef.isEmpty());

    // Three again, but not the same three: the images counted above are photo, movie and noPath,
    // the records are those of photo, movie and noThumb. Having a thumbnail and having a path are
    // independent.
    const QVariantList records = content.getImagesDictionary(range(4));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].toMap(), (QVariantMap{{"Image Path", real}, {"Title", "Harbour"}}));
    EXPECT_EQ(records[1].toMap(), (QVariantMap{{"Image Path", "QT_MOVIE_FILE/m/b.mov"}}))
        << "a movie is marked and a record without caption has no title";
    EXPECT_EQ(records[2].toMap().value("Title"), QStringLiteral("harbour light"));
    // The movie has neither album name nor caption. It still gets an entry, an empty map, so the
    // names keep the order and number of the cells asked for.
    EXPECT_EQ(
        content.getImageNames({0, 1}),
        (QVariantList{QVariantMap{{"Album Name", "Port"}, {"Title", "Harbour"}}, QVariantMap()}));
    // For this kind of library the key of an image is its whole media record, not a string.
    EXPECT_EQ(content.selectedImageKeys({0}), QVariantList{photo});

    // "Harbour" and "harbour light" match without regard to case; "Lost" does not, and the movie
    // has no caption to match.
    content.changeAlbums(albums, QStringLiteral("HARB"), false);
    EXPECT_EQ(content.cellCount(), 2);
    // The last argument leaves movies only. It also changes the key to "name", and the movie mark
    // stays in front of the path; without a caption there is no "hint".
    content.changeAlbums(albums, QString(), true);
    ASSERT_EQ(content.cellCount(), 1);
    EXPECT_EQ(content.getImages({0}).first().toMap(),
              (QVariantMap{{"name", "QT_MOVIE_FILE/m/b.mov"}}));
}

TEST(ImportRecords, AlbumOfASelectedImage)
{
    auto library = std::make_shared<FakeImportLibrary>(ImportLibrary::Kind::iPhoto);
    library->addAlbum(1, "Library", {"a", "b"}, "Library");
    library->addAlbum(2, "Holiday", {"a"}, "Regular");
    library->addAlbum(3, "Party", {"b"}, "Event");
    library->addAlbum(4, "Later", {"b"}, "Regular");
    ImportCatalogContent content(library);
    const QVariantList list = library->albums();
    // The folder holds copies of Holiday and Party, which stand at 1 and 2 in the library's list.
    const QVariantMap folder{{"Album Type", "Folder"}, {"Folders", QVariantList{list[1], list[2]}}};
    // The answer is a position in the library's whole list: Party is the second entry of the
    // folder, but 2 in the list.
    EXPECT_EQ(content.albumIndexOfSelectedImage("b", folder), 2);
    EXPECT_EQ(content.albumIndexOfSelectedImage("a", list[1].toMap()), 1);
    // Holiday does not hold b, and the search does not go on to other albums.
    EXPECT_EQ(content.albumIndexOfSelectedImage("b", list[1].toMap()), -1);
    // For the id -1 the answer is Later at 3, although Library at 0 and the event Party at 2 hold
    // b as well.
    EXPECT_EQ(content.albumIndexOfSelectedImage("b", QVariantMap{{"AlbumId", -1}}), 3);
}

// Delivers the event at once, so the widget has handled it when this returns. The argument button
// is the one that changed and buttons are those held afterwards: left and left for a press, none
// and left for a move, left and none for a release.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A grid of seven photos whose thumbnails are real files.
struct ImportGrid : ::testing::Test
{
    // Declared before the grid, which is built from it; members are initialised in the order of
    // their declaration.
    std::shared_ptr<FakeImportLibrary> library =
        std::make_shared<FakeImportLibrary>(ImportLibrary::Kind::iPhoto);
    CCiPhotoCatalogForDialog grid{library};

    void SetUp() override
    {
        const QString folder = tempPath(QStringLiteral("thumbs"));
        QDir().mkpath(folder);
        QStringList keys;
        for (int i = 0; i < 7; ++i) {
            const QString key = QStringLiteral("p%1").arg(i);
            const QString thumb = folder + QStringLiteral("/%1.jpg").arg(key);
            // Far larger than a cell and in the ratio 4:3, so both the reduced decoding and the
            // fitted rectangle can be checked.
            QImage image(1200, 900, QImage::Format_RGB32);
            image.fill(QColor(20 * i, 90, 160));
            ASSERT_TRUE(image.save(thumb, "JPG"));
            library->addImage(key, QStringLiteral("Photo %1").arg(i), "/p/" + key, thumb);
            keys << key;
        }
        library->addAlbum(1, "All", keys);
        // A scroll bar that came and went with the number of rows would change the viewport's
        // width, and with it the column count.
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid.resize(32 + 3 * 166 + 20, 600);
        grid.show();
        grid.changeAlbum({0}, QString());
    }
    // The registry is shared by the whole process; images it retains would otherwise still be
    // found by the next test.
    void TearDown() override { platform::ImageRegistry::releaseRetained(); }

    // Cell frames are in content coordinates, mouse events need viewport coordinates. This works
    // for empty cells as well.
    QPointF centre(int index) const
    {
        return grid.contentToViewport(grid.cellFrame(index).center());
    }
    void click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(grid.viewport(), QEvent::MouseButtonPress, centre(index), Qt::LeftButton,
                  Qt::LeftButton, modifiers);
        sendMouse(grid.viewport(), QEvent::MouseButtonRelease, centre(index), Qt::LeftButton,
                  Qt::NoButton, modifiers);
    }
    void setWidthWithRest(int rest)
    {
        // resize() sets the outer width, while the columns are laid out in the viewport. Adding
        // the difference between the two makes the viewport exactly three columns of 166 plus the
        // rest: for a rest of 60 it is 32 + 498 + 60 = 590 wide.
        const int frame = grid.width() - grid.viewport()->width();
        grid.resize(32 + 3 * 166 + rest + frame, 600);
    }
};

TEST_F(ImportGrid, SevenPhotosInThreeColumnsLeaveTwoSelectableEmptyCells)
{
    // Three rows of three make nine cells, so 7 and 8 are the empty ones after the last photo.
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.numberOfImages(), 7);
    click(8);
    click(7, Qt::ControlModifier);
    // The indexes come back in ascending order, not in the order of the clicks.
    EXPECT_EQ(grid.selectedIndexes(), (QList<int>{7, 8}));
    EXPECT_TRUE(grid.getImagesDictionary().isEmpty());
    click(0, Qt::ControlModifier);
    EXPECT_EQ(paths(grid.getImagesDictionary()), QStringList{"/p/p0"});
}

TEST_F(ImportGrid, ADragSelectsTheRectangleOfCellsAndColumnsFitLate)
{
    setWidthWithRest(60); // a third of a fourth column fits
    ASSERT_EQ(grid.columnCount(), 4);
    // With four columns, cell 6 is row 1, column 2. The drag from cell 0 therefore spans rows 0 to
    // 1 and columns 0 to 2, and leaves out cell 3 at the end of the first row.
    sendMouse(grid.viewport(), QEvent::MouseButtonPress, centre(0), Qt::LeftButton, Qt::LeftButton);
    for (const QPointF& p : {centre(1), centre(5), centre(1 * 4 + 2)})
        sendMouse(grid.viewport(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    sendMouse(grid.viewport(), QEvent::MouseButtonRelease, centre(6), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid.selectedIndexes(), (QList<int>{0, 1, 2, 4, 5, 6}))
        << "the 2 × 3 rectangle, not the run 0 … 6";
    EXPECT_EQ(paths(grid.getImagesDictionary()).size(), 6);

    setWidthWithRest(120); // shrinking: two thirds of the fourth still fit
    EXPECT_EQ(grid.columnCount(), 4);
    // The column count depends on the direction of the change as well as on the width. Going from
    // 120 to 100 leaves 100 / 166 = 0.60 of the fourth column, less than two thirds, and it is
    // dropped, although 60 / 166 = 0.36 was enough to gain it. The order of these resizes is part
    // of the test.
    setWidthWithRest(100);
    EXPECT_EQ(grid.columnCount(), 3);
    setWidthWithRest(50); // growing again: not a third yet
    EXPECT_EQ(grid.columnCount(), 3);
}

TEST_F(ImportGrid, ThumbnailsAreDecodedAtCellSizeRegisteredAndRetried)
{
    // Drawing loads the cells in view, each at the size of its cell.
    grid.viewport()->grab();
    const CCiPhotoCellData& first = grid.content().cells()[0];
    // A copy, since first merely refers into the grid's cells, and the path is needed after those
    // are cleared.
    const QString thumb = first._imageRef;
    ASSERT_TRUE(first._isImageLoaded);
    EXPECT_LE(first.image.pixelSize().width(), 150 * grid.devicePixelRatioF());
    // The registry holds the image under the thumbnail's path, and it is the same image object,
    // not an equal one decoded a second time.
    EXPECT_EQ(platform::ImageRegistry::imageNamed(first._imageRef).identity(),
              first.image.identity());
    // 1200 × 900 scaled to a width of 140 gives a height of 140 × 900 / 1200 = 105.
    const QRectF picture = CCiPhotoCell::imageRectForBounds(first, grid.cellFrame(0));
    EXPECT_EQ(picture.size(), QSizeF(140, 105)) << "fitted into the 140 × 140 box, whole points";

    // A second grid showing the same photos reads no file again.
    QFile::rename(thumb, thumb + ".moved");
    // The file is gone from its path now, so a loaded cell in this grid can only come from an
    // image already in memory.
    CCiPhotoCatalogForDialog again(library);
    again.resize(grid.size());
    again.show();
    again.changeAlbum({0}, QString());
    again.viewport()->grab();
    EXPECT_TRUE(again.content().cells()[0]._isImageLoaded);

    // A thumbnail that cannot be read leaves the cell empty until it can.
    platform::ImageRegistry::releaseRetained();
    CCiPhotoCatalogForDialog third(library);
    third.resize(grid.size());
    third.show();
    third.changeAlbum({0}, QString());
    // Only this grid holds nothing of the moved file now.
    grid.clearMatrix();
    // Emptying the registry is not enough while the two older grids still hold the image. Both let
    // go of it before the third draws, so that it has to turn to the file.
    again.clearMatrix();
    third.viewport()->grab();
    EXPECT_FALSE(third.content().cells()[0]._isImageLoaded);
    QFile::rename(thumb + ".moved", thumb);
    // Drawing again is all it takes: the failed attempt is not remembered, and the album need not
    // be chosen anew.
    third.viewport()->grab();
    EXPECT_TRUE(third.content().cells()[0]._isImageLoaded);
}

} // namespace
