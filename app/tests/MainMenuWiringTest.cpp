// The whole application as a user meets it through the menu bar: the real
// document controller, the services the start-up installs, the real main
// menu and real document windows with their canvas and wrappers. Every item
// of the menu bar has a row in kMenuTable below, with its enabled state in
// the four states a user sees (no document; a document with nothing
// selected; a text box selected; a text being edited) and, for an item that
// works, a check that triggers it once (QAction::trigger, as a click does)
// and asserts its effect. An item that cannot work here says why instead.
//
// A new menu item fails MenusHoldExactlyTheItemsOfTheTable until it has a
// row; a new row is one line (see MenuRow). An item that can be enabled
// fails EveryItemThatCanBeEnabledIsCheckedOrSaysWhyNot until its row has a
// check (or kMoreChecks one) or a reason. Checks of the same shape share a
// table of cases (kOpeners, kToggles, kZooms, kInsertions, kFindCases).
//
// The hooks the wrappers and the canvas send to the window are tested here
// too, on the real window.

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "app/ui/CCDocumentController.h"
#include "app/ui/CPreferencesController.h"
#include "app/ui/FloatingPanels.h"
#include "app/ui/MainMenu.h"
#include "app/ui/PlenwickApplication.h"
#include "barcodes/CQVBarCode.h"
#include "barcodes/ui/CBarcodeReaderController.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "foundation/LocalizedStringHook.h"
#include "inspector/CComponent.h"
#include "inspector/ui/InspectorController.h"
#include "layouts/TemplateCategories.h"
#include "layouts/ui/CTemplateListController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CMainWindowController.h"
#include "canvas/ui/CCDocScrollView.h"
#include "mainwindow/ui/TextFindPanel.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVDocument.h"
#include "objects/CQVTextExt.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/StringTable.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/Binder.h"
#include "platform/ui/TextEditingView.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <cstring>
#include <map>
#include <set>

