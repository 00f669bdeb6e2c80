// The arithmetic of the page thumbnail list and the page drag's data: cell
// and preview geometry, drop rows and the insertion bar, the drag threshold,
// the reorder moves, and reading drag data that may come from anywhere.

#include "mainwindow/PagePreviewDragData.h"
#include "mainwindow/PagesPreviewMath.h"

#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace pagespreview;

namespace {

std::vector<double> centres(int rows)
{
    std::vector<double> result;
    for (int row = 0; row < rows; ++row)
        result.push_back(cellFrame(row).center().y());
    return result;
}

} // namespace

TEST(PagesPreviewMath, CellsPreviewsAndLabelsSitWhereTheListDrawsThem)
{
    EXPECT_EQ(cellFrame(0), QRectF(0, 0, 88, 88));
    EXPECT_EQ(cellFrame(2, 5), QRectF(5, 182, 88, 88));
    EXPECT_EQ(contentHeight(0), 0);
    EXPECT_EQ(contentHeight(3), 3 * 88 + 2 * 3);
    EXPECT_EQ(imageRectForRect(cellFrame(0)), QRectF(10, 10, 68, 68));
    // A wider cell keeps the preview centred.
    EXPECT_EQ(imageRectForRect(QRectF(0, 0, 120, 88)), QRectF(26, 10, 68, 68));
    EXPECT_EQ(pageNumberRectForRect(cellFrame(1), true), QRectF(3, 91 + 68, 20, 12));
    EXPECT_EQ(pageNumberRectForRect(cellFrame(1), false), QRectF(10, 91 + 73, 68, 12));

    // Rows under the pointer; the 3-point gap belongs to no row.
    EXPECT_EQ(rowAt(QPointF(40, 10), 3), 0);
    EXPECT_EQ(rowAt(QPointF(40, 89.5), 3), -1);
    EXPECT_EQ(rowAt(QPointF(40, 92), 3), 1);
    EXPECT_EQ(rowAt(QPointF(40, 300), 3), -1);
    EXPECT_EQ(rowAt(QPointF(95, 10), 3), -1);

    // A card of 252 × 144: a landscape preview is lowered and centred, a
    // portrait one narrowed; the highlight spans the cell the other way.
    const QRectF square(10, 10, 68, 68);
    const QRectF landscape = previewRect(square, QSizeF(68, 68 * 144.0 / 252), false);
    EXPECT_NEAR(landscape.height(), 68 * 144.0 / 252, 1e-9);
    EXPECT_NEAR(landscape.center().y(), square.center().y(), 1e-9);
    EXPECT_EQ(landscape.width(), 68);
    const QRectF portrait = previewRect(square, QSizeF(68 * 144.0 / 252, 68), true);
    EXPECT_NEAR(portrait.width(), 68 * 144.0 / 252, 1e-9);
    EXPECT_NEAR(portrait.center().x(), square.center().x(), 1e-9);
    EXPECT_EQ(highlightRect(cellFrame(0), portrait, true), QRectF(0, 0, 88, 88));
    EXPECT_EQ(highlightRect(cellFrame(0), landscape, false), QRectF(0, 0, 88, 88));
}

TEST(PagesPreviewMath, TheDropRowIsBeforeTheNearestCellUnlessBelowItsCentre)
{
    const struct
    {
        double y;
        int rows;
        int dropRow;
    } cases[] = {
        {44, 3, 0},       // on the first cell's centre line: before it
        {45, 3, 1},       // one point below: after it
        {0, 3, 0},        // top of the list
        {89.5, 3, 1},     // in the gap below the first cell
        {91 + 44, 3, 1},  // centre of the second
        {91 + 45, 3, 2},
        {1000, 3, 3},     // far below the last: after it
        {-50, 3, 0},
        {10, 0, 0},       // no cells
        {67.5, 2, 1},     // nearest the first centre (44), below it
    };
    for (const auto& c : cases)
        EXPECT_EQ(dropRow(centres(c.rows), c.y), c.dropRow) << "y " << c.y << " rows " << c.rows;
    // Equally near two centres: the earlier cell wins, and below its centre
    // the drop goes after it.
    EXPECT_EQ(dropRow({0.0, 10.0}, 5.0), 1);
    EXPECT_EQ(dropRow({10.0, 0.0}, 5.0), 0);
}

TEST(PagesPreviewMath, TheInsertionBarLiesInTheGapOrAtAnEnd)
{
    std::vector<QRectF> frames;
    for (int row = 0; row < 3; ++row)
        frames.push_back(cellFrame(row));
    EXPECT_EQ(insertionBar(frames, 0), QRectF(3, 0, 82, 3));
    // Between the first and second cell: exactly the 3-point gap.
    EXPECT_EQ(insertionBar(frames, 1), QRectF(3, 88, 82, 3));
    EXPECT_EQ(insertionBar(frames, 3), QRectF(3, 2 * 91 + 85, 82, 3));
    EXPECT_TRUE(insertionBar({}, 0).isNull());
}

