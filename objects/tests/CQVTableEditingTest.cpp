// Working on a table: hit testing of body and lines, cell selection, line
// highlighting and moving, navigation, cell text editing, the selection marks
// and the routing of property edits.

#include "drawing/CDDDrawer.h"
#include "objects/tests/TableTestSupport.h"
#include "text/SharedFieldEditor.h"

#include <QPainter>
#include <algorithm>
#include <set>

using tabletest::LogCapture;
using tabletest::TableTest;

namespace {

using Positions = std::vector<double>;
constexpr int kShift = 0x20000;

// Records what the table asks of the field editor.
class RecordingEditor : public SharedFieldEditor
{
public:
    RecordingEditor() { CDDText::setSharedEditor(this); }
    ~RecordingEditor() override { CDDText::setSharedEditor(nullptr); }
    RecordingEditor(const RecordingEditor&) = delete;
    RecordingEditor& operator=(const RecordingEditor&) = delete;

    platform::text::TextRange selectedRange() const override { return {}; }
    int textLength() const override { return 0; }
    platform::text::TextAttributes typingAttributes() const override { return {}; }
    void setTypingAttributes(const platform::text::TextAttributes&) override {}
    void replaceAllText(const platform::text::TextStorage&) override {}
    void setTextContainerSize(const QSizeF&) override {}
    void openEdit(CDDText& text, const QRectF& frame, QInputEvent*, bool, bool isTableCell,
                  bool caretAtEnd, bool) override
    {
        edited = &text;
        openFrame = frame;
        tableCell = isTableCell;
        atEnd = caretAtEnd;
        ++opened;
    }
    platform::text::TextAttributes closeEdit(CDDText&) override
    {
        edited = nullptr;
        ++closed;
        return {};
    }
    void setEditorFrame(const QRectF&) override {}
    void selectAllText() override {}
    void watchTextStorage(platform::text::TextStorage&) override {}

    CDDText* edited = nullptr;
    QRectF openFrame;
    bool tableCell = false;
    bool atEnd = false;
    int opened = 0;
    int closed = 0;
};

std::set<const CQVTableCell*> asSet(const CQVTable::CellList& cells)
{
    return {cells.begin(), cells.end()};
}

} // namespace

TEST_F(TableTest, HitsOnTheBodyAndOnTheLines)
{
    auto table = grid();
    struct Case
    {
        double x, y;
        bool hit;
        actionType action;
    };
    const Case cases[] = {
        {110, 40, true, actionTypeTableLine}, // the second column line
        {60, 40, true, actionTypeBody},
        {305, 40, true, actionTypeBody}, // inside the grown bounds, off the border's band
        {308, 40, true, actionTypeTableLine},
        {400, 40, false, actionTypeNone},
    };
    for (const Case& c : cases) {
        table->addSelectedCell(cell(*table, 0));
        bool selected = false;
        actionType action = actionTypeNone;
        CQVComponent* hit = table->PickMe(c.x, c.y, selected, 4.5, action, 0);
        EXPECT_EQ(hit != nullptr, c.hit) << c.x;
        EXPECT_EQ(action, c.action) << c.x;
        EXPECT_EQ(table->selectedCells().empty(), c.action == actionTypeTableLine) << c.x;
        table->deselectAll();
    }
}

