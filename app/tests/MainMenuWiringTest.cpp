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
// row; a new row is one line (see MenuRow).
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
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <cstring>
#include <map>
#include <set>

namespace {

enum State
{
    NoDocument,
    EmptyDocument,
    TextSelected,
    TextEditing,
    StateCount,
    NotTriggered = -1,
};

const char* const kStateNames[] = {"no document", "empty document", "text selected",
                                   "text editing"};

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
    const char* path;
    const char* enabled;
    int state = NotTriggered;
    Check check = nullptr;
    const char* reason = nullptr;
};

// What a modal window that came up while an item ran was.
struct ShownModal
{
    QString className;
    QString title;
};

// The one document controller and menu of the process, as main() makes
// them; kept until the process ends, like the application's own.
struct Application
{
    CCDocumentController* controller = nullptr;
    MainMenu* menu = nullptr;
};

Application& application()
{
    static Application app;
    if (!app.controller) {
        app.controller = new CCDocumentController;
        app.controller->setNextResponder(new FloatingPanels(app.controller));
        installApplicationServices(*app.controller);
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
    return QString(item->text()).replace(QLatin1String("&&"), QLatin1String("&"));
}

void collect(QMenu* menu, const QString& path, std::map<QString, QAction*>& out)
{
    for (QAction* item : menu->actions()) {
        // The list of open windows is the document controller's, not the menu's.
        if (item->isSeparator() || item->property("pwWindowListItem").toBool())
            continue;
        // A toggle is listed by both its titles ("Hide Toolbar / Show Toolbar").
        const QStringList toggle = item->property("toggleTitles").toStringList();
        const QString itemPath =
            path + QLatin1Char('>') +
            (toggle.size() == 2 ? QString(toggle.join(QLatin1String(" / "))).replace(QLatin1String("&&"), QLatin1String("&"))
                                : shownText(item));
        if (item->menu() && platform::ActionRouter::commandOf(item).isEmpty() &&
            !platform::Binder::isBound(item, QStringLiteral("value"))) {
            collect(item->menu(), itemPath, out);
            continue;
        }
        out.emplace(itemPath, item);
    }
}

class MenuWiringTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("wiring-defaults.plist")));
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        Application& app = application();
        controller = app.controller;
        // Other tests of this program reset what they registered; the
        // application's registrations hold again for these.
        CMainWindowController::registerWindowController();
        CCMainWindowController::setWrapperLookup([](const std::vector<CQVComponent*>& objects) {
            QVariantList wrappers;
            for (CComponent* wrapper : cComponentsFromQVComps(objects))
                wrappers << platform::kvc::KeyValueCoding::fromObject(wrapper);
            return wrappers;
        });
        MainMenu* menu = app.menu;
        CCMainWindowController::setWindowDecorator(
            [menu](CCMainWindowController& window) { menu->installMenuBar(&window); });
        platform::kvc::ApplicationContext::shared()->setDelegate(controller);
        platform::ActionRouter::shared()->setApplicationResponder(controller);
        controller->setAlertPresenter([this](const QString& title, const QString& text) {
            alerts << title + QLatin1Char(' ') + text;
        });
        items.clear();
        for (QMenu* m : app.menu->menus())
            collect(m, m->title().replace(QLatin1String("&&"), QLatin1String("&")), items);

        // Modal windows are noted and closed (or answered) as they come up.
        QObject::connect(&modalWatch, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_lastModal)
                return;
            m_lastModal = modal;
            shownModals.push_back({QString::fromLatin1(modal->metaObject()->className()),
                                   modal->windowTitle()});
            if (modalAnswer && modalAnswer(modal))
                return;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        modalWatch.start(20);
    }

    void TearDown() override
    {
        modalWatch.stop();
        modalWatch.disconnect();
        closeAll();
        controller->setAlertPresenter({});
        platform::kvc::ApplicationContext::shared()->setDelegate(nullptr);
        platform::ActionRouter::shared()->setApplicationResponder(nullptr);
        CCMainWindowController::setWindowDecorator({});
        platform::UserDefaults::standardUserDefaults().setFilePath(QString());
    }

    // ---- States -------------------------------------------------------------------------
    void closeAll()
    {
        while (!controller->documents().empty()) {
            CDocument* document = controller->documents().back().get();
            document->undoManager()->removeAllActions();
            controller->closeDocument(document);
        }
        QCoreApplication::processEvents();
    }

    void enter(int state)
    {
        closeAll();
        if (state == NoDocument)
            return;
        document = controller->newDocument();
        ASSERT_NE(document, nullptr);
        window = dynamic_cast<CCMainWindowController*>(document->windowController());
        ASSERT_NE(window, nullptr);
        window->show();
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // The offscreen platform activates no window by itself.
        QTest::qWaitForWindowActive(window, 1000);
        QCoreApplication::processEvents();
        if (state == EmptyDocument)
            return;
        // A new text box is left in editing, as the user gets it.
        trigger("Insert>Text Box");
        frame = selectedFrame();
        ASSERT_NE(frame, nullptr);
        platform::TextEditingView* view = textView();
        ASSERT_NE(view, nullptr) << "the new text box is edited";
        QTest::keyClicks(view, QStringLiteral("Hello world"));
        if (state == TextSelected) {
            window->endAnyEditing();
            window->selectOnly(frame);
            window->documentView()->setFocus();
        } else {
            view->setSelectedRange({6, 5});
        }
        settle();
    }

    CQVTextExt* selectedFrame() const
    {
        CQVCoreView* view = window ? window->qvView() : nullptr;
        if (!view || view->selection().size() != 1)
            return nullptr;
        return dynamic_cast<CQVTextExt*>(view->selection().front());
    }

    platform::TextEditingView* textView() const
    {
        return window ? window->editingTextView() : nullptr;
    }

    QString frameText() const
    {
        return frame && frame->textStorage() ? frame->textStorage()->string() : QString();
    }

    // ---- Items ----------------------------------------------------------------------------
    QAction* item(const QString& path) const
    {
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
        QCoreApplication::processEvents();
        platform::ActionRouter::shared()->validateAll();
        QCoreApplication::processEvents();
    }

    bool isEnabled(QAction* action)
    {
        if (auto* menu = qobject_cast<QMenu*>(action->parent()))
            emit menu->aboutToShow();
        return action->isEnabled();
    }

    void trigger(const char* path)
    {
        settle();
        QAction* action = item(QString::fromUtf8(path));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(isEnabled(action)) << path << " is disabled";
        action->trigger();
        QCoreApplication::processEvents();
    }

    // Counts the canvas's paints while `run` runs and the events settle.
    int canvasPaintsDuring(const std::function<void()>& run)
    {
        QCoreApplication::processEvents();
        PaintCounter counter;
        window->documentView()->installEventFilter(&counter);
        run();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        window->documentView()->removeEventFilter(&counter);
        return counter.paints;
    }

    bool modalShownSince(size_t before) const { return shownModals.size() > before; }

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
    CDocument* document = nullptr;
    CCMainWindowController* window = nullptr;
    CQVTextExt* frame = nullptr;
    std::map<QString, QAction*> items;
    QStringList alerts;
    QTimer modalWatch;
    std::vector<ShownModal> shownModals;
    // Answers a modal window itself (true) instead of closing it.
    std::function<bool(QWidget*)> modalAnswer;

