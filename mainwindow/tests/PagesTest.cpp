// Pages and master pages of a document window that is made but never shown:
// removing, restoring and copying pages, master pages, selected pages and
// their notifications (also inside a modal dialog), the card's size and
// orientation with their undo, and guidelines.

#include "document/CDocument.h"
#include "canvas/CQVCoreView.h"
#include "drawing/DocumentType.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "mainwindow/ui/PageNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVDocument.h"
#include "model/CQVLayoutGuideline.h"
#include "objects/CQVFilledBasicShape.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/ShownWindows.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSignalSpy>
#include <cmath>
#include <limits>

using platform::kvc::BindingMarker;

namespace {

// Each test gets a fresh window on a new document that starts with two pages, so one addPage()
// makes three. Tests act through the window and check the model in doc, or set up the model
// directly and then act through the window.
class Pages : public plenwick::test::DocumentWindowFixture
{
protected:
    // The base set-up runs first because openDocument() and windowOf() come from it. A fatal
    // failure here makes the test framework skip the test body, which is why the tests use these
    // pointers without checking them again.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        document = openDocument(false);
        window = windowOf(document);
        ASSERT_NE(window, nullptr);
        doc = window->qvDocument();
        undo = window->undoManager();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(undo, nullptr);
    }

    // Each call is one user action: its undo group closes.
    static void endEvent() { QCoreApplication::processEvents(); }

    // Adds a 20 by 10 object straight to the model and returns it, so that tests can later compare
    // by identity. With master set, side counts master pages instead of pages. The width test
    // relies on this leaving the document unedited.
    CQVComponent* put(int side, bool background, bool master, double x = 10, double y = 20)
    {
        auto* object = new CQVComponent(x, y, 20, 10);
        doc->AddObject(object, side, background, master, 0, nullptr);
        return object;
    }
    // Tests compare the whole returned list, so a check covers which objects are there and also
    // their order.
    CQVCoreDoc::ComponentList layer(int side, bool background, bool master = false) const
    {
        return doc->GetComponents(side, background, master, 0);
    }

    // These are plain pointers that the fixture does not delete. They are set again for each test,
    // since the framework builds a new fixture object every time.
    CDocument* document = nullptr;
    CCMainWindowController* window = nullptr;
    CQVCoreDoc* doc = nullptr;
    platform::UndoManager* undo = nullptr;
};

// Counts the notifications of one name (for any object).
struct Counter
{
    // The callback holds this, so a Counter must stay where it was built for as long as it
    // observes. Members are initialised in the order of declaration: count is zero before the
    // observer is registered, and on destruction token goes before count.
    explicit Counter(const QString& name)
        : token(platform::NotificationCenter::defaultCenter().addObserver(
              name, QVariant(), [this](const platform::Notification&) { ++count; }))
    {}
    int count = 0;
    platform::ObserverToken token;
};

} // namespace

TEST_F(Pages, RemovePageDeletesSelectedPagesTopDownAndKeepsTheLastOne)
{
    window->addPage();
    ASSERT_EQ(doc->getSidesCount(false), 3);
    CQVComponent* first = put(0, false, false);
    put(1, false, false);
    put(2, false, false);

    // All three selected: pages 2 and 1 go, page 0 stays.
    window->selectAllPages();
    // Deleting from the highest index down keeps the lower ones valid: once page 2 is gone, index
    // 1 still means the same page. Going upwards, deleting 0 would turn the old page 1 into a new
    // page 0.
    window->removePage();
    ASSERT_EQ(doc->getSidesCount(false), 1);
    // Comparing the pointer shows that the remaining page is the original first one, not a later
    // page renumbered to 0.
    EXPECT_EQ(layer(0, false), CQVCoreDoc::ComponentList{first});
    EXPECT_EQ(window->currentSide(), 0);

    // With one page left the command leaves both the page and its object alone, so it does not
    // empty the page instead.
    window->removePage();
    EXPECT_EQ(doc->getSidesCount(false), 1);
    EXPECT_EQ(layer(0, false), CQVCoreDoc::ComponentList{first});
}

