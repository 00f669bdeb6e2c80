// Text on a circle: resizing about the centre, the reading direction,
// picking by the drawn letters, storing, and the sheet that changes its words.

#include "objects/CQVCircleText.h"

#include "drawing/CDDDrawer.h"
#include "model/CQVComponentFactory.h"
#include "objects/IPageObjectHost.h"
#include "objects/tests/FakePageObjectHost.h"
#include "objects/tests/ObjectsTestSupport.h"
#include "platform/undo/UndoManager.h"

#include <QFont>
#include <QImage>
#include <cmath>
#include <numbers>
#include <optional>

using namespace objectstest;
using platform::text::TextAttributes;
using platform::text::TextStorage;

namespace {

TextAttributes pinned(double points)
{
    TextAttributes a;
    QFont f(QString::fromLatin1(plenwick::test::kPinnedFontFamily));
    f.setPointSizeF(points);
    a.setFont(f);
    return a;
}

QRectF boundsOf(const CQVComponent& c)
{
    return {c.GetOriginX(), c.GetOriginY(), c.GetSizeX(), c.GetSizeY()};
}

void drawOnce(CQVCircleText& circle)
{
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
    circle.Draw(&drawer, false, false, false);
}

using FakeHost = FakePageObjectHost;

using CircleTextTest = ObjectsTest;

TEST_F(CircleTextTest, ANewCircleTextAtAPointReadsRightAndDoesNotFollowItsText)
{
    CQVCircleText circle(10.0, 20.0, nullptr);
    EXPECT_EQ(circle.GetTextData(), QStringLiteral("Sample Circular Text"));
    EXPECT_TRUE(circle.GetRightTextDirection());
    EXPECT_FLOAT_EQ(circle.textRotationAngle(), 1.5707964f);
    EXPECT_FALSE(circle.isInverted());
    EXPECT_EQ(circle.getClassID(), CQVComponentFactory::classCircleText);
    const QRectF before = boundsOf(circle);
    circle.SetString(CDDString(QStringLiteral("A much longer text on the circle than before")));
    EXPECT_EQ(boundsOf(circle), before);
}

TEST_F(CircleTextTest, TheDirectionBitsLeaveTheHorizontalAlignmentAlone)
{
    CQVCircleText circle(0.0, 0.0, 100.0, 100.0, nullptr);
    for (const textAlignment horizontal : {0u, 1u, 2u, 4u}) {
        circle.SetAlignment(horizontal | CQVCircleText::kRightDirectionBit);
        circle.SetRightTextDirection(false);
        EXPECT_FALSE(circle.GetRightTextDirection());
        EXPECT_EQ(circle.GetAlignment(), horizontal | 0x20u);
        EXPECT_FLOAT_EQ(circle.textRotationAngle(), -1.5707964f);
        EXPECT_TRUE(circle.isInverted());
        circle.SetRightTextDirection(true);
        EXPECT_TRUE(circle.GetRightTextDirection());
        EXPECT_EQ(circle.GetAlignment(), horizontal | 0x40u);
        EXPECT_FALSE(circle.isInverted());
    }
}

struct DragCase
{
    const char* what;
    int handle;
    double dx, dy;
    QRectF expected; // null: only the centre is checked
    int handleAfter;
    bool reversed;
};

TEST_F(CircleTextTest, ResizingKeepsTheCentreAndTheCornersKeepTheProportion)
{
    // A wide box (80 by 40) about the centre (140, 120).
    const DragCase cases[] = {
        {"corner", 15, 20.0, 0.0, QRectF(80, 90, 120, 60), 15, false},
        {"corner inwards", 5, 10.0, 30.0, QRectF(110, 105, 60, 30), 5, false},
        {"right side", 14, 10.0, 0.0, QRectF(90, 100, 100, 40), 14, false},
        {"bottom side", 11, 0.0, 10.0, QRectF(100, 90, 80, 60), 11, false},
        {"top past the bottom", 9, 0.0, 100.0, QRectF(100, 80, 80, 80), 11, true},
        {"left side past the right", 6, 200.0, 0.0, QRectF(), 14, false},
    };
    for (const DragCase& c : cases) {
        CQVCircleText circle(100.0, 100.0, 80.0, 40.0, nullptr);
        int handle = c.handle;
        circle.MoveDot(handle, c.dx, c.dy, nullptr);
        const QRectF after = boundsOf(circle);
        EXPECT_NEAR(after.center().x(), 140.0, 1e-4) << c.what;
        EXPECT_NEAR(after.center().y(), 120.0, 1e-4) << c.what;
        if (!c.expected.isNull()) {
            EXPECT_NEAR(after.width(), c.expected.width(), 1e-4) << c.what;
            EXPECT_NEAR(after.height(), c.expected.height(), 1e-4) << c.what;
        }
        EXPECT_EQ(handle, c.handleAfter) << c.what;
        EXPECT_EQ(circle.GetRightTextDirection(), !c.reversed) << c.what;
    }
}

TEST_F(CircleTextTest, ATurnedBoxIsResizedAlongItsOwnAxes)
{
    CQVCircleText circle(100.0, 100.0, 80.0, 40.0, nullptr);
    circle.SetAngle(std::numbers::pi / 2);
    // On the page the right side of the turned box faces down.
    int handle = 14;
    circle.MoveDot(handle, 0.0, 10.0, nullptr);
    EXPECT_NEAR(circle.GetSizeX(), 100.0, 1e-4);
    EXPECT_NEAR(circle.GetSizeY(), 40.0, 1e-4);
}

TEST_F(CircleTextTest, ABoxOfNoSizeRefusesTheResizeStep)
{
    CQVCircleText circle(nullptr);
    int handle = 15;
    circle.MoveDot(handle, 10.0, 10.0, nullptr);
    EXPECT_EQ(boundsOf(circle), QRectF(0, 0, 0, 0));
    EXPECT_TRUE(std::isfinite(circle.GetOriginX()));
}

TEST_F(CircleTextTest, AnUnselectedCircleTextIsPickedOnlyByItsLetters)
{
    CQVCircleText circle(20.0, 20.0, 200.0, 200.0, nullptr);
    circle.SetAttributedString(TextStorage(QStringLiteral("Round and round the text"), pinned(20)));
    bool unselected = false;
    bool selected = true;
    actionType action = actionTypeNone;
    // Never drawn: the whole box picks.
    EXPECT_EQ(circle.PickMe(120.0, 120.0, unselected, 0.0, action, 0), &circle);

    drawOnce(circle);
    ASSERT_FALSE(circle.glyphLocations().empty());
    action = actionTypeNone;
    EXPECT_EQ(circle.PickMe(120.0, 120.0, unselected, 0.0, action, 0), nullptr);
    EXPECT_EQ(action, actionTypeBody);
    EXPECT_EQ(circle.PickMe(120.0, 120.0, selected, 0.0, action, 0), &circle);
    EXPECT_EQ(action, actionTypeFrame);
    EXPECT_EQ(circle.PickMe(10.0, 120.0, selected, 0.0, action, 0), nullptr) << "outside";

    // Somewhere near the top of the ellipse, where the text starts reading,
    // a letter picks the unselected object.
    bool letterHit = false;
    for (double x = 20.0; x < 220.0 && !letterHit; x += 1.0)
        for (double y = 21.0; y < 60.0 && !letterHit; y += 1.0)
            letterHit = circle.PickMe(x, y, unselected, 0.0, action, 0) == &circle;
    EXPECT_TRUE(letterHit);

    // The marquee meets the letters, not the empty middle.
    EXPECT_FALSE(circle.isIntersectRect(100.0, 100.0, 140.0, 140.0));
    EXPECT_TRUE(circle.isIntersectRect(0.0, 0.0, 240.0, 70.0));
}

TEST_F(CircleTextTest, AStoredCircleTextReadsBackWithItsKeys)
{
    CQVCircleText circle(30.0, 40.0, 120.0, 90.0, nullptr);
    circle.SetAttributedString(TextStorage(QStringLiteral("Stored on a circle"), pinned(14)));
    circle.SetRightTextDirection(false);
    circle.SetFormatString(CDDString(QStringLiteral("%N")));
    circle.SetDelimeterString(CDDString(QStringLiteral(" * ")));

    const QVariantMap record = recordOf(circle);
    for (const char* key :
         {"Text Rotation Angle", "Circle Text Is Inverted", "Format String", "Delimiter String"})
        EXPECT_TRUE(record.contains(QString::fromLatin1(key))) << key;

    const auto back = throughXml(circle);
    auto* read = dynamic_cast<CQVCircleText*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTextData(), QStringLiteral("Stored on a circle"));
    EXPECT_FALSE(read->GetRightTextDirection());
    EXPECT_TRUE(read->isInverted());
    EXPECT_NEAR(read->textRotationAngle(), -1.5707964f, 1e-3);
    EXPECT_EQ(read->GetFormatString().getData(), QStringLiteral("%N"));
    EXPECT_EQ(read->GetDelimiterString().getData(), QStringLiteral(" * "));
    EXPECT_NEAR(read->GetSizeX(), 120.0, 1e-3);
    EXPECT_NEAR(read->GetSizeY(), 90.0, 1e-3);
}

