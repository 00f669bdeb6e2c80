/*
 * Checks the geometry of each collage kind on the format class alone, and then the window that
 * previews it. A helper sets type, size, count and spacing and lays out the frames, and the tests
 * compare boxes, centres, areas and outlines with values worked out from the collage size. Collage
 * coordinates have y growing upwards, so the top of a QRectF is the lower edge on screen and
 * positive angles run counter-clockwise. The window test flips y when it looks up pixels.
 */
#include "catalogs/CCCollageFormat.h"
#include "catalogs/ui/CCCollageGeneratorController.h"
#include "catalogs/ui/CCCollageGeneratorView.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainterPath>
#include <QPushButton>
#include <QTest>
#include <QTransform>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <set>

namespace {

constexpr double kPi = std::numbers::pi;

// The settings go in first and rearrangeElements comes last, since it lays out the frames from
// them. The defaults give a square collage without gaps, where sizes are easy to work out.
CCCollageFormat collage(int type, unsigned count, QSizeF size = {400, 400}, double spacing = 0)
{
    CCCollageFormat format;
    format.setType(type);
    format.setSize(size);
    format.setElementCount(count);
    format.setGridSpacing(spacing);
    format.rearrangeElements();
    return format;
}

QPointF centre(const CCCollageElementFormat& e)
{
    return e.box().center();
}

// The frame's outline placed in collage coordinates, turned about its box's
// centre as the preview draws it.
QPainterPath placedPath(const CCCollageElementFormat& e)
{
    // QTransform applies the last call first: the outline is moved so that its centre is the
    // origin, turned, moved back and then placed at the frame's position. In another order the
    // frame would turn about a corner or about the collage's origin.
    QTransform t;
    t.translate(e.x(), e.y());
    t.translate(e.width() / 2, e.height() / 2);
    t.rotateRadians(e.angle());
    t.translate(-e.width() / 2, -e.height() / 2);
    return t.map(e.elementSurfacePathForRect(QRectF(0, 0, e.width(), e.height()), 1).painterPath());
}

// Adds the plain box areas and ignores angles, which suits the mosaics, whose frames are compared
// with the collage's area.
double area(const std::vector<CCCollageElementFormat>& frames)
{
    double sum = 0;
    for (const CCCollageElementFormat& e : frames)
        sum += e.width() * e.height();
    return sum;
}

} // namespace

// Asking for 7 gives 4 columns and 2 rows, so the count becomes 8. There is a gap at both edges as
// well as between frames, hence columns + 1 gaps: each frame is (300 - 5 * 4) / 4 = 70 wide and
// (200 - 3 * 4) / 2 = 94 high.
TEST(Collage, GridTakesTheMostEvenSplitAndRaisesTheCountToFillIt)
{
    struct Row
    {
        unsigned asked;
        int cols;
        int rows;
    };
    const Row table[] = {{1, 1, 1}, {2, 2, 1},  {3, 3, 1},  {4, 2, 2},  {5, 3, 2}, {7, 4, 2},
                         {9, 3, 3}, {10, 5, 2}, {11, 4, 3}, {12, 4, 3}, {13, 5, 3}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.asked);
        const CCCollageFormat format = collage(CCCollageFormat::kGrid, row.asked, {300, 200}, 4);
        ASSERT_EQ(format.elementArray().size(), size_t(row.cols * row.rows));
        EXPECT_EQ(format.elementCount(), unsigned(row.cols * row.rows));
        const CCCollageElementFormat& first = format.elementArray().front();
        EXPECT_NEAR(first.width(), (300 - (row.cols + 1) * 4.0) / row.cols, 1e-9);
        EXPECT_NEAR(first.height(), (200 - (row.rows + 1) * 4.0) / row.rows, 1e-9);
        EXPECT_EQ(first.box().topLeft(), QPointF(4, 4)) << "row 0 at the bottom, column 0 left";
        const CCCollageElementFormat& last = format.elementArray().back();
        // The far edges are the collage's size less one gap, 300 - 4 and 200 - 4, which shows that
        // the frames and gaps fill it.
        EXPECT_NEAR(last.box().right(), 296, 1e-9);
        EXPECT_NEAR(last.box().bottom(), 196, 1e-9);
    }
    // Zero frames is a valid request with an empty result, not a division by zero.
    EXPECT_TRUE(collage(CCCollageFormat::kGrid, 0).elementArray().empty());
}

