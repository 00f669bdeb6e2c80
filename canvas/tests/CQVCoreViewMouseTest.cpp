// The editing controller's mouse operations as scenarios: a press, drag
// steps and a release (or a secondary press) on a small page, with the
// result bits of each step and the state afterwards.

#include "canvas/tests/CoreViewTestSupport.h"
#include "model/CQVComponentFactory.h"
#include "objects/PageObjectKinds.h"

#include <cmath>
#include <functional>

using namespace coreviewtest;

namespace {

constexpr int kShift = CQVCoreView::kShiftModifier;
constexpr int kCommand = CQVCoreView::kCommandModifier;

// A filled shape as the creating tools make it: a kind that keeps its
// shape kind and notes the bounds it had when its operation started.
class ShapeKind : public ViewKind
{
public:
    ShapeKind() : ViewKind(QStringLiteral("shape"), 0, 0, 0, 0, 19) {}
    compType getType() const override { return mKind; }
    void setType(compType kind) override { mKind = kind; }
    void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                        int handle) override
    {
        ViewKind::StartOperation(mode, view, modifiers, handle);
        startBounds.push_back(GetNSBoundRect());
        startModes.push_back(int(mode));
    }
    std::vector<QRectF> startBounds;
    std::vector<int> startModes;

private:
    compType mKind = compType(0);
};

// A press, drag or release, and the result expected of it (-1: any).
struct Step
{
    char what; // 'D' press, 'M' drag, 'U' release, 'R' secondary press
    double x;
    double y;
    int modifiers = 0;
    int expected = -1;
};

struct World
{
    World()
    {
        owner.document = &doc;
        view = std::make_unique<CQVCoreView>(&owner);
        view->setScale(1.0);
    }
    ViewKind* place(const char* name, double x, double y, double w, double h)
    {
        auto* kind = new ViewKind(QString::fromLatin1(name), x, y, w, h);
        doc.AddObject(kind, 0, false, false, 0, nullptr);
        return kind;
    }
    const CQVCoreView::ComponentList& layer() const { return view->GetCurrentComponents(); }
    ViewKind* named(const char* name) const
    {
        for (CQVComponent* o : layer())
            if (auto* k = dynamic_cast<ViewKind*>(o); k && k->name() == QLatin1String(name))
                return k;
        return nullptr;
    }

    CQVCoreDoc doc;
    FakeOwner owner;
    std::unique_ptr<CQVCoreView> view;
};

struct Scenario
{
    const char* name;
    std::function<void(World&)> setup;
    std::vector<Step> steps;
    std::function<void(World&)> check;
};

QRectF bounds(const CQVComponent* o)
{
    return QRectF(o->GetOriginX(), o->GetOriginY(), o->GetSizeX(), o->GetSizeY());
}

void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3) << what;
}

// Two objects whose box is 100 × 50, both selected.
void twoSelected(World& w)
{
    ViewKind* a = w.place("A", 100, 100, 40, 20);
    ViewKind* b = w.place("B", 160, 130, 40, 20);
    w.view->select(a);
    w.view->select(b);
}

