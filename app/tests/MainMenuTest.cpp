// The menu bar built offscreen: its menus, items, kinds, shortcuts, tags and
// bound key paths against the application's table; the shapes folder; a
// toggle writing through its binding; commands without a receiver disabled.

#include "app/ui/FloatingPanels.h"
#include "app/ui/MainMenu.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/FontManager.h"
#include "foundation/BindingGlue.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/ObjectController.h"
#include "platform/kvc/PropertyHost.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/Binder.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/IResponder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using platform::kvc::PropertyHost;

namespace {

// The front window's controller as the menu sees it.
class FakeWindowController : public PropertyHost
{
    Q_OBJECT
    Q_PROPERTY(QVariant currentSide READ currentSide WRITE setCurrentSide)
    Q_PROPERTY(QVariant zoomFitPage READ zoomFitPage WRITE setZoomFitPage)

public:
    // The bindings reach these properties by name, at the end of key paths such as
    // delegate.mainWCController.selection.currentSide.
    QVariant currentSide() const { return m_side; }
    void setCurrentSide(const QVariant& side) { m_side = side; }
    QVariant zoomFitPage() const { return m_fitPage; }
    void setZoomFitPage(const QVariant& value) { m_fitPage = value; }

    // The current side: with 1 the menu item reads "Show Front Side", with 0 "Show Back Side". It
    // is public so that a test can see what a binding wrote.
    QVariant m_side = 1;
    // A value other than zero puts the check mark on Fit Page.
    QVariant m_fitPage = 1;
};

// The application delegate: answers "mainWCController".
class FakeDelegate : public PropertyHost
{
    Q_OBJECT

public:
    // The object controller belongs to the tracker and is only borrowed here, so the tracker has
    // to live longer.
    explicit FakeDelegate(platform::kvc::ObjectController* controller) : m_controller(controller) {}

protected:
    const platform::kvc::PropertyTable& propertyTable() const override
    {
        // Built once and shared by all instances, which is why the getter works on the host it is
        // handed and captures nothing.
        static const platform::kvc::PropertyTable table = [] {
            platform::kvc::PropertyTable t;
            // Bound key paths start with delegate.mainWCController, so without this entry none of
            // them could get past the delegate.
            t.add(QStringLiteral("mainWCController"), [](const PropertyHost& host) {
                return platform::kvc::KeyValueCoding::fromObject(
                    static_cast<const FakeDelegate&>(host).m_controller);
            });
            return t;
        }();
        return table;
    }

private:
    platform::kvc::ObjectController* m_controller;
};

// Every item of a menu and its submenus, with its path of titles.
void collect(QMenu* menu, const QString& path, QList<std::pair<QString, QAction*>>& out)
{
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        const QString itemPath = path + QLatin1Char('>') + item->text();
        out.append({itemPath, item});
        // The item itself is listed in either case. Its submenu is entered only if it has entries
        // and the item carries neither a command nor a bound value of its own.
        if (item->menu() && !item->menu()->actions().isEmpty() &&
            platform::ActionRouter::commandOf(item).isEmpty() &&
            !platform::Binder::isBound(item, QStringLiteral("value")))
            collect(item->menu(), itemPath, out);
    }
}

