// The photo import sheets offscreen: loading on the runner, the saved album
// and geometry, collapsing, closing, a busy runner, more than 10000 photos,
// and cancelling a Photos read with the real helper program.

#include "environment/AppFoundationEnvironment.h"
#include "environment/CAEnvironment.h"
#include "catalogs/CCPhotos.h"
#include "catalogs/tests/FakeImportLibrary.h"
#include "catalogs/ui/CCPhotoImportSheet.h"
#include "catalogs/ui/CCiPhotoAlbumOutlineView.h"
#include "catalogs/ui/CCiPhotoCatalogForDialog.h"
#include "catalogs/ui/CCiPhotoCell.h"
#include "catalogs/ui/ImportAlbumOutlineModel.h"
#include "foundation/ui/CCHelpButton.h"
#include "foundation/ui/CCLaunchScriptController.h"
#include "foundation/ui/CCSplitViewWithDivider.h"
#include "foundation/ui/LaunchScriptSheet.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using platform::UserDefaults;
using plenwick::test::FakeImportLibrary;
using plenwick::test::tempPath;
using Kind = ImportLibrary::Kind;

// One runner serves the whole process. A job still running from one test would make the sheets of
// the next find it busy, which is why the fixture waits for it.
CCLaunchScriptController* runner()
{
    return CCLaunchScriptController::sharedLaunchScriptController();
}

// Library (1) with Events (2: Summer 10, Winter 11) and Albums (3: Cats 20,
// Dogs 21, Birds 22) below it in the tree.
std::shared_ptr<FakeImportLibrary> nestedLibrary(Kind kind)
{
    auto library = std::make_shared<FakeImportLibrary>(kind);
    for (int i = 0; i < 4; ++i)
        library->addImage(QString::number(i), QStringLiteral("photo %1").arg(i),
                          QStringLiteral("/p/%1.jpg").arg(i), QString());
    // Returns a copy of the entry, not a reference, because the return type is deduced by value.
    // Parents store these copies under "Folders", so children have to be complete before their
    // parent is added.
    auto album = [&](qint64 id, const char* name, const QStringList& keys, const char* type,
                     const QVariantList& folders = {}) {
        QVariantMap& entry = library->addAlbum(id, name, keys, type);
        entry.insert("Folders", folders);
        return entry;
    };
    const QVariantMap summer = album(10, "Summer", {"0"}, "Event");
    const QVariantMap winter = album(11, "Winter", {"1"}, "Event");
    const QVariantMap cats = album(20, "Cats", {"2"}, "Regular");
    const QVariantMap dogs = album(21, "Dogs", {"3"}, "Regular");
    const QVariantMap birds = album(22, "Birds", {"0", "3"}, "Regular");
    const QVariantMap events = album(2, "Events", {}, "Events", {summer, winter});
    const QVariantMap albums = album(3, "Albums", {}, "Albums", {cats, dogs, birds});
    // Here the reference is kept, so removing the type changes the library's own record: the root
    // is an album without a type.
    QVariantMap& root = library->addAlbum(1, "Library", {"0", "1", "2", "3"}, "Library");
    root.remove("Album Type");
    // The three top rows of the outline: Library at 0, Events at 1, Albums at 2. The saved rows in
    // the tests below count on this order.
    library->tree = {root, events, albums};
    return library;
}

