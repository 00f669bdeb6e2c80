// The path wrapper of the platform layer: arcs in degrees on a y-down page,
// tangent arcs, flattening, winding rules and the stroke attributes it hands
// to Qt.

#include "platform/graphics/BezierPath.h"

#include "drawing/tests/DrawingTestHelpers.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using platform::BezierPath;

namespace {

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Every point of the flattened outline.
std::vector<QPointF> outlinePoints(const BezierPath& path, double flatness = 0.05)
{
    std::vector<QPointF> points;
    const BezierPath flat = path.flattened(flatness);
    for (const BezierPath::Element& e : flat.elements()) {
        EXPECT_NE(e.type, BezierPath::ElementType::CurveTo);
        points.push_back(e.points[0]);
    }
    return points;
}

} // namespace

TEST(BezierPathTest, ArcAnglesAreDegreesTowardPlusYAndClockwiseDecreases)
{
    // From the top of the circle (270 degrees on a y-down page) clockwise to
    // the left (180): the quarter in the upper left.
    BezierPath path;
    const QPointF c(100, 100);
    path.appendArc(c, 100, 270, 180, true);
    ASSERT_GE(path.elementCount(), 2);
    EXPECT_EQ(path.elementAt(0).type, BezierPath::ElementType::MoveTo);
    EXPECT_NEAR(path.elementAt(0).points[0].x(), 100, 1e-9);
    EXPECT_NEAR(path.elementAt(0).points[0].y(), 0, 1e-9);
    EXPECT_NEAR(path.currentPoint().x(), 0, 1e-9);
    EXPECT_NEAR(path.currentPoint().y(), 100, 1e-9);
    for (const QPointF& p : outlinePoints(path)) {
        EXPECT_NEAR(distance(p, c), 100, 0.1);
        EXPECT_LE(p.x(), 100 + 1e-9);
        EXPECT_LE(p.y(), 100 + 1e-9);
    }

    // Counterclockwise from 90 (bottom) to 270 (top) passes the left side.
    BezierPath half;
    half.appendArc(QPointF(50, 50), 50, 90, 270, false);
    const QRectF b = half.bounds();
    EXPECT_NEAR(b.left(), 0, 0.01);
    EXPECT_NEAR(b.right(), 50, 0.01);
    EXPECT_NEAR(b.top(), 0, 0.01);
    EXPECT_NEAR(b.bottom(), 100, 0.01);

    // A sweep that wraps past 360: 146 up to 125 counterclockwise is 339 degrees.
    BezierPath callout;
    callout.appendArc(QPointF(0, 0), 10, 146, 125, false);
    EXPECT_NEAR(callout.bounds().width(), 20, 0.01);

    // With a current point the arc is joined to it by a line.
    BezierPath joined;
    joined.moveTo(QPointF(0, 0));
    joined.appendArc(QPointF(50, 50), 10, 0, 90, false);
    EXPECT_EQ(joined.elementAt(1).type, BezierPath::ElementType::LineTo);
    EXPECT_NEAR(joined.elementAt(1).points[0].x(), 60, 1e-9);

    // A full turn is a whole circle; hostile input adds nothing.
    BezierPath full;
    full.appendArc(QPointF(0, 0), 10, 0, 360, false);
    EXPECT_NEAR(full.bounds().height(), 20, 0.01);
    BezierPath bad;
    bad.appendArc(QPointF(NAN, 0), 10, 0, 90, false);
    bad.appendArc(QPointF(0, 0), INFINITY, 0, 90, false);
    EXPECT_TRUE(bad.isEmpty());
}

TEST(BezierPathTest, TangentArcRoundsACorner)
{
    BezierPath path;
    path.moveTo(QPointF(0, 50));
    path.appendArcFromPoint(QPointF(0, 0), QPointF(50, 0), 20);
    ASSERT_GE(path.elementCount(), 3);
    EXPECT_EQ(path.elementAt(1).type, BezierPath::ElementType::LineTo);
    EXPECT_NEAR(path.elementAt(1).points[0].x(), 0, 1e-9);
    EXPECT_NEAR(path.elementAt(1).points[0].y(), 20, 1e-9);
    EXPECT_NEAR(path.currentPoint().x(), 20, 1e-9);
    EXPECT_NEAR(path.currentPoint().y(), 0, 1e-9);
    // The arc stays on the circle of radius 20 about (20, 20).
    const std::vector<QPointF> points = outlinePoints(path);
    for (size_t i = 2; i < points.size(); ++i)
        EXPECT_NEAR(distance(points[i], QPointF(20, 20)), 20, 0.05);

    // Collinear points and a zero radius give a plain line to the corner.
    BezierPath straight;
    straight.moveTo(QPointF(0, 0));
    straight.appendArcFromPoint(QPointF(10, 0), QPointF(20, 0), 5);
    EXPECT_EQ(straight.elementCount(), 2);
    EXPECT_EQ(straight.currentPoint(), QPointF(10, 0));
    BezierPath sharp;
    sharp.moveTo(QPointF(0, 10));
    sharp.appendArcFromPoint(QPointF(0, 0), QPointF(10, 0), 0);
    EXPECT_EQ(sharp.elementCount(), 2);
}