namespace {

// The values are indexes: they pick the mark in MenuRow::enabled and the name in kStateNames, so
// the order here, the order of the marks and the order of the names must change together. The two
// text states come last because the run of the checks tests `state >= TextSelected` to know that a
// text box is needed.
enum State
{
    NoDocument,
    EmptyDocument,
    TextSelected,
    TextEditing,
    StateCount,
    // Lies outside the index range on purpose. A row that has a check must not keep this value,
    // since the run of the checks uses the state as an index into kStateNames;
    // EveryItemThatCanBeEnabledIsCheckedOrSaysWhyNot refuses such a row.
    NotTriggered = -1,
};

// One name per state, in the order of State; failure messages and the trace of a running check
// read it by index.
const char* const kStateNames[] = {"no document", "empty document", "text selected",
                                   "text editing"};

// Declared ahead of the fixture so that a row can hold a pointer to its check. A plain function
// pointer keeps the tables constant and simple: what a check needs to know about its row, it reads
// from the fixture, above all from `path`.
class MenuWiringTest;
using Check = void (*)(MenuWiringTest& t);

// One item of the menu bar.
//   path     the titles from the menu bar down, joined by '>', as shown
//            (an ellipsis is the one character "…");
//   enabled  one mark per state, in the order of State: 'E' enabled,
//            '-' disabled, '*' not compared (it depends on the machine);
//   state    where `check` runs (NotTriggered: not triggered, see reason);
//   check    triggers the item (t.trigger(path)) and asserts its effect;
//   reason   why an item is not triggered here.
struct MenuRow
{
    // Also the key by which the tables of cases find their entry, so the text must be the same
    // there, character for character. A path ending in ">*" stands for a whole list of items whose
    // titles are not known in advance.
    const char* path;
    // "-EEE", for example, reads: disabled without a document, enabled in the three other states.
    // The string must have StateCount marks, as it is read by index. Rows of kMoreChecks leave it
    // empty, because there only path, state and check are used.
    const char* enabled;
    // With this default a row may consist of path and marks alone, as "Format>Font>Bigger" does;
    // its checks then have to stand in kMoreChecks, or the coverage test fails.
    int state = NotTriggered;
    Check check = nullptr;
    const char* reason = nullptr;
};

// What a modal window that came up while an item ran was.
struct ShownModal
{
    // The strings are copied out while the window is up, because it is closed or answered right
    // after it has been noted and may be gone when a check asks about it.
    QString className;
    QString title;
    QStringList classes; // its class and those it derives from
};

// A window as the checks name it: its class, the classes it derives from,
// and its object name after a '#'.
QStringList classChain(const QObject* object)
{
    // Goes from the object's actual class up to QObject. A QFileDialog named "x" gives
    // QFileDialog, QDialog, QWidget, QObject and "#x", so a check can ask for a base class, or for
    // the name when the class says too little. Class names come with their namespace, as in
    // "contacts::CPrintMultDlgController".
    QStringList classes;
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        classes << QString::fromLatin1(meta->className());
    // Without this condition an unnamed window would add a bare "#" to the list, which names
    // nothing.
    if (!object->objectName().isEmpty())
        classes << u'#' + object->objectName();
    return classes;
}

// The one document controller and menu of the process, as main() makes
// them; kept until the process ends, like the application's own.
struct Application
{
    // Both objects are created once and are not deleted by the tests. Fixtures come and go while
    // these stay, so whatever a fixture hooks into them has to be taken out again in TearDown.
    CCDocumentController* controller = nullptr;
    MainMenu* menu = nullptr;
};

// Builds the application on the first call and hands out the same one afterwards. The order
// matters: the services, the menu sources and the menu all take the controller, and the
// recent-files and windows menus can be attached only once the main menu exists.
Application& application()
{
    static Application app;
    if (!app.controller) {
        app.controller = new CCDocumentController;
        app.controller->setNextResponder(new FloatingPanels(app.controller));
        installApplicationServices(*app.controller);
        // The sources have to be filled in before createMainMenu() runs, since they are handed
        // over in that call.
        MainMenuSources sources;
        sources.documentController = app.controller;
        sources.inspector = InspectorController::shared();
        sources.inspectorSheets = InspectorController::sheets();
        sources.preferencesController = CPreferencesController::sharedPreferencesController();
        sources.templateListController = CTemplateListController::shared();
        app.menu = MainMenu::createMainMenu(sources, app.controller);
        app.controller->attachOpenRecentMenu(app.menu->openRecentMenu());
        app.controller->attachWindowsMenu(app.menu->windowsMenu());
    }
    return app;
}

QString shownText(const QAction* item)
{
    // QAction writes a literal ampersand as "&&", because a single one marks the mnemonic. "Fill
    // && Shadow" becomes "Fill & Shadow", which is how the table spells it. A single ampersand is
    // left in place, so a title with a mnemonic would show it in its path.
    return QString(item->text()).replace(QLatin1String("&&"), QLatin1String("&"));
}

void collect(QMenu* menu, const QString& path, std::map<QString, QAction*>& out)
{
    // Walks the menu depth first and puts only the items a user can choose into `out`. The path
    // grows by one title per level: "Format", then "Format>Font", then "Format>Font>Bold".
    // Separators and submenus that merely hold items get no entry.
    for (QAction* item : menu->actions()) {
        // The list of open windows is the document controller's, not the menu's.
        if (item->isSeparator() || item->property("pwWindowListItem").toBool())
            continue;
        // A toggle is listed by both its titles ("Hide Toolbar / Show Toolbar").
        const QStringList toggle = item->property("toggleTitles").toStringList();
        // Taking both titles makes the path independent of which one is showing when the items are
        // collected. The same row therefore finds the item whether the toolbar happens to be
        // visible or hidden, and still finds it after the item has been triggered.
        const QString itemPath =
            path + QLatin1Char('>') +
            (toggle.size() == 2 ? QString(toggle.join(QLatin1String(" / "))).replace(QLatin1String("&&"), QLatin1String("&"))
                                : shownText(item));
        // A submenu is entered only if its own item does nothing. An item that carries a command
        // or has its value bound counts as one item, although it has a menu, and what that menu
        // holds is not listed.
        if (item->menu() && platform::ActionRouter::commandOf(item).isEmpty() &&
            !platform::Binder::isBound(item, QStringLiteral("value"))) {
            collect(item->menu(), itemPath, out);
            continue;
        }
        // The map keeps the first action if two items have the same path; paths are expected to be
        // unique within the menu bar.
        out.emplace(itemPath, item);
    }
}

// The members are public because the checks are free functions that work on the fixture.
// GoogleTest makes a new fixture for each test, so the lists below start empty, while the
// controller and the menu are the same ones throughout the process.
class MenuWiringTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Set before application() builds anything, so what the controller and the menu read or
        // write through these defaults goes to a temporary file and not to the user's own
        // settings.
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("wiring-defaults.plist")));
        // The menu titles are looked up in these strings, and the paths in the table are made of
        // the titles. The folder must therefore be known before the menu is created.
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        Application& app = application();
        controller = app.controller;
        // Other tests of this program reset what they registered; the
        // application's registrations hold again for these.
        CMainWindowController::registerWindowController();
        // The window hands over the core objects and gets their wrappers back, each packed in a
        // QVariant. An empty selection gives an empty list.
        CCMainWindowController::setWrapperLookup([](const std::vector<CQVComponent*>& objects) {
            QVariantList wrappers;
            for (CComponent* wrapper : cComponentsFromQVComps(objects))
                wrappers << platform::kvc::KeyValueCoding::fromObject(wrapper);
            return wrappers;
        });
        MainMenu* menu = app.menu;
        // The lambda copies the menu pointer, not a reference to the local variable, since it is
        // called later, for windows that are made after SetUp has returned.
        CCMainWindowController::setWindowDecorator(
            [menu](CCMainWindowController& window) { menu->installMenuBar(&window); });
        platform::kvc::ApplicationContext::shared()->setDelegate(controller);
        platform::ActionRouter::shared()->setApplicationResponder(controller);
        // The lambda captures this fixture, but the controller outlives it. TearDown must replace
        // the presenter, otherwise an alert in a later test would write into a destroyed object.
        // Noting alerts also keeps a run from stopping at one nobody can answer.
        controller->setAlertPresenter([this](const QString& title, const QString& text) {
            alerts << title + QLatin1Char(' ') + text;
        });
        // What the Find items find is the application's; it starts empty.
        TextFindPanel::setFindString(QString());
        // Collected anew for each test from the one menu. The map holds pointers to the menu's own
        // actions, so it owns nothing.
        items.clear();
        for (QMenu* m : app.menu->menus())
            collect(m, m->title().replace(QLatin1String("&&"), QLatin1String("&")), items);

        // Every modal window is noted and closed (or answered) as it is shown.
        modalWatch = std::make_unique<plenwick::test::ShownWindowWatch>(
            [](QWidget& window) { return window.isModal(); },
            [this](QWidget& modal) {
                // Noted before it is answered, so the entry is already there when a modal call
                // returns to the check that caused it. modalShownSince() and windowsShownBy()
                // depend on this.
                shownModals.push_back({QString::fromLatin1(modal.metaObject()->className()),
                                       modal.windowTitle(), classChain(&modal)});
                // An answer of true means the window has been dealt with. With false, or with no
                // answer installed, the window is dismissed below, so a modal window nobody
                // expected does not hold up the run.
                if (modalAnswer && modalAnswer(&modal))
                    return;
                plenwick::test::dismiss(modal);
            },
            -1);
    }

    void TearDown() override
    {
        // The answer goes first and the watch last: a window that comes up while the documents
        // close is then still noticed and dismissed, but no longer handed to a lambda left behind
        // by a check.
        modalAnswer = {};
        closeAll();
        modalWatch.reset();
        // From here on the hooks that SetUp installed are taken out, because the controller, the
        // router and the application context live on after this fixture is gone.
        controller->setAlertPresenter({});
        TextFindPanel::setFindString(QString());
        platform::kvc::ApplicationContext::shared()->setDelegate(nullptr);
        platform::ActionRouter::shared()->setApplicationResponder(nullptr);
        CCMainWindowController::setWindowDecorator({});
        platform::UserDefaults::standardUserDefaults().setFilePath(QString());
    }

    // ---- States -------------------------------------------------------------------------
    void closeAll()
    {
        // Closes from the end of the list until it is empty. The loop ends only because
        // closeDocument() takes the document off the list; a close that leaves it there would keep
        // the loop running. The undo steps are dropped first, while the document still exists.
        while (!controller->documents().empty()) {
            CDocument* document = controller->documents().back().get();
            document->undoManager()->removeAllActions();
            controller->closeDocument(document);
        }
        // A closed document's window goes with the document's deferred
        // deletion; until then it is still the front window, and a panel
        // opened on it would be deleted with it.
        plenwick::test::drainEvents();
    }

    // Each state builds on the one before: a shown and active window, then a text box with "Hello
    // world", then either the box selected or its last word selected in editing. An ASSERT in here
    // leaves only this function, so callers have to look at HasFatalFailure() or at `window` and
    // `frame` before they go on.
    void enter(int state)
    {
        closeAll();
        if (state == NoDocument)
            return;
        document = controller->newDocument();
        ASSERT_NE(document, nullptr);
        // Stays null if the document has another kind of window controller; the next line then
        // ends the set-up before the window is used.
        window = dynamic_cast<CCMainWindowController*>(document->windowController());
        ASSERT_NE(window, nullptr);
        window->show();
        // The floating panels come up with the first window; the offscreen
        // platform activates each window it shows (a desktop leaves a panel
        // shown without activating it), and no window by request.
        QCoreApplication::processEvents();
        // Done after the events have run, because the panels that come up with the window may have
        // taken the activation from it.
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, plenwick::test::kEventTimeoutMs))
            << "the document window did not become active";
        QCoreApplication::processEvents();
        if (state == EmptyDocument)
            return;
        // A new text box is left in editing, as the user gets it.
        trigger("Insert>Text Box");
        // Kept in `frame` for the checks. It goes on naming this box even when a check later
        // selects something else, such as a duplicate.
        frame = selectedFrame();
        ASSERT_NE(frame, nullptr);
        platform::TextEditingView* view = textView();
        ASSERT_NE(view, nullptr) << "the new text box is edited";
        // Typed as key events and not written into the text storage, so the text passes through
        // the editing view as a user's typing does and leaves an undo step that the Undo and Redo
        // checks can use.
        QTest::keyClicks(view, QStringLiteral("Hello world"));
        if (state == TextSelected) {
            // Editing has to end before the box is selected as an object. The focus then goes to
            // the canvas, so that Edit>Delete, for instance, removes the box and not some
            // characters.
            window->endAnyEditing();
            window->selectOnly(frame);
            window->documentView()->setFocus();
        } else {
            // Location 6, length 5: "Hello " takes the places 0 to 5, so exactly "world" is
            // selected. The checks rely on it when they read the attributes at 7 as selected text
            // and those at 1 as text outside the selection.
            view->setSelectedRange({6, 5});
        }
        settle();
    }

    CQVTextExt* selectedFrame() const
    {
        CQVCoreView* view = window ? window->qvView() : nullptr;
        // Null without a window or a canvas, with nothing selected, and with several objects
        // selected. The cast below adds a fourth case: a single selected object that is not a text
        // box.
        if (!view || view->selection().size() != 1)
            return nullptr;
        return dynamic_cast<CQVTextExt*>(view->selection().front());
    }

    platform::TextEditingView* textView() const
    {
        // Null when no text is being edited. Checks use this to tell whether editing has begun or
        // ended, so they must test it before they use the view.
        return window ? window->editingTextView() : nullptr;
    }

    QString frameText() const
    {
        // Reads the box made by enter(), not the selected one. After Duplicate it therefore still
        // gives the text of the original. Without a box or a storage the result is an empty
        // string.
        return frame && frame->textStorage() ? frame->textStorage()->string() : QString();
    }

    // ---- Items ----------------------------------------------------------------------------
    QAction* item(const QString& path) const
    {
        // The path must be complete and spelled as shown, with no ">*". An unknown path is noted
        // as a failure but does not end the test, so the caller gets null and has to check it.
        const auto it = items.find(path);
        if (it == items.end()) {
            ADD_FAILURE() << "no menu item " << path.toStdString();
            return nullptr;
        }
        return it->second;
    }

    // Validates the menus as they are before they open.
    void settle()
    {
        // The events run first, so that pending changes of selection or focus are done before the
        // items are validated. They run again afterwards to let whatever the validation posted
        // take effect.
        QCoreApplication::processEvents();
        platform::ActionRouter::shared()->validateAll();
        QCoreApplication::processEvents();
    }

    bool isEnabled(QAction* action)
    {
        // Sends the signal QMenu sends before it opens, so that slots connected to it bring the
        // items up to date without a menu appearing on screen. Some checks call this function just
        // for that and ignore the result. An action whose parent is not a QMenu is read as it
        // stands.
        if (auto* menu = qobject_cast<QMenu*>(action->parent()))
            emit menu->aboutToShow();
        return action->isEnabled();
    }

    void trigger(const char* path)
    {
        // The order is that of a user's click: the menus are validated, the item is found, it must
        // be enabled, and only then does it run. A disabled item is a failure here, since no user
        // could choose it. The ASSERTs leave only this function, and the calling check goes on.
        settle();
        QAction* action = item(QString::fromUtf8(path));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(isEnabled(action)) << path << " is disabled";
        action->trigger();
        // Delivers what the item posted. Work that takes several rounds of the event loop, such as
        // a panel that does not block, may still be going on when this returns, and the check has
        // to wait for it.
        QCoreApplication::processEvents();
    }

    // Counts the canvas's paints while `run` runs and the events settle.
    int canvasPaintsDuring(const std::function<void()>& run)
    {
        // Paints still waiting from earlier steps are delivered before the counter is installed;
        // otherwise they would be counted as an effect of `run`.
        QCoreApplication::processEvents();
        PaintCounter counter;
        window->documentView()->installEventFilter(&counter);
        run();
        // QWidget::update() only schedules a paint, so the filter has to stay in place until the
        // posted events are done. Removing it earlier would miss the very paints that are to be
        // counted.
        plenwick::test::drainEvents();
        window->documentView()->removeEventFilter(&counter);
        return counter.paints;
    }

    // `before` is the size of shownModals taken ahead of the action. The list only grows within a
    // test, so a larger size means that a new modal window came up.
    bool modalShownSince(size_t before) const { return shownModals.size() > before; }

    // Runs `run` and answers the windows that came up until `awaited` (a class
    // of a window's chain) is among them: the modal ones (closed or answered
    // as they came) and the others (hidden again), each by the classes of its
    // chain.
    QStringList windowsShownBy(const std::function<void()>& run, const char* awaited)
    {
        // What is visible beforehand does not count as shown by `run`. The floating panels, for
        // example, are already up once a document window exists.
        std::set<QWidget*> visible;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                visible.insert(widget);
        // Marks where the new entries of shownModals begin. Modal windows need this second source,
        // because one that ran and was dismissed inside `run` is no longer visible when the
        // widgets are looked through.
        const size_t modals = shownModals.size();
        run();
        QStringList others;
        QStringList shown;
        // Called again and again until the awaited window is there. `others` gathers the windows
        // found over the calls, while `shown` is rebuilt each time from `others` and the modal
        // windows, so no modal window is listed twice.
        const auto collectShown = [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && !visible.count(widget) && widget != window) {
                    others << classChain(widget);
                    // Remembered as well as hidden, so a window that shows itself again is not
                    // listed a second time.
                    visible.insert(widget);
                    widget->hide();
                }
            }
            shown = others;
            for (size_t i = modals; i < shownModals.size(); ++i)
                shown << shownModals[i].classes;
            return shown.contains(QLatin1String(awaited));
        };
        // A timeout is noted but the list is returned all the same, so the caller can report what
        // came up instead.
        EXPECT_TRUE(plenwick::test::waitUntil(collectShown, "the awaited window came up"))
            << awaited << " did not come up";
        return shown;
    }

    CQVCoreDoc::ComponentList objects() const
    {
        // Follows the side and the layer the window is showing. Checks that call GetComponents()
        // with a fixed 0 and false look at one side and layer, whatever the window shows.
        return document->qvDocument()->GetComponents(window->currentSide(), window->editBackgroundMode(),
                                                     false, 0);
    }

    QString undoName() const { return document->undoManager()->undoActionName(); }

    // Counts paint events as an event filter. Returning false passes the event on, so the canvas
    // still paints while it is being counted.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };

    CCDocumentController* controller = nullptr;
    // The item whose check runs.
    const char* path = nullptr;
    // Set by enter() and meant for states with a document. The controller owns the document, so
    // after closeAll() the pointer must not be used until enter() has set it again; a check that
    // runs without a document asks the controller instead.
    CDocument* document = nullptr;
    // The window goes with its document. It is set back to null before each table check, so that
    // an enter() which failed halfway can be told from one that worked.
    CCMainWindowController* window = nullptr;
    CQVTextExt* frame = nullptr;
    // Every path of the menu bar with its action, sorted by path. The sorting decides which item
    // is the first one of a list when a row ends in ">*".
    std::map<QString, QAction*> items;
    // Collects over the whole test, and EveryWorkingItemDoesWhatItSays expects it to be empty at
    // the end. A check whose item raises an alert therefore fails that test even if its own
    // expectations hold.
    QStringList alerts;
    std::unique_ptr<plenwick::test::ShownWindowWatch> modalWatch;
    // Only appended to during a test; the checks keep an earlier size as a mark and look at what
    // comes after it.
    std::vector<ShownModal> shownModals;
    // Answers a modal window itself (true) instead of closing it.
    std::function<bool(QWidget*)> modalAnswer;
    // The file panels answered through answerFilePanelWith().
    int filePanelsAnswered = 0;
};