// Builds the whole menu bar with its own tracker and router, so enabling and dispatch depend only
// on what a test registers. A bound item finds its value through the delegate and the tracker's
// controller, and a command item finds its receiver through the router. The items are flattened
// into a list so that tests can name them by path.
class MainMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the menu is built, because the tests compare the titles with the English text
        // from these tables.
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        tracker = std::make_unique<platform::FrontWindowTracker>();
        router = std::make_unique<platform::ActionRouter>(tracker.get());
        delegate = std::make_unique<FakeDelegate>(tracker->mainWCController());
        // The context is shared between tests and keeps a plain pointer, so TearDown has to take
        // the delegate out again.
        platform::kvc::ApplicationContext::shared()->setDelegate(delegate.get());
        shapes = plenwick::test::tempPath(QStringLiteral("shapes"));
        QDir().mkpath(shapes + QStringLiteral("/deeper"));
        // Two of these six are meant to reach the shapes menu, d.pdf and e.tiff. The files stay
        // empty, so the listing can go by their names alone, and `deeper` makes it look into
        // subfolders.
        for (const char* name : {"a.eps", "b.ps", "deeper/c.hpi", "deeper/d.pdf", "e.tiff", "f.txt"}) {
            QFile file(shapes + QLatin1Char('/') + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        MainMenuSources sources;
        sources.router = router.get();
        sources.basicShapePath = shapes;
        // createMainMenu returns a plain pointer, and the fixture owns the menu from here.
        menu.reset(MainMenu::createMainMenu(sources));
        // The list holds pointers to actions of the menu, so it is of use only while the menu
        // exists.
        for (QMenu* m : menu->menus())
            collect(m, m->title(), items);
    }
    void TearDown() override
    {
        // The menu goes first, so its bindings end while the delegate they pass through is still
        // set.
        menu.reset();
        platform::kvc::ApplicationContext::shared()->setDelegate(nullptr);
    }

    QAction* item(const QString& path) const
    {
        for (const auto& [p, a] : items)
            if (p == path)
                return a;
        // A missing path fails the test but does not stop it, so the caller has to deal with the
        // null it gets.
        ADD_FAILURE() << "no item " << path.toStdString();
        return nullptr;
    }

    // Members are destroyed in reverse order, so the tracker, which the router and the delegate
    // refer to, has to be declared before them.
    std::unique_ptr<platform::FrontWindowTracker> tracker;
    std::unique_ptr<platform::ActionRouter> router;
    std::unique_ptr<FakeDelegate> delegate;
    std::unique_ptr<MainMenu> menu;
    QString shapes;
    QList<std::pair<QString, QAction*>> items;
};

