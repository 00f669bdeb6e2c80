// Every panel and window a user reaches from the menu bar and the toolbar of
// a real document window: the item is triggered (or the control clicked) and
// the panel or window it opens is shown.

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "app/ui/CCDocumentController.h"
#include "app/ui/CatalogWindowHooks.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainMenu.h"
#include "canvas/ui/CDocView.h"
#include "catalogs/CCiPhoto.h"
#include "catalogs/ui/CCCatalogClipartController.h"
#include "catalogs/ui/CCCatalogPictureController.h"
#include "catalogs/ui/CCCatalogPictureView.h"
#include "catalogs/ui/CCCollageGeneratorController.h"
#include "catalogs/ui/CCGeneratorsBrowserView.h"
#include "contacts/ui/CCSmartFieldEditor.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CCatalogTabView.h"
#include "mainwindow/ui/TextEditorResponder.h"
#include "mainwindow/ui/TextFindPanel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/plist/PropertyList.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/TextEditingView.h"
#include "platform/ui/ToolbarModel.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

using platform::text::TextRange;

namespace {

// Drives a real document window through its menus and toolbar and checks that the expected panel,
// dialog or window appears. SetUp makes the document controller the application's responder,
// collects its alerts in a list, installs the window hooks and builds the main menu from the
// controller. A test then calls frontWindow() for a new design under that menu bar and choose() to
// trigger an item by its path, so actions reach the window brought forward last. Shared windows
// and static hooks outlive a single test, so TearDown hides the windows and empties the hooks
// before the base fixture shuts down.
class PanelOpeners : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        controller = std::make_unique<CCDocumentController>();
        // Alerts are recorded as "title text" rather than shown, so a refused file cannot stop a
        // test at a message box, and failure messages can quote what was said.
        controller->setAlertPresenter([this](const QString& title, const QString& text) {
            alerts << title + QLatin1Char(' ') + text;
        });
        platform::kvc::ApplicationContext::shared()->setDelegate(controller.get());
        platform::ActionRouter::shared()->setApplicationResponder(controller.get());
        installCatalogWindowHooks();
        CCSmartFieldEditor::install();
        MainMenuSources sources;
        // The menu gets the controller as a raw pointer. The controller must therefore exist
        // before this point and outlast the menu.
        sources.documentController = controller.get();
        menu.reset(MainMenu::createMainMenu(sources));
    }
    void TearDown() override
    {
        // The help window and the find panel are shared objects, so they are hidden rather than
        // deleted. A later test can then tell that its own action showed them.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget) || widget->objectName() == QLatin1String("HelpWindow") ||
                widget->objectName() == QLatin1String("TextFindPanel"))
                widget->hide();
        }
        // The order matters: the menu goes first because it was built on the controller, then the
        // router lets go of its responder, and then the controller is destroyed.
        menu.reset();
        platform::ActionRouter::shared()->setApplicationResponder(nullptr);
        controller.reset();
        // These setters are static, so what they hold would stay for the next test. Passing an
        // empty value drops the openers and the two catalog factories, which one test may have
        // registered and another not.
        CCMainWindowController::setSmartFieldEditorOpener({});
        CCMainWindowController::setCollageGenerator({});
        CCatalogTabView::registerCatalogFactory(QStringLiteral("clipart"), {});
        CCatalogTabView::registerCatalogFactory(QStringLiteral("picture"), {});
        // Events posted by the closing and hiding above are handled here, while the base fixture
        // is still standing.
        QCoreApplication::processEvents();
        DocumentWindowFixture::TearDown();
    }

    // A new design's window, in front with the menu bar.
    CCMainWindowController* frontWindow()
    {
        // May be called more than once in a test. The one menu bar is installed in the newest
        // window, so later choose() calls act on that window. A failed activation is recorded, but
        // the window is still returned.
        CDocument* document = controller->newDocument();
        CCMainWindowController* window = windowOf(document);
        menu->installMenuBar(window);
        EXPECT_TRUE(activate(window));
        return window;
    }

    // The item at "Menu>Submenu>Item", validated as before the menu shows.
    QAction* item(const QString& path) const
    {
        // Validation refreshes titles and enabled states. Without it a lookup could see the old
        // wording of an item that renames itself, such as Show and Hide Pages Preview.
        platform::ActionRouter::shared()->validateAll();
        const QStringList parts = path.split(QLatin1Char('>'));
        QList<QMenu*> menus = menu->menus();
        QMenu* current = nullptr;
        for (QMenu* m : menus)
            if (m->title() == parts.first())
                current = m;
        // Walks one level per part. For "Edit>Find>Find Next", i = 1 finds the Find item and steps
        // into its submenu, and i = 2 is the last part, so that action is returned. An action
        // without a submenu leaves current null and ends the walk, and a path of a single part
        // does not enter the loop; both end in the failure below.
        for (int i = 1; current && i < parts.size(); ++i) {
            QAction* found = nullptr;
            // Titles escape a literal "&" as "&&".
            for (QAction* a : current->actions())
                if (QString(a->text()).replace(QLatin1String("&&"), QLatin1String("&")) == parts[i])
                    found = a;
            if (!found)
                break;
            if (i == parts.size() - 1)
                return found;
            current = found->menu();
        }
        // The failure is recorded without stopping the test, and the caller gets null.
        ADD_FAILURE() << "no item " << path.toStdString();
        return nullptr;
    }

    // Triggers an enabled item; false when it is missing or disabled.
    bool choose(const QString& path) const
    {
        QAction* a = item(path);
        // A missing item has already been reported by item(), while a disabled one is reported by
        // the false result alone. Callers therefore assert on the result.
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        // Lets work the action has posted run before the caller looks for the panel. Results that
        // take longer need one of the waiting macros.
        QCoreApplication::processEvents();
        return true;
    }

    // Menu titles are compared exactly and end in the single character U+2026, so three full stops
    // would not match.
    static const QString& dots()
    {
        static const QString ellipsis(QChar(0x2026));
        return ellipsis;
    }

    // Declared before the menu, so that implicit destruction, which runs in reverse, would also
    // drop the menu first.
    std::unique_ptr<CCDocumentController> controller;
    std::unique_ptr<MainMenu> menu;
    QStringList alerts;
};

} // namespace

