#include "foundation/ui/CCDSplitView.h"

#include "foundation/ui/CCDSplitViewDelegate.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& position, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press, a move and a release, as the user drags from one point of the
// widget to another.
void drag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The main window's way of using the split view: a divider handle inside the
// second pane, and answers about the animation.
struct Owner : CCDSplitViewDelegate
{
    QWidget* handle = nullptr;
    std::optional<double> animationTime;
    int collapsed = 0;
    int expanded = 0;

    std::optional<int> splitViewDividerForPoint(CCDSplitView* sender, const QPointF& point,
                                                CCDSplitSubview*) override
    {
        if (handle &&
            QRectF(QRect(handle->mapTo(sender, QPoint(0, 0)), handle->size())).contains(point)) {
            return 0;
        }
        return std::nullopt;
    }
    std::optional<double> splitViewWillAnimateSubview(CCDSplitView*, CCDSplitSubview*,
                                                      float) override
    {
        return animationTime;
    }
    void splitViewDidCollapse(CCDSplitView*, CCDSplitSubview*) override { ++collapsed; }
    void splitViewDidExpand(CCDSplitView*, CCDSplitSubview*) override { ++expanded; }
};

class CCDSplitViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("defaults.plist")));
    }
    void TearDown() override { defaults().setFilePath({}); }

    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }

    // Two panes side by side, optionally with a divider image of that width.
    // The split view sits in a window, so that resizing it is immediate.
    void build(int first, int second, int dividerWidth = 0)
    {
        makeSplitView(first + second + dividerWidth);
        if (dividerWidth > 0) {
            QImage image(dividerWidth, 20, QImage::Format_ARGB32);
            image.fill(Qt::darkGray);
            split->setDivider(image);
        }
        leading = new CCDSplitSubview(QRect(0, 0, first, 300), split);
        trailing = new CCDSplitSubview(QRect(0, 0, second, 300), split);
        window->show();
        split->adjustSubviews();
    }

    void makeSplitView(int width)
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        split = new CCDSplitView(QRect(0, 0, width, 300), 0, window.get());
    }

    // Declared first, so that it outlives the split view that calls it.
    Owner owner;
    std::unique_ptr<QWidget> window;
    CCDSplitView* split = nullptr;
    CCDSplitSubview* leading = nullptr;
    CCDSplitSubview* trailing = nullptr;
};

TEST_F(CCDSplitViewTest, DraggingTheHandleToZeroCollapsesTheCatalogsAndRecordsIt)
{
    build(190, 210);
    leading->setMinDimension(50, 0);
    leading->setCanCollapse(true);
    trailing->setMinDimension(100, 0);
    owner.handle = new QWidget(trailing);
    owner.handle->setGeometry(0, 280, 15, 20);
    owner.handle->show();
    split->setDelegate(&owner);

    const auto onHandle = [&](int xInSplit) {
        return owner.handle->mapFrom(split, QPoint(xInSplit, 290));
    };
    drag(owner.handle, onHandle(195), onHandle(0));
    EXPECT_TRUE(leading->isCollapsed());
    EXPECT_EQ(trailing->width(), 400);
    EXPECT_EQ(owner.collapsed, 1);
    ASSERT_TRUE(defaults().objectForKey(QStringLiteral("QVShowClipartPanel")).isValid());
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("QVShowClipartPanel")));
    EXPECT_FALSE(split->isDragging());

    // The handle moved with its pane to the left edge.
    drag(owner.handle, onHandle(5), onHandle(150));
    EXPECT_FALSE(leading->isCollapsed());
    EXPECT_EQ(leading->width(), 145);
    EXPECT_EQ(trailing->width(), 255);
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("QVShowClipartPanel")));
    split->setDelegate(nullptr);
}

