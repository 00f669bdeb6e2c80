// The document window on a real product document: selection wiring through
// the two selection controllers, windows that only hear their own
// notifications, the front-window bookkeeping, zoom and fit, and the tool
// palette.

#include "canvas/CQVCoreView.h"
#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/CCToolMode.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/ModelNotifications.h"
#include "foundation/ISubcomponentsEditing.h"
#include "foundation/IArrayController.h"
#include "mainwindow/ToolPaletteMath.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "document/CDocument.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/ObjectController.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/Sheet.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/Waits.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>

using platform::kvc::KeyValueCoding;

namespace {

// A wrapper stand-in: one value "hasShadow" whose setter registers its
// inverse; a super component groups the edits of its members into one step.
class FakeWrapper : public platform::kvc::PropertyHost, public ISubcomponentsEditing
{
public:
    // The wrapper borrows the undo manager through a plain pointer and does not own it, so the
    // manager has to outlive each edit made through the wrapper.
    explicit FakeWrapper(platform::UndoManager* undo) : m_undo(undo) {}

    bool hasShadow = false;

    // These two calls must stay balanced: the first opens an undo group, the second closes it, and
    // whatever the members register in between becomes part of one step.
    void willSetForSubcomponents() override { m_undo->beginUndoGrouping(); }
    void didSetForSubcomponents() override { m_undo->endUndoGrouping(); }

protected:
    const platform::kvc::PropertyTable& propertyTable() const override
    {
        // Built once, on the first call, and shared by all FakeWrapper objects. That is why the
        // accessors take the host as an argument and capture nothing.
        static const platform::kvc::PropertyTable table = [] {
            platform::kvc::PropertyTable t;
            t.add(
                QStringLiteral("hasShadow"),
                [](const PropertyHost& h) { return QVariant(static_cast<const FakeWrapper&>(h).hasShadow); },
                [](PropertyHost& h, const QVariant& v) {
                    // The downcast holds because this table is handed out only by FakeWrapper, so
                    // the host passed in is one.
                    auto& w = static_cast<FakeWrapper&>(h);
                    const bool old = w.hasShadow;
                    w.hasShadow = v.toBool();
                    // The inverse writes the field directly and not through this setter, so
                    // undoing registers nothing new. It refers to the wrapper by reference, which
                    // must therefore live as long as the action stays on the undo stack; the
                    // fixture's map keeps it alive.
                    w.m_undo->registerUndo([&w, old] { w.hasShadow = old; });
                });
            return t;
        }();
        return table;
    }

private:
    platform::UndoManager* m_undo;
};

class DocumentWindow : public plenwick::test::DocumentWindowFixture
{
protected:
    // Wrappers made on demand for the objects the selection names.
    void useFakeWrappers(platform::UndoManager* undo)
    {
        // The lookup is set on the class and not on one window, so a test with two windows
        // resolves the objects of both through the same map. It captures the fixture and the undo
        // manager as pointers.
        CCMainWindowController::setWrapperLookup(
            [this, undo](const std::vector<CQVComponent*>& objects) {
                QVariantList result;
                for (CQVComponent* object : objects) {
                    // An object seen for the first time gets an empty slot here, which is filled
                    // at once. Later lookups return the same wrapper, so the tests can compare
                    // addresses with what the controllers hold.
                    auto& wrapper = wrappers[object];
                    if (!wrapper)
                        wrapper = std::make_unique<FakeWrapper>(undo);
                    result << KeyValueCoding::fromObject(wrapper.get());
                }
                return result;
            });
    }
    static CQVComponent* box(double x, double y)
    {
        return new CQVComponent(x, y, 20, 10);
    }
    // Puts the object on the front side, foreground layer.
    static void place(CCMainWindowController* window, CQVComponent* object)
    {
        window->qvDocument()->AddObject(object, 0, false, false, 0, nullptr);
    }
    static QObject* objectOf(const QVariant& v) { return KeyValueCoding::objectOf(v); }

    // Owns the wrappers; the controllers' content only refers to them.
    std::map<CQVComponent*, std::unique_ptr<FakeWrapper>> wrappers;
};

} // namespace