TEST_F(PanelOpeners, PagesPreviewIsShownFromTheViewMenuAndTheToolbarAndComesBackAsLeft)
{
    CCMainWindowController* window = frontWindow();
    ASSERT_FALSE(window->pagesPreviewTabView()->isVisible()) << "hidden until the user shows it";

    ASSERT_TRUE(choose(QStringLiteral("View>Show Pages Preview")));
    EXPECT_TRUE(window->pagesPreviewTabView()->isVisible());
    EXPECT_NE(item(QStringLiteral("View>Hide Pages Preview")), nullptr) << "the item names what it does";

    // A later window (a later launch reads the same setting) shows it too.
    CCMainWindowController* second = frontWindow();
    EXPECT_TRUE(second->pagesPreviewTabView()->isVisible());
    // The second window is in front now, so this hides its panel and not the first window's. The
    // checks below look at that window and at the stored setting.
    ASSERT_TRUE(choose(QStringLiteral("View>Hide Pages Preview")));
    EXPECT_FALSE(second->pagesPreviewTabView()->isVisible());
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey(
        QStringLiteral("PagesPreviewPanelVisible")));

    // Customize Toolbar offers its button; added, the button shows the panel.
    ASSERT_TRUE(choose(QStringLiteral("View>Customize Toolbar") + dots()));
    auto* dialog = second->findChild<QDialog*>(QStringLiteral("ToolbarCustomizeDialog"));
    // The dialog can be examined here because the menu item returns while it is still open.
    ASSERT_TRUE(dialog && dialog->isVisible());
    auto* allowed = dialog->findChild<QListWidget*>(QStringLiteral("allowedItems"));
    const QList<QListWidgetItem*> offered =
        allowed->findItems(QStringLiteral("Pages Preview"), Qt::MatchExactly);
    ASSERT_EQ(offered.size(), 1);
    // The Add button works on the current row, so the row has to be selected before the click.
    allowed->setCurrentItem(offered.first());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("addButton")), Qt::LeftButton);
    dialog->accept();
    const QString identifier = QStringLiteral("Show Document Pages Preview Item Identifier");
    ASSERT_TRUE(second->toolbarModel()->itemIdentifiers().contains(identifier));
    platform::ToolbarItem* button = nullptr;
    for (platform::ToolbarItem* entry : second->toolbarModel()->items())
        if (entry->itemIdentifier() == identifier)
            button = entry;
    ASSERT_NE(button, nullptr);
    // A toolbar item is an action, and the toolbar makes the button for it. Clicking that button
    // tests the path a user takes, which triggering the action directly would skip.
    auto* widget = qobject_cast<QToolButton*>(second->toolbar()->widgetForAction(button));
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
    // The panel was hidden from the menu earlier, so its being visible again comes from the
    // button.
    EXPECT_TRUE(second->pagesPreviewTabView()->isVisible());
}

