// The editing controller's selection, picking and page context, and how it
// copes with objects that left the document behind its back.

#include "canvas/tests/CoreViewTestSupport.h"

#include <QCoreApplication>

using namespace coreviewtest;

namespace {

void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QStringList namesOf(const CQVCoreView::ComponentList& objects)
{
    QStringList out;
    for (const CQVComponent* o : objects)
        out << static_cast<const ViewKind*>(o)->name();
    return out;
}

} // namespace

// ---- Selection ---------------------------------------------------------------------------

TEST_F(CoreViewTest, SelectionChangesReachTheOwnersWindowAndEndEditing)
{
    ViewKind* a = place("A", 0, 0);
    ViewKind* b = place("B", 20, 0);
    drain();

    view->select(a);
    view->select(a);
    view->select(nullptr);
    view->select(b);
    EXPECT_EQ(namesOf(view->selection()), QStringList({"A", "B"}));
    EXPECT_EQ(owner.selectionNotices, 0) << "select posts as soon as possible";
    drain();
    EXPECT_EQ(owner.selectionNotices, 1) << "posts of one pass arrive once";

    view->deselect(nullptr);
    view->deselect(place("C", 40, 0));
    EXPECT_EQ(view->selection().size(), 2u);

    view->deselectAll();
    EXPECT_TRUE(view->selection().empty());
    EXPECT_EQ(owner.selectionNotices, 2) << "deselectAll posts now";
    EXPECT_EQ(a->editsEnded, 1);
    EXPECT_EQ(b->editsEnded, 1);
    drain();
    EXPECT_EQ(owner.selectionNotices, 2) << "the waiting posts were coalesced into the last";
}

TEST_F(CoreViewTest, SelectOnlyNothingEmptiesTheSelection)
{
    ViewKind* a = place("A", 0, 0);
    ViewKind* b = place("B", 20, 0);
    ViewKind* c = place("C", 40, 0);
    for (ViewKind* k : {c, a, b})
        view->select(k);
    drain();
    owner.selectionNotices = 0;

    view->selectOnly(b);
    EXPECT_EQ(namesOf(view->selection()), QStringList({"B"}));
    EXPECT_EQ(b->editsEnded, 0) << "the object that stays keeps editing";

    view->select(a);
    view->selectOnly(nullptr);
    EXPECT_TRUE(view->selection().empty());
    EXPECT_EQ(a->editsEnded, 2);
    EXPECT_EQ(b->editsEnded, 1);
    EXPECT_EQ(c->editsEnded, 1);
    drain();
    EXPECT_EQ(owner.selectionNotices, 1);
}

TEST_F(CoreViewTest, SelectAllOrdersByDistanceFromTheTopLeftCorner)
{
    place("A", 10, 30);
    place("B", 20, 20);
    place("C", 0, 50);
    place("D", 0, 0);
    place("Back", 0, 0, 10, 10, /*background=*/true);
    ViewKind* editing = place("E", 5, 6);
    view->select(editing);
    drain();
    owner.selectionNotices = 0;

    view->selectAll();
    EXPECT_EQ(namesOf(view->selection()), QStringList({"D", "E", "A", "B", "C"}))
        << "equal sums keep the layer order; the other layer takes no part";
    EXPECT_EQ(editing->editsEnded, 1);
    EXPECT_EQ(owner.selectionNotices, 1) << "posted now";
}

TEST_F(CoreViewTest, SelectionInLayerOrderLeavesOutOtherLayers)
{
    ViewKind* x = place("X", 0, 0);
    ViewKind* y = place("Y", 20, 0);
    ViewKind* back = place("Z", 0, 0, 10, 10, true);
    view->select(y);
    view->select(back);
    view->select(x);
    EXPECT_EQ(namesOf(view->getSelComponentsWithDocZOrder()), QStringList({"X", "Y"}));
}

// ---- Picking -------------------------------------------------------------------------------