// A selected group is shown in two ways: its three members through one controller and the group
// itself through the other. Both name the group's wrapper as the super component, whose begin and
// end calls make one undo step out of three separate writes.
TEST_F(DocumentWindow, GroupSelectionFillsBothControllersAndOneEditIsOneUndoStep)
{
    CDocument* doc = openDocument();
    CCMainWindowController* window = windowOf(doc);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->qvView(), nullptr);
    useFakeWrappers(doc->undoManager());

    CQVComponent* a = box(10, 10);
    CQVComponent* b = box(40, 10);
    CQVComponent* c = box(70, 10);
    auto* group = new CQVGroup({a, b, c});
    place(window, group);

    window->qvView()->selectOnly(group);
    // The selection reaches the controllers through a queued notice, so their content is current
    // only after the queue has run.
    QCoreApplication::processEvents();

    IArrayController* members = window->selectedComponentsController();
    IArrayController* whole = window->selectedComponents2Controller();
    // A hard stop, because the next lines index into the list; a shorter list would be read past
    // its end.
    ASSERT_EQ(members->content().size(), 3);
    EXPECT_EQ(objectOf(members->content()[0]), wrappers[a].get());
    EXPECT_EQ(objectOf(members->content()[2]), wrappers[c].get());
    ASSERT_EQ(whole->content().size(), 1);
    EXPECT_EQ(objectOf(whole->content()[0]), wrappers[group].get());
    ASSERT_EQ(members->superComps().size(), 1);
    EXPECT_EQ(objectOf(members->superComps()[0]), wrappers[group].get());
    ASSERT_EQ(whole->superComps().size(), 1);
    EXPECT_EQ(objectOf(whole->superComps()[0]), wrappers[group].get());

    // The bindings reach the same controller through the front window.
    ASSERT_TRUE(activate(window));
    // The window had to be activated first: the path starts at the application's delegate and goes
    // through the front window's keys, so with another window in front it would lead to that
    // window's controller.
    const QVariant bound = platform::kvc::ApplicationContext::shared()->valueForKeyPath(
        QStringLiteral("delegate.mainWCController.selection.selectedComponentsController"));
    EXPECT_EQ(objectOf(bound), members);

    // One edit of three members is one step of the document's undo.
    doc->undoManager()->removeAllActions();
    // One write fans out to the wrappers of a, b and c, and each registers its own inverse. The
    // stack was emptied just before, so what it holds afterwards comes from this edit.
    members->setValueForKeyPath(QVariant(true), QStringLiteral("selectedObjects.hasShadow"));
    EXPECT_TRUE(wrappers[a]->hasShadow && wrappers[b]->hasShadow && wrappers[c]->hasShadow);
    // Returning to the event loop closes the undo group of the current event; undoing before that
    // would meet a group that is still open.
    QCoreApplication::processEvents();
    ASSERT_TRUE(doc->undoManager()->canUndo());
    doc->undoManager()->undo();
    EXPECT_FALSE(wrappers[a]->hasShadow || wrappers[b]->hasShadow || wrappers[c]->hasShadow);
    // A single undo has reset three flags and left the stack empty. Had each write been a step of
    // its own, two would remain here.
    EXPECT_FALSE(doc->undoManager()->canUndo());

    // An empty selection empties both.
    window->deselectAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(members->content().isEmpty());
    EXPECT_TRUE(whole->content().isEmpty());
    EXPECT_TRUE(members->superComps().isEmpty());
}