TEST_F(PanelOpeners, InsertMenuOpensTheCollageWindowAndAPageNumberField)
{
    CCMainWindowController* window = frontWindow();
    ASSERT_TRUE(choose(QStringLiteral("Insert>Image>Collage Layout") + dots()));
    EXPECT_TRUE(CCCollageGeneratorController::sharedCollageGeneratorController()->isVisible());
    // The collage window is a shared object and is hidden again before the next item is tried.
    CCCollageGeneratorController::sharedCollageGeneratorController()->hide();

    ASSERT_TRUE(choose(QStringLiteral("Insert>Page Number") + dots()));
    // The editor is looked up once as a child of the window. The Date & Time step below uses the
    // same pointer after reject(), so it depends on the editor being hidden and reused, not
    // deleted.
    auto* editor = window->findChild<CCSmartFieldEditor*>();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->tabView()->currentIndex(), 1) << "the page-number formats";
    editor->reject();

    // Date & Time beside it opens the same editor on the date formats.
    ASSERT_TRUE(choose(QStringLiteral("Insert>Date & Time") + dots()));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->tabView()->currentIndex(), 0);
    editor->reject();
}

TEST_F(PanelOpeners, HelpShowsTheReadMe)
{
    frontWindow();
    // Help is found by position, as the first item of the last menu. value(0) gives null for an
    // empty menu, which the next check turns into a failure instead of a crash.
    QAction* help = menu->menus().last()->actions().value(0);
    ASSERT_NE(help, nullptr);
    help->trigger();
    HelpWindow* window = HelpWindow::shared();
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->textView()->toPlainText().contains(QStringLiteral("Starting Plenwick")))
        << window->textView()->toPlainText().left(200).toStdString();
}