TEST_F(CoreViewTest, CommandClickCyclesThroughStackedObjects)
{
    // Layer order is bottom first: C, B, A, so A is on top.
    ViewKind* c = place("C", 0, 0, 30, 30);
    ViewKind* b = place("B", 5, 5, 30, 30);
    ViewKind* a = place("A", 10, 10, 30, 30);
    struct Case
    {
        ViewKind* selected;
        int modifiers;
        ViewKind* expected;
        actionType action;
    };
    const Case cases[] = {
        {b, CQVCoreView::kCommandModifier, c, actionTypeCycled},
        {c, CQVCoreView::kCommandModifier, a, actionTypeCycled},
        {a, CQVCoreView::kCommandModifier, b, actionTypeCycled},
        {nullptr, CQVCoreView::kCommandModifier, a, actionTypeCycled},
        {b, 0, a, actionTypeBody},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.selected ? k.selected->name().toStdString() : "none");
        view->selectOnly(k.selected);
        bool onSelected = false;
        actionType action = actionTypeBody;
        EXPECT_EQ(view->PickObject(20, 20, onSelected, action, k.modifiers), k.expected);
        EXPECT_EQ(action, k.action);
    }
    bool onSelected = false;
    actionType action = actionTypeBody;
    EXPECT_EQ(view->PickObject(100, 100, onSelected, action, CQVCoreView::kCommandModifier),
              nullptr);
}

TEST_F(CoreViewTest, PickingWithSeveralSelectedPrefersTheSelection)
{
    ViewKind* low = place("low", 0, 0, 30, 30);
    place("top", 0, 0, 30, 30);
    ViewKind* other = place("other", 50, 0);
    view->select(other);
    view->select(low);

    bool onSelected = false;
    actionType action = actionTypeBody;
    EXPECT_EQ(view->PickObject(15, 15, onSelected, action, 0), low)
        << "a selected object under the point wins over one above it";
    EXPECT_TRUE(onSelected);
    EXPECT_EQ(view->PickObject(200, 200, onSelected, action, 0), nullptr);
    EXPECT_FALSE(onSelected);

    view->setOperDot(15);
    EXPECT_EQ(view->PickObject(200, 200, onSelected, action, 0), other)
        << "while a handle is operated the first selected object answers";
}

TEST_F(CoreViewTest, PickDotFindsHandlesOfTheObjectOrOfTheSelectionBox)
{
    ViewKind* a = place("A", 0, 0, 10, 10);
    ViewKind* b = place("B", 30, 20, 10, 10);
    int dot = -1;
    EXPECT_EQ(view->PickDot(10, 10, &dot), nullptr);
    EXPECT_EQ(dot, 0) << "nothing selected";

    view->select(a);
    EXPECT_EQ(view->PickDot(10, 10, &dot), a);
    EXPECT_EQ(dot, 15);
    EXPECT_EQ(view->PickDot(5, 5, &dot), nullptr);
    EXPECT_EQ(dot, 0);

    view->select(b);
    EXPECT_EQ(view->PickDot(40, 30, &dot), nullptr) << "the box's handles belong to no object";
    EXPECT_EQ(dot, 15);
    EXPECT_EQ(view->PickDot(0, 15, &dot), nullptr);
    EXPECT_EQ(dot, 6);
    EXPECT_EQ(view->PickDot(10, 10, &dot), nullptr);
    EXPECT_EQ(dot, 0) << "an object's own handle is no handle of the box";
}

TEST_F(CoreViewTest, HighlightStopsAtAnyHandle)
{
    ViewKind* below = place("below", 20, 20, 40, 40);
    ViewKind* above = place("above", 15, 15, 20, 20);
    bool onSelected = false;
    EXPECT_EQ(view->HighlightedObject(35, 35, onSelected), nullptr)
        << "on the handle of the top object, though the one below lies under it";
    EXPECT_EQ(view->HighlightedObject(30, 30, onSelected), above);
    EXPECT_EQ(view->HighlightedObject(50, 50, onSelected), below);

    EXPECT_TRUE(view->UpdateHighlightedObject(30, 30));
    EXPECT_FALSE(view->UpdateHighlightedObject(30, 31));
    EXPECT_TRUE(view->UpdateHighlightedObject(50, 50));
    EXPECT_EQ(namesOf(view->invalObjects()), QStringList({"above", "below"}));
}

