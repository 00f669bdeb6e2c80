// The canvas edited with mouse and keys in a bare window: the binding table
// and the modifier mapping, the rotate tool and its single undo step, text
// frames, guideline drags, double-click editors, the product's loop with its
// named undo steps and autoscroll, cursor zones, ruler echoes and the tab
// menu.

#include "barcodes/CQVBarCode.h"
#include "canvas/tests/InputTestSupport.h"
#include "drawing/ModelNotifications.h"
#include "objects/CQVPicture.h"
#include "objects/CQVTextExt.h"
#include "objects/PageObjectKinds.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/notifications/NotificationQueue.h"
#include "platform/text/TextTab.h"
#include "platform/ui/IRulerClient.h"
#include "platform/ui/RulerView.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <numbers>

using namespace inputtest;
using namespace canvasinput;

namespace {

// Radians in one degree. The tables below are written in degrees, while the canvas works in
// radians.
constexpr double kDegree = std::numbers::pi / 180.0;

// Sends a key press straight to the widget, so neither focus nor a shown window is needed. No
// release follows, which means the commands tested with it must act on the press.
void key(QWidget* w, int k, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

// ---- Pure rules --------------------------------------------------------------------------

TEST(CanvasInput, ModifierMappingAndBindingTable)
{
    // Qt's modifiers are translated to the bits of the binding table. Control becomes 0x100000,
    // which acts as Command in the key tests below, and Meta becomes 0x40000.
    EXPECT_EQ(modifierBits(Qt::ShiftModifier), 0x20000);
    EXPECT_EQ(modifierBits(Qt::ControlModifier), 0x100000);
    EXPECT_EQ(modifierBits(Qt::AltModifier), 0x80000);
    EXPECT_EQ(modifierBits(Qt::MetaModifier), 0x40000);
    // The keypad flag adds nothing: 0x20000 | 0x80000 = 0xA0000. Without that, arrow keys that
    // arrive with the flag would miss their bindings.
    EXPECT_EQ(modifierBits(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier), 0xA0000);

    struct Row
    {
        int key;
        int bits;
        KeyCommand command;
    };
    // The modifiers must match exactly. Option with Left or Right in a combination that is not
    // bound gives Swallow, so the key is used up without a move, whereas Option-Up gives None and
    // is left for others to handle.
    const Row rows[] = {
        {Qt::Key_Left, kOption | kCommand, KeyCommand::RotateLeft1},
        {Qt::Key_Right, kOption | kCommand, KeyCommand::RotateRight1},
        {Qt::Key_Left, kOption | kCommand | kShift, KeyCommand::RotateLeft5},
        {Qt::Key_Right, kOption | kShift | kCommand, KeyCommand::RotateRight5},
        {Qt::Key_Left, kOption, KeyCommand::Swallow},
        {Qt::Key_Right, kOption | kShift, KeyCommand::Swallow},
        {Qt::Key_Left, kOption | kCommand | kControl, KeyCommand::Swallow},
        {Qt::Key_Up, kOption, KeyCommand::None},
        {Qt::Key_Equal, kCommand | kControl, KeyCommand::ZoomIn},
        {Qt::Key_Underscore, kCommand | kControl | kShift, KeyCommand::ZoomOut},
        {Qt::Key_Equal, kCommand, KeyCommand::None},
        {Qt::Key_Left, 0, KeyCommand::MoveLeft},
        {Qt::Key_Down, 0, KeyCommand::MoveDown},
        {Qt::Key_Up, kShift, KeyCommand::MoveUpAndModifySelection},
        {Qt::Key_Right, kShift, KeyCommand::MoveRightAndModifySelection},
        {Qt::Key_Left, kCommand, KeyCommand::None},
        {Qt::Key_Delete, 0, KeyCommand::DeleteForward},
        {Qt::Key_Backspace, 0, KeyCommand::DeleteBackward},
        {Qt::Key_Return, kCommand, KeyCommand::EndEditing},
        {Qt::Key_Return, 0, KeyCommand::None},
        {Qt::Key_A, 0, KeyCommand::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << " " << std::hex << row.bits);
        EXPECT_EQ(keyBinding(row.key, row.bits), row.command);
    }
    // Left turns are negative: one degree is 0.01745 radians and five degrees are 0.08727.
    EXPECT_DOUBLE_EQ(rotationOf(KeyCommand::RotateLeft1), -0.017453292519943295);
    EXPECT_DOUBLE_EQ(rotationOf(KeyCommand::RotateRight5), 0.08726646259971647);
}

// The sum of angle and step goes to the nearest multiple of 45 degrees: 10 + 12.4 = 22.4 falls
// back to 0, while 10 + 12.5 = 22.5 goes on to 45. Halves move away from zero, as 0 - 22.5 gives
// -45. Angles are not wrapped, so 350 + 20 ends at 360 and not at 0.
TEST(CanvasInput, ShiftRotationSnapsToFortyFiveDegrees)
{
    struct Row
    {
        double angle; // degrees, where the object stands
        double delta; // degrees, the drag step
        double result; // degrees, where it stands after the snapped step
    };
    const Row rows[] = {
        {10, 0, 0},     {10, 20, 45},  {10, 12.5, 45}, {10, 12.4, 0},   {0, -22.5, -45},
        {0, -22.4, 0},  {45, 1, 45},   {80, 100, 180}, {-10, -30, -45}, {350, 20, 360},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.angle << " + " << row.delta);
        // The function takes the step first and the present angle second, and returns the step to
        // apply instead, not the final angle. It is added to the angle here before comparing.
        const double d = shiftRotationSnap(row.delta * kDegree, row.angle * kDegree);
        EXPECT_NEAR((row.angle * kDegree + d) / kDegree, row.result, 1e-9);
    }
}

TEST(CanvasInput, ToolCursorsAndGuidelineStay)
{
    // Pairs of tool mode and expected cursor type. Mode 42 stands for an unknown tool and falls
    // back to type 7.
    const std::pair<int, int> rows[] = {{0, 7}, {4, 7}, {11, 7}, {1, 6},  {2, 4},   {3, 5},
                                        {5, 10}, {7, 10}, {8, 10}, {14, 10}, {6, 11}, {9, 15},
                                        {10, 16}, {12, 14}, {13, 265}, {42, 7}};
    for (auto [mode, type] : rows)
        EXPECT_EQ(toolCursorType(mode, false), type) << mode;
    // The second argument is the crop state. It changes the cursor of modes 0 and 11 to 266, while
    // mode 2 keeps its own cursor.
    EXPECT_EQ(toolCursorType(0, true), 266);
    EXPECT_EQ(toolCursorType(11, true), 266);
    EXPECT_EQ(toolCursorType(2, true), 4);

    const QRectF visible(0, 0, 100, 50);
    // One coordinate decides. Type 0 looks at x alone, so y = 500 does no harm, and type 1 looks
    // at y alone. The range includes its lower edge and excludes its upper one, and a type that is
    // neither 0 nor 1 stays wherever it is.
    EXPECT_TRUE(guidelineStays(0, QPointF(0, 500), visible));
    EXPECT_FALSE(guidelineStays(0, QPointF(100, 10), visible)) << "the right edge is outside";
    EXPECT_TRUE(guidelineStays(1, QPointF(500, 49.5), visible));
    EXPECT_FALSE(guidelineStays(1, QPointF(10, -0.1), visible));
    EXPECT_TRUE(guidelineStays(7, QPointF(-1000, -1000), visible));
}

// ---- Keys and pinch ---------------------------------------------------------------------------

TEST(CanvasKeys, RotateNudgeDeleteAndZoom)
{
    InputWindow w;
    // Alt with Control arrives as Option with Command, which is bound to a turn of one degree;
    // adding Shift makes it five.
    key(w.canvas, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier);
    key(w.canvas, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(w.fake.turns.size(), 2u);
    EXPECT_DOUBLE_EQ(w.fake.turns[0], -kDegree);
    EXPECT_DOUBLE_EQ(w.fake.turns[1], 5 * kDegree);
    key(w.canvas, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w.fake.turns.size(), 2u);
    EXPECT_TRUE(w.fake.moves.empty()) << "Option-Left is swallowed";

    w.setScale(4.0); // 400 % with a display factor of 1
    // A nudge is one screen pixel, and five with Shift, divided by the scale. At scale 4 that is 1
    // / 4 = 0.25 and 5 / 4 = 1.25 points.
    key(w.canvas, Qt::Key_Left);
    key(w.canvas, Qt::Key_Down, Qt::ShiftModifier);
    key(w.canvas, Qt::Key_Up);
    ASSERT_EQ(w.fake.moves.size(), 3u);
    EXPECT_EQ(w.fake.moves[0], QPointF(-0.25, 0));
    EXPECT_EQ(w.fake.moves[1], QPointF(0, 1.25));
    EXPECT_EQ(w.fake.moves[2], QPointF(0, -0.25)) << "up is towards smaller y";

    key(w.canvas, Qt::Key_Delete);
    key(w.canvas, Qt::Key_Backspace);
    // Control with Meta arrives as Command with Control, the pair that the equals key needs for
    // zooming in.
    key(w.canvas, Qt::Key_Equal, Qt::ControlModifier | Qt::MetaModifier);
    key(w.canvas, Qt::Key_Return, Qt::ControlModifier);
    // Both delete keys end in the same command of the window, hence the count of two.
    EXPECT_EQ(w.fake.calls.count("deleteSelection"), 2);
    EXPECT_TRUE(w.fake.calls.contains("zoomIn"));
    EXPECT_TRUE(w.fake.calls.contains("endAnyEditing"));
}

TEST(CanvasKeys, PinchZoomsFromTheCurrentScaleWithAFloor)
{
    InputWindow w;
    w.setScale(2.0);
    const double factor = w.canvas->displayModeFactor();
    w.canvas->magnifyWithEvent(0.5);
    // This pinch would shrink the page to a tiny fraction of one percent, so it reaches the floor.
    w.canvas->magnifyWithEvent(-0.999999);
    ASSERT_EQ(w.fake.zooms.size(), 2u);
    // The request is in percent: the current scale without the display factor, times one plus the
    // pinch. At a factor of 1 that is 200 * 1.5 = 300.
    EXPECT_NEAR(w.fake.zooms[0], 2.0 * 100.0 / factor * 1.5, 1e-9);
    EXPECT_EQ(w.fake.zooms[1], 1.0) << "never below 1 %";
}

// ---- The rotate tool ------------------------------------------------------------------------

TEST(CanvasMouse, RotationIsOneUndoStepThatRestoresTheStartExactly)
{
    InputWindow w;
    BoxKind* box = w.place(60, 40, 40, 20);
    // The box starts at an angle that is not zero, so an undo that merely reset the angle would be
    // noticed.
    box->SetAngle(10 * kDegree);
    w.view->selectOnly(box);
    w.fake.rotateMode();
    // Kept for an exact comparison after undo. Turning back by the sum of the steps would leave
    // rounding errors, so undo has to restore stored values.
    const double x = box->GetOriginX(), y = box->GetOriginY(), angle = box->GetAngle();

    // Twenty steps around the centre (80, 50).
    std::vector<QPoint> points;
    // Twenty-one points: the first is the press and the other twenty are steps of 0.07 radians.
    // Together they turn the box by 1.4 radians, well over the 1.0 required below.
    for (int i = 0; i <= 20; ++i) {
        const double a = i * 0.07;
        points.push_back(w.at(80 + 50 * std::cos(a), 50 + 50 * std::sin(a)));
    }
    w.drag(points);
    EXPECT_EQ(w.fake.turnCalls, 20);
    EXPECT_GT(std::abs(box->GetAngle() - angle), 1.0);
    EXPECT_EQ(w.view->getToolMode(), toolModeSelect) << "the tool falls back";
    // The values cached for the drag must be gone when it ends, or the next drag would start from
    // those of this one.
    EXPECT_FALSE(w.canvas->mouseDragCache().isValid());

    ASSERT_TRUE(w.undo.canUndo());
    EXPECT_EQ(w.undo.undoActionName(), QStringLiteral("Rotate"));
    w.undo.undo();
    EXPECT_EQ(box->GetAngle(), angle);
    EXPECT_EQ(box->GetOriginX(), x);
    EXPECT_EQ(box->GetOriginY(), y);
    EXPECT_FALSE(w.undo.canUndo()) << "one step for the whole rotation";
    // Redo has to bring back the whole turn, not just its last step.
    w.undo.redo();
    EXPECT_GT(std::abs(box->GetAngle() - angle), 1.0);
}

TEST(CanvasMouse, ShiftRotationOfOneObjectStaysOnFortyFiveDegrees)
{
    InputWindow w;
    BoxKind* box = w.place(60, 40, 40, 20);
    box->SetAngle(10 * kDegree);
    w.view->selectOnly(box);
    w.fake.rotateMode();
    // Presses 50 points to the right of the box's centre at (80, 50), and the moves below circle
    // that centre at the same distance.
    w.press(w.at(130, 50), Qt::ShiftModifier);
    for (int i = 1; i <= 6; ++i) {
        const double a = i * 0.3;
        w.move(w.at(80 + 50 * std::cos(a), 50 + 50 * std::sin(a)), Qt::ShiftModifier);
        // Expresses the angle in units of 45 degrees, so that being on a multiple means being a
        // whole number. The box began at 10 degrees, so the first step must already bring it onto
        // the grid.
        const double steps = box->GetAngle() / (std::numbers::pi / 4);
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << i;
    }
    w.release(w.at(80, 100), Qt::ShiftModifier);
}

// ---- Text frames ----------------------------------------------------------------------------

TEST(CanvasMouse, TextFrameSpansFromTheClickAndKeepsOtherWindowsNotices)
{
    InputWindow w;
    int foreignNotices = 0;
    // Only its address is used: it serves as a sender other than the canvas.
    int stranger = 0;
    const QVariant other = platform::Notification::objectRef(&stranger);
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        kQVDocViewBoundsMayBeChanged, other,
        [&](const platform::Notification&) { ++foreignNotices; });
    // Queued before the drag and due when idle, so it is still waiting while the canvas sends
    // notices of the same name for itself. Discarding queued notices by name alone would lose it.
    postDocViewBoundsMayBeChanged(other, platform::NotificationQueue::PostWhenIdle);

    w.view->setToolMode(toolModeTextFrame);
    w.press(w.pagePixel(10, 10));
    w.move(w.pagePixel(7, 20));
    // The pointer ends to the left of the press and below it, so the frame's origin takes its x
    // from the pointer and its y from the press: origin (4, 10), size 6 by 20.
    w.move(w.pagePixel(4, 30));
    // The frame is inserted while the button is still down; the release only finishes it.
    ASSERT_EQ(w.fake.inserted.size(), 1u);
    auto* frame = dynamic_cast<CQVTextExt*>(w.fake.inserted.front());
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame->GetOriginX(), 4, 1e-9);
    EXPECT_NEAR(frame->GetOriginY(), 10, 1e-9);
    EXPECT_NEAR(frame->GetSizeX(), 6, 1e-9);
    EXPECT_NEAR(frame->GetSizeY(), 20, 1e-9);
    w.release(w.pagePixel(4, 30));
    w.settle();
    EXPECT_EQ(w.view->getToolMode(), toolModeSelect);
    // Several rounds of the event loop give the idle queue the chance to deliver what is waiting
    // in it.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(foreignNotices, 1) << "another window's queued notice survives";
}

