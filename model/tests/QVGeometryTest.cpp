#include "model/QVGeometry.h"

#include "foundation/CoreHelpers.h"
#include "model/QVCounterClockwiseAngelsTwoAngleEqualsException.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(QVGeometry, ToleranceRules)
{
    struct Case
    {
        double a, b;
        bool equal;
    };
    const Case doubles[] = {
        {1e-9, 0.0, true},       {1e6, 1e6 + 0.1, false}, {1e9, 1e9 + 1.0, true},
        {0.0, 2e-8, false},      {1.0, 1.0 + 5e-9, true}, {-3.0, 3.0, false},
        {1e-300, -1e-300, true},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(doublesEqual(c.a, c.b), c.equal);
        EXPECT_EQ(doublesEqual(c.b, c.a), c.equal);
    }

    const Case angles[] = {
        {0.0, 2.0 * kPi, true},    {kPi, -kPi, true},        {-kPi / 2.0, 1.5 * kPi, true},
        {0.1, 0.1 + 1e-10, false}, {1.0, 1.0 + 1e-13, true}, {0.0, 1e-300, false},
        {0.0, 0.0, true},          {5.0 * kPi, kPi, true},
    };
    for (const Case& c : angles) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(anglesEqual(c.a, c.b), c.equal);
    }

    EXPECT_TRUE(pointsEqual({1.0, 2.0}, {1.0 + 1e-9, 2.0}));
    EXPECT_FALSE(pointsEqual({1.0, 2.0}, {1.0, 2.001}));
    EXPECT_TRUE(sizesEqual({3.0, 4.0}, {3.0, 4.0 + 1e-9}));
    EXPECT_TRUE(rectsEqual(QVMakeRect(1, 2, 3, 4), QVMakeRect(1, 2, 3, 4 + 1e-9)));
    EXPECT_FALSE(rectsEqual(QVMakeRect(1, 2, 3, 4), QVMakeRect(1, 2.1, 3, 4)));
}

