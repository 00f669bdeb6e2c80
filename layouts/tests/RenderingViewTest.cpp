// The rendering view of exports: where content lands for each orientation
// and rotation mode, the order of the layers, cut marks, the FIM mark, the
// page range, the small modes, and that drawing leaves the model alone.

#include "drawing/CDDDrawer.h"
#include "drawing/CDDVariant.h"
#include "layouts/CCRenderingView.h"
#include "layouts/PrintJob.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "tests/support/RecordingPaintEngine.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <random>

namespace {

using plenwick::test::PaintRecord;
using plenwick::test::RecordingPaintDevice;

// A page object that draws a 1 × 1 rectangle at (id, 0) of its own
// coordinates, remembers where a content point landed and what smart value
// it held when drawn, and counts the values it is given.
class Spot : public CQVComponent
{
public:
    Spot(int id, int category = 0)
        : CQVComponent(0, 0, 10, 10)
        , m_id(id)
        , m_category(category)
    {}
    void Draw(const CDDDrawer* drawer, bool, bool, bool) override
    {
        ++draws;
        valuesWhenDrawn = values;
        valueWhenDrawn = value;
        if (!drawer || !drawer->painter())
            return;
        QPainter& painter = *drawer->painter();
        landed = painter.transform().map(QPointF(10, 20));
        painter.fillRect(QRectF(m_id, 0, 1, 1), Qt::black);
    }
    textCategory GetTextCategory() const override { return textCategory(m_category); }
    void SetValue2(const CDDVariant& v) override
    {
        ++values;
        value = v;
    }