TEST_F(PanelOpeners, FindSearchesTheTextBeingEditedRoundItsEnd)
{
    CCMainWindowController* window = frontWindow();
    // A text being edited in place on the canvas.
    platform::text::TextStorage storage(QStringLiteral("Anna Berg, Berlin; call Berta"), {});
    // The text passes from storage to layout manager to container to view. The first three are
    // locals, while the view is on the heap with the document view as its parent, so it is deleted
    // at the end of the test before they go out of scope.
    platform::text::LayoutManager layout;
    storage.addLayoutManager(&layout);
    platform::text::TextContainer container(QSizeF(300, 60));
    layout.addTextContainer(&container);
    auto* view = new platform::TextEditingView(window->documentView());
    view->setGeometry(10, 10, 300, 60);
    view->setTextContainer(&container);
    TextEditorResponder::attach(view);
    view->show();
    view->setFocus();
    // Focus arrives through the event loop, so it is waited for before the menu items are tried on
    // the text.
    ASSERT_EVENTUALLY(QApplication::focusWidget() == view) << "the text view did not take the focus";

    // Nothing to find yet: only the panel and the selection items work.
    EXPECT_FALSE(item(QStringLiteral("Edit>Find>Find Next"))->isEnabled());
    ASSERT_TRUE(choose(QStringLiteral("Edit>Find>Find") + dots()));
    TextFindPanel* panel = TextFindPanel::shared();
    ASSERT_TRUE(panel->isVisible());
    // In "Anna Berg, Berlin; call Berta" the letters "ber", case aside, start at offsets 5, 11 and
    // 24. These are the positions the checks below step through.
    QTest::keyClicks(panel->findField(), QStringLiteral("ber"));
    QTest::keyClick(panel->findField(), Qt::Key_Return);
    EXPECT_EQ(view->selectedRange(), TextRange(5, 3)) << "the first match, case aside";

    // Back in the window, the menu's items go on from the match.
    ASSERT_TRUE(activate(window));
    view->setFocus();
    ASSERT_EVENTUALLY(QApplication::focusWidget() == view)
        << "the text view did not take the focus back";
    ASSERT_TRUE(choose(QStringLiteral("Edit>Find>Find Next")));
    EXPECT_EQ(view->selectedRange(), TextRange(11, 3));
    ASSERT_TRUE(choose(QStringLiteral("Edit>Find>Find Next")));
    EXPECT_EQ(view->selectedRange(), TextRange(24, 3));
    // The selection is at 24, the last match, so the search goes on from the start of the text and
    // reaches 5. Find Previous from 5 then goes the other way round to 24.
    ASSERT_TRUE(choose(QStringLiteral("Edit>Find>Find Next")));
    EXPECT_EQ(view->selectedRange(), TextRange(5, 3)) << "round the end";
    ASSERT_TRUE(choose(QStringLiteral("Edit>Find>Find Previous")));
    EXPECT_EQ(view->selectedRange(), TextRange(24, 3)) << "back round the start";

    // The selection becomes the text to find; what is not there stays put.
    view->setSelectedRange(TextRange(19, 4));
    // Offset 19 with length 4 is "call", the word the selection hands to the panel.
    ASSERT_TRUE(choose(QStringLiteral("Edit>Find>Use Selection for Find")));
    EXPECT_EQ(TextFindPanel::findString(), QStringLiteral("call"));
    TextFindPanel::setFindString(QStringLiteral("zebra"));
    // The item stays enabled because there is a text to find, even though "zebra" does not occur.
    // A failed search must leave the selection at "call" and speak through the panel's status
    // label.
    ASSERT_TRUE(choose(QStringLiteral("Edit>Find>Find Next")));
    EXPECT_EQ(view->selectedRange(), TextRange(19, 4));
    EXPECT_FALSE(panel->statusLabel()->text().isEmpty()) << "the panel says nothing was found";
    delete view;
}

