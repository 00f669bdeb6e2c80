// The outlines of the shape kinds 8 to 45, probed by their elements and by
// which points they contain.

#include "drawing/CDDDrawer.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

using platform::BezierPath;

namespace {

struct ShapeParams
{
    double curveRadius;
    double sideCount;
};

// The builder each kind uses with its default parameters, as the shape
// objects choose them.
BezierPath pathForKind(const CDDDrawer& d, int kind, double x, double y, double w, double h,
                       ShapeParams p)
{
    switch (kind) {
    case 8:
    case 9:
    case 10:
    case 11: {
        const int kinds[] = {0, 3, 2, 1};
        return d.PathTriangle(x, y, w, h, kinds[kind - 8], 1);
    }
    case 12:
    case 13:
    case 14:
    case 15: {
        const int kinds[] = {2, 3, 0, 1};
        return d.PathTriangle(x, y, w, h, kinds[kind - 12], 0);
    }
    case 16:
    case 18:
    case 19:
        return d.PathPolygon(x, y, w, h, p.curveRadius, int(p.sideCount));
    case 17:
    case 27:
        return d.PathCircle(x, y, w, h, p.curveRadius);
    case 20:
        return d.PathHexagon(x, y, w, h);
    case 21:
        return d.PathOctagon(x, y, w, h);
    case 22:
    case 23:
        return d.PathRoundedRectangle(x, y, w, h, p.curveRadius);
    case 24:
        return d.PathCross(x, y, w, h);
    case 25:
        return d.PathArrow(x, y, w, h);
    case 26:
        return d.PathTwoWayArrow(x, y, w, h);
    case 28:
        return d.PathTrapezoid(x, y, w, h, p.curveRadius);
    case 29:
        return d.PathMoon(x, y, w, h, p.curveRadius);
    case 30:
    case 31:
    case 32:
        return d.PathStar(x, y, w, h, p.curveRadius, int(p.sideCount));
    case 33:
        return d.PathCloud(x, y, w, h);
    case 34:
        return d.PathCallout(x, y, w, h);
    case 35:
        return d.PathWave(x, y, w, h);
    case 38:
        return d.PathLine(x, y, w, h);
    case 39:
        return d.PathLine(x + w, y, -w, h);
    case 45:
        return d.PathCircleSector(x, y, w, h, p.curveRadius, p.sideCount);
    default:
        return d.PathRect(x, y, w, h);
    }
}

ShapeParams defaultsForKind(int kind)
{
    switch (kind) {
    case 16:
        return {0, 6};
    case 18:
        return {0, 4};
    case 19:
        return {0, 5};
    case 17:
        return {0, 5};
    case 22:
        return {0.5, 5};
    case 23:
        return {1.0, 5};
    case 30:
        return {0.5, 5};
    case 31:
        return {0.5, 8};
    case 32:
        return {0.5, 32};
    case 45:
        return {0.5, 4};
    default:
        return {0.5, 5};
    }
}

std::vector<QPointF> vertices(const BezierPath& path)
{
    std::vector<QPointF> points;
    for (const BezierPath::Element& e : path.elements())
        if (e.type == BezierPath::ElementType::MoveTo || e.type == BezierPath::ElementType::LineTo)
            points.push_back(e.points[0]);
    return points;
}

bool samePoint(const QPointF& a, const QPointF& b, double tol = 1e-3)
{
    return std::abs(a.x() - b.x()) < tol && std::abs(a.y() - b.y()) < tol;
}

} // namespace