// Linking takes two gestures: a press on the port switches to the link tool and remembers the
// source, then a drag makes the frame that is put behind it.
TEST(CanvasMouse, PressOnTheNextPortLinksTheNextFrameMade)
{
    InputWindow w;
    auto* first = new CQVTextExt(20, 20, 60, 30);
    w.doc.AddObject(first, 0, false, false, 0, nullptr);
    w.view->selectOnly(first);
    // The port is drawn one tolerance (4.5 px at this scale) right of the
    // middle of the right edge, and hit there.
    const QPoint port = w.pagePixel(20 + 60 + 4, 35);
    // The small move before the release would shift the frame if the canvas took this press for
    // the start of an ordinary drag.
    w.press(port);
    w.move(port + QPoint(5, 5));
    w.release(port + QPoint(5, 5));
    w.settle();
    EXPECT_EQ(w.view->getToolMode(), toolModeLinkNext);
    EXPECT_TRUE(w.fake.inserted.empty()) << "the rest of the click is swallowed";
    EXPECT_EQ(first->GetNSBoundRect(), QRectF(20, 20, 60, 30)) << "the port press moved nothing";

    // The second gesture draws the new frame. The window is then asked to link it at index 1, and
    // first gets it as its next frame.
    w.press(w.pagePixel(100, 60));
    w.move(w.pagePixel(150, 90));
    w.release(w.pagePixel(150, 90));
    w.settle();
    ASSERT_EQ(w.fake.inserted.size(), 1u);
    ASSERT_EQ(w.fake.links.size(), 1u);
    EXPECT_EQ(w.fake.links[0].frame, w.fake.inserted.front());
    EXPECT_EQ(w.fake.links[0].source, first);
    EXPECT_EQ(w.fake.links[0].index, 1) << "after the source";
    EXPECT_EQ(first->nextTextExt(), w.fake.inserted.front());
    EXPECT_EQ(w.view->getToolMode(), toolModeSelect);

    // Without a source the link tool makes an unlinked frame.
    w.fake.textExtPrevMode();
    // The link count stays at one while a second frame is inserted, so a missing source costs the
    // link but not the frame.
    w.drag({w.pagePixel(100, 5), w.pagePixel(120, 15)});
    EXPECT_EQ(w.fake.inserted.size(), 2u);
    EXPECT_EQ(w.fake.links.size(), 1u);
}

