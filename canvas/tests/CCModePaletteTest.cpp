// The toolbar's palettes: the cells' background pictures, the tool palette's
// selection, binding and validation, the always-off zoom cells, the media
// palette's selection and the toolbar item that validates its palette.

#include "canvas/tests/PaletteTestSupport.h"
#include "canvas/ui/CCMediaMode.h"
#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/CCToolMode.h"
#include "canvas/ui/CCToolbarItemViewValidate.h"
#include "canvas/ui/CCZoomMode.h"
#include "canvas/ui/CanvasImages.h"
#include "platform/strings/StringTable.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace palettetest;

namespace {

// Keeps the menu's order, so comparing the list checks the sequence of items as well as their
// wording.
QStringList titles(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << a->text();
    return out;
}

// Compares cache keys instead of pixels. That works as long as imageNamed hands out pixmaps
// sharing the same data for the same name. Null pixmaps are refused first, since two of them would
// otherwise count as equal.
bool samePicture(const QPixmap& a, const QString& name)
{
    const QPixmap b = CanvasImages::imageNamed(name);
    return !a.isNull() && !b.isNull() && a.cacheKey() == b.cacheKey();
}

} // namespace

// The index packs the three inputs as tag * 4, plus 2 when on, plus 1 when highlighted. For
// example tag 2, on and not highlighted gives 8 + 2 = 10, which is right_s2b.
TEST(ModeCell, BackgroundIndexAndPictureOverTheTwelveCases)
{
    struct Case
    {
        int tag;
        bool on;
        bool highlighted;
        int index;
        const char* name;
    };
    const Case cases[] = {
        {0, false, false, 0, "left_normal"},  {0, false, true, 1, "left_mouse"},
        {0, true, false, 2, "left_s2b"},      {0, true, true, 3, "left_s2b_mouse"},
        {1, false, false, 4, "mid_normal"},   {1, false, true, 5, "mid_mouse"},
        {1, true, false, 6, "mid_s2b"},       {1, true, true, 7, "mid_s2b_mouse"},
        {2, false, false, 8, "right_normal"}, {2, false, true, 9, "right_mouse"},
        {2, true, false, 10, "right_s2b"},    {2, true, true, 11, "right_s2b_mouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = CCModeCell::backgroundIndex(c.tag, c.on, c.highlighted);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(CCModeCell::backgroundName(index).toStdString(), c.name);
        // Every picture is there, at the cell's size.
        EXPECT_EQ(CanvasImages::sizeOfImage(QString::fromLatin1(c.name)),
                  QSize(CCModeCell::kWidth, CCModeCell::kHeight));
    }
    // Tags outside 0 to 2 give -1 instead of a computed number: by the formula, tag 3 would yield
    // 12, an index that has no picture.
    EXPECT_EQ(CCModeCell::backgroundIndex(3, false, false), -1);
    EXPECT_EQ(CCModeCell::backgroundIndex(-1, true, false), -1);
    EXPECT_TRUE(CCModeCell::backgroundName(12).isEmpty());
}

// Follows the selected cell through a click, a change of tool made elsewhere, a tool that has no
// cell, and the loss of the controller.
TEST(ToolPalette, ClickChoosesTheToolAndValidateFallsBackToTheArrow)
{
    Document d;
    CCToolMode palette;
    palette.setWindowController(&d.window);
    d.window.palette = &palette;
    // The cells are 33 pixels wide, so four of them make a palette of 132 by 32.
    EXPECT_EQ(palette.size(), QSize(33 * CCToolMode::countOfItems(), 32));
    // Asserted rather than expected, because the lines below index the cells up to 3.
    ASSERT_EQ(palette.cells().size(), 4);
    EXPECT_EQ(palette.selectedColumn(), 0) << "made with the arrow selected";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(palette.cellAt(i)->representedObject(), i);

    CCModeCell* line = palette.cellAt(3);
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(d.window.calls, QStringList{QStringLiteral("separatorMode")});
    EXPECT_EQ(palette.selectedCell(), line);
    // The last of the four cells uses the right end piece, and it is on but no longer pressed,
    // hence right_s2b and not right_s2b_mouse.
    EXPECT_EQ(line->currentBackgroundName(), QStringLiteral("right_s2b"));
    // Exactly one cell stays selected: clicking it again keeps it.
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(palette.selectedCell(), line);

    // The line is drawn once; the tool falls back to selection and the
    // window validates its palette.
    d.view->setToolMode(toolModeSelect);
    // The tool was changed on the view, not through the palette, so validate is what makes the
    // palette catch up.
    palette.validate();
    EXPECT_EQ(palette.selectedColumn(), 0);
    EXPECT_FALSE(line->state());

    // A tool without a cell (a guideline) leaves no cell selected.
    d.view->setToolMode(toolModeHorizontalGuideline);
    palette.validate();
    EXPECT_EQ(palette.selectedCell(), nullptr);

    // Without a controller validation changes nothing.
    palette.selectCellAtColumn(2);
    // The view still has the guideline tool, so validating with a controller would clear the
    // selection again. That column 2 stays selected shows that validate did nothing.
    palette.setWindowController(nullptr);
    palette.validate();
    EXPECT_EQ(palette.selectedColumn(), 2);
}

TEST(ToolPalette, DoubleClickBindsTheToolUntilItChanges)
{
    Document d;
    CCToolMode palette;
    palette.setWindowController(&d.window);
    d.window.palette = &palette;
    CCModeCell* line = palette.cellAt(3);

    // A double click: the first click chooses the tool, the second binds it.
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::mouseDClick(line, Qt::LeftButton);
    // The first and last commands are checked, not the whole list, so the test does not fix how
    // many commands a double click sends in between.
    EXPECT_EQ(d.window.calls.first(), QStringLiteral("separatorMode"));
    EXPECT_EQ(d.window.calls.last(), QStringLiteral("bindSelectedToolMode"))
        << d.window.calls.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(d.view->getBindToolMode());
    EXPECT_TRUE(line->bindToolMode());
    // The bound state is visible in the cell's foreground picture, which changes from line to
    // line_s2b, apart from the background that marks the selection.
    EXPECT_TRUE(samePicture(line->currentForeground(), QStringLiteral("line_s2b")));

    // Validation with the same tool keeps the bind picture.
    palette.validate();
    EXPECT_TRUE(line->bindToolMode());
    // Another tool: the bind pictures go.
    d.view->setToolMode(toolModeRectangle);
    palette.validate();
    EXPECT_EQ(palette.selectedColumn(), 2);
    EXPECT_FALSE(line->bindToolMode());
    EXPECT_TRUE(samePicture(line->currentForeground(), QStringLiteral("line")));

    // The arrow has no bind picture: binding it shows the plain arrow.
    d.window.calls.clear();
    QTest::mouseClick(palette.cellAt(0), Qt::LeftButton);
    QTest::mouseDClick(palette.cellAt(0), Qt::LeftButton);
    // The window still receives the bind command for the arrow; it is the cell that does not take
    // on the bound look.
    EXPECT_TRUE(d.window.calls.contains(QStringLiteral("bindSelectedToolMode")));
    EXPECT_FALSE(palette.cellAt(0)->bindToolMode());
    EXPECT_TRUE(samePicture(palette.cellAt(0)->currentForeground(), QStringLiteral("arrow")));
}

// The expected texts go through the same string tables as the palette, so the test holds in
// whatever language they are loaded. What it fixes is the table and key behind each text.
TEST(ToolPalette, TextOnlyMenuAndToolTipsComeFromTheirTables)
{
    Document d;
    CCToolMode palette;
    palette.setWindowController(&d.window);
    // The caller owns the menu it gets back, so it is held in a unique_ptr.
    std::unique_ptr<QMenu> menu(palette.menu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu),
              (QStringList{platform::localized(QStringLiteral("cc"), QStringLiteral("Selection")),
                           platform::localized(QStringLiteral("pw"), QStringLiteral("Text Field")),
                           platform::localized(QStringLiteral("cc"), QStringLiteral("Rectangle")),
                           platform::localized(QStringLiteral("cc"), QStringLiteral("Line"))}));
    // The items stand in the order of the cells, but the command names differ from the titles:
    // Text Field sends textMode and Rectangle sends fieldMode.
    menu->actions().at(1)->trigger();
    menu->actions().at(2)->trigger();
    EXPECT_EQ(d.window.calls,
              (QStringList{QStringLiteral("textMode"), QStringLiteral("fieldMode")}));
    EXPECT_EQ(palette.cellAt(1)->toolTip(),
              platform::localized(QStringLiteral("pw"),
                                  QStringLiteral("Text Field Tool: Create fields with address or "
                                                 "other data.")));
    // The key contains a degree sign, so it is decoded from UTF-8; the lookup has to be made with
    // exactly that character.
    EXPECT_EQ(palette.cellAt(3)->toolTip(),
              platform::localized(QStringLiteral("cc"),
                                  QString::fromUtf8("Line Tool: Draw lines (hold Shift to draw at "
                                                    "45\u00B0).")));
}