TEST(ShapePathsTest, EveryKindStaysInItsBoxAndHoldsItsInside)
{
    const CDDDrawer d(false);
    struct Probe
    {
        int kind;
        QPointF inside;
        QPointF outside;
    };
    // Box (0, 0, 100, 100).
    const Probe probes[] = {
        {8, {5, 90}, {90, 5}},     {9, {95, 5}, {5, 90}},     {10, {5, 5}, {90, 90}},
        {11, {90, 90}, {5, 5}},    {12, {5, 50}, {5, 3}},     {13, {95, 50}, {95, 3}},
        {14, {50, 95}, {3, 3}},    {15, {50, 5}, {3, 97}},    {16, {50, 50}, {50, 3}},
        {17, {50, 50}, {5, 5}},    {18, {50, 50}, {20, 20}},  {19, {50, 5}, {5, 5}},
        {20, {3, 50}, {3, 3}},     {21, {50, 50}, {3, 3}},    {22, {50, 50}, {3, 3}},
        {23, {50, 50}, {8, 8}},    {24, {50, 10}, {10, 10}},  {25, {95, 50}, {95, 10}},
        {26, {5, 50}, {5, 10}},    {27, {50, 15}, {50, 50}},  {28, {5, 5}, {3, 97}},
        {29, {20, 50}, {80, 50}},  {30, {50, 50}, {5, 5}},    {31, {50, 50}, {5, 5}},
        {32, {50, 50}, {5, 5}},    {33, {50, 10}, {50, 80}},  {34, {8, 92}, {90, 95}},
        {35, {50, 50}, {50, 5}},   {36, {50, 50}, {150, 50}}, {37, {5, 95}, {-5, 50}},
        {40, {50, 50}, {101, 50}}, {44, {1, 1}, {50, 101}},   {45, {47, 47}, {82, 82}},
    };
    for (const Probe& p : probes) {
        const BezierPath path = pathForKind(d, p.kind, 0, 0, 100, 100, defaultsForKind(p.kind));
        ASSERT_FALSE(path.isEmpty()) << "kind " << p.kind;
        // Curves may bulge a hair past the box (the wave's edges, the cubic
        // approximation of circles).
        const QRectF b = path.bounds();
        EXPECT_GE(b.left(), -0.1) << "kind " << p.kind;
        EXPECT_GE(b.top(), -0.1) << "kind " << p.kind;
        EXPECT_LE(b.right(), 100.1) << "kind " << p.kind;
        EXPECT_LE(b.bottom(), 100.1) << "kind " << p.kind;
        EXPECT_TRUE(path.containsPoint(p.inside)) << "kind " << p.kind;
        EXPECT_FALSE(path.containsPoint(p.outside)) << "kind " << p.kind;
    }
    // The two diagonal lines are open segments between opposite corners.
    for (auto [kind, from, to] : {std::tuple{38, QPointF(0, 0), QPointF(100, 100)},
                                  std::tuple{39, QPointF(100, 0), QPointF(0, 100)}}) {
        const BezierPath line = pathForKind(d, kind, 0, 0, 100, 100, defaultsForKind(kind));
        ASSERT_EQ(line.elementCount(), 2) << kind;
        EXPECT_EQ(line.elementAt(0).points[0], from) << kind;
        EXPECT_EQ(line.elementAt(1).points[0], to) << kind;
    }
}