TEST_F(Pages, UndoOfAPageDeletionRestoresPageMasterObjectsAndGuidelines)
{
    const int master = doc->addMasterPageAt(-1);
    doc->setMasterPageForPage(1, master);
    // Three objects on the same layer, so that a restore in reversed order would show; the single
    // background object checks that the layers are not mixed.
    CQVComponent* a = put(1, false, false);
    CQVComponent* b = put(1, false, false);
    CQVComponent* c = put(1, false, false);
    CQVComponent* back = put(1, true, false);
    auto* guide = new CQVLayoutGuideline(guidelineHorizontal, 30);
    doc->AddLayoutGuideline(guide, 1, false, 1);
    doc->getPage(1, false)->mOrientation = 1;
    window->setCurrentSide(1);
    // Closes the group here so that the deletion gets its own, and the undo below takes back the
    // deletion without the set-up.
    endEvent();

    window->deletePage(1);
    endEvent();
    ASSERT_EQ(doc->getSidesCount(false), 1);
    EXPECT_EQ(window->currentSide(), 0) << "the page before the last one shows";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete"));

    undo->undo();
    ASSERT_EQ(doc->getSidesCount(false), 2);
    EXPECT_EQ(doc->getMasterPageIndexForPage(1), master);
    // The very same objects come back, not copies, and in their old order.
    EXPECT_EQ(layer(1, false), (CQVCoreDoc::ComponentList{a, b, c}));
    EXPECT_EQ(layer(1, true), CQVCoreDoc::ComponentList{back});
    EXPECT_EQ(doc->GetLayoutGuidelines(1, false), CQVCoreDoc::GuidelineList{guide});
    EXPECT_EQ(doc->getPage(1, false)->mOrientation, 1);

    // A second round shows that redo leaves the undo stack able to restore the page again, still
    // in the order a, b, c.
    undo->redo();
    EXPECT_EQ(doc->getSidesCount(false), 1);
    undo->undo();
    EXPECT_EQ(layer(1, false), (CQVCoreDoc::ComponentList{a, b, c}));

    // An empty page's deletion has no name.
    endEvent();
    // Page 0 holds no objects, unlike page 1, whose deletion was named "Delete". Two pages exist
    // again after the undo, so this deletion is allowed and leaves one.
    window->deletePage(0);
    endEvent();
    EXPECT_EQ(undo->undoActionName(), QString());
    // A stale index does nothing.
    window->deletePage(7);
    EXPECT_EQ(doc->getSidesCount(false), 1);
}

TEST_F(Pages, RemovingAMasterPageAndUndoGiveThePagesTheirMasterBack)
{
    for (int i = 0; i < 3; ++i)
        doc->addMasterPageAt(-1);
    // Both pages share master page 0, so its removal has to clear two references and the undo has
    // to set both again. An index of -1 means a page without a master page.
    doc->setMasterPageForPage(0, 0);
    doc->setMasterPageForPage(1, 0);
    CQVComponent* low = put(0, false, true);
    CQVComponent* high = put(0, false, true);
    // In this mode currentSide() counts master pages, and removeMasterPage() acts on the one
    // shown. Page 0 uses master page 0, hence the check for 0 before removing.
    window->setEditMasterPageMode(true);
    ASSERT_TRUE(window->editMasterPageMode());
    ASSERT_EQ(window->currentSide(), 0);
    endEvent();

    window->removeMasterPage();
    endEvent();
    EXPECT_EQ(doc->getSidesCount(true), 2);
    // The index stays 0 but now names the former master page 1, which moved down.
    EXPECT_EQ(window->currentSide(), 0);
    EXPECT_EQ(doc->getMasterPageIndexForPage(0), -1);
    EXPECT_EQ(doc->getMasterPageIndexForPage(1), -1);

    undo->undo();
    EXPECT_EQ(doc->getSidesCount(true), 3);
    EXPECT_EQ(doc->getMasterPageIndexForPage(0), 0);
    EXPECT_EQ(doc->getMasterPageIndexForPage(1), 0);
    EXPECT_EQ(layer(0, false, true), (CQVCoreDoc::ComponentList{low, high}));

    // The last master page stays.
    doc->removeMasterPageAt(2);
    doc->removeMasterPageAt(1);
    window->removeMasterPage();
    EXPECT_EQ(doc->getSidesCount(true), 1);
}