TEST(CanvasMouse, NamedTextOffersTheCategoryMenu)
{
    InputWindow w;
    w.view->setToolMode(toolModeTextField);
    // The press alone inserts the field and makes it the object being worked on, so that a
    // category chosen later has a target.
    w.press(w.pagePixel(30, 40));
    ASSERT_EQ(w.fake.inserted.size(), 1u);
    EXPECT_EQ(w.view->getOperObject(), w.fake.inserted.front());
    EXPECT_NEAR(w.fake.inserted.front()->GetOriginX(), 30, 1e-9);
    // The menu is static and shared, so a change made to its items here would be seen by later
    // users of it.
    QMenu* menu = CCDocView::categoryMenu();
    ASSERT_EQ(menu, CCDocView::categoryMenu()) << "made once";
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 24);
    // The numbers the items carry, in menu order, with -1 for a separator. They are not positions:
    // the item at index 2 carries 18, and that number is what reaches the window.
    const int order[] = {1, 17, 18, 19, 24, 2, 4, 20, 5, 6, 7, 8, 9, 28, 10, 11,
                         -1, 41, 27, 40, 25, 26, -1, 12};
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->isSeparator(), order[i] < 0);
        if (order[i] >= 0) {
            EXPECT_EQ(items[i]->data().toInt(), order[i]);
        }
    }
    EXPECT_EQ(items[0]->text(), "Full Name");
    EXPECT_EQ(items[23]->text(), "Custom");
    EXPECT_EQ(w.view->getToolMode(), toolModeTextField) << "the tool stays while the menu is up";
    // A click on an item: Qt hides the menu first, then delivers the item.
    w.release(w.pagePixel(30, 40));
    // The order matters: hiding comes before the item is delivered, so clean-up tied to the hiding
    // must not forget the field that the choice is meant for.
    menu->hide();
    items[2]->trigger();
    // Lets posted events run before checking that the category arrived and that the tool has
    // fallen back.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.fake.categories, std::vector<int>{18});
    EXPECT_EQ(w.view->getToolMode(), toolModeSelect);
    w.fake.inserted.front()->endEditText();
}

