#include "foundation/ui/WidgetFrameGeometry.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class WidgetFrameGeometry : public testing::Test
{
protected:
    QWidget parent;
    QWidget* widget = new QWidget(&parent);
    QWidget* other = new QWidget(&parent);

    void SetUp() override
    {
        parent.setGeometry(0, 0, 400, 300);
        widget->setGeometry(10, 20, 30, 40);
        other->setGeometry(100, 50, 60, 80);
    }
};

TEST_F(WidgetFrameGeometry, MovesAndResizes)
{
    moveFrameByDx(widget, 5, -3);
    EXPECT_EQ(widget->geometry(), QRect(15, 17, 30, 40));
    resizeFrameByDx(widget, 10, 2);
    EXPECT_EQ(widget->geometry(), QRect(15, 17, 40, 42));
    moveFrameByDx(widget, 0.4, 0.6);
    EXPECT_EQ(widget->geometry(), QRect(15, 18, 40, 42));
}

TEST_F(WidgetFrameGeometry, MovesCornerOntoCornerOfAnotherWidget)
{
    // Corners named as seen on screen: 0 bottom-left, 1 top-left, 2 top-right,
    // 3 bottom-right; the other widget spans x 100..160 and y 50..130.
    struct Case
    {
        int corner, toCorner;
        QRect expected;
    };
    const Case cases[] = {
        {1, 1, QRect(100, 50, 30, 40)},  // top-left on top-left
        {0, 1, QRect(100, 10, 30, 40)},  // bottom-left on top-left: sits above it
        {1, 0, QRect(100, 130, 30, 40)}, // top-left on bottom-left: sits below it
        {3, 2, QRect(130, 10, 30, 40)},  // bottom-right on top-right
        {1, 2, QRect(160, 50, 30, 40)},  // top-left on top-right: sits beside it
        {2, 3, QRect(130, 130, 30, 40)}, // top-right on bottom-right
        {7, 1, QRect(110, 70, 30, 40)},  // unknown corner: the point (0, 0)
        {1, 9, QRect(0, 0, 30, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.corner << " -> " << c.toCorner);
        widget->setGeometry(10, 20, 30, 40);
        moveFrameByCorner(widget, c.corner, other, c.toCorner);
        EXPECT_EQ(widget->geometry(), c.expected);
        EXPECT_EQ(other->geometry(), QRect(100, 50, 60, 80));
    }
}

TEST_F(WidgetFrameGeometry, DragsOneCornerAndKeepsTheOpposite)
{
    // Corners: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right of the
    // frame x 10..40, y 20..60.
    struct Case
    {
        int corner;
        double dx, dy;
        QRect expected;
    };
    const Case cases[] = {
        {2, 5, 10, QRect(10, 20, 35, 50)},
        {0, -5, -10, QRect(5, 10, 35, 50)},
        {1, 5, 10, QRect(15, 20, 25, 50)},
        {3, 5, 10, QRect(10, 30, 35, 30)},
        // Dragged past the opposite corner: the frame turns over, sizes stay positive.
        {2, -50, -60, QRect(-10, 0, 20, 20)},
        {0, 40, 50, QRect(40, 60, 10, 10)},
        // Unknown corner: both corners at (0, 0), then one moved.
        {5, 30, -20, QRect(0, -20, 30, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        widget->setGeometry(10, 20, 30, 40);
        moveFrameCorner(widget, c.corner, c.dx, c.dy);
        EXPECT_EQ(widget->geometry(), c.expected);
        EXPECT_GE(widget->width(), 0);
        EXPECT_GE(widget->height(), 0);
    }
}

} // namespace