std::vector<Scenario> scenarios()
{
    return {
        {"rectangle tool: a press and release creates nothing",
         [](World& w) { w.view->setToolMode(toolModeRectangle); },
         {{'D', 10, 10}, {'U', 10, 10, 0, 0x40}},
         [](World& w) {
             EXPECT_TRUE(w.layer().empty());
             EXPECT_EQ(w.view->getToolMode(), toolModeSelect);
         }},
        {"rectangle tool: a drag creates a 1 x 1 shape, sizes it and selects it alone",
         [](World& w) {
             w.view->select(w.place("old", 300, 300, 10, 10));
             w.view->setToolMode(toolModeRectangle);
         },
         {{'D', 10, 10}, {'M', 30, 40, 0, 0x1 | 0x4}, {'M', 50, 60, 0, 0x1}, {'U', 50, 60, 0, 0x2 | 0x40}},
         [](World& w) {
             ASSERT_EQ(w.layer().size(), 2u);
             auto* shape = dynamic_cast<ShapeKind*>(w.layer().back());
             ASSERT_TRUE(shape);
             EXPECT_EQ(int(shape->getType()), 1) << "a rectangle";
             ASSERT_FALSE(shape->startBounds.empty());
             expectRect(shape->startBounds.front(), QRectF(10, 10, 1, 1), "made 1 x 1 at the press");
             EXPECT_EQ(shape->startModes.front(), 5);
             expectRect(bounds(shape), QRectF(10, 10, 40, 50), "sized by its bottom-right handle");
             EXPECT_EQ(w.view->selection(), CQVCoreView::ComponentList{shape});
             EXPECT_EQ(w.view->getToolMode(), toolModeSelect) << "the tool falls back";
         }},
        {"a bound circle tool stays after creating a circle",
         [](World& w) {
             w.view->setToolMode(toolModeCircle);
             w.view->setBindToolMode(true);
         },
         {{'D', 20, 20}, {'M', 40, 40}, {'U', 40, 40, 0, 0x2 | 0x40}},
         [](World& w) {
             ASSERT_EQ(w.layer().size(), 1u);
             EXPECT_EQ(int(w.layer().front()->getType()), 17);
             EXPECT_EQ(w.view->getToolMode(), toolModeCircle);
         }},
        {"a handle of the selected object beats creation",
         [](World& w) {
             w.view->select(w.place("A", 100, 100, 40, 20));
             w.view->setToolMode(toolModeRectangle);
         },
         {{'D', 140, 120}, {'M', 150, 130, 0, 0x1}, {'U', 150, 130, 0, 0x1 | 0x40}},
         [](World& w) {
             ASSERT_EQ(w.layer().size(), 1u) << "nothing created";
             expectRect(bounds(w.named("A")), QRectF(100, 100, 50, 30), "resized");
         }},
        {"a group corner keeps the box's proportions",
         twoSelected,
         {{'D', 200, 150}, {'M', 210, 150, 0, 0x1}},
         [](World& w) {
             expectRect(w.view->m_groupRect, QRectF(100, 100, 110, 55), "dx 10 gives dy 5");
             expectRect(bounds(w.named("B")), QRectF(166, 133, 44, 22), "scaled with the box");
         }},
        {"with Shift a group corner follows the pointer",
         twoSelected,
         {{'D', 200, 150}, {'M', 210, 150, kShift, 0x1}},
         [](World& w) { expectRect(w.view->m_groupRect, QRectF(100, 100, 110, 50), "dy stays 0"); }},
        {"Shift held from the press on a group handle resizes the whole group",
         twoSelected,
         {{'D', 200, 150, kShift}, {'M', 210, 150, kShift, 0x1}, {'U', 210, 150, kShift, 0x1 | 0x40}},
         [](World& w) {
             EXPECT_EQ(w.view->selection().size(), 2u) << "no object dropped from the selection";
             expectRect(w.view->m_groupRect, QRectF(100, 100, 110, 50), "the box follows");
         }},
        {"a group box narrower than 2 points takes no snap correction",
         [](World& w) {
             w.view->select(w.place("A", 100, 100, 2, 20));
             w.view->select(w.place("B", 108, 130, 2, 20));
             w.place("target", 99.5, 300, 10, 10);
         },
         {{'D', 110, 125}, {'M', 101.5, 125, 0, 0x1 | 0x40}},
         [](World& w) {
             EXPECT_NEAR(w.view->m_groupRect.width(), 1.5, 1e-6) << "the drag as given";
             EXPECT_DOUBLE_EQ(w.view->m_refX, 101.5) << "no correction reported";
             EXPECT_TRUE(w.view->isXAxisShown()) << "the axis still follows the snap";
         }},
        {"a group of zero width is not resized",
         [](World& w) {
             w.view->select(w.place("A", 100, 100, 0, 20));
             w.view->select(w.place("B", 100, 130, 0, 20));
         },
         {{'D', 100, 150}, {'M', 100, 170, kCommand}},
         [](World& w) {
             EXPECT_EQ(w.view->getOperMode(), operModeType(8));
             expectRect(bounds(w.named("A")), QRectF(100, 100, 0, 20), "A unchanged");
             expectRect(bounds(w.named("B")), QRectF(100, 130, 0, 20), "B unchanged");
             double ox = 7, oy = 7;
             EXPECT_EQ(w.view->MoveOperObjectDot(0, 10, kCommand, &ox, &oy), 0);
             EXPECT_EQ(ox, 7) << "outputs untouched";
         }},
        {"Shift-click deselects a selected object",
         [](World& w) { w.view->select(w.place("A", 10, 10, 20, 20)); },
         {{'D', 20, 20, kShift}, {'U', 20, 20, kShift, 0x4 | 0x40}},
         [](World& w) { EXPECT_TRUE(w.view->selection().empty()); }},
        {"a click selects only the object; a drag moves the selection",
         [](World& w) {
             w.place("A", 10, 10, 20, 20);
             w.view->select(w.place("B", 200, 200, 20, 20));
         },
         {{'D', 20, 20}, {'M', 40, 25, kCommand, 0x1}, {'M', 50, 30, kCommand, 0x1},
          {'U', 50, 30, kCommand, 0x1 | 0x40}},
         [](World& w) {
             expectRect(bounds(w.named("A")), QRectF(40, 20, 20, 20), "moved by the drag");
             expectRect(bounds(w.named("B")), QRectF(200, 200, 20, 20), "left alone");
             EXPECT_TRUE(w.view->isMoving()) << "the mode stays after the release";
         }},
        {"a rubber band selects what it meets and deselects the rest",
         [](World& w) {
             w.place("A", 10, 10, 10, 10);
             w.place("B", 30, 30, 10, 10);
             w.view->select(w.place("C", 100, 100, 10, 10));
         },
         {{'D', 0, 0}, {'M', 50, 50, 0, 0x4}, {'U', 50, 50, 0, 0x40}},
         [](World& w) {
             EXPECT_EQ(w.view->selection().size(), 2u);
             EXPECT_FALSE(w.view->isSelected(w.named("C")));
             EXPECT_GT(w.owner.canvasRepaints, 0);
             EXPECT_EQ(w.view->getOperMode(), operModeType(0));
         }},
        {"a rubber band with Shift keeps the others selected",
         [](World& w) {
             w.place("A", 10, 10, 10, 10);
             w.view->select(w.place("C", 100, 100, 10, 10));
         },
         {{'D', 0, 0, kShift}, {'M', 50, 50, kShift, 0x4}, {'U', 50, 50, kShift, 0x40}},
         [](World& w) {
             EXPECT_TRUE(w.view->isSelected(w.named("A")));
             EXPECT_TRUE(w.view->isSelected(w.named("C")));
         }},
        {"a secondary press inside the selection box keeps the selection",
         twoSelected,
         {{'R', 150, 125, 0, 0}},
         [](World& w) { EXPECT_EQ(w.view->selection().size(), 2u); }},
        {"a secondary press outside the selection box empties it",
         twoSelected,
         {{'R', 20, 20, 0, 4}},
         [](World& w) { EXPECT_TRUE(w.view->selection().empty()); }},
        {"a secondary press on an unselected object selects only it",
         [](World& w) {
             twoSelected(w);
             w.place("C", 10, 10, 20, 20);
         },
         {{'R', 20, 20, 0, 4}},
         [](World& w) {
             EXPECT_EQ(w.view->selection(), CQVCoreView::ComponentList{w.named("C")});
         }},
        {"the line tool with Shift keeps 45 degree steps",
         [](World& w) { w.view->setToolMode(toolModeLine); },
         {{'D', 100, 100, kShift}, {'M', 101, 101, kShift}, {'M', 160, 150, kShift, -1},
          {'U', 160, 150, kShift, 0x2 | 0x40}},
         [](World& w) {
             ASSERT_EQ(w.layer().size(), 1u);
             const CQVComponent* line = w.layer().front();
             EXPECT_EQ(line->getClassID(), 1);
             EXPECT_EQ(int(line->getType()), 38);
             EXPECT_GT(line->GetSizeX(), 40.0);
             EXPECT_NEAR(line->GetSizeX(), line->GetSizeY(), 0.01) << "a 45 degree line";
         }},
        {"a guideline is created by dragging and then follows the pointer",
         [](World& w) {
             w.owner.showLayoutElements = false;
             w.view->setToolMode(toolModeHorizontalGuideline);
         },
         {{'D', 50, 40}, {'M', 50, 42, 0, 0}, {'M', 50, 60, 0, 0x1}, {'U', 50, 60, 0, 0x2 | 0x40}},
         [](World& w) {
             ASSERT_EQ(w.view->GetLayoutGuidelines().size(), 1u);
             EXPECT_DOUBLE_EQ(w.view->GetLayoutGuidelines().front()->getPosition(), 60.0);
             EXPECT_TRUE(w.owner.showLayoutElements) << "guidelines are shown";
             EXPECT_EQ(w.view->getOperMode(), operModeType(0));
         }},
        {"an existing guideline is moved",
         [](World& w) {
             w.doc.AddLayoutGuideline(new CQVLayoutGuideline(guidelineVertical, 80.0), 0, false, 0);
         },
         {{'D', 80, 40}, {'M', 90, 40, 0, 0x1}, {'U', 90, 40, 0, 0x10000 | 0x40}},
         [](World& w) {
             EXPECT_DOUBLE_EQ(w.view->GetLayoutGuidelines().front()->getPosition(), 90.0);
         }},
    };
}

} // namespace