// ---- Guidelines -----------------------------------------------------------------------------

namespace {

// Finds the effect's windows by object name among the top-level widgets. Hidden ones are skipped,
// so a puff that has closed but is not yet deleted does not count.
QList<QWidget*> smokePuffs()
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("disappearingItemEffect") && widget->isVisible())
            found.append(widget);
    }
    return found;
}

} // namespace

TEST(CanvasMouse, NewGuidelineDraggedOffVanishesWithoutUndo)
{
    InputWindow w;
    w.fake.guidelineHMode();
    const QPoint start = w.at(50, 30);
    w.press(start);
    w.move(w.at(50, 60));
    // Still above the canvas, so the guideline would stay and the cursor must not show the cloud
    // yet.
    EXPECT_NE(w.canvas->currentCursorType(), 12);
    // Above the canvas's top edge.
    w.move(QPoint(start.x(), -20));
    EXPECT_EQ(w.canvas->currentCursorType(), 12) << "the cloud while it would vanish";
    w.release(QPoint(start.x(), -20));
    w.settle();
    EXPECT_TRUE(w.doc.GetLayoutGuidelines(0, false).empty());
    // The guideline was made and dropped within one gesture, so nothing is left that could be
    // undone.
    EXPECT_FALSE(w.undo.canUndo());
    EXPECT_EQ(w.view->getToolMode(), toolModeSelect);

    // The puff of smoke shows where the pointer let go, and goes by itself.
    const QList<QWidget*> puffs = smokePuffs();
    ASSERT_EQ(puffs.size(), 1);
    const QRect puff = puffs.front()->geometry();
    // The centre is worked out from the size because QRect::center() relies on the inclusive right
    // and bottom edges, which puts it one pixel off for even sizes.
    EXPECT_EQ(puff.topLeft() + QPoint(puff.width() / 2, puff.height() / 2),
              w.canvas->mapToGlobal(QPoint(start.x(), -20)));
    ASSERT_EVENTUALLY(smokePuffs().isEmpty()) << "the puff of smoke stays";
}

