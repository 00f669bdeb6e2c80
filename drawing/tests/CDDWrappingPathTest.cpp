// Wrap outlines and the geometry with which text lines avoid them.

#include "drawing/CDDWrappingPath.h"

#include "drawing/WrapGeometry.h"
#include "foundation/GeometryHelpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using platform::BezierPath;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNoRoom = 1000000.0;

BezierPath rectPath(double x, double y, double w, double h)
{
    return BezierPath::rect(QRectF(x, y, w, h));
}

// A right triangle with its right angle at the top-left of its box.
BezierPath triangle(double x, double y, double w, double h)
{
    BezierPath p;
    p.moveTo(QPointF(x, y));
    p.lineTo(QPointF(x + w, y));
    p.lineTo(QPointF(x, y + h));
    p.closePath();
    return p;
}

void expectRectNear(const QRectF& a, const QRectF& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
    EXPECT_NEAR(a.width(), b.width(), 1e-9);
    EXPECT_NEAR(a.height(), b.height(), 1e-9);
}

// The unturned line band from (0, 0) to (100, 10), as the limits take it.
struct Band
{
    double tlX = 0, tlY = 0, blX = 0, blY = 10, trX = 100, trY = 0, brX = 100, brY = 10;
    double cx = 0, cy = 0, angle = 0;
    BezierPath polygon;

    Band()
    {
        polygon.moveTo(QPointF(tlX, tlY));
        polygon.lineTo(QPointF(trX, trY));
        polygon.lineTo(QPointF(brX, brY));
        polygon.lineTo(QPointF(blX, blY));
        polygon.closePath();
    }

    // The same band turned by the angle about (cx, cy).
    void turn(double a, double centreX, double centreY)
    {
        angle = a;
        cx = centreX;
        cy = centreY;
        for (auto [x, y] : {std::pair{&tlX, &tlY}, std::pair{&blX, &blY}, std::pair{&trX, &trY},
                            std::pair{&brX, &brY}})
            rotatePoint(x, y, a, cx, cy);
        polygon = BezierPath();
        polygon.moveTo(QPointF(tlX, tlY));
        polygon.lineTo(QPointF(trX, trY));
        polygon.lineTo(QPointF(brX, brY));
        polygon.lineTo(QPointF(blX, blY));
        polygon.closePath();
    }

    double left(std::vector<CDDWrappingPath*> paths) const
    {
        return getLeftProposedOriginLimitX(paths, tlX, tlY, blX, blY, trX, trY, brX, brY, cx, cy,
                                           angle, &polygon);
    }
    double width(double leftLimit, std::vector<CDDWrappingPath*> paths) const
    {
        return getProposedSizeLimitX(leftLimit, 100, paths, tlX, tlY, blX, blY, trX, trY, brX, brY,
                                     cx, cy, angle, &polygon);
    }
};

CDDWrappingPath outline(BezierPath path, textWrap type)
{
    return CDDWrappingPath(std::move(path), type, 0, 0, false, false);
}

} // namespace

TEST(CDDWrappingPathTest, PlacingMirrorsThenGrowsThenTurns)
{
    // Mirrored left to right, the triangle's right angle moves to the
    // top-right of its box.
    CDDWrappingPath mirrored(triangle(10, 20, 40, 30), textWrapTextOnLeft, 0, 0, true, false);
    EXPECT_EQ(mirrored.getPath()->elementAt(0).points[0], QPointF(50, 20));
    expectRectNear(mirrored.getPath()->bounds(), QRectF(10, 20, 40, 30));

    CDDWrappingPath grown(rectPath(10, 20, 40, 30), textWrapTextOnLeft, 5, 0, false, false);
    expectRectNear(grown.getPath()->bounds(), QRectF(5, 15, 50, 40));

    // A flat outline grows only across the dimension it has.
    CDDWrappingPath flat(rectPath(10, 20, 40, 0), textWrapTextOnLeft, 5, 0, false, false);
    expectRectNear(flat.getPath()->bounds(), QRectF(5, 20, 50, 0));

    // Grown first, then turned a quarter about the centre (30, 35).
    CDDWrappingPath turned(rectPath(10, 20, 40, 30), textWrapTextOnLeft, 5, kPi / 2, false, true);
    expectRectNear(turned.getPath()->bounds(), QRectF(10, 10, 40, 50));
    EXPECT_EQ(turned.getInset(), 5);
    EXPECT_EQ(turned.getAngle(), kPi / 2);
}