private:
    QPointer<QWidget> m_lastModal;
};

// ---- Checks of the items that work -----------------------------------------------------------

void checkNewDocument(MenuWiringTest& t)
{
    t.trigger("File>New");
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
    QDir(folder).removeRecursively();
    QString openedIn;
    t.modalAnswer = [&openedIn](QWidget* modal) {
        auto* panel = qobject_cast<QFileDialog*>(modal);
        if (!panel)
            return false;
        openedIn = panel->directory().absolutePath();
        panel->selectFile(QStringLiteral("My Card.bcard"));
        QMetaObject::invokeMethod(panel, "accept");
        return true;
    };
    t.trigger("File>Save as Template…");
    t.modalAnswer = {};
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
    ASSERT_TRUE(t.document->saveAs(path, CAEnvironment::productDocumentType(), &error))
        << error.toStdString();
    t.trigger("Insert>Text Box");
    t.window->endAnyEditing();
    t.settle();
    ASSERT_EQ(t.window->qvView()->selection().size(), 1u);
    t.trigger("File>Revert to Saved");
    EXPECT_TRUE(t.window->qvView()->selection().empty())
        << "the editing controller forgot the objects of the old pages";
    EXPECT_TRUE(t.document->qvDocument()->GetComponents(0, false, false, 0).empty());
    EXPECT_FALSE(t.document->isDocumentEdited());
}

