#include "foundation/SplitViewLayout.h"

#include "foundation/SplitViewHost.h"
#include "platform/Value.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// A vertical split view of the given width with one pane per dimension.
struct Split
{
    SplitViewLayout view;
    std::vector<std::unique_ptr<SplitViewPane>> panes;

    Split(double width, std::initializer_list<double> dimensions, float thickness = 0.0f)
        : view(QRectF(0, 0, width, 100))
    {
        view.setDividerThickness(thickness);
        for (double dimension : dimensions) {
            panes.push_back(std::make_unique<SplitViewPane>(QRectF(0, 0, dimension, 100)));
            view.addSubview(panes.back().get());
        }
    }

    SplitViewPane& operator[](size_t i) { return *panes[i]; }
    double width(size_t i) const { return panes[i]->frame().width(); }
    double x(size_t i) const { return panes[i]->frame().x(); }

    void resize(double width) { view.setFrameSize(QSizeF(width, 100)); }
};

class SplitViewLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("defaults.plist")));
    }
    void TearDown() override { platform::UserDefaults::standardUserDefaults().setFilePath({}); }

    static QString stored(const QString& key)
    {
        return platform::UserDefaults::standardUserDefaults().stringForKey(key);
    }
};

TEST_F(SplitViewLayoutTest, GrowsPanesInProportionAndMovesTheDivider)
{
    Split split(403, {100, 300}, 3.0f);
    split.view.adjustSubviews();
    EXPECT_EQ(split.width(0), 100);
    EXPECT_EQ(split.width(1), 300);
    EXPECT_EQ(split.x(1), 103);

    split.resize(503);
    EXPECT_EQ(split.width(0), 125);
    EXPECT_EQ(split.width(1), 375);
    ASSERT_EQ(split.view.dividers().size(), 1);
    EXPECT_EQ(split.view.dividers()[0], QRectF(125, 0, 3, 100));
    EXPECT_EQ(split.x(1), 128);
}

TEST_F(SplitViewLayoutTest, KeepsTheUnplacedPartAsFraction)
{
    // 100.5 each: 0.5 is not rounded up, and the last pane takes the point
    // left over.
    Split split(201, {100, 100});
    split.view.adjustSubviews();
    EXPECT_EQ(split.width(0), 100);
    EXPECT_NEAR(split[0].CCD___fraction(), 0.5, 1e-9);
    EXPECT_EQ(split.width(1), 101);
    EXPECT_NEAR(split[1].CCD___fraction(), -0.5, 1e-9);
}

TEST_F(SplitViewLayoutTest, HoldsPanesAtTheirLimits)
{
    Split wide(300, {100, 100, 100});
    wide[0].setMinDimension(1, 150);
    wide.resize(600);
    EXPECT_EQ(wide.width(0), 150); // its share of 200 is above the maximum
    EXPECT_EQ(wide.width(1), 225);
    EXPECT_EQ(wide.width(2), 225);

    Split narrow(300, {100, 100, 100});
    narrow[0].setMinDimension(120, 0);
    narrow.resize(240);
    EXPECT_EQ(narrow.width(0), 120); // its share of 80 is below the minimum
    EXPECT_EQ(narrow.width(1), 60);
    EXPECT_EQ(narrow.width(2), 60);
}

TEST_F(SplitViewLayoutTest, PaneSetToADimensionKeepsIt)
{
    Split split(400, {100, 300});
    split.view.adjustSubviews();
    split[0].setDimension(150);
    EXPECT_EQ(split.width(0), 150);
    EXPECT_EQ(split.width(1), 250);
}

TEST_F(SplitViewLayoutTest, CollapsesPanesAtTheirMinimumInOrderWhenSpaceRunsOut)
{
    struct Case
    {
        double width;
        std::vector<double> expected;
    };
    // Three panes of minimum 100, the first two collapsible.
    for (const Case& c : {Case{220, {0, 110, 110}}, Case{150, {0, 0, 150}}}) {
        SCOPED_TRACE(c.width);
        Split split(300, {100, 100, 100});
        for (size_t i = 0; i < 3; ++i) {
            split[i].setMinDimension(100, 0);
            split[i].setCanCollapse(i < 2);
        }
        split.resize(c.width);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(split.width(i), c.expected[i]) << "pane " << i;
        }
        EXPECT_TRUE(split[0].isCollapsed());
    }
}