TEST(CDDWrappingPathTest, CopiesShareThePathAndAttachingExtendsIt)
{
    CDDWrappingPath a(rectPath(0, 0, 10, 10), textWrapTextOnRight, 0, 0, false, false);
    CDDWrappingPath copy(a);
    EXPECT_EQ(copy.getPath(), a.getPath());
    EXPECT_EQ(copy.getWrapType(), textWrapTextOnRight);

    const CDDWrappingPath b(rectPath(20, 0, 10, 10), textWrapNone, 0, 0, false, false);
    copy.attachPath(&b);
    expectRectNear(a.getPath()->bounds(), QRectF(0, 0, 30, 10));
    copy.attachPath(&copy); // itself: appended once, no endless growth
    EXPECT_EQ(a.getPath()->elementCount(), 2 * 2 * 5);

    CDDWrappingPath empty;
    EXPECT_EQ(empty.getWrapType(), textWrapNone);
    EXPECT_TRUE(empty.getPath()->isEmpty());

    std::vector<CDDWrappingPath*> list{&a, &empty};
    setMostSpaceWrapForPaths(list);
    EXPECT_EQ(a.getWrapType(), textWrapMostSpace);
    EXPECT_EQ(empty.getWrapType(), textWrapMostSpace);
}

TEST(CDDWrappingPathTest, SegmentIntersectionCases)
{
    struct Case
    {
        QPointF p1, p2, p3, p4;
        bool meet;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, "crossing"},
        {{0, 0}, {10, 10}, {10, 10}, {20, 0}, true, "touching at an end"},
        {{0, 0}, {10, 10}, {20, 0}, {20, 5}, false, "apart"},
        {{0, 0}, {4, 4}, {0, 10}, {10, 0}, false, "would cross beyond the first's end"},
        {{5, 0}, {5, 10}, {0, 5}, {10, 5}, true, "vertical first segment"},
        {{2, 0}, {8, 0}, {0, 0}, {10, 0}, true, "parallel, p1 on the second"},
        {{-5, 0}, {15, 0}, {0, 0}, {10, 0}, false, "parallel, reaching past both ends"},
        {{0, 1}, {10, 1}, {0, 0}, {10, 0}, false, "parallel, apart"},
        {{0, 0}, {0, 10}, {0, 2}, {0, 5}, false, "vertical, containing the second"},
        {{0, 0}, {0, 10}, {0, 5}, {0, 15}, true, "vertical, overlapping"},
        {{0, 0}, {0, 10}, {1, 2}, {1, 5}, false, "vertical, side by side"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(areLinesIntersected(c.p1, c.p2, c.p3, c.p4), c.meet) << c.what;
}

TEST(CDDWrappingPathTest, CrossPointsOfLines)
{
    QPointF cross(-1, -1);
    EXPECT_TRUE(getLinesCrossPoint(cross, {0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_EQ(cross, QPointF(5, 5));
    EXPECT_TRUE(getLinesCrossPoint(cross, {3, 0}, {3, 10}, {0, 2}, {10, 4}));
    EXPECT_EQ(cross, QPointF(3, 2.6f));
    EXPECT_TRUE(getLinesCrossPoint(cross, {0, 2}, {10, 4}, {7, 0}, {7, 1}));
    EXPECT_EQ(cross, QPointF(7, 3.4f));

    cross = QPointF(-1, -1);
    EXPECT_FALSE(getLinesCrossPoint(cross, {0, 0}, {0, 1}, {5, 0}, {5, 1}));
    EXPECT_FALSE(getLinesCrossPoint(cross, {0, 0}, {1000, 1}, {0, 5}, {1000, 6.5}))
        << "slopes 0.001 and 0.0015 count as parallel";
    EXPECT_EQ(cross, QPointF(-1, -1));

    EXPECT_DOUBLE_EQ(distBetweenPointAndLine({3, 5}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(distBetweenPointAndLine({0, 0}, {0, 4}, {3, 0}), 12.0 / 5.0);
}

TEST(CDDWrappingPathTest, AnObjectInsideTheLineBoundsItBySide)
{
    const Band band;
    CDDWrappingPath right = outline(rectPath(40, 2, 10, 6), textWrapTextOnRight);
    CDDWrappingPath left = outline(rectPath(40, 2, 10, 6), textWrapTextOnLeft);
    CDDWrappingPath neither = outline(rectPath(40, 2, 10, 6), textWrapTextOnNeither);

    EXPECT_EQ(band.left({&right}), 50) << "starts at the vertex farthest from the band's start";
    EXPECT_EQ(band.left({&left}), 0) << "type 0 leaves the start alone";
    EXPECT_EQ(band.width(0, {&left}), 40) << "ends at the vertex nearest the band's start";
    EXPECT_EQ(band.width(0, {&right}), 100) << "type 1 leaves the end alone";
    EXPECT_EQ(band.left({&neither}), kNoRoom);
    EXPECT_EQ(band.width(0, {&neither}), 0);
    EXPECT_EQ(band.left({}), 0);
    EXPECT_EQ(band.width(0, {}), 100);
    EXPECT_EQ(band.width(30, {&left}), 10) << "measured from the left limit";
}

TEST(CDDWrappingPathTest, AnObjectAcrossTheLineUsesItsEdgeCrossings)
{
    const Band band;
    CDDWrappingPath right = outline(rectPath(30, -10, 30, 30), textWrapTextOnRight);
    CDDWrappingPath left = outline(rectPath(30, -10, 30, 30), textWrapTextOnLeft);
    EXPECT_EQ(band.left({&right}), 60);
    EXPECT_EQ(band.width(0, {&left}), 30);

    // Of type 2, an object reaching into the line leaves it no room even
    // when it crosses only one edge.
    CDDWrappingPath neither = outline(rectPath(30, -10, 30, 15), textWrapTextOnNeither);
    EXPECT_EQ(band.left({&neither}), kNoRoom);
    EXPECT_EQ(band.width(0, {&neither}), 0);
}

TEST(CDDWrappingPathTest, AnObjectCoveringAnEndOfTheLineLeavesNoRoom)
{
    const Band band;
    CDDWrappingPath overRightEnd = outline(rectPath(90, -5, 30, 20), textWrapTextOnRight);
    EXPECT_EQ(band.left({&overRightEnd}), kNoRoom);
    CDDWrappingPath overLeftEnd = outline(rectPath(-10, -5, 20, 20), textWrapTextOnLeft);
    EXPECT_EQ(band.width(0, {&overLeftEnd}), 0);
    CDDWrappingPath ignored = outline(rectPath(-10, -5, 200, 20), textWrapNone);
    EXPECT_EQ(band.left({&ignored}), 0);
    EXPECT_EQ(band.width(0, {&ignored}), 100);
}

TEST(CDDWrappingPathTest, CandidatesAccumulateAcrossOutlines)
{
    const Band band;
    CDDWrappingPath near = outline(rectPath(20, 2, 5, 6), textWrapTextOnRight);
    CDDWrappingPath far = outline(rectPath(60, 2, 5, 6), textWrapTextOnRight);
    EXPECT_EQ(band.left({&far, &near}), 65) << "the farthest of all outlines wins";
    CDDWrappingPath nearL = outline(rectPath(20, 2, 5, 6), textWrapTextOnLeft);
    CDDWrappingPath farL = outline(rectPath(60, 2, 5, 6), textWrapTextOnLeft);
    EXPECT_EQ(band.width(0, {&nearL, &farL}), 20);
}

TEST(CDDWrappingPathTest, ATurnedFrameComparesInItsOwnCoordinates)
{
    Band band;
    band.turn(kPi / 2, 0, 0);
    // The object (40, 2, 10, 6) of the unturned band, turned with the frame.
    CDDWrappingPath right(rectPath(40, 2, 10, 6), textWrapTextOnRight, 0, 0, false, false);
    QTransform turn;
    turn.rotateRadians(kPi / 2);
    right.getPath()->transform(turn);
    EXPECT_NEAR(band.left({&right}), 50, 1e-4);

    CDDWrappingPath left(rectPath(40, 2, 10, 6), textWrapTextOnLeft, 0, 0, false, false);
    left.getPath()->transform(turn);
    EXPECT_NEAR(band.width(0, {&left}), 40, 1e-4);
}
