#include "foundation/GeometryHelpers.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(GeometryHelpers, RotatePoint)
{
    double x = 1.0, y = 0.0;
    rotatePoint(&x, &y, kPi / 2.0, 0.0, 0.0);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_NEAR(y, 1.0, 1e-15);

    // About another centre, y down: a quarter turn takes right of centre to below it.
    x = 15.0;
    y = 10.0;
    rotatePoint(&x, &y, kPi / 2.0, 10.0, 10.0);
    EXPECT_NEAR(x, 10.0, 1e-12);
    EXPECT_NEAR(y, 15.0, 1e-12);

    rotatePoint(nullptr, &y, 1.0, 0.0, 0.0);
    rotatePoint(&x, nullptr, 1.0, 0.0, 0.0);
    EXPECT_NEAR(x, 10.0, 1e-12);
}

TEST(GeometryHelpers, RectAndSizeArithmetic)
{
    EXPECT_EQ(multRect(QRectF(1, 2, 3, 4), 2.0), QRectF(2, 4, 6, 8));
    EXPECT_EQ(centerRect(QRectF(10, 20, 30, 40)), QPointF(25, 40));
    EXPECT_EQ(makeRectByCenterAndSize(QPointF(25, 40), QSizeF(30, 40)), QRectF(10, 20, 30, 40));
    EXPECT_EQ(insetSize(QSizeF(30, 40), 5.0), QSizeF(20, 30));
    EXPECT_EQ(proportionalResizeWidthBy(QSizeF(4, 3), 8.0), QSizeF(8, 6));
    EXPECT_EQ(proportionalResizeHeightBy(QSizeF(4, 3), 6.0), QSizeF(8, 6));
}

TEST(GeometryHelpers, FitKeepsProportionsAndSurvivesZeroSizes)
{
    struct Case
    {
        QSizeF size, box, expected;
    };
    const Case cases[] = {
        {{4, 3}, {100, 100}, {100, 75}}, {{4, 3}, {100, 50}, {200.0 / 3.0, 50}},
        {{4, 3}, {80, 60}, {80, 60}},  // exact tie
        {{0, 5}, {100, 50}, {0, 50}},  // a vertical line
        {{5, 0}, {100, 50}, {100, 0}}, // a horizontal line
        {{0, 0}, {100, 50}, {0, 0}},   // nothing to scale
        {{4, 3}, {0, 0}, {0, 0}},        {{5, 0}, {100, 0}, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " in "
                                        << c.box.width() << "x" << c.box.height());
        const QSizeF result = fit(c.size, c.box);
        EXPECT_NEAR(result.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(result.height(), c.expected.height(), 1e-9);
    }

    // A size without the dimension divided by keeps its other dimension.
    EXPECT_EQ(proportionalResizeWidthBy(QSizeF(0, 7), 8.0), QSizeF(8, 7));
    EXPECT_EQ(proportionalResizeHeightBy(QSizeF(7, 0), 8.0), QSizeF(7, 8));
    EXPECT_EQ(proportionalResizeWidthBy(QSizeF(0, 0), 8.0), QSizeF(8, 0));
}

TEST(GeometryHelpers, PeAdjustingSnapsToHalfPixels)
{
    struct Case
    {
        double value, scale, expected;
    };
    const Case cases[] = {
        {1.3, 1.0, 1.5},   {0.0, 1.0, 0.5},   {2.0, 1.0, 2.5},   {1.3, 2.0, 1.25},
        {-1.3, 1.0, -2.5}, {-0.2, 1.0, -1.5}, {10.1, 0.5, 11.0}, {0.7, 3.0, 2.5 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " @" << c.scale);
        const QPointF p = peAdjusting(QPointF(c.value, c.value), c.scale);
        EXPECT_EQ(p.x(), double(float(c.expected)));
        EXPECT_EQ(p.y(), double(float(c.expected)));
    }
}

TEST(GeometryHelpers, OutliningRect)
{
    const QRectF r(0, 0, 10, 20);
    EXPECT_EQ(outliningRect(r, 0.0), r);
    EXPECT_EQ(outliningRect(r, kPi), r);
    EXPECT_EQ(outliningRect(r, -3.0 * kPi), r);

    const QRectF quarter = outliningRect(r, kPi / 2.0);
    EXPECT_NEAR(quarter.width(), 20.0, 1e-4);
    EXPECT_NEAR(quarter.height(), 10.0, 1e-4);
    EXPECT_NEAR(quarter.center().x(), 5.0, 1e-4);
    EXPECT_NEAR(quarter.center().y(), 10.0, 1e-4);

    const QRectF square = outliningRect(QRectF(-5, -5, 10, 10), kPi / 4.0);
    EXPECT_NEAR(square.width(), 10.0 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(square.height(), 10.0 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(square.x(), -5.0 * std::sqrt(2.0), 1e-4);
}

TEST(GeometryHelpers, NearestSquaresAndTheirOrder)
{
    const QPointF p(100, 50);
    const QList<QRectF> squares = buildNearestSquares(p, 4.0);
    ASSERT_EQ(squares.size(), 8);
    const int steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(squares[k].size(), QSizeF(4, 4));
        EXPECT_EQ(centerRect(squares[k]), QPointF(100 + 4 * steps[k][0], 50 + 4 * steps[k][1]));
        EXPECT_NE(centerRect(squares[k]), p);
    }

    // Sorted by distance from a point left of p: the left column first, the
    // middle left square before its diagonal neighbours.
    QList<QRectF> sorted = squares;
    const QPointF left(90, 50);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QRectF& a, const QRectF& b) {
        return sortFunctionDistanceCenterRectFromPoint(a, b, left) < 0;
    });
    EXPECT_EQ(centerRect(sorted[0]), QPointF(96, 50));
    EXPECT_EQ(centerRect(sorted[7]).x(), 104.0);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromPoint(squares[0], squares[2], p), 0);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromPoint(squares[1], squares[0], p), -1);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromPoint(squares[0], squares[1], p), 1);
}

TEST(GeometryHelpers, RotateCursorBySector)
{
    const int byCentre[8] = {259, 260, 261, 262, 263, 264, 257, 258};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const double centre = i * kPi / 4.0;
        EXPECT_EQ(lookRotateCursorByAngle(centre), byCentre[i]);
        EXPECT_EQ(lookRotateCursorByAngle(centre + 0.39), byCentre[i]);
        EXPECT_EQ(lookRotateCursorByAngle(centre - 0.39), byCentre[i]);
        EXPECT_EQ(lookRotateCursorByAngle(centre - 4.0 * kPi), byCentre[i]);
    }
    EXPECT_EQ(lookRotateCursorByAngle(kPi / 2.0), 261);
    EXPECT_EQ(lookRotateCursorByAngle(-kPi / 2.0), 257);
    EXPECT_EQ(lookRotateCursorByAngle(std::nextafter(2.0 * kPi, 0.0)), 259);
    EXPECT_EQ(lookRotateCursorByAngle(std::numeric_limits<double>::quiet_NaN()), 259);
}

TEST(GeometryHelpers, RotateCursorOnSectorBordersPicksANeighbour)
{
    for (int i = 0; i < 8; ++i) {
        const double border = i * kPi / 4.0 + kPi / 8.0;
        for (double a : {border, std::nextafter(border, 0.0), std::nextafter(border, 10.0)}) {
            SCOPED_TRACE(a);
            const int cursor = lookRotateCursorByAngle(a);
            const int before = 257 + (i + 2) % 8;
            const int after = 257 + (i + 3) % 8;
            EXPECT_TRUE(cursor == before || cursor == after) << cursor;
        }
    }
}

} // namespace