TEST_F(SplitViewLayoutTest, NeverCollapsesTheLastVisiblePane)
{
    Split split(200, {100, 100});
    for (size_t i = 0; i < 2; ++i) {
        split[i].setMinDimension(100, 0);
        split[i].setCanCollapse(true);
    }
    split.resize(50);
    EXPECT_TRUE(split[0].isCollapsed());
    EXPECT_FALSE(split[1].isCollapsed());
    EXPECT_EQ(split.width(1), 50);
}

TEST_F(SplitViewLayoutTest, GivesSpareRoomBackToCollapsedPanes)
{
    Split split(400, {0, 400});
    split[0].setMinDimension(100, 0);
    split[1].setMinDimension(1, 200);
    split.view.adjustSubviews();
    EXPECT_FALSE(split[0].isCollapsed());
    EXPECT_GE(split.width(0), 100);
    EXPECT_EQ(split.width(0) + split.width(1), 400);
}

TEST_F(SplitViewLayoutTest, AllCollapsedExpandsThePaneWithTheSmallestMinimum)
{
    Split split(300, {0, 0, 0});
    split[0].setMinDimension(80, 0);
    split[1].setMinDimension(40, 0);
    split[2].setMinDimension(40, 0);
    split.view.adjustSubviews();
    EXPECT_EQ(split.width(0), 0);
    EXPECT_EQ(split.width(1), 300); // the first of the two smallest
    EXPECT_EQ(split.width(2), 0);
}

TEST_F(SplitViewLayoutTest, HiddenPaneTakesNoSpaceButCountsInTheDividerArithmetic)
{
    Split split(406, {100, 100, 200}, 3.0f);
    split[1].setHidden(true);
    EXPECT_EQ(split.view.CCD___dimensionWithoutDividers(), 400);
    EXPECT_EQ(split.view.dividers().size(), 1);
    EXPECT_EQ(split.width(0) + split.width(2), 403);
    EXPECT_TRUE(split.view.CCD___dividerRect(1).isNull());
}

TEST_F(SplitViewLayoutTest, ExpansionGivesBackTheShareThePaneHad)
{
    Split split(800, {200, 600});
    split[0].setCanCollapse(true);
    split.view.adjustSubviews();
    EXPECT_EQ(split[0].collapse(), -200);
    split.view.adjustSubviews();
    EXPECT_EQ(split.width(1), 800);
    EXPECT_EQ(split[0].dimension(), 200);

    EXPECT_EQ(split[0].expand(), 200);
    EXPECT_EQ(split.width(0), 266); // before the layout shares the space
    split.view.adjustSubviews();
    EXPECT_EQ(split.width(0), 200);
    EXPECT_EQ(split.width(1), 600);
}

TEST_F(SplitViewLayoutTest, ChangeOfDimensionCollapsesAndExpandsAtTheThresholds)
{
    Split split(400, {200, 200});
    split[0].setMinDimension(50, 0);
    split[0].setCanCollapse(true);
    split[1].setMinDimension(50, 0);
    split.view.adjustSubviews();
    SplitViewPane& pane = split[0];

    EXPECT_EQ(pane.changeDimensionBy(0.5f, true, false), 0);    // less than a point
    EXPECT_EQ(pane.changeDimensionBy(-177, true, false), -150); // 23: held at 50
    EXPECT_FALSE(pane.isCollapsed());
    EXPECT_EQ(pane.changeDimensionBy(-28, false, false), 0);  // may not collapse
    EXPECT_EQ(pane.changeDimensionBy(-28, true, false), -50); // 22 < 22.5
    EXPECT_TRUE(pane.isCollapsed());

    EXPECT_EQ(pane.changeDimensionBy(27, true, false), 0); // not above 27.5
    EXPECT_TRUE(pane.isCollapsed());
    EXPECT_EQ(pane.changeDimensionBy(28, true, true), 50); // shown at its minimum
    EXPECT_EQ(pane.frame().width(), 50);
}

