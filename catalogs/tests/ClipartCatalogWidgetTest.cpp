/*
 * Drives the clip-art widgets from a single picture matrix up to the whole panel, with real
 * painting and background thumbnail loading. Painting a cell is what starts its loader; the result
 * comes back through the event loop, so tests draw, wait and only then look at the cells. A reader
 * that blocks on demand replaces the normal one where the number or order of loads matters. The
 * browser tests store a category number in the settings, fill the popup and check which pictures
 * follow.
 */
#include "ClipartCatalogFixture.h"

#include "catalogs/CatalogDragData.h"
#include "catalogs/CatalogReferences.h"
#include "catalogs/ThumbnailLoader.h"
#include "catalogs/ui/CCCatalogClipartController.h"
#include "catalogs/ui/CCCatalogClipartView.h"
#include "catalogs/ui/CCPictBrowserView.h"
#include "catalogs/ui/CCPictCatalog.h"
#include "catalogs/ui/CCScrollViewWithText.h"
#include "foundation/PictureHelpers.h"
#include "foundation/ShapeKinds.h"
#include "tests/support/Waits.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

using namespace clipart_test;

// A reader that blocks until the test lets it go, recording what it was asked.
class BlockingReader
{
public:
    BlockingReader()
    {
        // The reader is set for the whole pool and holds the address of this object, so the object
        // must outlive every loader that may call it.
        catalog::ThumbnailLoaderPool::setReader([this](const catalog::ThumbnailRequest& request) {
            std::unique_lock lock(m_mutex);
            // The request is recorded before the wait, so a test can see that a loader has started
            // while it is still held. Waiting gives up the mutex, which lets further loaders get
            // this far.
            m_started.push_back(request.reference);
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_permits > 0; });
            // Each read uses up one permit, so release(1) lets exactly one loader finish. Permits
            // given in advance are kept for later reads.
            --m_permits;
            catalog::ThumbnailResult result;
            result.image = QImage(20, 20, QImage::Format_RGB32);
            result.image.fill(Qt::red);
            return result;
        });
    }
    ~BlockingReader()
    {
        // Readers still held are let go first; then the reader is taken out, so no later load
        // calls into a destroyed object.
        release(1000);
        catalog::ThumbnailLoaderPool::setReader({});
    }
    void release(int count)
    {
        std::lock_guard lock(m_mutex);
        m_permits += count;
        m_changed.notify_all();
    }
    bool waitForStarted(size_t count)
    {
        // Returns false when the time runs out. It returns true as well if more than the wanted
        // number have started, so exact counts need a separate check.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(plenwick::test::kEventTimeoutMs),
                                  [&] { return m_started.size() >= count; });
    }
    std::vector<QString> started()
    {
        // The list is copied under the lock, because loaders may add to it at any moment.
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QString> m_started;
    int m_permits = 0;
};

// Lets every blocked loader go when it leaves scope, before the catalog
// declared ahead of it waits for its loaders.
struct Unblock
{
    BlockingReader& reader;
    ~Unblock() { reader.release(100000); }
};

// Whether a cell of the catalog waits for its loader.
bool anyCellLoading(const CCPictCatalog& catalog)
{
    // Rows times columns can exceed the number of pictures, and a slot may have no cell, so the
    // pointer is checked.
    for (int i = 0; i < catalog.numberOfRows() * catalog.numberOfColumns(); ++i) {
        const CCPictCellData* cell = catalog.cellAtIndex(i);
        if (cell && cell->_isImageLoading)
            return true;
    }
    return false;
}

class ClipartWidgets : public ClipartLibraryFixture
{
protected:
    // The files are really written, so each of these records gets a cell. The prefix keeps two
    // sets apart when one matrix is filled twice.
    QVariantList pictures(int count, const QString& prefix = QStringLiteral("p"))
    {
        QVariantList records;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1%2.png").arg(prefix).arg(i);
            writePicture(QDir(images()).filePath(name), Qt::blue);
            records.append(record(name, name));
        }
        return records;
    }
};