TEST(ShapePathsTest, PolygonSides)
{
    const CDDDrawer d(false);
    // Six sides: a flat top edge.
    const std::vector<QPointF> hex = vertices(d.PathPolygon(0, 0, 100, 100, 0, 6));
    ASSERT_EQ(hex.size(), 6u);
    EXPECT_NEAR(hex[0].y(), hex[5].y(), 1e-3);
    EXPECT_NEAR(hex[0].y(), 50 - 50 * std::cos(std::numbers::pi / 6), 1e-3);
    // Five sides: a vertex at the top centre.
    EXPECT_TRUE(samePoint(vertices(d.PathPolygon(0, 0, 100, 100, 0, 5))[0], QPointF(50, 0)));
    // Four: a diamond on the edge midpoints.
    const std::vector<QPointF> diamond = vertices(d.PathPolygon(0, 0, 100, 100, 0, 4));
    const QPointF mids[] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    ASSERT_EQ(diamond.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(samePoint(diamond[i], mids[i])) << i;
    // Stretched about the centre line on a box twice as wide as high.
    const QRectF wide = d.PathPolygon(0, 0, 200, 100, 0, 4).bounds();
    EXPECT_NEAR(wide.width(), 2 * wide.height(), 1e-3);
    const QRectF star = d.PathStar(0, 0, 200, 100, 0.5, 4).bounds();
    EXPECT_NEAR(star.width(), 2 * star.height(), 1e-3);
}

TEST(ShapePathsTest, SideCountsAndPartsFromDocumentsAreBounded)
{
    const CDDDrawer d(false);
    for (int sides : {0, -5, 1, 2})
        EXPECT_EQ(vertices(d.PathPolygon(0, 0, 10, 10, 0, sides)).size(), 3u) << sides;
    EXPECT_EQ(vertices(d.PathPolygon(0, 0, 10, 10, 0, 2'000'000'000)).size(),
              size_t(CDDDrawer::kMaxShapeSides));
    EXPECT_EQ(vertices(d.PathStar(0, 0, 10, 10, 0.5, 0)).size(), 6u);

    for (double parts : {0.0, -3.0, 0.5, std::nan(""), 1e300}) {
        const BezierPath sector = d.PathCircleSector(0, 0, 100, 100, 0.5, parts);
        ASSERT_FALSE(sector.isEmpty()) << parts;
        const QRectF b = sector.bounds();
        EXPECT_TRUE(std::isfinite(b.width()) && std::isfinite(b.height())) << parts;
        EXPECT_LE(b.right(), 200 + 1e-3) << parts;
    }
    // A flat box has no height to stretch from.
    const QRectF flat = d.PathPolygon(0, 0, 100, 0, 0, 5).bounds();
    EXPECT_TRUE(std::isfinite(flat.width()));
}

TEST(ShapePathsTest, StarWithRatioZeroKeepsItsInnerCorners)
{
    const CDDDrawer d(false);
    const BezierPath star = d.PathStar(0, 0, 100, 100, 0, 5);
    const std::vector<QPointF> v = vertices(star);
    ASSERT_EQ(v.size(), 10u);
    // Inner corners at 0.005 of the radius: a quarter point from the centre.
    EXPECT_NEAR(std::hypot(v[1].x() - 50, v[1].y() - 50), 0.25, 1e-3);
    EXPECT_TRUE(star.containsPoint(QPointF(50, 10)));
    EXPECT_FALSE(star.containsPoint(QPointF(30, 30)));
}

TEST(ShapePathsTest, RingWithHole)
{
    const CDDDrawer d(false);
    const BezierPath disc = d.PathCircle(0, 0, 100, 100, 0);
    EXPECT_EQ(disc.windingRule(), BezierPath::WindingRule::NonZero);
    EXPECT_TRUE(disc.containsPoint(QPointF(50, 50)));

    const BezierPath ring = d.PathCircle(0, 0, 100, 100, 0.5);
    EXPECT_EQ(ring.windingRule(), BezierPath::WindingRule::EvenOdd);
    EXPECT_FALSE(ring.containsPoint(QPointF(50, 50)));
    EXPECT_TRUE(ring.containsPoint(QPointF(50, 12)));
    EXPECT_FALSE(ring.containsPoint(QPointF(50, 30)));

    // A hole of 1 leaves a thin ring at 0.995.
    const BezierPath thin = d.PathCircle(0, 0, 100, 100, 1);
    EXPECT_TRUE(thin.containsPoint(QPointF(50, 0.15)));
    EXPECT_FALSE(thin.containsPoint(QPointF(50, 1)));
}

TEST(ShapePathsTest, CircleSectors)
{
    const CDDDrawer d(false);
    // Four parts on 100 x 100: a quarter disc of radius 100 about the box's
    // bottom right corner, from (100, 0) to (0, 100).
    const BezierPath quarter = d.PathCircleSector(0, 0, 100, 100, 0, 4);
    EXPECT_TRUE(samePoint(quarter.elementAt(0).points[0], QPointF(100, 0)));
    EXPECT_TRUE(quarter.containsPoint(QPointF(90, 90)));
    EXPECT_TRUE(quarter.containsPoint(QPointF(35, 35)));
    EXPECT_FALSE(quarter.containsPoint(QPointF(10, 10)));
    const QRectF qb = quarter.bounds();
    EXPECT_NEAR(qb.left(), 0, 1e-3);
    EXPECT_NEAR(qb.top(), 0, 1e-3);
    EXPECT_NEAR(qb.right(), 100, 1e-3);
    EXPECT_NEAR(qb.bottom(), 100, 1e-3);
    EXPECT_NE(quarter.elementAt(quarter.elementCount() - 1).type,
              BezierPath::ElementType::ClosePath);

    // With an inner ratio of 0.5 it becomes a quarter ring of radii 50 and 100.
    const BezierPath ring = d.PathCircleSector(0, 0, 100, 100, 0.5, 4);
    EXPECT_TRUE(ring.containsPoint(QPointF(47, 47)));  // 75 from the centre
    EXPECT_FALSE(ring.containsPoint(QPointF(82, 82))); // 25 from the centre

    // One part draws the same outline as four.
    const BezierPath one = d.PathCircleSector(0, 0, 100, 100, 0.5, 1);
    ASSERT_EQ(one.elementCount(), ring.elementCount());
    for (int i = 0; i < one.elementCount(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(samePoint(one.elementAt(i).points[k], ring.elementAt(i).points[k])) << i;

    // Two parts: the left half, 2r high.
    const BezierPath half = d.PathCircleSector(0, 0, 100, 100, 0, 2);
    EXPECT_NEAR(half.bounds().height(), 200, 1e-3);
    EXPECT_TRUE(half.containsPoint(QPointF(30, 150)));
    EXPECT_FALSE(half.containsPoint(QPointF(150, 100)));
}

TEST(ShapePathsTest, MoonThresholds)
{
    const CDDDrawer d(false);
    // Below 0.1 a half disc filling the box, its flat side on the right edge.
    const BezierPath halfDisc = d.PathMoon(0, 0, 100, 100, 0.05);
    EXPECT_TRUE(halfDisc.containsPoint(QPointF(80, 50)));
    EXPECT_TRUE(halfDisc.containsPoint(QPointF(20, 50)));
    // 0.5: a crescent, open toward the flat side.
    const BezierPath crescent = d.PathMoon(0, 0, 100, 100, 0.5);
    EXPECT_TRUE(crescent.containsPoint(QPointF(20, 50)));
    EXPECT_FALSE(crescent.containsPoint(QPointF(70, 50)));
    // 1 is taken as 0.995: very thin; so is anything beyond 1.
    const BezierPath thin = d.PathMoon(0, 0, 100, 100, 1);
    EXPECT_FALSE(thin.containsPoint(QPointF(20, 50)));
    EXPECT_LT(thin.bounds().width(), 101);
    const BezierPath beyond = d.PathMoon(0, 0, 100, 100, 1.7);
    EXPECT_EQ(beyond.elementCount(), thin.elementCount());
    for (const BezierPath::Element& e : beyond.elements())
        EXPECT_TRUE(std::isfinite(e.points[0].x()) && std::isfinite(e.points[0].y()));
    // Exactly 0 adds a last line on the closing edge.
    EXPECT_EQ(d.PathMoon(0, 0, 100, 100, 0).elementCount(), halfDisc.elementCount() + 1);
}

TEST(ShapePathsTest, RoundedRectangleRadius)
{
    const CDDDrawer d(false);
    // Factor 1 on 100 x 40: semicircular ends of radius 20.
    const BezierPath pill = d.PathRoundedRectangle(0, 0, 100, 40, 1);
    EXPECT_TRUE(pill.containsPoint(QPointF(20, 1)));
    EXPECT_TRUE(pill.containsPoint(QPointF(5, 20)));
    EXPECT_FALSE(pill.containsPoint(QPointF(2, 5)));  // 23.4 from (20, 20)
    EXPECT_TRUE(pill.containsPoint(QPointF(96, 25))); // 16.8 from (80, 20)
    EXPECT_FALSE(pill.containsPoint(QPointF(98, 37)));
    const QRectF b = pill.bounds();
    EXPECT_NEAR(b.width(), 100, 1e-3);
    EXPECT_NEAR(b.height(), 40, 1e-3);
    // Factor 0: square corners.
    EXPECT_TRUE(d.PathRoundedRectangle(0, 0, 100, 40, 0).containsPoint(QPointF(0.5, 0.5)));
}

TEST(ShapePathsTest, TrapezoidSkews)
{
    const CDDDrawer d(false);
    const BezierPath rect = d.PathTrapezoid(0, 0, 100, 50, 0);
    EXPECT_TRUE(rect.containsPoint(QPointF(1, 49)));
    EXPECT_TRUE(rect.containsPoint(QPointF(99, 49)));
    // Skew 1: the bottom edge shrinks to its centre, a triangle pointing down.
    const std::vector<QPointF> v = vertices(d.PathTrapezoid(0, 0, 100, 50, 1));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(samePoint(v[2], QPointF(50, 50)));
    EXPECT_TRUE(samePoint(v[3], QPointF(50, 50)));
    const BezierPath triangle = d.PathTrapezoid(0, 0, 100, 50, 1);
    EXPECT_TRUE(triangle.containsPoint(QPointF(50, 45)));
    EXPECT_FALSE(triangle.containsPoint(QPointF(10, 45)));
    // A half skew takes a quarter of the width off each side at the bottom.
    const std::vector<QPointF> half = vertices(d.PathTrapezoid(0, 0, 100, 50, 0.5));
    EXPECT_TRUE(samePoint(half[2], QPointF(75, 50)));
    EXPECT_TRUE(samePoint(half[3], QPointF(25, 50)));
}

TEST(ShapePathsTest, TrianglesAndTheirDegenerateKind)
{
    const CDDDrawer d(false);
    const std::vector<QPointF> apexUp = vertices(d.PathTriangle(10, 20, 40, 30, 0, 0));
    ASSERT_EQ(apexUp.size(), 4u); // back to the first, then closed
    EXPECT_TRUE(samePoint(apexUp[0], QPointF(30, 20)));
    EXPECT_TRUE(samePoint(apexUp[3], apexUp[0]));
    EXPECT_EQ(d.PathTriangle(10, 20, 40, 30, 0, 0).elements().back().type,
              BezierPath::ElementType::ClosePath);
    // The small region between a corner and a tangent arc of radius 20.
    const BezierPath corner = d.PathArcWithPoints(0, 0, 100, 100, 20, 0);
    EXPECT_TRUE(corner.containsPoint(QPointF(3, 3)));
    EXPECT_FALSE(corner.containsPoint(QPointF(10, 10)));
    const BezierPath lowerRight = d.PathArcWithPoints(0, 0, 100, 100, 20, 2);
    EXPECT_TRUE(lowerRight.containsPoint(QPointF(97, 97)));
    EXPECT_EQ(d.PathArcWithPoints(0, 0, 100, 100, 20, 4).bounds(), QRectF(0, 0, 0, 0));
    for (int right : {0, 1}) {
        const BezierPath none = d.PathTriangle(10, 20, 40, 30, 4, right);
        EXPECT_EQ(none.bounds(), QRectF(0, 0, 0, 0)) << right;
        EXPECT_FALSE(none.containsPoint(QPointF(30, 30)));
    }
}
