// How the page-object base answers the canvas: handles, hit tests, handle
// drags, mirrors by negative sizes, angles, bleeds, cursor rectangles, snap
// values and redraw rectangles.

#include "environment/CCEnvironment.h"
#include "foundation/GeometryHelpers.h"
#include "model/QVComponentGeometry.h"
#include "model/tests/CQVComponentTestKinds.h"

#include <cmath>
#include <numbers>

using componenttest::SettingsSandbox;

namespace {

constexpr double kPi = std::numbers::pi;

struct PickCase
{
    double x, y, t, ox, oy, w, h;
    int handle;
};

} // namespace

TEST(CQVComponentEditingTest, PickDotFindsHandlesByColumnThenRow)
{
    const PickCase cases[] = {
        {10, 10, 4.5, 10, 10, 100, 50, 5},   // top-left corner
        {110, 60, 4.5, 10, 10, 100, 50, 15}, // bottom-right corner
        {60, 10, 4.5, 10, 10, 100, 50, 9},   // middle of the top side
        {10, 35, 4.5, 10, 10, 100, 50, 6},   // middle of the left side
        {14.5, 10, 4.5, 10, 10, 100, 50, 0}, // exactly the tolerance away
        {60, 35, 4.5, 10, 10, 100, 50, 0},   // the centre is no handle
        {60, 35, 20, 10, 10, 100, 50, 0},    // ... even near both middles
        {1.5, 1.5, 4.5, 0, 0, 3, 3, 5},      // a tiny box: the origin side wins
        {50, 200, 4.5, 10, 10, 100, 50, 0},  // far away
    };
    for (const PickCase& c : cases) {
        EXPECT_EQ(CQVComponent::PickDot(c.x, c.y, c.t, c.ox, c.oy, c.w, c.h), c.handle)
            << c.x << "," << c.y;
    }
}

TEST(CQVComponentEditingTest, DraggingAHandleAcrossTheOppositeSideMirrorsIt)
{
    int handle = 13;
    double x = 10, y = 10, w = 20, h = 20;
    CQVComponent::ChangeBoundWithDot(handle, -30, 0, x, y, w, h, true);
    EXPECT_EQ(handle, 5);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 10);

    handle = 9;
    x = 10, y = 10, w = 20, h = 20;
    CQVComponent::ChangeBoundWithDot(handle, 5, 25, x, y, w, h, true);
    EXPECT_EQ(handle, 11);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(w, 20) << "a middle handle changes one dimension";

    handle = 13;
    x = 10, y = 10, w = 20, h = 20;
    CQVComponent::ChangeBoundWithDot(handle, -30, 0, x, y, w, h, false);
    EXPECT_EQ(handle, 13);
    EXPECT_EQ(w, -10);
}

TEST(CQVComponentEditingTest, NegativeSizeTogglesTheMirror)
{
    CQVComponent c(100, 50, 30, 30);
    c.SetSize(-10, 20);
    EXPECT_TRUE(c.IsFlipX());
    EXPECT_FALSE(c.IsFlipY());
    EXPECT_EQ(c.GetOriginX(), 90);
    EXPECT_EQ(c.GetOriginY(), 50);
    EXPECT_EQ(c.GetSizeX(), 10);
    EXPECT_EQ(c.GetSizeY(), 20);

    int handle = 15;
    c.MoveDot(handle, 0, -30, nullptr);
    EXPECT_EQ(handle, 13) << "the handle mirrors; the size stays positive";
    EXPECT_FALSE(c.IsFlipY());
    EXPECT_EQ(c.GetOriginY(), 40);
    EXPECT_EQ(c.GetSizeY(), 10);
}

TEST(CQVComponentEditingTest, AnglesAreKeptInMinusPiToPi)
{
    const std::pair<double, double> cases[] = {
        {3 * kPi / 2, -kPi / 2},  {-kPi, -kPi},     {kPi, kPi},
        {3 * kPi, kPi},           {-3 * kPi, -kPi}, {0.5, 0.5},
        {-5 * kPi / 2, -kPi / 2},
    };
    for (const auto& [given, stored] : cases) {
        CQVComponent c(0, 0, 10, 10);
        c.SetAngle(given);
        EXPECT_NEAR(c.GetAngle(), stored, 1e-12) << given;
    }
}

