// The table object: its grid and the queries on it, ownership of lines and
// cells, resizing, drawing and its record.

#include "drawing/CDDDrawer.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVReadReport.h"
#include "objects/PageObjectKinds.h"
#include "objects/tests/TableTestSupport.h"

#include <QPainter>
#include <cmath>
#include <set>

using tabletest::LogCapture;
using tabletest::TableTest;

namespace {

using Positions = std::vector<double>;

// The line, cell-side and cell-rectangle layout of a table, for comparing
// two tables.
QStringList layoutOf(const CQVTable& table)
{
    QStringList out;
    for (const auto o : {tableDirectGuideVertical, tableDirectGuideHorizontal}) {
        QStringList line;
        for (int i = 0; i < table.tableDirectGuideCount(o); ++i)
            line << QString::number(table.tableDirectGuideAtIndex(i, o)->position());
        out << line.join(',');
    }
    for (const CQVTableCell* cell : table.cells()) {
        QStringList sides;
        for (const auto s :
             {tablePlugSideLeft, tablePlugSideRight, tablePlugSideTop, tablePlugSideBottom})
            sides << QString::number(table.indexOfDirectGuide(cell->directGuideAtPlugSide(s)));
        out << sides.join(',');
    }
    return out;
}

QImage render(CQVTable& table, int width = 340, int height = 130)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        drawer.painter()->setRenderHint(QPainter::Antialiasing, false);
        table.Draw(&drawer, false, false, true);
    }
    return image;
}

} // namespace

TEST_F(TableTest, ARegularGridHasItsLinesAndRowMajorCells)
{
    const auto table = grid();
    EXPECT_EQ(positions(*table, tableDirectGuideVertical), (Positions{0, 100, 200, 300}));
    EXPECT_EQ(positions(*table, tableDirectGuideHorizontal), (Positions{0, 45, 90}));
    ASSERT_EQ(table->cells().size(), 6u);
    EXPECT_EQ(table->columnsCount(), 3);
    EXPECT_EQ(table->rowsCount(), 2);
    for (int i = 0; i < 6; ++i) {
        const QRectF r = table->GetCellNSBoundRect(cell(*table, i));
        EXPECT_EQ(r, QRectF(10 + 100 * (i % 3), 20 + 45 * (i / 3), 100, 45)) << i;
        EXPECT_EQ(cell(*table, i)->GetDataPlacing(), placingMode(2));
    }
    EXPECT_EQ(table->cellAtPoint(150, 30), cell(*table, 1));
    EXPECT_EQ(table->cellAtPoint(110, 20), cell(*table, 1)) << "a left edge belongs to its cell";
    EXPECT_EQ(table->cellAtPoint(310, 30), nullptr) << "the right edge does not";
    EXPECT_EQ(table->cellAtPoint(5, 30), nullptr);

    EXPECT_EQ(table->plugSideForDirectGuide(column(*table, 0)), tablePlugSideLeft);
    EXPECT_EQ(table->plugSideForDirectGuide(column(*table, 3)), tablePlugSideRight);
    EXPECT_EQ(table->plugSideForDirectGuide(row(*table, 2)), tablePlugSideBottom);
    EXPECT_EQ(table->plugSideForDirectGuide(column(*table, 1)), tablePlugSideNone);
    const CQVTableDirectGuide twin(tableDirectGuideVertical, 200, tablePlugSideNone);
    EXPECT_EQ(table->indexOfDirectGuide(&twin), 2) << "lines are found by position";
    EXPECT_EQ(table->enclosedDirectGuideWithPlugSide(tablePlugSideLeft, 150), column(*table, 1));
    EXPECT_EQ(table->enclosedDirectGuideWithPlugSide(tablePlugSideRight, 150), column(*table, 2));
    EXPECT_EQ(table->enclosedDirectGuideWithPlugSide(tablePlugSideBottom, 95), nullptr);
    EXPECT_EQ(table->enclosedCellWithDirectGuides(column(*table, 1), column(*table, 2),
                                                  row(*table, 1), row(*table, 2)),
              cell(*table, 4));
    double from = 0, to = 0;
    table->oppositeDirectGuidePositions(column(*table, 1), &from, &to);
    EXPECT_EQ((Positions{from, to}), (Positions{0, 90}));
    EXPECT_TRUE(table->listNotUsedDirectGuide().empty());
    EXPECT_EQ(table->levels(), (CQVTable::CellList{cell(*table, 0), cell(*table, 3)}));
    EXPECT_EQ(table->cellsOfLevel(cell(*table, 4)),
              (CQVTable::CellList{cell(*table, 3), cell(*table, 4), cell(*table, 5)}));
    EXPECT_FALSE(table->hasColumnHeader());
    cell(*table, 0)->setHeader(true);
    EXPECT_TRUE(table->hasColumnHeader());
    EXPECT_TRUE(table->hasRowHeader());
    EXPECT_EQ(table->getClassID(), 20);
}

