#include "model/QVComponentGeometry.h"

#include <QList>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// A page object as the set operations see it: bounds, angle and flips with
// the base class's rules for negative sizes and angles.
class Box
{
public:
    Box(double x, double y, double w, double h, double angle = 0.0)
        : x(x), y(y), w(w), h(h), angle(angle)
    {}

    double GetOriginX() const { return x; }
    double GetOriginY() const { return y; }
    double GetSizeX() const { return w; }
    double GetSizeY() const { return h; }
    double GetAngle() const { return angle; }

    void SetOrigin(double nx, double ny)
    {
        x = nx;
        y = ny;
        ++changes;
    }
    void SetSize(double nw, double nh)
    {
        if (nw < 0) {
            flipX = !flipX;
            SetOrigin(x + nw, y);
            nw = -nw;
        }
        if (nh < 0) {
            flipY = !flipY;
            SetOrigin(x, y + nh);
            nh = -nh;
        }
        w = nw;
        h = nh;
        ++changes;
    }
    void SetAngle(double a)
    {
        if (a < -kPi || a > kPi) {
            double whole = 0.0;
            double f = std::modf((a + kPi) / (2.0 * kPi), &whole);
            if (f < 0) {
                f += 1.0;
            }
            if (f == 0.0 && whole > 0) {
                f = 1.0;
            }
            a = f * 2.0 * kPi - kPi;
        }
        angle = a;
        ++changes;
    }

    void GetDrawRect(double* l, double* t, double* r, double* b, bool first, bool unrotated)
    {
        lastDrawFlag = first;
        *l = x - 1;
        *t = y - 1;
        *r = x + w + 1;
        *b = y + h + 1;
        EXPECT_FALSE(unrotated);
    }

    QList<Box*> GetRespondingComponents(int situation)
    {
        if (situation == 1 && !members.isEmpty()) {
            QList<Box*> leaves;
            for (Box* m : members) {
                leaves += m->GetRespondingComponents(situation);
            }
            return leaves;
        }
        return {this};
    }

    double x, y, w, h, angle;
    bool flipX = false, flipY = false;
    int changes = 0;
    bool lastDrawFlag = false;
    QList<Box*> members;
};

static_assert(QVGeometryComponent<Box>);
static_assert(QVComponentList<QList<Box*>>);
static_assert(QVComponentList<std::vector<Box*>>);

QVNewObjectsGeometry cornersOf(const Box& b)
{
    return QVNewFromOldObjectsGeometry({QVMakeRect(b.x, b.y, b.w, b.h), b.angle});
}

void expectBox(const Box& b, double x, double y, double w, double h)
{
    EXPECT_NEAR(b.x, x, 1e-9);
    EXPECT_NEAR(b.y, y, 1e-9);
    EXPECT_NEAR(b.w, w, 1e-9);
    EXPECT_NEAR(b.h, h, 1e-9);
}