// Answers a file panel as a user who types the name (not the document's own
// file the panel had selected in its list). A panel still open after that
// fails the check instead of waiting for a user.
void typeIntoFilePanel(QFileDialog& panel, const QString& path)
{
    plenwick::test::chooseFile(panel, path);
    // Queued on the panel itself: if the panel is destroyed before the call is due, Qt drops the
    // call, so the captured reference is not used after its end. The path is captured as a copy,
    // because the caller's string may be gone by then.
    QMetaObject::invokeMethod(
        &panel,
        [&panel, path] {
            if (panel.isVisible()) {
                ADD_FAILURE() << "the file panel did not take " << path.toStdString();
                // Ends a panel that runs modally, so the item under test returns and the failure
                // is reported.
                panel.reject();
            }
        },
        Qt::QueuedConnection);
}

// ---- Checks of the items that work -----------------------------------------------------------

void checkNewDocument(MenuWiringTest& t)
{
    t.trigger("File>New");
    // The state has no document, so exactly one afterwards means that the item made it.
    ASSERT_EQ(t.controller->documents().size(), 1u);
    EXPECT_TRUE(t.controller->documents()[0]->windowController() != nullptr);
}

void checkClose(MenuWiringTest& t)
{
    t.trigger("File>Close");
    EXPECT_TRUE(t.controller->documents().empty());
}

void checkSaveAsTemplate(MenuWiringTest& t)
{
    const QString folder = CCEnvironment::userTemplatesPath();
    // Starts without the folder and its old contents, so the design found afterwards can only come
    // from this save.
    QDir(folder).removeRecursively();
    QString openedIn;
    // Writes to a local variable by reference, so the answer must be removed before this function
    // ends; that happens right after the trigger.
    t.modalAnswer = [&openedIn](QWidget* modal) {
        auto* panel = qobject_cast<QFileDialog*>(modal);
        if (!panel)
            return false;
        openedIn = panel->directory().absolutePath();
        // A bare name, without a folder, so the design lands wherever the panel opened. That is
        // what the comparison with the templates folder is about.
        typeIntoFilePanel(*panel, QStringLiteral("My Card.bcard"));
        return true;
    };
    t.trigger("File>Save as Template…");
    t.modalAnswer = {};
    ASSERT_FALSE(openedIn.isEmpty()) << "the save panel was not shown";
    // Canonical paths are compared because the same folder can be spelled in several ways, for
    // example through a symbolic link.
    EXPECT_EQ(QFileInfo(openedIn).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    const QString saved = QDir(folder).filePath(QStringLiteral("My Card.bcard"));
    EXPECT_TRUE(QFileInfo(saved).isDir()) << "the design is a package in the templates folder";
    // The assistant lists the folder anew at every selection of the category.
    QStringList listed;
    for (const QString& path :
         TemplateCategories::shared().templatesForCategory(TemplateCategories::kMyTemplatesID))
        listed << QFileInfo(path).fileName();
    EXPECT_TRUE(listed.contains(QStringLiteral("My Card.bcard"))) << listed.join(u',').toStdString();
    EXPECT_EQ(t.document->saveMode(), 0) << "the template mode ends with the panel";
}

void checkRevert(MenuWiringTest& t)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("revert.bcard"));
    QString error;
    // The item is disabled in all four states of the table. It takes a saved file to go back to
    // and a change made since, and this check provides both before it triggers the item.
    ASSERT_TRUE(t.document->saveAs(path, CAEnvironment::productDocumentType(), &error))
        << error.toStdString();
    t.trigger("Insert>Text Box");
    t.window->endAnyEditing();
    t.settle();
    ASSERT_EQ(t.window->qvView()->selection().size(), 1u);
    t.trigger("File>Revert to Saved");
    EXPECT_TRUE(t.window->qvView()->selection().empty())
        << "the editing controller forgot the objects of the old pages";
    // The box was inserted after the save, so the pages read back from the file hold nothing. The
    // selection must be empty too, or it would still point to an object of the replaced pages.
    EXPECT_TRUE(t.document->qvDocument()->GetComponents(0, false, false, 0).empty());
    EXPECT_FALSE(t.document->isDocumentEdited());
}

void checkUndoNamesTheStep(MenuWiringTest& t)
{
    t.settle();
    QAction* undo = t.item(QStringLiteral("Edit>Undo"));
    ASSERT_NE(undo, nullptr);
    // Called for its effect: the signal before opening brings the title up to date, and the title
    // is what is compared next.
    t.isEnabled(undo);
    platform::UndoManager* manager = t.document->undoManager();
    const QString name = manager->undoActionName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(shownText(undo), manager->undoMenuItemTitle());
    EXPECT_TRUE(shownText(undo).endsWith(name)) << shownText(undo).toStdString();
    const QString before = t.frameText();
    t.trigger("Edit>Undo");
    // Only a difference is asked for, not a particular text, so the check does not depend on how
    // much typing one undo step takes back.
    EXPECT_NE(t.frameText(), before) << "the typing is undone";
}

void checkCutTheCharacters(MenuWiringTest& t)
{
    t.trigger("Edit>Cut");
    // The blank before the word is not part of the selection, so it stays: "Hello world" without
    // its last five characters is "Hello " with a blank at the end.
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello "));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
    EXPECT_EQ(t.window->qvView()->selection().size(), 1u) << "the text box stays";
}

void checkCopyTheCharacters(MenuWiringTest& t)
{
    t.trigger("Edit>Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello world"));
}

void checkPasteTheCharacters(MenuWiringTest& t)
{
    // Sets the clipboard itself, since its contents depend on what ran before. The pasted word
    // replaces the selected "world", which turns "Hello " and "there" into "Hello there".
    QGuiApplication::clipboard()->setText(QStringLiteral("there"));
    t.trigger("Edit>Paste");
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello there"));
}

void checkDeleteTheCharacters(MenuWiringTest& t)
{
    t.trigger("Edit>Delete");
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello "));
    // The same item removes the whole box when the box is selected as an object. Here it must take
    // the characters only, so the page still has its one object.
    EXPECT_EQ(t.document->qvDocument()->GetComponents(0, false, false, 0).size(), 1u);
}

void checkSelectAllTheCharacters(MenuWiringTest& t)
{
    t.trigger("Edit>Select All");
    ASSERT_NE(t.textView(), nullptr);
    // Five letters, a blank and five letters make 11.
    EXPECT_EQ(t.textView()->selectedRange().length, 11);
}

void checkDeleteTheBox(MenuWiringTest& t)
{
    // The counterpart of the check in editing: with the box selected and no text edited, the item
    // removes the object.
    t.trigger("Edit>Delete");
    EXPECT_TRUE(t.document->qvDocument()->GetComponents(0, false, false, 0).empty());
}

void checkSelectAllObjects(MenuWiringTest& t)
{
    // enter() leaves the box selected. Without this step one selected object would be found even
    // if the item did nothing.
    t.window->deselectAll();
    t.trigger("Edit>Select All");
    EXPECT_EQ(t.window->qvView()->selection().size(), 1u);
}

void checkBiggerWhileEditing(MenuWiringTest& t)
{
    // Place 7 lies inside the selected "world" and place 1 inside "Hello". One must grow by
    // exactly one point while the other keeps its size, which shows that the change is confined to
    // the selection.
    const double before = t.frame->textStorage()->attributesAt(7).font().pointSizeF();
    t.trigger("Format>Font>Bigger");
    EXPECT_DOUBLE_EQ(t.frame->textStorage()->attributesAt(7).font().pointSizeF(), before + 1);
    EXPECT_DOUBLE_EQ(t.frame->textStorage()->attributesAt(1).font().pointSizeF(), before)
        << "only the selected characters";
}

void checkSmallerWhileEditing(MenuWiringTest& t)
{
    const double before = t.frame->textStorage()->attributesAt(7).font().pointSizeF();
    t.trigger("Format>Font>Smaller");
    EXPECT_DOUBLE_EQ(t.frame->textStorage()->attributesAt(7).font().pointSizeF(), before - 1);
}

void checkBiggerOfTheBox(MenuWiringTest& t)
{
    const double before = t.frame->textStorage()->attributesAt(1).font().pointSizeF();
    // Without editing the item works on the whole box, so place 1 changes here. The paints are
    // counted around the trigger, because a changed storage alone would not show the user
    // anything.
    const int paints = t.canvasPaintsDuring([&] { t.trigger("Format>Font>Bigger"); });
    EXPECT_GT(t.frame->textStorage()->attributesAt(1).font().pointSizeF(), before);
    EXPECT_GT(paints, 0) << "the canvas shows the new size at once";
}

void checkAddShadow(MenuWiringTest& t)
{
    // A new box has no shadow. Should that change, the check stops here and does not pass on a
    // shadow the item never added.
    ASSERT_FALSE(t.frame->HasShadow());
    const int paints = t.canvasPaintsDuring([&] { t.trigger("Format>Add Shadow"); });
    EXPECT_TRUE(t.frame->HasShadow());
    EXPECT_GT(paints, 0) << "the canvas shows the shadow at once";
    EXPECT_EQ(t.document->undoManager()->undoActionName().isEmpty(), false);
}

void checkTextBox(MenuWiringTest& t)
{
    t.trigger("Insert>Text Box");
    EXPECT_NE(t.selectedFrame(), nullptr);
    EXPECT_NE(t.textView(), nullptr) << "the new box is being edited";
}

