// Snapping: the nearest-target search, who takes part in the tables, the
// bounds of the tables, the move and handle searches and the axis lines.

#include "canvas/tests/CoreViewTestSupport.h"

#include <cmath>

using namespace coreviewtest;

namespace {

// Every value of a table has its owner, and the owners' runs add up.
void expectConsistent(const CQVCoreView::SnapTable& table)
{
    EXPECT_LE(table.filled, CQVCoreView::kSnapValueLimit);
    EXPECT_LE(table.ownerCount, CQVCoreView::kSnapOwnerCapacity);
    int total = 0;
    for (int i = 0; i < table.ownerCount; ++i) {
        const CQVCoreView::SnapOwner& run = table.owners[size_t(i)];
        ASSERT_NE(run.owner, nullptr);
        ASSERT_GT(run.count, 0);
        std::vector<float> own(size_t(run.count) + 8);
        ASSERT_EQ(run.owner->getXSnapArrayTo(own.data()), run.count);
        for (int k = 0; k < run.count; ++k)
            EXPECT_EQ(table.values[size_t(total + k)], own[size_t(k)]);
        total += run.count;
    }
    EXPECT_EQ(total, table.filled);
}

bool hasOwner(const CQVCoreView::SnapTable& table, const CQVSnapObject* owner)
{
    for (int i = 0; i < table.ownerCount; ++i) {
        if (table.owners[size_t(i)].owner == owner)
            return true;
    }
    return false;
}

} // namespace