TEST(PagesPreviewMath, APressBecomesADragOnlyBeyondTenPointsAndLeftOfTheEdgeStrip)
{
    const struct
    {
        QPointF press;
        QPointF now;
        bool drag;
    } cases[] = {
        {{40, 40}, {50, 40}, false}, {{40, 40}, {51, 40}, true},  {{40, 40}, {40, 30}, false},
        {{40, 40}, {40, 29}, true},  {{40, 40}, {30, 50}, false}, {{40, 40}, {29, 51}, true},
        // 95 of a 100-wide list is within the strip; 94.5 is not.
        {{95, 40}, {95, 80}, false}, {{94.5, 40}, {94.5, 80}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startsDrag(c.press, c.now, 100), c.drag)
            << c.press.x() << "," << c.press.y() << " -> " << c.now.x() << "," << c.now.y();
}

TEST(PagesPreviewMath, ReorderMovesGatherTheDraggedPagesAtTheDropRow)
{
    const struct
    {
        int total;
        QList<int> moved;
        int dest;
        QList<int> order;
    } cases[] = {
        {6, {1, 3}, 0, {1, 3, 0, 2, 4, 5}},
        {6, {1, 3}, 4, {0, 2, 4, 5, 1, 3}},
        {6, {1, 3}, 2, {0, 2, 1, 3, 4, 5}},
        {6, {0}, 2, {1, 2, 0, 3, 4, 5}},
        {6, {5}, 0, {5, 0, 1, 2, 3, 4}},
        {3, {0, 1, 2}, 0, {0, 1, 2}},
        {6, {1, 3}, 99, {0, 2, 4, 5, 1, 3}}, // the row is clamped to the rows left
        {6, {1, 3}, -4, {1, 3, 0, 2, 4, 5}},
    };
    for (const auto& c : cases) {
        const auto moves = reorderMoves(c.total, c.moved, c.dest);
        EXPECT_EQ(int(moves.size()), 2 * c.moved.size());
        EXPECT_EQ(applyMoves(c.total, moves), c.order) << "dest " << c.dest;
    }
    EXPECT_TRUE(reorderMoves(2, {0, 1, 2}, 0).empty());
    EXPECT_TRUE(reorderMoves(0, {}, 0).empty());
}

TEST(PagesPreviewMath, SideNumbersAreIntegersOrWholeRealsNeverStrings)
{
    EXPECT_EQ(sideNumberOf(QVariant(1)), 1);
    EXPECT_EQ(sideNumberOf(QVariant(qint64(7))), 7);
    EXPECT_EQ(sideNumberOf(QVariant(2.0)), 2);
    EXPECT_EQ(sideNumberOf(QVariant(-1)), -1);
    EXPECT_FALSE(sideNumberOf(QVariant(1.5)));
    EXPECT_FALSE(sideNumberOf(QVariant(QStringLiteral("1"))));
    EXPECT_FALSE(sideNumberOf(QVariant()));
    EXPECT_FALSE(sideNumberOf(QVariant(std::numeric_limits<double>::infinity())));
}

TEST(PagesPreviewMath, LongTextIsShortenedAtTheEndOrInTheMiddle)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("A rather long comment for a card");
    EXPECT_EQ(truncateString(text, metrics, 1000, true), text);
    const double width = metrics.horizontalAdvance(QStringLiteral("A rather...")) + 0.5;
    const QString end = truncateString(text, metrics, width, true);
    EXPECT_TRUE(end.endsWith(QStringLiteral("..."))) << end.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(end), width);
    const QString middle = truncateString(text, metrics, width, false);
    EXPECT_TRUE(middle.startsWith(QLatin1Char('A')) && middle.endsWith(QLatin1Char('d')) &&
                middle.contains(QStringLiteral("...")))
        << middle.toStdString();
    EXPECT_EQ(truncateString(text, metrics, 1, true), QStringLiteral("..."));
}

TEST(PageDragData, WrittenDataReadsBackAndDamagedDataIsRefused)
{
    PagePreviewDragData data;
    data.process = 4242;
    data.source = 17;
    data.pages = {1, 3};
    const auto read = PagePreviewDragData::decode(data.encode());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->process, 4242);
    EXPECT_EQ(read->source, 17u);
    EXPECT_EQ(read->pages, (QList<int>{1, 3}));

    // Numbers out of any document's range still read: the drop checks them.
    const auto far = PagePreviewDragData::decode(R"({"process":1,"source":2,"pages":[99,-1]})");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->pages, (QList<int>{99, -1}));

    const QByteArray damaged[] = {
        "",
        "not json",
        "[1,2]",
        R"({"process":1,"source":2})",
        R"({"process":1,"source":2,"pages":"1"})",
        R"({"process":1,"source":2,"pages":["1"]})",
        R"({"process":1,"source":2,"pages":[1.5]})",
        R"({"process":1,"source":2,"pages":[3000000000]})",
        R"({"process":-1,"source":2,"pages":[1]})",
        R"({"process":1,"source":"2","pages":[1]})",
        R"({"process":1,"source":2.5,"pages":[1]})",
        QByteArray(PagePreviewDragData::kMaxBytes + 1, ' '),
    };
    for (const QByteArray& bytes : damaged)
        EXPECT_FALSE(PagePreviewDragData::decode(bytes)) << bytes.left(60).toStdString();

    QByteArray many = R"({"process":1,"source":2,"pages":[)";
    for (int i = 0; i <= PagePreviewDragData::kMaxPages; ++i)
        many += i ? ",0" : "0";
    many += "]}";
    ASSERT_LE(many.size(), PagePreviewDragData::kMaxBytes);
    EXPECT_FALSE(PagePreviewDragData::decode(many));
}
