// Table cells and grid lines: geometry from the lines, levels, the picture
// settings, line styling and the records of both.

#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "objects/tests/TableTestSupport.h"

#include <QPainter>

using tabletest::LogCapture;
using tabletest::TableTest;

namespace {

class CellTest : public TableTest
{
protected:
    CQVTableDirectGuide left{tableDirectGuideVertical, 0.0, tablePlugSideLeft};
    CQVTableDirectGuide right{tableDirectGuideVertical, 50.0, tablePlugSideRight};
    CQVTableDirectGuide top{tableDirectGuideHorizontal, 0.0, tablePlugSideTop};
    CQVTableDirectGuide bottom{tableDirectGuideHorizontal, 20.0, tablePlugSideBottom};
};

} // namespace

TEST_F(CellTest, ANewCellTakesItsRectangleFromItsLinesAndHasTheCellDefaults)
{
    CQVTableCell cell(&left, &right, &top, &bottom);
    double x = -1, y = -1, w = -1, h = -1;
    cell.cellBound(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{0, 0, 50, 20}));
    EXPECT_EQ(cell.GetDataPlacing(), placingMode(2));
    EXPECT_EQ(cell.GetFillingStyle(), fillingFit);
    EXPECT_FLOAT_EQ(float(cell.GetTileScale()), 7621.f);
    cell.SetFilled(true);
    cell.SetFillingType(fillTypeImage);
    EXPECT_FLOAT_EQ(cell.GetImageOpacity(), 1.f);
    EXPECT_DOUBLE_EQ(cell.GetInsetOffset(), 5.0);
    EXPECT_EQ(cell.GetFont(nullptr).family(), CCEnvironment::defaultFont().family());
    EXPECT_TRUE(cell.canFill());
    EXPECT_TRUE(cell.canChangeTextStyle());
    EXPECT_FALSE(cell.canStrok());
    EXPECT_EQ(cell.getClassID(), 21);
    EXPECT_EQ(CQVTableCell().GetDataPlacing(), placingMode(0));

    CQVTableDirectGuide line;
    EXPECT_EQ(line.getClassID(), 22);
    EXPECT_TRUE(line.IsStroked());
    EXPECT_EQ(*line.GetStrokeColor(), CDDColor(0, 0, 0, 1));
    EXPECT_DOUBLE_EQ(line.getThickness(), 1.0);
    EXPECT_DOUBLE_EQ(
        CQVTableDirectGuide(tableDirectGuideVertical, 4, tablePlugSideNone, 2.5).getThickness(),
        2.5);
}