TEST_F(TableTest, LineBandsAreTheLineButAtLeastFivePixelsWide)
{
    auto table = grid();
    EXPECT_EQ(table->rectOfDirectGuide(column(*table, 1), 4.5), QRectF(107.5, 20, 5, 90));
    EXPECT_EQ(table->rectOfDirectGuide(column(*table, 1), 2.25), QRectF(108.75, 20, 2.5, 90));
    EXPECT_EQ(table->rectOfDirectGuide(row(*table, 1), 4.5), QRectF(10, 62.5, 300, 5));
    column(*table, 1)->SetLineWidth(10);
    EXPECT_EQ(table->rectOfDirectGuide(column(*table, 1), 4.5).width(), 10.0);
    EXPECT_EQ(table->directGuideAtPoint(114, 40, 4.5), column(*table, 1));

    LogCapture log;
    CQVTableDirectGuide odd(tableDirectGuideOrientation(5), 50, tablePlugSideNone);
    EXPECT_TRUE(table->rectOfDirectGuide(&odd, 4.5).isEmpty());
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("5 is unhandled value of type tableDirectGuideOrientation")));

    SRect rects[64];
    const int base =
        table->CQVComponent::getCursorRectsByType(cursorResizeH, nullptr, 4.5, pointsOfRectAll);
    EXPECT_EQ(table->getCursorRectsByType(cursorResizeH, rects, 4.5, pointsOfRectAll), base + 2);
    EXPECT_DOUBLE_EQ(rects[base].x + rects[base].width / 2, 110.0) << "inner column lines only";
    EXPECT_EQ(table->getCursorRectsByType(cursorResizeV, rects, 4.5, pointsOfRectAll), base + 1);
}

TEST_F(TableTest, CellPickingTakesWholeSpanningCells)
{
    auto table = grid();
    bool selected = false;
    actionType action = actionTypeBody;
    table->PickSubComponent(60, 40, selected, 4.5, action, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{cell(*table, 0)});
    table->PickSubComponent(260, 90, selected, 4.5, action, kShift);
    EXPECT_EQ(table->selectedCellsCount(), 6);
    EXPECT_EQ(table->PickSubComponent(400, 90, selected, 4.5, action, 0), nullptr);
    EXPECT_EQ(table->selectedCellsCount(), 6) << "a miss changes nothing";

    table->PickMyRect(20, 30, 80, 50, selected, 4.5, action, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{cell(*table, 0)});
    table->PickMyRect(20, 30, 110.2, 50, selected, 4.5, action, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{cell(*table, 0)})
        << "less than a quarter point into the next cell";
    table->PickMyRect(110.5, 50, 20, 30, selected, 4.5, action, 0);
    EXPECT_EQ(table->selectedCellsCount(), 2);

    // A first row whose first cell spans two columns.
    CQVTableCell* a = cell(*table, 0);
    CQVTableCell* b = cell(*table, 1);
    table->deleteCell(a);
    table->deleteCell(b);
    auto* spanning =
        new CQVTableCell(column(*table, 0), column(*table, 2), row(*table, 0), row(*table, 1));
    table->addCell(spanning);
    const CQVTable::CellList all = table->cells(); // c, d, e, f, spanning
    table->PickSubComponent(60, 80, selected, 4.5, action, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{all[1]});
    table->PickSubComponent(60, 30, selected, 4.5, action, kShift);
    EXPECT_EQ(asSet(table->selectedCells()), asSet({spanning, all[1], all[2]}));
}

TEST_F(TableTest, BorderLinesAreHighlightedAllFourTogether)
{
    auto table = grid();
    EXPECT_TRUE(table->addHighlightTrackingAtPoint(60, 20, 4.5));
    EXPECT_EQ(table->highlightedGuides(),
              (CQVTable::GuideList{row(*table, 0), row(*table, 2), column(*table, 0),
                                   column(*table, 3)}));
    EXPECT_FALSE(table->addHighlightTrackingAtPoint(60, 20, 4.5));
    EXPECT_TRUE(table->highlightedGuides().empty());

    EXPECT_TRUE(table->setHighlightTrackingAtPoint(true, 110, 40, 4.5));
    EXPECT_EQ(table->highlightedGuides(), CQVTable::GuideList{column(*table, 1)});
    EXPECT_TRUE(table->addHighlightTrackingAtPoint(60, 65, 4.5));
    EXPECT_EQ(table->highlightedGuides().size(), 2u);
    EXPECT_FALSE(table->setHighlightTrackingAtPoint(true, 60, 40, 4.5));
    EXPECT_TRUE(table->highlightedGuides().empty());
    EXPECT_FALSE(table->addHighlightTrackingAtPoint(60, 40, 4.5));
    EXPECT_TRUE(table->setHighlightTrackingAtPoint(false, 0, 0, 4.5));

    EXPECT_EQ(table->getHighlightedItems().size(), 0);
    table->addSelectedCell(cell(*table, 2));
    ASSERT_EQ(table->getHighlightedItems().size(), 1) << "the selected cells stand in";
    EXPECT_EQ(table->getHighlightedItems().front().value<CQVComponent*>(), cell(*table, 2));
}

