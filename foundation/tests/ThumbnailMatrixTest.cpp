// The shared thumbnail grid: column fitting, hit testing against what is
// drawn, the selection modes, empty cells and the rubber band.

#include "foundation/ui/ThumbnailMatrix.h"

#include "foundation/ColumnFitting.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(FitColumns, GrowsAndShrinksLateAndNeverAgainstALiveResize)
{
    struct Case
    {
        double newWidth, oldWidth, pitch, grow, shrink;
        bool live;
        int current, expected;
    };
    const double third = 1.0 / 3, twoThirds = 2.0 / 3;
    const Case cases[] = {
        {600, 525, 175, third, twoThirds, true, 3, 4},  // rest 75 is above a third of 175
        {560, 600, 175, third, twoThirds, true, 4, 3},  // rest 35 is below two thirds
        {580, 525, 175, third, twoThirds, true, 3, 3},  // rest 55 is not above 58.3
        {650, 700, 175, third, twoThirds, true, 4, 4},  // two thirds of the fourth still fit
        {100, 0, 175, third, twoThirds, false, 0, 1},   // below one pitch: one column
        {100, 600, 175, third, twoThirds, true, 4, 1},  // also while narrowing
        {-20, 0, 175, third, twoThirds, false, 0, 1},   // no width at all
        {530, 525, 175, third, twoThirds, true, 4, 4},  // widening never drops a column
        {690, 700, 175, third, twoThirds, true, 3, 3},  // narrowing never adds one (fit: 4)
        {690, 700, 175, third, twoThirds, false, 3, 4}, // not live: the fit holds
        {600, 600, 175, third, twoThirds, true, 4, 4},  // same width: the count stays
        {(3 * 166 + 56), 0, 166, third, twoThirds, false, 0, 4}, // import grid pitch
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitColumns(c.newWidth, c.oldWidth, c.pitch, c.grow, c.shrink, c.live, c.current),
                  c.expected)
            << c.newWidth << " from " << c.oldWidth << " with " << c.current;
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// An import-sheet-like grid: 150 × 168 cells, 16 × 8 apart, 32, 16 in.
struct Grid : ::testing::Test
{
    ThumbnailMatrix matrix;

    void SetUp() override
    {
        matrix.setCellSize(QSizeF(150, 168));
        matrix.setSpacing(QSizeF(16, 8));
        matrix.setGridMargins(QMarginsF(32, 16, 0, 0));
        matrix.setColumnCount(3);
        matrix.setCount(7);
        matrix.resize(600, 400);
    }

    QPointF centre(int index) const
    {
        return matrix.contentToViewport(matrix.cellFrame(index).center());
    }
    void click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        clickAt(centre(index), modifiers);
    }
    void clickAt(const QPointF& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(matrix.viewport(), QEvent::MouseButtonPress, point, Qt::LeftButton,
                  Qt::LeftButton, modifiers);
        sendMouse(matrix.viewport(), QEvent::MouseButtonRelease, point, Qt::LeftButton,
                  Qt::NoButton, modifiers);
    }
    void drag(const QPointF& from, const QList<QPointF>& through)
    {
        sendMouse(matrix.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton,
                  Qt::LeftButton);
        for (const QPointF& p : through)
            sendMouse(matrix.viewport(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        sendMouse(matrix.viewport(), QEvent::MouseButtonRelease, through.last(), Qt::LeftButton,
                  Qt::NoButton);
    }
    QList<int> selected() const { return matrix.selectedIndexes(); }
};

TEST_F(Grid, HitTestingFollowsTheOffsetAndLeavesSpacingAndMarginsOut)
{
    EXPECT_EQ(matrix.rowCount(), 3);
    EXPECT_EQ(matrix.slotCount(), 9);
    EXPECT_EQ(matrix.cellFrame(4), QRectF(32 + 166, 16 + 176, 150, 168));
    EXPECT_EQ(matrix.contentSize(), QSizeF(32 + 3 * 150 + 2 * 16, 16 + 3 * 168 + 2 * 8));

    struct Probe
    {
        QPointF point;
        int index;
    };
    const Probe probes[] = {
        {{32, 16}, 0},
        {{32 + 149.5, 16 + 167.5}, 0},
        {{32 + 150.5, 20}, -1},                    // the spacing after column 0
        {{31.5, 20}, -1},                          // the left offset
        {{40, 15}, -1},                            // the top offset
        {{40, 16 + 168 + 4}, -1},                  // the spacing after row 0
        {{32 + 2 * 166 + 1, 16 + 2 * 176 + 1}, 8}, // an empty cell is still a cell
        {{40, 16 + 3 * 176 + 1}, -1},              // beyond the rows
        {{32 + 3 * 166 + 1, 20}, -1},              // beyond the columns
    };
    for (const Probe& p : probes)
        EXPECT_EQ(matrix.indexAt(p.point), p.index) << p.point.x() << ", " << p.point.y();
}

TEST_F(Grid, DrawsOnlyFilledCellsInViewWhereHitTestingFindsThem)
{
    std::set<int> painted;
    matrix.setBackgroundColor(Qt::white);
    matrix.setCellPainter([&](QPainter& painter, int index, const QRectF& frame, bool) {
        painted.insert(index);
        painter.fillRect(frame, QColor(0, 0, 200 + index));
    });
    matrix.resize(600, 300);
    matrix.show();
    // Scrolled so that rows 1 and 2 show: the translation must match the hit test.
    matrix.verticalScrollBar()->setValue(matrix.verticalScrollBar()->maximum());
    ASSERT_GT(matrix.verticalScrollBar()->value(), 100);
    painted.clear();
    const QImage image = matrix.viewport()->grab().toImage();

    EXPECT_EQ(painted.count(0), 0u) << "row 0 is out of view";
    EXPECT_EQ(painted.count(6), 1u);
    EXPECT_EQ(painted.count(7), 0u) << "empty cells are not drawn";
    const qreal ratio = image.devicePixelRatio();
    for (int index : {4, 6}) {
        const QPointF inside = centre(index);
        EXPECT_EQ(matrix.indexAt(matrix.viewportToContent(inside)), index);
        EXPECT_EQ(image.pixelColor((inside * ratio).toPoint()), QColor(0, 0, 200 + index));
    }
    // Just inside the top-left corner of a cell in full view, and just
    // outside it in the spacing.
    const QPointF corner = matrix.contentToViewport(matrix.cellFrame(6).topLeft());
    ASSERT_GT(corner.y(), 2);
    EXPECT_EQ(image.pixelColor(((corner + QPointF(0.5, 0.5)) * ratio).toPoint()),
              QColor(0, 0, 206));
    EXPECT_EQ(image.pixelColor(((corner - QPointF(1.5, 1.5)) * ratio).toPoint()),
              QColor(Qt::white));
    EXPECT_EQ(matrix.indexAt(matrix.viewportToContent(corner - QPointF(1.5, 1.5))), -1);
}

TEST_F(Grid, RadioModeSelectsOneCellAndKeepsIt)
{
    QSignalSpy clicks(&matrix, &ThumbnailMatrix::cellClicked);
    matrix.setSelectionMode(ThumbnailMatrix::SelectionMode::Radio);
    click(1);
    click(4, Qt::ControlModifier);
    EXPECT_EQ(selected(), QList<int>{4});
    click(4, Qt::ControlModifier); // no toggling off in a radio grid
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<int>{2});
    clickAt(QPointF(5, 5)); // the margin keeps the selection
    EXPECT_EQ(selected(), QList<int>{2});
    EXPECT_EQ(clicks.count(), 4);
}

TEST_F(Grid, ListModeTogglesAndExtendsByRunOrRectangle)
{
    matrix.setSelectionMode(ThumbnailMatrix::SelectionMode::List);
    click(1);
    click(4, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<int>{1, 4}));
    click(1, Qt::ControlModifier);
    EXPECT_EQ(selected(), QList<int>{4});

    click(1);
    click(3, Qt::ShiftModifier); // reading order 1 … 3
    EXPECT_EQ(selected(), (QList<int>{1, 2, 3}));
    matrix.setSelectionByRect(true);
    click(3, Qt::ShiftModifier); // the anchor stays at 1: columns 0-1 of rows 0-1
    EXPECT_EQ(selected(), (QList<int>{0, 1, 3, 4}));
    click(6, Qt::ShiftModifier | Qt::ControlModifier); // added: columns 0-1 of rows 0-2
    EXPECT_EQ(selected(), (QList<int>{0, 1, 3, 4, 6}));
}

