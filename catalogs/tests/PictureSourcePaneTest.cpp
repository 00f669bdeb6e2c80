// The picture-source pane, offscreen: the folder chooser, the remembered
// source and sub-folder, the iPhoto entries and the background Photos load.

#include "PhotoLibraryFixture.h"
#include "environment/AppFoundationEnvironment.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "catalogs/CCPhotos.h"
#include "catalogs/ui/CCCatalogPictureController.h"
#include "catalogs/ui/CCCatalogPictureView.h"
#include "catalogs/ui/CCCustomFolderBrowserView.h"
#include "catalogs/ui/CCPhotosBrowserView.h"
#include "catalogs/ui/CCPhotosCatalog.h"
#include "catalogs/ui/CCPictCatalog.h"
#include "catalogs/ui/CCiPhotoBrowserView.h"
#include "catalogs/ui/CCiPhotoCatalog.h"
#include "catalogs/ThumbnailLoader.h"
#include "foundation/ui/CCLaunchScriptController.h"
#include "foundation/ui/LaunchScriptSheet.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <signal.h>

namespace {

using namespace photolibrary_test;
using catalog::PictureSourceMenuModel;

// Each test sets the stored source and folder first and builds the pane afterwards, because the
// pane picks its source from these settings while it is being built.
class PicturePane : public PhotoLibraryFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so its setup is in place for all
        // that this class adds.
        PhotoLibraryFixture::SetUp();
        AppFoundationEnvironment::install();
        // The Photos source only where a test gives it a helper program.
        CCPhotos::setToolPath(plenwick::test::tempPath(QStringLiteral("no-helper")));
        folder = plenwick::test::tempPath(QStringLiteral("My Pictures"));
        // Two pictures lie in the folder itself and one in Sub, so a count of 2 means the folder
        // alone, 3 means with sub-folders and 1 means Sub.
        QDir(folder).removeRecursively();
        for (const char* name : {"one.png", "two.png", "Sub/three.png"})
            writeImage(folder + "/" + name, Qt::cyan);
    }
    void TearDown() override
    {
        CCPhotos::setToolPath(QString());
        // This flag belongs to the shared environment and would outlast the test, so a cancelled
        // load could otherwise affect the next one.
        CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(false);
        PhotoLibraryFixture::TearDown();
    }

    // A pane in a window of its own, as the side panel shows it.
    std::unique_ptr<QWidget> windowWithPane(CCCatalogPictureView** pane)
    {
        // The caller owns the window. Adding the pane to the layout makes it a child of the
        // window, so the pane pointer must not be used after the window is gone.
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The fixture holds one controller, so a second call destroys the one before it. Tests
        // that open a second pane use only the newer one from then on.
        controller = std::make_unique<CCCatalogPictureController>();
        *pane = static_cast<CCCatalogPictureView*>(controller->view());
        layout->addWidget(*pane);
        window->resize(260, 500);
        window->show();
        return window;
    }

    // Entries can carry the tag of their source, so checkable actions are passed over and only the
    // source's own action is returned.
    static QAction* sourceAction(CCCatalogPictureView& pane, int tag)
    {
        for (QAction* action : pane.sourceMenu()->actions()) {
            if (action->property("sourceTag").toInt() == tag && !action->isCheckable())
                return action;
        }
        return nullptr;
    }

    // Searches depth first and compares the whole text, so the leading spaces of an indented entry
    // are part of the title. Of several equal titles the first is returned.
    static QAction* entryTitled(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == title)
                return action;
            if (action->menu())
                if (QAction* found = entryTitled(action->menu(), title))
                    return found;
        }
        return nullptr;
    }

    QString folder;
    std::unique_ptr<CCCatalogPictureController> controller;
};