TEST_F(MainMenuTest, MenusAndItemsFollowTheTable)
{
    QStringList titles;
    for (QMenu* m : menu->menus())
        titles.append(m->title());
    // Formatting the bare placeholder yields the application's name itself, which is also the
    // title of the first menu.
    const QString app = formatWithAppName(QStringLiteral("%@"));
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(),
              QStringList({app, "File", "Edit", "Insert", "View", "Format", "Window", "Help"})
                  .join(QLatin1Char('|'))
                  .toStdString());

    auto titlesOf = [](QMenu* m) {
        QStringList list;
        // Separators become "-", so one string shows titles, order and grouping, and a failure
        // prints both menus in full.
        for (QAction* a : m->actions())
            list.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return list.join(QLatin1Char('|')).toStdString();
    };
    auto joined = [](const QStringList& list) { return list.join(QLatin1Char('|')).toStdString(); };
    const QString dots = QString(QChar(0x2026));
    EXPECT_EQ(titlesOf(menu->menus().at(0)),
              joined(QStringList{"About " + app, "-", "Check for Updates" + dots, "Preferences" + dots, "-",
                           "Hide " + app, "Hide Others", "Show All", "-", "Quit " + app}));
    EXPECT_EQ(titlesOf(menu->menus().at(1)),
              joined(QStringList{"New", "New from Assistant" + dots, "Open" + dots, "Open Recent", "-",
                           "Close", "Save", "Save As" + dots, "Save as Template" + dots,
                           "Export" + dots, "Revert to Saved", "-", "Change Layout" + dots, "-",
                           "Update Linked Data", "-", "Calibrate Printer" + dots,
                           "Print for Several People" + dots, "Print Multiple Designs" + dots,
                           "Print" + dots, "-", "Order Cards Online" + dots}));
    // No window is registered yet, so the items whose titles change are compared in the wording
    // they have without a selection.
    EXPECT_EQ(titlesOf(menu->menus().at(4)),
              joined(QStringList{"Zoom In", "Zoom Out", "Actual Size", "-", "Fit Width", "Fit Height",
                           "Fit Page", "-", "Hide Rulers", "Show Pages Preview", "Show Front Side", "Toggle Preview Mode",
                           "Show Foreground", "Hide Foreground Objects", "-", "Hide Toolbar",
                           "Customize Toolbar" + dots, "-", "Exit Full Screen"}));

    // path, command or bound key path, shortcut, tag, check mark shown
    struct Row
    {
        const char* path;
        // The command if the item has one, otherwise the key path bound to its value. Empty means
        // that it has neither, as with Bold and Italic.
        const char* target;
        // In Qt's portable notation, where the last plus of "Ctrl+Meta++" is the key itself. Empty
        // stands for no shortcut.
        const char* shortcut;
        // An item without a tag also reads as 0, because an unset property converts to 0.
        int tag;
        bool checkable;
    };
    // A sample from every menu but the application's, with emphasis on items that differ in kind:
    // plain commands, bound toggles, tagged items and nested submenus.
    const Row rows[] = {
        {"File>New", "newDocument:", "Ctrl+N", 0, false},
        {"File>Save as Template…", "saveDocumentAsTemplate:", "Ctrl+Alt+Shift+S", 0, false},
        {"File>Export…", "saveDocumentTo:", "Ctrl+Alt+E", 0, false},
        {"File>Change Layout…", "delegate.mainWCController.selection.openChangeLayoutDialog", "", 0, false},
        {"Edit>Redo", "redo:", "Ctrl+Shift+Z", 0, false},
        {"Edit>Paste and Match Style", "pasteAsPlainText:", "Ctrl+Alt+Shift+V", 0, false},
        {"Edit>Delete", "delete:", "Backspace", 0, false},
        {"Edit>Find>Find…", "performFindPanelAction:", "Ctrl+F", 1, false},
        {"Edit>Find>Find Previous", "performFindPanelAction:", "Ctrl+Shift+G", 3, false},
        {"Edit>Find>Use Selection for Find", "performFindPanelAction:", "Ctrl+E", 7, false},
        {"Insert>Barcode>QR Code", "insertBarcode:", "", 0, false},
        {"Insert>Image>From File…", "insertImage:", "Ctrl+Alt+I", 0, false},
        {"Insert>Image>Search on the Internet…", "delegate.mainWCController.selection.searchInternet", "", 0, false},
        {"View>Zoom In", "zoomIn:", "Ctrl+Meta++", 301, false},
        {"View>Actual Size", "setZoom100:", "", 303, false},
        {"View>Fit Page", "delegate.mainWCController.selection.zoomFitPage", "Ctrl+Meta+P", 0, true},
        {"View>Show Front Side", "delegate.mainWCController.selection.currentSide", "", 0, false},
        {"View>Exit Full Screen", "delegate.mainWCController.selection.fullScreenMode", "Ctrl+Meta+F", 0, false},
        {"Format>Font>Bold", "", "Ctrl+B", 2, false},
        {"Format>Font>Italic", "", "Ctrl+I", 1, false},
        {"Format>Font>Bigger", "delegate.mainWCController.selection.selectedComponentsController.selectedObjects.textIncreseFontSize", "Ctrl++", 0, false},
        {"Format>Font>Kern>Tighten", "tightenKerning:", "", 0, false},
        {"Format>Font>Baseline>Rise", "raiseBaseline:", "Alt+Up", 0, false},
        {"Format>Text>Hyphenation", "delegate.mainWCController.selection.selectedComponentsController.selectedObjects.textHyphenation", "", 0, true},
        {"Format>Add Shadow", "delegate.mainWCController.selection.selectedComponentsController.selectedObjects.hasShadow", "", 0, true},
        {"Format>Bring Forward", "selectedStepFront:", "Ctrl+Alt+F", 0, false},
        {"Format>Ungroup", "delegate.mainWCController.selection.ungroupSelectedGroups", "Ctrl+Alt+Shift+G", 0, false},
        {"Format>Align>Left Edges", "delegate.mainWCController.selection.alignComponentsLeft", "", 0, false},
        {"Window>Close Window", "performClose:", "", 0, false},
        {"Window>Inspector>Document", "changeSheet:", "Ctrl+1", 1, true},
        {"Window>Inspector>Alignment", "changeSheet:", "Ctrl+6", 6, true},
        {"Window>Import>Photos", "photosCollection:", "", 0, false},
        {"Window>Colors", "orderFrontColorPanel:", "Ctrl+Shift+C", 0, false},
        {"Window>Fonts", "orderFrontFontPanel:", "", 0, false},
        {"Help>Video Tutorials", "showWellcomeWindow:", "", 0, false},
        {"Insert>Page Number…", "openSmartFieldEditorForPages", "", 0, false},
        {"Insert>Image>Collage Layout…", "delegate.mainWCController.selection.openCollageGenerator", "", 0, false},
        {"View>Show Pages Preview", "togglePagesPreviewPanel:", "", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // The paths contain the ellipsis character, which takes several bytes in the source, so
        // they must be decoded as UTF-8.
        QAction* a = item(QString::fromUtf8(row.path));
        // item() has already reported the failure, and the remaining rows are still worth
        // checking.
        if (!a)
            continue;
        const QString target = QString::fromUtf8(row.target);
        const QString command = QString::fromLatin1(platform::ActionRouter::commandOf(a));
        const QString keyPath = platform::Binder::keyPathOf(a, QStringLiteral("value"));
        // A command takes precedence over a key path. File>New gives "newDocument:", while
        // View>Fit Page has no command and is compared by its binding.
        EXPECT_EQ((command.isEmpty() ? keyPath : command).toStdString(), target.toStdString());
        EXPECT_EQ(a->shortcut(), QKeySequence::fromString(QString::fromUtf8(row.shortcut)))
            << a->shortcut().toString().toStdString();
        EXPECT_EQ(a->property("tag").toInt(), row.tag);
        EXPECT_EQ(a->isCheckable(), row.checkable);
    }
    // Barcode items carry their number in data(), not in the tag.
    EXPECT_EQ(item(QStringLiteral("Insert>Barcode>Data Matrix ASCII"))->data().toInt(), 9);
    EXPECT_EQ(menu->menus().at(3)->menuAction()->property("tag").toInt(), 200);
    EXPECT_EQ(menu->openRecentMenu()->objectName(), QStringLiteral("NSRecentDocumentsMenu"));
    EXPECT_EQ(menu->windowsMenu(), menu->menus().at(6));

    // One item per shortcut, so none is ambiguous; application-wide.
    QHash<QString, QString> seen;
    // `seen` maps each shortcut to the path that had it before, so a clash can name both items.
    for (const auto& [path, a] : items) {
        if (a->shortcut().isEmpty())
            continue;
        EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut) << path.toStdString();
        // The portable text does not depend on the language, so equal shortcuts give equal keys
        // and the check of the prefix below can rely on the spelling.
        const QString key = a->shortcut().toString();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString() << ": " << path.toStdString()
                                         << " and " << seen.value(key).toStdString();
        seen.insert(key, path);
        // Desktops keep Ctrl+Alt with arrows and Ctrl+Alt+T for themselves.
        EXPECT_FALSE(key.startsWith(QLatin1String("Ctrl+Alt+")) &&
                     (key.endsWith(QLatin1String("Left")) || key.endsWith(QLatin1String("Right")) ||
                      key == QLatin1String("Ctrl+Alt+T")))
            << key.toStdString();
    }
}