TEST(Collage, MosaicsSplitTheWholeCollage)
{
    // The recursive split for counts without a table row: the frames tile the
    // collage exactly.
    for (unsigned n : {4u, 7u, 8u}) {
        SCOPED_TRACE(n);
        const CCCollageFormat format = collage(CCCollageFormat::kMosaic, n, {600, 300});
        ASSERT_EQ(format.elementArray().size(), n);
        EXPECT_NEAR(area(format.elementArray()), 600 * 300, 1e-6);
    }
    // Three frames on a wide collage: one in the left two thirds.
    const CCCollageFormat wide = collage(CCCollageFormat::kMosaic, 3, {600, 300});
    ASSERT_EQ(wide.elementArray().size(), 3u);
    // Two thirds of 600 is 400, and the first frame takes the full height. The other two have to
    // start at x = 400 or further right.
    EXPECT_EQ(wide.elementArray()[0].box(), QRectF(0, 0, 400, 300));
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(wide.elementArray()[size_t(i)].x(), 400 - 1e-9);

    // Table counts on a tall or square collage: the groups one above the
    // other, every frame with an area, together covering the collage.
    for (unsigned n : {2u, 3u, 5u, 6u, 9u, 10u, 12u}) {
        SCOPED_TRACE(n);
        const CCCollageFormat tall = collage(CCCollageFormat::kMosaic, n, {300, 600});
        ASSERT_EQ(tall.elementArray().size(), n);
        for (const CCCollageElementFormat& e : tall.elementArray()) {
            // A frame without width or height would not change the sum of the areas, so each side
            // is tested by itself.
            EXPECT_GT(e.width(), 0);
            EXPECT_GT(e.height(), 0);
        }
        EXPECT_NEAR(area(tall.elementArray()), 300 * 600, 1e-6);
    }
}