TEST_F(ClipartWidgets, FillingLaysOutCellsByColumnsAndCounts)
{
    CCPictCatalog catalog;
    QVariantList records = pictures(7);
    // The missing pictures sit in the middle and at the end, so both a gap and a surplus last row
    // would show. Seven cells in two columns need four rows, and slot 7 is left over.
    records.insert(2, record(QStringLiteral("gone1.png")));
    records.insert(5, record(QStringLiteral("gone2.png")));
    records.append(record(QStringLiteral("gone3.png")));
    catalog.changeBySearch(records, CCEnvironment::clipArtPath());
    EXPECT_EQ(catalog.imagesCount(), 7);
    EXPECT_EQ(catalog.numberOfRows(), 4); // 2 columns
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(catalog.cellAtIndex(i)->isEmpty()) << i;
    EXPECT_TRUE(catalog.cellAtIndex(7)->isEmpty());

    // A second, shorter fill must also shrink the matrix: five pictures take three rows, with the
    // last slot empty.
    catalog.changeBySearch(pictures(5), CCEnvironment::clipArtPath());
    EXPECT_EQ(catalog.numberOfRows(), 3);
    EXPECT_FALSE(catalog.cellAt(2, 0)->isEmpty());
    EXPECT_TRUE(catalog.cellAt(2, 1)->isEmpty());
    // The frame: 2 × 74 + 3 and 3 × 90 + 2 × 3, plus the inset.
    EXPECT_EQ(catalog.size(), QSize(154, 279));
    // One column step is 74 + 3 = 77 and one row step 90 + 3 = 93, both counted from the inset of
    // 2.5.
    EXPECT_EQ(catalog.cellFrameAtRow(1, 1), QRectF(2.5 + 77, 2.5 + 93, 74, 90));

    // Placeholder cells count as images too, 64 of them, until the matrix is cleared.
    catalog.prepareMatrixWithSender();
    EXPECT_EQ(catalog.imagesCount(), 64);
    catalog.clearMatrix();
    EXPECT_EQ(catalog.imagesCount(), 0);
}

TEST_F(ClipartWidgets, AtMostEightLoadersAndTheNinthStartsWhenOneEnds)
{
    // The reader stands outside the inner block, so the catalog and its loaders are gone before
    // it, and the loader count can be checked in between.
    BlockingReader reader;
    {
        CCPictCatalog catalog;
        Unblock unblock{reader};
        // Three columns put the nine pictures into three full rows.
        catalog.fitMatrixWithSize(QSizeF(77 * 3, 300), QSizeF(), false);
        ASSERT_EQ(catalog.numberOfColumns(), 3);
        catalog.changeBySearch(pictures(9), CCEnvironment::clipArtPath());
        catalog.grab(); // draws every cell
        ASSERT_TRUE(reader.waitForStarted(8));
        EXPECT_EQ(_imageLoadingThreadsCount.load(), 8);
        // The ninth cell was drawn as well, but with eight loaders running it must not be marked
        // as loading, or nothing would start it later.
        EXPECT_FALSE(catalog.cellAtIndex(8)->_isImageLoading);
        EXPECT_EQ(reader.started().size(), 8u);

        reader.release(1);
        ASSERT_EVENTUALLY_EQ(_imageLoadingThreadsCount.load(), 7);
        // The free place is not filled by the loader that ended. The catalog is not shown, so no
        // repaint comes by itself, and the ninth cell starts only at the next grab.
        EXPECT_EQ(reader.started().size(), 8u);
        catalog.grab(); // drawn again
        ASSERT_EVENTUALLY_EQ(reader.started().size(), 9u);
        EXPECT_TRUE(catalog.cellAtIndex(8)->_isImageLoading);
        // Seven loaders remain from the first round and one has just started, so eight permits let
        // them all finish and leave none over.
        reader.release(8);
        ASSERT_TRUE(plenwick::test::waitUntil(
            [&] {
                for (int i = 0; i < 9; ++i)
                    if (!catalog.cellAtIndex(i)->_isImageLoaded)
                        return false;
                return true;
            },
            "the nine thumbnails arrived"));
        // Placeholders never start a loader: one started would still run,
        // as the reader lets no more go.
        catalog.prepareMatrixWithSender();
        catalog.grab();
        plenwick::test::drainEvents();
        EXPECT_EQ(_imageLoadingThreadsCount.load(), 0);
        EXPECT_FALSE(anyCellLoading(catalog));
        EXPECT_EQ(reader.started().size(), 9u);
    }
    // Destroying the catalog must leave no loader running.
    EXPECT_EQ(_imageLoadingThreadsCount.load(), 0);
}