TEST(CoreViewSnapTest, NearestTargetSearch)
{
    ViewKind first("first", 0, 0, 1, 1), second("second", 0, 0, 1, 1);
    struct Case
    {
        const char* label;
        float value;
        std::vector<float> targets;
        float tolerance;
        float expected;
        int expectedOwner; // index into the targets' owners (one run each), -1 none
    };
    const Case cases[] = {
        {"within the open interval", 103.f, {105.f}, 4.5f, 2.f, 0},
        {"outside it", 103.f, {107.5f}, 4.5f, 0.f, -1},
        {"on its edge", 103.f, {107.f}, 4.f, 0.f, -1},
        {"equally near: the earlier wins", 100.f, {98.f, 102.f}, 4.5f, -2.f, 0},
        {"the nearer wins", 100.f, {103.f, 101.f}, 4.5f, 1.f, 1},
        {"an exact hit stays", 100.f, {100.f, 101.f}, 4.5f, 0.f, 0},
        {"an exact hit replaces a nearer-looking one", 100.f, {101.f, 100.f}, 4.5f, 0.f, 1},
        {"no tolerance", 100.f, {101.f}, 0.f, 0.f, -1},
        {"no targets", 100.f, {}, 4.5f, 0.f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<CQVCoreView::SnapOwner> owners;
        CQVSnapObject* const who[] = {&first, &second};
        for (size_t i = 0; i < c.targets.size(); ++i)
            owners.push_back({who[i], 1});
        CQVSnapObject* owner = nullptr;
        const float s = CQVCoreView::getSnap(c.value, c.targets.data(), int(c.targets.size()),
                                             c.tolerance, owners.data(), int(owners.size()),
                                             &owner);
        EXPECT_FLOAT_EQ(s, c.expected);
        EXPECT_EQ(owner, c.expectedOwner < 0 ? nullptr : who[c.expectedOwner]);
    }
    EXPECT_EQ(CQVCoreView::getSnap(100.f, nullptr, 3, 4.5f, nullptr, 0, nullptr), 0.f);

    // Owners of longer runs are found by walking the runs alongside.
    const float targets[] = {10.f, 20.f, 30.f, 40.f};
    const CQVCoreView::SnapOwner runs[] = {{&first, 3}, {&second, 1}};
    CQVSnapObject* owner = nullptr;
    EXPECT_FLOAT_EQ(CQVCoreView::getSnap(29.f, targets, 4, 4.5f, runs, 2, &owner), 1.f);
    EXPECT_EQ(owner, &first);
    EXPECT_FLOAT_EQ(CQVCoreView::getSnap(41.f, targets, 4, 4.5f, runs, 2, &owner), -1.f);
    EXPECT_EQ(owner, &second);
}

TEST_F(CoreViewTest, TablesHoldTheLayerThePageAndShownGuidelines)
{
    ViewKind* moving = place("moving", 100, 0, 10, 10);
    ViewKind* target = place("target", 200, 50, 10, 10);
    ViewKind* back = place("back", 150, 150, 10, 10, true);
    const int master = doc.addMasterPageForPage(0);
    ViewKind* onMaster = place("master", 120, 120, 10, 10, false, master, true);
    CQVLayoutGuideline* vertical = guideline(guidelineVertical, 33);
    CQVLayoutGuideline* horizontal = guideline(guidelineHorizontal, 44);
    CQVLayoutGuideline* masterLine = guideline(guidelineVertical, 55, master, true);
    CQVLayoutGuideline* operated = guideline(guidelineVertical, 66);
    doc.setFoldLines({{126, 0, 126, 144}, {0, 72, 252, 72}});
    view->select(moving);
    view->setOperLayoutGuideline(operated);

    view->FillSnapArrays(false);
    const auto& xTo = view->xSnapTo();
    EXPECT_TRUE(hasOwner(view->xSnapFrom(), moving));
    EXPECT_FALSE(hasOwner(xTo, moving));
    EXPECT_TRUE(hasOwner(xTo, target));
    EXPECT_FALSE(hasOwner(xTo, back)) << "the other layer takes no part";
    EXPECT_FALSE(hasOwner(xTo, onMaster)) << "the master page's objects take no part";
    EXPECT_TRUE(hasOwner(xTo, vertical));
    EXPECT_FALSE(hasOwner(xTo, horizontal)) << "a horizontal line offers y only";
    EXPECT_TRUE(hasOwner(view->ySnapTo(), horizontal));
    EXPECT_TRUE(hasOwner(xTo, masterLine)) << "the page's master page's guidelines snap";
    EXPECT_FALSE(hasOwner(xTo, operated)) << "the operated guideline is skipped";
    ASSERT_TRUE(hasOwner(xTo, view.get()));
    expectConsistent(xTo);
    const std::vector<float> values(xTo.values.begin(), xTo.values.begin() + xTo.filled);
    for (const float v : {0.f, float(view->getDocumentSizeX()), 126.f})
        EXPECT_NE(std::find(values.begin(), values.end(), v), values.end()) << v;
    const auto& yTo = view->ySnapTo();
    const std::vector<float> ys(yTo.values.begin(), yTo.values.begin() + yTo.filled);
    EXPECT_NE(std::find(ys.begin(), ys.end(), 72.f), ys.end()) << "the horizontal fold line";

    owner.showLayoutElements = false;
    view->FillSnapArrays(true);
    EXPECT_FALSE(hasOwner(view->xSnapTo(), vertical)) << "hidden guidelines are no targets";
    EXPECT_FALSE(hasOwner(view->xSnapTo(), masterLine));
    EXPECT_TRUE(hasOwner(view->xSnapTo(), view.get())) << "the page edges still are";
    EXPECT_EQ(view->xSnapFrom().filled, 0) << "targets only";
    EXPECT_EQ(view->xSnapFrom().ownerCount, 0);
}

TEST_F(CoreViewTest, TheOperatedObjectMovesEvenWhenNotSelected)
{
    ViewKind* operated = place("operated", 100, 0, 10, 10);
    ViewKind* target = place("target", 105, 50, 10, 10);
    target->xTo = std::vector<float>{105.f};
    view->setOperObject(operated);
    ASSERT_TRUE(view->selection().empty());

    const CQVCoreView::SnapSearch search = view->searchMoveSnap(3, 0);
    EXPECT_TRUE(hasOwner(view->xSnapFrom(), operated));
    EXPECT_FALSE(hasOwner(view->xSnapTo(), operated));
    EXPECT_FLOAT_EQ(search.sx, 2.f) << "103 lies within (100.5, 109.5) of 105";
    EXPECT_EQ(search.xTarget, target);
    EXPECT_EQ(search.xMoving, operated);
    EXPECT_EQ(search.sy, 0.f) << "no search along an axis that does not move";
}

TEST_F(CoreViewTest, OverfullTablesLeaveParticipantsOut)
{
    // 300 objects of two values each and 300 guidelines: more than the
    // tables hold in values and in owners.
    for (int i = 0; i < 300; ++i)
        place(QString::number(i), 10 + i % 200, 10, 1, 1);
    for (int i = 0; i < 300; ++i)
        guideline(guidelineVertical, 0.5 * i);
    ViewKind* many = place("many", 0, 0, 5, 5);
    many->xTo = std::vector<float>(600, 7.f);

    view->FillSnapArrays(false);
    expectConsistent(view->xSnapTo());
    EXPECT_FALSE(hasOwner(view->xSnapTo(), many)) << "more values than fit: left out whole";
    EXPECT_TRUE(hasOwner(view->xSnapTo(), view.get())) << "the page's edges always fit";

    // Only single values: the owner table fills before the values do.
    doc.DeleteObject(many, 0, false, false, 0);
    for (CQVComponent* object : doc.GetComponents(0, false, false, 0))
        static_cast<ViewKind*>(object)->xTo = std::vector<float>{1.f};
    view->FillSnapArrays(false);
    expectConsistent(view->xSnapTo());
    EXPECT_EQ(view->xSnapTo().ownerCount, CQVCoreView::kSnapOwnerCapacity);
    EXPECT_TRUE(hasOwner(view->xSnapTo(), view.get()));
}

TEST_F(CoreViewTest, HandleStepsSnapOnlyWhenShort)
{
    ViewKind* operated = place("operated", 100, 0, 10, 10);
    ViewKind* target = place("target", 113, 50, 10, 10);
    target->xTo = std::vector<float>{113.f};
    target->yTo = std::vector<float>{12.f};
    view->select(operated);
    view->setOperObject(operated);
    view->setOperDot(15); // bottom right, at (110, 10)

    CQVCoreView::SnapSearch search = view->searchHandleSnap(2, 1);
    EXPECT_FLOAT_EQ(search.sx, 1.f);
    EXPECT_FLOAT_EQ(search.xPosition, 112.f);
    EXPECT_FLOAT_EQ(search.sy, 1.f);
    EXPECT_EQ(search.yMoving, operated);

    search = view->searchHandleSnap(9, 0);
    EXPECT_EQ(search.sx, 0.f) << "a step of twice the tolerance does not snap";
    view->setScale(0.5);
    search = view->searchHandleSnap(9, 0);
    EXPECT_FLOAT_EQ(search.sx, -6.f) << "the tolerance is in screen pixels";
}

TEST_F(CoreViewTest, AxesShowTheCorrectionAcrossBothParticipants)
{
    ViewKind* moving = place("moving", 100, 10, 10, 10);
    ViewKind* target = place("target", 105, 80, 10, 30);
    target->xTo = std::vector<float>{105.f};
    view->select(moving);

    view->updateSnapAxes(view->searchMoveSnap(3, 0));
    ASSERT_TRUE(view->isXAxisShown());
    EXPECT_FALSE(view->wasXAxisShown());
    EXPECT_FLOAT_EQ(view->xAxis().position, 105.f);
    EXPECT_FLOAT_EQ(view->xAxis().first, 10.f);
    EXPECT_FLOAT_EQ(view->xAxis().last, 110.f);
    EXPECT_FALSE(view->isYAxisShown());

    view->updateSnapAxes(view->searchMoveSnap(0, 1));
    EXPECT_FALSE(view->isXAxisShown()) << "a purely vertical move puts the vertical axis away";
    EXPECT_TRUE(view->wasXAxisShown());

    view->updateSnapAxes(view->searchMoveSnap(3, 0));
    view->putAwaySnapAxes();
    EXPECT_FALSE(view->isXAxisShown());
    EXPECT_TRUE(view->wasXAxisShown());
}
