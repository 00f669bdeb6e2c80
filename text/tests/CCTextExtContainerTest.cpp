// The frame container: lines of a linked text frame around the wrap outlines
// of the objects above it.

#include "text/CCTextExtContainer.h"

#include "TextFrameFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::text::LayoutManager;
using platform::text::TextStorage;
using plenwick::test::FakeFrame;
using plenwick::test::FakeWrapDocument;
using plenwick::test::frameFont;
using plenwick::test::wrapOutline;

namespace {

const QRectF kFrame(50, 40, 200, 150);

QString words(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("word");
    return out.join(QLatin1Char(' '));
}

void fill(FakeFrame& frame, int wordCount = 120)
{
    const TextStorage text(words(wordCount), frameFont());
    frame.block.setAttributedString(&text);
}

std::vector<LayoutManager::LineFragment> linesOf(FakeFrame& frame)
{
    return frame.block.layoutManager()->lineFragmentsForTextContainer(frame.block.textContainer());
}

// Whether the line's band crosses the frame-coordinate range [top, bottom].
bool crosses(const LayoutManager::LineFragment& line, double top, double bottom)
{
    return line.rect.top() < bottom && line.rect.bottom() > top;
}

} // namespace

TEST(CCTextExtContainer, WithoutObstaclesLinesTakeTheWholeWidth)
{
    FakeWrapDocument document;
    FakeFrame placed(kFrame);
    document.addFrame(&placed);
    FakeFrame alone(kFrame);     // in no document
    CDDTextBlock bare(200, 150); // without an owner

    for (FakeFrame* frame : {&placed, &alone}) {
        fill(*frame);
        const auto lines = linesOf(*frame);
        ASSERT_GT(lines.size(), 5u);
        for (const auto& line : lines) {
            EXPECT_EQ(line.rect.x(), 0);
            EXPECT_EQ(line.rect.width(), 200);
            EXPECT_EQ(line.rect.y(), std::floor(line.rect.y())) << "whole points";
        }
    }
    const TextStorage text(words(40), frameFont());
    bare.setAttributedString(&text);
    for (const auto& line :
         bare.layoutManager()->lineFragmentsForTextContainer(bare.textContainer()))
        EXPECT_EQ(line.rect.width(), 200);
    EXPECT_GT(document.queries, 0);
}

TEST(CCTextExtContainer, WrapTypesShapeTheLinesTheyCross)
{
    // Obstacles in frame coordinates (the frame is not turned); the page
    // rectangle is moved by the frame's origin.
    struct Case
    {
        const char* name;
        QRectF obstacle;
        textWrap type;
        double start; // of the lines crossing it
        double end;
    };
    const Case cases[] = {
        {"type 1 on the left", {0, 30, 80, 40}, textWrapTextOnRight, 80, 200},
        {"type 0 at the right, full height", {150, -10, 40, 200}, textWrapTextOnLeft, 0, 150},
        {"type 4 nearer the left edge", {10, 30, 50, 40}, textWrapMostSpace, 60, 200},
        {"type 4 nearer the right edge", {140, 30, 50, 40}, textWrapMostSpace, 0, 140},
        {"type 4 crossing the left edge", {-100, 30, 290, 40}, textWrapMostSpace, 190, 200},
    };
    for (const Case& c : cases) {
        FakeWrapDocument document;
        FakeFrame frame(kFrame);
        document.addFrame(&frame);
        document.addObstacle(wrapOutline(c.obstacle.translated(kFrame.topLeft()), c.type));
        fill(frame);
        int crossing = 0;
        for (const auto& line : linesOf(frame)) {
            const bool hit = crosses(line, c.obstacle.top(), c.obstacle.bottom());
            crossing += hit;
            EXPECT_EQ(line.rect.left(), hit ? c.start : 0) << c.name << " at " << line.rect.y();
            EXPECT_EQ(line.rect.right(), hit ? c.end : 200) << c.name << " at " << line.rect.y();
        }
        EXPECT_GE(crossing, 2) << c.name;
        // The side was this frame's choice; the object's outline keeps its
        // own wrap type.
        EXPECT_EQ(document.items.back().outline->getWrapType(), c.type) << c.name;
    }
}

TEST(CCTextExtContainer, TypeTwoMovesLinesBelowTheObjectOrOnToTheNextFrame)
{
    FakeWrapDocument document;
    FakeFrame frame(kFrame);
    document.addFrame(&frame);
    const QRectF middle(60, 30, 60, 40);
    document.addObstacle(wrapOutline(middle.translated(kFrame.topLeft()), textWrapTextOnNeither));
    fill(frame);
    const auto lines = linesOf(frame);
    bool below = false;
    for (const auto& line : lines) {
        EXPECT_FALSE(crosses(line, middle.top(), middle.bottom())) << line.rect.y();
        below |= line.rect.top() >= middle.bottom();
        EXPECT_EQ(line.rect.width(), 200);
    }
    EXPECT_TRUE(below);

    // Reaching the bottom, it sends the rest of the text to the next frame.
    FakeWrapDocument chained;
    FakeFrame head(kFrame);
    FakeFrame tail(kFrame.translated(0, 200));
    chained.addFrame(&head);
    chained.addFrame(&tail);
    head.block.layoutManager()->insertTextContainer(tail.block.textContainer(), 1);
    chained.addObstacle(
        wrapOutline(QRectF(20, 60, 100, 200).translated(kFrame.topLeft()), textWrapTextOnNeither));
    fill(head, 40);
    const auto headLines = linesOf(head);
    ASSERT_FALSE(headLines.empty());
    EXPECT_LE(headLines.back().rect.bottom(), 60);
    EXPECT_GT(tail.block.frameCharacterRange().length, 0);
    EXPECT_TRUE(head.block.layoutManager()->containersHoldAllText());
}