TEST_F(CellTest, MissingLinesFallBackToTheLeftLineAndGiveNoRectangle)
{
    CQVTableCell full(&left, &right, &top, &bottom);
    EXPECT_EQ(full.directGuideAtPlugSide(tablePlugSide(7)), &left);
    EXPECT_EQ(full.directGuideAtPlugSide(tablePlugSideBottom), &bottom);

    LogCapture log;
    CQVTableCell open(&left, &right, &top, nullptr);
    EXPECT_TRUE(
        log.lines().contains(QStringLiteral("failed initialize cell with missing direct guide")));
    EXPECT_EQ(open.directGuideAtPlugSide(tablePlugSideBottom), &left);
    double l = -1, t = -1, r = -1, b = -1;
    open.cellBoundBox(&l, &t, &r, &b);
    EXPECT_EQ((std::vector<double>{l, t, r, b}), (std::vector<double>{-1, -1, -1, -1}))
        << "nothing is written";
    double x = -1, y = -1, w = -1, h = -1;
    open.cellBound(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(open.cellBorderInset(tablePlugSideBottom), 0.5) << "half the left line";
    EXPECT_DOUBLE_EQ(CQVTableCell().cellBorderInset(tablePlugSideTop), 0.0);
    EXPECT_DOUBLE_EQ(CQVTableCell().level(), 0.0);
}

TEST_F(CellTest, TheTextIsLaidInsideTheLines)
{
    for (CQVTableDirectGuide* g : {&left, &right, &top, &bottom})
        g->SetLineWidth(2.0);
    CQVTableCell cell(&left, &right, &top, &bottom);
    EXPECT_DOUBLE_EQ(cell.cellBorderInset(tablePlugSideLeft), 1.0);
    top.SetLineWidth(4.0);
    EXPECT_DOUBLE_EQ(cell.cellBorderInset(tablePlugSideTop), 2.0);
    top.SetLineWidth(2.0);

    cell.SetText(platform::text::TextStorage(QStringLiteral("A")));
    cell.SetFont(QFont(QStringLiteral("DejaVu Sans"), 4));
    QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
    CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
    cell.drawCell(&drawer, 0, 0, 50, 20, false);
    // 50 × 20 less the half lines is 48 × 18; the text keeps its own inset
    // of 5 inside that.
    const QSizeF laid = cell.GetText()->getContainer()->containerSize();
    EXPECT_NEAR(laid.width(), 48 - 10, 1e-6);
    EXPECT_LE(laid.height(), 18 - 10 + 1e-6);
}

TEST_F(CellTest, LevelsAQuarterPointApartAreDifferentRows)
{
    CQVTableDirectGuide at10(tableDirectGuideHorizontal, 10.0, tablePlugSideNone);
    CQVTableDirectGuide at10_2(tableDirectGuideHorizontal, 10.2, tablePlugSideNone);
    CQVTableDirectGuide at10_25(tableDirectGuideHorizontal, 10.25, tablePlugSideNone);
    const CQVTableCell a(&left, &right, &at10, &bottom);
    const CQVTableCell b(&left, &right, &at10_2, &bottom);
    const CQVTableCell c(&left, &right, &at10_25, &bottom);
    EXPECT_TRUE(CQVTableCell::equalLevel(&a, &b));
    EXPECT_FALSE(CQVTableCell::lessLevel(&a, &b));
    EXPECT_FALSE(CQVTableCell::equalLevel(&a, &c));
    EXPECT_TRUE(CQVTableCell::lessLevel(&a, &c));
    EXPECT_FALSE(CQVTableCell::lessLevel(&c, &a));
    EXPECT_TRUE(CQVTableCell::lessLevel_v(&a, &c) == false && CQVTableCell::equalLevel_v(&a, &c));
}

TEST_F(CellTest, ImageOpacityFollowsTheKindOfFill)
{
    struct Case
    {
        bool filled;
        fillType type;
        float expectedAfterSet; // GetImageOpacity after SetImageOpacity(0.5)
        float fillAlphaAfterSet;
    };
    const Case cases[] = {
        {false, fillTypeImage, 1.f, 0.8f},
        {true, fillTypeImage, 0.5f, 0.8f},
        {true, fillTypeColor, 0.5f, 0.5f},
        {true, fillTypeLinearGradient, 1.f, 0.8f},
    };
    for (const Case& c : cases) {
        CQVTableCell cell(&left, &right, &top, &bottom);
        const CDDColor fill(1, 0, 0, 0.8f);
        cell.SetFillColor(&fill);
        cell.SetFilled(c.filled);
        cell.SetFillingType(c.type);
        cell.SetImageOpacity(0.5f);
        // Colours keep their components in 16 bits.
        EXPECT_NEAR(cell.GetImageOpacity(), c.expectedAfterSet, 1e-4) << c.filled << c.type;
        EXPECT_NEAR(cell.GetFillColor()->getOpacity(), c.fillAlphaAfterSet, 1e-4)
            << c.filled << c.type;
    }
}

TEST_F(CellTest, RestylingALineLeavesItsStrokeAsItWas)
{
    CQVTableDirectGuide line(tableDirectGuideVertical, 10, tablePlugSideNone);
    line.SetStroked(false);
    const CDDColor red(1, 0, 0, 1);
    line.SetStrokeColor(&red);
    line.SetLineWidth(3.0);
    line.SetLineStyle(lineStyle(2));
    EXPECT_FALSE(line.IsStroked());
    EXPECT_EQ(*line.GetStrokeColor(), red);
    EXPECT_FLOAT_EQ(line.GetStrokeWidth(), 3.f);
    EXPECT_EQ(line.GetLineStyle(), lineStyle(2));
}

TEST_F(CellTest, LinesAndCellsReadBackWhatTheyWrite)
{
    CQVTableDirectGuide line(tableDirectGuideVertical, 42.5, tablePlugSideRight, 2.0);
    const QVariantMap lineRecord = recordOf(line);
    EXPECT_EQ(lineRecord.value("Class ID").toString(), QStringLiteral("Table Direct Guide"));
    CQVTableDirectGuide lineBack;
    readInto(lineBack, lineRecord);
    EXPECT_DOUBLE_EQ(lineBack.position(), 42.5);
    EXPECT_EQ(lineBack.orientation(), tableDirectGuideVertical);
    EXPECT_EQ(lineBack.plugSide(), tablePlugSideRight);
    EXPECT_DOUBLE_EQ(lineBack.getThickness(), 2.0);

    // A picture cell: fill type 1 with its picture, Stretch stored as 1.
    CQVTableCell cell(&left, &right, &top, &bottom);
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    platform::Image image = platform::Image::fromBitmap(pixels);
    image.setName(QStringLiteral("PREFIX_FILE/nowhere/red.png"));
    cell.SetFilled(true);
    cell.SetFillingType(fillTypeImage);
    cell.SetFillingPicture(QVariant::fromValue(image), CDDString());
    cell.SetFillingStyle(fillingStretch);
    cell.SetTileScale(3.0);
    cell.SetText(platform::text::TextStorage(QStringLiteral("Total")));
    const QVariantMap record = recordOf(cell);
    EXPECT_EQ(record.value("Class ID").toString(), QStringLiteral("Table Cell"));
    EXPECT_EQ(record.value("Fill Type").toString(), QStringLiteral("1"));
    EXPECT_EQ(record.value("Filling Mode").toString(), QStringLiteral("1"));
    EXPECT_TRUE(record.contains("QV Picture"));

    CQVTableCell back;
    readInto(back, record);
    EXPECT_EQ(back.GetFillingType(), fillTypeImage);
    EXPECT_EQ(back.GetFillingStyle(), fillingStretch);
    EXPECT_EQ(back.GetDataPlacing(), placingMode(2));
    EXPECT_FLOAT_EQ(float(back.GetTileScale()), 3.f);
    ASSERT_TRUE(back.picture().getData().isBitmap());
    EXPECT_EQ(back.picture().getData().pixels().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(back.GetText()->getString().getData(), QStringLiteral("Total"));
    EXPECT_DOUBLE_EQ(back.GetInsetOffset(), 5.0);

    // Fill is read on the stored numbering both ways: 0 on file is Fill.
    QVariantMap fillRecord = record;
    fillRecord.insert(QStringLiteral("Filling Mode"), QStringLiteral("0"));
    CQVTableCell fill;
    readInto(fill, fillRecord);
    EXPECT_EQ(fill.GetFillingStyle(), fillingCover);

    CQVTableCell plain(&left, &right, &top, &bottom);
    QVariantMap plainRecord = recordOf(plain);
    EXPECT_FALSE(plainRecord.contains("QV Picture")) << "no picture without a picture fill";
    plainRecord.remove(QStringLiteral("Tile Scale"));
    CQVTableCell old;
    readInto(old, plainRecord);
    EXPECT_FLOAT_EQ(float(old.GetTileScale()), 1.f) << "no picture yet: the area is raised to 1";
}