// Relies on the files laid out by SetUp and looks first at the menu as it was built, then at
// refilling it directly.
TEST_F(MainMenuTest, ShapesFolderListsBitmapsAndPdfsOnly)
{
    QStringList titles;
    for (QAction* a : menu->shapesMenu()->actions()) {
        titles.append(a->text());
        EXPECT_EQ(platform::ActionRouter::commandOf(a), "replaceBasicShapeWithMenu:");
        // The action has to carry the shape's name itself, since the same command serves all
        // entries.
        EXPECT_EQ(a->data().toMap().value(QStringLiteral("shapeName")).toString(), a->text());
    }
    // Titles are file names without extension, and d from the subfolder stands in the same flat
    // list as e.
    EXPECT_EQ(titles, (QStringList{"d", "e"}));

    // Filling again empties first; a missing folder leaves it empty.
    MainMenu::fillShapesMenu(menu->shapesMenu(), shapes);
    // Adding without emptying would give 4 entries here.
    EXPECT_EQ(menu->shapesMenu()->actions().size(), 2);
    MainMenu::fillShapesMenu(menu->shapesMenu(), shapes + QStringLiteral("/missing"));
    // The entries of the former folder must be gone too, not just left as they were.
    EXPECT_TRUE(menu->shapesMenu()->actions().isEmpty());
}