void checkUndoNamesTheStep(MenuWiringTest& t)
{
    t.settle();
    QAction* undo = t.item(QStringLiteral("Edit>Undo"));
    ASSERT_NE(undo, nullptr);
    t.isEnabled(undo);
    platform::UndoManager* manager = t.document->undoManager();
    const QString name = manager->undoActionName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(shownText(undo), manager->undoMenuItemTitle());
    EXPECT_TRUE(shownText(undo).endsWith(name)) << shownText(undo).toStdString();
    const QString before = t.frameText();
    t.trigger("Edit>Undo");
    EXPECT_NE(t.frameText(), before) << "the typing is undone";
    QAction* redo = t.item(QStringLiteral("Edit>Redo"));
    t.isEnabled(redo);
    EXPECT_EQ(manager->redoActionName(), name);
    EXPECT_EQ(shownText(redo), manager->redoMenuItemTitle());
    t.trigger("Edit>Redo");
    EXPECT_EQ(t.frameText(), before);
}

void checkCutTheCharacters(MenuWiringTest& t)
{
    t.trigger("Edit>Cut");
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
    QGuiApplication::clipboard()->setText(QStringLiteral("there"));
    t.trigger("Edit>Paste");
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello there"));
}

void checkDeleteTheCharacters(MenuWiringTest& t)
{
    t.trigger("Edit>Delete");
    EXPECT_EQ(t.frameText(), QStringLiteral("Hello "));
    EXPECT_EQ(t.document->qvDocument()->GetComponents(0, false, false, 0).size(), 1u);
}

void checkSelectAllTheCharacters(MenuWiringTest& t)
{
    t.trigger("Edit>Select All");
    ASSERT_NE(t.textView(), nullptr);
    EXPECT_EQ(t.textView()->selectedRange().length, 11);
}

void checkDeleteTheBox(MenuWiringTest& t)
{
    t.trigger("Edit>Delete");
    EXPECT_TRUE(t.document->qvDocument()->GetComponents(0, false, false, 0).empty());
}

void checkSelectAllObjects(MenuWiringTest& t)
{
    t.window->deselectAll();
    t.trigger("Edit>Select All");
    EXPECT_EQ(t.window->qvView()->selection().size(), 1u);
}

void checkBiggerWhileEditing(MenuWiringTest& t)
{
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
    const int paints = t.canvasPaintsDuring([&] { t.trigger("Format>Font>Bigger"); });
    EXPECT_GT(t.frame->textStorage()->attributesAt(1).font().pointSizeF(), before);
    EXPECT_GT(paints, 0) << "the canvas shows the new size at once";
}

void checkAddShadow(MenuWiringTest& t)
{
    ASSERT_FALSE(t.frame->HasShadow());
    const int paints = t.canvasPaintsDuring([&] { t.trigger("Format>Add Shadow"); });
    EXPECT_TRUE(t.frame->HasShadow());
    EXPECT_GT(paints, 0) << "the canvas shows the shadow at once";
    EXPECT_EQ(t.document->undoManager()->undoActionName().isEmpty(), false);
}

void checkInsertBarcodeOpensItsSheet(MenuWiringTest& t)
{
    const size_t before = t.shownModals.size();
    t.trigger("Insert>Barcode>Code 128");
    EXPECT_EQ(t.document->qvDocument()->GetComponents(0, false, false, 0).size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.modalShownSince(before); }, 3000))
        << "the sheet came up";
}

void checkTextBox(MenuWiringTest& t)
{
    t.trigger("Insert>Text Box");
    EXPECT_NE(t.selectedFrame(), nullptr);
    EXPECT_NE(t.textView(), nullptr) << "the new box is being edited";
}

void checkZoomIn(MenuWiringTest& t)
{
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
    EXPECT_EQ(t.shownModals.back().title, reader->window()->windowTitle());
    EXPECT_EQ(reader->tabView()->currentIndex(), 1) << "without a camera: the image-file tab";
}

#include "app/tests/MainMenuFormatWindowChecks.inc"