// Two documents are open at once, and each window must react only to notices that carry its own
// notification object. The order of posting and running the queue matters, since a queued notice
// and one sent directly are told apart by when the content changes.
TEST_F(DocumentWindow, NotificationsReachOnlyTheirOwnWindow)
{
    CCMainWindowController* a = windowOf(openDocument());
    CCMainWindowController* b = windowOf(openDocument());
    ASSERT_TRUE(a && b);
    // The wrappers also serve window b although they use a's undo manager. That does no harm here
    // because the test edits no value.
    useFakeWrappers(a->undoManager());
    CQVComponent* inA = box(10, 10);
    place(a, inA);
    CQVComponent* inB = box(10, 10);
    place(b, inB);

    a->qvView()->selectOnly(inA);
    QCoreApplication::processEvents();
    EXPECT_EQ(a->selectedComponents2Controller()->content().size(), 1);
    EXPECT_TRUE(b->selectedComponents2Controller()->content().isEmpty());

    // A notice addressed to A leaves B as it is, even when B's editing
    // controller has a selection it has not published yet.
    b->qvView()->selectOnly(inB);
    postQVSelectionOfObjectsChanged(a->notificationObject(), 3);
    // B hears its own queued notice only when the queue runs.
    EXPECT_TRUE(b->selectedComponents2Controller()->content().isEmpty());
    // Now B's own notice from selecting inB is delivered, and its count goes from 0 to 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(b->selectedComponents2Controller()->content().size(), 1);
    EXPECT_NE(a->notificationObject(), b->notificationObject());
}

// The tracker is checked after each change of the active window. A tool panel leaves the front
// controller as it was, an open sheet clears it, and a sheet that closes late must not take the
// front back from another window.
TEST_F(DocumentWindow, FrontFollowsActivationToolWindowsAndSheets)
{
    CCMainWindowController* a = windowOf(openDocument());
    CCMainWindowController* b = windowOf(openDocument());
    auto* tracker = platform::FrontWindowTracker::shared();
    ASSERT_TRUE(activate(a));
    EXPECT_EQ(tracker->frontController(), a->keys());
    EXPECT_EQ(tracker->mainWCController()->content(), a->keys());
    // The cast yields the address of the interface part of the window, which can differ from the
    // window's own address when a class has several bases.
    EXPECT_EQ(ITextEditingWindow::mainWindow(), static_cast<ITextEditingWindow*>(a));
    ASSERT_TRUE(activate(b));
    EXPECT_EQ(tracker->frontController(), b->keys());
    EXPECT_EQ(ITextEditingWindow::mainWindow(), static_cast<ITextEditingWindow*>(b));

    // A panel keeps the window behind it in front.
    QWidget panel(nullptr, Qt::Tool);
    panel.resize(100, 100);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, plenwick::test::kEventTimeoutMs))
        << "the tool panel was not exposed";
    panel.activateWindow();
    // Activation is confirmed by the window system some time later. Without this wait the check
    // below could pass merely because the panel had not become active yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel, plenwick::test::kEventTimeoutMs))
        << "the tool panel did not become active";
    plenwick::test::drainEvents();
    EXPECT_EQ(tracker->frontController(), b->keys());
    panel.hide();

    // A sheet on B ended after A became active leaves A in front.
    ASSERT_TRUE(activate(b));
    auto* dialog = new QDialog;
    // With this attribute the dialog deletes itself once it is done, so the pointer must not be
    // used after accept() below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    platform::Sheet::open(b, dialog);
    QCoreApplication::processEvents();
    // While the sheet is open on the active window b, there is no front controller at all, not
    // even b's.
    EXPECT_EQ(tracker->frontController(), nullptr);
    ASSERT_TRUE(activate(a));
    EXPECT_EQ(tracker->frontController(), a->keys());
    dialog->accept();
    // Lets the work that follows the sheet's end run to completion, so that a late return of the
    // front to B would be seen by the next check.
    plenwick::test::drainEvents();
    EXPECT_EQ(tracker->frontController(), a->keys());
}