TEST_F(CCDSplitViewTest, DraggingADividerMovesItAndSavesTheStateWhenReleased)
{
    build(100, 300, 6);
    split->setAutosaveName(QStringLiteral("Test"), false);
    split->restoreState(false);
    const QString key = QStringLiteral("CCDSplitView V Test");

    sendMouse(split, QEvent::MouseButtonPress, QPoint(103, 150), Qt::LeftButton);
    sendMouse(split, QEvent::MouseMove, QPoint(153, 150), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(split->isDragging());
    EXPECT_EQ(leading->width(), 150);
    EXPECT_EQ(trailing->geometry(), QRect(156, 0, 250, 300));
    EXPECT_NE(defaults().stringForKey(key), QStringLiteral("2 150 250")); // not while dragging
    sendMouse(split, QEvent::MouseButtonRelease, QPoint(153, 150), Qt::NoButton);
    EXPECT_FALSE(split->isDragging());
    EXPECT_EQ(defaults().stringForKey(key), QStringLiteral("2 150 250"));
}

TEST_F(CCDSplitViewTest, DoubleClickOnADividerCollapsesTheSmallerPane)
{
    build(100, 300, 6);
    leading->setCanCollapse(true);
    trailing->setCanCollapse(true);
    sendMouse(split, QEvent::MouseButtonPress, QPoint(103, 150), Qt::LeftButton);
    sendMouse(split, QEvent::MouseButtonRelease, QPoint(103, 150), Qt::NoButton);
    sendMouse(split, QEvent::MouseButtonDblClick, QPoint(103, 150), Qt::LeftButton);
    EXPECT_TRUE(leading->isCollapsed());
    EXPECT_FALSE(trailing->isCollapsed());
    EXPECT_EQ(trailing->width(), 400);
}

TEST_F(CCDSplitViewTest, AnimationLastsInProportionToTheDimensionOrAsTheOwnerSays)
{
    build(150, 250);
    split->setDelegate(&owner);
    leading->setCanCollapse(true);
    QVariantAnimation* timeline = SplitViewPane::CCD___animation();

    ASSERT_TRUE(leading->collapseWithAnimation());
    EXPECT_EQ(timeline->duration(), 200); // 150 points take 0.2 seconds
    EXPECT_EQ(leading->status(), -1);
    EXPECT_TRUE(split->isDragging());
    timeline->setCurrentTime(100);
    EXPECT_GT(leading->width(), 60); // half way, held where the step put it
    EXPECT_LT(leading->width(), 80);
    EXPECT_EQ(leading->width() + trailing->width(), 400);
    timeline->setCurrentTime(200);
    EXPECT_TRUE(leading->isCollapsed());
    EXPECT_EQ(leading->status(), 1);
    EXPECT_FALSE(CCDSplitSubview::animating());
    EXPECT_FALSE(split->isDragging());
    EXPECT_EQ(owner.collapsed, 1);

    owner.animationTime = 0.5;
    ASSERT_TRUE(leading->expandWithAnimation());
    EXPECT_EQ(timeline->duration(), 500);
    EXPECT_EQ(leading->status(), -2);
    timeline->setCurrentTime(500);
    EXPECT_EQ(leading->status(), 0);
    EXPECT_EQ(leading->width(), 150);
    EXPECT_EQ(owner.expanded, 1);

    // A change shorter than a frame happens at once.
    owner.animationTime.reset();
    leading->setDimension(12);
    EXPECT_FALSE(leading->collapseWithAnimation());
    EXPECT_TRUE(leading->isCollapsed());
    EXPECT_FALSE(CCDSplitSubview::animating());
    split->setDelegate(nullptr);
}

TEST_F(CCDSplitViewTest, WrappedWidgetFollowsItsPaneAndHiddenPanesGiveUpTheirSpace)
{
    makeSplitView(400);
    auto* label = new QLabel(QStringLiteral("content"));
    label->setGeometry(0, 0, 100, 300);
    split->addSubview(label);
    trailing = new CCDSplitSubview(QRect(0, 0, 300, 300), split);
    window->show();
    split->adjustSubviews();
    leading = split->subviewAtPosition(0);
    ASSERT_NE(leading, nullptr);
    EXPECT_EQ(label->parentWidget(), leading);

    split->resize(500, 300);
    EXPECT_EQ(leading->width(), 125);
    EXPECT_EQ(label->width(), 125);

    trailing->hide();
    EXPECT_TRUE(trailing->pane().isHidden());
    EXPECT_EQ(leading->width(), 500);
    EXPECT_EQ(label->width(), 500);
    trailing->show();
    EXPECT_EQ(trailing->width(), 375); // shown at the dimension it had
    EXPECT_EQ(leading->width(), 125);
}

TEST_F(CCDSplitViewTest, NestedDividerEndsAreDrawnAndDraggedWithTheParentsDivider)
{
    makeSplitView(406);
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(Qt::darkGray);
    split->setDivider(image);
    leading = new CCDSplitSubview(QRect(0, 0, 200, 300), split);
    auto* nested = new CCDSplitView(QRect(0, 0, 200, 300), 0, split);
    auto* top = new CCDSplitSubview(QRect(0, 0, 200, 97), nested);
    new CCDSplitSubview(QRect(0, 0, 200, 197), nested);
    window->show();
    split->adjustSubviews();
    ASSERT_TRUE(nested->isHorizontal());
    ASSERT_EQ(nested->geometry(), QRect(206, 0, 200, 300));
    ASSERT_EQ(top->height(), 97);

    // The parent's divider carries the image only where the nested divider
    // meets it.
    const QImage drawn = split->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(203, 100), QColor(Qt::darkGray));
    EXPECT_NE(drawn.pixelColor(203, 150), QColor(Qt::darkGray));

    sendMouse(split, QEvent::MouseButtonPress, QPoint(203, 100), Qt::LeftButton);
    sendMouse(split, QEvent::MouseMove, QPoint(253, 150), Qt::LeftButton, Qt::NoButton);
    sendMouse(split, QEvent::MouseButtonRelease, QPoint(253, 150), Qt::NoButton);
    EXPECT_EQ(leading->width(), 250);
    EXPECT_EQ(nested->width(), 150);
    EXPECT_EQ(top->height(), 147);
}

TEST_F(CCDSplitViewTest, ShowsTheResizeCursorOverDividers)
{
    build(100, 300, 6);
    sendMouse(split, QEvent::MouseMove, QPoint(103, 150), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(split->QWidget::cursor().shape(), Qt::SizeHorCursor);
    sendMouse(split, QEvent::MouseMove, QPoint(40, 150), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(split->QWidget::cursor().shape(), Qt::ArrowCursor);
}

} // namespace