TEST_F(CoreViewTest, DropTargetsAndCursorRectsFollowTheSelection)
{
    ViewKind* a = place("A", 0, 0, 10, 10);
    ViewKind* b = place("B", 30, 20, 10, 10);
    bool onSelected = true;
    EXPECT_EQ(view->TestObject(35, 25, onSelected, false), b);
    EXPECT_FALSE(onSelected);
    view->select(a);
    EXPECT_EQ(view->TestObject(35, 25, onSelected, true), nullptr) << "only the selection";
    EXPECT_EQ(view->TestObject(5, 5, onSelected, true), a);

    view->setScale(2.0);
    SRect rects[4];
    ASSERT_EQ(view->getCursorRectsByType(cursorType(2), rects, *a), 2);
    EXPECT_DOUBLE_EQ(rects[1].x, 10 - 1.125) << "squares of half the tolerance on the corner";
    view->select(b);
    ASSERT_EQ(view->getCursorRectsByType(cursorType(2), rects, *a), 2);
    EXPECT_DOUBLE_EQ(rects[1].x, 40 - 1.125) << "with several selected, of their box";
    EXPECT_DOUBLE_EQ(rects[1].y, 30 - 1.125);
}

TEST_F(CoreViewTest, GuidelinesArePickedOnlyWhileShownAndFromTheTop)
{
    CQVLayoutGuideline* first = guideline(guidelineVertical, 50);
    CQVLayoutGuideline* second = guideline(guidelineVertical, 51);
    bool onSelected = true;
    actionType action = actionTypeBody;
    EXPECT_EQ(view->PickLayoutGuideline(50.5, 10, onSelected, action, 0), second);
    EXPECT_FALSE(onSelected);
    EXPECT_EQ(view->PickLayoutGuideline(46, 10, onSelected, action, 0), first);
    owner.showLayoutElements = false;
    EXPECT_EQ(view->PickLayoutGuideline(50.5, 10, onSelected, action, 0), nullptr);
}

TEST_F(CoreViewTest, OperatedGuidelineChangesAreAnnouncedToTheOwner)
{
    CQVLayoutGuideline* g = guideline(guidelineHorizontal, 20);
    view->setOperLayoutGuideline(g);
    view->setOperLayoutGuideline(g);
    view->setOperLayoutGuideline(nullptr);
    EXPECT_EQ(owner.events, QStringList({"will lockCurrentGuideline", "did lockCurrentGuideline",
                                         "will lockCurrentGuideline",
                                         "did lockCurrentGuideline"}));
}

TEST_F(CoreViewTest, PagePresetFollowsTheClassOfThePreviousOperatedObject)
{
    ViewKind* table = place("table", 0, 0, 10, 10, false, 0, false, 20);
    ViewKind* plain = place("plain", 20, 0);
    EXPECT_EQ(view->pickActionPreset(), actionTypeBody);
    view->setOperObject(table);
    EXPECT_EQ(view->pickActionPreset(), actionTypeAfterTable);
    view->setOperObject(plain);
    EXPECT_EQ(view->pickActionPreset(), actionTypeBody);

    // A deleted object is parked by the document and still counts.
    view->setOperObject(table);
    ASSERT_TRUE(doc.DeleteObject(table, 0, false, false, 0));
    EXPECT_EQ(view->pickActionPreset(), actionTypeAfterTable);
}

// ---- Objects that left the document ---------------------------------------------------------