// Takes one guideline through creation, a move and a deletion. The undo stack is emptied between
// the parts so that the action name read belongs to the latest gesture.
TEST(CanvasMouse, GuidelinesStayWithNamedStepsOrGoWithAnUndoableDelete)
{
    InputWindow w;
    // A new guideline that stays: "Create".
    w.fake.guidelineHMode();
    w.drag({w.at(50, 30), w.at(50, 40)});
    ASSERT_EQ(w.doc.GetLayoutGuidelines(0, false).size(), 1u);
    CQVLayoutGuideline* g = w.doc.GetLayoutGuidelines(0, false).front();
    EXPECT_EQ(w.undo.undoActionName(), "Create");
    EXPECT_TRUE(smokePuffs().isEmpty()) << "a guideline that stays goes up in no smoke";

    // Moving it: "Move", undone to where it was.
    w.undo.removeAllActions();
    const double before = g->getPosition();
    // The guideline's cursor zone has to be rebuilt for its present position before the hover,
    // since the hover is what puts the canvas into the state for grabbing it.
    w.canvas->resetCursorRects();
    w.hover(w.at(80, before));
    EXPECT_EQ(w.canvas->currentCursorType(), 16) << "the guideline's own zone";
    EXPECT_TRUE(w.canvas->isGuideLineState());
    w.drag({w.at(80, before), w.at(80, before + 20)});
    // The drag runs over whole pixels, so the new position is checked to within one point; the
    // undone position further down must match exactly.
    EXPECT_NEAR(g->getPosition(), before + 20, 1.0);
    EXPECT_EQ(w.undo.undoActionName(), "Move");
    w.undo.undo();
    EXPECT_EQ(g->getPosition(), before);

    // Dragged off: an undoable delete that restores the old position.
    w.undo.removeAllActions();
    w.canvas->resetCursorRects();
    w.hover(w.at(80, before));
    // The first step stays on the page and the last lies 30 pixels above the canvas, so the
    // position has already changed when the deletion happens. Undo must return to the position
    // before the drag, not to the one in between.
    w.drag({w.at(80, before), w.at(80, before + 10), QPoint(w.at(80, 0).x(), -30)});
    EXPECT_TRUE(w.fake.calls.contains("deleteLayoutGuideline"));
    EXPECT_TRUE(w.doc.GetLayoutGuidelines(0, false).empty());
    ASSERT_TRUE(w.undo.canUndo());
    w.undo.undo();
    ASSERT_EQ(w.doc.GetLayoutGuidelines(0, false).size(), 1u);
    // Reads the position through the old pointer, so undo has to put the same object back and not
    // a copy of it.
    EXPECT_EQ(g->getPosition(), before);
}

// ---- Double clicks --------------------------------------------------------------------------

TEST(CanvasMouse, DoubleClicksOpenTheEditorOfTheKind)
{
    InputWindow w;
    auto* barcode = new CQVBarCode(barcodeTypes(0), 10, 10);
    barcode->SetSize(60, 30);
    w.doc.AddObject(barcode, 0, false, false, 0, nullptr);
    auto* picture = new CQVPicture();
    picture->SetOrigin(100, 10);
    picture->SetSize(40, 40);
    w.doc.AddObject(picture, 0, false, false, 0, nullptr);
    BoxKind* box = w.place(100, 70, 40, 30);

    // The three points lie inside the barcode at (10, 10), the picture at (100, 10) and the plain
    // box at (100, 70), none of which overlap.
    w.doubleClick(w.at(30, 20));
    EXPECT_EQ(w.fake.calls.count("openBarcodeProperties"), 1);
    EXPECT_TRUE(w.view->isSelected(barcode));

    w.fake.calls.clear();
    w.doubleClick(w.at(120, 30));
    EXPECT_EQ(w.fake.calls.count("setOpenImageEditorDialog"), 1);
    EXPECT_EQ(w.fake.calls.count("openBarcodeProperties"), 0);

    // The same picture as a linked object opens in its editing program.
    picture->getData()->setTethraData({{QStringLiteral("serverAppName"), QStringLiteral("Art")}});
    w.fake.calls.clear();
    w.doubleClick(w.at(120, 30));
    // The server name in the picture's data alone redirects the double click; the image editor
    // must stay closed.
    EXPECT_EQ(w.fake.calls.count("editLiveLinks"), 1);
    EXPECT_EQ(w.fake.calls.count("setOpenImageEditorDialog"), 0);
    picture->getData()->setTethraData({});

    w.fake.calls.clear();
    w.doubleClick(w.at(120, 85));
    EXPECT_TRUE(w.view->isSelected(box));
    EXPECT_EQ(w.view->selection().size(), 1u);
    // A kind without an editor is merely selected, so the list checks that none of these four
    // opens for it.
    for (const char* editor : {"openBarcodeProperties", "setOpenImageEditorDialog",
                               "setOpenSmartFieldEditor", "setOpenDataFileForFileField"})
        EXPECT_FALSE(w.fake.calls.contains(editor)) << editor;
    EXPECT_EQ(w.canvas->clickCount(), 2);
}

// ---- The product's loop ---------------------------------------------------------------------

