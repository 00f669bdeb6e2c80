// Vector shapes under the editing canvas: hit tests, handles, marquee
// selection, handle drags and their constraints, snap values and cursor
// rectangles.

#include "environment/CCEnvironment.h"
#include "model/tests/CQVComponentTestKinds.h"
#include "objects/CQVBoxField.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using componenttest::SettingsSandbox;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kShift = CQVComponent::kShiftModifier;

// A shape of a kind over a box, with the look of a shape made without a
// style.
struct Shape : CQVBoxField
{
    Shape(int kind, double x, double y, double w, double h) : CQVBoxField(x, y, w, h, nullptr)
    {
        setType(compType(kind));
    }
};

struct Vector
{
    double dx, dy;
};

// One constrained step of a resize that starts at the handle.
Vector constrained(CQVBoxField& shape, int handle, double dx, double dy, int modifiers)
{
    shape.StartOperation(operModeResizing, nullptr, 0, handle);
    shape.ModifyVectorForConstrain(handle, &dx, &dy, modifiers);
    return {dx, dy};
}

QPointF dot(const CQVBoxField& shape, int handle)
{
    double x = 0, y = 0;
    shape.GetDotCoord(handle, &x, &y);
    return {x, y};
}

} // namespace

// ---- Geometry of the free functions ----------------------------------------------