TEST_F(SplitViewLayoutTest, DraggingADividerShrinksThenCollapsesTheLeadingPane)
{
    Split split(400, {200, 200});
    split[0].setMinDimension(50, 0);
    split[0].setCanCollapse(true);
    split[1].setMinDimension(50, 0);
    split.view.adjustSubviews();

    // What the widget does for each mouse move: track from where the divider
    // is, then lay out.
    auto dragTo = [&](double location) {
        split.view.CCD___trackMouseEvent(location, split.view.CCD___dividerOrigin(0), 0, 0);
        split.view.adjustSubviews();
    };
    dragTo(100);
    EXPECT_EQ(split.width(0), 100);
    EXPECT_EQ(split.width(1), 300);
    dragTo(30);
    EXPECT_EQ(split.width(0), 50);
    dragTo(23);
    EXPECT_EQ(split.width(0), 50);
    dragTo(22);
    EXPECT_TRUE(split[0].isCollapsed());
    EXPECT_EQ(split.width(1), 400);
    EXPECT_EQ(split.view.CCD___dividerOrigin(0), 0);

    dragTo(27); // not yet above 0.55 of the minimum
    EXPECT_TRUE(split[0].isCollapsed());
    dragTo(28);
    EXPECT_EQ(split.width(0), 50);
    EXPECT_EQ(split.width(1), 350);
}

TEST_F(SplitViewLayoutTest, DoubleClickCollapsesTheSmallerPaneAndExpandsItAgain)
{
    Split split(400, {100, 300});
    split[0].setCanCollapse(true);
    split[1].setCanCollapse(true);
    split.view.adjustSubviews();
    split.view.collapseOrExpandAtDivider(0);
    EXPECT_TRUE(split[0].isCollapsed());
    EXPECT_EQ(split.width(1), 400);

    split.view.collapseOrExpandAtDivider(0);
    EXPECT_FALSE(split[0].isCollapsed());
    EXPECT_EQ(split.width(0) + split.width(1), 400);
    EXPECT_NEAR(split.width(0), 100, 1);
}

TEST_F(SplitViewLayoutTest, StateStringRoundTrip)
{
    struct Case
    {
        const char* state;
        const char* after; // once laid out
    };
    // Three panes in 800 points, all collapsible.
    for (const Case& c :
         {Case{"3 190.25 300.75 309", "3 190.25 300.75 309"},
          Case{"3 -190 300 500", "3 -190 300 500"}, Case{"3 190 300H 610", "3 190 300H 610"}}) {
        SCOPED_TRACE(c.state);
        Split split(800, {100, 100, 100});
        for (size_t i = 0; i < 3; ++i) {
            split[i].setCanCollapse(true);
        }
        ASSERT_TRUE(split.view.setStateFromString(QString::fromLatin1(c.state)));
        EXPECT_EQ(split.view.stringWithSavedState(), QString::fromLatin1(c.state));
        split.view.adjustSubviews();
        EXPECT_EQ(split.view.stringWithSavedState(), QString::fromLatin1(c.after));
    }
}

TEST_F(SplitViewLayoutTest, StateStringMarksCollapsedAndHiddenPanes)
{
    Split split(800, {190, 300, 310});
    split[0].setCanCollapse(true);
    split.view.adjustSubviews();
    split[0].collapse();
    split[1].CCD___setHidden(true);
    split.view.adjustSubviews();
    EXPECT_EQ(split.view.stringWithSavedState(), QStringLiteral("3 -190 300H 800"));
}

TEST_F(SplitViewLayoutTest, RejectsAStateOfAnotherShapeWithoutChangingAnything)
{
    Split split(400, {100, 300});
    split.view.adjustSubviews();
    const QString before = split.view.stringWithSavedState();
    for (const char* state : {"", "2", "3 100 200 100", "2 100", "2 100 200 100", "1 400"}) {
        SCOPED_TRACE(state);
        EXPECT_FALSE(split.view.setStateFromString(QString::fromLatin1(state)));
        EXPECT_EQ(split.view.stringWithSavedState(), before);
        EXPECT_FALSE(split.view.mustAdjust());
    }
}

TEST_F(SplitViewLayoutTest, AValueThatIsNoNumberCollapsesItsPane)
{
    Split split(400, {100, 300});
    split[0].setCanCollapse(true);
    ASSERT_TRUE(split.view.setStateFromString(QStringLiteral("2 abc 400")));
    EXPECT_TRUE(split[0].isCollapsed());
}