TEST(CanvasLoop, MoveResizeAndCreateAreOneNamedStepEach)
{
    InputWindow w;
    BoxKind* box = w.place(20, 20, 40, 30);
    w.place(120, 20, 40, 30); // a snap target: its left edge at 120

    // A move that ends 2 points short of the neighbour's edge snaps on it.
    w.drag({w.at(30, 30), w.at(50, 30), w.at(70, 30), w.at(88, 30)});
    EXPECT_EQ(w.undo.undoActionName(), "MOVE_OBJECT");
    const double moved = box->GetOriginX();
    EXPECT_NEAR(moved, 80, 1e-6) << "the right edge snapped to 120";
    w.undo.undo();
    EXPECT_EQ(box->GetNSBoundRect(), QRectF(20, 20, 40, 30));
    EXPECT_FALSE(w.undo.canUndo()) << "one step for the whole move";
    w.undo.redo();
    // Redo must give the snapped position exactly; it may not work it out afresh from the pointer.
    EXPECT_EQ(box->GetOriginX(), moved);

    // A handle drag on the bottom-right corner.
    w.undo.removeAllActions();
    // The box has to be selected first, since a press on its corner counts as a handle only then.
    w.view->selectOnly(box);
    const QRectF r = box->GetNSBoundRect();
    w.drag({w.at(r.right(), r.bottom()), w.at(r.right() + 5, r.bottom() + 5),
            w.at(r.right() + 10, r.bottom() + 12)});
    EXPECT_EQ(w.undo.undoActionName(), "CHANGE_BOUND");
    // Growth is checked but no exact width, as this drag may snap as well; the undo below compares
    // the whole rectangle.
    EXPECT_GT(box->GetSizeX(), r.width());
    w.undo.undo();
    EXPECT_EQ(box->GetNSBoundRect(), r);

    // The line tool creates through the controller: "Create", undone by
    // the window's deletion.
    w.undo.removeAllActions();
    registerPageObjectKinds();
    w.view->setToolMode(toolModeLine);
    w.drag({w.at(30, 80), w.at(50, 90), w.at(70, 100)});
    EXPECT_EQ(w.undo.undoActionName(), "Create");
    w.undo.undo();
    // Undoing a creation goes through the window's deleteObject, so the window can do its own
    // tidying up.
    EXPECT_TRUE(w.fake.calls.contains("deleteObject"));
}

// Records the areas that the canvas is asked to paint at each drag step, and replays them onto a
// kept image. If too little is marked, old pixels stay behind and the image differs from a full
// painting.
TEST(CanvasLoop, ADragStepRepaintsWhereTheObjectWasAndIsOnly)
{
    InputWindow w(400.0, 300.0);
    BoxKind* box = w.place(20, 20, 40, 30);
    // A second object far from the drag, which a step has no reason to repaint.
    w.place(300, 200, 40, 30);
    // What the canvas is asked to paint, as its paint events carry it.
    class Recorder : public QObject
    {
    public:
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Returning false passes the event on, so the canvas still paints while its regions
            // are being added up.
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } recorder;
    w.canvas->installEventFilter(&recorder);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, plenwick::test::kEventTimeoutMs))
        << "the canvas window was not shown";
    // What the showing left to paint is done before any step's paint is counted.
    plenwick::test::drainEvents();
    w.press(w.at(30, 35));
    w.settle();
    const QRect all = w.canvas->rect();
    // The canvas painted over the area of an image kept between steps, as
    // the window's backing store keeps it.
    QImage screen(all.size(), QImage::Format_ARGB32);
    const auto paint = [&](const QRegion& area) {
        // Fills the marked area, and nothing outside it, with magenta. A pixel there that the
        // canvas fails to paint keeps this colour and shows up in the comparison.
        QPainter clear(&screen);
        clear.setClipRegion(area);
        clear.fillRect(all, QColor(255, 0, 255));
        clear.end();
        // QWidget::render puts the region's top left corner at the given offset, so the offset
        // repeats that corner to keep the pixels in place. With DrawChildren alone the window
        // background is not filled in behind the canvas.
        w.canvas->render(&screen, area.boundingRect().topLeft(), area, QWidget::DrawChildren);
        return screen;
    };
    paint(QRegion(all));
    // The box's place on the canvas with its handles.
    const auto place = [&] {
        // Maps the page rectangle to the widget and widens it by 4 pixels for the handles.
        // toAlignedRect rounds outwards, so pixels touched in part are included.
        return w.canvas->viewTransform()
            .pageToWidget()
            .mapRect(box->GetNSBoundRect())
            .adjusted(-4, -4, 4, 4)
            .toAlignedRect();
    };

    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        const QRect before = place();
        // Emptied just before the move, so the region holds what this one step asked for.
        recorder.painted = QRegion();
        w.move(w.at(30 + 9 * step, 35 + 4 * step));
        w.settle();
        // The rectangles of a QRegion do not overlap, so their areas can simply be added.
        int painted = 0;
        for (const QRect& r : std::as_const(recorder.painted))
            painted += r.width() * r.height();
        EXPECT_LT(painted, all.width() * all.height() / 5) << "not the whole canvas";
        EXPECT_TRUE(recorder.painted.contains(before)) << "where it was";
        EXPECT_TRUE(recorder.painted.contains(place())) << "where it is";
        // The marked area brings the screen up to date.
        const QRegion marked = recorder.painted;
        // The partial painting has to come first: the full one renews the kept image and would
        // wipe out whatever the marked area had missed.
        const QImage now = paint(marked);
        EXPECT_TRUE(now == paint(QRegion(all)));
    }
    w.release(w.at(66, 51));
    // The pointer went from 30 to 66, so the box moves from 20 to about 56; the tolerance covers
    // the rounding to pixels.
    EXPECT_NEAR(box->GetOriginX(), 56.0, 1.0);
}

TEST(CanvasLoop, CropModeDragIsCropImage)
{
    InputWindow w;
    auto* picture = new CQVPicture();
    picture->SetOrigin(20, 20);
    picture->SetSize(60, 40);
    // The source rectangle is as large as the picture, so one unit of the image is one point on
    // the page and nothing is cropped at the start.
    picture->setSrcRect(0, 0, 60, 40);
    w.doc.AddObject(picture, 0, false, false, 0, nullptr);
    w.view->selectOnly(picture);
    w.view->setCropMode(true);
    const QRectF before = picture->GetNSBoundRect();
    // Starts on the bottom right corner, 20 + 60 and 20 + 40, and pulls it inwards.
    w.drag({w.at(80, 60), w.at(75, 55), w.at(70, 50)});
    EXPECT_EQ(w.undo.undoActionName(), "Crop Image");
    w.undo.undo();
    EXPECT_EQ(picture->GetOriginX(), before.x());
    EXPECT_EQ(picture->GetOriginY(), before.y());
}