TEST_F(ClipartWidgets, ARefillWhileLoadingDropsTheOldResults)
{
    BlockingReader reader;
    // Objects go in reverse order: first the permits are released, then the catalog ends, and the
    // reader, which loaders may still be using, goes last.
    CCPictCatalog catalog;
    Unblock unblock{reader};
    catalog.changeBySearch(pictures(2, QStringLiteral("old")), CCEnvironment::clipArtPath());
    catalog.grab();
    ASSERT_TRUE(reader.waitForStarted(2));
    // The new pictures take the same two positions as the old ones, so a result matched by
    // position alone would land in the wrong cell. Nothing is drawn after this refill, so no new
    // loader starts.
    catalog.changeBySearch(pictures(2, QStringLiteral("new")), CCEnvironment::clipArtPath());
    reader.release(2); // the old loaders end now
    ASSERT_EVENTUALLY_EQ(_imageLoadingThreadsCount.load(), 0);
    // A loader that has ended may still have its result queued. Handling the events now gives a
    // stale one its chance to be applied before the cells are checked.
    plenwick::test::drainEvents();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(catalog.cellAtIndex(i)->_imageRef.startsWith(QLatin1String("new")));
        EXPECT_FALSE(catalog.cellAtIndex(i)->_isImageLoaded) << "a stale thumbnail was applied";
    }
}

TEST_F(ClipartWidgets, OnlyDrawnCellsLoadAndFailuresAreNotRetried)
{
    BlockingReader reader;
    // With this many permits ready the reader never blocks here; it only records what was asked
    // for.
    reader.release(100000);
    CCScrollViewWithText scroll;
    auto* catalog = new CCPictCatalog;
    scroll.setWidget(catalog);
    catalog->setScrollView(&scroll);
    scroll.resize(240, 200);
    QVariantList records = pictures(3000);
    catalog->changeBySearch(records, CCEnvironment::clipArtPath());
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll, plenwick::test::kEventTimeoutMs));
    // Every thumbnail delivered starts a repaint, which may start the next
    // loaders: settled once a round of repaints starts none.
    ASSERT_TRUE(plenwick::test::waitUntil(
        [&] {
            plenwick::test::drainEvents();
            // The first condition keeps the wait from ending before anything has been painted,
            // when no cell is loading either.
            return reader.started().size() > 0 && !anyCellLoading(*catalog);
        },
        "the drawn cells' thumbnails arrived"));
    // At 93 a row, a height of 200 shows about three rows, so 40 leaves ample room while still
    // ruling out loading the whole list.
    EXPECT_LE(reader.started().size(), 40u); // a handful of visible rows, not 3000

    // A picture that is no picture: the badge, and no second attempt.
    QFile bad(QDir(images()).filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // The test's reader returns a red image for any request, so it has to go before a picture can
    // fail to load.
    catalog::ThumbnailLoaderPool::setReader({});
    catalog->changeBySearch({record(QStringLiteral("bad.png"))}, CCEnvironment::clipArtPath());
    catalog->grab();
    ASSERT_EVENTUALLY(catalog->cellAtIndex(0)->loadFailed);
    // Drawing would start a loader for a cell that is merely not loaded, so the second grab shows
    // that a failed one is left alone.
    catalog->grab();
    EXPECT_FALSE(catalog->cellAtIndex(0)->_isImageLoading);
    // A cell whose picture failed has nothing to drag.
    EXPECT_EQ(catalog->dragDataForCell(0), nullptr);
}

TEST_F(ClipartWidgets, SmartShapeDragWithoutCanvasUsesTheThumbnailSize)
{
    const QString shapes = resources + QStringLiteral("/BasicShapes");
    writePicture(shapes + QStringLiteral("/Hexagon.png"), Qt::green, QSize(48, 40));
    CCPictCatalog catalog;
    catalog.changeBySearch(catalog::pictureRecordsInFolder(shapes), shapes);
    catalog.grab();
    // The drag takes its size from the thumbnail, so the load has to finish first.
    ASSERT_EVENTUALLY(catalog.cellAtIndex(0)->_isImageLoaded);
    QImage dragImage;
    const std::unique_ptr<QMimeData> mime = catalog.dragDataForCell(0, &dragImage);
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(catalog::kProductDocumentType));
    EXPECT_TRUE(mime->hasFormat(catalog::kPdfType));
    EXPECT_EQ(dragImage.size(), QSize(50, 42)); // 48 × 40 at scale 1, a point of margin around
}