// Walks through the zoom states in order, each part starting from the scale the last one left. The
// fit mode reads 0 for the page, 1 for the width, 2 for the height and -1 for no fitting.
TEST_F(DocumentWindow, OpensAtFitPageAndZoomsAlongTheLadder)
{
    CCMainWindowController* window = windowOf(openDocument());
    ASSERT_NE(window, nullptr);
    // The split view lays its panes out, and the canvas fits, on posted
    // layout requests.
    window->resize(800, 600);
    plenwick::test::drainEvents();
    EXPECT_EQ(window->fitSizeMode(), 0);
    CQVCoreView* view = window->qvView();
    const QSize content = window->scrollView()->viewport()->size();
    const double w = view->getDocumentSizeX();
    const double h = view->getDocumentSizeY();
    // The width is a divisor in the expected scale below, so zero has to stop the test here.
    ASSERT_GT(w, 0);
    // Fit page: the card fills the area less 20 points on each side in one
    // direction and fits in the other.
    const double s = window->documentView()->viewScale();
    // The 40 is 20 on each of two sides, and the smaller ratio wins. For example, an area of 440
    // by 340 and a card of 200 by 100 give 400 / 200 = 2 and 300 / 100 = 3, so the scale is 2; at
    // 3 the card would be 600 wide.
    EXPECT_NEAR(std::min((content.width() - 40) / w, (content.height() - 40) / h), s, 1e-3);
    // The canvas covers the visible area: no scroll bars.
    EXPECT_LE(window->documentView()->width(), content.width());
    EXPECT_LE(window->documentView()->height(), content.height());

    // The fit keys of the menu: a checked item chosen again turns fitting off.
    MainWindowKeys* keys = window->keys();
    keys->setValueForKey(QVariant(qint64(1)), QStringLiteral("zoomFitWidth"));
    EXPECT_EQ(window->fitSizeMode(), 1);
    EXPECT_EQ(keys->valueForKey(QStringLiteral("zoomFitWidth")).toInt(), 1);
    // The fit keys exclude each other: switching the width on has switched the page off.
    EXPECT_EQ(keys->valueForKey(QStringLiteral("zoomFitPage")).toInt(), 0);
    const double widthScale = window->documentView()->viewScale();
    EXPECT_NEAR((content.width() - 40) / w, widthScale, 0.02);
    window->zoomFit(1, true);
    EXPECT_EQ(window->fitSizeMode(), -1);
    // Turning the fit off changes the mode only; the scale stays where the fit had put it, so the
    // picture does not jump.
    EXPECT_NEAR(window->documentView()->viewScale(), widthScale, 1e-9);

    // Free zoom: 100 % is the display factor; the ladder goes on from there.
    window->setZoomByValue(100);
    // Percentages are relative to this factor, not to a view scale of 1, and the scroll view's
    // canvas and the core view must agree on the result.
    const double factor = window->displayModeFactor();
    EXPECT_NEAR(window->documentView()->viewScale(), factor, 1e-9);
    EXPECT_NEAR(view->getScale(), factor, 1e-9);
    window->zoomIn();
    EXPECT_NEAR(window->zoomPercent(), 125, 1e-6);
    // 1400 is the top of the ladder, so a further step in leaves it unchanged.
    window->setZoomByValue(1400);
    window->zoomIn();
    EXPECT_NEAR(window->zoomPercent(), 1400, 1e-6);
    // 25 is the lowest rung for stepping out, yet a typed value may go lower: further down, 5 is
    // raised to 20 and not to 25.
    window->setZoomByValue(25);
    window->zoomOut();
    EXPECT_NEAR(window->zoomPercent(), 25, 1e-6);

    // The zoom pop-up: items by tag and title, typed values clamped or ignored.
    window->setZoomFromItem(0, QStringLiteral("90%"), false);
    // The zoom stood at 25 before, so 100 comes from this call; the 90 in the title is not taken
    // as the percentage.
    EXPECT_NEAR(window->zoomPercent(), 100, 1e-6);
    QLineEdit* typed = window->zoomPopUp()->lineEdit();
    typed->setText(QStringLiteral("five"));
    // Setting the text from code does not emit this signal, so the test sends it in place of the
    // Return key.
    emit typed->editingFinished();
    EXPECT_NEAR(window->zoomPercent(), 100, 1e-6);
    typed->setText(QStringLiteral("5"));
    emit typed->editingFinished();
    EXPECT_NEAR(window->zoomPercent(), 20, 1e-6);
    window->setZoomFromItem(2, QStringLiteral("Fit Height"), false);
    EXPECT_EQ(window->fitSizeMode(), 2);
}