    int draws = 0;
    int values = 0;
    int valuesWhenDrawn = -1;
    CDDVariant value;
    CDDVariant valueWhenDrawn;
    QPointF landed;

private:
    int m_id;
    int m_category;
};

class RenderingViewTest : public imposition::ImpositionFixture
{
protected:
    // A card document of W × H whose second page is turned when asked.
    std::unique_ptr<CQVDocument> card(double w, double h, bool turnBack = false)
    {
        auto doc = std::make_unique<CQVDocument>();
        doc->setDocumentSizeX(w, 0, false);
        doc->setDocumentSizeY(h, 0, false);
        if (turnBack)
            doc->SetHorizontal(!(w > h), 1, false);
        return doc;
    }
    static Spot* add(CQVCoreDoc& doc, int id, int page, bool background, bool master = false,
                     int category = 0)
    {
        auto* spot = new Spot(id, category);
        doc.AddObject(spot, page, background, master, 0, nullptr);
        return spot;
    }
    // Draws page `page` of the view on a recording device.
    static void draw(CCRenderingView& view, RecordingPaintDevice& device, int page = 1)
    {
        const QRectF rect = view.rectForPage(page);
        QPainter painter(&device);
        view.drawRect(painter, rect);
    }
};

TEST_F(RenderingViewTest, ContentLandsWhereOrientationAndRotationModePutIt)
{
    // A 200 × 100 card; the content point (10, 20).
    struct Case
    {
        int page;
        int rotateMode;
        double margin;
        QPointF expected;
    };
    const Case cases[] = {
        {1, 0, 0, {10, 20}},
        {1, 1, 0, {20, 90}},    // (y, H - x)
        {1, 2, 0, {190, 80}},   // (W - x, H - y)
        {1, 3, 0, {180, 10}},   // (W - y, x)
        {2, 0, 0, {180, 10}},   // the turned back: (W - y, x)
        {1, 1, 9, {29, 99}},    // the margin moves everything by (m, m)
        {2, 0, 9, {189, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " mode " << c.rotateMode
                                        << " margin " << c.margin);
        std::unique_ptr<CQVDocument> doc = card(200, 100, true);
        Spot* spot = add(*doc, 1, c.page - 1, false);
        CDDDrawer drawer(false);
        auto view = CCRenderingView::initWithFrame(
            QRectF(0, 0, 200 + 2 * c.margin, 100 + 2 * c.margin), doc.get(), c.margin, false,
            c.rotateMode, &drawer);
        RecordingPaintDevice device;
        draw(*view, device, c.page);
        ASSERT_EQ(spot->draws, 1);
        EXPECT_NEAR(spot->landed.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(spot->landed.y(), c.expected.y(), 1e-9);
    }
}

TEST_F(RenderingViewTest, ScaleShrinksTheCardAboutItsCentre)
{
    CQVCoreDoc::ComponentList fore{new Spot(1)};
    CDDDrawer drawer(false);
    auto view = CCRenderingView::initWithFrame(QRectF(0, 0, 200, 100), 0, &fore, nullptr,
                                               std::nullopt, false, 0, false, 0.5, &drawer);
    RecordingPaintDevice device;
    draw(*view, device);
    auto* spot = static_cast<Spot*>(fore[0]);
    // (10, 20) · 0.5 + the centre's quarter (50, 25).
    EXPECT_NEAR(spot->landed.x(), 55, 1e-9);
    EXPECT_NEAR(spot->landed.y(), 35, 1e-9);
    delete fore[0];
}

TEST_F(RenderingViewTest, LayersAreDrawnMasterFirstWithTheFIMMarkBelowThePageForeground)
{
    std::unique_ptr<CQVDocument> doc = card(300, 150);
    doc->addMasterPageForPage(0);
    add(*doc, 1, 0, true, true);   // master background
    add(*doc, 2, 0, false, true);  // master foreground
    add(*doc, 3, 0, true);         // page background
    add(*doc, 5, 0, false);        // page foreground
    CDDDrawer drawer(false);
    drawer.mWhiteBackground = true;
    auto view = CCRenderingView::initWithFrame(QRectF(0, 0, 300, 150), doc.get(), 0, false, 0,
                                               std::nullopt, true, &drawer);
    RecordingPaintDevice device;
    draw(*view, device);

    // The order of what was painted: W for the white card, the spots' ids,
    // F for the FIM bars.
    QString order;
    QRectF fim;
    for (const PaintRecord& r : device.records()) {
        if (r.kind == PaintRecord::Kind::Rect && r.rect.size() == QSizeF(1, 1))
            order += QString::number(int(r.rect.x()));
        else if (r.kind == PaintRecord::Kind::Rect && r.rect.size() == QSizeF(300, 150))
            order += QLatin1Char('W');
        else if (r.kind == PaintRecord::Kind::Path && r.brush.style() == Qt::NoBrush) {
            order += QLatin1Char('F');
            fim = r.devicePath().controlPointRect();
        }
    }
    EXPECT_EQ(order, QStringLiteral("W123F5"));
    // FIM A starts with a bar at x = W - 184.5 and reaches from y 45 to the top.
    EXPECT_NEAR(fim.left(), 300 - 184.5, 1e-3);
    EXPECT_NEAR(fim.top(), 0, 1e-3);
    EXPECT_NEAR(fim.bottom(), 45, 1e-3);
}

TEST_F(RenderingViewTest, FIMMarkOfANarrowCardStartsAtTheLeftEdge)
{
    CQVCoreDoc::ComponentList fore;
    CDDDrawer drawer(false);
    auto view = CCRenderingView::initWithFrame(QRectF(0, 0, 150, 100), 0, &fore, nullptr,
                                               std::nullopt, false, 0, true, 1.0, &drawer);
    RecordingPaintDevice device;
    draw(*view, device);
    const std::vector<PaintRecord> paths = device.recordsOf(PaintRecord::Kind::Path);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NEAR(paths[0].devicePath().controlPointRect().left(), 0, 1e-3);
}

TEST_F(RenderingViewTest, EightCutMarksProlongTheEdgesOutsideTheCard)
{
    for (const double m : {9.0, 4.5, 2.0}) {
        SCOPED_TRACE(m);
        const double W = 200, H = 100;
        CQVCoreDoc::ComponentList fore;
        CDDDrawer drawer(false);
        auto view = CCRenderingView::initWithFrame(QRectF(0, 0, W + 2 * m, H + 2 * m), m, &fore,
                                                   nullptr, std::nullopt, true, 1, false, 1.0,
                                                   &drawer);
        RecordingPaintDevice device;
        draw(*view, device);
        std::vector<QLineF> lines;
        for (const PaintRecord& r : device.recordsOf(PaintRecord::Kind::Line)) {
            EXPECT_DOUBLE_EQ(r.pen.widthF(), 0.5);
            lines.push_back(r.transform.map(r.line));
        }
        ASSERT_EQ(lines.size(), 8u);
        // In view coordinates: the card spans (m, m) to (m + W, m + H).
        const std::vector<QLineF> expected = {
            {0, m, m - 4.5, m},           {0, m + H, m - 4.5, m + H},
            {m + W + 4.5, m, W + 2 * m, m}, {m + W + 4.5, m + H, W + 2 * m, m + H},
            {m, 0, m, m - 4.5},           {m + W, 0, m + W, m - 4.5},
            {m, m + H + 4.5, m, H + 2 * m}, {m + W, m + H + 4.5, m + W, H + 2 * m},
        };
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_NEAR(lines[i].x1(), expected[i].x1(), 1e-9) << i;
            EXPECT_NEAR(lines[i].y1(), expected[i].y1(), 1e-9) << i;
            EXPECT_NEAR(lines[i].x2(), expected[i].x2(), 1e-9) << i;
            EXPECT_NEAR(lines[i].y2(), expected[i].y2(), 1e-9) << i;
        }
        if (m <= 4.5) {
            // Nothing reaches into the view: every mark lies on or beyond its edge.
            const QRectF inside = QRectF(0, 0, W + 2 * m, H + 2 * m).adjusted(1e-9, 1e-9, -1e-9,
                                                                             -1e-9);
            for (const QLineF& line : lines) {
                EXPECT_FALSE(inside.contains(line.p1()) || inside.contains(line.p2()))
                    << line.x1() << "," << line.y1() << " " << line.x2() << "," << line.y2();
            }
        }
    }
}

TEST_F(RenderingViewTest, PageRangeFollowsTheDocumentAndTheVisiblePage)
{
    std::unique_ptr<CQVDocument> doc = card(252, 144);
    auto view = CCRenderingView::initWithFrame(QRectF(0, 0, 252, 144), doc.get(), 0, nullptr);
    int first = 0, count = 0;
    ASSERT_TRUE(view->knowsPageRange(first, count));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 2);
    view->setRenderVisiblePage(2);
    view->knowsPageRange(first, count);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 1);
    view->setRenderVisiblePage(3);
    EXPECT_EQ(view->visiblePage(), 1);