TEST_F(Pages, MasterPageModeReturnsToThePageAndTheMenuAssignsSelectedPages)
{
    window->addPage();
    for (int i = 0; i < 3; ++i)
        doc->addMasterPageAt(-1);
    // Pages 0 and 2 get different master pages, so that the undo further down must restore a
    // separate value for each; page 1 has none.
    doc->setMasterPageForPage(0, 1);
    doc->setMasterPageForPage(2, 0);
    window->setCurrentSide(2);

    // Entering shows the page's master page; leaving returns to the page.
    window->setEditMasterPageMode(true);
    // This 0 is the master page of page 2, not page 0. The selection follows into the master page
    // numbering as well.
    EXPECT_EQ(window->currentSide(), 0);
    EXPECT_EQ(window->selectedPages(), QSet<int>{0});
    window->setEditMasterPageMode(false);
    EXPECT_EQ(window->currentSide(), 2);
    endEvent();

    window->setCurrentSide(0);
    // Adds page 2 to the selection that setCurrentSide(0) left, so the menu command applies to 0
    // and 2. The tag is the base plus the master page's index, here 2.
    window->selectPageWithNumber(2);
    window->selectMasterPageMenu(CCMainWindowController::kMasterPageTagBase + 2);
    endEvent();
    EXPECT_EQ(doc->getMasterPageIndexForPage(0), 2);
    EXPECT_EQ(doc->getMasterPageIndexForPage(2), 2);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Set Master Page"));
    // One undo covers both pages and gives each its own former master page: 1 for page 0 and 0 for
    // page 2.
    undo->undo();
    EXPECT_EQ(doc->getMasterPageIndexForPage(0), 1);
    EXPECT_EQ(doc->getMasterPageIndexForPage(2), 0);

    // A stale tag changes nothing; one below the base removes the master page.
    window->selectMasterPageMenu(CCMainWindowController::kMasterPageTagBase + 9);
    // Tag base + 9 would mean index 9, while only 0 to 2 exist.
    EXPECT_EQ(doc->getMasterPageIndexForPage(0), 1);
    window->selectMasterPageMenu(CCMainWindowController::kMasterPageTagBase - 1);
    EXPECT_EQ(doc->getMasterPageIndexForPage(0), -1);
    EXPECT_EQ(doc->getMasterPageIndexForPage(2), -1);
}