TEST(CQVComponentEditingTest, StartOperationKeepsTheBoundsOnlyForDragModes)
{
    CQVComponent c(1, 2, 3, 4);
    c.StartOperation(operModeRubberBand, nullptr, 0, 5);
    EXPECT_EQ(c.GetNSLastRect(), QRectF(0, 0, 0, 0));
    c.StartOperation(operModeResizing, nullptr, 0, 5);
    EXPECT_EQ(c.GetNSLastRect(), QRectF(1, 2, 3, 4));
}

TEST(CQVComponentEditingTest, PickMeHitsTheBandAlongTheSidesOnly)
{
    CQVComponent c(10, 10, 100, 50);
    bool selected = false;
    actionType action = actionTypeBody;
    EXPECT_EQ(c.PickMe(12, 30, selected, 4.5, action, 0), &c);
    EXPECT_EQ(action, actionTypeFrame);
    action = actionTypeBody;
    EXPECT_EQ(c.PickMe(60, 35, selected, 4.5, action, 0), nullptr);
    EXPECT_EQ(action, actionTypeBody);
    EXPECT_EQ(c.PickMe(60, 64.5, selected, 4.5, action, 0), nullptr) << "strict bounds";
    EXPECT_EQ(c.TestMe(12, 30, selected, 4.5), &c);
    EXPECT_EQ(c.TestMe(60, 35, selected, 4.5), nullptr);
}

TEST(CQVComponentEditingTest, RubberBandMeetsTurnedAndUnturnedObjects)
{
    CQVComponent c(0, 0, 100, 100);
    EXPECT_TRUE(c.isIntersectRect(40, 40, 60, 60)) << "a band inside the object";
    EXPECT_TRUE(c.isIntersectRect(150, 150, 50, 50)) << "corners in any order";
    EXPECT_TRUE(c.isIntersectRect(-10, 40, 110, 60)) << "a band across the object";
    EXPECT_FALSE(c.isIntersectRect(120, 0, 130, 100));

    c.SetAngle(kPi / 4);
    EXPECT_TRUE(c.isIntersectRect(45, 45, 55, 55)) << "a band inside the turned object";
    EXPECT_TRUE(c.isIntersectRect(-30, 40, 0, 60)) << "a turned corner inside the band";
    EXPECT_TRUE(c.isIntersectRect(-20, 48, 130, 52)) << "sides crossing";
    EXPECT_FALSE(c.isIntersectRect(-20, -20, -5, -5)) << "inside the unturned box only";
}

TEST(CQVComponentEditingTest, BleedStretchesObjectsTouchingTheCardEdges)
{
    CQVComponent c(0.1, 50, 100, 20);
    c.MakeBleedCompatible(9, 0, 0, 252, 144);
    EXPECT_DOUBLE_EQ(c.GetOriginX(), -9);
    EXPECT_DOUBLE_EQ(c.GetOriginX() + c.GetSizeX(), 100.1) << "the right edge stays";
    EXPECT_EQ(c.GetOriginY(), 50) << "not touching the top";

    CQVComponent corner(200, 130, 51.9, 14);
    corner.MakeBleedCompatible(9, 0, 0, 252, 144);
    EXPECT_DOUBLE_EQ(corner.GetOriginX() + corner.GetSizeX(), 261);
    EXPECT_DOUBLE_EQ(corner.GetOriginY() + corner.GetSizeY(), 153);

    CQVComponent inner(0.3, 10, 10, 10);
    inner.MakeBleedCompatible(9, 0, 0, 252, 144);
    EXPECT_EQ(inner.GetOriginX(), 0.3) << "beyond the 0.2 tolerance";
}