TEST_F(ClipartWidgets, BrowserRestoresCategoriesReadsEachIndexOnceAndKeepsThePane)
{
    const QStringList names = {QStringLiteral("Symbols"), QStringLiteral("Animals"), QStringLiteral("Food"),
                               QStringLiteral("Nature"), QStringLiteral("Borders")};
    // Each category has a different number of pictures, from 1 for Symbols to 5 for Borders, so
    // the image count tells which one was filled.
    for (int i = 0; i < names.size(); ++i)
        addCategory(names[i], i + 1);
    writeIndex(QDir(indexes()).filePath(QStringLiteral(".Hidden.idx")), QVariantMap());

    struct Case
    {
        std::optional<qint64> stored;
        int expectedIndex;
        QString title;
    };
    // The stored number is the place in the list sorted by title: 1 is Borders, shown in row 1 + 2
    // = 3. Anything beyond the fifth category is held to row 6.
    const Case cases[] = {
        {std::nullopt, 6, QStringLiteral("Symbols")}, // the fifth category
        {1, 3, QStringLiteral("Borders")},
        {99, 6, QStringLiteral("Symbols")}, // beyond the list: the last
    };
    for (const Case& c : cases) {
        if (c.stored)
            defaults().setInteger(*c.stored, QStringLiteral("ClipArtCategoryIndex"));
        else
            defaults().removeObjectForKey(QStringLiteral("ClipArtCategoryIndex"));
        CCPictBrowserView browser;
        browser.fillCategoryPopup();
        QComboBox* popup = browser.getCategoryPopup();
        // Smart Shapes, separator, 5 categories by title, separator, Search Result.
        ASSERT_EQ(popup->count(), 9);
        EXPECT_EQ(popup->itemText(2), QStringLiteral("Animals"));
        EXPECT_EQ(popup->itemText(6), QStringLiteral("Symbols"));
        EXPECT_EQ(popup->currentIndex(), c.expectedIndex);
        EXPECT_EQ(popup->currentText(), c.title);
        const int pictures = int(names.indexOf(c.title)) + 1;
        EXPECT_EQ(browser.pictCatalog()->imagesCount(), pictures);
        EXPECT_EQ(browser.pictCatalog()->action(), QByteArray("replaceImage:"));
        EXPECT_EQ(CCEnvironment::clipartViewItemId(), QStringLiteral("clipart"));
    }

    CCPictBrowserView browser;
    browser.fillCategoryPopup();
    QComboBox* popup = browser.getCategoryPopup();
    // Taken after the fill, which has already read the restored category. Choosing Food twice may
    // add only one read.
    const int reads = browser.categoryCache().reads();
    for (int i = 0; i < 2; ++i) {
        popup->setCurrentIndex(4); // Food
        browser.categoryPopup();
    }
    EXPECT_EQ(browser.categoryCache().reads(), reads + 1);
    // Food is in row 4 and is stored as 4 - 2 = 2, without the two leading rows.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("ClipArtCategoryIndex")), 2);

    popup->setCurrentIndex(0);
    browser.categoryPopup();
    EXPECT_EQ(CCEnvironment::clipartViewItemId(), QStringLiteral("smart shapes"));
    EXPECT_EQ(browser.identifierOfCategoryPopup(), QStringLiteral("smart shapes"));
    // The last row is Search Result. Choosing it leaves the remembered pane as it was.
    popup->setCurrentIndex(popup->count() - 1);
    browser.categoryPopup();
    EXPECT_EQ(CCEnvironment::clipartViewItemId(), QStringLiteral("smart shapes"));
    // "postart" has no item: the selected one is shown again.
    popup->setCurrentIndex(3);
    browser.selectCategoryPopupWithIdentifier(QStringLiteral("postart"));
    EXPECT_EQ(popup->currentIndex(), 3);
}