void checkZoomIn(MenuWiringTest& t)
{
    // Compares the direction only, so the steps of the zoom can change without touching this
    // check.
    const double before = t.window->qvView()->getScale();
    t.trigger("View>Zoom In");
    EXPECT_GT(t.window->qvView()->getScale(), before);
}

void checkZoomOut(MenuWiringTest& t)
{
    const double before = t.window->qvView()->getScale();
    t.trigger("View>Zoom Out");
    EXPECT_LT(t.window->qvView()->getScale(), before);
}

void checkBarcodeReader(MenuWiringTest& t)
{
    const size_t before = t.shownModals.size();
    t.trigger("Window>Barcode Reader…");
    ASSERT_TRUE(t.modalShownSince(before)) << "the reader ran as a modal window";
    CBarcodeReaderController* reader = CBarcodeReaderController::sharedBarcodeReaderController();
    // The last noted modal window must be the reader's own; its title is compared with the shared
    // controller's window, which can still be asked after the modal run is over.
    EXPECT_EQ(t.shownModals.back().title, reader->window()->windowTitle());
    EXPECT_EQ(reader->tabView()->currentIndex(), 1) << "without a camera: the image-file tab";
}

// The case of a table-driven check for the item whose check runs.
template <typename Case, std::size_t N>
const Case* caseFor(const Case (&cases)[N], const char* path)
{
    // Compares the characters, not the addresses, since equal literals in two tables need not be
    // the same object. The array is taken by reference, so its length comes along and the whole
    // table is searched. Without a match the failure is noted and null returned, which the callers
    // have to test.
    for (const Case& c : cases)
        if (std::strcmp(c.path, path) == 0)
            return &c;
    ADD_FAILURE() << path << " has no case in the check's table";
    return nullptr;
}

// Items that open a window, panel or sheet: the class of what comes up (its
// own class or one it derives from). Modal ones are closed as they come.
struct Opener
{
    const char* path;
    // One entry of a class chain: either a class name, which also matches windows derived from it,
    // or '#' and an object name for windows that their class does not tell apart.
    const char* windowClass;
};

// A path here must have a row in kMenuTable with checkOpensItsWindow, and such a row must have a
// path here; caseFor() reports a row without its case.
const Opener kOpeners[] = {
    {"Plenwick>About Plenwick", "CCAboutPanel"},
    {"Plenwick>Preferences…", "#Preferences"},
    {"File>New from Assistant…", "CAssistantController"},
    {"File>Export…", "#exportPanel"},
    {"File>Change Layout…", "CDefinedLayoutController"},
    {"File>Calibrate Printer…", "#Print"},
    {"File>Print for Several People…", "contacts::CPrintMultDlgController"},
    {"File>Print Multiple Designs…", "#TemplateList"},
    {"File>Print…", "#PrintDialog"},
    {"Edit>Find>Find…", "TextFindPanel"},
    {"Edit>Spelling>Spelling…", "GuessPanel"},
    // Without the image-effects plug-in: the notice that says so.
    {"Insert>Image>Generate Random…", "QMessageBox"},
    {"Insert>Image>Collage Layout…", "#CollageGenerator"},
    {"Insert>Image>Search on the Internet…", "#searchInternetPanel"},
    {"Insert>Date & Time…", "CCSmartFieldEditor"},
    {"Insert>Page Number…", "CCSmartFieldEditor"},
    {"View>Customize Toolbar…", "#ToolbarCustomizeDialog"},
    {"Help>Plenwick Help", "HelpWindow"},
    {"Help>Video Tutorials", "#WellcomeWindow"},
};

void checkOpensItsWindow(MenuWiringTest& t)
{
    const auto* opener = caseFor(kOpeners, t.path);
    ASSERT_NE(opener, nullptr);
    // The trigger runs inside windowsShownBy(), which has to see the windows as they were before.
    // The same call works for a modal window, which is over when the trigger returns, and for one
    // that comes up later from the event loop.
    const QStringList shown = t.windowsShownBy([&t] { t.trigger(t.path); }, opener->windowClass);
    EXPECT_TRUE(shown.contains(QLatin1String(opener->windowClass)))
        << "came up: " << shown.join(u',').toStdString();
}

// A file panel that comes up is answered with `file` in the temporary folder;
// t.filePanelsAnswered counts them.
void answerFilePanelWith(MenuWiringTest& t, const QString& file)
{
    t.filePanelsAnswered = 0;
    // Stays installed when this function returns, since the panel comes up later; hence the file
    // name is copied. The caller removes it once the panel has been answered. Modal windows that
    // are not file panels get false and are dismissed as usual.
    t.modalAnswer = [&t, file](QWidget* modal) {
        auto* panel = qobject_cast<QFileDialog*>(modal);
        if (!panel)
            return false;
        // Counted before the name is typed, so a count of 1 says that the panel was shown, not
        // that the file has been opened or written.
        ++t.filePanelsAnswered;
        typeIntoFilePanel(*panel, file);
        return true;
    };
}

void checkOpen(MenuWiringTest& t)
{
    // A flat file: what a package's "doc.thread" holds.
    const QString package = plenwick::test::tempPath(QStringLiteral("to-open.bcard"));
    const QString path = plenwick::test::tempPath(QStringLiteral("flat-to-open.bcard"));
    QDir(package).removeRecursively();
    // QFile::copy() does not overwrite, so a file left by an earlier run would make the copy below
    // fail.
    QFile::remove(path);
    {
        CDocument* saved = t.controller->newDocument();
        QString error;
        ASSERT_TRUE(saved->saveAs(package, CAEnvironment::productDocumentType(), &error))
            << error.toStdString();
        ASSERT_TRUE(QFile::copy(package + QStringLiteral("/doc.thread"), path));
        // The document that produced the file is closed first; one document at the end is then the
        // one the item opened.
        t.closeAll();
    }
    answerFilePanelWith(t, path);
    t.trigger("File>Open…");
    // The panel does not block: it is answered, and opens, from the event loop.
    ASSERT_TRUE(plenwick::test::waitUntil([&t] { return t.filePanelsAnswered == 1; },
                                          "the open panel was shown"));
    ASSERT_EVENTUALLY(!t.controller->documents().empty()) << t.alerts.join(u'\n').toStdString();
    // Removed only now. The panel is answered from the event loop, so clearing the answer right
    // after the trigger would leave the panel to be dismissed.
    t.modalAnswer = {};
    ASSERT_EQ(t.controller->documents().size(), 1u);
    EXPECT_EQ(QFileInfo(t.controller->documents()[0]->filePath()).canonicalFilePath(),
              QFileInfo(path).canonicalFilePath());
}

void checkSave(MenuWiringTest& t)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("saved-from-menu.bcard"));
    // Removes the package of an earlier run, so the file found in it afterwards was written by
    // this save.
    QDir(path).removeRecursively();
    // The document has not been saved before and has no file, so Save has to ask for one.
    answerFilePanelWith(t, path);
    t.trigger("File>Save");
    t.modalAnswer = {};
    // The panel runs modally: the save is done when the item returns.
    ASSERT_EQ(t.filePanelsAnswered, 1) << "the save panel was not shown";
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/doc.thread")).isFile()) << "the design is written";
    EXPECT_EQ(QFileInfo(t.document->filePath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    EXPECT_FALSE(t.document->isDocumentEdited());
}

void checkSaveAs(MenuWiringTest& t)
{
    const QString first = plenwick::test::tempPath(QStringLiteral("first.bcard"));
    const QString second = plenwick::test::tempPath(QStringLiteral("second.bcard"));
    QDir(second).removeRecursively();
    QString error;
    // Gives the document a file of its own first. The check can then show that Save As moves the
    // document to the second file and does not merely write a copy there.
    ASSERT_TRUE(t.document->saveAs(first, CAEnvironment::productDocumentType(), &error))
        << error.toStdString();
    answerFilePanelWith(t, second);
    t.trigger("File>Save As…");
    t.modalAnswer = {};
    ASSERT_EQ(t.filePanelsAnswered, 1) << "the save panel was not shown";
    EXPECT_TRUE(QFileInfo(second + QStringLiteral("/doc.thread")).isFile());
    EXPECT_EQ(QFileInfo(t.document->filePath()).canonicalFilePath(), QFileInfo(second).canonicalFilePath());
}

void checkRedoNamesTheStep(MenuWiringTest& t)
{
    const QString typed = t.frameText();
    // Taken before the undo, because it must be the step's name that moves from the undo side to
    // the redo side.
    const QString name = t.undoName();
    // Redo is disabled in all four states, since nothing has been undone there; this step makes it
    // available.
    t.trigger("Edit>Undo");
    ASSERT_NE(t.frameText(), typed);
    QAction* redo = t.item(QStringLiteral("Edit>Redo"));
    t.isEnabled(redo);
    EXPECT_EQ(t.document->undoManager()->redoActionName(), name);
    EXPECT_TRUE(shownText(redo).endsWith(name)) << shownText(redo).toStdString();
    t.trigger("Edit>Redo");
    EXPECT_EQ(t.frameText(), typed);
}

void checkPasteWithoutStyles(MenuWiringTest& t)
{
    // The clipboard takes ownership of the data, so it is not deleted here. It offers the word
    // twice, as bold 40-point HTML and as plain text; a paste that took the styled form would show
    // in the font compared below.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b style=\"font-size:40pt\">there</b>"));
    data->setText(QStringLiteral("there"));
    QGuiApplication::clipboard()->setMimeData(data);
    // Read from "Hello", which the paste does not touch, so it still stands for the surrounding
    // style afterwards.
    const QFont before = t.frame->textStorage()->attributesAt(1).font();
    t.trigger("Edit>Paste and Match Style");
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello there"));
    const QFont pasted = t.frame->textStorage()->attributesAt(7).font();
    EXPECT_FALSE(pasted.bold());
    EXPECT_DOUBLE_EQ(pasted.pointSizeF(), before.pointSizeF()) << "the text around it sets the style";
}

void checkDuplicate(MenuWiringTest& t)
{
    const QRectF original = t.frame->GetNSBoundRect();
    t.trigger("Edit>Duplicate");
    ASSERT_EQ(t.objects().size(), 2u);
    EXPECT_EQ(t.undoName(), QStringLiteral("Duplicate"));
    auto* copy = t.selectedFrame();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, t.frame) << "the copy is selected";
    EXPECT_EQ(copy->textStorage()->string(), QStringLiteral("Hello world"));
    // The copy lies 10 to the right and 10 down, so it does not cover the original exactly.
    EXPECT_EQ(copy->GetNSBoundRect().topLeft(), original.topLeft() + QPointF(10, 10));
    // One undo has to remove the copy; two objects left would mean that the item took more than
    // one step.
    t.trigger("Edit>Undo");
    EXPECT_EQ(t.objects().size(), 1u);
}

