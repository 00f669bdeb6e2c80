// Layout guidelines: locking, picking, moving, snap values, cursor and
// redraw rectangles, drawing and records.

#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "model/tests/CQVComponentTestKinds.h"

#include <QImage>

using componenttest::readingArchive;
using componenttest::RecordingObserver;
using componenttest::SettingsSandbox;

TEST(CQVLayoutGuidelineTest, ALockedGuidelineStaysButStillSnapsAndIsPicked)
{
    RecordingObserver observer;
    CQVLayoutGuideline line(guidelineVertical, 72);
    line.setLock(true);
    EXPECT_EQ(observer.events, (QStringList{"will lockAllGuidelines", "did lockAllGuidelines"}));
    EXPECT_TRUE(line.isLocked());

    line.Move(10, 10, nullptr);
    EXPECT_EQ(line.getPosition(), 72);
    SRect rect;
    EXPECT_EQ(line.getCursorRectsByType(cursorGuidelineResizeH, &rect, false, 3), 0);
    float value = 0;
    EXPECT_EQ(line.getXSnapArrayFrom(&value), 1);
    bool selected = false;
    actionType action = actionTypeBody;
    EXPECT_EQ(line.PickMe(73, 500, selected, 4.5, action, 0), &line);
    EXPECT_EQ(action, actionTypeBody) << "the action is not touched";

    line.setLock(false);
    line.StartOperation(operModeGuidelineMoving, nullptr, 0, 0);
    line.Move(10, 99, nullptr);
    EXPECT_EQ(line.getPosition(), 82);
    EXPECT_EQ(line.getStartPosition(), 72);
}

TEST(CQVLayoutGuidelineTest, SnapValuesLieAlongTheLineOnly)
{
    CQVLayoutGuideline vertical(guidelineVertical, 72);
    float value = 0;
    EXPECT_EQ(vertical.getXSnapArrayFrom(nullptr), 1);
    EXPECT_EQ(vertical.getXSnapArrayFrom(&value), 1);
    EXPECT_EQ(value, 72);
    EXPECT_EQ(vertical.getYSnapArrayFrom(&value), 0);
    EXPECT_EQ(vertical.getMinSnapYFrom(), 1000000.f);
    EXPECT_EQ(vertical.getMaxSnapXFrom(), 72.f);
    EXPECT_EQ(vertical.getMaxSnapXTo(), -72.f);
    EXPECT_EQ(vertical.getMinSnapXTo(), 72.f);

    CQVLayoutGuideline horizontal(guidelineHorizontal, 36);
    EXPECT_EQ(horizontal.getYSnapArrayTo(&value), 1);
    EXPECT_EQ(value, 36);
    EXPECT_EQ(horizontal.getMinSnapXFrom(), 1000000.f);
    EXPECT_EQ(horizontal.getMaxSnapYTo(), -36.f);

    horizontal.setSnaps(false);
    EXPECT_EQ(horizontal.getYSnapArrayFrom(&value), 0);
}

TEST(CQVLayoutGuidelineTest, PickingIsStrictAndByTheLinesAxis)
{
    CQVLayoutGuideline horizontal(guidelineHorizontal, 100);
    bool selected = false;
    actionType action = actionTypeBody;
    EXPECT_EQ(horizontal.PickMe(-5000, 104, selected, 4.5, action, 0), &horizontal);
    EXPECT_EQ(horizontal.PickMe(0, 104.5, selected, 4.5, action, 0), nullptr);
    EXPECT_EQ(horizontal.PickMe(100, 50, selected, 4.5, action, 0), nullptr);
}