TEST(QVGeometry, CounterClockwiseAngles)
{
    struct Case
    {
        double a, b, c;
        bool inside;
    };
    const Case cases[] = {
        {0.0, kPi / 2.0, kPi, true},
        {0.0, 1.5 * kPi, kPi, false},
        {1.5 * kPi, 0.1, kPi / 2.0, true}, // the arc passes through 0
        {1.5 * kPi, kPi, kPi / 2.0, false},
        {-kPi / 8.0, 0.0, kPi / 8.0, true}, // bounds given outside [0, 2π)
        {kPi, 3.0 * kPi + 0.5, 1.5 * kPi, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        EXPECT_EQ(QVCounterClockwiseAngels(c.a, c.b, c.c), c.inside);
    }
    EXPECT_THROW(QVCounterClockwiseAngels(0.0, 0.0, 1.0),
                 QVCounterClockwiseAngelsTwoAngleEqualsException);
    EXPECT_THROW(QVCounterClockwiseAngels(0.0, 1.0, 2.0 * kPi),
                 QVCounterClockwiseAngelsTwoAngleEqualsException);
    EXPECT_THROW(QVCounterClockwiseAngels(0.5, 1.0, 1.0),
                 QVCounterClockwiseAngelsTwoAngleEqualsException);
}

TEST(QVGeometry, LinesInNormalForm)
{
    struct Case
    {
        QVLine line;
        double angle, distance;
    };
    const Case cases[] = {
        {QVLine(QVPoint{0, 0}, QVPoint{1, 0}), kPi / 2.0, 0.0},
        {QVLine(QVPoint{0, 1}, QVPoint{1, 1}), kPi / 2.0, 1.0},
        {QVLine(QVPoint{3, 0}, QVPoint{3, 7}), 0.0, 3.0},
        {QVLine(QVPoint{-3, 0}, QVPoint{-3, 7}), kPi, 3.0},
        {QVLine(QVPoint{2, 5}, kPi / 2.0), 0.0, 2.0},
        {QVLine(QVPoint{-2, 5}, kPi / 2.0), kPi, 2.0},
        {QVLine(QVPoint{0, 1}, 0.0), kPi / 2.0, 1.0},
        {QVLine(QVPoint{1, 0}, QVPoint{0, 1}), kPi / 4.0, std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.distance);
        EXPECT_TRUE(anglesEqual(c.line.angle, c.angle) || std::fabs(c.line.angle - c.angle) < 1e-12)
            << c.line.angle;
        EXPECT_NEAR(c.line.distance, c.distance, 1e-12);
        EXPECT_GE(c.line.distance, 0.0);
    }

    // Every point of the defining pair lies on the line, whatever their order.
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> coord(-500.0, 500.0);
    for (int i = 0; i < 200; ++i) {
        const QVPoint p{coord(engine), coord(engine)};
        const QVPoint q{coord(engine), coord(engine)};
        const QVLine line(p, q);
        EXPECT_TRUE(line.pointIsOnLine(p));
        EXPECT_TRUE(line.pointIsOnLine(q));
        EXPECT_NEAR(line.deviationOfPoint(QVPoint{(p.x + q.x) / 2, (p.y + q.y) / 2}), 0.0, 1e-9);
        EXPECT_GE(line.distance, 0.0);
    }

    EXPECT_THROW(QVLine(QVPoint{1, 1}, QVPoint{1, 1}), QVLine::NotAllowEqualPointsException);
}

TEST(QVGeometry, LineInterceptsAndCrossings)
{
    const QVLine horizontal(QVPoint{0, 4}, QVPoint{10, 4});
    const QVLine vertical(QVPoint{3, 0}, QVPoint{3, 10});
    EXPECT_TRUE(horizontal.isParallelAxisOx());
    EXPECT_TRUE(vertical.isParallelAxisOy());
    EXPECT_NEAR(horizontal.yWhenXIsZero(), 4.0, 1e-12);
    EXPECT_NEAR(horizontal.delta(), 4.0, 1e-12);
    EXPECT_NEAR(vertical.xWhenYIsZero(), 3.0, 1e-12);
    EXPECT_NEAR(vertical.delta(), 3.0, 1e-12);
    EXPECT_THROW(horizontal.xWhenYIsZero(), QVLine::ItIsImpossibleCalculateXException);
    EXPECT_THROW(vertical.yWhenXIsZero(), QVLine::ItIsImpossibleCalculateYException);

    // Deviation is signed: the normal of y = 4 points down (towards +y).
    EXPECT_NEAR(horizontal.deviationOfPoint(QVPoint{7, 9}), 5.0, 1e-12);
    EXPECT_NEAR(horizontal.deviationOfPoint(QVPoint{7, 1}), -3.0, 1e-12);

    const QVPoint crossing = QVPointOfSuppressionLines(horizontal, vertical);
    EXPECT_NEAR(crossing.x, 3.0, 1e-12);
    EXPECT_NEAR(crossing.y, 4.0, 1e-12);
    const QVPoint diagonal = QVPointOfSuppressionLines(QVLine(QVPoint{0, 0}, QVPoint{2, 2}),
                                                       QVLine(QVPoint{0, 4}, QVPoint{4, 0}));
    EXPECT_NEAR(diagonal.x, 2.0, 1e-12);
    EXPECT_NEAR(diagonal.y, 2.0, 1e-12);
    EXPECT_TRUE(QVLinesIsParallel(horizontal, QVLine(QVPoint{0, -1}, QVPoint{5, -1})));
    EXPECT_THROW(QVPointOfSuppressionLines(horizontal, QVLine(QVPoint{0, 9}, QVPoint{1, 9})),
                 QVLine::AllowOnlyNotParallelLinesException);

    EXPECT_TRUE(QVPointLaysOnSegment(QVPoint{5, 4}, QVPoint{0, 4}, QVPoint{10, 4}));
    EXPECT_TRUE(QVPointLaysOnSegment(QVPoint{10, 4}, QVPoint{0, 4}, QVPoint{10, 4}));
    EXPECT_FALSE(QVPointLaysOnSegment(QVPoint{11, 4}, QVPoint{0, 4}, QVPoint{10, 4}));
    EXPECT_FALSE(QVPointLaysOnSegment(QVPoint{5, 5}, QVPoint{0, 4}, QVPoint{10, 4}));
    EXPECT_THROW(QVPointLaysOnSegment(QVPoint{5, 5}, QVPoint{1, 1}, QVPoint{1, 1}),
                 QVLine::NotAllowEqualPointsException);
}

TEST(QVGeometry, LineAndCircle)
{
    const QVPoint centre{5, 5};
    auto points = QVPointsOfSuppressionLineAndCircle(QVPoint{0, 5}, QVPoint{10, 5}, centre, 3);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 2.0, 1e-12);
    EXPECT_NEAR(points[1].x, 8.0, 1e-12);
    EXPECT_EQ(points[0].y, 5.0);

    points = QVPointsOfSuppressionLineAndCircle(QVPoint{8, 0}, QVPoint{8, 10}, centre, 3);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 8.0);
    EXPECT_NEAR(points[0].y, 5.0, 1e-6);

    points = QVPointsOfSuppressionLineAndCircle(QVPoint{0, 0}, QVPoint{10, 10}, centre, 1);
    ASSERT_EQ(points.size(), 2u);
    for (const QVPoint& p : points) {
        EXPECT_NEAR(QVDistanceBetweenPoints(p, centre), 1.0, 1e-12);
    }
    EXPECT_LT(points[0].y, points[1].y);

    EXPECT_TRUE(
        QVPointsOfSuppressionLineAndCircle(QVPoint{0, 20}, QVPoint{10, 20}, centre, 3).empty());
    EXPECT_TRUE(
        QVPointsOfSuppressionLineAndCircle(QVPoint{1, 1}, QVPoint{1, 1}, centre, 3).empty());
}

