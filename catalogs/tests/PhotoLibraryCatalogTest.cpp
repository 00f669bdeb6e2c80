// The thumbnail catalogs of the photo libraries, offscreen: filling without
// holes, column fitting, thumbnails from the library's own files, clicks and
// drags.

#include "PhotoLibraryFixture.h"
#include "catalogs/CatalogDragData.h"
#include "catalogs/ThumbnailLoader.h"
#include "catalogs/ui/CCApertureCatalog.h"
#include "catalogs/ui/CCPhotosBrowserView.h"
#include "catalogs/ui/CCPhotosCatalog.h"
#include "catalogs/ui/CCiPhotoBrowserView.h"
#include "catalogs/ui/CCiPhotoCatalog.h"
#include "foundation/PictureHelpers.h"
#include "tests/support/Waits.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

using namespace photolibrary_test;

// Adds a readable view of the grid to the fixture, so a test can compare a whole catalog with one
// list of captions. Each test gets its own library files and settings from SetUp, and builds its
// catalog or browser only afterwards.
class LibraryCatalog : public PhotoLibraryFixture
{
protected:
    // Walks every slot of the grid, rows times columns, instead of stopping at imagesCount. Slots
    // past the last item are therefore checked too, and a cell left over from an earlier album
    // would show its caption where "-" is expected. A missing cell and an empty cell both read as
    // "-".
    QStringList hints(const CCPictCatalog& catalog) const
    {
        QStringList result;
        for (int i = 0; i < catalog.numberOfRows() * catalog.numberOfColumns(); ++i) {
            const CCPictCellData* cell = catalog.cellAtIndex(i);
            result << (cell && !cell->isEmpty() ? cell->_imageHint : QStringLiteral("-"));
        }
        return result;
    }
};

TEST_F(LibraryCatalog, AnItemWithoutItsThumbnailLeavesNoHoleAndNoStaleCell)
{
    // The album lists the keys 1, 2, 3 and 4, but no file is ever written for the thumbnail of 3.
    // Three items remain in a grid of two columns and two rows, so "Plan" takes the third slot and
    // the fourth reads "-".
    CCiPhotoCatalog catalog;
    catalog.changeAlbum(kAllPhotos);
    EXPECT_EQ(catalog.imagesCount(), 3) << "the image whose thumbnail is gone is left out";
    EXPECT_EQ(hints(catalog), (QStringList{"Beach", "Waves", "Plan", "-"}));
    EXPECT_EQ(catalog.cellAtIndex(0)->_imageRef, "1") << "cells go by the image key";

    // The next album's first item is broken: the second moves up and nothing
    // of the previous album stays.
    catalog.changeAlbum(kBrokenFirstAlbum);
    EXPECT_EQ(catalog.imagesCount(), 1);
    EXPECT_EQ(catalog.numberOfRows(), 1);
    EXPECT_EQ(hints(catalog), (QStringList{"Beach", "-"}));

    // An empty album must also bring the row count to zero. It follows an album with content, so
    // cells that were not cleared would be noticed.
    catalog.changeAlbum(kEmptyAlbum);
    EXPECT_EQ(catalog.imagesCount(), 0);
    EXPECT_EQ(catalog.numberOfRows(), 0);
    catalog.changeAlbum(99);
    EXPECT_EQ(catalog.imagesCount(), 0) << "an index outside the album list shows nothing";
}

TEST_F(LibraryCatalog, ColumnsFitTheWidth)
{
    // One call of fitMatrixWithSize: the new width, the width before it, whether the resize is
    // still going on, and the column count expected afterwards. The height stays at 300
    // throughout.
    struct Step
    {
        double width;
        double oldWidth;
        bool live;
        int columns;
    };
    struct Case
    {
        const char* what;
        int startColumns;
        std::vector<Step> steps;
    };
    // The width 190 comes up in four cases with different answers, because the old width and the
    // live flag decide as well. Coming from 250 it gives 3 columns once the resize is over, but
    // stays at 2 while live; growing live from 150 it keeps the 4 columns it started with. In the
    // last case the steps build on each other: the second starts from the 60 that the first one
    // set, and even a width of 10 leaves one column.
    const std::vector<Case> cases = {
        {"growing or without an old width", 2, {{190, 0, false, 2}, {190, 150, true, 2}}},
        {"shrinking", 2, {{190, 250, false, 3}}},
        {"never above the current count while shrinking live", 2, {{190, 250, true, 2}}},
        {"never below the current count while growing live", 4, {{190, 150, true, 4}}},
        {"below one column", 2, {{60, 0, false, 1}, {10, 60, false, 1}}},
    };
    for (const Case& c : cases) {
        CCiPhotoCatalog catalog;
        catalog.changeAlbum(kAllPhotos);
        // The row count is 3 items divided by the columns, rounded up: 2 columns give (3 + 1) / 2
        // = 2 rows, 4 columns give (3 + 3) / 4 = 1. The check after the steps uses the same
        // formula with the columns then in force.
        catalog.renewRowsAndColums((3 + c.startColumns - 1) / c.startColumns, c.startColumns);
        for (const Step& step : c.steps) {
            catalog.fitMatrixWithSize(QSizeF(step.width, 300), QSizeF(step.oldWidth, 300),
                                      step.live);
            EXPECT_EQ(catalog.numberOfColumns(), step.columns) << c.what << " at " << step.width;
        }
        // The items flow into the columns without gaps.
        EXPECT_EQ(catalog.numberOfRows(),
                  (3 + catalog.numberOfColumns() - 1) / catalog.numberOfColumns())
            << c.what;
        // The third item must keep index 2 whatever the column count, so a refit may move cells
        // but not reorder them.
        EXPECT_EQ(catalog.cellAtIndex(2)->_imageHint, "Plan") << c.what;
    }
}