TEST(CQVComponentEditingTest, HandlesAndRedrawRectanglesTurnWithTheObject)
{
    CQVComponent c(0, 0, 100, 50);
    double x = 0, y = 0;
    c.GetDotCoord(15, &x, &y);
    EXPECT_EQ(QPointF(x, y), QPointF(100, 50));
    c.GetDotCoord(9, &x, &y);
    EXPECT_EQ(QPointF(x, y), QPointF(50, 0));

    c.SetAngle(kPi / 2);
    c.GetDotCoord(5, &x, nullptr);
    c.GetDotCoord(5, nullptr, &y);
    EXPECT_NEAR(x, 75, 1e-9);
    EXPECT_NEAR(y, -25, 1e-9);

    double l, t, r, b;
    c.GetDrawRect(&l, &t, &r, &b, false, false);
    EXPECT_NEAR(l, 25, 1e-9);
    EXPECT_NEAR(t, -25, 1e-9);
    EXPECT_NEAR(r, 75, 1e-9);
    EXPECT_NEAR(b, 75, 1e-9);
    c.GetDrawRect(&l, &t, &r, &b, false, true);
    EXPECT_EQ(QRectF(l, t, r - l, b - t), QRectF(0, 0, 100, 50));
}

TEST(CQVComponentEditingTest, GrownRedrawRectangleCoversEverySide)
{
    CQVComponent c(10, 10, 100, 50);
    EXPECT_EQ(c.GetNSDrawRect(false, 4), QRectF(10, 10, 100, 50));
    EXPECT_EQ(c.GetNSDrawRect(true, 4), QRectF(8, 8, 104, 54));
}

TEST(CQVComponentEditingTest, ResizeCursorsSwapWhenTheObjectStandsUpright)
{
    CQVComponent c(0, 0, 100, 50);
    SRect rects[6];
    ASSERT_EQ(c.getCursorRectsByType(cursorType(0), rects, 3, pointsOfRectAll), 2);
    EXPECT_EQ(rects[0].x, -3);
    EXPECT_EQ(rects[0].y, 22);
    EXPECT_EQ(rects[1].x, 97);
    EXPECT_EQ(rects[1].width, 6);

    c.SetAngle(kPi / 2);
    ASSERT_EQ(c.getCursorRectsByType(cursorType(0), rects, 3, pointsOfRectAll), 2);
    // Type 1 (top and bottom middles), turned with the object: the top
    // middle (50, 0) lands at (75, 25).
    EXPECT_NEAR(rects[0].x + 3, 75, 1e-9);
    EXPECT_NEAR(rects[0].y + 3, 25, 1e-9);

    CQVComponent empty(5, 5, 0, 0);
    EXPECT_EQ(empty.getCursorRectsByType(cursorType(2), rects, 3, pointsOfRectAll), 0);
}

TEST(CQVComponentEditingTest, RotateCursorSquaresLieJustOutsideTheirCorners)
{
    SRect rects[6];
    const double t = 3;
    // The bottom-right corner of an unturned square points at π/4.
    const cursorType type = cursorType(lookRotateCursorByAngle(kPi / 4));
    ASSERT_EQ(
        CQVComponent::getCursorRectsByType(type, rects, t, 0, 0, 100, 100, 0, pointsOfRectAll), 1);
    EXPECT_EQ(rects[0].x, 100 + 2 * t - t);
    EXPECT_EQ(rects[0].y, 100 + 2 * t - t);
    EXPECT_EQ(
        CQVComponent::getCursorRectsByType(type, rects, t, 0, 0, 100, 100, 0, pointsOfRectOdd), 0)
        << "the bottom-right corner has an even index";
}

class CQVComponentSnapTest : public SettingsSandbox
{
};