// The window re-reads its document: every object the controller remembered
// is freed. With documentContentReplaced the controller forgets them; without
// it, it still never follows them, as it checks them against the document.
TEST_F(CoreViewTest, ObjectsFreedByARereadAreNeverFollowed)
{
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "not announced");
        auto old = std::make_unique<CQVCoreDoc>();
        owner.document = old.get();
        auto* table = new ViewKind("table", 0, 0, 20, 20, 20);
        auto* other = new ViewKind("other", 30, 0, 20, 20);
        old->AddObject(table, 0, false, false, 0, nullptr);
        old->AddObject(other, 0, false, false, 0, nullptr);
        auto* line = new CQVLayoutGuideline(guidelineVertical, 5);
        old->AddLayoutGuideline(line, 0, false, 0);
        view->select(table);
        view->select(other);
        view->setOperObject(table);
        view->setOperLayoutGuideline(line);
        view->UpdateHighlightedObject(40, 10);
        view->setOperMode(operModeType(12));

        old.reset();
        owner.document = &doc;
        if (announced) {
            view->documentContentReplaced();
            EXPECT_TRUE(view->selection().empty());
            EXPECT_EQ(view->getOperObject(), nullptr);
            EXPECT_EQ(view->getOperLayoutGuideline(), nullptr);
            EXPECT_EQ(view->getHighlighted(), nullptr);
            EXPECT_TRUE(view->invalObjects().empty());
        }

        // What the next press and paint do.
        ViewKind* fresh = place("fresh", 0, 0, 20, 20);
        EXPECT_EQ(view->pickActionPreset(), actionTypeBody);
        EXPECT_EQ(view->getOperObject(), nullptr);
        int dot = -1;
        EXPECT_EQ(view->PickDot(20, 20, &dot), nullptr);
        bool onSelected = false;
        actionType action = actionTypeBody;
        EXPECT_EQ(view->PickObject(10, 10, onSelected, action, 0), fresh);
        view->FillSnapArrays(false);
        view->searchHandleSnap(1, 1);
        view->getSelObjectsRect();
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        view->drawer()->setPainter(&painter, CDDDrawer::Target::Screen);
        view->Draw();
        view->DrawSelection();
        view->DrawLayoutGuidelineTooltip(QRectF(0, 0, 300, 200), false);
        view->drawer()->setPainter(nullptr, CDDDrawer::Target::Screen);
        view->deselectAll();
        view->UpdateHighlightedObject(200, 200);
        EXPECT_TRUE(view->selection().empty());
        doc.DeleteObject(fresh, 0, false, false, 0);
        view->clearInvalObjects();
    }
}

// ---- Page context ----------------------------------------------------------------------------

TEST_F(CoreViewTest, ContextFollowsTheEditedSideAndLayer)
{
    const int master = doc.addMasterPageForPage(0);
    ASSERT_GE(master, 0);
    place("P", 10, 20, 30, 40);
    place("Q", 50, 5, 10, 10);
    place("back", 0, 0, 5, 5, true);
    place("M", 1, 1, 5, 5, false, master, true);

    EXPECT_EQ(namesOf(view->GetCurrentComponents()), QStringList({"P", "Q"}));
    EXPECT_EQ(view->GetObjectsBound(), QRectF(10, 5, 50, 55));
    EXPECT_TRUE(view->doesCurrentPageHasMaster());
    EXPECT_EQ(view->getDocumentSizeX(), doc.getDocumentSizeX(0, false));
    EXPECT_EQ(namesOf(view->GetSelectedDocumentComponents(true)), QStringList({"back"}));

    view->setEditBackground(true);
    EXPECT_EQ(namesOf(view->GetCurrentComponents()), QStringList({"back"}));
    view->setEditBackground(false);
    view->setMasterPage(unsigned(master));
    view->setEditMasterPage(true);
    EXPECT_EQ(namesOf(view->GetCurrentComponents()), QStringList({"M"}));
    EXPECT_EQ(namesOf(view->GetSelectedDocumentComponents(false)), QStringList({"P", "Q"}))
        << "always a layer of the page";

    auto* g = new CQVLayoutGuideline(guidelineVertical, 30);
    view->AddLayoutGuideline(g);
    EXPECT_EQ(doc.GetLayoutGuidelines(master, true), CQVCoreView::GuidelineList({g}));
    EXPECT_EQ(view->GetMasterLayoutGuidelinesByCurrentPage(), CQVCoreView::GuidelineList({g}));
    view->DeleteLayoutGuideline(g);
    EXPECT_TRUE(doc.GetLayoutGuidelines(master, true).empty());
    EXPECT_TRUE(view->documentHolds(g)) << "parked in the keep-alive list";

    owner.document = nullptr;
    EXPECT_TRUE(view->GetCurrentComponents().empty());
    EXPECT_EQ(view->getDocumentSizeX(), 0.0);
}