TEST_F(Pages, APageFromAnotherDocumentComesWithItsObjectsButWithoutItsMaster)
{
    CDocument* other = openDocument(false);
    CQVCoreDoc* source = other->qvDocument();
    source->addMasterPageAt(-1);
    // Gives the source page a master page, so that a copied index would be noticed in the
    // receiving document.
    source->setMasterPageForPage(1, 0);
    auto* object = new CQVFilledBasicShape(5, 6, 30, 40, nullptr);
    source->AddObject(object, 1, false, false, 0, nullptr);

    // The arguments are the page's index in the source, the source document and the place in this
    // one: page 1 over there becomes page 0 here, and the two pages already here move up.
    window->insertPage(1, other, 0);
    ASSERT_EQ(doc->getSidesCount(false), 3);
    ASSERT_EQ(layer(0, false).size(), 1u);
    CQVComponent* copy = layer(0, false).front();
    // The object must be a new one, since the source document keeps its own, as the counts below
    // confirm.
    EXPECT_NE(copy, object);
    EXPECT_DOUBLE_EQ(copy->GetOriginX(), 5);
    EXPECT_DOUBLE_EQ(copy->GetOriginY(), 6);
    // The master page belongs to the other document.
    EXPECT_EQ(doc->getMasterPageIndexForPage(0), -1);
    EXPECT_EQ(source->getSidesCount(false), 2);
    EXPECT_EQ(source->GetComponents(1, false, false, 0).size(), 1u);
    EXPECT_EQ(window->currentSide(), 0);

    undo->undo();
    EXPECT_EQ(doc->getSidesCount(false), 2);

    // No such page in the source, or no such place here: nothing to undo.
    endEvent();
    window->insertPage(9, other, 0);
    window->insertPage(0, other, 5);
    EXPECT_EQ(doc->getSidesCount(false), 2);
    // The only step was undone above, so anything left to undo could only come from the two
    // refused insertions.
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(Pages, SelectedPagesAreAnnouncedOncePerBurst)
{
    while (doc->getSidesCount(false) < 10)
        window->addPage();
    // Selecting a single page and draining the queue before the counter exists keeps notices from
    // the set-up out of the count.
    window->setCurrentSide(0);
    endEvent();
    Counter selected(ListOfSelectedPagesChangesNotify);

    window->selectAllPages();
    EXPECT_EQ(selected.count, 0) << "queued, not posted at once";
    endEvent();
    // Ten pages became selected, yet one notice arrives: changes made before the event loop runs
    // are merged.
    EXPECT_EQ(selected.count, 1);
    EXPECT_EQ(window->sortedArrayOfSelectedPages(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // The current page decides between odd and even: index 2 is even, so 0, 2, 4, 6 and 8 are
    // chosen.
    window->setCurrentSide(2);
    window->selectAllOddOrEvenPages();
    EXPECT_EQ(window->sortedArrayOfSelectedPages(), (QList<int>{0, 2, 4, 6, 8}));
    window->unselectPageWithNumber(2);
    window->unselectPageWithNumber(4);
    // Page 4 is dropped, but page 2 stays because it is the current page, which cannot be
    // unselected.
    EXPECT_EQ(window->sortedArrayOfSelectedPages(), (QList<int>{0, 2, 6, 8}));
}

TEST_F(Pages, PageNotificationsArriveWhileAModalDialogRuns)
{
    Counter pages(PagesChangesNotify);
    window->addPage();
    EXPECT_EQ(pages.count, 1) << "posted at once";
    window->setCurrentSide(0);
    // Delivers the notice queued by setCurrentSide(0) before the observer below is added.
    // Otherwise it could be counted as the one awaited in the dialog.
    endEvent();

    QDialog dialog;
    int delivered = 0;
    bool deliveredWhileOpen = false;
    // The callback refers to delivered, deliveredWhileOpen and dialog, all declared earlier, so
    // they outlive the token. Only notices from this window's object are counted.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        CurrentPageChangesNotify, window->notificationObject(), [&](const platform::Notification&) {
            ++delivered;
            deliveredWhileOpen = dialog.isVisible();
        });
    // The page turns inside the dialog's own loop, which runs until the
    // notice has come.
    const auto turn = plenwick::test::whenShown<QDialog>([&](QDialog& shown) {
        // Turning the page only queues the notice, so the wait has to keep events running. The
        // dialog is accepted after the notice has come, which is what lets deliveredWhileOpen be
        // true.
        window->goNextPage();
        ASSERT_TRUE(plenwick::test::waitUntil([&] { return delivered > 0; },
                                              "the current page notification arrived"));
        shown.accept();
    });
    // Blocks until the dialog closes, so the handler that turns the page has to be set up
    // beforehand.
    dialog.exec();
    EXPECT_EQ(turn->answered(), 1) << "the dialog was not shown";
    EXPECT_TRUE(deliveredWhileOpen);
    EXPECT_EQ(window->currentSide(), 1);
}

TEST_F(Pages, NavigationStaysWithinTheSides)
{
    CQVComponent* object = put(0, false, false);
    window->goPrevPage();
    EXPECT_EQ(window->currentSide(), 0);
    // The window is already on the first side, so an emptied selection shows that goFirstPage()
    // does its reset even when the side does not change.
    window->qvView()->selectOnly(object);
    window->goFirstPage();
    EXPECT_TRUE(window->qvView()->selection().empty()) << "the first side still resets";
    window->goLastPage();
    EXPECT_EQ(window->currentSide(), 1);
    window->goNextPage();
    EXPECT_EQ(window->currentSide(), 1);
    // Going to another page also leaves background mode, as the last check shows.
    window->setEditBackgroundMode(true);
    window->goPrevPage();
    EXPECT_EQ(window->currentSide(), 0);
    EXPECT_FALSE(window->editBackgroundMode());
}

// ---- Card size and orientation ------------------------------------------------------------------

TEST_F(Pages, TheWidthOfOnePageIsTheHeightOfATurnedOne)
{
    // The second page is turned against the first (turned through the window
    // when the new document's pages are not).
    window->setCurrentSide(1);
    // Orientation is 0 for landscape and 1 for portrait, so 1 minus the value swaps them. Turning
    // only when both pages agree guarantees that they differ afterwards.
    if (doc->IsDocumnetRotatedOn90RelativeLabel(0, false) ==
        doc->IsDocumnetRotatedOn90RelativeLabel(1, false))
        window->setCurrentPageOrientation(1 - window->currentPageOrientation().toInt());
    ASSERT_NE(doc->IsDocumnetRotatedOn90RelativeLabel(0, false),
              doc->IsDocumnetRotatedOn90RelativeLabel(1, false));
    window->setCurrentSide(0);
    // Both pages are the same card, at right angles to each other: 100 across the first is 100
    // down the second.
    window->setCurrentPageSizeX(100);
    EXPECT_DOUBLE_EQ(window->currentPageSizeX().toDouble(), 100);
    EXPECT_DOUBLE_EQ(doc->getDocumentSizeY(1, false), 100);
}

TEST_F(Pages, AWidthChangeMovesEveryObjectByHalfAndOneUndoRestoresAll)
{
    // One object each on a page, on the background of another page and on a master page, because a
    // size change applies to the whole document and not just to the side shown.
    const int master = doc->addMasterPageAt(-1);
    CQVComponent* onPage = put(0, false, false, 10, 20);
    CQVComponent* onBack = put(1, true, false, 30, 40);
    CQVComponent* onMaster = put(master, false, true, 50, 60);
    const std::vector<CQVCoreDoc::_foldLine> lines = {{126, 0, 126, 144}, {0, 72, 252, 72}};
    doc->setFoldLines(lines);
    endEvent();
    // The set-up must leave the document unedited, or the last check of this test, that undo makes
    // it unedited again, would prove nothing.
    ASSERT_FALSE(document->isDocumentEdited());
    const double width = window->currentPageSizeX().toDouble();
    const double height = window->currentPageSizeY().toDouble();

    // The width grows by 20, so objects move right by 10 to keep their place about the centre: 10
    // becomes 20, 30 becomes 40 and 50 becomes 60. No y value changes.
    window->setCurrentPageSizeX(width + 20);
    endEvent();
    EXPECT_DOUBLE_EQ(window->currentPageSizeX().toDouble(), width + 20);
    EXPECT_DOUBLE_EQ(window->currentPageSizeY().toDouble(), height);
    const std::pair<CQVComponent*, QPointF> moved[] = {
        {onPage, {20, 20}}, {onBack, {40, 40}}, {onMaster, {60, 60}}};
    for (const auto& [object, at] : moved) {
        EXPECT_DOUBLE_EQ(object->GetOriginX(), at.x());
        EXPECT_DOUBLE_EQ(object->GetOriginY(), at.y());
    }
    // The vertical fold moves by half, the horizontal one grows.
    EXPECT_EQ(doc->getFoldLines(),
              (std::vector<CQVCoreDoc::_foldLine>{{136, 0, 136, 144}, {0, 72, 272, 72}}));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Set Size"));

    undo->undo();
    EXPECT_DOUBLE_EQ(window->currentPageSizeX().toDouble(), width);
    EXPECT_DOUBLE_EQ(onPage->GetOriginX(), 10);
    EXPECT_DOUBLE_EQ(onBack->GetOriginX(), 30);
    EXPECT_DOUBLE_EQ(onMaster->GetOriginX(), 50);
    EXPECT_EQ(doc->getFoldLines(), lines);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(Pages, FoldLinesAndTheOuterDiameterFollowTheCardsKind)
{
    const struct
    {
        documentType type;
        // True when the case widens the card, false when it makes it taller; either way by 20.
        bool width;
        std::vector<CQVCoreDoc::_foldLine> before;
        std::vector<CQVCoreDoc::_foldLine> after;
        // The expected outer diameter; a negative value means that it should equal the new size,
        // which is known only while the case runs.
        double diameter;
    } cases[] = {
        // A tray insert's second line moves by the whole change.
        {docTypeTrayInsert, true, {{20, 0, 20, 100}, {80, 0, 80, 100}},
         {{20, 0, 20, 100}, {100, 0, 100, 100}}, 7},
        {docTypeTrayInsert, false, {{0, 20, 100, 20}, {0, 80, 100, 80}},
         {{0, 20, 100, 20}, {0, 100, 100, 100}}, 7},
        {docTypeLabel, false, {{0, 20, 100, 20}, {50, 0, 50, 100}},
         {{0, 30, 100, 30}, {50, 0, 50, 120}}, 7},
        // A business card's outer diameter is its width.
        {docTypeBusinessCard, true, {}, {}, -1},
        {docTypeBusinessCard, false, {}, {}, 7},
    };
    // The cases share one document and the card keeps growing, so each reads the current size
    // first. A tray insert's line at 80 goes to 100, while a label's at 20 goes by half to 30.
    for (const auto& c : cases) {
        doc->setDocumentType(c.type);
        doc->setFoldLines(c.before);
        // A value unlike the card's size, so that a diameter left alone can be told from one that
        // was set.
        doc->setOuterDiameter(7);
        const QVariant size = c.width ? window->currentPageSizeX() : window->currentPageSizeY();
        const double grown = size.toDouble() + 20;
        if (c.width)
            window->setCurrentPageSizeX(grown);
        else
            window->setCurrentPageSizeY(grown);
        EXPECT_EQ(doc->getFoldLines(), c.after) << int(c.type) << " width " << c.width;
        EXPECT_DOUBLE_EQ(doc->getOuterDiameter(), c.diameter < 0 ? grown : c.diameter)
            << int(c.type) << " width " << c.width;
    }
}

TEST_F(Pages, SizesThatAreNoPositiveNumbersAreRefused)
{
    const double width = window->currentPageSizeX().toDouble();
    QSignalSpy changed(window->keys(), &platform::kvc::PropertyHost::changed);
    endEvent();
    // NaN needs its own case, since every ordering comparison with it is false and a plain "not
    // above zero" test lets it pass. The text and the empty value both convert to 0.
    const QVariant bad[] = {QVariant(-5.0), QVariant(0.0),
                            QVariant(std::numeric_limits<double>::quiet_NaN()),
                            QVariant(std::numeric_limits<double>::infinity()),
                            QVariant(QStringLiteral("wide")), QVariant()};
    for (const QVariant& value : bad) {
        // Cleared for each value, so that every refusal must send its own change signal and cannot
        // pass on an earlier one.
        changed.clear();
        window->setCurrentPageSizeX(value);
        EXPECT_DOUBLE_EQ(window->currentPageSizeX().toDouble(), width) << value.toString().toStdString();
        EXPECT_TRUE(changed.contains({QStringLiteral("currentPageSizeX")}))
            << "the control shows the card's width again";
    }
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(Pages, TurningASquareCardIsOneUndoStep)
{
    window->setCurrentPageSizeX(144);
    window->setCurrentPageSizeY(144);
    endEvent();
    EXPECT_EQ(window->currentPageOrientation().toInt(), 1) << "a square card is portrait";
    // Width and height are equal on a square card and cannot show a turn, so the page's rotation
    // flag is compared instead.
    const bool turned = doc->IsDocumnetRotatedOn90RelativeLabel(0, false);
    // Goes through the key, as a bound control would, with 0 for landscape.
    window->keys()->setValueForKey(QVariant(qint64(0)), QStringLiteral("currentPageOrientation"));
    endEvent();
    EXPECT_NE(doc->IsDocumnetRotatedOn90RelativeLabel(0, false), turned);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Set Orientation"));
    undo->undo();
    EXPECT_EQ(doc->IsDocumnetRotatedOn90RelativeLabel(0, false), turned);

    const QVariantList list = CCMainWindowController::currentPageOrientations()->content();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toMap().value(QStringLiteral("lname")), QStringLiteral("Landscape"));
    EXPECT_EQ(list[1].toMap().value(QStringLiteral("id")).toInt(), 1);
}

// ---- Guidelines and layout elements -----------------------------------------------------------------

TEST_F(Pages, CentredGuidelinesAndTheirDeletionUndoAndRedo)
{
    // A fixed size gives known centres: 144 / 2 = 72 for the horizontal guideline and 252 / 2 =
    // 126 for the vertical one.
    window->setCurrentPageSizeX(252);
    window->setCurrentPageSizeY(144);
    window->addCenteredHorizontalLayoutGuideline();
    window->addCenteredVerticalLayoutGuideline();
    endEvent();
    const CQVCoreDoc::GuidelineList guides = doc->GetLayoutGuidelines(0, false);
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(guides[0]->getType(), guidelineHorizontal);
    EXPECT_DOUBLE_EQ(guides[0]->getPosition(), 72);
    EXPECT_EQ(guides[1]->getType(), guidelineVertical);
    EXPECT_DOUBLE_EQ(guides[1]->getPosition(), 126);

    CQVLayoutGuideline* guide = guides[0];
    // Marks the guideline that the lock and delete commands without arguments act on.
    window->qvView()->setOperLayoutGuideline(guide);
    window->setLockCurrentGuideline(true);
    endEvent();
    // The lock does not prevent deletion, and the undo below must bring the guideline back still
    // locked.
    window->deleteLayoutGuideline();
    endEvent();
    EXPECT_EQ(doc->GetLayoutGuidelines(0, false).size(), 1u);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete"));
    undo->undo();
    ASSERT_EQ(doc->GetLayoutGuidelines(0, false).size(), 2u);
    // The restored guideline is the same object but goes to the end of the list, although it was
    // first before.
    EXPECT_EQ(doc->GetLayoutGuidelines(0, false).back(), guide);
    EXPECT_DOUBLE_EQ(guide->getPosition(), 72);
    EXPECT_TRUE(guide->isLocked());
    undo->redo();
    EXPECT_EQ(doc->GetLayoutGuidelines(0, false), CQVCoreDoc::GuidelineList{guides[1]});
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete"));

    // Deleting it again has nothing to undo.
    endEvent();
    const int steps = int(undo->changeCount());
    // This overload names the guideline and its side directly. The guideline is no longer in the
    // list after the redo, so no step may be recorded.
    window->deleteLayoutGuideline(guide, 0, false, 0);
    endEvent();
    EXPECT_EQ(int(undo->changeCount()), steps);
}

TEST_F(Pages, AnInsertedGuidelineShowsTheLayoutElementsForGood)
{
    // The switch is kept in the document, which is then edited.
    ASSERT_FALSE(document->isDocumentEdited());
    // Switched off first, so that the insertion below has something to switch on.
    window->keys()->setValueForKey(QVariant(false), QStringLiteral("isShowLayoutElements"));
    EXPECT_FALSE(document->isShowLayoutElements());
    EXPECT_TRUE(document->isDocumentEdited());

    auto* guide = new CQVLayoutGuideline(guidelineVertical, 40);
    window->insertLayoutGuidline(guide, 1, false, 1);
    endEvent();
    EXPECT_TRUE(window->isShowLayoutElements());
    EXPECT_EQ(doc->GetLayoutGuidelines(1, false), CQVCoreDoc::GuidelineList{guide});
    undo->undo();
    EXPECT_TRUE(doc->GetLayoutGuidelines(1, false).empty());
    // Undo takes the guideline away but not the switch, which is not part of the insertion's undo
    // step.
    EXPECT_TRUE(window->isShowLayoutElements());
}

TEST_F(Pages, LockAllCountsOnlyThePagesGuidelinesButLocksEveryOne)
{
    const int master = doc->addMasterPageAt(-1);
    auto* onMaster = new CQVLayoutGuideline(guidelineHorizontal, 10);
    window->insertLayoutGuidline(onMaster, master, true, master);
    // Page 0 has no guideline of its own yet, and the one on the master page does not count, so
    // the key reports the "not applicable" marker instead of true or false.
    EXPECT_TRUE(BindingMarker::isNotApplicable(
        window->keys()->valueForKey(QStringLiteral("lockAllGuidelines"))));
    // Without a guideline on the page the setter does nothing, not even to the one on the master
    // page.
    window->setLockAllGuidelines(true);
    EXPECT_FALSE(onMaster->isLocked());

    auto* onPage = new CQVLayoutGuideline(guidelineVertical, 20);
    window->insertLayoutGuidline(onPage, 0, false, 0);
    endEvent();
    EXPECT_EQ(window->lockAllGuidelines(), QVariant(false));
    // Now that the page has a guideline, the same request takes effect and reaches the master
    // page's too, although no page here was given that master page.
    window->keys()->setValueForKey(QVariant(true), QStringLiteral("lockAllGuidelines"));
    endEvent();
    EXPECT_TRUE(onPage->isLocked());
    EXPECT_TRUE(onMaster->isLocked());
    // Both locks belong to one undo step.
    undo->undo();
    EXPECT_FALSE(onPage->isLocked());
    EXPECT_FALSE(onMaster->isLocked());
}