TEST_F(LibraryCatalog, ThumbnailsComeFromTheLibrarysThumbnailFiles)
{
    CCiPhotoBrowserView browser;
    browser.resize(200, 400);
    browser.show();
    browser.changeAlbum(kAllPhotos);
    CCiPhotoCatalog* catalog = browser.pictCatalog();
    // The thumbnail need not be there when changeAlbum returns, so the test waits for the loaded
    // flag before it reads the pixels.
    ASSERT_EVENTUALLY(catalog->cellAtIndex(0)->_isImageLoaded);
    const QImage thumbnail = catalog->cellAtIndex(0)->image.pixels();
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), catalog::kThumbnailPixels);
    // The fixture fills the beach thumbnail with red and the beach picture with blue, so one pixel
    // tells which file was read. PNG is lossless, which allows an exact comparison.
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.rect().center()), QColor(Qt::red))
        << "not the blue picture";
}

TEST_F(LibraryCatalog, AClickSendsTheLibrarysCommandWithThePictureFile)
{
    CCiPhotoBrowserView browser;
    browser.resize(200, 400);
    browser.show();
    browser.changeAlbum(kAllPhotos);
    CCiPhotoCatalog* catalog = browser.pictCatalog();
    // The spy has to exist before the click, as it records only signals sent after its creation.
    // Nothing waits between the click and the count, so the action must be sent while the click is
    // being handled.
    QSignalSpy sent(catalog, &CCPictCatalog::actionSent);
    QTest::mouseClick(catalog, Qt::LeftButton, {},
                      catalog->cellFrameAtRow(0, 0).center().toPoint());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).at(0).toByteArray(), QByteArray("replaceImageiPhoto:"));
    // The signal is checked for the command name; the item itself is read from dynamic properties
    // of the catalog. The image must measure 300 by 200, the size of the picture file, whereas the
    // thumbnail is 60 by 40.
    EXPECT_EQ(catalog->property("catalogImagePath").toString(), picture);
    EXPECT_EQ(catalog->property("catalogThumbPath").toString(), thumbOf("beach"));
    EXPECT_EQ(catalog->property("catalogImage").value<platform::Image>().pixelSize(),
              QSize(300, 200));
    EXPECT_EQ(catalog->selectedIndex(), 0);
}

TEST_F(LibraryCatalog, ADragOffersThePictureItsPathAndTheFile)
{
    CCiPhotoCatalog catalog;
    catalog.changeAlbum(kAllPhotos);

    QImage dragImage;
    std::unique_ptr<QMimeData> bitmap = catalog.dragDataForCell(0, &dragImage);
    ASSERT_NE(bitmap, nullptr);
    const QImage tiff = QImage::fromData(bitmap->data(catalog::kTiffType), "TIFF");
    EXPECT_EQ(tiff.size(), QSize(300, 200)) << "the picture itself, as TIFF";
    EXPECT_FALSE(bitmap->hasFormat(catalog::kPdfType));
    EXPECT_EQ(QString::fromUtf8(bitmap->data(DataRefPasteBoardType)), picture);
    EXPECT_EQ(bitmap->urls(), QList<QUrl>{QUrl::fromLocalFile(picture)});
    EXPECT_TRUE(isOwnPasteboardData(bitmap.get()));
    // The drag image keeps the proportions of the picture: 300 by 200 scaled to a width of 196
    // gives a height of 200 * 196 / 300 = 130.67, rounded to 131.
    EXPECT_EQ(dragImage.size(), QSize(196, 131));

    // A movie: its path with the movie prefix, its thumbnail as the picture.
    std::unique_ptr<QMimeData> film = catalog.dragDataForCell(1);
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(QString::fromUtf8(film->data(DataRefPasteBoardType)), catalog::kQtMovieFile + movie);
    // The movie file holds plain text that cannot be decoded as an image, so yellow pixels can
    // only come from the waves thumbnail.
    EXPECT_EQ(QImage::fromData(film->data(catalog::kTiffType), "TIFF").pixelColor(5, 5),
              QColor(Qt::yellow));
    EXPECT_FALSE(film->hasUrls()) << "a movie file is no picture";

    // Cell 2 is "Plan", since the item without a thumbnail was skipped. A PDF is offered as PDF
    // data and not turned into a TIFF.
    std::unique_ptr<QMimeData> vector = catalog.dragDataForCell(2);
    ASSERT_NE(vector, nullptr);
    EXPECT_TRUE(vector->data(catalog::kPdfType).startsWith("%PDF"));
    EXPECT_FALSE(vector->hasFormat(catalog::kTiffType));
    EXPECT_EQ(QString::fromUtf8(vector->data(DataRefPasteBoardType)), pdf);

    EXPECT_EQ(catalog.dragDataForCell(3), nullptr) << "no cell";
}