TEST_F(Grid, EmptyCellsOfTheLastRowAreSelectableOnlyWhenAllowed)
{
    matrix.setSelectionMode(ThumbnailMatrix::SelectionMode::List);
    click(2);
    click(8);
    EXPECT_EQ(selected(), QList<int>{2}) << "a click on an empty cell changes nothing";
    matrix.selectAll();
    EXPECT_EQ(selected().size(), 7);

    matrix.setEmptyCellsSelectable(true);
    click(8);
    EXPECT_EQ(selected(), QList<int>{8});
    matrix.selectAll();
    EXPECT_EQ(selected().size(), 7) << "select all takes the filled cells";
    click(7, Qt::ControlModifier);
    EXPECT_EQ(selected().size(), 8);
    matrix.setEmptyCellsSelectable(false);
    EXPECT_EQ(selected().size(), 7);

    // A new count is a new set of cells: nothing selected.
    QSignalSpy changes(&matrix, &ThumbnailMatrix::selectionChanged);
    matrix.setCount(5);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(Grid, RubberBandSelectsTheRectangleBetweenTheTwoCells)
{
    matrix.setColumnCount(4); // so that the rectangle differs from the reading-order run
    matrix.setCount(10);
    matrix.resize(800, 600);
    matrix.setSelectionMode(ThumbnailMatrix::SelectionMode::List);
    matrix.setRubberBandEnabled(true);

    drag(centre(0), {centre(0) + QPointF(20, 20), centre(1 * 4 + 2)});
    EXPECT_EQ(selected(), (QList<int>{0, 1, 2, 4, 5, 6}));
    EXPECT_TRUE(matrix.selectionBoxRect().isEmpty()) << "the box is gone after the release";

    // Backwards gives the same rectangle; ending in the spacing keeps the
    // last rectangle that had both corners on cells.
    const QPointF spacing = matrix.contentToViewport(
        QPointF(matrix.cellFrame(1).right() + 8, matrix.cellFrame(1).center().y()));
    drag(centre(6), {centre(5), centre(1), spacing});
    EXPECT_EQ(selected(), (QList<int>{1, 2, 5, 6}));

    // A drag that starts off the cells never selects.
    matrix.deselectAll();
    drag(QPointF(5, 5), {centre(0), centre(5)});
    EXPECT_TRUE(selected().isEmpty());

    // Without the rubber band a drag is only the click.
    matrix.setRubberBandEnabled(false);
    drag(centre(0), {centre(0) + QPointF(20, 20), centre(6)});
    EXPECT_EQ(selected(), QList<int>{0});
}

TEST_F(Grid, FitsColumnsToTheViewportWidthAndKeepsTheSelection)
{
    matrix.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    matrix.setSelectionMode(ThumbnailMatrix::SelectionMode::List);
    matrix.setColumnFitting(166, 1.0 / 3, 2.0 / 3, 32);
    matrix.show();
    const int frame = matrix.width() - matrix.viewport()->width();
    auto widthWithRest = [&](int rest) { matrix.resize(32 + 3 * 166 + rest + frame, 400); };
    widthWithRest(0);
    matrix.fitColumnsToWidth();
    ASSERT_EQ(matrix.columnCount(), 3);
    matrix.setSelectedIndexes({0, 6});

    widthWithRest(50); // growing: 50 is not a third of 166
    EXPECT_EQ(matrix.columnCount(), 3);
    widthWithRest(60);
    EXPECT_EQ(matrix.columnCount(), 4);
    EXPECT_EQ(matrix.rowCount(), 2);
    widthWithRest(150);
    widthWithRest(120); // shrinking: two thirds of the fourth column still fit
    EXPECT_EQ(matrix.columnCount(), 4);
    widthWithRest(100);
    EXPECT_EQ(matrix.columnCount(), 3);
    EXPECT_EQ(selected(), (QList<int>{0, 6}));
}

} // namespace