TEST(CQVLayoutGuidelineTest, CursorAndRedrawRectanglesSpanThePage)
{
    CQVLayoutGuideline vertical(guidelineVertical, 50);
    SRect rect;
    ASSERT_EQ(vertical.getCursorRectsByType(cursorGuidelineResizeH, &rect, false, 4), 1);
    EXPECT_EQ(rect.x, 50 - 0.5 - 2);
    EXPECT_EQ(rect.width, 5);
    EXPECT_EQ(rect.height, 2000000);
    EXPECT_EQ(vertical.getCursorRectsByType(cursorGuidelineResizeV, &rect, false, 4), 0);

    CQVLayoutGuideline atZero(guidelineVertical, 0);
    double l, t, r, b;
    atZero.GetDrawRect(&l, &t, &r, &b, false, false);
    EXPECT_EQ(l, -0.5);
    EXPECT_EQ(r, 1.0) << "raised from 0.5";
    EXPECT_EQ(t, -1000000);
    EXPECT_EQ(b, 1000000);

    const QRectF visible(0, 10, 200, 100);
    EXPECT_EQ(vertical.GetNSDrawRect(visible, 2), QRectF(48, 10, 4, 110));
}

TEST(CQVLayoutGuidelineTest, RecordsRoundTripAndDefaultToHorizontal)
{
    CQVLayoutGuideline line(guidelineVertical, 12.5);
    line.setLock(true);
    CDDArchive writing(true, packageTypeFlat, CDDString());
    EXPECT_TRUE(line.Serialize(writing, nullptr));
    EXPECT_EQ(writing.dictionary().value("Class ID").toString(),
              QStringLiteral("Layout Guideline"));

    CQVLayoutGuideline::GuidelineList list;
    CQVLayoutGuideline* read =
        CQVLayoutGuideline::SerializeFromArchive(readingArchive(writing.dictionary()), &list);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(list, CQVLayoutGuideline::GuidelineList{read});
    EXPECT_EQ(read->getType(), guidelineVertical);
    EXPECT_EQ(read->getPosition(), 12.5);
    EXPECT_TRUE(read->isLocked());

    const QVariantMap bare{{QStringLiteral("Origin"), QStringLiteral("30.000")}};
    CQVLayoutGuideline* plain =
        CQVLayoutGuideline::SerializeFromArchive(readingArchive(bare), &list);
    EXPECT_EQ(plain->getType(), guidelineHorizontal);
    EXPECT_EQ(plain->getPosition(), 30);
    EXPECT_FALSE(plain->isLocked());
    EXPECT_EQ(CQVLayoutGuideline::SerializeFromArchive(readingArchive(bare), nullptr), nullptr);
    qDeleteAll(list);
}

class CQVLayoutGuidelineDrawTest : public SettingsSandbox
{
};

TEST_F(CQVLayoutGuidelineDrawTest, DrawsAcrossTheAreaInTheLockColour)
{
    CCEnvironment::setUnlockedLayoutGuidelineColor(QColor(0, 0, 255));
    CCEnvironment::setLockedLayoutGuidelineColor(QColor(255, 0, 0));
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        CQVLayoutGuideline vertical(guidelineVertical, 10);
        vertical.Draw(&drawer, 0, 0, 40, 40);
        CQVLayoutGuideline horizontal(guidelineHorizontal, 30);
        horizontal.setLock(true);
        horizontal.Draw(&drawer, 0, 0, 40, 40);
    }
    // The line's one pixel of ink, wherever the pixel grid puts it near
    // the position.
    const auto strongest = [&image](int x0, int y0, bool alongX, auto channel) {
        int ink = 0;
        for (int d = -1; d <= 1; ++d) {
            const QColor c = image.pixelColor(alongX ? x0 + d : x0, alongX ? y0 : y0 + d);
            ink += channel(c);
        }
        return ink;
    };
    const auto blueOnly = [](const QColor& c) { return c.blue() - c.red(); };
    const auto redOnly = [](const QColor& c) { return c.red() - c.blue(); };
    EXPECT_GT(strongest(10, 5, true, blueOnly), 200);
    EXPECT_GT(strongest(10, 35, true, blueOnly), 200) << "across the whole area";
    EXPECT_GT(strongest(20, 30, false, redOnly), 200);
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::white));
}