TEST_F(LibraryCatalog, ApertureImagesWithoutAThumbnailShowTheirPicture)
{
    const QString aperture = plenwick::test::tempPath(QStringLiteral("Aperture Library"));
    QDir().mkpath(aperture);
    // The empty thumbnail argument makes media() leave ThumbPath out altogether. Item 7 then has
    // only its picture to show, while item 8 has neither a thumbnail nor an existing picture and
    // is dropped, which leaves one image.
    QVariantMap withoutThumb = media("Beach", picture, QString());
    const QVariantMap root{
        {"Master Image List",
         QVariantMap{{"7", withoutThumb}, {"8", media("Gone", pdf + "x", QString())}}},
        {"List of Albums",
         QVariantList{QVariantMap{
             {"AlbumId", 1}, {"AlbumName", "Library"}, {"KeyList", QVariantList{"7", "8"}}}}}};
    ASSERT_TRUE(platform::plist::writeFile(aperture + "/ApertureData.xml", root,
                                           platform::plist::Format::Xml));
    // SetUp pointed this setting at another path, so it is replaced once the new library file is
    // written. The shared reader is deleted after that, so that no instance holding the earlier
    // path is used by the catalog below.
    defaults().setObject(aperture, QStringLiteral("ApertureLibraryPath"));
    CCAperture::deleteSharedInstance();

    CCApertureCatalog catalog;
    catalog.changeAlbum(0);
    ASSERT_EQ(catalog.imagesCount(), 1);
    EXPECT_EQ(catalog.thumbPathForCell(0), picture);
    EXPECT_EQ(catalog.imagePathForCell(0), picture);
    EXPECT_EQ(catalog.action(), QByteArray("replaceImageAperture:"));
}

TEST_F(LibraryCatalog, PhotosItemsGoByTheirFileAndKeepTheirRecord)
{
    // Here KeyList holds the item records themselves instead of keys into a master list. The first
    // record has no ThumbPath and the second names a file that does not exist. Both are left out
    // although their picture exists, so there is no falling back to the picture as with Aperture.
    const QVariantMap album{
        {"AlbumName", "Trip"},
        {"KeyList", QVariantList{media("No thumbnail", picture, QString()),
                                 media("Gone", picture, thumbOf("gone")),
                                 media("Waves", movie, thumbOf("waves"), "Movie"),
                                 media("Beach", picture, thumbOf("beach"))}}};
    CCPhotosBrowserView browser;
    browser.changeAlbum(album);
    CCPhotosCatalog* catalog = browser.pictCatalog();
    ASSERT_EQ(catalog->imagesCount(), 2);
    // The cell refers to the movie by its bare path, while imagePathForCell puts the movie prefix
    // in front of it. A picture gets its path without a prefix.
    EXPECT_EQ(catalog->cellAtIndex(0)->_imageRef, movie);
    EXPECT_EQ(catalog->cellAtIndex(1)->_itemDictionary.value("Caption"), "Beach");
    EXPECT_EQ(catalog->imagePathForCell(0), catalog::kQtMovieFile + movie);
    EXPECT_EQ(catalog->imagePathForCell(1), picture);
    EXPECT_EQ(catalog->action(), QByteArray("replaceImagePhotos:"));

    std::unique_ptr<QMimeData> drag = catalog->dragDataForCell(0);
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(
        QString::fromUtf8(drag->data(DataRefPasteBoardType)).startsWith(catalog::kQtMovieFile));

    // A map without a KeyList counts as an album with no items and clears what the previous album
    // showed.
    browser.changeAlbum(QVariantMap());
    EXPECT_EQ(catalog->imagesCount(), 0);
}

} // namespace