TEST(CoreViewMouse, Scenarios)
{
    registerPageObjectKinds();
    CQVComponentFactory::registerMaker(CQVComponentFactory::classFilledBasicShape,
                                       [](CQVComponent*) { return std::make_unique<ShapeKind>(); });
    for (const Scenario& scenario : scenarios()) {
        SCOPED_TRACE(scenario.name);
        World world;
        scenario.setup(world);
        int index = 0;
        for (const Step& step : scenario.steps) {
            int result = 0;
            switch (step.what) {
            case 'D':
                result = world.view->MouseLDown(step.x, step.y, step.modifiers);
                break;
            case 'M':
                result = world.view->MouseMove(step.x, step.y, step.modifiers);
                break;
            case 'U':
                result = world.view->MouseUp(step.x, step.y, step.modifiers);
                break;
            case 'R':
                result = world.view->MouseRDown(step.x, step.y, step.modifiers);
                break;
            }
            if (step.expected >= 0) {
                EXPECT_EQ(result, step.expected) << "step " << index << " " << step.what;
            }
            ++index;
        }
        scenario.check(world);
    }
    CQVComponentFactory::registerMaker(CQVComponentFactory::classFilledBasicShape, {});
}

TEST(CoreViewMouse, WithoutADocumentEveryOperationIsANoOp)
{
    FakeOwner owner;
    CQVCoreView view(&owner);
    view.setToolMode(toolModeRectangle);
    EXPECT_EQ(view.MouseLDown(10, 10, 0), 0);
    EXPECT_EQ(view.MouseMove(20, 20, 0), 0);
    EXPECT_EQ(view.MouseUp(20, 20, 0), 0);
    EXPECT_EQ(view.MouseRDown(20, 20, 0), 0);
    EXPECT_EQ(view.getOperMode(), operModeType(0));
    EXPECT_EQ(view.getToolMode(), toolModeRectangle);
}