TEST_F(CircleTextTest, TheSheetReplacesTheWordsKeepingTheFontAsOneUndoableStep)
{
    FakeHost host;
    CQVCircleText circle(0.0, 0.0, 100.0, 100.0, nullptr);
    circle.SetAttributedString(TextStorage(QStringLiteral("Old words"), pinned(23)));

    circle.startEditText(nullptr);
    EXPECT_TRUE(circle.isEditing());
    EXPECT_EQ(host.sheetObject, &circle);
    EXPECT_EQ(host.sheetWords, QStringLiteral("Old words"));
    ASSERT_TRUE(host.finish);
    host.finish(QStringLiteral("New words"));
    EXPECT_FALSE(circle.isEditing());
    EXPECT_EQ(circle.GetTextData(), QStringLiteral("New words"));
    EXPECT_DOUBLE_EQ(circle.GetFont(nullptr).pointSizeF(), 23.0);

    ASSERT_TRUE(host.undo.canUndo());
    host.undo.undo();
    EXPECT_EQ(circle.GetTextData(), QStringLiteral("Old words"));
    EXPECT_DOUBLE_EQ(circle.GetFont(nullptr).pointSizeF(), 23.0);
    host.undo.redo();
    EXPECT_EQ(circle.GetTextData(), QStringLiteral("New words"));
}

TEST_F(CircleTextTest, CancellingTheSheetOrHavingNoWindowChangesNothing)
{
    {
        FakeHost host;
        CQVCircleText circle(0.0, 0.0, 100.0, 100.0, nullptr);
        circle.SetString(CDDString(QStringLiteral("Kept")));
        circle.startEditText(nullptr);
        ASSERT_TRUE(host.finish);
        host.finish(std::nullopt);
        EXPECT_FALSE(circle.isEditing());
        EXPECT_EQ(circle.GetTextData(), QStringLiteral("Kept"));
        EXPECT_FALSE(host.undo.canUndo());
    }
    CQVCircleText headless(0.0, 0.0, 100.0, 100.0, nullptr);
    headless.SetString(CDDString(QStringLiteral("Kept")));
    headless.startEditText(nullptr);
    EXPECT_FALSE(headless.isEditing());
    EXPECT_EQ(headless.GetTextData(), QStringLiteral("Kept"));
}

} // namespace