// Follows one binding in both directions: from the front window's controller to the title and
// check mark, and from a triggered item back to the controller.
TEST_F(MainMenuTest, BoundItemsFollowTheFrontWindowAndWriteThroughBindings)
{
    QAction* side = item(QStringLiteral("View>Show Front Side"));
    QAction* fitPage = item(QStringLiteral("View>Fit Page"));
    // Both are used without further checks below, so a missing item has to end the test here.
    ASSERT_TRUE(side && fitPage);
    // No front window: no selection, disabled.
    EXPECT_FALSE(side->isEnabled());
    EXPECT_FALSE(fitPage->isEnabled());

    QMainWindow window;
    FakeWindowController controller;
    QMenuBar* bar = menu->installMenuBar(&window);
    EXPECT_EQ(window.menuBar(), bar);
    EXPECT_EQ(bar->actions().size(), 8);
    // Registering ties the window to its controller; the controller counts as front once the
    // window is active.
    tracker->addDocumentWindow(&window, &controller);
    window.show();
    window.activateWindow();
    // Activation is carried out by the window system after the call returns, so it has to be
    // waited for before the tracker is asked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, plenwick::test::kEventTimeoutMs))
        << "the window did not become active";
    ASSERT_EQ(tracker->frontController(), &controller);

    EXPECT_TRUE(side->isEnabled());
    EXPECT_EQ(side->text(), QStringLiteral("Show Front Side")) << "side 1 is current";
    EXPECT_TRUE(fitPage->isChecked());
    // The write goes through the delegate and the tracker's controller to setCurrentSide of the
    // front window's controller.
    side->trigger();
    EXPECT_EQ(controller.m_side.toInt(), 0) << "the toggle writes side 0";
    // The fake sends no change signal of its own, yet the title has to follow the value just
    // written.
    EXPECT_EQ(side->text(), QStringLiteral("Show Back Side"));
}