TEST_F(PicturePane, TheCustomFolderSourceAsksForAFolderAndShowsItsPictures)
{
    CCEnvironment::setPictureViewItemId(QStringLiteral("custom"));
    CCCatalogPictureView* pane = nullptr;
    auto window = windowWithPane(&pane);
    // At start a missing folder opens no chooser.
    EXPECT_EQ(pane->identifierOfSelectedPictureView(), "custom");
    // The chooser belongs to the user's own click: with a stored source but no folder, building
    // the pane must not open it.
    EXPECT_EQ(pane->folderChooser(), nullptr);
    EXPECT_EQ(pane->menuModel().indexOfItemWithTag(PictureSourceMenuModel::PhotosTag), -1)
        << "no Photos source without the helper program";

    QAction* custom = sourceAction(*pane, PictureSourceMenuModel::CustomFolderTag);
    ASSERT_NE(custom, nullptr);
    // Registered before the trigger below, so that the answer is ready when the chooser appears.
    const auto panel = plenwick::test::whenShown<QFileDialog>([&](QFileDialog& chooser) {
        EXPECT_EQ(&chooser, pane->folderChooser());
        EXPECT_EQ(chooser.fileMode(), QFileDialog::Directory);
        // The check box is looked up as a child widget, which works only with Qt's own dialog and
        // not with a native one.
        EXPECT_TRUE(chooser.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(chooser.windowModality(), Qt::WindowModal);
        EXPECT_EQ(QDir(chooser.directory()).absolutePath(), QDir::homePath());
        QCheckBox* subfolders =
            chooser.findChild<QCheckBox*>(QStringLiteral("recursivelySubFoldersCheck"));
        // Inside the callback an ASSERT ends only the callback. The chooser then gets no answer
        // and the wait below reports the failure.
        ASSERT_NE(subfolders, nullptr);
        EXPECT_EQ(subfolders->text(), "Include subfolders");
        subfolders->setChecked(true);
        // The setting is written when the box is ticked, before a folder is chosen, so it does not
        // depend on the dialog being accepted.
        EXPECT_TRUE(defaults().objectForKey("OpenRecursivelyFolders").toBool()) << "stored at once";
        plenwick::test::chooseFile(chooser, folder);
    });
    custom->trigger();
    ASSERT_TRUE(panel->waitForAnswered()) << "the folder chooser was not shown";
    // The pane may take over the folder only after events have run, so the test waits for it
    // instead of comparing at once.
    ASSERT_EVENTUALLY_EQ(pane->customFolderDirectory(), folder);
    EXPECT_EQ(defaults().stringForKey("RecentCustomFolderPath"), folder);
    CCPictCatalog* catalog = pane->customFolderView()->pictCatalog();
    EXPECT_EQ(catalog->imagesCount(), 3) << "with the sub-folder's picture";
    // The hint is the file name without its extension, and "one" sorts before the other two.
    EXPECT_EQ(catalog->cellAtIndex(0)->_imageHint, "one");
    EXPECT_EQ(catalog->action(), QByteArray("replaceImage:"));
    EXPECT_EQ(CCEnvironment::pictureViewItemId(), "custom");
}

TEST_F(PicturePane, AFolderOfManyPicturesLoadsOnlyTheDrawnThumbnails)
{
    const QString many = plenwick::test::tempPath(QStringLiteral("many"));
    QDir(many).removeRecursively();
    QDir().mkpath(many);
    // Empty files are enough, because the reader set below makes up the thumbnails and never opens
    // them. Four digits keep the names p0000 to p2999 in order.
    for (int i = 0; i < 3000; ++i) {
        QFile file(many + QStringLiteral("/p%1.png").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Atomic because the loaders may call the reader from other threads while the test reads the
    // count.
    std::atomic<int> requests{0};
    // The reader refers to a local variable and is installed for the whole pool, so it has to be
    // taken out before this function returns. For that reason the block below uses EXPECT: an
    // ASSERT would return early and leave it installed.
    catalog::ThumbnailLoaderPool::setReader([&](const catalog::ThumbnailRequest&) {
        ++requests;
        catalog::ThumbnailResult result;
        result.image = QImage(10, 10, QImage::Format_RGB32);
        result.image.fill(Qt::gray);
        return result;
    });
    {
        // The browser lives in a block of its own, so it is destroyed before the reader is taken
        // out.
        CCCustomFolderBrowserView browser;
        browser.resize(240, 400);
        browser.show();
        browser.changeBySearch(catalog::folderItemRecords(catalog::picturesInFolder(many, false)), many);
        EXPECT_EQ(browser.pictCatalog()->imagesCount(), 3000);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&browser, plenwick::test::kEventTimeoutMs));
        // Every thumbnail delivered starts a repaint, which may start the
        // next loaders: settled once a round of repaints starts none.
        const CCPictCatalog& catalog = *browser.pictCatalog();
        // The reader is put back below whatever this finds.
        EXPECT_TRUE(plenwick::test::waitUntil(
            [&] {
                // Pending events run first, so that finished thumbnails are delivered and repaints
                // can start more. No requests so far means that drawing has not begun, which must
                // not count as settled.
                plenwick::test::drainEvents();
                if (requests.load() == 0)
                    return false;
                // Only the cells of the visible grid are looked at, rows times columns. The grid
                // may have more places than cells, hence the null check.
                for (int i = 0; i < catalog.numberOfRows() * catalog.numberOfColumns(); ++i) {
                    const CCPictCellData* cell = catalog.cellAtIndex(i);
                    if (cell && cell->_isImageLoading)
                        return false;
                }
                return true;
            },
            "the drawn cells' thumbnails arrived"));
        // Thirty is ten rows of three, a generous limit for this window and still far below the
        // 3000 files.
        EXPECT_LE(requests.load(), 30) << "three columns of a few visible rows";
    }
    catalog::ThumbnailLoaderPool::setReader({});
}

TEST_F(PicturePane, TheNextPaneShowsTheStoredSourceAndSubfolder)
{
    // The folder and the source are stored before the first pane is built, as if an earlier run
    // had left them.
    defaults().setObject(folder, "RecentCustomFolderPath");
    CCEnvironment::setPictureViewItemId(QStringLiteral("custom"));
    {
        CCCatalogPictureView* pane = nullptr;
        auto window = windowWithPane(&pane);
        EXPECT_EQ(pane->customFolderView()->pictCatalog()->imagesCount(), 2)
            << "the folder's own pictures";
        // The title includes the four spaces of a first-level sub-folder.
        QAction* sub = entryTitled(pane->sourceMenu(), QStringLiteral("    Sub"));
        ASSERT_NE(sub, nullptr);
        sub->trigger();
        EXPECT_EQ(pane->customFolderView()->pictCatalog()->imagesCount(), 1);
        // The check mark follows the shown entry.
        pane->validateMenuItem(sub);
        EXPECT_TRUE(sub->isChecked());
    }
    // New folders change the order of the entries; the path still finds it.
    for (const char* name : {"A new one", "Zed", "Sub/Deeper"})
        QDir().mkpath(folder + "/" + name);
    CCCatalogPictureView* pane = nullptr;
    auto window = windowWithPane(&pane);
    EXPECT_EQ(pane->identifierOfSelectedPictureView(), "custom");
    EXPECT_EQ(pane->selectedSourceTag(), PictureSourceMenuModel::CustomFolderTag);
    // ASSERT, because the next line reads cell 0, which has to exist.
    ASSERT_EQ(pane->customFolderView()->pictCatalog()->imagesCount(), 1);
    EXPECT_EQ(pane->customFolderView()->pictCatalog()->cellAtIndex(0)->_imageHint, "three");
}

TEST_F(PicturePane, iPhotoEntriesShowTheirAlbumAndAreRemembered)
{
    // The stored source is one the pane cannot offer here, as the fixture points to a helper
    // program that does not exist. The pane has to fall back to iPhoto.
    CCEnvironment::setPictureViewItemId(QStringLiteral("photos"));
    CCCatalogPictureView* pane = nullptr;
    auto window = windowWithPane(&pane);
    EXPECT_EQ(pane->identifierOfSelectedPictureView(), "iPhoto") << "Photos is not offered";
    EXPECT_EQ(pane->iPhotoView()->pictCatalog()->imagesCount(), 3);

    QAction* album = entryTitled(pane->sourceMenu(), QStringLiteral("Broken first"));
    ASSERT_NE(album, nullptr);
    album->trigger();
    // The album is remembered by its index in the album list, not by its title.
    EXPECT_EQ(defaults().integerForKey("RecentiPhotoCategory"), kBrokenFirstAlbum);
    EXPECT_EQ(pane->iPhotoView()->pictCatalog()->imagesCount(), 1);

    // A stored index beyond the albums is lowered to the last one.
    defaults().setInteger(40, "RecentiPhotoCategory");
    // The limit is applied while the second pane is built, so the index has to be stored before
    // this.
    CCCatalogPictureView* next = nullptr;
    auto other = windowWithPane(&next);
    EXPECT_EQ(next->iPhotoView()->pictCatalog()->imagesCount(), 1);
}

// A stand-in for the helper program: it waits until it is ended, or writes
// the cache at once when the cache fixture is there.
QString fakeHelper(const QString& cacheFixture, const QString& pidFile)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("fake-quorvane"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The process id is written before anything else, so a test can find the helper in both modes.
    // With the fixture present it is copied to the path in the first argument and the script ends
    // with 0. Otherwise it loops until TERM. The sleeps are short because a shell runs its trap
    // only after the current command has ended.
    file.write(QStringLiteral(
                   "#!/bin/sh\necho $$ > '%1'\nif [ -f '%2' ]; then cp '%2' \"$1\"; exit 0; fi\n"
                   "trap 'exit 1' TERM\nwhile :; do sleep 0.05; done\n")
                   .arg(pidFile, cacheFixture)
                   .toUtf8());
    // Closing writes the text out, and a file still open for writing may be refused when it is
    // run.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST_F(PicturePane, TheFirstPhotosLoadRunsUnderTheSheetAndCanBeCancelled)
{
    const QString cacheFixture = plenwick::test::tempPath(QStringLiteral("photos-cache.plist"));
    const QString pidFile = plenwick::test::tempPath(QStringLiteral("helper.pid"));
    // Leftovers would mislead the test: an old cache would let the helper finish at once, and an
    // old id file would name another process.
    QFile::remove(cacheFixture);
    QFile::remove(pidFile);
    CCPhotos::setToolPath(fakeHelper(cacheFixture, pidFile));
    // Earlier tests of this process may have loaded the library already.
    CCPhotos::sharedInstance().forgetLoadForTesting();
    // The helper, the forgotten load and the source all have to be set before the pane is built,
    // since building it starts the load.
    CCEnvironment::setPictureViewItemId(QStringLiteral("photos"));

    CCCatalogPictureView* pane = nullptr;
    auto window = windowWithPane(&pane);
    EXPECT_EQ(pane->identifierOfSelectedPictureView(), "photos");
    CCLaunchScriptController* runner = CCLaunchScriptController::sharedLaunchScriptController();
    // Checked without waiting: the pane is already back while the helper still runs.
    ASSERT_TRUE(runner->isProgressLaunching()) << "the load does not block the window";
    EXPECT_TRUE(runner->window()->isVisible());
    EXPECT_EQ(runner->window()->parentWidget(), window.get());
    // The shell creates the file before it writes the id, so the test waits for contents and not
    // just for the file.
    ASSERT_EVENTUALLY(QFileInfo(pidFile).size() > 0);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t helper = pid_t(pid.readAll().trimmed().toInt());
    // Text that is not a number gives 0, and kill with 0 would address the test's own process
    // group.
    ASSERT_GT(helper, 0);

    QTest::mouseClick(runner->window()->abortButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!runner->isProgressLaunching());
    // Signal 0 sends nothing and only asks whether the process exists. An ended child that nobody
    // has waited for still exists, so this also shows that it was collected.
    EXPECT_NE(::kill(helper, 0), 0) << "the helper program was ended";
    // A cancelled load does not count as loaded, which lets updateSource below start the helper
    // again.
    EXPECT_FALSE(CCPhotos::sharedInstance().isLoaded());
    EXPECT_EQ(pane->photosView()->pictCatalog()->imagesCount(), 0);

    // Reloading runs the helper again; the entries come when it ends, and of
    // two albums of the same title the chosen one is shown.
    const auto group = [](const QString& name, const QString& id, const QVariantList& keys) {
        return QVariantMap{{"AlbumName", name}, {"AlbumId", id}, {"KeyList", keys}};
    };
    // The two albums named "Trip" hold one and two pictures, so the picture count tells which one
    // is shown.
    const QVariantMap cache{
        {"AlbumName", "Pictures"},
        {"AlbumId", "root"},
        {"KeyList", QVariantList{}},
        {"Folders", QVariantList{group("Trip", "t1", {media("Beach", picture, thumbOf("beach"))}),
                                 group("Trip", "t2",
                                       {media("Waves", movie, thumbOf("waves"), "Movie"),
                                        media("Plan", pdf, thumbOf("plan"))})}}};
    QString error;
    ASSERT_TRUE(
        platform::plist::writeFile(cacheFixture, cache, platform::plist::Format::Xml, &error));
    pane->updateSource();
    // Waits for the sheet as well as for the data, so the load is completely over before the menu
    // is used.
    ASSERT_EVENTUALLY(CCPhotos::sharedInstance().isLoaded() && !runner->isProgressLaunching());
    QList<QAction*> trips;
    // Only the top level is searched. These albums have no children and stand directly in the
    // menu, set off by four spaces.
    for (QAction* action : pane->sourceMenu()->actions()) {
        if (action->text() == QStringLiteral("    Trip"))
            trips << action;
    }
    ASSERT_EQ(trips.size(), 2);
    trips[1]->trigger();
    EXPECT_EQ(pane->photosView()->pictCatalog()->imagesCount(), 2);
    // The id is stored because the title would lead back to the first album.
    EXPECT_EQ(defaults().objectForKey("RecentPhotosAlbumId").toString(), "t2");

    // The library is loaded by now, so the new pane has its entries at once and the count is
    // checked without a wait.
    CCCatalogPictureView* next = nullptr;
    auto other = windowWithPane(&next);
    EXPECT_EQ(next->photosView()->pictCatalog()->imagesCount(), 2) << "the second album again";
    QList<bool> checks;
    for (QAction* action : next->sourceMenu()->actions()) {
        if (action->text() == QStringLiteral("    Trip")) {
            next->validateMenuItem(action);
            checks << action->isChecked();
        }
    }
    // In menu order, only the second "Trip" is ticked. A comparison by title would have ticked
    // both.
    EXPECT_EQ(checks, (QList<bool>{false, true}));
}

} // namespace