TEST_F(TableTest, WithoutColumnsOrRowsThereIsNoGrid)
{
    for (const auto& [columns, rows] : {std::pair{0u, 2u}, std::pair{3u, 0u}}) {
        CQVTable table(10, 20, 300, 90, columns, rows, nullptr);
        EXPECT_EQ(table.tableDirectGuideCount(tableDirectGuideVertical), 0);
        EXPECT_EQ(table.tableDirectGuideCount(tableDirectGuideHorizontal), 0);
        EXPECT_TRUE(table.cells().empty());
        EXPECT_EQ(table.cellAtPoint(60, 40), nullptr);
        const QImage image = render(table);
        EXPECT_EQ(image.pixel(10, 20), qRgb(255, 255, 255)) << "nothing is drawn";
        EXPECT_EQ(table.firstTableDirectGuide(tableDirectGuideVertical), nullptr);
    }
}

TEST_F(TableTest, LinesCloserThanAQuarterPointAreOneBoundary)
{
    auto table = grid();
    table->addDirectGuide(
        new CQVTableDirectGuide(tableDirectGuideVertical, 100.2, tablePlugSideNone));
    table->addDirectGuide(
        new CQVTableDirectGuide(tableDirectGuideHorizontal, 45.25, tablePlugSideNone));
    table->addDirectGuide(
        new CQVTableDirectGuide(tableDirectGuideHorizontal, 60, tablePlugSideNone));
    EXPECT_EQ(positions(*table, tableDirectGuideVertical), (Positions{0, 100, 100.2, 200, 300}));
    EXPECT_EQ(table->columnsCount(), 3);
    EXPECT_EQ(table->rowsCount(), 3) << "a line exactly a quarter point away adds no row";
    EXPECT_EQ(table->listNotUsedDirectGuide().size(), 3u);
}

TEST_F(TableTest, RemovedObjectsAreKeptAndPutBackOnceOwned)
{
    auto table = grid();
    CQVTableCell* first = cell(*table, 0);
    table->addSelectedCell(first);
    table->deleteCell(first);
    EXPECT_EQ(table->cells().size(), 5u);
    EXPECT_TRUE(table->isReleased(first));
    EXPECT_TRUE(table->selectedCells().empty()) << "no pointer stays on a removed cell";
    table->deleteCell(first);
    table->addCell(first);
    table->addCell(first);
    EXPECT_EQ(table->cells().size(), 6u);
    EXPECT_FALSE(table->isReleased(first));

    CQVTableDirectGuide* inner = column(*table, 1);
    ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, 110, 40, 4.5));
    table->deleteDirectGuide(inner);
    EXPECT_TRUE(table->highlightedGuides().empty());
    EXPECT_EQ(table->tableDirectGuideCount(tableDirectGuideVertical), 3);
    table->addDirectGuide(inner);
    EXPECT_EQ(positions(*table, tableDirectGuideVertical), (Positions{0, 100, 200, 300}));

    std::unique_ptr<CQVTableCell> handed = table->autoretain(cell(*table, 1));
    EXPECT_EQ(handed, nullptr) << "only released objects are handed back";
    // The table is destroyed with the fixture; AddressSanitizer catches a
    // cell deleted twice.
}

TEST_F(TableTest, RebuildingTheGridKeepsTheOldOneAliveAndForgetsPointersIntoIt)
{
    auto table = grid();
    CQVTableCell* old = cell(*table, 4);
    table->addSelectedCell(old);
    ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, 110, 40, 4.5));
    table->StartOperation(operModeTableLineMove, nullptr, 0, 0);
    ASSERT_NE(table->lastHighlightTrackingObject(), nullptr);

    table->initWithSizeAndDimension(200, 60, 2, 2);
    EXPECT_TRUE(table->isReleased(old));
    EXPECT_TRUE(table->selectedCells().empty());
    EXPECT_TRUE(table->highlightedGuides().empty());
    EXPECT_EQ(table->lastHighlightTrackingObject(), nullptr);
    EXPECT_EQ(positions(*table, tableDirectGuideVertical), (Positions{0, 100, 200}));
    EXPECT_EQ(table->cells().size(), 4u);

    table->initWithDimension(1, 1);
    CQVTableCell* only = cell(*table, 0);
    table->deleteCell(only);
    table->addCell(only);
    EXPECT_EQ(table->cells().size(), 1u);
}