TEST(CanvasLoop, AutoscrollStepsWhileThePointerRestsOutside)
{
    InputWindow w;
    BoxKind* box = w.place(20, 20, 40, 30);
    QScrollArea area;
    area.resize(150, 120);
    // The scroll area takes over the canvas here, which is undone at the end of the test.
    area.setWidget(w.canvas);
    area.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = area.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    w.press(w.at(30, 30));
    // A point 30 pixels to the right of the visible part, expressed in the canvas's own
    // coordinates because the mouse events are sent to the canvas.
    const QPoint outside = w.canvas->mapFrom(area.viewport(), QPoint(area.viewport()->width() + 30, 40));
    w.move(outside);
    EXPECT_TRUE(w.canvas->autoscrollTimer()->isActive());
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);
    const double x = box->GetOriginX();
    // Fires the timer by name instead of waiting for its interval. The pointer has not moved, so
    // the further scrolling comes from the timer alone.
    QMetaObject::invokeMethod(w.canvas->autoscrollTimer(), "timeout");
    EXPECT_GT(bar->value(), scrolled) << "the timer goes on scrolling";
    EXPECT_GE(box->GetOriginX(), x);
    w.release(outside);
    EXPECT_FALSE(w.canvas->autoscrollTimer()->isActive());
    w.settle();
    EXPECT_EQ(w.undo.undoActionName(), "MOVE_OBJECT");
    // Takes the canvas back before the area goes out of scope; the area would otherwise delete a
    // widget that the input window still uses.
    area.takeWidget();
    w.canvas->setParent(&w.window);
}

// ---- Cursor zones, ruler echo, tab menu --------------------------------------------------------

TEST(CanvasCursors, ZonesFollowToolSelectionAndCrop)
{
    InputWindow w;
    BoxKind* box = w.place(20, 20, 40, 30);
    const QRectF visible(-10, -10, 300, 200);

    // The first zone covers the whole visible area with the tool's cursor; more specific zones
    // follow it in the list.
    auto zones = CCDocView::cursorZonesFor(*w.view, visible, true);
    ASSERT_EQ(zones.size(), 1u) << "only the tool cursor without a selection";
    EXPECT_EQ(zones[0].type, 7);
    EXPECT_EQ(zones[0].rect, visible);

    w.view->selectOnly(box);
    zones = CCDocView::cursorZonesFor(*w.view, visible, true);
    ASSERT_GT(zones.size(), 1u);
    // Handle zones come in the handle order after the tool cursor.
    int last = -1;
    for (size_t i = 1; i < zones.size(); ++i) {
        // Looks up the place of the zone's cursor in the fixed order. The places may repeat but
        // not go back, which is what the comparison with last checks.
        const auto it = std::find(kHandleCursorOrder.begin(), kHandleCursorOrder.end(),
                                  zones[i].type);
        ASSERT_NE(it, kHandleCursorOrder.end());
        const int index = int(it - kHandleCursorOrder.begin());
        EXPECT_GE(index, last);
        last = index;
        EXPECT_TRUE(visible.contains(zones[i].rect));
    }
    w.canvas->resetCursorRects();
    // This point lies away from the box and its handles, so the tool cursor shows through.
    EXPECT_EQ(w.canvas->cursorTypeAt(QPointF(150, 100)), 7);

    w.view->setCropMode(true);
    EXPECT_EQ(CCDocView::cursorZonesFor(*w.view, visible, true).front().type, 266);
    w.view->setCropMode(false);
    w.view->setToolMode(toolModeRectangle);
    zones = CCDocView::cursorZonesFor(*w.view, visible, true);
    ASSERT_EQ(zones.size(), 1u) << "handle zones only with the select tool";
    EXPECT_EQ(zones[0].type, 4);

    // Guideline zones only while layout elements are shown.
    w.view->setToolMode(toolModeSelect);
    w.view->deselectAll();
    // A vertical guideline yields one more zone, of type 15; the horizontal one in the guideline
    // test has type 16.
    w.doc.AddLayoutGuideline(new CQVLayoutGuideline(guidelineVertical, 50), 0, false, 0);
    zones = CCDocView::cursorZonesFor(*w.view, visible, true);
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[1].type, 15);
    EXPECT_EQ(CCDocView::cursorZonesFor(*w.view, visible, false).size(), 1u);
}

TEST(CanvasRulers, EchoLinesFollowTheDraggedBox)
{
    InputWindow w;
    // The echo consists of the near edge, the middle and the far edge along each axis: x from 10
    // with width 30 gives 10, 25 and 40, y from 20 with height 40 gives 20, 40 and 60.
    w.canvas->beginEchoingMoveToRulers(QRectF(10, 20, 30, 40));
    EchoLines expected;
    expected.horizontal = {10, 25, 40};
    expected.vertical = {20, 40, 60};
    EXPECT_EQ(w.canvas->echoLines(), expected);
    w.canvas->continueEchoingMoveToRulers(QRectF(0, 0, 2, 4));
    expected.horizontal = {0, 1, 2};
    expected.vertical = {0, 2, 4};
    EXPECT_EQ(w.canvas->echoLines(), expected);
    w.canvas->stopEchoingMoveToRulers();
    EXPECT_EQ(w.canvas->echoLines(), EchoLines());
    EXPECT_EQ(w.canvas->horizontalRulerLineRect(), QRectF());

    // A press on an object echoes it; the release stops the echo.
    w.place(20, 20, 40, 30);
    w.press(w.at(30, 30));
    // The box's left edge is at 20 while the press is at 30, so the rulers echo the object and not
    // the pointer.
    EXPECT_EQ(w.canvas->echoLines().horizontal[0], 20);
    w.release(w.at(30, 30));
    EXPECT_EQ(w.canvas->echoLines(), EchoLines());
}