    auto alone = CCRenderingView::initWithFrame(QRectF(0, 0, 100, 100));
    alone->setRenderVisiblePage(2);
    EXPECT_EQ(alone->visiblePage(), 1);
    alone->knowsPageRange(first, count);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(alone->rectForPage(1), QRectF(0, 0, 100, 100));
}

TEST_F(RenderingViewTest, SmallModesFillAPathDrawRandomShapesOrNothing)
{
    platform::BezierPath triangle;
    triangle.moveTo(QPointF(0, 0));
    triangle.lineTo(QPointF(50, 0));
    triangle.lineTo(QPointF(0, 50));
    triangle.closePath();
    auto pathView = CCRenderingView::initWithFrame(QRectF(0, 0, 50, 50), triangle);
    RecordingPaintDevice device;
    draw(*pathView, device);
    const std::vector<PaintRecord> paths = device.recordsOf(PaintRecord::Kind::Path);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].brush.style(), Qt::SolidPattern);
    EXPECT_EQ(paths[0].path.boundingRect(), QRectF(0, 0, 50, 50));

    std::mt19937 engine(42);
    auto randomView = CCRenderingView::initWithFrame(QRectF(0, 0, 300, 200), 0,
                                                     [&engine] { return quint32(engine()); });
    device.clear();
    draw(*randomView, device);
    EXPECT_EQ(device.recordsOf(PaintRecord::Kind::Rect).size(), 20u);

    auto nothing = CCRenderingView::initWithFrame(QRectF(0, 0, 300, 200), -1);
    device.clear();
    draw(*nothing, device);
    EXPECT_TRUE(device.records().empty());
}

TEST_F(RenderingViewTest, SmartFieldsGetThePagesValuesBeforeTheDrawWhichChangesNothing)
{
    std::unique_ptr<CQVDocument> doc = card(252, 144);
    Spot* field = add(*doc, 1, 1, false, false, 133);  // "page of pages" on the back
    // Adding gave it values already; only the job may give them again.
    field->value = CDDVariant();
    CDDDrawer drawer(false);
    auto view = CCRenderingView::initWithFrame(QRectF(0, 0, 252, 144), doc.get(), 0, &drawer);

    QString error;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        PrintJob job(*view);
        ASSERT_TRUE(job.run(writer)) << qPrintable(job.lastError());
    }
    ASSERT_EQ(field->draws, 1);
    EXPECT_EQ(field->valueWhenDrawn.mValue1, 2);
    EXPECT_EQ(field->valueWhenDrawn.mValue2, 2);
    // Nothing was handed to the field while it was drawn or after.
    EXPECT_EQ(field->valuesWhenDrawn, field->values);

    // The draw call alone gives no values.
    const int before = field->values;
    RecordingPaintDevice device;
    draw(*view, device, 2);
    EXPECT_EQ(field->values, before);
    EXPECT_EQ(field->draws, 2);
}

} // namespace