TEST_F(SplitViewLayoutTest, StoredSharesOutsideZeroAndOneAreClampedWhenRead)
{
    // A share of 0 would expand the pane to nothing, one of 2 to twice the
    // split view.
    Split zero(800, {100, 700});
    zero[0].setMinDimension(50, 0);
    zero[0].setCanCollapse(true);
    ASSERT_TRUE(zero.view.setStateFromString(QStringLiteral("2 -0 800")));
    zero.view.adjustSubviews();
    ASSERT_TRUE(zero[0].isCollapsed());
    EXPECT_EQ(zero[0].dimension(), 50);
    zero[0].expand();
    zero.view.adjustSubviews();
    EXPECT_FALSE(zero[0].isCollapsed());
    EXPECT_GE(zero.width(0), 50);

    Split twice(800, {100, 700});
    twice[0].setCanCollapse(true);
    ASSERT_TRUE(twice.view.setStateFromString(QStringLiteral("2 -1600 800")));
    EXPECT_EQ(twice[0].dimension(), 800);
    twice[0].expand();
    twice.view.adjustSubviews();
    EXPECT_EQ(twice.width(0), 400);
    EXPECT_EQ(twice.width(1), 400);
}

TEST_F(SplitViewLayoutTest, SavesUnderItsNameOnceRestoredAndForgetsTheOldName)
{
    EXPECT_EQ(SplitViewLayout::defaultsKeyForName(QStringLiteral("Main"), false),
              QStringLiteral("CCDSplitView V Main"));
    EXPECT_EQ(SplitViewLayout::defaultsKeyForName(QStringLiteral("Main"), true),
              QStringLiteral("CCDSplitView H Main"));

    Split split(400, {100, 300});
    split.view.setAutosaveName(QStringLiteral("Main"), false);
    split.view.adjustSubviews();
    EXPECT_TRUE(stored(QStringLiteral("CCDSplitView V Main")).isNull()); // not looked for yet

    EXPECT_FALSE(split.view.restoreState(false)); // nothing saved yet
    split.resize(500);
    EXPECT_EQ(stored(QStringLiteral("CCDSplitView V Main")), QStringLiteral("2 125 375"));

    Split again(400, {200, 200});
    again.view.setAutosaveName(QStringLiteral("Main"), false);
    EXPECT_TRUE(again.view.restoreState(false));
    again.view.adjustSubviews();
    EXPECT_EQ(again.width(0), 100);
    EXPECT_EQ(again.width(1), 300);

    again.view.setAutosaveName(QStringLiteral("Other"), false);
    EXPECT_TRUE(stored(QStringLiteral("CCDSplitView V Main")).isNull());
}

TEST_F(SplitViewLayoutTest, NestedSplitViewRunsAcrossItsParentAndBorrowsWhileCoupled)
{
    Split split(400, {200});
    QImage image(4, 8, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    split.view.setDivider(image);
    split.view.setBackground(Qt::red);

    SplitViewLayout nested(QRectF(0, 0, 200, 100));
    SplitViewPane top(QRectF(0, 0, 200, 40));
    SplitViewPane bottom(QRectF(0, 0, 200, 60));
    nested.addSubview(&top);
    nested.addSubview(&bottom);
    split.view.addSubview(&nested);

    EXPECT_TRUE(nested.isHorizontal()); // its own flag says vertical
    EXPECT_TRUE(nested.isCoupled());
    EXPECT_EQ(nested.background(), QColor(Qt::red));
    EXPECT_EQ(nested.dividerThickness(), 8); // the image's height across the parent
    nested.setBackground(Qt::blue);          // ignored while coupled
    EXPECT_EQ(nested.background(), QColor(Qt::red));

    split.view.adjustSubviews();
    EXPECT_EQ(nested.frame().width(), 198);
    EXPECT_EQ(top.frame().height() + bottom.frame().height(), 92);

    QVariantList states = split.view.arrayWithStates();
    ASSERT_EQ(states.size(), 3);
    EXPECT_TRUE(platform::isNull(states[1]));
    EXPECT_EQ(states[2].toList().value(0).toString(), nested.stringWithSavedState());
    EXPECT_TRUE(split.view.setStatesFromArray(states));
    states[2] = platform::null();
    EXPECT_FALSE(split.view.setStatesFromArray(states));

    nested.setCoupled(false);
    EXPECT_FALSE(nested.isCoupled());
    EXPECT_EQ(nested.divider().size(), image.size()); // kept from the parent

    split.view.setAutosaveName(QStringLiteral("Main"), true);
    EXPECT_EQ(nested.autosaveName(), QStringLiteral("Main[1]"));
}

} // namespace