// The canvas must grow for an object beyond the card, and by the same amount on both sides. For
// example, at scale 1 with a card 200 wide, an object ending at 540 and a margin of 20 need 360 to
// the right of the card; another 360 on the left makes 920, with the card's centre at 460.
TEST_F(DocumentWindow, ObjectsOffTheCardWidenTheCanvasAndTheCardStaysCentred)
{
    CCMainWindowController* window = windowOf(openDocument());
    window->resize(700, 500);
    plenwick::test::drainEvents();
    window->setZoomByValue(100);
    const int before = window->documentView()->width();
    const double w = window->qvView()->getDocumentSizeX();
    place(window, new CQVComponent(w + 300, 10, 40, 20));
    // No events are processed between this notice and the checks, so the canvas must have its new
    // size when the call returns.
    postDocViewBoundsMayBeChanged(window->notificationObject(), 3);
    CDocView* canvas = window->documentView();
    EXPECT_GT(canvas->width(), before);
    // The card lies in the middle of the canvas.
    const ViewTransform t = canvas->viewTransform();
    // The card begins at the transform's origin and is w * scale wide on screen, so half of that
    // leads to its centre.
    const double cardCentre = t.origin.x() + w * t.scale / 2;
    EXPECT_NEAR(cardCentre, canvas->width() / 2.0, 1.0);
    // The object's right edge is inside the canvas, with the margin.
    EXPECT_GE(canvas->width() - t.toWidget(QPointF(w + 340, 0)).x(), 19.0);
}

TEST(ToolPalette, ShownCellOfEachToolMode)
{
    // Several modes share a cell: 7 and 8 show cell 5. Modes 9 and 10 have none of their own and
    // fall back to cell 0.
    const std::pair<int, int> table[] = {{0, 0}, {1, 1},  {2, 2},  {3, 3},   {5, 5},
                                         {7, 5}, {8, 5},  {9, 0},  {10, 0},  {13, 13},
                                         {14, 14}};
    for (const auto& [mode, shown] : table)
        EXPECT_EQ(ToolPaletteMath::paletteValueForMode(mode), shown) << mode;
    EXPECT_EQ(ToolPaletteMath::mediaColumnForPane("picture", false), 1);
    // A collapsed panel gives -1 even for a pane that has a column; the next line gives -1 for a
    // pane without one.
    EXPECT_EQ(ToolPaletteMath::mediaColumnForPane("clipart", true), -1);
    EXPECT_EQ(ToolPaletteMath::mediaColumnForPane("maps", false), -1);
}

// Changes tools first by command and then by mouse. The order matters: the text cell is made
// sticky before the selection cell is, so the last loop also shows that the old sticky look has
// gone.
TEST_F(DocumentWindow, ToolActionsStickyLookAndCrop)
{
    CCMainWindowController* window = windowOf(openDocument());
    CQVCoreView* view = window->qvView();

    window->guidelineHMode();
    EXPECT_EQ(view->getToolMode(), toolModeHorizontalGuideline);
    // A guideline tool has no cell in the palette, so the selection cell is shown for it although
    // the view's mode is different.
    EXPECT_EQ(window->shownToolPaletteValue(), 0);
    window->textMode();
    EXPECT_EQ(window->shownToolPaletteValue(), 1);

    // Any tool ends crop mode and the sticky flag.
    view->setCropMode(true);
    // Both flags are raised first, so that the tool change has something to clear.
    view->setBindToolMode(true);
    window->separatorMode();
    EXPECT_FALSE(view->getCropMode());
    EXPECT_FALSE(view->getBindToolMode());

    // A double click on a cell makes its tool sticky; on the selection cell
    // the flag is set but no cell gets the sticky look.
    // The cells of the tool palette in the toolbar.
    ASSERT_NE(window->toolPalette(), nullptr);
    // Cells are found by the tool value they stand for and not by their position in the palette.
    QToolButton* selectButton = window->toolPalette()->cellWithRepresentedObject(0);
    QToolButton* textButton = window->toolPalette()->cellWithRepresentedObject(1);
    ASSERT_TRUE(selectButton && textButton);
    EXPECT_TRUE(textButton->isVisible()) << "the palette is in the toolbar";
    QTest::mouseClick(textButton, Qt::LeftButton);
    EXPECT_EQ(view->getToolMode(), toolModeTextField);
    // A double click: press, release, double click, release.
    QTest::mouseDClick(textButton, Qt::LeftButton);
    QTest::mouseRelease(textButton, Qt::LeftButton);
    EXPECT_EQ(view->getToolMode(), toolModeTextField);
    EXPECT_TRUE(view->getBindToolMode());
    EXPECT_TRUE(window->toolCellHasBindLook(1));
    QTest::mouseClick(selectButton, Qt::LeftButton);
    QTest::mouseDClick(selectButton, Qt::LeftButton);
    QTest::mouseRelease(selectButton, Qt::LeftButton);
    EXPECT_EQ(view->getToolMode(), toolModeSelect);
    EXPECT_TRUE(view->getBindToolMode());
    for (int value : {0, 1, 2, 3})
        EXPECT_FALSE(window->toolCellHasBindLook(value)) << value;
}