TEST_F(ClipartWidgets, FewCategoriesRestoreTheFirstAndFoldersStandInForMissingIndexes)
{
    for (const char* name : {"Animals", "Food", "Nature"})
        addCategory(QString::fromLatin1(name), 1);
    {
        CCPictBrowserView browser;
        browser.fillCategoryPopup();
        // Three categories and the four fixed rows make 7. Row 6 is then Search Result, so the
        // default goes back to the first category.
        EXPECT_EQ(browser.getCategoryPopup()->count(), 7);
        EXPECT_EQ(browser.getCategoryPopup()->currentIndex(), 2);
    }
    {
        // Four categories: the default never lands on the separator.
        addCategory(QStringLiteral("Symbols"), 1);
        // The number is removed so that the default is tested, whatever the browser above may have
        // stored. With four categories row 6 is the separator, and the choice falls on the last
        // category, row 5.
        defaults().removeObjectForKey(QStringLiteral("ClipArtCategoryIndex"));
        CCPictBrowserView browser;
        browser.fillCategoryPopup();
        EXPECT_EQ(browser.getCategoryPopup()->count(), 8);
        EXPECT_EQ(browser.getCategoryPopup()->currentIndex(), 5);
    }

    // Without indexes, each subfolder of the pictures folder becomes a category. The pictures
    // written earlier lie directly in that folder, so they add none: two categories and four fixed
    // rows make 6.
    QDir(indexes()).removeRecursively();
    writePicture(QDir(images()).filePath(QStringLiteral("Nature/a.png")), Qt::green);
    writePicture(QDir(images()).filePath(QStringLiteral("Nature/b.png")), Qt::green);
    writePicture(QDir(images()).filePath(QStringLiteral("Flowers/c.png")), Qt::green);
    CCPictBrowserView browser;
    browser.fillCategoryPopup();
    QComboBox* popup = browser.getCategoryPopup();
    ASSERT_EQ(popup->count(), 6);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Nature"));
    EXPECT_EQ(browser.pictCatalog()->imagesCount(), 2);
    // The reference keeps the subfolder, so pictures of the same name in different categories stay
    // distinct.
    EXPECT_EQ(browser.pictCatalog()->cellAtIndex(0)->_imageRef, QStringLiteral("Nature/a.png"));
}

TEST_F(ClipartWidgets, PanelShowsTheStoredCategoryAndAClickSendsTheReference)
{
    // The two categories have different colours, so the pixel check below also shows that the
    // right one was drawn.
    addCategory(QStringLiteral("Animals"), 2, Qt::blue);
    addCategory(QStringLiteral("Food"), 3, Qt::red);
    defaults().setInteger(1, QStringLiteral("ClipArtCategoryIndex"));
    CCCatalogClipartController controller;
    // The caller takes over the view. It is declared after the controller and so is destroyed
    // before it.
    std::unique_ptr<QWidget> view(controller.view());
    ASSERT_TRUE(view);
    auto* browser = qobject_cast<CCPictBrowserView*>(controller.pictBrowser());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getCategoryPopup()->currentText(), QStringLiteral("Food"));
    EXPECT_EQ(controller.viewWithItemId(), QStringLiteral("clipart"));
    view->resize(260, 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), plenwick::test::kEventTimeoutMs));
    CCPictCatalog* catalog = browser->pictCatalog();
    EXPECT_EQ(catalog->imagesCount(), 3);
    ASSERT_EVENTUALLY(catalog->cellAtIndex(0)->_isImageLoaded);

    // The thumbnail (red) is drawn inside the picture area of cell (0, 0).
    const QImage shot = catalog->grab().toImage();
    const QRectF area = CCPictCatalog::pictureAreaOfFrame(catalog->cellFrameAtRow(0, 0));
    // The grabbed image is in device pixels, so the point is scaled by the pixel ratio. The colour
    // is tested against limits because JPEG does not keep pure red exactly.
    const QColor centre = shot.pixelColor((area.center() * shot.devicePixelRatio()).toPoint());
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    // Near the area's corner the colour must differ, which shows that the thumbnail does not fill
    // the area up to its edge.
    const QColor outside = shot.pixelColor(QPoint(int(area.left()) + 1, int(area.top()) + 1));
    EXPECT_NE(outside.rgb(), centre.rgb());

    QSignalSpy sent(catalog, &CCPictCatalog::actionSent);
    QTest::mouseClick(catalog, Qt::LeftButton, {}, catalog->cellFrameAtRow(0, 0).center().toPoint());
    // One click sends one action, carrying the action's name first and the picture's reference
    // second. The catalog keeps the same reference afterwards.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).at(0).toByteArray(), QByteArray("replaceImage:"));
    EXPECT_EQ(sent.at(0).at(1).toString(), QStringLiteral("Food 0.png"));
    EXPECT_EQ(catalog->imageRef(), QStringLiteral("Food 0.png"));

    // The picture drag carries the library picture and its name.
    ASSERT_EVENTUALLY(catalog->cellAtIndex(1)->_isImageLoaded);
    const std::unique_ptr<QMimeData> mime = catalog->dragDataForCell(1);
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(catalog::kTiffType));
    EXPECT_EQ(QString::fromUtf8(mime->data(NamedImagePasteBoardType)), QStringLiteral("Food 1.png"));
    EXPECT_TRUE(isOwnPasteboardData(mime.get())) << "the window may trust its name";

    // Switching the view from the controller also changes the item id it reports.
    controller.changeClipartView(1);
    EXPECT_EQ(controller.viewWithItemId(), QStringLiteral("smart shapes"));
}

} // namespace