TEST(ShapeGeometry, PointNearSegment)
{
    struct Case
    {
        double px, py, x1, y1, x2, y2, t;
        bool hit;
    };
    const Case cases[] = {
        {5, 0.5, 0, 0, 10, 0, 1, true},
        {5, 1.5, 0, 0, 10, 0, 1, false},
        {11, 0, 0, 0, 10, 0, 1, true}, // on the grown border
        {11.01, 0, 0, 0, 10, 0, 1, false},
        {-1, -1, 0, 0, 10, 0, 1, true},
        // A twentieth of a point off the diagonal: a whole-number cross
        // product would call it on the line.
        {5.05, 5, 0, 0, 10, 10, 0.01, false},
        {5.05, 5, 0, 0, 10, 10, 0.04, true},
        {3, 3.5, 3, 3, 3, 3, 1, true}, // a segment of no length
        {3, 4.5, 3, 3, 3, 3, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInRect(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.t), c.hit)
            << c.px << "," << c.py;
}

TEST(ShapeGeometry, SegmentsMeet)
{
    struct Case
    {
        const char* what;
        double s[8];
        bool meet;
    };
    const Case cases[] = {
        {"crossing", {0, 0, 10, 10, 0, 10, 10, 0}, true},
        {"touching at an end", {0, 0, 10, 0, 5, 0, 5, 8}, true},
        {"apart", {0, 0, 10, 0, 5, 1, 5, 8}, false},
        {"first vertical, crossing", {5, -5, 5, 5, 0, 0, 10, 0}, true},
        {"first vertical, short", {5, 1, 5, 5, 0, 0, 10, 0}, false},
        {"parallel", {0, 0, 10, 0, 0, 1, 10, 1}, false},
        {"collinear, overlapping", {0, 0, 10, 0, 5, 0, 15, 0}, true},
        {"collinear, one inside the other", {0, 0, 10, 0, 3, 0, 4, 0}, true},
        {"collinear, touching", {0, 0, 10, 0, 10, 0, 20, 0}, true},
        {"collinear, apart", {0, 0, 10, 0, 11, 0, 20, 0}, false},
        {"collinear verticals, overlapping", {2, 0, 2, 10, 2, 5, 2, 15}, true},
        {"collinear verticals, apart", {2, 0, 2, 10, 2, 11, 2, 15}, false},
        {"collinear diagonals, reversed", {0, 0, 4, 4, 6, 6, 3, 3}, true},
        {"a point on a segment", {5, 0, 5, 0, 0, 0, 10, 0}, true},
        {"a point off a segment", {5, 1, 5, 1, 0, 0, 10, 0}, false},
    };
    for (const Case& c : cases) {
        const double* s = c.s;
        EXPECT_EQ(IsLinesIntersected(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.meet)
            << c.what;
        EXPECT_EQ(IsLinesIntersected(s[4], s[5], s[6], s[7], s[0], s[1], s[2], s[3]), c.meet)
            << c.what << " (swapped)";
    }
}

// ---- Hit tests ---------------------------------------------------------------------------

TEST(CQVBoxFieldPick, RectanglesFramesAndBodies)
{
    Shape frame(1, 0, 0, 100, 50);
    bool selected = false;
    actionType action = actionTypeNone;
    EXPECT_EQ(frame.PickMe(50, 25, selected, 2, action, 0), nullptr);
    EXPECT_EQ(frame.PickMe(0.5, 25, selected, 2, action, 0), &frame);
    EXPECT_EQ(action, actionTypeBody);
    EXPECT_EQ(frame.TestMe(50, 25, selected, 2), &frame) << "TestMe takes the interior too";

    frame.SetFilled(true);
    action = actionTypeNone;
    EXPECT_EQ(frame.PickMe(50, 25, selected, 2, action, 0), &frame);
    EXPECT_EQ(action, actionTypeBody);
    EXPECT_EQ(frame.PickMe(110, 25, selected, 2, action, 0), nullptr);
}

TEST(CQVBoxFieldPick, ShapesArePickedOnTheirTurnedMirroredOutline)
{
    // The right angle of this triangle sits bottom left: it holds the points
    // below its diagonal from (0, 0) to (100, 100). Mirrored, the right angle
    // sits bottom right; turned a half turn, top right.
    Shape triangle(8, 0, 0, 100, 100);
    bool selected = false;
    EXPECT_TRUE(triangle.TestMe(20, 70, selected, 1));
    EXPECT_FALSE(triangle.TestMe(80, 70, selected, 1));
    triangle.setFlipX(true);
    EXPECT_FALSE(triangle.TestMe(20, 70, selected, 1));
    EXPECT_TRUE(triangle.TestMe(80, 70, selected, 1));
    triangle.setFlipX(false);
    triangle.SetAngle(kPi);
    EXPECT_TRUE(triangle.TestMe(80, 20, selected, 1));
    EXPECT_FALSE(triangle.TestMe(20, 80, selected, 1));

    // Every closed kind is picked at its centre or not at all, and never far
    // outside its box.
    for (const int kind : {8, 14, 16, 17, 19, 21, 22, 24, 25, 28, 30, 33, 35, 45}) {
        Shape shape(kind, 0, 0, 80, 60);
        shape.SetAngle(0.4);
        actionType action = actionTypeNone;
        EXPECT_EQ(shape.PickMe(200, 200, selected, 2, action, 0), nullptr) << kind;
    }
}

TEST(CQVBoxFieldPick, MoonAndSelectedFrames)
{
    Shape moon(29, 0, 0, 100, 100);
    moon.SetCurveRadius(0.8);
    bool selected = false;
    actionType action = actionTypeNone;
    EXPECT_EQ(moon.PickMe(90, 50, selected, 2, action, 0), &moon);
    EXPECT_EQ(action, actionTypeBody);

    moon.SetCurveRadius(0.5);
    action = actionTypeNone;
    EXPECT_EQ(moon.PickMe(90, 50, selected, 2, action, 0), nullptr);
    EXPECT_EQ(moon.PickMe(99.5, 50, selected, 2, action, 0), nullptr);
    EXPECT_EQ(moon.PickMe(5, 50, selected, 2, action, 0), &moon) << "in the crescent";

    selected = true;
    action = actionTypeNone;
    EXPECT_EQ(moon.PickMe(99.5, 50, selected, 2, action, 0), &moon);
    EXPECT_EQ(action, actionTypeFrame);
    EXPECT_EQ(moon.PickMe(90, 50, selected, 2, action, 0), nullptr);
}

TEST(CQVBoxFieldPick, LinesByTheirPenOrTheTolerance)
{
    Shape line(36, 0, 0, 100, 20);
    line.SetLineWidth(10);
    bool selected = false;
    actionType action = actionTypeCycled;
    EXPECT_EQ(line.PickMe(50, 15, selected, 1, action, 0), &line);
    EXPECT_EQ(action, actionTypeCycled) << "a line leaves the caller's action";
    EXPECT_EQ(line.PickMe(50, 16, selected, 1, action, 0), nullptr);
    EXPECT_EQ(line.PickMe(50, 18, selected, 8, action, 0), &line);

    // Turned a quarter about its centre (50, 10): it runs from (50, -40)
    // down to (50, 60).
    line.SetAngle(kPi / 2);
    EXPECT_EQ(line.TestMe(52, -30, selected, 1), &line);
    EXPECT_EQ(line.TestMe(90, 10, selected, 1), nullptr);

    Shape diagonal(38, 0, 0, 100, 100);
    diagonal.SetLineWidth(1);
    EXPECT_EQ(diagonal.TestMe(50, 50, selected, 1), &diagonal);
    EXPECT_EQ(diagonal.TestMe(90, 10, selected, 1), nullptr);
    diagonal.setFlipY(true);
    EXPECT_EQ(diagonal.TestMe(90, 10, selected, 1), &diagonal);
}

TEST(CQVBoxFieldPick, HandlesOfShapesAndLines)
{
    Shape rect(1, 0, 0, 100, 50);
    EXPECT_EQ(rect.PickMyDot(100, 50, 2), 15);
    EXPECT_EQ(rect.PickMyDot(50, 0, 2), 9);
    rect.SetAngle(kPi / 2);
    const QPointF corner = dot(rect, 15);
    EXPECT_EQ(rect.PickMyDot(corner.x(), corner.y(), 2), 15);
    EXPECT_EQ(rect.PickMyDot(100, 50, 2), 0);

    Shape vertical(37, 0, 0, 20, 100);
    EXPECT_EQ(vertical.PickMyDot(10, 1, 2), 9);
    EXPECT_EQ(vertical.PickMyDot(10, 99, 2), 11);
    EXPECT_EQ(vertical.PickMyDot(12, 1, 2), 0) << "off the centre line by the tolerance";
    EXPECT_EQ(vertical.PickMyDot(0, 0, 2), 0);

    Shape diagonal(39, 0, 0, 1, 1);
    EXPECT_EQ(diagonal.PickMyDot(0.5, 0.5, 2), 7) << "the second end wins";
    diagonal.setFlipX(true);
    EXPECT_EQ(diagonal.PickMyDot(0.5, 0.5, 2), 15);
}

// ---- Marquee ------------------------------------------------------------------------------

TEST(CQVBoxFieldMarquee, LinesByTheBandTheyCover)
{
    Shape thin(38, 0, 0, 100, 100);
    thin.SetLineWidth(1);
    EXPECT_TRUE(thin.isIntersectRect(40, 60, 60, 40)) << "a marquee across the line";
    EXPECT_FALSE(thin.isIntersectRect(70, 0, 100, 20)) << "within its box, off the line";
    EXPECT_TRUE(thin.isIntersectRect(-10, -10, 5, 5)) << "around an end";

    Shape thick(36, 0, 0, 100, 40);
    thick.SetLineWidth(30);
    EXPECT_FALSE(thick.isIntersectRect(40, 15, 60, 25)) << "wholly inside the band";
    EXPECT_TRUE(thick.isIntersectRect(40, 30, 60, 50)) << "across the band's edge";
    EXPECT_FALSE(thick.isIntersectRect(40, 36, 60, 50));

    // A hairline lying along the marquee's edge.
    Shape hairline(36, 0, 40, 100, 20);
    hairline.SetLineWidth(0);
    EXPECT_TRUE(hairline.isIntersectRect(-20, 50, 120, 80));

    // Turned a quarter, the horizontal line stands upright through (50, 20).
    thick.SetAngle(kPi / 2);
    EXPECT_TRUE(thick.isIntersectRect(45, -40, 55, -20));
    EXPECT_FALSE(thick.isIntersectRect(0, 0, 20, 10));

    // Closed kinds use their turned box.
    Shape rect(1, 0, 0, 100, 40);
    EXPECT_TRUE(rect.isIntersectRect(90, 30, 120, 60));
}

// ---- Handle drags --------------------------------------------------------------------------

TEST(CQVBoxFieldDrag, DraggedThroughItselfAShapeMirrors)
{
    Shape rect(1, 0, 0, 100, 50);
    int handle = 15;
    rect.MoveDot(handle, -150, 0, nullptr);
    EXPECT_EQ(handle, 7);
    EXPECT_TRUE(rect.IsFlipX());
    EXPECT_FALSE(rect.IsFlipY());
    EXPECT_EQ(rect.GetNSBoundRect(), QRectF(-50, 0, 50, 50));
    rect.MoveDot(handle, 0, -80, nullptr);
    EXPECT_EQ(handle, 5);
    EXPECT_TRUE(rect.IsFlipY());

    // The diagonal's dragged end stays under the pointer.
    Shape line(38, 0, 0, 100, 50);
    handle = 15;
    line.MoveDot(handle, -150, 10, nullptr);
    const QPointF end = dot(line, handle);
    EXPECT_DOUBLE_EQ(end.x(), -50);
    EXPECT_DOUBLE_EQ(end.y(), 60);
    EXPECT_EQ(dot(line, handle ^ 10), QPointF(0, 0));
}

TEST(CQVBoxFieldDrag, TurnedShapesKeepTheOppositeHandleInPlace)
{
    for (const double angle : {kPi / 2, 0.3, -2.0}) {
        Shape rect(1, 0, 0, 100, 50);
        rect.SetAngle(angle);
        const QPointF anchor = dot(rect, 5);
        const QPointF before = dot(rect, 15);
        int handle = 15;
        rect.MoveDot(handle, 10, -7, nullptr);
        const QPointF after = dot(rect, 15);
        EXPECT_NEAR(dot(rect, 5).x(), anchor.x(), 1e-9) << angle;
        EXPECT_NEAR(dot(rect, 5).y(), anchor.y(), 1e-9) << angle;
        EXPECT_NEAR(after.x() - before.x(), 10, 1e-9) << angle;
        EXPECT_NEAR(after.y() - before.y(), -7, 1e-9) << angle;
    }
}

TEST(CQVBoxFieldDrag, ClosedKindsKeepProportionsUnlessShiftIsHeld)
{
    struct Case
    {
        double w, h;
        int handle;
        double dx, dy;
        int modifiers;
        double wantX, wantY;
    };
    const Case cases[] = {
        {100, 50, 15, 20, 3, 0, 20, 10},     {100, 50, 5, -20, 0, 0, -20, -10},
        {100, 50, 7, -20, 0, 0, -20, 10},    {100, 50, 13, 20, 0, 0, 20, -10},
        {50, 100, 15, 3, 20, 0, 10, 20},     {50, 100, 13, 0, -20, 0, 10, -20},
        {100, 50, 14, 20, 3, 0, 20, 3},      {100, 50, 11, 2, 9, 0, 2, 9},
        {100, 50, 15, 20, 3, kShift, 20, 3}, {0, 0, 15, 20, 3, 0, 20, 3},
    };
    for (const Case& c : cases) {
        Shape rect(1, 0, 0, c.w, c.h);
        const Vector v = constrained(rect, c.handle, c.dx, c.dy, c.modifiers);
        EXPECT_DOUBLE_EQ(v.dx, c.wantX) << c.handle << " " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(v.dy, c.wantY) << c.handle << " " << c.w << "x" << c.h;
    }

    // Without a handle of the operation nothing is constrained.
    Shape rect(1, 0, 0, 100, 50);
    const Vector free = constrained(rect, 0, 20, 3, 0);
    EXPECT_DOUBLE_EQ(free.dy, 3);

    // Turned, the proportions are kept in the shape's own frame.
    rect.SetAngle(kPi / 2);
    const Vector turned = constrained(rect, 15, 0, 20, 0);
    EXPECT_NEAR(turned.dx, -10, 1e-9);
    EXPECT_NEAR(turned.dy, 20, 1e-9);
}

TEST(CQVBoxFieldDrag, DiagonalLinesSnapToStraightAndFortyFiveDegrees)
{
    // The right diagonal of a box runs from its top right (handle 13) to its
    // bottom left (handle 7); its bottom-left end is dragged.
    struct Case
    {
        double w, h;
        double wantX, wantY; // where the dragged end lands
    };
    const Case cases[] = {
        {100, 10, 0, 0},     // flat: level with the other end
        {100, 49.9, 0, 0},   // W/H just above 2
        {100, 50, 0, 100},   // W/H = 2: a 45° diagonal of side W
        {100, 80, 0, 100},   // side W
        {80, 100, -20, 100}, // side H
        {50, 100, -50, 100}, // W/H = 0.5: side H
        {40, 100, 40, 100},  // upright: under the other end
    };
    for (const Case& c : cases) {
        Shape line(39, 0, 0, c.w, c.h);
        const QPointF start = dot(line, 7);
        const Vector v = constrained(line, 7, 0, 0, 0);
        EXPECT_NEAR(start.x() + v.dx, c.wantX, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(start.y() + v.dy, c.wantY, 1e-9) << c.w << "x" << c.h;
    }
}

TEST(CQVBoxFieldDrag, LineSnappingDependsOnShiftAndKind)
{
    Shape left(38, 0, 0, 100, 10);
    Vector v = constrained(left, 15, 0, 0, 0);
    EXPECT_DOUBLE_EQ(v.dy, 0) << "a left diagonal snaps only with Shift";
    v = constrained(left, 15, 0, 0, kShift);
    EXPECT_DOUBLE_EQ(v.dy, -10);

    Shape right(39, 0, 0, 100, 10);
    v = constrained(right, 7, 0, 0, kShift);
    EXPECT_DOUBLE_EQ(v.dy, 0) << "a right diagonal moves freely with Shift";

    Shape straight(36, 0, 0, 100, 10);
    v = constrained(straight, 14, 5, 7, 0);
    EXPECT_DOUBLE_EQ(v.dx, 5);
    EXPECT_DOUBLE_EQ(v.dy, 7);
}

TEST(CQVBoxFieldDrag, SnappingFollowsThePointerAcrossTheOtherEnd)
{
    // Each step's vector is measured from the end to where the pointer has
    // gone, so the steps of one drag add up.
    Shape line(39, 0, 0, 100, 80);
    line.StartOperation(operModeResizing, nullptr, 0, 7);
    double dx = 100, dy = 0;
    line.ModifyVectorForConstrain(7, &dx, &dy, 0);
    EXPECT_DOUBLE_EQ(line.operDotX(), 100);
    dx = 50, dy = 0;
    line.ModifyVectorForConstrain(7, &dx, &dy, 0);
    EXPECT_DOUBLE_EQ(line.operDotX(), 150);

    // The pointer at (150, 80) has passed the fixed end (100, 0): the end
    // lands on the 45° diagonal on the pointer's side, (180, 80).
    const QPointF start = dot(line, 7);
    EXPECT_DOUBLE_EQ(start.x() + dx, 180);
    EXPECT_DOUBLE_EQ(start.y() + dy, 80);
    int handle = 7;
    line.MoveDot(handle, dx, dy, nullptr);
    const QPointF end = dot(line, handle);
    const QPointF fixed = dot(line, handle ^ 10);
    EXPECT_DOUBLE_EQ(end.x(), 180);
    EXPECT_DOUBLE_EQ(end.y(), 80);
    EXPECT_EQ(fixed, QPointF(100, 0));
}

TEST(CQVBoxFieldDrag, TurnedDiagonalSnapsInPageCoordinates)
{
    // A right diagonal turned a quarter stands nearly upright on the page;
    // dragged far to the side, it levels with its other end on the page.
    Shape line(39, 0, 0, 100, 20);
    line.SetAngle(kPi / 2);
    const QPointF p = dot(line, 7), q = dot(line, 13);
    line.StartOperation(operModeResizing, nullptr, 0, 7);
    // The pointer far to the side, a little off the other end's height.
    double dx = 200, dy = q.y() - p.y() + 3;
    line.ModifyVectorForConstrain(7, &dx, &dy, 0);
    EXPECT_NEAR(p.y() + dy, q.y(), 1e-9);
    EXPECT_NEAR(dx, 200, 1e-9);
}

// ---- Snap values and cursors -------------------------------------------------------------

class CQVBoxFieldSnapTest : public SettingsSandbox
{
};

TEST_F(CQVBoxFieldSnapTest, LinesSnapByTheirEnds)
{
    CCEnvironment::setEdgeComponentsSnapping(true);
    CCEnvironment::setCenterComponentsSnapping(false);
    float values[3] = {};

    // A right diagonal rising to the right: left end first.
    Shape rising(39, 10, 20, 100, 50);
    EXPECT_EQ(rising.getXSnapArrayFrom(nullptr), 2);
    ASSERT_EQ(rising.getYSnapArrayFrom(values), 2);
    EXPECT_FLOAT_EQ(values[0], 70);
    EXPECT_FLOAT_EQ(values[1], 20);
    ASSERT_EQ(rising.getXSnapArrayFrom(values), 2);
    EXPECT_FLOAT_EQ(values[0], 10);
    EXPECT_FLOAT_EQ(values[1], 110);

    // A horizontal line turned a quarter about (50, 50): sorted.
    Shape line(36, 0, 40, 100, 20);
    line.SetAngle(kPi / 2);
    ASSERT_EQ(line.getYSnapArrayFrom(values), 2);
    EXPECT_NEAR(values[0], 0, 1e-4);
    EXPECT_NEAR(values[1], 100, 1e-4);
    ASSERT_EQ(line.getXSnapArrayFrom(values), 2);
    EXPECT_NEAR(values[0], 50, 1e-4);
    EXPECT_NEAR(values[1], 50, 1e-4);
    EXPECT_NEAR(line.getMinSnapXFrom(), 50, 1e-4);
    EXPECT_NEAR(line.getMaxSnapYFrom(), 100, 1e-4);
    EXPECT_NEAR(line.getMinSnapYFrom(), 0, 1e-4);

    // Diagonals and closed kinds take their turned box for the extremes.
    EXPECT_FLOAT_EQ(rising.getMinSnapXFrom(), 10);
    EXPECT_FLOAT_EQ(rising.getMaxSnapYFrom(), 70);

    CCEnvironment::setCenterComponentsSnapping(true);
    ASSERT_EQ(rising.getYSnapArrayFrom(values), 3);
    EXPECT_FLOAT_EQ(values[2], 45);
    CCEnvironment::setEdgeComponentsSnapping(false);
    ASSERT_EQ(rising.getYSnapArrayFrom(values), 1);
    EXPECT_FLOAT_EQ(values[0], 45);
    CCEnvironment::setCenterComponentsSnapping(false);
    EXPECT_EQ(line.getYSnapArrayFrom(values), 0);
}

TEST(CQVBoxFieldCursors, TurnedShapesExchangeTheirResizeCursors)
{
    SRect rects[4];
    Shape rect(1, 0, 0, 100, 40);
    // Unturned, the horizontal resize cursor sits on the left and right sides.
    ASSERT_EQ(rect.getCursorRectsByType(cursorType(0), rects, 2, pointsOfRectAll), 2);
    EXPECT_DOUBLE_EQ(rects[0].x + 2, 0);
    EXPECT_DOUBLE_EQ(rects[0].y + 2, 20);

    // Within 45° of a quarter turn it sits on the turned top and bottom
    // sides, which now face left and right.
    rect.SetAngle(1.0);
    ASSERT_EQ(rect.getCursorRectsByType(cursorType(0), rects, 2, pointsOfRectAll), 2);
    const QPointF top = dot(rect, 9), bottom = dot(rect, 11);
    const QPointF first(rects[0].x + 2, rects[0].y + 2);
    EXPECT_TRUE((std::hypot(first.x() - top.x(), first.y() - top.y()) < 1e-9) ||
                (std::hypot(first.x() - bottom.x(), first.y() - bottom.y()) < 1e-9));
    rect.SetAngle(0.7);
    ASSERT_EQ(rect.getCursorRectsByType(cursorType(0), rects, 2, pointsOfRectAll), 2);
    const QPointF leftSide = dot(rect, 6);
    EXPECT_NEAR(rects[0].x + 2, leftSide.x(), 1e-9);
    EXPECT_NEAR(rects[0].y + 2, leftSide.y(), 1e-9);
}

TEST(CQVBoxFieldCursors, LinesShowResizeCursorsAtTheirEnds)
{
    SRect rects[4];
    Shape down(38, 0, 0, 100, 40); // (0, 0) to (100, 40)
    ASSERT_EQ(down.getCursorRectsByType(cursorType(2), rects, 2, pointsOfRectAll), 2);
    EXPECT_DOUBLE_EQ(rects[0].x + 2, 0);
    EXPECT_DOUBLE_EQ(rects[1].x + 2, 100);
    EXPECT_DOUBLE_EQ(rects[1].y + 2, 40);
    EXPECT_EQ(down.getCursorRectsByType(cursorType(3), rects, 2, pointsOfRectAll), 0);
    EXPECT_EQ(down.getCursorRectsByType(cursorType(0), rects, 2, pointsOfRectAll), 2)
        << "upright, the side cursors are offered";

    Shape up(39, 0, 0, 100, 40);
    EXPECT_EQ(up.getCursorRectsByType(cursorType(2), rects, 2, pointsOfRectAll), 0);
    EXPECT_EQ(up.getCursorRectsByType(cursorType(3), rects, 2, pointsOfRectAll), 2);

    // Turned near a quarter, the down-right diagonal takes the other
    // diagonal cursor and no side cursor.
    down.SetAngle(1.2);
    EXPECT_EQ(down.getCursorRectsByType(cursorType(2), rects, 2, pointsOfRectAll), 0);
    EXPECT_EQ(down.getCursorRectsByType(cursorType(3), rects, 2, pointsOfRectAll), 2);
    EXPECT_EQ(down.getCursorRectsByType(cursorType(0), rects, 2, pointsOfRectAll), 0);

    Shape straight(36, 0, 0, 100, 40);
    for (const int kind : {0, 1, 2, 3})
        EXPECT_EQ(straight.getCursorRectsByType(cursorType(kind), rects, 2, pointsOfRectAll), 0);
}