// ---- The table ------------------------------------------------------------------------------------
//                                          states: no doc, empty, selected, editing

const MenuRow kMenuTable[] = {
    {"Plenwick>About Plenwick", "EEEE", NotTriggered, nullptr,
     "its window is tested with the Preferences and welcome windows"},
    {"Plenwick>Check for Updates…", "----", NotTriggered, nullptr,
     "no updater is attached in tests: it would reach the network"},
    {"Plenwick>Preferences…", "****", NotTriggered, nullptr,
     "main() gives the Preferences window; it has its own test"},
    {"Plenwick>Hide Plenwick", "----", NotTriggered, nullptr,
     "Linux desktops have no hiding of an application: never enabled"},
    {"Plenwick>Hide Others", "----", NotTriggered, nullptr,
     "Linux desktops have no hiding of other applications: never enabled"},
    {"Plenwick>Show All", "----", NotTriggered, nullptr,
     "Linux desktops have no hiding of applications: never enabled"},
    {"Plenwick>Quit Plenwick", "EEEE", NotTriggered, nullptr,
     "would end the test program; quitting is tested with the document controller"},

    {"File>New", "EEEE", NoDocument, checkNewDocument},
    {"File>New from Assistant…", "EEEE", NotTriggered, nullptr,
     "the assistant has its own tests"},
    {"File>Open…", "EEEE", NotTriggered, nullptr,
     "the open panel is tested with the document controller"},
    {"File>Close", "-EEE", EmptyDocument, checkClose},
    {"File>Save", "-EEE", NotTriggered, nullptr,
     "an untitled design shows the panel of Save As…"},
    {"File>Save As…", "-EEE", NotTriggered, nullptr,
     "the same panel and path as Save as Template…"},
    {"File>Save as Template…", "-EEE", EmptyDocument, checkSaveAsTemplate},
    {"File>Export…", "-EEE", NotTriggered, nullptr,
     "the export panel has its own test"},
    {"File>Revert to Saved", "----", EmptyDocument, checkRevert},
    {"File>Change Layout…", "-EEE", NotTriggered, nullptr,
     "the layout sheet has its own tests"},
    {"File>Update Linked Data", "----", NotTriggered, nullptr,
     "needs a live link to another application"},
    {"File>Calibrate Printer…", "-EEE", NotTriggered, nullptr,
     "needs a printer"},
    {"File>Print for Several People…", "-EEE", NotTriggered, nullptr,
     "needs a printer"},
    {"File>Print Multiple Designs…", "****", NotTriggered, nullptr,
     "the template list is given by main(); needs a printer"},
    {"File>Print…", "-EEE", NotTriggered, nullptr,
     "needs a printer"},
    {"File>Order Cards Online…", "-EEE", NotTriggered, nullptr,
     "reaches the print shop over the network"},

    {"Edit>Undo", "--EE", TextSelected, checkUndoNamesTheStep},
    {"Edit>Redo", "----"},
    {"Edit>Cut", "--EE", TextEditing, checkCutTheCharacters},
    {"Edit>Copy", "--EE", TextEditing, checkCopyTheCharacters},
    {"Edit>Paste", "*-E*", TextEditing, checkPasteTheCharacters},
    {"Edit>Paste and Match Style", "*-E*", NotTriggered, nullptr,
     "the path of Paste, without the styles"},
    {"Edit>Duplicate", "--EE", NotTriggered, nullptr,
     "the canvas's own tests"},
    {"Edit>Delete", "-EEE", TextEditing, checkDeleteTheCharacters},
    {"Edit>Edit in Scriptane 2", "----", NotTriggered, nullptr,
     "needs the Scriptane application"},
    {"Edit>Find>Find…", "---*", NotTriggered, nullptr,
     "the find bar's own tests (PanelOpeners)"},
    {"Edit>Find>Find Next", "---*", NotTriggered, nullptr,
     "the find bar's own tests (PanelOpeners)"},
    {"Edit>Find>Find Previous", "---*", NotTriggered, nullptr,
     "the find bar's own tests (PanelOpeners)"},
    {"Edit>Find>Use Selection for Find", "---*", NotTriggered, nullptr,
     "the find bar's own tests (PanelOpeners)"},
    {"Edit>Find>Jump to Selection", "---*", NotTriggered, nullptr,
     "the find bar's own tests (PanelOpeners)"},
    {"Edit>Spelling>Spelling…", "-EEE", NotTriggered, nullptr,
     "the spelling panel has its own tests"},
    {"Edit>Spelling>Check Spelling", "-EEE", NotTriggered, nullptr,
     "needs an installed dictionary"},
    {"Edit>Spelling>Check Spelling as You Type", "---E", NotTriggered, nullptr,
     "the spelling tests of the window"},
    {"Edit>Select All", "-E-E", TextEditing, checkSelectAllTheCharacters},

    {"Insert>Vertical Guide", "-EEE"},
    {"Insert>Horizontal Guide", "-EEE"},
    {"Insert>Barcode>Code 128", "-EEE"},
    {"Insert>Barcode>Data Matrix ASCII", "-EEE"},
    {"Insert>Barcode>QR Code", "-EEE"},
    {"Insert>File Data", "-EEE"},
    {"Insert>Counter", "-EEE"},
    {"Insert>Text Box", "-EEE"},
    {"Insert>Image>From File…", "-EEE"},
    {"Insert>Image>Merged Image", "-EEE"},
    {"Insert>Image>Generate Random…", "-EEE"},
    {"Insert>Image>Collage Layout…", "-***", NotTriggered, nullptr,
     "the openers' own tests (PanelOpeners)"},
    {"Insert>Image>Search on the Internet…", "-EEE"},
    {"Insert>Smart Shape>*", "-EEE"},
    {"Insert>Google Maps…", "-EEE"},
    {"Insert>Scriptane…", "-EEE"},
    {"Insert>Date & Time…", "-EEE"},
    {"Insert>Page Number…", "-***", NotTriggered, nullptr,
     "the openers' own tests (PanelOpeners)"},

    {"View>Zoom In", "-EEE"},
    {"View>Zoom Out", "-EEE"},
    {"View>Actual Size", "-EEE"},
    {"View>Fit Width", "-EEE"},
    {"View>Fit Height", "-EEE"},
    {"View>Fit Page", "-EEE"},
    {"View>Hide Rulers", "-EEE"},
    {"View>Show Pages Preview", "-***", NotTriggered, nullptr,
     "the openers' own tests (PanelOpeners)"},
    {"View>Show Front Side / Show Back Side", "-EEE"},
    {"View>Toggle Preview Mode", "-EEE"},
    {"View>Show Foreground / Show Background", "-EEE"},
    {"View>Hide Foreground Objects / Show Foreground Objects", "----"},
    {"View>Hide Toolbar / Show Toolbar", "-EEE"},
    {"View>Customize Toolbar…", "-EEE"},
    {"View>Exit Full Screen / Enter Full Screen", "-EEE"},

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

    {"Help>Plenwick Help", "EEEE", NotTriggered, nullptr,
     "the openers' own tests (PanelOpeners)"},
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
    {"Help>Video Tutorials", "EEEE", NotTriggered, nullptr,
     "the welcome window has its own tests"},
};