TEST(Collage, FrameMosaicSharesTheFramesAmongFourBands)
{
    // The four shares add up to the count: 8 + 8 + 4 + 4 is 24, and 8 + 3 + 2 + 2 is 15. Uneven
    // counts give the earlier bands more.
    EXPECT_EQ(CCCollageFormat::frameMosaicShares(8), (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(CCCollageFormat::frameMosaicShares(24), (std::array<int, 4>{8, 8, 4, 4}));
    EXPECT_EQ(CCCollageFormat::frameMosaicShares(15), (std::array<int, 4>{8, 3, 2, 2}));

    const CCCollageFormat format = collage(CCCollageFormat::kFrameMosaic, 8, {400, 400});
    // The centre comes on top of the requested count, so asking for 8 gives 9 frames.
    ASSERT_EQ(format.elementArray().size(), 9u);
    EXPECT_EQ(format.elementArray()[0].box(), QRectF(100, 100, 200, 200)) << "the centre first";
    // In order: left, right, top and bottom, with the top at y = 300 because y grows upwards. The
    // side bands take the full height and the other two fit between them, so no frame centre can
    // count in two bands.
    const QRectF bands[] = {
        {0, 0, 100, 400}, {300, 0, 100, 400}, {100, 300, 200, 100}, {100, 0, 200, 100}};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        int inside = 0;
        for (size_t i = 1; i < format.elementArray().size(); ++i)
            inside += bands[band].contains(centre(format.elementArray()[i])) ? 1 : 0;
        EXPECT_EQ(inside, 2);
    }
}

TEST(Collage, CircleStarSatellitesTouchTheCentreAndStartStraightAbove)
{
    for (unsigned n : {5u, 6u, 8u}) {
        SCOPED_TRACE(n);
        const CCCollageFormat format = collage(CCCollageFormat::kCircleStar, n, {500, 300});
        ASSERT_EQ(format.elementArray().size(), n + 1);
        const CCCollageElementFormat& middle = format.elementArray()[0];
        EXPECT_EQ(middle.elementType(), CCCollageElementFormat::kOval);
        // The middle circle's diameter is half the shorter side of the collage, 300 / 2.
        EXPECT_NEAR(middle.width(), 150, 1e-9);
        EXPECT_EQ(centre(middle), QPointF(250, 150));
        for (size_t i = 1; i <= n; ++i) {
            const CCCollageElementFormat& satellite = format.elementArray()[i];
            const QPointF d = centre(satellite) - centre(middle);
            // Two circles touch when the distance of their centres is the sum of their radii.
            EXPECT_NEAR(std::hypot(d.x(), d.y()), middle.width() / 2 + satellite.width() / 2, 0.01);
        }
        const QPointF first = centre(format.elementArray()[1]) - centre(middle);
        // With an even count of six or more the ring is turned by half a step, so that two
        // satellites stand on either side of the vertical. For 6 the first is at 90 + 30 = 120
        // degrees and the next 60 degrees further; for 5 the first is at 90 degrees exactly.
        const double expected = (n % 2 == 0 && n >= 6) ? kPi / 2 + kPi / n : kPi / 2;
        EXPECT_NEAR(std::atan2(first.y(), first.x()), expected, 1e-9);
        const QPointF second = centre(format.elementArray()[2]) - centre(middle);
        EXPECT_NEAR(std::atan2(second.y(), second.x()), expected + 2 * kPi / n, 1e-9)
            << "counter-clockwise";
    }
}

TEST(Collage, SectorDiscsCoverTheDisc)
{
    for (int type :
         {int(CCCollageFormat::kCircleSectorDonut), int(CCCollageFormat::kCircleSectorLemon)}) {
        for (unsigned asked : {2u, 6u}) {
            SCOPED_TRACE(testing::Message() << type << " " << asked);
            const CCCollageFormat format = collage(type, asked, {500, 400});
            // Fewer than four sectors are raised to four, so asking for 2 gives 4 frames, while 6
            // stays 6.
            const size_t k = std::max<size_t>(asked, 4);
            ASSERT_EQ(format.elementArray().size(), k);
            // The disc is 320 across, four fifths of the shorter side, about (250, 200). The first
            // box therefore starts at x = 250 - 160 = 90 and reaches from the middle up to y =
            // 360, for four sectors and for six alike.
            EXPECT_EQ(format.elementArray()[0].box(), QRectF(90, 200, 160, 160))
                << "the disc's upper left quarter";
            EXPECT_NEAR(format.elementArray()[0].angle(), -kPi / 2, 1e-9);
            QPainterPath disc;
            for (const CCCollageElementFormat& e : format.elementArray()) {
                EXPECT_EQ(e.elementType(), CCCollageElementFormat::kCircleSector);
                disc = disc.united(placedPath(e));
            }
            // D = 320 about (250, 200): sample points all round the disc.
            for (int step = 0; step < 36; ++step) {
                // The steps are ten degrees apart and the added 0.05 moves them off the round
                // angles, away from the seams between sectors, where contains could go either way.
                const double a = step * 2 * kPi / 36 + 0.05;
                // The disc's radius is 160. A distance of 120 lies in its outer half and 40 in its
                // inner half, and 175 further down lies outside.
                const QPointF outer(250 + 120 * std::cos(a), 200 + 120 * std::sin(a));
                const QPointF inner(250 + 40 * std::cos(a), 200 + 40 * std::sin(a));
                EXPECT_TRUE(disc.contains(outer)) << step;
                EXPECT_EQ(disc.contains(inner), type == CCCollageFormat::kCircleSectorDonut)
                    << "the lemon lacks the inner half " << step;
                EXPECT_FALSE(
                    disc.contains(QPointF(250 + 175 * std::cos(a), 200 + 175 * std::sin(a))));
            }
        }
    }
}

// One full turn is added or taken away until the angle lies between -pi and pi: 3 * pi / 2 becomes
// -pi / 2. Both ends belong to the range and keep their sign, so -pi is not turned into pi.
TEST(Collage, AnglesWrapIntoOneTurn)
{
    const struct
    {
        double in;
        double out;
    } table[] = {
        {3 * kPi, kPi}, {-3 * kPi, -kPi}, {3 * kPi / 2, -kPi / 2}, {kPi, kPi},
        {-kPi, -kPi},   {0.5, 0.5},       {5 * kPi / 2, kPi / 2},  {-5 * kPi / 2, -kPi / 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.in);
        CCCollageElementFormat e;
        e.setAngle(row.in);
        EXPECT_NEAR(e.angle(), row.out, 1e-12);
    }
}

TEST(Collage, PicturePileUsesItsEngineForEveryFrame)
{
    CCCollageFormat format;
    format.setType(CCCollageFormat::kPicturePile);
    format.setSize({600, 300});
    format.setElementCount(60);
    unsigned seed = 1;
    int engines = 0;
    // The seeds 1, 2, 3 and so on make each run use the same engines. The counter shows how often
    // the format asked for one.
    format.setEngineFactory([&] {
        ++engines;
        return std::mt19937(seed++);
    });
    format.rearrangeElements();
    ASSERT_EQ(format.elementArray().size(), 60u);
    EXPECT_EQ(engines, 60) << "a fresh source for each frame";
    std::set<long> turns;
    for (const CCCollageElementFormat& e : format.elementArray()) {
        EXPECT_EQ(e.box().size(), QSizeF(250, 150));
        EXPECT_GE(e.x(), 0);
        EXPECT_LE(e.x(), 400);
        EXPECT_GE(e.y(), 0);
        EXPECT_LE(e.y(), 200);
        EXPECT_EQ(e.x(), std::floor(e.x()));
        // Angles are rounded to whole degrees. Comparing the set for equality demands that -1, 0
        // and 1 each occur, not merely that nothing else does.
        turns.insert(std::lround(e.angle() * 180 / kPi));
    }
    EXPECT_EQ(turns, (std::set<long>{-1, 0, 1}));
}

TEST(Collage, BadInputGivesNoFramesAndBadIndexesAreRefused)
{
    // 7 and -1 lie just outside the range of types at either end. They and a collage without a
    // size give an empty array, so callers can draw the result without a special case.
    EXPECT_TRUE(collage(7, 4).elementArray().empty());
    EXPECT_TRUE(collage(-1, 4).elementArray().empty());
    for (int type = 0; type < CCCollageFormat::kTypeCount; ++type)
        EXPECT_TRUE(collage(type, 4, {0, 0}).elementArray().empty()) << type;

    CCCollageFormat format = collage(CCCollageFormat::kGrid, 4);
    EXPECT_EQ(format.elementAtIndex(4), nullptr);
    EXPECT_EQ(format.elementAtIndex(-1), nullptr);
    ASSERT_NE(format.elementAtIndex(3), nullptr);
    // Removing at an index out of range does nothing, and the count of four stays.
    format.removeElementAtIndex(9);
    format.removeElementAtIndex(-1);
    EXPECT_EQ(format.elementArray().size(), 4u);
    format.removeElementAtIndex(0);
    EXPECT_EQ(format.elementArray().size(), 3u);

    // The setter limits the count itself, before a layout could try to make millions of frames.
    format.setElementCount(5'000'000);
    EXPECT_EQ(format.elementCount(), CCCollageFormat::kMaximumElementCount);
}

TEST(CollageWindow, PreviewsEveryChangeAndOnlyCloses)
{
    CCCollageGeneratorController::showWindow();
    CCCollageGeneratorController* window =
        CCCollageGeneratorController::sharedCollageGeneratorController();
    ASSERT_EQ(window, CCCollageGeneratorController::sharedCollageGeneratorController());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    auto* popup = window->findChild<QComboBox*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->count(), 7);
    EXPECT_EQ(popup->itemText(5), "Circle Sector Donut");
    EXPECT_EQ(popup->itemData(5).toInt(), 5);
    EXPECT_EQ(popup->currentData().toInt(), CCCollageFormat::kGrid);

    // A frame mosaic: red centre, blue frames around it.
    popup->setCurrentIndex(CCCollageFormat::kFrameMosaic);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // test emits the signal itself.
    emit popup->activated(CCCollageFormat::kFrameMosaic);
    CCCollageGeneratorView* view = window->collageGeneratorView();
    EXPECT_EQ(window->collageFormat().type(), CCCollageFormat::kFrameMosaic);
    // The picture is grabbed after the format has changed, and the frames are read from the same
    // window, so the points looked up belong to the layout drawn.
    const QImage shot = view->grab().toImage();
    const CCCollageFormat& format = window->collageFormat();
    ASSERT_GE(format.elementArray().size(), 2u);
    const auto pixel = [&](const CCCollageElementFormat& e) {
        const QPointF c = centre(e);
        // The collage's y grows upwards.
        return shot.pixelColor(int(c.x()), int(view->height() - c.y()));
    };
    EXPECT_EQ(pixel(format.elementArray()[0]), QColor(Qt::red));
    EXPECT_EQ(pixel(format.elementArray()[1]), QColor(Qt::blue));

    // Another kind redraws: a circle star leaves the corners white.
    popup->setCurrentIndex(CCCollageFormat::kCircleStar);
    emit popup->activated(CCCollageFormat::kCircleStar);
    const QImage star = view->grab().toImage();
    EXPECT_EQ(star.pixelColor(6, 6), QColor(Qt::white));
    EXPECT_EQ(star.pixelColor(view->width() / 2, view->height() / 2), QColor(Qt::red));

    QPushButton* ok = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == "OK")
            ok = button;
    }
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // The controller is shared and closing only hides its window, so the chosen kind is still
    // there afterwards.
    EXPECT_EQ(window->collageFormat().type(), CCCollageFormat::kCircleStar)
        << "the choices stay for the next showing";
}
