#include "model/GeometryToolkit.h"

#include "model/Line2.h"
#include "model/Segment2d.h"
#include "model/Similar2d.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

double cross(const Vector2d& o, const Vector2d& a, const Vector2d& b)
{
    return (a - o) % (b - o);
}

TEST(GeometryToolkit, ConvexMNSmallCases)
{
    Vector2d one[] = {{3, 4}};
    EXPECT_EQ(convexMN(1, one), 1u);
    Vector2d twoEqual[] = {{3, 4}, {3, 4}};
    EXPECT_EQ(convexMN(2, twoEqual), 1u);
    EXPECT_EQ(convexMN(0, nullptr), 0u);

    Vector2d square[] = {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}};
    ASSERT_EQ(convexMN(5, square), 4u);
    EXPECT_TRUE(square[4] == (Vector2d{1, 1}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(square[i] == (Vector2d{1, 1}));
    }
    // Starts from the lowest point, the one with the larger x among equals.
    EXPECT_TRUE(square[0] == (Vector2d{2, 0}));

    // Collinear: only the two extreme points, the nearer middle one is passed over.
    Vector2d line[] = {{1, 0}, {0, 0}, {2, 0}};
    ASSERT_EQ(convexMN(3, line), 2u);
    EXPECT_TRUE((line[0] == Vector2d{2, 0} && line[1] == Vector2d{0, 0}));
}

// Every point of a random cloud lies inside or on the hull, and the hull turns
// one way only.
TEST(GeometryToolkit, ConvexMNHullsRandomClouds)
{
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    for (int round = 0; round < 50; ++round) {
        std::vector<Vector2d> points(size_t(3 + round * 3));
        for (Vector2d& p : points) {
            p = Vector2d{coord(engine), coord(engine)};
        }
        const std::vector<Vector2d> original = points;
        const unsigned int m = convexMN(unsigned(points.size()), points.data());
        ASSERT_GE(m, 3u);
        double sign = 0.0;
        for (unsigned int i = 0; i < m; ++i) {
            const double turn = cross(points[i], points[(i + 1) % m], points[(i + 2) % m]);
            if (sign == 0.0) {
                sign = turn > 0 ? 1.0 : -1.0;
            }
            EXPECT_GT(turn * sign, 0.0) << "round " << round << " vertex " << i;
        }
        for (const Vector2d& p : original) {
            for (unsigned int i = 0; i < m; ++i) {
                EXPECT_GE(cross(points[i], points[(i + 1) % m], p) * sign, -1e-9);
            }
        }
        // Nothing lost, nothing invented: the array is a permutation.
        auto less = [](const Vector2d& a, const Vector2d& b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        };
        std::vector<Vector2d> sortedA = original, sortedB = points;
        std::sort(sortedA.begin(), sortedA.end(), less);
        std::sort(sortedB.begin(), sortedB.end(), less);
        EXPECT_TRUE(sortedA == sortedB);
    }
}