// Gives each test an empty defaults file and a window to open sheets on, and records the code a
// sheet ends with. Everything shared by the process, such as the defaults path and the runner, is
// brought back to rest afterwards.
class ImportSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFoundationEnvironment::install();
        // Removed before the path is set, so that no album or geometry saved by an earlier test is
        // read.
        QFile::remove(tempPath(QStringLiteral("import-defaults.plist")));
        UserDefaults::standardUserDefaults().setFilePath(
            tempPath(QStringLiteral("import-defaults.plist")));
        // These flags belong to the class and not to one sheet, so they would carry over from test
        // to test.
        CCPhotoImportSheet::resetFirstFillFlags();
        window.resize(900, 700);
        window.show();
    }
    void TearDown() override
    {
        // The wait comes first: a load still at work should not see the defaults switched to
        // another file.
        ASSERT_EVENTUALLY(!runner()->isProgressLaunching());
        UserDefaults::standardUserDefaults().setFilePath(QString());
    }

    // Creates a sheet without a parent, so the returned pointer is its sole owner, and returns it
    // once loading is over. Tests that need to look at a sheet during the load call
    // beginSheetModalForWindow themselves.
    template <class Sheet> std::unique_ptr<Sheet> open(std::shared_ptr<ImportLibrary> library)
    {
        auto sheet = std::make_unique<Sheet>(nullptr, std::move(library));
        show(sheet.get());
        return sheet;
    }
    void show(CCPhotoImportSheet* sheet)
    {
        // Reset at each showing, so a code left from the previous one cannot pass for a new
        // result.
        ended = -1;
        sheet->beginSheetModalForWindow(&window, [this](int code) { ended = code; });
        // First the worker has to finish, then the events it queued for this thread have to run.
        // Without the second step a test could look at an outline that is not filled yet.
        EXPECT_EVENTUALLY(!runner()->isProgressLaunching());
        plenwick::test::drainEvents();
    }
    // The empty string stands both for no selected row and for several; a name means exactly one.
    static QString selectedName(CCPhotoImportSheet* sheet)
    {
        const QModelIndexList rows = sheet->albumOutlineView()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    }
    static void selectNamed(CCPhotoImportSheet* sheet, const QString& name)
    {
        QTreeView* view = sheet->albumOutlineView();
        // Searches the whole tree from the first row, children included, and stops at the first
        // exact match, so names should be unique within a test's tree.
        const QModelIndexList found =
            sheet->albumModel()->match(sheet->albumModel()->index(0, 0), Qt::DisplayRole, name, 1,
                                       Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Opens every ancestor, so that the row shows in the outline before it is selected.
        for (QModelIndex p = found.first().parent(); p.isValid(); p = p.parent())
            view->expand(p);
        // Replaces the whole selection by this row, which is what selectedName relies on.
        view->selectionModel()->setCurrentIndex(found.first(), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    }

    QWidget window;
    // -1 as long as the sheet is open, 0 after Cancel or closing the window, 1 after Choose.
    int ended = -1;
};

TEST_F(ImportSheet, LoadsOnTheRunnerAndRestoresTheAlbumBelowItsParent)
{
    auto library = nestedLibrary(Kind::iPhoto);
    auto sheet = open<CCiPhotoImportDialog>(library);
    EXPECT_EQ(library->reloads, 1);
    EXPECT_TRUE(sheet->isImported());
    EXPECT_TRUE(sheet->chooseButton()->isEnabled());
    EXPECT_EQ(sheet->helpButton()->pageName(), QStringLiteral("dynamic_image.html"));
    // Nothing saved yet: the first row, and its photos in the grid.
    EXPECT_EQ(selectedName(sheet.get()), QStringLiteral("Library"));
    EXPECT_EQ(sheet->grid()->content().cellCount(), 4);

    selectNamed(sheet.get(), QStringLiteral("Dogs"));
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // The index counts rows from the parent, with 1 for its first child: below Albums, Cats is 1
    // and Dogs is 2. The parent is saved by its album id, 3, and not by its row, which is 2.
    EXPECT_EQ(defaults.integerForKey("ZMCurrentiPhotoMediaAlbumIndex"), 2);
    EXPECT_EQ(defaults.integerForKey("ZMParentForCurrentiPhotoMediaAlbumId"), 3);
    EXPECT_EQ(sheet->grid()->content().cellCount(), 1);
    sheet->cancelButton()->click();
    EXPECT_EQ(ended, 0);

    // Shown again: nothing is read again, the outline is filled anew.
    show(sheet.get());
    // The count stays at 1 because this sheet object already has its library; the saved album is
    // looked up again all the same.
    EXPECT_EQ(library->reloads, 1);
    EXPECT_EQ(selectedName(sheet.get()), QStringLiteral("Dogs"));
    sheet->cancelButton()->click();

    // Another sheet object reads the library and finds Dogs below Albums.
    auto second = open<CCiPhotoImportDialog>(library);
    EXPECT_EQ(library->reloads, 2);
    EXPECT_EQ(selectedName(second.get()), QStringLiteral("Dogs"));
    second->cancelButton()->click();

    struct Case
    {
        qint64 index, parent;
        const char* expected;
    };
    // The last case shows the normal path: the parent with id 2 is Events, and one row below it is
    // Summer. Note that a saved -1 selects nothing, while a missing value, as at the start of this
    // test, selects the first row.
    const Case cases[] = {
        {1, 999, "Events"}, // a parent that is gone: the index is a row of the outline
        {-1, -1, ""},       // no album was selected
        {40, -1, ""},       // beyond the rows: nothing
        {1, 2, "Summer"},
    };
    for (const Case& c : cases) {
        // Both values are written in every round, since selecting an album writes to the same
        // keys.
        defaults.setInteger(c.index, "ZMCurrentiPhotoMediaAlbumIndex");
        defaults.setInteger(c.parent, "ZMParentForCurrentiPhotoMediaAlbumId");
        auto next = open<CCiPhotoImportDialog>(library);
        EXPECT_EQ(selectedName(next.get()), QString::fromUtf8(c.expected)) << c.index;
        next->cancelButton()->click();
    }
}

TEST_F(ImportSheet, ApertureKeepsAnAbsoluteRowAndDoesNotReloadWhenShownAgain)
{
    auto library = nestedLibrary(Kind::Aperture);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    struct Case
    {
        QVariant saved;
        const char* expected;
    };
    // The saved value is a row of the outline as it shows, with its groups closed: 0 to 2 are
    // valid here. Anything else, -1 included, falls back to the first row, unlike the iPhoto
    // sheet, where -1 selects nothing.
    const Case cases[] = {
        {QVariant(), "Library"},
        {qint64(-1), "Library"},
        {qint64(3), "Library"}, // only three rows show
        {qint64(2), "Albums"},
    };
    for (const Case& c : cases) {
        // An invalid variant stands for a key that was never saved, so whatever the round before
        // left there has to be removed.
        if (c.saved.isValid())
            defaults.setObject(c.saved, "CurrentApertureAlbum");
        else
            defaults.removeObjectForKey("CurrentApertureAlbum");
        auto sheet = open<CCApertureImportDialog>(library);
        EXPECT_EQ(selectedName(sheet.get()), QString::fromUtf8(c.expected)) << c.saved.toInt();
        sheet->cancelButton()->click();
    }
    auto sheet = open<CCApertureImportDialog>(library);
    selectNamed(sheet.get(), QStringLiteral("Events"));
    EXPECT_EQ(defaults.integerForKey("CurrentApertureAlbum"), 1);
    EXPECT_EQ(sheet->tag(), 6);
    sheet->cancelButton()->click();
    // The library loses Albums while the sheet is closed. Three rows after showing it again prove
    // that the outline still has what the first load gave it.
    library->tree.removeLast();
    show(sheet.get());
    EXPECT_EQ(sheet->albumModel()->rowCount(), 3) << "the outline is not reloaded";
}

TEST_F(ImportSheet, PhotosRestoresItsAlbumByTheParentsId)
{
    auto library = std::make_shared<FakeImportLibrary>(Kind::Photos);
    // In this kind of library the ids are strings, and the key list holds the media records
    // themselves instead of keys. Each group's one photo carries the group's name as its caption,
    // so a record tells which group it came from.
    auto group = [](const char* id, const char* name, const QVariantList& folders = {}) {
        return QVariantMap{
            {"AlbumId", id},
            {"AlbumName", name},
            {"Folders", folders},
            {"KeyList", QVariantList{QVariantMap{{"ImagePath", "/p/x.jpg"}, {"Caption", name}}}}};
    };
    library->tree = {
        group("Trips", "Trips", {group("Trips/2020", "2020"), group("Trips/2021", "2021")}),
        group("Family", "Family")};
    library->useTree = true;
    auto sheet = open<CCPhotosImportDialog>(library);
    EXPECT_EQ(selectedName(sheet.get()), QStringLiteral("Trips"));
    selectNamed(sheet.get(), QStringLiteral("2021"));
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // 2021 is the second child of Trips, hence 2, counted as in the iPhoto sheet; the parent's id
    // is saved as a string here.
    EXPECT_EQ(defaults.integerForKey("ZMCurrentPhotosMediaAlbumIndex"), 2);
    EXPECT_EQ(defaults.stringForKey("ZMParentForCurrentPhotosMediaAlbumId"),
              QStringLiteral("Trips"));
    // No photo is selected in the grid, so the records are those of the whole album.
    EXPECT_EQ(sheet->getImagesDictionary(),
              (QVariantList{QVariantMap{{"Image Path", "/p/x.jpg"}, {"Title", "2021"}}}));
    sheet->chooseButton()->click();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(sheet->isLaunched());

    auto second = open<CCPhotosImportDialog>(library);
    EXPECT_EQ(selectedName(second.get()), QStringLiteral("2021"));
    second->cancelButton()->click();
}

TEST_F(ImportSheet, CollapsingAnAlbumThatHidesTheSelectionSelectsIt)
{
    auto sheet = open<CCiPhotoImportDialog>(nestedLibrary(Kind::iPhoto));
    QTreeView* view = sheet->albumOutlineView();
    selectNamed(sheet.get(), QStringLiteral("Cats"));
    // Taken while Cats is selected; the same index is used for the second collapse further down.
    const QModelIndex albums = view->selectionModel()->selectedRows().first().parent();
    view->collapse(albums);
    EXPECT_EQ(selectedName(sheet.get()), QStringLiteral("Albums"));
    EXPECT_EQ(sheet->grid()->content().cellCount(), 0) << "the group album has no photos";

    // With a row outside it also selected, collapsing changes nothing.
    selectNamed(sheet.get(), QStringLiteral("Cats"));
    // Select without Clear adds the first row, Library, to Cats. The selection then no longer lies
    // entirely below the collapsed album, and it is left alone: both rows stay selected, even the
    // one that is hidden.
    view->selectionModel()->select(sheet->albumModel()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->collapse(albums);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 2);
    sheet->cancelButton()->click();
}

TEST_F(ImportSheet, CancelSavesTheGeometryClosingTheWindowDoesNot)
{
    auto library = nestedLibrary(Kind::iPhoto);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    auto sheet = open<CCiPhotoImportDialog>(library);
    // Measured while nothing is saved yet; the last two checks compare with it.
    const QSize defaultSize = sheet->size();
    // Closing reports the same code as Cancel, so the caller cannot tell them apart; the
    // difference is that no position is written.
    sheet->close();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(defaults.objectForKey("iPhotoImportDialogPosition").isValid());

    show(sheet.get());
    sheet->resize(1000, 640);
    sheet->splitView()->setSizes({260, 700});
    // The splitter fits the requested sizes to the room it has, so the sizes it really took are
    // read back for the comparison.
    const QList<int> split = sheet->splitView()->sizes();
    sheet->cancelButton()->click();
    const QVariantMap saved = defaults.dictionaryForKey("iPhotoImportDialogPosition");
    EXPECT_EQ(saved.value("width_window").toDouble(), 1000);
    EXPECT_EQ(saved.value("height_window").toDouble(), 640);
    EXPECT_EQ(saved.value("split_left_part").toDouble(), split[0]);

    // Never shown: the saved size is already applied by the constructor.
    auto restored = std::make_unique<CCiPhotoImportDialog>(nullptr, library);
    EXPECT_EQ(restored->size(), QSize(1000, 640));

    // A left pane below its least width is widened, the right one narrowed as much.
    defaults.setObject(QVariantMap{{"split_left_part", 20.0},
                                   {"split_right_part", 700.0},
                                   {"width_window", 760.0},
                                   {"height_window", 500.0}},
                       "iPhotoImportDialogPosition");
    auto narrow = open<CCiPhotoImportDialog>(library);
    EXPECT_EQ(narrow->size(), QSize(760, 500));
    const QList<int> sizes = narrow->splitView()->sizes();
    // The saved 20 is raised to the least width of 50, while the window keeps the saved 760 × 500.
    EXPECT_EQ(sizes[0], 50);
    narrow->close();

    // A position of the wrong shape keeps the default geometry.
    defaults.setObject(QVariantMap{{"split_left_part", "wide"},
                                   {"split_right_part", 700.0},
                                   {"width_window", 1200.0},
                                   {"height_window", 900.0}},
                       "iPhotoImportDialogPosition");
    // One value of the wrong type discards the whole position: the valid width of 1200 and height
    // of 900 are not used either.
    EXPECT_EQ(std::make_unique<CCiPhotoImportDialog>(nullptr, library)->size(), defaultSize);
    // A list in place of the dictionary is treated the same way.
    defaults.setObject(QVariantList{1, 2}, "iPhotoImportDialogPosition");
    EXPECT_EQ(std::make_unique<CCiPhotoImportDialog>(nullptr, library)->size(), defaultSize);
}

// Occupies the shared runner for as long as a test wants. The macro below needs the generated moc
// file, which is why that is included at the end.
class Blocker : public QObject
{
    Q_OBJECT

public:
    // Atomic, because the test's thread sets it while the worker polls it.
    std::atomic<bool> release{false};
    // Invokable, so that the runner can call it by the name "block".
    Q_INVOKABLE void block()
    {
        while (!release)
            QThread::msleep(2);
    }
};

TEST_F(ImportSheet, ABusyRunnerIsShownAndUpdateLoadsLater)
{
    Blocker blocker;
    QWidget other;
    other.show();
    // Started for another window, so the sheet meets a runner that is busy with a job not its own.
    runner()->launchScriptForSelector("block", &blocker, &other, QVariant());
    ASSERT_TRUE(runner()->isProgressLaunching());

    auto library = nestedLibrary(Kind::iPhoto);
    auto sheet = std::make_unique<CCiPhotoImportDialog>(nullptr, library);
    // Not shown through show(), which waits for the runner to become idle; that cannot happen
    // before the blocker is released.
    sheet->beginSheetModalForWindow(&window, [this](int code) { ended = code; });
    QCoreApplication::processEvents();
    EXPECT_EQ(library->reloads, 0);
    EXPECT_EQ(sheet->grid()->message(), CCPhotoImportSheet::busyRunnerMessage());
    EXPECT_EQ(sheet->albumModel()->rowCount(), 0);
    // Nothing was loaded, so there is nothing to choose. Update stays enabled, as it is the way to
    // load once the runner is free.
    EXPECT_FALSE(sheet->chooseButton()->isEnabled());
    EXPECT_TRUE(sheet->updateButton()->isEnabled());

    blocker.release = true;
    // The job has to be over before the click, or Update would meet a busy runner again. The
    // second wait is for the load that the click starts.
    ASSERT_EVENTUALLY(!runner()->isProgressLaunching());
    sheet->updateButton()->click();
    ASSERT_EVENTUALLY(!runner()->isProgressLaunching());
    EXPECT_EQ(library->reloads, 1);
    EXPECT_TRUE(sheet->grid()->message().isEmpty());
    EXPECT_EQ(sheet->albumModel()->rowCount(), 3);
    EXPECT_TRUE(sheet->chooseButton()->isEnabled());
    sheet->cancelButton()->click();
}

TEST_F(ImportSheet, ASheetGoingAwayDuringALoadStopsItAndWaitsForTheWorker)
{
    auto library = nestedLibrary(Kind::Photos);
    // Makes the fake read go on until it is cancelled, so the load cannot end by itself before the
    // sheet goes away.
    library->waitForCancel = true;
    auto sheet = std::make_unique<CCPhotosImportDialog>(nullptr, library);
    sheet->beginSheetModalForWindow(&window, [](int) {});
    // Waits until the worker is inside the read. Destroying the sheet earlier would not test the
    // case of a load in progress.
    ASSERT_EVENTUALLY_EQ(library->reloads.load(), 1);
    sheet.reset(); // returns once the read has stopped
    ASSERT_EVENTUALLY(!runner()->isProgressLaunching());
    // Lets events still queued from the load run now, when the sheet no longer exists; any that
    // touched it would do so here.
    plenwick::test::drainEvents();
}

TEST_F(ImportSheet, SelectAllInTheOutlineSelectsPhotosAndMoreThanTenThousandAreAnnounced)
{
    auto library = std::make_shared<FakeImportLibrary>(Kind::iPhoto);
    QStringList keys;
    // One photo above the limit of 10000, the smallest number that brings up the message.
    for (int i = 0; i < 10001; ++i) {
        keys << QString::number(i);
        library->addImage(keys.last(), QString(), "/p/" + keys.last(), QString());
    }
    library->addAlbum(1, "Many", keys);
    auto sheet = open<CCiPhotoImportDialog>(library);
    sheet->albumOutlineView()->setFocus();
    // The key goes to the outline, yet it is the grid that selects everything; the outline keeps
    // its single row.
    QTest::keyClick(sheet->albumOutlineView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(sheet->grid()->selectedCount(), 10001);
    EXPECT_EQ(sheet->albumOutlineView()->selectionModel()->selectedRows().size(), 1);

    sheet->chooseButton()->click();
    // The message box is a child of the sheet and is found by its object name. It does not block,
    // so the test can press its button.
    auto* alert = sheet->findChild<QMessageBox*>(QStringLiteral("tooManyPhotosAlert"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(ended, -1) << "the sheet waits for the user to read it";
    alert->button(QMessageBox::Ok)->click();
    // The sheet ends through the event loop after the click, so the code is waited for.
    ASSERT_EVENTUALLY_EQ(ended, 1);
    // The same cut as in the grid: the records stop at 10000, the keys do not.
    EXPECT_EQ(sheet->getImagesDictionary().size(), 10000);
    EXPECT_EQ(sheet->selectedImageKeys().size(), 10001);
}

// What the user sees: albums with their icons, thumbnails with captions, the
// selected one framed. With PLENWICK_SCREENSHOT_DIR set the grab is saved.
TEST_F(ImportSheet, ShowsThumbnailsCaptionsAndTheSelectionFrame)
{
    auto library = nestedLibrary(Kind::iPhoto);
    const QString folder = tempPath(QStringLiteral("sheet-thumbs"));
    QDir().mkpath(folder);
    // One plain colour for each photo, so that a single pixel tells which photo was drawn in which
    // cell.
    const QColor colours[] = {QColor(200, 60, 40), QColor(40, 120, 200), QColor(60, 160, 80),
                              QColor(220, 180, 40)};
    for (int i = 0; i < 4; ++i) {
        // Landscape for even and portrait for odd numbers, so both ways of fitting are drawn. PNG
        // keeps the colours exactly, which the pixel comparison below needs.
        QImage photo(800, i % 2 ? 1000 : 600, QImage::Format_RGB32);
        photo.fill(colours[i]);
        const QString thumb = folder + QStringLiteral("/%1.png").arg(i);
        ASSERT_TRUE(photo.save(thumb));
        // Set before the sheet opens, so the thumbnails and captions are in place when the first
        // row, Library with all four photos, fills the grid.
        library->images[QString::number(i)]["ThumbPath"] = thumb;
        library->images[QString::number(i)]["Caption"] =
            i == 3 ? QStringLiteral("A caption far too long to fit under its photo")
                   : QStringLiteral("Photo %1").arg(i);
    }
    auto sheet = open<CCiPhotoImportDialog>(library);
    sheet->resize(900, 560);
    plenwick::test::drainEvents();
    CCiPhotoCatalogForDialog* grid = sheet->grid();
    grid->setSelectedIndexes({1});
    const QImage image = sheet->grab().toImage();
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/photo_import_sheet.png"));

    // Cell positions are relative to the viewport, but the grab shows the whole sheet. This offset
    // leads from one to the other, and the ratio below from logical points to the pixels of the
    // image.
    const QPoint origin = grid->viewport()->mapTo(sheet.get(), QPoint(0, 0));
    const qreal ratio = image.devicePixelRatio();
    for (int i = 0; i < 4; ++i) {
        const QRectF picture = CCiPhotoCell::imageRectForBounds(grid->content().cells()[size_t(i)],
                                                                grid->cellFrame(i));
        ASSERT_FALSE(picture.isEmpty()) << i;
        const QPointF centre = grid->contentToViewport(picture.center()) + origin;
        EXPECT_EQ(image.pixelColor((centre * ratio).toPoint()), colours[i]) << i;
        if (i == 1) {
            // Three points above the picture's top edge, in the frame drawn around the selected
            // photo. Cell 1 is the one selected, so it alone is checked.
            const QPointF ring =
                grid->contentToViewport(QPointF(picture.center().x(), picture.top() - 3)) + origin;
            EXPECT_EQ(image.pixelColor((ring * ratio).toPoint()), QColor(245, 204, 67));
        }
    }
    sheet->cancelButton()->click();
}

// The real helper program on a Pictures folder of the test's own.
TEST_F(ImportSheet, CancellingAPhotosReadEndsTheHelperAndKeepsTheAlbums)
{
    // qgetenv returns a null array for a variable that is not set, and that is kept apart from an
    // empty value when restoring.
    std::vector<std::pair<const char*, QByteArray>> saved;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        saved.emplace_back(name, qgetenv(name));
    const QString home = tempPath(QStringLiteral("import-home"));
    QDir().mkpath(home + QStringLiteral("/Pictures/Trips"));
    QFile(home + QStringLiteral("/Pictures/Trips/a.jpg")).open(QIODevice::WriteOnly);
    // Set before the sheet opens, since a child process inherits the environment as it is at its
    // start.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tempPath(QStringLiteral("import-config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tempPath(QStringLiteral("import-cache"))));
    CCPhotos::setToolPath(QString());

    auto sheet = open<CCPhotosImportDialog>(ImportLibrary::photos());
    ASSERT_TRUE(sheet->isImported());
    ASSERT_EQ(sheet->albumModel()->rowCount(), 1);
    EXPECT_EQ(sheet->albumModel()->index(0, 0).data().toString(), QStringLiteral("Trips"));

    const QString pidFile = tempPath(QStringLiteral("helper.pid"));
    // A pid file from an earlier run would end the wait below at once and give the number of some
    // other process.
    QFile::remove(pidFile);
    const QString tool = tempPath(QStringLiteral("slow-helper"));
    {
        // The block closes the file before it is run. That writes out the buffered text, and a
        // program still open for writing cannot be started on Linux.
        QFile file(tool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The shell writes its own process id, and exec then replaces it with sleep under the same
        // id. The number in the file is therefore that of the process which has to end, with no
        // child left behind it.
        file.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 60\n");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }
    CCPhotos::setToolPath(tool);
    sheet->updateButton()->click();
    // Text in the file proves that the helper is running, so the abort below really meets a read
    // in progress.
    ASSERT_EVENTUALLY(QFile(pidFile).size() > 0);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t helper = pid_t(pid.readAll().trimmed().toInt());
    // toInt gives 0 for unreadable text, and kill with 0 addresses the test's own process group,
    // which would make the check below meaningless.
    ASSERT_GT(helper, 0);
    runner()->window()->abortButton()->click();
    ASSERT_EVENTUALLY(!runner()->isProgressLaunching());
    // Signal 0 sends nothing and merely asks whether the process exists. A child that has ended
    // but was not yet waited for would still be found, so this also shows that it was collected.
    EXPECT_NE(::kill(helper, 0), 0) << "the helper was ended";
    // The aborted read does not count as an import, but the outline keeps the album from the read
    // before.
    EXPECT_FALSE(sheet->isImported());
    ASSERT_EQ(sheet->albumModel()->rowCount(), 1);
    EXPECT_EQ(sheet->albumModel()->index(0, 0).data().toString(), QStringLiteral("Trips"));
    sheet->cancelButton()->click();

    CCPhotos::setToolPath(QString());
    // The environment object is shared by the process, so the flag is cleared here for the tests
    // that follow.
    CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(false);
    for (const auto& [name, value] : saved) {
        // A variable that was unset before is removed again, as an empty value would not be the
        // same to programs that read it.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

} // namespace

#include "PhotoImportSheetTest.moc"