TEST(ZoomPalette, CellsAreAlwaysOffAndSendTheirCommands)
{
    Document d;
    CCZoomMode palette;
    palette.setWindowController(&d.window);
    EXPECT_EQ(palette.size(), QSize(66, 32));
    ASSERT_EQ(palette.cells().size(), 2);
    EXPECT_EQ(palette.cellAt(0)->tag(), 0);
    // With two cells there is no middle piece: the tags 0 and 2 choose the left and the right end
    // backgrounds.
    EXPECT_EQ(palette.cellAt(1)->tag(), 2);
    for (CCModeCell* cell : palette.cells()) {
        // The state is forced on to show that the background ignores it. Pictures of the on state
        // carry _s2b in their name, and none may appear, pressed or not.
        cell->setState(true);
        for (const bool down : {false, true}) {
            cell->setDown(down);
            EXPECT_FALSE(cell->currentBackgroundName().contains(QLatin1String("_s2b")))
                << cell->currentBackgroundName().toStdString();
        }
        // Lets go of the cell again, so that the clicks below start from a cell that is not held
        // down.
        cell->setDown(false);
    }
    QTest::mouseClick(palette.cellAt(0), Qt::LeftButton);
    QTest::mouseClick(palette.cellAt(1), Qt::LeftButton);
    EXPECT_EQ(d.window.calls, (QStringList{QStringLiteral("zoomIn"), QStringLiteral("zoomOut")}));
    std::unique_ptr<QMenu> menu(palette.menu());
    EXPECT_EQ(menu->actions().size(), 2);
}