// Rows that trigger an item a second time, in another state.
const MenuRow kMoreChecks[] = {
    {"Edit>Delete", "", TextSelected, checkDeleteTheBox},
    {"Edit>Select All", "", TextSelected, checkSelectAllObjects},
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
    {"Insert>Barcode>Code 128", "", EmptyDocument, checkInsertBarcodeOpensItsSheet},
    {"Insert>Text Box", "", EmptyDocument, checkTextBox},
    {"View>Zoom In", "", EmptyDocument, checkZoomIn},
    {"View>Zoom Out", "", EmptyDocument, checkZoomOut},
    {"Window>Barcode Reader…", "", NoDocument, checkBarcodeReader},
};

} // namespace

TEST_F(MenuWiringTest, EveryItemIsEnabledAsTheTableSaysInEachState)
{
    std::map<QString, const MenuRow*> rows;
    for (const MenuRow& row : kMenuTable)
        rows.emplace(QString::fromUtf8(row.path), &row);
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
        if (HasFatalFailure())
            return;
        settle();
        for (const auto& [path, action] : items) {
            const bool enabled = isEnabled(action);
            actual[path] += enabled ? 'E' : '-';
            const MenuRow* row = rowOf(path);
            if (!row)
                continue;
            const char mark = row->enabled[state];
            if (mark == '*')
                continue;
            EXPECT_EQ(enabled, mark == 'E')
                << path.toStdString() << " in the state \"" << kStateNames[state] << "\"";
        }
    }
    if (HasFailure()) {
        std::string table;
        for (const auto& [path, marks] : actual)
            table += "    {\"" + path.toStdString() + "\", \"" + marks + "\"},\n";
        ADD_FAILURE() << "the menu shows:\n" << table;
    }
}