TEST(CanvasRulers, PressOnARulerDragsANewGuideline)
{
    InputWindow w;
    platform::RulerView horizontal(platform::RulerView::Orientation::Horizontal, &w.window);
    w.canvas->setRulerViews(&horizontal, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(w.at(50, 30)),
                      w.canvas->mapToGlobal(QPointF(w.at(50, 30))), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The ruler hands its press to the canvas, which switches to the guideline tool. The move and
    // release after it are sent to the canvas itself and finish an ordinary guideline drag.
    w.canvas->rulerViewHandleMouseDown(&horizontal, &press);
    EXPECT_TRUE(w.fake.calls.contains("guidelineHMode"));
    w.move(w.at(50, 45));
    w.release(w.at(50, 45));
    w.settle();
    ASSERT_EQ(w.doc.GetLayoutGuidelines(0, false).size(), 1u);
    EXPECT_EQ(w.doc.GetLayoutGuidelines(0, false).front()->getType(), guidelineHorizontal);
    EXPECT_EQ(w.undo.undoActionName(), "Create");
}

namespace {

// Keeps the markers it is told about, so the test can see what a menu choice removed and added,
// and how often.
class RecordingClient : public platform::IRulerClient
{
public:
    QWidget* rulerClientWidget() override { return &widget; }
    void rulerDidAddMarker(platform::RulerView*, const platform::RulerMarker& m) override
    {
        added.push_back(m);
    }
    void rulerDidRemoveMarker(platform::RulerView*, const platform::RulerMarker& m) override
    {
        removed.push_back(m);
    }
    QWidget widget;
    std::vector<platform::RulerMarker> added;
    std::vector<platform::RulerMarker> removed;
};

// Builds a menu item the way the canvas reads it: the tab type in the tag property, and the ruler,
// the marker and the adding flag in the data map under these exact keys.
QAction* tabItem(QMenu& menu, int tag, platform::RulerView* ruler,
                 const platform::RulerMarker& marker, bool adding)
{
    QAction* item = menu.addAction(QStringLiteral("tab"));
    item->setProperty("tag", tag);
    QVariantMap info;
    info.insert(QStringLiteral("NSRulerView"), QVariant::fromValue(ruler));
    info.insert(QStringLiteral("NSRulerMarker"), QVariant::fromValue(marker));
    info.insert(QStringLiteral("QVAddNewMarker"), adding);
    item->setData(info);
    return item;
}

} // namespace

TEST(CanvasRulers, TabMenuReplacesTheMarkerAndMarksItsType)
{
    using platform::text::TextTab;
    InputWindow w;
    RecordingClient client;
    platform::RulerView ruler;
    ruler.setClientView(&client);
    const platform::RulerMarker left(36, QImage(8, 8, QImage::Format_ARGB32), QPointF(4, 0),
                                     QVariant::fromValue(TextTab(TextTab::Type::Left, 36)));
    QMenu menu;
    QAction* leftItem = tabItem(menu, 0, &ruler, left, false);
    // Tag 2 means a centre tab. The marker passed along is the left tab that the choice is to
    // replace.
    QAction* centreItem = tabItem(menu, 2, &ruler, left, false);

    EXPECT_TRUE(w.canvas->validateMenuItem(leftItem));
    EXPECT_TRUE(leftItem->isChecked());
    EXPECT_TRUE(w.canvas->validateMenuItem(centreItem));
    // The check mark compares the item's tag with the type of the marker's tab, so the left item
    // is marked and this one is not.
    EXPECT_FALSE(centreItem->isChecked());

    w.canvas->changeRulerFromMenu(centreItem);
    ASSERT_EQ(client.removed.size(), 1u);
    EXPECT_EQ(client.removed.front(), left);
    ASSERT_EQ(client.added.size(), 1u);
    const TextTab made = client.added.front().representedObject().value<TextTab>();
    EXPECT_EQ(made.type(), TextTab::Type::Center);
    // The new tab takes over the location and the image origin of the old one; its type changes
    // and it carries no image.
    EXPECT_EQ(made.location(), 36);
    EXPECT_EQ(client.added.front().imageOrigin(), QPointF(4, 0));
    EXPECT_TRUE(client.added.front().image().isNull());

    // Adding: no removal, and no item is marked.
    QAction* adding = tabItem(menu, 0, &ruler, left, true);
    EXPECT_TRUE(w.canvas->validateMenuItem(adding));
    EXPECT_FALSE(adding->isChecked());
    w.canvas->changeRulerFromMenu(adding);
    // Still one removal from before, but two additions now: the adding flag skips the removal.
    EXPECT_EQ(client.removed.size(), 1u);
    EXPECT_EQ(client.added.size(), 2u);

    // Without a marker the item is disabled; other items are enabled.
    QAction* broken = menu.addAction(QStringLiteral("broken"));
    QVariantMap info;
    // The key is present with an empty value, which marks the item as a tab item without a marker
    // and disables it. An item without such data, as below, stays enabled.
    info.insert(QStringLiteral("NSRulerMarker"), QVariant());
    broken->setData(info);
    EXPECT_FALSE(w.canvas->validateMenuItem(broken));
    EXPECT_TRUE(w.canvas->validateMenuItem(menu.addAction(QStringLiteral("other"))));
}