TEST(GeometryToolkit, PolygonCentroid)
{
    const Vector2d ccw[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Vector2d cw[] = {{0, 2}, {2, 2}, {2, 0}, {0, 0}};
    Vector2d c;
    ASSERT_TRUE(centerPlg(4, ccw, c));
    EXPECT_NEAR(c.x, 1.0, 1e-15);
    EXPECT_NEAR(c.y, 1.0, 1e-15);
    ASSERT_TRUE(centerPlg(4, cw, c));
    EXPECT_NEAR(c.x, 1.0, 1e-15);
    EXPECT_NEAR(c.y, 1.0, 1e-15);

    // An L shape (a 4 x 4 square less a 3 x 3 one): the area centroid
    // (16·2 − 9·2.5) / 7, not the mean of the vertices.
    const Vector2d ell[] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    ASSERT_TRUE(centerPlg(6, ell, c));
    EXPECT_NEAR(c.x, 9.5 / 7.0, 1e-12);
    EXPECT_NEAR(c.y, 9.5 / 7.0, 1e-12);

    const Vector2d collinear[] = {{0, 0}, {1, 1}, {3, 3}};
    EXPECT_FALSE(centerPlg(3, collinear, c));
    EXPECT_FALSE(centerPlg(2, ccw, c));
}

TEST(GeometryToolkit, CirclesThroughAndAroundPoints)
{
    Vector2d centre;
    double r2 = 0;
    ASSERT_TRUE(getCircle({0, 0}, {2, 0}, {0, 2}, centre, r2));
    EXPECT_NEAR(centre.x, 1.0, 1e-12);
    EXPECT_NEAR(centre.y, 1.0, 1e-12);
    EXPECT_NEAR(r2, 2.0, 1e-12);
    EXPECT_FALSE(getCircle({0, 0}, {1, 1}, {2, 2}, centre, r2));

    const Vector2d single[] = {{4, 5}};
    ASSERT_TRUE(minCircle(1, single, centre, r2));
    EXPECT_TRUE(centre == (Vector2d{4, 5}));
    EXPECT_EQ(r2, 0.0);
    EXPECT_FALSE(minCircle(0, single, centre, r2));

    const Vector2d collinear[] = {{0, 0}, {5, 0}, {2, 0}, {10, 0}};
    ASSERT_TRUE(minCircle(4, collinear, centre, r2));
    EXPECT_NEAR(centre.x, 5.0, 1e-12);
    EXPECT_NEAR(r2, 25.0, 1e-12);

    // Random clouds: every point inside, and no smaller circle about the same
    // centre would do (some point lies on the rim). Same input, same answer.
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> coord(-50.0, 50.0);
    for (int round = 0; round < 30; ++round) {
        std::vector<Vector2d> points(size_t(2 + round * 5));
        for (Vector2d& p : points) {
            p = Vector2d{coord(engine), coord(engine)};
        }
        ASSERT_TRUE(minCircle(int(points.size()), points.data(), centre, r2));
        double farthest = 0.0;
        for (const Vector2d& p : points) {
            const double d2 = (p - centre) * (p - centre);
            EXPECT_LE(d2, r2 * (1 + 1e-9));
            farthest = std::max(farthest, d2);
        }
        EXPECT_NEAR(farthest, r2, r2 * 1e-9);
        Vector2d again;
        double r2again = 0;
        minCircle(int(points.size()), points.data(), again, r2again);
        EXPECT_TRUE(again == centre);
    }
}

TEST(GeometryToolkit, LinesAndMaps)
{
    const Line2 line(Vector2d{0, 1}, Vector2d{4, 1});
    EXPECT_NEAR(std::hypot(line.a, line.b), 1.0, 1e-15);
    const Vector2d foot = line.project(Vector2d{3, 7});
    EXPECT_NEAR(foot.x, 3.0, 1e-12);
    EXPECT_NEAR(foot.y, 1.0, 1e-12);
    const Line2 flipped = -line;
    EXPECT_EQ(flipped.c, -line.c);
    const Line2 degenerate(Vector2d{2, 3}, Vector2d{2, 3});
    EXPECT_EQ(degenerate.a, 1.0);
    EXPECT_EQ(degenerate.b, 0.0);

    Vector2d crossing;
    ASSERT_TRUE(intersection(line, Line2(Vector2d{2, 0}, Vector2d{2, 5}), crossing));
    EXPECT_NEAR(crossing.x, 2.0, 1e-12);
    EXPECT_NEAR(crossing.y, 1.0, 1e-12);
    EXPECT_FALSE(intersection(line, Line2(Vector2d{0, 3}, Vector2d{1, 3}), crossing));

    EXPECT_NEAR(length(Segment2d{{0, 0}, {3, 4}}), 5.0, 1e-15);
    Vector2d v{3, 4};
    v.norm(10.0);
    EXPECT_NEAR(v.x, 6.0, 1e-12);
    Vector2d zero;
    zero.norm(5.0);
    EXPECT_TRUE(zero == (Vector2d{0, 0}));

    // Maps: the right operand first, a rotation follows, the inverse undoes.
    const Similar2d shift(1, 0, 0, 1, 10, 0);
    Similar2d turn;
    turn.rotateDegree(90);
    const Vector2d p = (turn * shift)(Vector2d{1, 0});
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    EXPECT_NEAR(p.y, 11.0, 1e-12);
    Similar2d shiftThenTurn = shift;
    shiftThenTurn.rotateRadian(kPi / 2.0);
    const Vector2d q = shiftThenTurn(Vector2d{1, 0});
    EXPECT_NEAR(q.x, p.x, 1e-12);
    EXPECT_NEAR(q.y, p.y, 1e-12);
    const Similar2d skew(2, 1, 0.5, 3, -4, 7);
    const Vector2d back = (~skew)(skew(Vector2d{5, -2}));
    EXPECT_NEAR(back.x, 5.0, 1e-12);
    EXPECT_NEAR(back.y, -2.0, 1e-12);
    const Vector2d in[] = {{0, 0}, {1, 1}};
    Vector2d out[2];
    transform(2, in, shift, out);
    EXPECT_TRUE(out[1] == (Vector2d{11, 1}));
}

} // namespace