TEST_F(CQVComponentSnapTest, SnapValuesFollowTheSettings)
{
    CQVComponent c(10, 20, 100, 50);
    float values[4] = {};
    EXPECT_EQ(c.getXSnapArrayFrom(nullptr), 3);
    EXPECT_EQ(c.getYSnapArrayTo(nullptr), 3);

    struct Case
    {
        bool edges, centres;
        int count;
        float first;
    };
    for (const Case& k : {Case{true, true, 3, 10}, Case{false, true, 1, 60},
                          Case{true, false, 2, 10}, Case{false, false, 0, 10}}) {
        CCEnvironment::setEdgeComponentsSnapping(k.edges);
        CCEnvironment::setCenterComponentsSnapping(k.centres);
        EXPECT_EQ(c.getXSnapArrayFrom(values), k.count);
        EXPECT_EQ(values[0], k.first);
        EXPECT_EQ(c.getXSnapArrayTo(values), k.count);
    }
    CCEnvironment::setEdgeComponentsSnapping(true);
    CCEnvironment::setCenterComponentsSnapping(true);
    ASSERT_EQ(c.getYSnapArrayFrom(values), 3);
    EXPECT_EQ(values[0], 20);
    EXPECT_EQ(values[1], 70);
    EXPECT_EQ(values[2], 45);
}

TEST_F(CQVComponentSnapTest, TurnedObjectsSnapWithTheirTurnedExtents)
{
    CQVComponent c(0, 0, 100, 50);
    c.SetAngle(kPi / 2);
    float values[4] = {};
    CCEnvironment::setEdgeComponentsSnapping(true);
    CCEnvironment::setCenterComponentsSnapping(false);
    ASSERT_EQ(c.getXSnapArrayFrom(values), 2);
    EXPECT_NEAR(values[0], 25, 1e-4);
    EXPECT_NEAR(values[1], 75, 1e-4);
    EXPECT_NEAR(c.getMinSnapYFrom(), -25, 1e-4);
    EXPECT_NEAR(c.getMaxSnapYTo(), 75, 1e-4);
}

TEST(CQVComponentEditingTest, ObjectsFollowTheirGroupBoxAndJoinSetBounds)
{
    CQVComponent c(10, 10, 10, 10);
    c.ResizeWithGroupSize(0, 0, 100, 100, 50, 0, 200, 100);
    EXPECT_NEAR(c.GetOriginX(), 70, 1e-9);
    EXPECT_NEAR(c.GetSizeX(), 20, 1e-9);
    EXPECT_NEAR(c.GetOriginY(), 10, 1e-9);
    EXPECT_NEAR(c.GetSizeY(), 10, 1e-9);

    CQVComponent turned(0, 0, 100, 50);
    turned.SetAngle(kPi / 2);
    const std::vector<CQVComponent*> list{&c, &turned};
    double minX, minY, maxX, maxY;
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, list, false);
    EXPECT_NEAR(minX, 25, 1e-9);
    EXPECT_NEAR(minY, -25, 1e-9);
    EXPECT_NEAR(maxX, 90, 1e-9);
    EXPECT_NEAR(maxY, 75, 1e-9);
}

// Moving an object along the line from a point through its centre: by the
// radius towards the point, the same for a turned object (its centre is that
// of its turned handles), and by the radius on both axes when the point is
// the centre.
TEST(CQVComponentEditingTest, ChangeObjectRadiusMovesAlongTheLineThroughTheCentre)
{
    const struct
    {
        double angle, radius, x, y;
        QPointF origin;
    } cases[] = {
        {0, 30, 150, 50, {-30, 0}},
        {0, 30, 50, -50, {0, 30}},
        {kPi / 3, 30, 150, 50, {-30, 0}},
        {0, 10, 50, 50, {-10, -10}},
    };
    for (const auto& c : cases) {
        CQVComponent object(0, 0, 100, 100);
        object.SetAngle(c.angle);
        object.ChangeObjectRadius(c.radius, c.x, c.y);
        EXPECT_NEAR(object.GetOriginX(), c.origin.x(), 1e-9) << c.angle << " " << c.x;
        EXPECT_NEAR(object.GetOriginY(), c.origin.y(), 1e-9) << c.angle << " " << c.y;
        EXPECT_EQ(object.GetSizeX(), 100);
    }
}