TEST_F(DocumentWindow, MediaPaletteFollowsTheCatalogPane)
{
    CCMainWindowController* window = windowOf(openDocument());
    // Returns the first checked column, or -1 when none is checked. The cells are asked for anew
    // at each call, so the result is the state at that moment.
    const auto checkedColumn = [window] {
        const QList<QAction*> cells = window->mediaPaletteCells();
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i]->isChecked())
                return i;
        }
        return -1;
    };
    EXPECT_EQ(checkedColumn(), 0) << "the window's side panel opens on the contacts";
    window->collapseClipartPanel();
    EXPECT_EQ(checkedColumn(), -1) << "a collapsed side panel marks no cell";
    window->collapseClipartPanel();

    // Lives on the stack and, as the parent, deletes the tabs and their pages when the test
    // returns. The window's references to them are therefore cleared at the end.
    QWidget left;
    auto* tabs = new QTabWidget(&left);
    for (const char* pane : {"contacts", "picture", "clipart"}) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(pane));
        tabs->addTab(page, QString::fromLatin1(pane));
    }
    left.resize(200, 300);
    left.show();
    window->setCatalogTabView(tabs, &left);
    EXPECT_EQ(checkedColumn(), 0);
    // Changing the tab is enough to move the mark; no explicit update is called here, unlike after
    // hiding the panel below.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(checkedColumn(), 2);
    left.hide();
    window->updateMediaMatrix();
    EXPECT_EQ(checkedColumn(), -1);
    window->setCatalogTabView(nullptr, nullptr);
    EXPECT_EQ(checkedColumn(), -1) << "no side panel: collapsed";
}

TEST_F(DocumentWindow, PendingCommandsAreNotApplicableAndTheTemplateChordRetitles)
{
    CCMainWindowController* window = windowOf(openDocument());
    MainWindowKeys* keys = window->keys();
    // With nothing selected these keys yield a special marker and not null or false, so a binding
    // can tell "cannot run now" from an ordinary value.
    for (const char* key : {"alignComponentsLeft", "groupSelectedComponents", "cropMode"}) {
        EXPECT_TRUE(platform::kvc::BindingMarker::isNotApplicable(
            keys->valueForKey(QString::fromLatin1(key))))
            << key;
    }
    EXPECT_TRUE(platform::kvc::BindingMarker::isNotApplicable(
        keys->valueForKey(QStringLiteral("showForegroundObjects"))));
    EXPECT_FALSE(window->respondsToCommand("insertMergedImage:"));
    EXPECT_TRUE(window->respondsToCommand("zoomIn:"));

    // The toolbar's visibility through the window's key path.
    EXPECT_TRUE(keys->valueForKeyPath(QStringLiteral("window.toolbar.visible")).toBool());
    keys->setValueForKeyPath(QVariant(false), QStringLiteral("window.toolbar.visible"));
    // isHidden() reports an explicit hide of the toolbar itself, whereas isVisible() would also
    // depend on the window being shown.
    EXPECT_TRUE(window->toolbar()->isHidden());

    const QString title = window->windowTitle();
    QTest::keyClick(window, Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("[Template Maker Mode] ")))
        << window->windowTitle().toStdString();
    // The same modifiers with another letter must leave the mode alone; only a second T ends it
    // and brings back the exact title saved above.
    QTest::keyClick(window, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("[Template Maker Mode] ")));
    QTest::keyClick(window, Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->windowTitle(), title);
}