// While a text is edited, Duplicate copies its box as the text stands: the
// selection is the box (the text view has no duplicate of its own).
void checkDuplicateWhileEditing(MenuWiringTest& t)
{
    t.trigger("Edit>Duplicate");
    ASSERT_EQ(t.objects().size(), 2u);
    EXPECT_EQ(t.undoName(), QStringLiteral("Duplicate"));
    auto* copy = t.selectedFrame();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, t.frame);
    EXPECT_EQ(copy->textStorage()->string(), QStringLiteral("Hello world")) << "with the typing";
    // The selection moves to the copy as an object, so the text view of the original has to be
    // gone, and what was typed in it must be in both boxes.
    EXPECT_EQ(t.textView(), nullptr) << "the editing ended";
    t.trigger("Edit>Undo");
    EXPECT_EQ(t.objects().size(), 1u);
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello world"));
}

// The Find items on the text being edited ("Hello world", "world" selected).
struct FindCase
{
    const char* path;
    const char* findString; // set before the item runs (nullptr: left)
    // Location and length in "Hello world", as the text view reports its selection.
    platform::text::TextRange selectionAfter;
    const char* findStringAfter;
};

// The places of "l" in "Hello world" are 2, 3 and 9. Find Next starts at 11, the end of the
// selection, finds nothing more and begins again at 2. Find Previous goes back from 6 and meets 3
// first. The one at 9 lies inside the selection and is passed over both times.
const FindCase kFindCases[] = {
    {"Edit>Find>Use Selection for Find", "", {6, 5}, "world"},
    {"Edit>Find>Find Next", "l", {2, 1}, "l"},     // from the selection's end, round the end
    {"Edit>Find>Find Previous", "l", {3, 1}, "l"}, // back from the selection's start
};

void checkFindItem(MenuWiringTest& t)
{
    const auto* found = caseFor(kFindCases, t.path);
    ASSERT_NE(found, nullptr);
    // Set before the trigger, which validates the menus again: Find Next and Find Previous are
    // disabled as long as there is nothing to find, and SetUp has cleared the find string.
    TextFindPanel::setFindString(QString::fromUtf8(found->findString));
    t.trigger(t.path);
    ASSERT_NE(t.textView(), nullptr);
    EXPECT_EQ(t.textView()->selectedRange(), found->selectionAfter);
    EXPECT_EQ(TextFindPanel::findString(), QString::fromUtf8(found->findStringAfter));
}

QAbstractScrollArea* canvasScrollArea(MenuWiringTest& t)
{
    return t.window->scrollView();
}