TEST_F(MenuWiringTest, MenusHoldExactlyTheItemsOfTheTable)
{
    std::set<QString> listed;
    for (const MenuRow& row : kMenuTable) {
        listed.insert(QString::fromUtf8(row.path));
        EXPECT_EQ(std::strlen(row.enabled), size_t(StateCount)) << row.path;
        EXPECT_TRUE(row.check || row.reason || row.state == NotTriggered) << row.path;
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
    if (HasFailure()) {
        std::string shown;
        for (const auto& [path, action] : items)
            shown += path.toStdString() + "\n";
        ADD_FAILURE() << "the menus hold:\n" << shown;
    }
    for (const QString& path : listed)
        EXPECT_TRUE(matched.count(path)) << "the row " << path.toStdString() << " names no item";
}

TEST_F(MenuWiringTest, EveryWorkingItemDoesWhatItSays)
{
    std::vector<const MenuRow*> checks;
    for (const MenuRow& row : kMenuTable)
        if (row.check)
            checks.push_back(&row);
    for (const MenuRow& row : kMoreChecks)
        checks.push_back(&row);
    for (const MenuRow* row : checks) {
        SCOPED_TRACE(std::string(row->path) + " in the state \"" + kStateNames[row->state] + "\"");
        enter(row->state);
        if (HasFatalFailure())
            return;
        row->check(*this);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

TEST_F(MenuWiringTest, TitlesWithAnAmpersandShowIt)
{
    QAction* date = item(QStringLiteral("Insert>Date & Time…"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), QStringLiteral("Date && Time…")) << "no mnemonic under the T";
}

// ---- The window's hooks, as the wrappers and the canvas send them ---------------------------------

TEST_F(MenuWiringTest, WrapperEditsOfTheEditedTextReachItsCharacters)
{
    enter(TextEditing);
    ASSERT_FALSE(HasFatalFailure());
    CComponent* wrapper = CComponent::componentWithQVComponent(frame);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(static_cast<IComponentWindow*>(window), wrapper->windowController())
        << "the wrapper finds the real window";
    // The inspector's size field, its colour well and A+.
    wrapper->setTextFontSize(QVariant(30.0));
    EXPECT_DOUBLE_EQ(frame->textStorage()->attributesAt(7).font().pointSizeF(), 30.0);
    wrapper->setTextColor(QVariant(QColor(Qt::red)));
    EXPECT_EQ(frame->textStorage()->attributesAt(7).foregroundColor(), QColor(Qt::red));
    EXPECT_NE(frame->textStorage()->attributesAt(1).foregroundColor(), QColor(Qt::red));
    wrapper->setTextIncreseFontSize(QVariant(true));
    EXPECT_DOUBLE_EQ(frame->textStorage()->attributesAt(7).font().pointSizeF(), 31.0);
    // Alignment goes to the edited text too.
    wrapper->setTextAlignment(QVariant(qint64(2)));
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
    undo->removeAllActions();
    // The canvas's gesture: a new frame and its link in one event.
    auto* linked = new CQVTextExt(10, 10, 100, 50);
    window->insertObject(linked);
    ASSERT_TRUE(window->linkTextFrame(linked, source, source->textExtIndex() + 1));
    EXPECT_EQ(linked->textStorage(), source->textStorage());
    EXPECT_EQ(source->nextTextExt(), linked);
    QCoreApplication::processEvents(); // the event's undo group closes
    ASSERT_TRUE(undo->canUndo());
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
    const size_t before = shownModals.size();
    // 2: the pictures listed in a text file, chosen in the data-file panel.
    wrapper->setImageMergedSourceType(QVariant(qint64(2)));
    EXPECT_EQ(wrapper->imageMergedSourceType().toLongLong(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return modalShownSince(before); }, 3000))
        << "the chooser came up";
}