TEST_F(TableTest, HandleResizesScaleTheGridAndSetSizeDoesNot)
{
    auto table = grid();
    int handle = 14; // right middle
    table->MoveDot(handle, 300, 0, nullptr);
    EXPECT_DOUBLE_EQ(table->GetSizeX(), 600);
    const Positions scaled = positions(*table, tableDirectGuideVertical);
    const Positions expected{0, 200, 400, 600};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(scaled[i], expected[i], 0.002) << i;
    EXPECT_NEAR(row(*table, 1)->position(), 45, 1e-9);

    auto other = grid();
    other->SetSize(600, 90);
    EXPECT_EQ(positions(*other, tableDirectGuideVertical), (Positions{0, 100, 200, 300}));

    other->ResizeWithGroupSize(0, 0, 600, 90, 0, 0, 600, 180);
    EXPECT_EQ(positions(*other, tableDirectGuideHorizontal), (Positions{0, 90, 180}));
    CQVTable flat(0, 0, 0, 0, 2, 2, nullptr);
    flat.ResizeWithGroupSize(0, 0, 0, 0, 0, 0, 50, 50);
    for (const double p : positions(flat, tableDirectGuideVertical))
        EXPECT_TRUE(std::isfinite(p));
}

TEST_F(TableTest, AStyleObjectStylesTheTableAndReachesItsCells)
{
    CQVTableCell source;
    source.SetFilled(true);
    const CDDColor blue(0, 0, 1, 1);
    source.SetFillColor(&blue);
    const CQVTable table(10, 20, 300, 90, 3, 2, &source);
    for (const CQVTableCell* c : table.cells()) {
        EXPECT_TRUE(c->IsFilled());
        EXPECT_EQ(*c->GetFillColor(), blue);
    }
    EXPECT_TRUE(CQVTable().cells().empty());
}

TEST_F(TableTest, TheFrameIsTheLeftBorderLinesAndEachInnerLineIsDrawnOnce)
{
    auto table = grid();
    const CDDColor red(1, 0, 0, 1), green(0, 1, 0, 1);
    column(*table, 3)->SetStrokeColor(&red); // the right border draws nothing of its own
    column(*table, 0)->SetLineWidth(3.0);
    column(*table, 1)->SetStrokeColor(&green);
    row(*table, 1)->SetStroked(false);
    const CDDColor yellow(1, 1, 0, 1);
    cell(*table, 4)->SetFilled(true);
    cell(*table, 4)->SetFillColor(&yellow);

    const QImage image = render(*table);
    const auto colours = [&image](int x0, int x1, int y) {
        std::set<QRgb> found;
        for (int x = x0; x <= x1; ++x)
            found.insert(image.pixel(x, y) | 0xff000000u);
        return found;
    };
    const auto columnColours = [&image](int x, int y0, int y1) {
        std::set<QRgb> found;
        for (int y = y0; y <= y1; ++y)
            found.insert(image.pixel(x, y) | 0xff000000u);
        return found;
    };
    EXPECT_EQ(colours(309, 310, 60), std::set<QRgb>{qRgb(0, 0, 0)})
        << "the right edge has the left line's 3-point black pen";
    EXPECT_FALSE(colours(305, 315, 60).count(qRgb(255, 0, 0)));
    EXPECT_TRUE(colours(109, 110, 40).count(qRgb(0, 255, 0)));
    EXPECT_TRUE(colours(209, 210, 40).count(qRgb(0, 0, 0))) << "an inner line of its own";
    EXPECT_EQ(columnColours(60, 63, 67), std::set<QRgb>{qRgb(255, 255, 255)})
        << "the unstroked row line";
    EXPECT_EQ(image.pixel(160, 90), qRgb(255, 255, 0));
}

TEST_F(TableTest, ADropTargetOutlinesTheCellAtTheDropPoint)
{
    CQVTable table(0, 0, 100, 40, 2, 1, nullptr);
    for (auto o : {tableDirectGuideVertical, tableDirectGuideHorizontal})
        for (int i = 0; i < table.tableDirectGuideCount(o); ++i)
            table.tableDirectGuideAtIndex(i, o)->SetStroked(false);
    EXPECT_EQ(render(table).pixel(50, 20), qRgb(255, 255, 255));
    CQVTable::setDropTargetTest([&table](const CQVTable* t) { return t == &table; });
    const QImage image = render(table);
    CQVTable::setDropTargetTest({});
    EXPECT_EQ(image.pixel(50, 20), qRgb(255, 0, 0)) << "the first cell's right side";
    EXPECT_EQ(image.pixel(99, 20), qRgb(255, 255, 255)) << "the second cell is not outlined";
}