TEST(QVGeometry, FittingSizes)
{
    struct Case
    {
        QVSize (*fn)(QVSize, QVSize);
        QVSize size, box, expected;
    };
    const Case cases[] = {
        {QVFit, {200, 100}, {50, 50}, {50, 25}},
        {QVFit, {100, 200}, {50, 50}, {25, 50}},
        {QVFitOut, {200, 100}, {50, 50}, {100, 50}},
        {QVFitOut, {100, 200}, {50, 50}, {50, 100}},
        {QVFitReduceOnly, {20, 10}, {50, 50}, {20, 10}},
        {QVFitReduceOnly, {20, 10}, {20, 50}, {20, 10}},
        {QVFitReduceOnly, {200, 100}, {50, 50}, {50, 25}},
        // Sizes without a proportion stay finite.
        {QVFit, {0, 10}, {50, 50}, {0, 50}},
        {QVFit, {10, 0}, {50, 50}, {50, 0}},
        {QVFit, {0, 0}, {50, 50}, {0, 0}},
        {QVFitOut, {0, 0}, {50, 50}, {0, 0}},
        {QVFitOut, {0, 10}, {50, 50}, {0, 50}},
        {QVFitOut, {10, 0}, {50, 0}, {50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
        const QVSize result = c.fn(c.size, c.box);
        EXPECT_TRUE(std::isfinite(result.width) && std::isfinite(result.height));
        EXPECT_TRUE(sizesEqual(result, c.expected)) << result.width << "x" << result.height;
    }
}

TEST(QVGeometry, HandlePositions)
{
    const QVRect r = QVMakeRect(10, 20, 40, 60);
    struct Case
    {
        int handle;
        QVPoint expected;
    };
    const Case cases[] = {{5, {10, 20}},  {6, {10, 50}},  {7, {10, 80}},
                          {9, {30, 20}},  {11, {30, 80}}, {13, {50, 20}},
                          {14, {50, 50}}, {15, {50, 80}}, {0, {10, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_TRUE(pointsEqual(QVGetOperDotPoint(c.handle, r, 0.0), c.expected));
        // Turned by π, every handle lands on its opposite about the centre.
        const QVPoint turned = QVGetOperDotPoint(c.handle, r, kPi);
        EXPECT_TRUE(pointsEqual(turned, QVPoint{60 - c.expected.x, 100 - c.expected.y}));
    }
}

TEST(QVGeometry, RectHelpersAndConversions)
{
    const QVRect r = QVMakeRect(10, 20, 40, 60);
    EXPECT_EQ(QVMaxX(r), 50.0);
    EXPECT_EQ(QVMaxY(r), 80.0);
    EXPECT_TRUE(pointsEqual(QVCenterOfRect(r), QVPoint{30, 50}));
    EXPECT_TRUE(rectsEqual(QVMakeRectByCenterAndSize({30, 50}, {40, 60}), r));

    // The farthest corner from (20, 30) is (50, 80): half sizes 30 and 50.
    EXPECT_TRUE(rectsEqual(QVMakeRectByCenterAndIncludeRect(QVPoint{20, 30}, r),
                           QVMakeRect(-10, -20, 60, 100)));
    EXPECT_EQ(QVMakeRectByCenterAndIncludeRect(QPointF(20, 30), QRectF(10, 20, 40, 60)),
              QRectF(-10, -20, 60, 100));

    // The interface side is single precision.
    EXPECT_EQ(nsPoint(QVPoint{0.1, 0.2}), QPointF(double(0.1f), double(0.2f)));
    EXPECT_EQ(nsRect(QVMakeRect(0.1, 0, 1, 1)).x(), double(0.1f));
    EXPECT_TRUE(rectsEqual(qvRect(QRectF(1, 2, 3, 4)), QVMakeRect(1, 2, 3, 4)));
    const SRect s = sRect(QRectF(1, 2, 3, 4));
    EXPECT_EQ(s.width, 3.0);

    const QVPolarPoint polar = convertPoint(QVPoint{0, 2});
    EXPECT_NEAR(polar.angle, kPi / 2.0, 1e-15);
    EXPECT_NEAR(polar.radius, 2.0, 1e-15);
    EXPECT_TRUE(pointsEqual(convertPoint(polar), QVPoint{0, 2}));
    EXPECT_TRUE(pointsEqual(QVScalePoint({10, 10}, 2, -1, {5, 5}), QVPoint{15, 0}));
    EXPECT_TRUE(pointsEqual(QVRotatePoint({2, 1}, kPi / 2.0, {1, 1}), QVPoint{1, 2}));
}

TEST(QVGeometry, ParallelogramsAndRectangles)
{
    const QVNewObjectsGeometry square{{QVPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const QVNewObjectsGeometry sheared{{QVPoint{0, 0}, {2, 0}, {3, 1}, {1, 1}}};
    const QVNewObjectsGeometry kite{{QVPoint{0, 0}, {2, 0}, {2, 1}, {0, 2}}};
    EXPECT_TRUE(isRectangle(square));
    EXPECT_TRUE(isParallelogram(sheared));
    EXPECT_FALSE(isRectangle(sheared));
    EXPECT_FALSE(isParallelogram(kite));
    EXPECT_TRUE(rectsEqual(QVOutliningRect(sheared), QVMakeRect(0, 0, 3, 1)));
}

// Geometry must survive the trip into corners and back for any rectangle and
// angle (the form every set operation passes through).
TEST(QVGeometry, OldNewRoundTripOverRandomCases)
{
    std::mt19937 engine(20240611);
    std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
    std::uniform_real_distribution<double> extent(0.05, 800.0);
    std::uniform_real_distribution<double> turn(-3.0 * kPi, 3.0 * kPi);
    for (int i = 0; i < 2000; ++i) {
        const QVOldObjectsGeometry g{
            QVMakeRect(coord(engine), coord(engine), extent(engine), extent(engine)),
            i % 10 == 0 ? 0.0 : turn(engine)};
        const QVOldObjectsGeometry back =
            QVOldFromNewObjectsGeometry(QVNewFromOldObjectsGeometry(g));
        SCOPED_TRACE(testing::Message() << "case " << i << " angle " << g.angle);
        ASSERT_TRUE(rectsEqual(back.rect, g.rect))
            << back.rect.origin.x << "," << back.rect.origin.y << " " << back.rect.size.width << "x"
            << back.rect.size.height;
        ASSERT_TRUE(anglesEqual(back.angle, g.angle) ||
                    std::fabs(QVNormalizeMathAngle(back.angle) - QVNormalizeMathAngle(g.angle)) <
                        1e-12)
            << back.angle;
    }
}

TEST(QVGeometry, OldFromNewOfMirroredAndFlatFigures)
{
    // Mirrored left–right: turned by π with a negative height.
    const QVNewObjectsGeometry mirrored{{QVPoint{10, 0}, {0, 0}, {0, 5}, {10, 5}}};
    const QVOldObjectsGeometry g = QVOldFromNewObjectsGeometry(mirrored);
    EXPECT_TRUE(anglesEqual(g.angle, kPi));
    EXPECT_TRUE(rectsEqual(g.rect, QVMakeRect(0, 5, 10, -5)));

    // Collapsed to a point or a segment: no angle question to ask.
    const QVNewObjectsGeometry point{{QVPoint{3, 3}, {3, 3}, {3, 3}, {3, 3}}};
    EXPECT_EQ(QVOldFromNewObjectsGeometry(point).angle, 0.0);
    const QVNewObjectsGeometry vertical{{QVPoint{3, 3}, {3, 3}, {3, 8}, {3, 8}}};
    const QVOldObjectsGeometry v = QVOldFromNewObjectsGeometry(vertical);
    EXPECT_TRUE(anglesEqual(v.angle, 0.0));
    EXPECT_TRUE(rectsEqual(v.rect, QVMakeRect(3, 3, 0, 5)));
}

TEST(QVGeometry, LayoutSchemaOfATurnedRectangle)
{
    const QVOldObjectsGeometry turned{QVMakeRect(0, 0, 40, 10), kPi / 6.0};
    const QVNewObjectsGeometry n = QVNewFromOldObjectsGeometry(turned);
    const QVRect outline = QVOutliningRect(n);

    const auto crossings = QVPointsOfSuppressionRectAndItSelfCyrcle(
        outline, QVDistanceBetweenPoints(n.points[0], n.points[2]) / 2.0);
    ASSERT_EQ(crossings.size(), 8u);

    const std::vector<double> schema = QVSchemaOfLayoutRect(n);
    ASSERT_EQ(schema.size(), 5u);
    EXPECT_GT(schema[4], 0.0);
    EXPECT_LT(schema[4], 1.0);

    // Applied to the unchanged figure it gives the corners back.
    const std::vector<QVPoint> same = QVApplySchemaToObject(schema, n);
    ASSERT_EQ(same.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(pointsEqual(same[size_t(i)], n.points[size_t(i)])) << i;
    }

    EXPECT_TRUE(QVSchemaOfLayoutRect(QVNewObjectsGeometry{{QVPoint{0, 0}, {2, 0}, {3, 1}, {1, 1}}})
                    .empty());
    EXPECT_TRUE(QVApplySchemaToObject({1, 2, 3}, n).empty());
}

TEST(QVGeometry, ScaledGeometryOfSingleObjects)
{
    QVOldObjectsGeometry out;
    // Unrotated: scaled exactly.
    ASSERT_TRUE(QVGetNewObjectGeometry({QVMakeRect(10, 10, 20, 10), 0.0}, 2.0, 3.0, {0, 0}, out));
    EXPECT_TRUE(rectsEqual(out.rect, QVMakeRect(20, 30, 40, 30)));
    EXPECT_TRUE(anglesEqual(out.angle, 0.0));

    // Too thin after scaling, or too narrow an aspect: refused, out untouched.
    const QVOldObjectsGeometry marker{QVMakeRect(-1, -1, -1, -1), 1.0};
    struct Refusal
    {
        QVOldObjectsGeometry g;
        double sx, sy;
    };
    const Refusal refusals[] = {
        {{QVMakeRect(0, 0, 0.005, 10), 0.0}, 1.0, 2.0},
        {{QVMakeRect(0, 0, 10, 10), 0.0}, 0.0005, 1.0},
        {{QVMakeRect(0, 0, 1000, 10), 0.0}, 1.0, 0.0015}, // 0.015 high, 1 : 66,666
        {{QVMakeRect(0, 0, 10, 10), 0.0}, std::nan(""), 1.0},
    };
    for (const Refusal& r : refusals) {
        out = marker;
        EXPECT_FALSE(QVGetNewObjectGeometry(r.g, r.sx, r.sy, {0, 0}, out));
        EXPECT_TRUE(rectsEqual(out.rect, marker.rect));
    }

    // An object of no width takes any scale.
    ASSERT_TRUE(QVGetNewObjectGeometry({QVMakeRect(5, 0, 0, 10), 0.0}, 2.0, 0.5, {0, 0}, out));
    EXPECT_TRUE(rectsEqual(out.rect, QVMakeRect(10, 0, 0, 5)));
}

// Whatever the turn and the stretch, a scaled object stays a rectangle that
// fills the outline of its stretched figure.
TEST(QVGeometry, ScaledTurnedObjectsFillTheStretchedOutline)
{
    std::mt19937 engine(77);
    std::uniform_real_distribution<double> coord(-300.0, 300.0);
    std::uniform_real_distribution<double> extent(1.0, 200.0);
    std::uniform_real_distribution<double> turn(-kPi, kPi);
    std::uniform_real_distribution<double> factor(0.2, 5.0);
    int checked = 0;
    for (int i = 0; i < 500; ++i) {
        const QVOldObjectsGeometry g{
            QVMakeRect(coord(engine), coord(engine), extent(engine), extent(engine)), turn(engine)};
        const double sx = factor(engine), sy = factor(engine);
        const QVPoint centre{coord(engine), coord(engine)};
        QVNewObjectsGeometry stretched = QVNewFromOldObjectsGeometry(g);
        for (QVPoint& p : stretched.points) {
            p = QVScalePoint(p, sx, sy, centre);
        }
        QVOldObjectsGeometry out;
        SCOPED_TRACE(testing::Message() << "case " << i);
        ASSERT_TRUE(QVGetNewObjectGeometry(g, sx, sy, centre, out));
        const QVNewObjectsGeometry result = QVNewFromOldObjectsGeometry(out);
        EXPECT_TRUE(isRectangle(result));
        EXPECT_TRUE(rectsEqual(QVOutliningRect(result), QVOutliningRect(stretched)));
        EXPECT_GT(out.rect.size.width, 0.0);
        EXPECT_GT(out.rect.size.height, 0.0);
        ++checked;
    }
    EXPECT_EQ(checked, 500);
}

TEST(QVGeometry, SortByDistanceFromLine)
{
    // The y axis; centres on the x axis, one on either side.
    const QVLine line(QVPoint{0, 0}, QVPoint{0, 10});
    const QRectF near(-2, -1, 2, 2);  // centre (−1, 0)
    const QRectF far(8, -1, 2, 2);    // centre (9, 0)
    const QRectF mirror(0, -1, 2, 2); // centre (1, 0)
    EXPECT_EQ(sortFunctionDistanceCenterRectFromLine(near, far, &line), -1);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromLine(far, near, &line), 1);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromLine(near, mirror, &line), 0);
}

} // namespace