TEST_F(TableTest, MovingALineWithEverythingAfterItKeepsTheFrameOnTheBorders)
{
    auto table = grid();
    EXPECT_FALSE(table->rearrangeDirectGuides(column(*table, 1), -97, 0)) << "100 − 97 < 0 + 5";
    EXPECT_EQ(positions(*table, tableDirectGuideVertical), (Positions{0, 100, 200, 300}));
    EXPECT_TRUE(table->rearrangeDirectGuides(column(*table, 1), -90, 0));
    EXPECT_EQ(positions(*table, tableDirectGuideVertical), (Positions{0, 10, 110, 210}));
    EXPECT_DOUBLE_EQ(table->GetSizeX(), 210) << "the frame follows the right border line";
    EXPECT_DOUBLE_EQ(table->GetOriginX(), 10);

    CQVTableDirectGuide stranger(tableDirectGuideVertical, 55, tablePlugSideNone);
    EXPECT_FALSE(table->rearrangeDirectGuides(&stranger, 5, 0));
    CQVTableDirectGuide odd(tableDirectGuideOrientation(3), 55, tablePlugSideNone);
    EXPECT_TRUE(table->rearrangeDirectGuides(&odd, 5, 0));
}

TEST_F(TableTest, AHighlightedLineMovesClampedOrWithTheRowsBelow)
{
    auto table = grid();
    actionType action = actionTypeBody;
    ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, 60, 65, 4.5));
    table->StartOperation(operModeTableLineMove, nullptr, 0, 0);
    EXPECT_EQ(table->lastHighlightTrackingObject(), row(*table, 1));
    EXPECT_DOUBLE_EQ(table->lastHighlightTrackingPosition(), 45);
    EXPECT_FALSE(table->moveHighlightTracking(0, 10, action));
    EXPECT_EQ(positions(*table, tableDirectGuideHorizontal), (Positions{0, 55, 100}));
    EXPECT_EQ(action, actionTypeTableRowLine);
    EXPECT_DOUBLE_EQ(table->GetSizeY(), 100) << "the frame grows with the rows";

    auto loose = grid();
    loose->setShiftRowsWithGuide(false);
    action = actionTypeBody;
    ASSERT_TRUE(loose->setHighlightTrackingAtPoint(true, 60, 65, 4.5));
    loose->moveHighlightTracking(0, 10, action);
    EXPECT_EQ(positions(*loose, tableDirectGuideHorizontal), (Positions{0, 55, 90}));
    EXPECT_EQ(action, actionTypeBody);
    loose->moveHighlightTracking(0, 40, action);
    EXPECT_EQ(positions(*loose, tableDirectGuideHorizontal), (Positions{0, 85, 90}));
    loose->moveHighlightTracking(0, -200, action);
    EXPECT_EQ(positions(*loose, tableDirectGuideHorizontal), (Positions{0, 5, 90}));

    ASSERT_TRUE(loose->setHighlightTrackingAtPoint(true, 110, 40, 4.5));
    loose->moveHighlightTracking(150, 0, action);
    EXPECT_EQ(positions(*loose, tableDirectGuideVertical), (Positions{0, 195, 200, 300}));

    ASSERT_TRUE(loose->setHighlightTrackingAtPoint(true, 310, 40, 4.5));
    loose->moveHighlightTracking(20, 20, action);
    EXPECT_EQ(positions(*loose, tableDirectGuideVertical), (Positions{0, 195, 200, 300}))
        << "border lines stay";
}