// In this palette a click only sends a command. The mark is set from outside with
// selectCellAtColumn and removed with deselectAllCells, so it can follow the panel that is really
// shown.
TEST(MediaPalette, ClicksOpenPanelsAndTheWindowMarksTheShownOne)
{
    Document d;
    CCMediaMode palette;
    palette.setWindowController(&d.window);
    EXPECT_EQ(palette.size(), QSize(99, 32));
    QTest::mouseClick(palette.cellAt(2), Qt::LeftButton);
    EXPECT_EQ(d.window.calls, QStringList{QStringLiteral("clipartCollection")});
    EXPECT_EQ(palette.selectedCell(), nullptr) << "a click does not select";
    palette.selectCellAtColumn(1);
    EXPECT_EQ(palette.cellAt(1)->currentBackgroundName(), QStringLiteral("mid_s2b"));
    palette.deselectAllCells();
    EXPECT_EQ(palette.selectedCell(), nullptr);
    std::unique_ptr<QMenu> menu(palette.menu());
    menu->actions().at(0)->trigger();
    EXPECT_EQ(d.window.calls.last(), QStringLiteral("contactsCollection"));
}

TEST(ToolbarItem, ValidateAsksAPaletteThatCanAndCarriesItsMenu)
{
    Document d;
    auto* tools = new CCToolMode;
    tools->setWindowController(&d.window);
    CCToolbarItemViewValidate item(tools, QStringLiteral("Editing Tools"));
    EXPECT_EQ(item.defaultWidget(), tools);
    ASSERT_NE(item.menu(), nullptr);
    EXPECT_EQ(item.menu()->actions().size(), 4);
    // The tool changes on the view alone; the item's validate has to pass the request on to the
    // palette for column 2, the rectangle, to be selected.
    d.view->setToolMode(toolModeRectangle);
    item.validate();
    EXPECT_EQ(tools->selectedColumn(), 2);

    // A palette without validation is left alone.
    auto* zoom = new CCZoomMode;
    CCToolbarItemViewValidate zoomItem(zoom, QStringLiteral("Zoom"));
    // This palette has no window controller and no validation of its own, so the call must get by
    // without either.
    zoomItem.validate();
    EXPECT_EQ(zoom->selectedCell(), nullptr);
}