TEST(QVComponentGeometry, BoundsOfComponents)
{
    Box a(0, 0, 10, 10), b(20, 20, 10, 10);
    const auto bounds = QVBoundsOfComponents(QList<Box*>{&a, &b});
    ASSERT_TRUE(bounds.has_value());
    EXPECT_TRUE(rectsEqual(*bounds, QVMakeRect(0, 0, 30, 30)));

    // Turned objects count with their turned corners.
    Box turned(0, 0, 10, 10, kPi / 4.0);
    const auto diamond = QVBoundsOfComponents(std::vector<Box*>{&turned});
    ASSERT_TRUE(diamond.has_value());
    EXPECT_NEAR(diamond->size.width, 10.0 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(QVMidX(*diamond), 5.0, 1e-9);

    // No objects, no bounds.
    EXPECT_FALSE(QVBoundsOfComponents(QList<Box*>{}).has_value());
}

TEST(QVComponentGeometry, TranslateAndRotateSets)
{
    Box a(0, 0, 10, 10), b(20, 20, 10, 10);
    const QList<Box*> set{&a, &b};
    ASSERT_TRUE(QVTranslatePointsOfComponents(set, 5, -5));
    expectBox(a, 5, -5, 10, 10);
    expectBox(b, 25, 15, 10, 10);

    // A quarter turn about the middle of both: they swap places diagonally and
    // each turns by π/2 about its own centre.
    Box c(0, 0, 10, 10), d(20, 20, 10, 10);
    ASSERT_TRUE(QVRotatePointsOfComponents(QList<Box*>{&c, &d}, kPi / 2.0, QVPoint{15, 15}));
    EXPECT_NEAR(c.x + c.w / 2, 25.0, 1e-9);
    EXPECT_NEAR(c.y + c.h / 2, 5.0, 1e-9);
    EXPECT_NEAR(d.x + d.w / 2, 5.0, 1e-9);
    EXPECT_NEAR(d.y + d.h / 2, 25.0, 1e-9);
    EXPECT_TRUE(anglesEqual(c.angle, kPi / 2.0));
    EXPECT_NEAR(c.w, 10.0, 1e-9);
    const auto bounds = QVBoundsOfComponents(QList<Box*>{&c, &d});
    EXPECT_TRUE(rectsEqual(*bounds, QVMakeRect(0, 0, 30, 30)));

    // Setting an unchanged geometry changes nothing on the object.
    Box e(1, 2, 3, 4);
    QVSetGeomForComp(QVOldObjectsGeometry{QVMakeRect(1, 2, 3, 4 + 1e-12), 2.0 * kPi}, &e);
    EXPECT_EQ(e.changes, 0);
}

TEST(QVComponentGeometry, UnevenScalingKeepsTurnedMembersRectangular)
{
    Box plain(0, 0, 10, 10);
    Box turned(40, 0, 30, 10, kPi / 6.0);
    const QVPoint centre{0, 0};
    QVNewObjectsGeometry stretched = cornersOf(turned);
    for (QVPoint& p : stretched.points) {
        p = QVScalePoint(p, 2.0, 1.0, centre);
    }
    const QVRect stretchedOutline = QVOutliningRect(stretched);

    ASSERT_TRUE(QVScalePointsOfComponents(QList<Box*>{&plain, &turned}, 2.0, 1.0, centre));
    expectBox(plain, 0, 0, 20, 10);

    // The turned member is a rectangle inscribed in the stretched outline,
    // with a new angle.
    const QVNewObjectsGeometry now = cornersOf(turned);
    EXPECT_TRUE(isRectangle(now));
    EXPECT_TRUE(rectsEqual(QVOutliningRect(now), stretchedOutline));
    for (const QVPoint& p : now.points) {
        const bool onSide = doublesEqual(p.x, QVMinX(stretchedOutline)) ||
                            doublesEqual(p.x, QVMaxX(stretchedOutline)) ||
                            doublesEqual(p.y, QVMinY(stretchedOutline)) ||
                            doublesEqual(p.y, QVMaxY(stretchedOutline));
        EXPECT_TRUE(onSide) << p.x << "," << p.y;
    }
    EXPECT_FALSE(anglesEqual(turned.angle, kPi / 6.0));
    EXPECT_GT(turned.angle, 0.0);
    EXPECT_LT(turned.angle, kPi / 6.0);
    EXPECT_FALSE(turned.flipX || turned.flipY);
}

TEST(QVComponentGeometry, OneRefusingMemberLeavesTheWholeSetUnchanged)
{
    Box wide(0, 0, 50, 20);
    Box thin(60, 0, 0.005, 20);
    ASSERT_FALSE(QVScalePointsOfComponents(QList<Box*>{&wide, &thin}, 1.0, 2.0, QVPoint{0, 0}));
    EXPECT_EQ(wide.changes, 0);
    EXPECT_EQ(thin.changes, 0);
    expectBox(wide, 0, 0, 50, 20);

    QVOldObjectsGeometry g;
    EXPECT_FALSE(QVGetNewObjectGeometry(&thin, 1.0, 2.0, QVPoint{0, 0}, g));
    EXPECT_TRUE(QVGetNewObjectGeometry(&wide, 1.0, 2.0, QVPoint{0, 0}, g));
    EXPECT_TRUE(rectsEqual(g.rect, QVMakeRect(0, 0, 50, 40)));
    EXPECT_EQ(wide.changes, 0);
}

TEST(QVComponentGeometry, MirroringASet)
{
    // Left–right about the middle of the pair: the first box lands where the
    // second was horizontally, turned by π with its vertical flip toggled.
    Box a(0, 0, 10, 10), b(20, 20, 10, 10);
    ASSERT_TRUE(QVScalePointsOfComponents(QList<Box*>{&a, &b}, -1.0, 1.0, QVPoint{15, 15}));
    expectBox(a, 20, 0, 10, 10);
    expectBox(b, 0, 20, 10, 10);
    EXPECT_TRUE(anglesEqual(a.angle, kPi));
    EXPECT_TRUE(a.flipY);
    EXPECT_FALSE(a.flipX);

    // Top–bottom: no turn, the vertical flip toggles through the negative height.
    Box c(0, 0, 10, 20);
    ASSERT_TRUE(QVScalePointsOfComponents(QList<Box*>{&c}, 1.0, -1.0, QVPoint{0, 30}));
    expectBox(c, 0, 40, 10, 20);
    EXPECT_TRUE(anglesEqual(c.angle, 0.0));
    EXPECT_TRUE(c.flipY);

    // Mirrored twice: back where it started.
    Box d(5, 5, 10, 20, kPi / 5.0);
    ASSERT_TRUE(QVScalePointsOfComponents(QList<Box*>{&d}, -1.0, 1.0, QVPoint{0, 0}));
    ASSERT_TRUE(QVScalePointsOfComponents(QList<Box*>{&d}, -1.0, 1.0, QVPoint{0, 0}));
    expectBox(d, 5, 5, 10, 20);
    EXPECT_TRUE(anglesEqual(d.angle, kPi / 5.0));
    EXPECT_FALSE(d.flipY);
}

TEST(QVComponentGeometry, DegenerateGeometryIsRefusedNotThrown)
{
    // A sliver a million points long and 1e-7 high, turned by 1 rad and placed
    // so that its first corner is near the origin: its corners are distinct,
    // but two of the directions from the first corner are equal within the
    // angle tolerance. The conversion back cannot decide the turn; the edit is
    // refused instead of throwing out of the operation.
    const double w = 1e6, h = 1e-7, a = 1.0;
    const double cx = std::cos(a) * w / 2 - std::sin(a) * h / 2;
    const double cy = std::sin(a) * w / 2 + std::cos(a) * h / 2;
    Box sliver(cx - w / 2, cy - h / 2, w, h, a);
    Box normal(0, 0, 10, 10);
    const QList<Box*> set{&normal, &sliver};
    EXPECT_NO_THROW(EXPECT_FALSE(QVTranslatePointsOfComponents(set, 1, 1)));
    EXPECT_NO_THROW(EXPECT_FALSE(QVRotatePointsOfComponents(set, 0.5, QVPoint{0, 0})));
    EXPECT_EQ(normal.changes, 0);
    EXPECT_EQ(sliver.changes, 0);

    // The same figure without the sliver moves as usual.
    EXPECT_TRUE(QVTranslatePointsOfComponents(QList<Box*>{&normal}, 1, 1));
    expectBox(normal, 1, 1, 10, 10);
}

TEST(QVComponentGeometry, CenterOfGravity)
{
    Box a(0, 0, 10, 10), b(20, 0, 10, 10);
    QVPoint c;
    ASSERT_TRUE(QVCenterOfGravity(QList<Box*>{&a, &b}, c));
    EXPECT_NEAR(c.x, 15.0, 1e-9);
    EXPECT_NEAR(c.y, 5.0, 1e-9);

    // A triangle of three points' boxes: the hull's centroid, not the corners' mean.
    Box p(0, 0, 0, 0), q(30, 0, 0, 0), r(0, 30, 0, 0), inner(5, 5, 1, 1);
    ASSERT_TRUE(QVCenterOfGravity(QList<Box*>{&p, &q, &r, &inner}, c));
    EXPECT_NEAR(c.x, 10.0, 1e-9);
    EXPECT_NEAR(c.y, 10.0, 1e-9);

    Box flat1(0, 0, 10, 0), flat2(20, 0, 10, 0);
    EXPECT_FALSE(QVCenterOfGravity(QList<Box*>{&flat1, &flat2}, c));
    EXPECT_FALSE(QVCenterOfGravity(QList<Box*>{}, c));
}

TEST(QVComponentGeometry, ResizeWithGroupSize)
{
    Box member(10, 10, 10, 10);
    QVResizeWithGroupSize(&member, 0, 0, 20, 20, 100, 100, 40, 20);
    expectBox(member, 120, 110, 20, 10);
}

TEST(QVComponentGeometry, BoundsAndRespondingObjectsOfLists)
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, QList<Box*>{}, true);
    EXPECT_EQ(minX, 1000000.0);
    EXPECT_EQ(minY, 1000000.0);
    EXPECT_EQ(maxX, -1000000.0);
    EXPECT_EQ(maxY, -1000000.0);

    Box a(0, 0, 10, 10), b(20, 30, 10, 10);
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, QList<Box*>{&a, &b}, true);
    EXPECT_EQ(minX, -1.0);
    EXPECT_EQ(minY, -1.0);
    EXPECT_EQ(maxX, 31.0);
    EXPECT_EQ(maxY, 41.0);
    EXPECT_FALSE(a.lastDrawFlag); // the flag is handed on inverted
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, QList<Box*>{&a}, false);
    EXPECT_TRUE(a.lastDrawFlag);

    double untouched = 7;
    GetBoundForComponents(&untouched, nullptr, &maxX, &maxY, QList<Box*>{&a}, false);
    EXPECT_EQ(untouched, 7);

    // Groups dissolve into their leaves for situation 1, in list order.
    Box leaf1(0, 0, 1, 1), leaf2(0, 0, 1, 1), leaf3(0, 0, 1, 1), single(0, 0, 1, 1);
    Box inner(0, 0, 1, 1), outer(0, 0, 1, 1);
    inner.members = {&leaf2, &leaf3};
    outer.members = {&leaf1, &inner};
    const QList<Box*> list{&outer, &single};
    EXPECT_EQ(GetRespondingComponentsFromComponents(list, 1),
              (QList<Box*>{&leaf1, &leaf2, &leaf3, &single}));
    EXPECT_EQ(GetRespondingComponentsFromComponents(list, 0), list);
}

} // namespace