TEST(BezierPathTest, FlatteningKeepsTheOutlineWithinTheFlatness)
{
    BezierPath oval = BezierPath::ovalInRect(QRectF(0, 0, 200, 200));
    const BezierPath flat = oval.flattened(0.6);
    ASSERT_GT(flat.elementCount(), 8);
    EXPECT_EQ(flat.elementAt(flat.elementCount() - 1).type, BezierPath::ElementType::ClosePath);
    for (const BezierPath::Element& e : flat.elements()) {
        ASSERT_NE(e.type, BezierPath::ElementType::CurveTo);
        if (e.type != BezierPath::ElementType::ClosePath) {
            EXPECT_NEAR(distance(e.points[0], QPointF(100, 100)), 100, 0.6);
        }
    }
    // Finer flatness gives more segments.
    EXPECT_GT(oval.flattened(0.01).elementCount(), flat.elementCount());
}

TEST(BezierPathTest, WindingRules)
{
    // Two nested rectangles in the same direction.
    BezierPath path = BezierPath::rect(QRectF(0, 0, 100, 100));
    path.appendRect(QRectF(25, 25, 50, 50));
    EXPECT_EQ(path.windingRule(), BezierPath::WindingRule::NonZero);
    EXPECT_TRUE(path.containsPoint(QPointF(50, 50)));
    path.setWindingRule(BezierPath::WindingRule::EvenOdd);
    EXPECT_FALSE(path.containsPoint(QPointF(50, 50)));
    EXPECT_TRUE(path.containsPoint(QPointF(10, 50)));

    // An open subpath counts as closed.
    BezierPath open;
    open.moveTo(QPointF(0, 0));
    open.lineTo(QPointF(10, 0));
    open.lineTo(QPointF(10, 10));
    EXPECT_TRUE(open.containsPoint(QPointF(8, 3)));
}

TEST(BezierPathTest, StrokeAttributesBecomeAQtPen)
{
    BezierPath path;
    path.setLineWidth(2);
    path.setLineDash({14, 6, 2, 6}, 4);
    QPen pen = path.pen(QBrush(Qt::red));
    EXPECT_EQ(pen.widthF(), 2.0);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(pen.dashPattern(), (QList<qreal>{7, 3, 1, 3})); // in units of the width
    EXPECT_EQ(pen.dashOffset(), 2.0);
    EXPECT_EQ(pen.miterLimit(), 5.0); // measured from the joint, half of ours

    path.setLineDash({0, 0}, 0); // nothing to dash with: solid
    EXPECT_EQ(path.pen(QBrush(Qt::red)).style(), Qt::SolidLine);
}

TEST(BezierPathTest, StrokeFillAndTransform)
{
    QImage image = drawingtest::whiteImage(40, 40);
    {
        QPainter p(&image);
        p.setPen(Qt::red);
        p.setBrush(Qt::blue);
        BezierPath line;
        line.moveTo(QPointF(5, 10));
        line.lineTo(QPointF(35, 10));
        line.setLineWidth(4);
        line.stroke(p);
        BezierPath box = BezierPath::rect(QRectF(0, 0, 10, 10));
        box.transform(QTransform::fromTranslate(20, 20));
        EXPECT_EQ(box.bounds(), QRectF(20, 20, 10, 10));
        box.fill(p);
    }
    EXPECT_TRUE(drawingtest::near(image.pixel(20, 9), Qt::red));
    EXPECT_TRUE(drawingtest::near(image.pixel(3, 9), Qt::white)); // butt cap: no overshoot
    EXPECT_TRUE(drawingtest::near(image.pixel(25, 25), Qt::blue));
    EXPECT_TRUE(drawingtest::near(image.pixel(25, 15), Qt::white));
}