TEST_F(PanelOpeners, TheOpenPanelOpensAFlatCardFile)
{
    // A flat file holds what a package's "doc.thread" holds.
    CDocument* source = openDocument(false);
    const QString package = plenwick::test::tempPath(QStringLiteral("saved.bcard"));
    QString error;
    ASSERT_TRUE(source->saveAs(package, CAEnvironment::productDocumentType(), &error))
        << error.toStdString();
    const QString flat = plenwick::test::tempPath(QStringLiteral("flat.bcard"));
    // The saved document is a folder, and its inner file is copied out to stand alone under the
    // card extension. QFile::copy does not overwrite, so the target must not exist yet.
    ASSERT_TRUE(QFile::copy(package + QStringLiteral("/doc.thread"), flat));

    frontWindow();
    // Counted after frontWindow(), which adds a document of its own. The opened file must then
    // account for exactly one more.
    const size_t before = controller->documents().size();
    // The user types the file's path and presses Return.
    const auto panel = plenwick::test::whenShown<QFileDialog>([&flat](QFileDialog& dialog) {
        // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A native
        // dialog would have no such child.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(flat);
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(choose(QStringLiteral("File>Open") + dots()));
    // The panel does not block: it is answered, and opens, from the event loop.
    ASSERT_TRUE(panel->waitForAnswered()) << "the open panel was not shown";
    // Waits for the count to change in either direction, and the next check then demands exactly
    // one more. Both print the collected alerts, which may tell why a file was refused.
    ASSERT_EVENTUALLY(controller->documents().size() != before)
        << alerts.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(controller->documents().size(), before + 1) << alerts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(alerts.isEmpty());
    // Canonical paths are compared, so a symbolic link in the temporary folder's path does not
    // make the same file look different.
    EXPECT_EQ(QFileInfo(controller->documents().back()->filePath()).canonicalFilePath(),
              QFileInfo(flat).canonicalFilePath());

    // Not a card at all: said, and nothing opens.
    const QString text = plenwick::test::tempPath(QStringLiteral("notes.bcard"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no card");
    // Closing writes the buffered text out, so the controller reads the whole content and not an
    // empty file.
    notes.close();
    EXPECT_EQ(controller->openDocumentWithContentsOfPath(text, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PanelOpeners, TheSidePanelShowsTheImageDepotAndTakesAPhotoLibraryFolder)
{
    // The catalogs are registered before the window is made, and TearDown removes both factories
    // again.
    CCCatalogClipartController::registerCatalog();
    CCCatalogPictureController::registerCatalog();
    // Drops the shared library object, so what an earlier test found is not taken for this one's.
    CCiPhoto::deleteSharedInstance();
    CCMainWindowController* window = frontWindow();

    ASSERT_TRUE(choose(QStringLiteral("Window>Clipart>Image Depot")));
    EXPECT_EQ(window->catalogTabView()->clipartSubViewWithIdentifier(), QStringLiteral("image depot"));
    auto* depot = window->findChild<CCGeneratorsBrowserView*>();
    ASSERT_TRUE(depot && depot->isVisible());
    EXPECT_TRUE(depot->isLoaded());
    ASSERT_TRUE(choose(QStringLiteral("Window>Clipart>Clipart Collection")));
    // The depot view is hidden rather than deleted when another clipart pane is chosen, so the
    // pointer stays usable here.
    EXPECT_FALSE(depot->isVisible());

    // No iPhoto library here: the pane says so and offers the chooser.
    ASSERT_TRUE(choose(QStringLiteral("Window>Import>iPhoto")));
    auto* pane = window->findChild<CCCatalogPictureView*>();
    ASSERT_TRUE(pane && pane->isVisible());
    ASSERT_TRUE(pane->libraryNotice()->isVisible());
    EXPECT_TRUE(pane->libraryNotice()->text().contains(QStringLiteral("No iPhoto library")));

    const QString library = plenwick::test::tempPath(QStringLiteral("Chosen Library"));
    // A folder left by an earlier run could already hold an album list, so it is removed and made
    // afresh.
    QDir(library).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(library));
    const QString empty = plenwick::test::tempPath(QStringLiteral("Not A Library"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // Answers the chooser the button opens with the folder; true once the
    // chooser is gone.
    const auto chooseFolder = [pane](const QString& folder) -> ::testing::AssertionResult {
        const auto chooser = plenwick::test::whenShown<QFileDialog>(
            [folder](QFileDialog& panel) { plenwick::test::chooseFile(panel, folder); });
        QTest::mouseClick(pane->chooseLibraryButton(), Qt::LeftButton);
        // A chooser that did not appear ends the helper here with that reason, instead of a later
        // and less clear timeout.
        if (::testing::AssertionResult shown = chooser->waitForAnswered(); !shown)
            return shown << " (the library chooser)";
        // The pane must have let go of the chooser before the helper returns, because the test
        // clicks the same button a second time for the other folder.
        return plenwick::test::waitUntil([pane] { return !pane->libraryChooser(); },
                                         "the library chooser closed");
    };
    // A folder without an album list is refused and nothing is stored.
    ASSERT_TRUE(chooseFolder(empty));
    EXPECT_TRUE(pane->libraryNotice()->text().contains(QStringLiteral("Not A Library")));
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()
                    .stringForKey(QStringLiteral("iPhotoLibraryPath"))
                    .isEmpty());

    // Builds a very small album list. The image is stored under the key "1", and the album's
    // KeyList names that same key. The picture a.jpg itself is not created, since the checks need
    // the album and not the image.
    QVariantMap image;
    image.insert(QStringLiteral("ImagePath"), QString(library + QStringLiteral("/a.jpg")));
    QVariantMap images;
    images.insert(QStringLiteral("1"), image);
    QVariantMap album;
    album.insert(QStringLiteral("Master"), true);
    album.insert(QStringLiteral("KeyList"), QVariantList{QStringLiteral("1")});
    QVariantMap albums;
    albums.insert(QStringLiteral("Master Image List"), images);
    albums.insert(QStringLiteral("List of Albums"), QVariantList{album});
    ASSERT_TRUE(platform::plist::writeFile(library + QStringLiteral("/AlbumData.xml"), albums,
                                           platform::plist::Format::Xml));
    ASSERT_TRUE(chooseFolder(library));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("iPhotoLibraryPath")),
              QFileInfo(library).absoluteFilePath());
    EXPECT_FALSE(pane->libraryNotice()->isVisible()) << "the library is found";
    // At least one album is asked for, not an exact number, so albums the library object might add
    // itself do not break the test.
    EXPECT_GE(CCiPhoto::sharedInstance()->albumsCount(), 1);
    // The shared object now knows this test's folder, so it is dropped for the tests that follow.
    CCiPhoto::deleteSharedInstance();
}

// On an X display: the window with the pages preview and the toolbar's
// pictures, and the windows the menus open, as a user sees them.
// PLENWICK_SCREENSHOT_DIR keeps the PNG files.
TEST_F(PanelOpeners, ScreenshotOfThePanelsTheMenusOpen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    const auto grab = [](QWidget* window, const char* name) {
        // A window that is not yet exposed has no reliable pixels to grab. On a timeout the
        // failure is recorded and a null image returned, so the remaining windows can still be
        // tried.
        if (!QTest::qWaitForWindowExposed(window, plenwick::test::kEventTimeoutMs)) {
            ADD_FAILURE() << name << ": the window did not come on screen";
            return QImage();
        }
        plenwick::test::drainEvents();
        // Grabs the pixels from the screen by window id, which includes what the display really
        // shows, rather than having the widget paint itself into an image.
        const QImage image = window->screen()->grabWindow(window->winId()).toImage();
        if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) +
                       QLatin1String(".png"));
        return image;
    };
    CCCatalogClipartController::registerCatalog();
    CCMainWindowController* window = frontWindow();
    // A fixed size gives the position check a known scale: at 1200 points wide, the panel's left
    // edge must lie beyond 600.
    window->resize(1200, 800);
    ASSERT_TRUE(choose(QStringLiteral("View>Show Pages Preview")));
    ASSERT_TRUE(choose(QStringLiteral("Window>Clipart>Image Depot")));
    const QImage shown = grab(window, "openers-pages-preview");
    ASSERT_FALSE(shown.isNull());
    // The panel takes the right edge of the canvas side.
    const QRect panel(window->pagesPreviewTabView()->mapTo(window, QPoint()),
                      window->pagesPreviewTabView()->size());
    EXPECT_GT(panel.width(), 100);
    EXPECT_GT(panel.left(), window->width() / 2);

    ASSERT_TRUE(choose(QStringLiteral("View>Customize Toolbar") + dots()));
    if (auto* dialog = window->findChild<QDialog*>(QStringLiteral("ToolbarCustomizeDialog"))) {
        grab(dialog, "openers-customize-toolbar");
        // The dialog is closed before the window is activated again, so that the next menu item
        // finds the document window in front.
        dialog->accept();
    }
    // The window's own items first: the help window takes the front.
    ASSERT_TRUE(activate(window));
    ASSERT_TRUE(choose(QStringLiteral("Insert>Image>Collage Layout") + dots()));
    grab(CCCollageGeneratorController::sharedCollageGeneratorController(), "openers-collage");
    menu->menus().last()->actions().value(0)->trigger();
    grab(HelpWindow::shared(), "openers-help");
}