void checkJumpToSelection(MenuWiringTest& t)
{
    // At this zoom the page is much larger than the view, so scrolling to the far corner takes the
    // text out of sight. Without that the item would have nothing to do.
    t.window->setZoom(800);
    QAbstractScrollArea* area = canvasScrollArea(t);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QPoint scrolled(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    // The editor's rectangle is measured in the coordinates of the viewport. It moves with every
    // scroll, so it is worked out again after the item has run.
    const QRect editorBefore(t.textView()->mapTo(area->viewport(), QPoint()), t.textView()->size());
    ASSERT_FALSE(area->viewport()->rect().intersects(editorBefore)) << "the text is out of sight";
    t.trigger("Edit>Find>Jump to Selection");
    const QPoint after(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    EXPECT_NE(after, scrolled) << "the canvas scrolled to the selected characters";
    const QRect editor(t.textView()->mapTo(area->viewport(), QPoint()), t.textView()->size());
    EXPECT_TRUE(area->viewport()->rect().intersects(editor));
}

void checkCheckSpelling(MenuWiringTest& t)
{
    platform::TextEditingView* view = t.textView();
    // The typing below replaces the whole selected text, which makes "Hello wrold" the entire
    // contents of the box.
    view->selectAll();
    QTest::keyClicks(view, QStringLiteral("Hello wrold"));
    // With the caret at the start the check has to pass over the correct word first. "wrold"
    // begins at 6 and has five letters, hence the range expected below.
    view->setSelectedRange({0, 0});
    t.trigger("Edit>Spelling>Check Spelling");
    EXPECT_EQ(view->selectedRange(), platform::text::TextRange(6, 5)) << "the misspelt word";
}

// Items that switch something on and off: the state before, after one
// trigger and after a second.
struct Toggle
{
    const char* path;
    // Reads the state from the window or the text view, not from the item's check mark or title,
    // so the check sees the effect itself. Which way round it answers does not matter, because it
    // is only compared with its own earlier answer.
    bool (*state)(MenuWiringTest& t);
    // Brings the window into a state where the item is enabled, for items that the state of the
    // row alone leaves disabled.
    void (*prepare)(MenuWiringTest& t) = nullptr;
};

const Toggle kToggles[] = {
    {"View>Hide Rulers", [](MenuWiringTest& t) { return t.window->rulersVisible(); }},
    {"View>Show Pages Preview",
     [](MenuWiringTest& t) { return t.window->isPagesPreviewPanelVisible(); }},
    {"View>Show Front Side / Show Back Side",
     [](MenuWiringTest& t) { return t.window->currentSide() == 1; }},
    {"View>Toggle Preview Mode", [](MenuWiringTest& t) { return t.window->isShowLayoutElements(); }},
    {"View>Show Foreground / Show Background",
     [](MenuWiringTest& t) { return t.window->editBackgroundMode(); }},
    {"View>Hide Foreground Objects / Show Foreground Objects",
     [](MenuWiringTest& t) { return t.window->showForegroundObjects().toBool(); },
     [](MenuWiringTest& t) { t.window->setEditBackgroundMode(true); }},
    {"View>Hide Toolbar / Show Toolbar",
     [](MenuWiringTest& t) { return t.window->toolbar()->isVisible(); }},
    {"View>Exit Full Screen / Enter Full Screen",
     [](MenuWiringTest& t) { return t.window->isFullScreen(); }},
    {"Edit>Spelling>Check Spelling as You Type",
     [](MenuWiringTest& t) { return t.textView()->isContinuousSpellCheckingEnabled(); }},
};

void checkToggle(MenuWiringTest& t)
{
    const auto* toggle = caseFor(kToggles, t.path);
    ASSERT_NE(toggle, nullptr);
    // Must come before the first reading, since the preparation may itself change what is read.
    if (toggle->prepare)
        toggle->prepare(t);
    const bool before = toggle->state(t);
    t.trigger(t.path);
    EXPECT_NE(toggle->state(t), before);
    // The item's title may have changed by now, but the path still finds it: the paths were made
    // in SetUp and hold both titles.
    t.trigger(t.path);
    EXPECT_EQ(toggle->state(t), before) << "a second time switches back";
}

// Zoom items: the scale or fit they leave, from 800 %, where the page does
// not fit either way.
struct Zoom
{
    const char* path;
    // Only a flag that is true is checked. Fit Width says nothing about whether the height happens
    // to fit as well. Both false stands for the actual size, which is compared as a percentage.
    bool fitsWidth;
    bool fitsHeight;
};

const Zoom kZooms[] = {
    {"View>Actual Size", false, false},
    {"View>Fit Width", true, false},
    {"View>Fit Height", false, true},
    {"View>Fit Page", true, true},
};

void checkZoom(MenuWiringTest& t)
{
    const auto* zoom = caseFor(kZooms, t.path);
    ASSERT_NE(zoom, nullptr);
    // Starting from the same large zoom, none of the four results can already be there before the
    // item runs.
    t.window->setZoom(800);
    t.trigger(t.path);
    QCoreApplication::processEvents();
    QAbstractScrollArea* area = canvasScrollArea(t);
    if (!zoom->fitsWidth && !zoom->fitsHeight) {
        EXPECT_NEAR(t.window->zoomPercent(), 100, 0.5);
        return;
    }
    if (zoom->fitsWidth) {
        // A scroll bar with a maximum of 0 has nowhere to go, so the page is not wider than the
        // view.
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "the whole width shows";
    }
    if (zoom->fitsHeight) {
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the whole height shows";
    }
    EXPECT_LT(t.window->zoomPercent(), 800);
}

void checkGuide(MenuWiringTest& t)
{
    // Counts anew on each call, for the side that is showing, so the same lambda serves before the
    // item, after it and after the undo.
    const auto guides = [&t] {
        return t.document->qvDocument()->GetLayoutGuidelines(t.window->currentSide(), false).size();
    };
    const size_t before = guides();
    t.trigger(t.path);
    EXPECT_EQ(guides(), before + 1);
    t.trigger("Edit>Undo");
    EXPECT_EQ(guides(), before) << "one undo step";
}

void checkInsertBarcodeOpensItsSheet(MenuWiringTest& t)
{
    // The item carries the type it inserts as its data. Comparing with that lets one check serve
    // all the barcode rows, and it fails if an item inserts another type than its own.
    const int type = t.item(QString::fromUtf8(t.path))->data().toInt();
    // The object is inserted and its sheet comes up in the same action, so both are looked at
    // after one trigger.
    const QStringList shown = t.windowsShownBy([&t] { t.trigger(t.path); }, "#BarcodeProperties");
    ASSERT_EQ(t.objects().size(), 1u);
    auto* barcode = dynamic_cast<CQVBarCode*>(t.objects().front());
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(int(barcode->typeOfBarcode()), type);
    EXPECT_TRUE(shown.contains(QLatin1String("#BarcodeProperties"))) << shown.join(u',').toStdString();
}

// Items that insert one object: its kind (class identifier).
struct Insertion
{
    const char* path;
    // Compared with getClassID() of the new object. An image inserted from a file has the same
    // number as a merged image, so the number tells the kind of object and not where its contents
    // come from.
    int classID;
};

const Insertion kInsertions[] = {
    {"Insert>File Data", 14},
    {"Insert>Counter", 13},
    {"Insert>Image>Merged Image", 6},
    {"Insert>Smart Shape>*", 19},
};

void checkInsertsItsObject(MenuWiringTest& t)
{
    const auto* insertion = caseFor(kInsertions, t.path);
    ASSERT_NE(insertion, nullptr);
    QString path = QString::fromUtf8(t.path);
    // For "Insert>Smart Shape>*" the prefix is "Insert>Smart Shape>". The map is sorted, so the
    // first match is the first shape by name. An empty list fails the check, since the row would
    // then stand for nothing.
    if (path.endsWith(u'*')) {
        // The first item of a list read from elsewhere.
        const QString prefix = path.chopped(1);
        const auto first = std::find_if(t.items.begin(), t.items.end(),
                                        [&prefix](const auto& entry) { return entry.first.startsWith(prefix); });
        ASSERT_NE(first, t.items.end());
        path = first->first;
    }
    // The temporary byte array lives until the end of this statement, so the pointer holds for the
    // whole trigger.
    t.trigger(path.toUtf8().constData());
    ASSERT_EQ(t.objects().size(), 1u);
    EXPECT_EQ(t.objects().front()->getClassID(), insertion->classID);
    EXPECT_EQ(t.window->qvView()->selection().size(), 1u) << "the new object is selected";
    EXPECT_TRUE(t.document->undoManager()->canUndo());
}

void checkInsertImageFromFile(MenuWiringTest& t)
{
    const QString file = plenwick::test::tempPath(QStringLiteral("inserted.png"));
    // The check writes its own small picture, so it depends on no file outside the temporary
    // folder.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(file));
    answerFilePanelWith(t, file);
    t.trigger("Insert>Image>From File…");
    // The panel is a sheet: it is answered, and inserts, from the event loop.
    ASSERT_TRUE(plenwick::test::waitUntil([&t] { return t.filePanelsAnswered == 1; },
                                          "the image panel was shown"));
    // Waited for separately: the panel having been answered does not yet mean that the picture is
    // on the page.
    ASSERT_EVENTUALLY(!t.objects().empty()) << t.alerts.join(u'\n').toStdString();
    t.modalAnswer = {};
    ASSERT_EQ(t.objects().size(), 1u);
    EXPECT_EQ(t.objects().front()->getClassID(), 6);
}

#include "app/tests/MainMenuFormatWindowChecks.inc"

// ---- The table ------------------------------------------------------------------------------------
//                                          states: no doc, empty, selected, editing

const MenuRow kMenuTable[] = {
    {"Plenwick>About Plenwick", "EEEE", EmptyDocument, checkOpensItsWindow},
    {"Plenwick>Check for Updates…", "----", NotTriggered, nullptr,
     "no updater is attached in tests: it would reach the network"},
    {"Plenwick>Preferences…", "EEEE", EmptyDocument, checkOpensItsWindow},
    {"Plenwick>Hide Plenwick", "----", NotTriggered, nullptr,
     "Linux desktops have no hiding of an application: never enabled"},
    {"Plenwick>Hide Others", "----", NotTriggered, nullptr,
     "Linux desktops have no hiding of other applications: never enabled"},
    {"Plenwick>Show All", "----", NotTriggered, nullptr,
     "Linux desktops have no hiding of applications: never enabled"},
    {"Plenwick>Quit Plenwick", "EEEE", NotTriggered, nullptr,
     "would end the test program; quitting is tested with the document controller"},

    {"File>New", "EEEE", NoDocument, checkNewDocument},
    {"File>New from Assistant…", "EEEE", NoDocument, checkOpensItsWindow},
    {"File>Open…", "EEEE", NoDocument, checkOpen},
    {"File>Close", "-EEE", EmptyDocument, checkClose},
    {"File>Save", "-EEE", TextSelected, checkSave},
    {"File>Save As…", "-EEE", EmptyDocument, checkSaveAs},
    {"File>Save as Template…", "-EEE", EmptyDocument, checkSaveAsTemplate},
    {"File>Export…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"File>Revert to Saved", "----", EmptyDocument, checkRevert},
    {"File>Change Layout…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"File>Update Linked Data", "----", NotTriggered, nullptr,
     "needs a live link to another application"},
    {"File>Calibrate Printer…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"File>Print for Several People…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"File>Print Multiple Designs…", "EEEE", EmptyDocument, checkOpensItsWindow},
    {"File>Print…", "-EEE", TextSelected, checkOpensItsWindow},
    {"File>Order Cards Online…", "-EEE", NotTriggered, nullptr,
     "reaches the print shop over the network"},

    {"Edit>Undo", "--EE", TextSelected, checkUndoNamesTheStep},
    {"Edit>Redo", "----", TextSelected, checkRedoNamesTheStep},
    {"Edit>Cut", "--EE", TextEditing, checkCutTheCharacters},
    {"Edit>Copy", "--EE", TextEditing, checkCopyTheCharacters},
    {"Edit>Paste", "*EE*", TextEditing, checkPasteTheCharacters},
    {"Edit>Paste and Match Style", "*EE*", TextEditing, checkPasteWithoutStyles},
    {"Edit>Duplicate", "--EE", TextSelected, checkDuplicate},
    {"Edit>Delete", "--EE", TextEditing, checkDeleteTheCharacters},
    {"Edit>Edit in Scriptane 2", "----", NotTriggered, nullptr,
     "needs the Scriptane application"},
    {"Edit>Find>Find…", "---E", TextEditing, checkOpensItsWindow},
    {"Edit>Find>Find Next", "----", TextEditing, checkFindItem},
    {"Edit>Find>Find Previous", "----", TextEditing, checkFindItem},
    {"Edit>Find>Use Selection for Find", "---E", TextEditing, checkFindItem},
    {"Edit>Find>Jump to Selection", "---E", TextEditing, checkJumpToSelection},
    {"Edit>Spelling>Spelling…", "-EEE", TextEditing, checkOpensItsWindow},
    {"Edit>Spelling>Check Spelling", "-EEE", TextEditing, checkCheckSpelling},
    {"Edit>Spelling>Check Spelling as You Type", "---E", TextEditing, checkToggle},
    {"Edit>Select All", "---E", TextEditing, checkSelectAllTheCharacters},

    {"Insert>Vertical Guide", "-EEE", EmptyDocument, checkGuide},
    {"Insert>Horizontal Guide", "-EEE", EmptyDocument, checkGuide},
    {"Insert>Barcode>Code 128", "-EEE", EmptyDocument, checkInsertBarcodeOpensItsSheet},
    {"Insert>Barcode>Data Matrix ASCII", "-EEE", EmptyDocument, checkInsertBarcodeOpensItsSheet},
    {"Insert>Barcode>QR Code", "-EEE", EmptyDocument, checkInsertBarcodeOpensItsSheet},
    {"Insert>File Data", "-EEE", EmptyDocument, checkInsertsItsObject},
    {"Insert>Counter", "-EEE", EmptyDocument, checkInsertsItsObject},
    {"Insert>Text Box", "-EEE", EmptyDocument, checkTextBox},
    {"Insert>Image>From File…", "-EEE", EmptyDocument, checkInsertImageFromFile},
    {"Insert>Image>Merged Image", "-EEE", EmptyDocument, checkInsertsItsObject},
    {"Insert>Image>Generate Random…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"Insert>Image>Collage Layout…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"Insert>Image>Search on the Internet…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"Insert>Smart Shape>*", "-EEE", EmptyDocument, checkInsertsItsObject},
    {"Insert>Google Maps…", "-EEE", NotTriggered, nullptr,
     "the map sheet fetches its map over the network as it opens"},
    {"Insert>Scriptane…", "-EEE", NotTriggered, nullptr,
     "hands the new picture to the Scriptane application, not installed here"},
    {"Insert>Date & Time…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"Insert>Page Number…", "-EEE", EmptyDocument, checkOpensItsWindow},

    {"View>Zoom In", "-EEE", EmptyDocument, checkZoomIn},
    {"View>Zoom Out", "-EEE", EmptyDocument, checkZoomOut},
    {"View>Actual Size", "-EEE", EmptyDocument, checkZoom},
    {"View>Fit Width", "-EEE", EmptyDocument, checkZoom},
    {"View>Fit Height", "-EEE", EmptyDocument, checkZoom},
    {"View>Fit Page", "-EEE", EmptyDocument, checkZoom},
    {"View>Hide Rulers", "-EEE", EmptyDocument, checkToggle},
    {"View>Show Pages Preview", "-EEE", EmptyDocument, checkToggle},
    {"View>Show Front Side / Show Back Side", "-EEE", EmptyDocument, checkToggle},
    {"View>Toggle Preview Mode", "-EEE", EmptyDocument, checkToggle},
    {"View>Show Foreground / Show Background", "-EEE", EmptyDocument, checkToggle},
    {"View>Hide Foreground Objects / Show Foreground Objects", "----", EmptyDocument, checkToggle},
    {"View>Hide Toolbar / Show Toolbar", "-EEE", EmptyDocument, checkToggle},
    {"View>Customize Toolbar…", "-EEE", EmptyDocument, checkOpensItsWindow},
    {"View>Exit Full Screen / Enter Full Screen", "-EEE", EmptyDocument, checkToggle},

    {"Format>Font>Show Fonts", "EEEE", NoDocument, checkShowFonts},
    {"Format>Font>Bold", "--EE", TextSelected, fontItem<"Format>Font>Bold">},
    {"Format>Font>Italic", "--EE", TextSelected, fontItem<"Format>Font>Italic">},
    {"Format>Font>Underline", "--EE", TextSelected, fontItem<"Format>Font>Underline">},
    {"Format>Font>Outline", "--EE", TextSelected, fontItem<"Format>Font>Outline">},
    {"Format>Font>Bigger", "--EE"},
    {"Format>Font>Smaller", "--EE"},
    {"Format>Font>Kern>Use Default", "--EE", TextSelected, fontItem<"Format>Font>Kern>Use Default">},
    {"Format>Font>Kern>Use None", "--EE", TextSelected, fontItem<"Format>Font>Kern>Use None">},
    {"Format>Font>Kern>Tighten", "--EE", TextSelected, fontItem<"Format>Font>Kern>Tighten">},
    {"Format>Font>Kern>Loosen", "--EE", TextSelected, fontItem<"Format>Font>Kern>Loosen">},
    {"Format>Font>Ligature>Use Default", "---E", TextEditing,
     fontItem<"Format>Font>Ligature>Use Default">},
    {"Format>Font>Ligature>Use None", "---E", TextEditing, fontItem<"Format>Font>Ligature>Use None">},
    {"Format>Font>Ligature>Use All", "---E", TextEditing, fontItem<"Format>Font>Ligature>Use All">},
    {"Format>Font>Baseline>Use Default", "--EE", TextSelected,
     fontItem<"Format>Font>Baseline>Use Default">},
    {"Format>Font>Baseline>Superscript", "--EE", TextSelected,
     fontItem<"Format>Font>Baseline>Superscript">},
    {"Format>Font>Baseline>Subscript", "--EE", TextSelected,
     fontItem<"Format>Font>Baseline>Subscript">},
    {"Format>Font>Baseline>Rise", "--EE", TextSelected, fontItem<"Format>Font>Baseline>Rise">},
    {"Format>Font>Baseline>Lower", "--EE", TextSelected, fontItem<"Format>Font>Baseline>Lower">},
    {"Format>Text>Alignment>Align Left", "--EE", TextSelected,
     textAlignment<"Format>Text>Alignment>Align Left">},
    {"Format>Text>Alignment>Center", "--EE", TextSelected,
     textAlignment<"Format>Text>Alignment>Center">},
    {"Format>Text>Alignment>Align Right", "--EE", TextSelected,
     textAlignment<"Format>Text>Alignment>Align Right">},
    {"Format>Text>Alignment>Justify", "--EE", TextSelected,
     textAlignment<"Format>Text>Alignment>Justify">},
    {"Format>Text>Toggle Writing Direction", "----", NotTriggered, nullptr,
     "no right-to-left writing in the text views yet"},
    {"Format>Text>Hyphenation", "--EE", TextSelected, checkHyphenation},
    {"Format>Image>Edit…", "----", EmptyDocument, checkImageEdit},
    {"Format>Image>Tile", "----", EmptyDocument, checkImageTile},
    {"Format>Image>Crop", "----", EmptyDocument, checkImageCrop},
    {"Format>Image>Original Size", "----", EmptyDocument, checkImageOriginalSize},
    {"Format>Add Shadow", "--EE"},
    {"Format>Bring Forward", "--EE", TextSelected, arrangeItem<"Format>Bring Forward">},
    {"Format>Bring to Front", "--EE", TextSelected, arrangeItem<"Format>Bring to Front">},
    {"Format>Send Backward", "--EE", TextSelected, arrangeItem<"Format>Send Backward">},
    {"Format>Send to Back", "--EE", TextSelected, arrangeItem<"Format>Send to Back">},
    {"Format>Move to Background", "--EE", TextSelected, checkMoveToBackground},
    {"Format>Align>Left Edges", "----", EmptyDocument, alignItem<"Format>Align>Left Edges">},
    {"Format>Align>Right Edges", "----", EmptyDocument, alignItem<"Format>Align>Right Edges">},
    {"Format>Align>Top Edges", "----", EmptyDocument, alignItem<"Format>Align>Top Edges">},
    {"Format>Align>Bottom Edges", "----", EmptyDocument, alignItem<"Format>Align>Bottom Edges">},
    {"Format>Align>Centers Horizontally", "----", EmptyDocument,
     alignItem<"Format>Align>Centers Horizontally">},
    {"Format>Align>Centers Vertically", "----", EmptyDocument,
     alignItem<"Format>Align>Centers Vertically">},
    {"Format>Distribute>Spacing Horizontally", "----", EmptyDocument,
     alignItem<"Format>Distribute>Spacing Horizontally">},
    {"Format>Distribute>Spacing Vertically", "----", EmptyDocument,
     alignItem<"Format>Distribute>Spacing Vertically">},
    {"Format>Distribute>Centers Horizontally", "----", EmptyDocument,
     alignItem<"Format>Distribute>Centers Horizontally">},
    {"Format>Distribute>Centers Vertically", "----", EmptyDocument,
     alignItem<"Format>Distribute>Centers Vertically">},
    {"Format>Center Horizontally", "--EE", TextSelected, checkCenterHorizontally},
    {"Format>Center Vertically", "--EE", TextSelected, checkCenterVertically},
    {"Format>Group", "----", EmptyDocument, checkGroupAndUngroup},
    {"Format>Ungroup", "----", EmptyDocument, checkUngroup},
    {"Format>Unlock Guides / Lock Guides", "----", EmptyDocument, checkLockGuides},

    {"Window>Close Window", "-EEE", EmptyDocument, checkCloseWindow},
    {"Window>Minimize", "-EEE", EmptyDocument, checkMinimize},
    {"Window>Bring All to Front", "-EEE", EmptyDocument, checkBringAllToFront},
    {"Window>Contacts", "-EEE", EmptyDocument, catalogItem<"Window>Contacts">},
    {"Window>Import>Photos", "-***", EmptyDocument, checkImportPhotos},
    {"Window>Import>iPhoto", "-EEE", EmptyDocument, catalogItem<"Window>Import>iPhoto">},
    {"Window>Import>Aperture", "-EEE", EmptyDocument, catalogItem<"Window>Import>Aperture">},
    {"Window>Import>Custom Folder", "-EEE", EmptyDocument,
     catalogItem<"Window>Import>Custom Folder">},
    {"Window>Clipart>Clipart Collection", "-EEE", EmptyDocument,
     catalogItem<"Window>Clipart>Clipart Collection">},
    {"Window>Clipart>Smart Shapes", "-EEE", EmptyDocument,
     catalogItem<"Window>Clipart>Smart Shapes">},
    {"Window>Clipart>Image Depot", "-***", EmptyDocument, catalogItem<"Window>Clipart>Image Depot">},
    {"Window>Hide Inspector / Show Inspector", "EEEE", NoDocument, checkInspectorVisibility},
    {"Window>Inspector>Document", "EEEE", NoDocument, inspectorSheet<"Window>Inspector>Document">},
    {"Window>Inspector>Geometry", "EEEE", NoDocument, inspectorSheet<"Window>Inspector>Geometry">},
    {"Window>Inspector>Fill & Shadow", "EEEE", NoDocument,
     inspectorSheet<"Window>Inspector>Fill & Shadow">},
    {"Window>Inspector>Image", "EEEE", NoDocument, inspectorSheet<"Window>Inspector>Image">},
    {"Window>Inspector>Text", "EEEE", NoDocument, inspectorSheet<"Window>Inspector>Text">},
    {"Window>Inspector>Alignment", "EEEE", NoDocument, inspectorSheet<"Window>Inspector>Alignment">},
    {"Window>Barcode Reader…", "EEEE"},
    {"Window>Colors", "EEEE", NoDocument, checkColors},
    {"Window>Fonts", "EEEE", NoDocument, checkFontsPanel},

    {"Help>Plenwick Help", "EEEE", NoDocument, checkOpensItsWindow},
    {"Help>Vantrel Software Web Site", "EEEE", NotTriggered, nullptr,
     "opens the system browser"},
    {"Help>Useful Online Resources", "EEEE", NotTriggered, nullptr,
     "opens the system browser"},
    {"Help>Scriptane…", "EEEE", NotTriggered, nullptr,
     "opens the system browser"},
    {"Help>Imbrilo…", "EEEE", NotTriggered, nullptr,
     "opens the system browser"},
    {"Help>Send Feedback…", "EEEE", NotTriggered, nullptr,
     "opens the system browser"},
    {"Help>Video Tutorials", "EEEE", NoDocument, checkOpensItsWindow},
};

// Rows that trigger an item a second time, in another state.
const MenuRow kMoreChecks[] = {
    {"Edit>Delete", "", TextSelected, checkDeleteTheBox},
    {"Edit>Select All", "", TextSelected, checkSelectAllObjects},
    {"Edit>Duplicate", "", TextEditing, checkDuplicateWhileEditing},
    {"Format>Font>Bigger", "", TextEditing, checkBiggerWhileEditing},
    {"Format>Font>Smaller", "", TextEditing, checkSmallerWhileEditing},
    {"Format>Font>Bigger", "", TextSelected, checkBiggerOfTheBox},
    {"Format>Add Shadow", "", TextSelected, checkAddShadow},
    {"Format>Font>Bold", "", TextEditing, fontItem<"Format>Font>Bold">},
    {"Format>Font>Italic", "", TextEditing, fontItem<"Format>Font>Italic">},
    {"Format>Font>Underline", "", TextEditing, fontItem<"Format>Font>Underline">},
    {"Format>Font>Outline", "", TextEditing, fontItem<"Format>Font>Outline">},
    {"Format>Font>Kern>Use Default", "", TextEditing, fontItem<"Format>Font>Kern>Use Default">},
    {"Format>Font>Kern>Use None", "", TextEditing, fontItem<"Format>Font>Kern>Use None">},
    {"Format>Font>Kern>Tighten", "", TextEditing, fontItem<"Format>Font>Kern>Tighten">},
    {"Format>Font>Kern>Loosen", "", TextEditing, fontItem<"Format>Font>Kern>Loosen">},
    {"Format>Font>Baseline>Use Default", "", TextEditing,
     fontItem<"Format>Font>Baseline>Use Default">},
    {"Format>Font>Baseline>Superscript", "", TextEditing,
     fontItem<"Format>Font>Baseline>Superscript">},
    {"Format>Font>Baseline>Subscript", "", TextEditing, fontItem<"Format>Font>Baseline>Subscript">},
    {"Format>Font>Baseline>Rise", "", TextEditing, fontItem<"Format>Font>Baseline>Rise">},
    {"Format>Font>Baseline>Lower", "", TextEditing, fontItem<"Format>Font>Baseline>Lower">},
    {"Format>Text>Alignment>Center", "", TextEditing, textAlignment<"Format>Text>Alignment>Center">},
    {"Window>Barcode Reader…", "", NoDocument, checkBarcodeReader},
};

} // namespace

TEST_F(MenuWiringTest, EveryItemIsEnabledAsTheTableSaysInEachState)
{
    // Keyed by path for the lookup below. Only kMenuTable goes in, as the rows of kMoreChecks have
    // no marks to compare.
    std::map<QString, const MenuRow*> rows;
    for (const MenuRow& row : kMenuTable)
        rows.emplace(QString::fromUtf8(row.path), &row);
    // Looks for the item's own row first and then for the row of its list: a shape "Insert>Smart
    // Shape>X" is cut after the last '>' and gets a '*', which gives "Insert>Smart Shape>*". All
    // shapes thus share the marks of one row.
    const auto rowOf = [&rows](const QString& path) -> const MenuRow* {
        if (const auto it = rows.find(path); it != rows.end())
            return it->second;
        const auto it = rows.find(path.left(path.lastIndexOf(u'>') + 1) + u'*');
        return it != rows.end() ? it->second : nullptr;
    };
    // What the menu shows, in the table's own form, for a failure message.
    std::map<QString, std::string> actual;
    for (int state = 0; state < StateCount; ++state) {
        enter(state);
        // An ASSERT inside enter() ends only enter(). Going on with a half-built state would
        // report wrong marks for a large part of the menu.
        if (HasFatalFailure())
            return;
        settle();
        for (const auto& [path, action] : items) {
            const bool enabled = isEnabled(action);
            // One mark is added per state, so after the loop each string has the form of the
            // table's second column. It is written before the row is looked up, so items without a
            // row or with '*' appear in the message too.
            actual[path] += enabled ? 'E' : '-';
            const MenuRow* row = rowOf(path);
            // Not reported here; MenusHoldExactlyTheItemsOfTheTable is the test for a missing row.
            if (!row)
                continue;
            const char mark = row->enabled[state];
            if (mark == '*')
                continue;
            EXPECT_EQ(enabled, mark == 'E')
                << path.toStdString() << " in the state \"" << kStateNames[state] << "\"";
        }
    }
    // The list is long, so it is printed only on failure. Its lines have the form of table rows
    // and show what was measured, so a '*' of the table appears there as the mark found on this
    // machine.
    if (HasFailure()) {
        std::string table;
        for (const auto& [path, marks] : actual)
            table += "    {\"" + path.toStdString() + "\", \"" + marks + "\"},\n";
        ADD_FAILURE() << "the menu shows:\n" << table;
    }
}

TEST_F(MenuWiringTest, MenusHoldExactlyTheItemsOfTheTable)
{
    // Compares in both directions: each item of the menus needs a row, and each row must have been
    // matched by an item. A renamed item therefore shows up twice, as an item without a row and as
    // a row without an item.
    std::set<QString> listed;
    for (const MenuRow& row : kMenuTable) {
        listed.insert(QString::fromUtf8(row.path));
        // The other tests read the marks by the number of the state, so a string that is too short
        // would be read past its end.
        EXPECT_EQ(std::strlen(row.enabled), size_t(StateCount)) << row.path;
    }
    // A row ending in ">*" stands for every item of a list the menu reads
    // from elsewhere (the shapes folder).
    const auto listedAs = [&listed](const QString& path) {
        return listed.count(path) ? path : path.left(path.lastIndexOf(u'>') + 1) + u'*';
    };
    std::set<QString> matched;
    for (const auto& [path, action] : items) {
        const QString row = listedAs(path);
        EXPECT_TRUE(listed.count(row)) << "the item " << path.toStdString()
                                       << " has no row in the table";
        matched.insert(row);
    }
    // Printed before the rows are compared, so the list accompanies failures about items and
    // marks; a row that names no item is reported by itself.
    if (HasFailure()) {
        std::string shown;
        for (const auto& [path, action] : items)
            shown += path.toStdString() + "\n";
        ADD_FAILURE() << "the menus hold:\n" << shown;
    }
    for (const QString& path : listed)
        EXPECT_TRUE(matched.count(path)) << "the row " << path.toStdString() << " names no item";
}

TEST_F(MenuWiringTest, EveryItemThatCanBeEnabledIsCheckedOrSaysWhyNot)
{
    // Paths only, without their state: one further check in some state is enough for an item to
    // count as checked.
    std::set<std::string> checked;
    for (const MenuRow& row : kMoreChecks)
        checked.insert(row.path);
    for (const MenuRow& row : kMenuTable) {
        const std::string path = row.path;
        // '*': enabled on some machines.
        const bool canBeEnabled = std::strpbrk(row.enabled, "E*") != nullptr;
        // A row with "----" needs neither a check nor a reason. Some of them have a check anyway,
        // which first brings about the situation that enables the item.
        if (canBeEnabled) {
            EXPECT_TRUE(row.check || row.reason || checked.count(path))
                << path << " can be chosen, but nothing checks what it does";
        }
        // Such a row would send -1 into enter() and into the array of state names when the checks
        // are run.
        EXPECT_FALSE(row.check && row.state == NotTriggered) << path << " has a check but no state";
    }
}

TEST_F(MenuWiringTest, EveryWorkingItemDoesWhatItSays)
{
    // Pointers into the constant tables, which outlive the test. The rows of kMenuTable come first
    // and the additional ones after them.
    std::vector<const MenuRow*> checks;
    for (const MenuRow& row : kMenuTable)
        if (row.check)
            checks.push_back(&row);
    for (const MenuRow& row : kMoreChecks)
        checks.push_back(&row);
    for (const MenuRow* row : checks) {
        // Names the row in each failure below, which is needed because all checks run inside this
        // one test.
        SCOPED_TRACE(std::string(row->path) + " in the state \"" + kStateNames[row->state] + "\"");
        // Checks shared by several rows find their case through this path, so it has to be set
        // before the check is called.
        path = row->path;
        // Cleared before enter(), which sets them only as far as it gets. The condition below can
        // then tell a complete state from a broken one and skip just this row.
        window = nullptr;
        frame = nullptr;
        enter(row->state);
        // A check that failed returns early; the next one starts afresh.
        if ((row->state != NoDocument && !window) || (row->state >= TextSelected && !frame))
            continue;
        row->check(*this);
        // A check that returned early may have left its answer installed, with references to local
        // variables that no longer exist. The next row must not run with it.
        modalAnswer = {};
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

TEST_F(MenuWiringTest, TitlesWithAnAmpersandShowIt)
{
    QAction* date = item(QStringLiteral("Insert>Date & Time…"));
    ASSERT_NE(date, nullptr);
    // The path used for the lookup has one ampersand, the action's own text two. A single one in
    // the text would be taken as a mnemonic mark and vanish from the title.
    EXPECT_EQ(date->text(), QStringLiteral("Date && Time…")) << "no mnemonic under the T";
}

// ---- The window's hooks, as the wrappers and the canvas send them ---------------------------------

TEST_F(MenuWiringTest, WrapperEditsOfTheEditedTextReachItsCharacters)
{
    enter(TextEditing);
    ASSERT_FALSE(HasFatalFailure());
    // The wrapper is what the inspector's fields write to. It is asked for by the core object, as
    // the editor has only that in hand.
    CComponent* wrapper = CComponent::componentWithQVComponent(frame);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(static_cast<IComponentWindow*>(window), wrapper->windowController())
        << "the wrapper finds the real window";
    // The inspector's size field, its colour well and A+.
    wrapper->setTextFontSize(QVariant(30.0));
    // Place 7 is in the selected "world". The edits through the wrapper have to reach the
    // selection in the text view and leave "Hello" as it was, which the colour at place 1 shows.
    EXPECT_DOUBLE_EQ(frame->textStorage()->attributesAt(7).font().pointSizeF(), 30.0);
    wrapper->setTextColor(QVariant(QColor(Qt::red)));
    EXPECT_EQ(frame->textStorage()->attributesAt(7).foregroundColor(), QColor(Qt::red));
    EXPECT_NE(frame->textStorage()->attributesAt(1).foregroundColor(), QColor(Qt::red));
    wrapper->setTextIncreseFontSize(QVariant(true));
    // One point more than the 30 set above.
    EXPECT_DOUBLE_EQ(frame->textStorage()->attributesAt(7).font().pointSizeF(), 31.0);
    // Alignment goes to the edited text too.
    wrapper->setTextAlignment(QVariant(qint64(2)));
    // The value 2 given to the wrapper has to arrive as right alignment in the paragraph of the
    // edited text.
    const std::optional<platform::text::ParagraphStyle> style =
        frame->textStorage()->attributesAt(7).paragraphStyle();
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->alignment, platform::text::ParagraphStyle::Alignment::Right);
}

TEST_F(MenuWiringTest, WrapperEditsRedrawTheCanvasAtOnce)
{
    enter(TextSelected);
    ASSERT_FALSE(HasFatalFailure());
    CComponent* wrapper = CComponent::componentWithQVComponent(frame);
    ASSERT_NE(wrapper, nullptr);
    // The box is selected but not edited, so the colour goes to all of its text and place 1 can be
    // looked at. The canvas has to repaint without a further action by the user.
    const int paints = canvasPaintsDuring([&] { wrapper->setTextColor(QVariant(QColor(Qt::blue))); });
    EXPECT_EQ(frame->textStorage()->attributesAt(1).foregroundColor(), QColor(Qt::blue));
    EXPECT_GT(paints, 0);
}

TEST_F(MenuWiringTest, TheLinkToolLinksTheNewFrameUndoably)
{
    enter(TextSelected);
    ASSERT_FALSE(HasFatalFailure());
    CQVTextExt* source = frame;
    platform::UndoManager* undo = document->undoManager();
    // Drops the steps left by making the box and typing. Otherwise canUndo() below would be true
    // even if linking had recorded nothing.
    undo->removeAllActions();
    // The canvas's gesture: a new frame and its link in one event.
    auto* linked = new CQVTextExt(10, 10, 100, 50);
    window->insertObject(linked);
    // The new frame goes directly behind its source in the chain of linked frames. Both then share
    // one text storage, through which the text can run on from one frame to the next.
    ASSERT_TRUE(window->linkTextFrame(linked, source, source->textExtIndex() + 1));
    EXPECT_EQ(linked->textStorage(), source->textStorage());
    EXPECT_EQ(source->nextTextExt(), linked);
    QCoreApplication::processEvents(); // the event's undo group closes
    ASSERT_TRUE(undo->canUndo());
    // A single undo must take back both the link and the new frame, because they were made in the
    // same event. One object is left: the source.
    undo->undo();
    EXPECT_EQ(source->nextTextExt(), nullptr) << "undo unlinks";
    EXPECT_EQ(document->qvDocument()->GetComponents(0, false, false, 0).size(), 1u);
}

TEST_F(MenuWiringTest, ChangingTheMergedImageSourceOpensItsChooser)
{
    enter(EmptyDocument);
    ASSERT_FALSE(HasFatalFailure());
    trigger("Insert>Image>Merged Image");
    ASSERT_EQ(window->qvView()->selection().size(), 1u);
    CComponent* wrapper = CComponent::componentWithQVComponent(window->qvView()->selection().front());
    ASSERT_NE(wrapper, nullptr);
    // Taken after the insertion, so that only a window caused by the change of the source counts.
    const size_t before = shownModals.size();
    // 2: the pictures listed in a text file, chosen in the data-file panel.
    wrapper->setImageMergedSourceType(QVariant(qint64(2)));
    EXPECT_EQ(wrapper->imageMergedSourceType().toLongLong(), 2);
    // The new value can be read back at once, whereas the chooser may come up only from the event
    // loop, so this is waited for.
    EXPECT_EVENTUALLY(modalShownSince(before)) << "the chooser did not come up";
}