// Checks the same Delete item with the focus first on the window and then in a text field, and
// compares where the deletion ends up.
TEST_F(MainMenuTest, CommandsWithoutReceiverAreDisabledAndDeleteSparesAFocusedField)
{
    // A document window that takes delete: and zoomIn:.
    class Window : public QMainWindow, public platform::IResponder
    {
    public:
        bool respondsToCommand(const QByteArray& c) const override
        {
            // With just these two commands accepted, other items whose commands have no receiver
            // must come out disabled.
            return c == "delete:" || c == "zoomIn:";
        }
        // Keeps the commands in order of arrival, so a test can see both what was sent and how
        // often.
        void performCommand(const QByteArray& c, QObject*) override { received.append(c); }
        QList<QByteArray> received;
    } window;
    auto* field = new QLineEdit(&window);
    window.setCentralWidget(field);
    menu->installMenuBar(&window);
    FakeWindowController controller;
    tracker->addDocumentWindow(&window, &controller);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, plenwick::test::kEventTimeoutMs))
        << "the window did not become active";

    QAction* del = item(QStringLiteral("Edit>Delete"));
    QAction* zoomIn = item(QStringLiteral("View>Zoom In"));
    QAction* unknown = item(QStringLiteral("Edit>Edit in Scriptane 2"));
    // Takes the focus away from the text field, so that Delete is meant for the window.
    window.setFocus();
    ASSERT_EVENTUALLY(QApplication::focusWidget() == &window) << "the window did not take the focus";
    // The enabled states are worked out anew here, so the checks do not depend on when the router
    // would next do it.
    router->validateAll();
    EXPECT_TRUE(zoomIn->isEnabled());
    EXPECT_TRUE(del->isEnabled());
    EXPECT_FALSE(unknown->isEnabled()) << "no receiver yet";
    // Backspace is the shortcut of Edit>Delete, so the key arrives at the window as the command
    // "delete:".
    QTest::keyClick(&window, Qt::Key_Backspace);
    EXPECT_EQ(window.received, QList<QByteArray>{"delete:"});

    field->setFocus();
    ASSERT_EVENTUALLY(QApplication::focusWidget() == field) << "the field did not take the focus";
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace has to be left to the field, turning "ab" into "a". Taken as the menu's shortcut
    // it would have sent the window a second command.
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    del->trigger(); // the menu item too edits the field
    EXPECT_EQ(field->text(), QString());
    // Still the one entry from the first part: neither the key nor the menu item added another.
    EXPECT_EQ(window.received, QList<QByteArray>{"delete:"}) << "the selection was not deleted";
}

// Takes both panels through being shown, stored and restored. The panels are shared objects, so
// the test also has to leave them hidden.
TEST_F(MainMenuTest, FontsTogglesThePanelAndVisibilityIsKeptAtQuit)
{
    // The flags are written to the shared defaults, so these are pointed at a temporary file for
    // this test.
    platform::UserDefaults::standardUserDefaults().setFilePath(
        plenwick::test::tempPath(QStringLiteral("panels.plist")));
    FloatingPanels panels;
    // `panels` lives only in this test while the router belongs to the fixture, hence the reset to
    // null at the end.
    router->setApplicationResponder(&panels);
    // A window in front, so that the chain reaches the application.
    QMainWindow window;
    menu->installMenuBar(&window);
    FakeWindowController controller;
    tracker->addDocumentWindow(&window, &controller);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, plenwick::test::kEventTimeoutMs))
        << "the window did not become active";

    QAction* fonts = item(QStringLiteral("Window>Fonts"));
    QAction* colors = item(QStringLiteral("Window>Colors"));
    // The application responder was set after the menu was built, so the items have to be
    // validated again to find it.
    router->validateAll();
    // Triggering a disabled action does nothing, and the checks below would then fail for a
    // misleading reason.
    ASSERT_TRUE(fonts->isEnabled());
    auto* manager = platform::FontManager::sharedFontManager();
    fonts->trigger();
    EXPECT_TRUE(manager->isFontPanelVisible());
    // One call stores the state of both panels, so the flag of the hidden one is written as false.
    FloatingPanels::storeVisibility();
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("QVFontPanelVisible")));
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("QVColorPanelVisible")));
    // The same item hides the panel again, so the next storing has to turn the font flag from true
    // to false.
    fonts->trigger();
    EXPECT_FALSE(manager->isFontPanelVisible());

    colors->trigger();
    EXPECT_TRUE(platform::ColorPanel::shared()->isVisible());
    FloatingPanels::storeVisibility();
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("QVColorPanelVisible")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("QVFontPanelVisible")));

    // The next run shows what was shown.
    platform::ColorPanel::shared()->close();
    // The color panel was closed just before without storing, so only the saved flag can bring it
    // back. The font flag is false, and that panel has to stay hidden.
    FloatingPanels::restoreVisibility();
    EXPECT_TRUE(platform::ColorPanel::shared()->isVisible());
    EXPECT_FALSE(manager->isFontPanelVisible());
    // The shared panel outlives this test and would otherwise stay open for later ones.
    platform::ColorPanel::shared()->close();
    router->setApplicationResponder(nullptr);
}

} // namespace

#include "MainMenuTest.moc"