TEST_F(TableTest, NextAndNeighbourCells)
{
    auto table = grid();
    const CQVTable::CellList c = table->cells();
    struct Case
    {
        int from;
        int direction;
        bool wrap;
        int expected; // -1: none
    };
    const Case cases[] = {
        {0, 0, false, 1}, {2, 0, false, 3}, {5, 0, false, -1}, {5, 0, true, 0},
        {0, 1, true, 5},  {3, 1, false, 2}, {0, 1, false, -1}, {1, 7, true, -1},
    };
    for (const Case& k : cases) {
        const CQVTableCell* next = table->nextCell(c[size_t(k.from)], k.direction, k.wrap);
        EXPECT_EQ(next, k.expected < 0 ? nullptr : c[size_t(k.expected)])
            << k.from << " " << k.direction << " " << k.wrap;
    }
    EXPECT_EQ(table->nextCell(nullptr, 0, true), nullptr);

    table->addSelectedCell(c[5]);
    table->selectNextCell(nullptr, 0, 1);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{c[5]}) << "no wrap: the selection stays";
    table->selectNextCell(nullptr, 0, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{c[0]});
    table->selectNextCell(nullptr, 1, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{c[5]});
    table->selectNextCell(nullptr, 4, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{c[5]});
    ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, 110, 40, 4.5));
    table->selectNextCell(nullptr, 0, 0);
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{c[5]}) << "not while a line is lit";

    CQVTable empty;
    empty.selectNextCell(nullptr, 0, 0);
    empty.selectNextCell(nullptr, 1, 1);
    EXPECT_TRUE(empty.selectedCells().empty());

    EXPECT_EQ(table->tableNeighbourCell(c[0], tablePlugSideRight), c[1]);
    EXPECT_EQ(table->tableNeighbourCell(c[0], tablePlugSideBottom), c[3]);
    EXPECT_EQ(table->tableNeighbourCell(c[0], tablePlugSideLeft), nullptr);
    EXPECT_EQ(table->tableNeighbourCell(c[4], tablePlugSideTop), c[1]);
    EXPECT_EQ(table->tableNeighbourCell(nullptr, tablePlugSideTop), nullptr);
}

TEST_F(TableTest, ACellsTextIsEditedInsideItsLines)
{
    RecordingEditor editor;
    auto table = grid();
    EXPECT_DOUBLE_EQ(table->GetEditingOriginX(), 0.0);
    table->startEditText(nullptr, 60, 40);
    ASSERT_TRUE(table->isEditing());
    EXPECT_EQ(table->editingCell(), cell(*table, 0));
    EXPECT_EQ(table->selectedCells(), CQVTable::CellList{cell(*table, 0)});
    EXPECT_EQ(editor.edited, cell(*table, 0)->GetText());
    EXPECT_TRUE(editor.tableCell);
    EXPECT_FALSE(editor.atEnd);
    // Half-point lines and the text's own inset of 5.
    EXPECT_EQ(editor.openFrame, QRectF(15.5, 25.5, 89, 34));
    EXPECT_DOUBLE_EQ(table->GetEditingOriginX(), 15.5);
    EXPECT_DOUBLE_EQ(table->GetEditingOriginY(), 25.5);
    EXPECT_DOUBLE_EQ(table->GetEditingSizeX(), 89);
    EXPECT_DOUBLE_EQ(table->GetEditingSizeY(), 34);

    table->startEditText(nullptr, 260, 90);
    table->startEditText(nullptr);
    EXPECT_EQ(editor.opened, 1) << "nothing while a cell is edited";

    // Edits reach the edited cell only; stroke edits reach nothing.
    const CDDColor green(0, 1, 0, 1);
    table->SetFillColor(&green);
    table->SetLineWidth(4);
    EXPECT_EQ(*cell(*table, 0)->GetFillColor(), green);
    EXPECT_NE(*cell(*table, 1)->GetFillColor(), green);
    EXPECT_FALSE(table->canStrok());
    EXPECT_FLOAT_EQ(column(*table, 0)->GetStrokeWidth(), 1.f);

    EXPECT_EQ(table->endEditText(), table.get());
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(editor.closed, 1);

    table->deselectAll();
    table->addSelectedCell(cell(*table, 5));
    table->addSelectedCell(cell(*table, 4));
    table->startEditText(nullptr);
    EXPECT_EQ(table->editingCell(), cell(*table, 4)) << "the selected cell nearest the top left";
    EXPECT_TRUE(editor.atEnd);
    table->deleteCell(cell(*table, 4));
    EXPECT_FALSE(table->isEditing()) << "a removed cell is no longer edited";
    EXPECT_EQ(editor.closed, 2);
}