TEST(CCTextExtContainer, TurnedFrameAndTurnedObjectMeetInPageCoordinates)
{
    // Each obstacle is given in the frame's own coordinates and placed as
    // the page-object base places a turned object: its rectangle about the
    // centre it has on the page, turned by its angle. Turned with the frame,
    // the limits (found in page coordinates and turned back) land where
    // they would in an unturned frame.
    const double angle = 0.5;
    struct Case
    {
        const char* name;
        QRectF obstacle;
        textWrap type;
        double start;
        double end;
    };
    const Case cases[] = {
        {"type 1", {0, 30, 80, 80}, textWrapTextOnRight, 80, 200},
        {"type 0", {150, -30, 40, 220}, textWrapTextOnLeft, 0, 150},
        {"type 4 nearer the left", {10, 30, 50, 80}, textWrapMostSpace, 60, 200},
        {"type 4 nearer the right", {140, 30, 50, 80}, textWrapMostSpace, 0, 140},
        {"type 2", {60, 30, 60, 80}, textWrapTextOnNeither, 0, 0},
    };
    for (const Case& c : cases) {
        FakeWrapDocument document;
        FakeFrame frame(kFrame, angle);
        document.addFrame(&frame);
        double cx = c.obstacle.center().x() + kFrame.x();
        double cy = c.obstacle.center().y() + kFrame.y();
        rotatePoint(&cx, &cy, angle, kFrame.center().x(), kFrame.center().y());
        QRectF placed(QPointF(), c.obstacle.size());
        placed.moveCenter(QPointF(cx, cy));
        document.addObstacle(wrapOutline(placed, c.type, angle));
        fill(frame);
        int crossing = 0;
        for (const auto& line : linesOf(frame)) {
            if (c.type == textWrapTextOnNeither) {
                EXPECT_FALSE(crosses(line, c.obstacle.top() + 1, c.obstacle.bottom() - 1))
                    << c.name << " at " << line.rect.y();
                crossing += line.rect.top() >= c.obstacle.bottom() - 1;
                continue;
            }
            // Away from the obstacle's corners, where the band's two ends
            // meet it at different points.
            if (line.rect.top() < c.obstacle.top() + 1 ||
                line.rect.bottom() > c.obstacle.bottom() - 1)
                continue;
            ++crossing;
            EXPECT_NEAR(line.rect.left(), c.start, 1.0) << c.name << " at " << line.rect.y();
            EXPECT_NEAR(line.rect.right(), c.end, 1.0) << c.name << " at " << line.rect.y();
        }
        EXPECT_GE(crossing, 2) << c.name;
    }
}

TEST(CCTextExtContainer, ObjectsBelowTheFrameOrOnTheOtherLayerAreIgnored)
{
    const QRectF everywhere = kFrame.adjusted(-10, -10, 10, 10);
    FakeWrapDocument document;
    document.addObstacle(wrapOutline(everywhere, textWrapTextOnNeither)); // below
    FakeFrame frame(kFrame);
    document.addFrame(&frame);
    document.addObstacle(wrapOutline(everywhere, textWrapTextOnNeither), true); // other layer
    document.addObstacle(wrapOutline(everywhere, textWrapNone));                // no wrapping
    fill(frame);
    for (const auto& line : linesOf(frame))
        EXPECT_EQ(line.rect.width(), 200);

    // The same object above the frame in its layer leaves no room at all.
    document.addObstacle(wrapOutline(everywhere, textWrapTextOnNeither));
    frame.block.layoutManager()->textContainerChangedGeometry(frame.block.textContainer());
    EXPECT_TRUE(linesOf(frame).empty());
    EXPECT_FALSE(frame.block.layoutManager()->containersHoldAllText());
}

TEST(CCTextExtContainer, NoLineBelowTheBottomWithoutHeightOrPastTheRightEdge)
{
    FakeFrame frame(kFrame);
    const CCTextExtContainer* c = frame.block.textContainer();
    EXPECT_EQ(c->bounds(), kFrame);
    EXPECT_EQ(c->lineFragmentRect(QRectF(0, 140, 200, 14)), QRectF());
    EXPECT_EQ(c->lineFragmentRect(QRectF(0, 10, 200, 0)), QRectF());
    EXPECT_EQ(c->lineFragmentRect(QRectF(200, 10, 10, 14)), QRectF());
    EXPECT_EQ(c->lineFragmentRect(QRectF(0, 136, 200, 14)), QRectF(0, 136, 200, 14));
    // A fractional top is rounded up to whole points, and must still fit.
    EXPECT_EQ(c->lineFragmentRect(QRectF(0, 10.3, 200, 14)), QRectF(0, 11, 200, 14));
    EXPECT_EQ(c->lineFragmentRect(QRectF(0, 136.5, 200, 14)), QRectF());
}