TEST_F(TableTest, ARecordRoundTripsIntoAFreshTableAndIntoOneWithAGrid)
{
    auto table = grid();
    cell(*table, 2)->SetText(platform::text::TextStorage(QStringLiteral("Price")));
    column(*table, 2)->SetLineWidth(2.0);
    const QVariantMap record = recordOf(*table);
    EXPECT_EQ(record.value("Class ID").toString(), QStringLiteral("Table"));
    EXPECT_EQ(record.value("Table Vert Guides").toList().size(), 4);
    EXPECT_EQ(record.value("Table Cells").toList().size(), 6);

    CQVTable fresh;
    readInto(fresh, record);
    EXPECT_EQ(layoutOf(fresh), layoutOf(*table));
    EXPECT_EQ(fresh.GetNSBoundRect(), QRectF(10, 20, 300, 90));
    EXPECT_EQ(cell(fresh, 2)->GetText()->getString().getData(), QStringLiteral("Price"));
    EXPECT_FLOAT_EQ(column(fresh, 2)->GetStrokeWidth(), 2.f);
    EXPECT_EQ(cell(fresh, 2)->directGuideAtPlugSide(tablePlugSideLeft), column(fresh, 2));

    auto gridded = grid();
    CQVTableCell* before = cell(*gridded, 0);
    gridded->addSelectedCell(before);
    readInto(*gridded, record);
    EXPECT_EQ(layoutOf(*gridded), layoutOf(*table)) << "the lists are not doubled";
    EXPECT_TRUE(gridded->isReleased(before));
    EXPECT_TRUE(gridded->selectedCells().empty());
}

TEST_F(TableTest, CellIndicesOutsideTheLineListsLeaveTheSideWithoutALine)
{
    auto table = grid();
    QVariantMap record = recordOf(*table);
    QVariantList cells = record.value("Table Cells").toList();
    QVariantMap first = cells[0].toMap();
    first.insert(QStringLiteral("Table Cell Right Index"), QStringLiteral("9"));
    first.insert(QStringLiteral("Table Cell Top Index"), QStringLiteral("-1"));
    cells[0] = first;
    record.insert(QStringLiteral("Table Cells"), cells);
    // An entry that is no cell is read as one all the same.
    cells.append(QVariantMap{{QStringLiteral("Class ID"), QStringLiteral("Picture")}});
    record.insert(QStringLiteral("Table Cells"), cells);

    LogCapture log;
    CQVTable back;
    readInto(back, record);
    EXPECT_TRUE(
        log.lines().contains(QStringLiteral("failed initialize cell with missing direct guide")));
    ASSERT_EQ(back.cells().size(), 7u);
    CQVTableCell* damaged = cell(back, 0);
    EXPECT_EQ(damaged->directGuideAtPlugSide(tablePlugSideRight), column(back, 0));
    double x = -1, y = -1, w = -1, h = -1;
    damaged->cellBound(&x, &y, &w, &h);
    EXPECT_EQ((Positions{x, y, w, h}), (Positions{0, 0, 0, 0}));
    EXPECT_EQ(back.cellAtPoint(60, 40), nullptr) << "the damaged cell has no area";
    (void)render(back);
}

TEST_F(TableTest, ADocumentHoldingATableReadsWholeAndWritesItBack)
{
    registerPageObjectKinds();
    auto table = grid();
    cell(*table, 5)->SetText(platform::text::TextStorage(QStringLiteral("Sum")));
    CQVCoreDoc::ComponentList objects{table.get()};
    CDDArchive writing(true, packageTypeFlat, CDDString());
    ASSERT_TRUE(CQVCoreDoc::SerializeComponents(writing, &objects));

    CDDArchive reading(false, packageTypeFlat, CDDString());
    reading.setDictionary(writing.dictionary());
    CQVReadReport report;
    CQVCoreDoc::ComponentList read;
    ASSERT_TRUE(CQVCoreDoc::SerializeComponents(reading, &read));
    EXPECT_FALSE(report.isPartial()) << report.problems().join('\n').toStdString();
    ASSERT_EQ(read.size(), 1u);
    std::unique_ptr<CQVComponent> owned(read.front());
    auto* back = dynamic_cast<CQVTable*>(owned.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(layoutOf(*back), layoutOf(*table));
    EXPECT_EQ(cell(*back, 5)->GetText()->getString().getData(), QStringLiteral("Sum"));

    CQVCoreDoc::ComponentList again{back};
    CDDArchive rewriting(true, packageTypeFlat, CDDString());
    ASSERT_TRUE(CQVCoreDoc::SerializeComponents(rewriting, &again));
    EXPECT_EQ(rewriting.dictionary(), writing.dictionary());
    CQVComponentFactory::registerMaker(CQVComponentFactory::classTable, {});
}