TEST_F(TableTest, PropertyEditsGoToTheResponders)
{
    auto table = grid();
    column(*table, 0)->SetLineWidth(2.0);
    EXPECT_EQ(table->responders().size(), 6u + 4u + 3u);
    const CDDColor blue(0, 0, 1, 1);
    table->SetFillColor(&blue);
    table->SetFilled(true);
    for (const CQVTableCell* c : table->cells()) {
        EXPECT_EQ(*c->GetFillColor(), blue);
        EXPECT_TRUE(c->IsFilled());
    }
    EXPECT_FLOAT_EQ(table->GetStrokeWidth(), 2.f) << "the first column line's";
    EXPECT_TRUE(table->canFill());
    EXPECT_TRUE(table->canStrok());
    EXPECT_TRUE(table->canChangeTextStyle());
    table->SetLineWidth(1.5);
    EXPECT_FLOAT_EQ(row(*table, 2)->GetStrokeWidth(), 1.5f);

    const CDDColor own = *table->CQVComponent::GetFillColor();
    ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, 110, 40, 4.5));
    const CDDColor red(1, 0, 0, 1);
    table->SetFillColor(&red);
    for (const CQVTableCell* c : table->cells())
        EXPECT_EQ(*c->GetFillColor(), blue);
    EXPECT_EQ(*table->GetFillColor(), own);
    EXPECT_FALSE(table->canFill());
    EXPECT_FALSE(table->IsFilled());
    EXPECT_FLOAT_EQ(table->GetTileScale(), 1.f);
    EXPECT_EQ(table->GetFillingStyle(), fillingCover);
    EXPECT_EQ(table->GetDataPlacing(), placingProportional);
    EXPECT_EQ(table->GetAlignment(), 0u);
    table->SetStrokeColor(&red);
    EXPECT_EQ(*column(*table, 1)->GetStrokeColor(), red);
    EXPECT_EQ(*column(*table, 2)->GetStrokeColor(), CDDColor(0, 0, 0, 1));

    table->deselectAll();
    table->addSelectedCell(cell(*table, 3));
    table->SetInsetOffset(8);
    EXPECT_DOUBLE_EQ(cell(*table, 3)->GetInsetOffset(), 8);
    EXPECT_DOUBLE_EQ(cell(*table, 2)->GetInsetOffset(), 5);
    EXPECT_DOUBLE_EQ(table->GetInsetOffset(), 8);
}

TEST_F(TableTest, TheSelectionMarksOutlineCellsAndBandLines)
{
    auto table = grid();
    ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, 110, 40, 4.5));
    QImage image(340, 130, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        drawer.painter()->setRenderHint(QPainter::Antialiasing, false);
        table->Draw(&drawer, true, false, false);
        table->DrawSelection(&drawer, nullptr);
    }
    const QRgb selection = CDDColor(0.34f, 0.68f, 0.95f, 1.f).getData().rgb();
    EXPECT_EQ(image.pixel(107, 60), selection) << "the band, 7 points wide";
    EXPECT_TRUE(image.pixel(109, 60) == qRgb(0, 0, 0) || image.pixel(110, 60) == qRgb(0, 0, 0))
        << "the line drawn again on top";
    EXPECT_EQ(image.pixel(103, 60), qRgb(255, 255, 255));
}
