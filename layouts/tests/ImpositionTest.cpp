// The imposition engine without output files: which card goes where on which
// sheet, with which number, the marks and their exceptions, calibration,
// the preview, and what bad input does.

#include "layouts/tests/ImpositionTestSupport.h"

#include "tests/support/RecordingPaintEngine.h"

#include <QImage>
#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace imposition;
using plenwick::test::PaintRecord;
using plenwick::test::RecordingPaintDevice;

namespace {

// Draws page `page` the way a print job does (rectForPage, then drawRect)
// on a recording device; the hits of the per-card fields go to `hits`.
void drawPage(CPrintingView& view, int page, RecordingPaintDevice* device = nullptr)
{
    // Callers that care only about the hits pass no device; the probes report to the fixture's
    // list either way.
    RecordingPaintDevice own(QSize(600, 850));
    RecordingPaintDevice& target = device ? *device : own;
    // drawRect gets no page number, so the page is chosen through this call alone and the result
    // has to be handed on unchanged.
    const QRectF rect = view.rectForPage(page);
    QPainter painter(&target);
    view.drawRect(painter, rect);
}

// Reduces hits to their card numbers, in drawing order, so that a whole page can be compared at
// once.
std::vector<int> numbers(const std::vector<Hit>& hits)
{
    std::vector<int> out;
    for (const Hit& h : hits)
        out.push_back(h.number);
    return out;
}

// Expected top left corner of card i on a front, counted from 0 along the rows. With two columns
// of 100 × 50 cards and gaps of 10 and 5, card 5 is in column 1, row 2, at 110 right of and 110
// below the margins.
QPointF position(const CTemplateFormat& l, int i)
{
    return QPointF(l.getLeftMargin() + (i % l.getColumns()) * (l.getWidth() + l.getHSpace()),
                   l.getTopMargin() + (i / l.getColumns()) * (l.getHeight() + l.getVSpace()));
}

void expectAt(const Hit& hit, const QPointF& at)
{
    EXPECT_NEAR(hit.corner.x(), at.x(), 1e-6) << hit.number;
    EXPECT_NEAR(hit.corner.y(), at.y(), 1e-6) << hit.number;
}

class Imposition : public ImpositionFixture
{
protected:
    // Shortens the factory call to what the tests vary. The defaults are fronts only, no person
    // list, plain A4 settings and vector output.
    std::unique_ptr<CPrintingView> view(std::vector<PrintDesignPtr> designs,
                                        const CTemplateFormat& l, int printSide = 0,
                                        int persons = 0, PrintSettings settings = a4Settings(),
                                        bool vector = true)
    {
        return CPrintingView::initWithDocumentList(std::move(designs), settings, l, persons, 1,
                                                   vector, printSide, false, false);
    }
    // Builds a design the size of one card, with a probe on the front and, on request, one on the
    // back. The probes of all designs write into the same hits list, so a test clears it before it
    // looks at another page or case.
    std::shared_ptr<ModelDesign> design(const QString& name, const CTemplateFormat& l,
                                        bool back = false)
    {
        auto d = std::make_shared<ModelDesign>(l.getWidth(), l.getHeight());
        d->addProbe(&hits, name, 0);
        if (back)
            d->addProbe(&hits, name, 1);
        return d;
    }
    // start counts from 1, so start 5 means index 4 in position().
    static PrintSettings withCards(qint64 cards, qint64 start = 1)
    {
        PrintSettings s = a4Settings();
        s.dictionary[PrintSettings::kCardsCount] = cards;
        s.dictionary[PrintSettings::kStartFrom] = start;
        return s;
    }
};

// ---- Distribution -------------------------------------------------------------------------------

TEST_F(Imposition, AStartPositionFillsTheFirstSheetFromThereAndTheRestFollows)
{
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5);
    for (const int side : {0, 2}) {
        hits.clear();
        // Start 5 on a sheet of ten leaves six places, so eight cards split into six and two.
        // Duplex needs the same two sheets but counts four pages.
        auto v = view({design("A", l, side == 2)}, l, side, 0, withCards(8, 5));
        int first = 0, count = 0;
        ASSERT_TRUE(v->knowsPageRange(first, count));
        EXPECT_EQ(first, 1);
        EXPECT_EQ(count, side == 2 ? 4 : 2) << side;
        EXPECT_EQ(v->sheets(), 2);
        // The view lays out the number of cards itself, so the job must ask for a single copy;
        // otherwise the sheets would be multiplied again.
        EXPECT_EQ(v->printInfo().copies, 1);
        // The duplex round checks only the counts; where backs land is covered by the duplex test.
        if (side != 0)
            continue;
        drawPage(*v, 1);
        ASSERT_EQ(numbers(hits), std::vector<int>({1, 2, 3, 4, 5, 6}));
        for (int i = 0; i < 6; ++i)
            expectAt(hits[size_t(i)], position(l, i + 4));
        hits.clear();
        drawPage(*v, 2);
        ASSERT_EQ(numbers(hits), std::vector<int>({7, 8}));
        expectAt(hits[0], position(l, 0));
        expectAt(hits[1], position(l, 1));
    }
}

TEST_F(Imposition, CardsAreSharedOutAmongDesignsAndEachDesignCountsItsOwnRun)
{
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5);
    struct Case
    {
        std::vector<QString> list;
        int cards;
        std::vector<QString> designs;
        std::vector<int> numbers;
    };
    // Cards are divided evenly and the first designs take the remainder: 10 among three gives 4, 3
    // and 3, and 3 among two gives 2 and 1. In the third case A's second run starts at card 5 of
    // the sheet and A first appeared at card 1, so its numbers go on with 5 and 6.
    const Case cases[] = {
        {{"A", "B", "C"},
         10,
         {"A", "A", "A", "A", "B", "B", "B", "C", "C", "C"},
         {1, 2, 3, 4, 1, 2, 3, 1, 2, 3}},
        {{"A", "B"}, 3, {"A", "A", "B"}, {1, 2, 1}},
        // A design listed again keeps counting from its first place.
        {{"A", "B", "A"}, 6, {"A", "A", "B", "B", "A", "A"}, {1, 2, 1, 2, 5, 6}},
        // Fewer cards than designs: the first designs get one each.
        {{"A", "B", "C"}, 2, {"A", "B"}, {1, 1}},
    };
    for (const Case& c : cases) {
        hits.clear();
        // A repeated name must give the same design object, not an equal one, or the view could
        // not recognise that A is listed twice.
        std::map<QString, PrintDesignPtr> made;
        std::vector<PrintDesignPtr> list;
        for (const QString& name : c.list) {
            if (!made.count(name))
                made[name] = design(name, l);
            list.push_back(made[name]);
        }
        auto v = view(list, l, 0, 0, withCards(c.cards));
        int first = 0, count = 0;
        ASSERT_TRUE(v->knowsPageRange(first, count));
        drawPage(*v, 1);
        std::vector<QString> designs;
        for (const Hit& h : hits)
            designs.push_back(h.design);
        EXPECT_EQ(designs, c.designs) << c.cards;
        EXPECT_EQ(numbers(hits), c.numbers) << c.cards;
    }
}

TEST_F(Imposition, APersonListMergesEveryPersonInTurnAndNumbersAcrossAllCards)
{
    // Four cards fit on a sheet, so six persons run over onto a second one and the numbering has
    // to carry on from 4 to 5 across the page change.
    const CTemplateFormat l = sheet(2, 2, 100, 50, 10, 5);
    auto d = design("P", l);
    auto v = view({d}, l, 0, 6, withCards(6));
    EXPECT_EQ(v->copies(), 6);
    int first = 0, count = 0;
    ASSERT_TRUE(v->knowsPageRange(first, count));
    EXPECT_EQ(count, 2);
    drawPage(*v, 1);
    drawPage(*v, 2);
    EXPECT_EQ(numbers(hits), std::vector<int>({1, 2, 3, 4, 5, 6}));
    // Persons are indexed from 0 while card numbers start at 1. The exact list also shows that no
    // person is merged twice or left out.
    EXPECT_EQ(d->persons, std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(Imposition, WithoutCardImagesNothingIsPlacedButMarksStillDraw)
{
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5);
    struct Empty : PrintDesign
    {
        CQVCoreDoc* qvDocument() override { return nullptr; }
    };
    // Three ways to end up without card images: no side to print, an empty design list, and a
    // design that has no document.
    std::vector<std::unique_ptr<CPrintingView>> views;
    views.push_back(view({design("A", l)}, l, CPrintingView::kPrintSideNone));
    views.push_back(view({}, l));
    views.push_back(view({std::make_shared<Empty>()}, l));
    for (auto& v : views) {
        EXPECT_EQ(v->printableCardCount(), 0);
        EXPECT_EQ(v->imagesPerSide(), 0);
        v->setPreviewMode(true);
        v->setCopies(4);
        v->setDrawCutMarkers(true);
        RecordingPaintDevice device(QSize(600, 850));
        drawPage(*v, 1, &device);
        EXPECT_FALSE(device.recordsOf(PaintRecord::Kind::Line).empty());
        // The preview still shows the ten card outlines.
        int outlines = 0;
        // A pen 0.5 wide marks a card outline here; the preview's fold lines use a width of 1.
        for (const PaintRecord& r : device.recordsOf(PaintRecord::Kind::Path))
            outlines += r.pen.widthF() == 0.5 ? 1 : 0;
        EXPECT_EQ(outlines, 10);
    }
    // Only the first view has a design with a probe, and with no side to print it must not be
    // drawn.
    EXPECT_TRUE(hits.empty());
}

// ---- Backs ----------------------------------------------------------------------------------------

TEST_F(Imposition, DuplexAlternatesFrontsAndMirroredBacksWithoutMarks)
{
    // The left margin of 40 differs from the space left over on the right, so a back that is not
    // mirrored would land in a visibly wrong place.
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5, 40);
    PrintSettings s = withCards(13);
    // Both kinds of mark are switched on, so their absence on the backs is due to the side and not
    // to the settings.
    s.dictionary[PrintSettings::kCutLines] = true;
    s.dictionary[PrintSettings::kDottedMark] = true;
    auto v = view({design("A", l, true)}, l, CPrintingView::kPrintSideDuplex, 0, s);
    int first = 0, count = 0;
    ASSERT_TRUE(v->knowsPageRange(first, count));
    ASSERT_EQ(count, 4);
    const double paperWidth = v->printRect().width();
    // Left edge of the mirrored block. The front block is 2 * 110 - 10 = 210 wide, so on paper 595
    // wide the backs start at 345. Card 0, at 40 on the front, goes to 455, where its right edge
    // is 40 from the paper's right edge.
    const double blockX = paperWidth - 40 - (2 * 110 - 10);
    for (int page = 1; page <= 4; ++page) {
        hits.clear();
        RecordingPaintDevice device(QSize(600, 850));
        drawPage(*v, page, &device);
        EXPECT_EQ(v->currentPrintingSide(), page % 2 == 0 ? 1 : 0) << page;
        // Thirteen cards give ten on the first sheet and three on the second. Pages 1 and 2 are
        // the two sides of the first sheet and must carry the same numbers.
        const int firstCard = page <= 2 ? 1 : 11;
        const int cards = page <= 2 ? 10 : 3;
        ASSERT_EQ(int(hits.size()), cards) << page;
        for (int i = 0; i < cards; ++i) {
            const Hit& h = hits[size_t(i)];
            EXPECT_EQ(h.number, firstCard + i);
            EXPECT_EQ(h.side, page % 2 == 0 ? 1 : 0);
            if (page % 2 == 1) {
                expectAt(h, position(l, i));
            } else {
                // Right to left in a block mirrored across the sheet.
                const int column = 1 - i % 2;
                expectAt(h, QPointF(blockX + column * 110, 30 + (i / 2) * 55));
            }
        }
        // Fronts must have lines and backs none: the comparison demands both at once.
        EXPECT_EQ(device.recordsOf(PaintRecord::Kind::Line).empty(), page % 2 == 0) << page;
    }
}

TEST_F(Imposition, TheBackPassOfATwoPassPrintPrintsTheBacks)
{
    // Two cards per sheet put card 3 alone on the second sheet.
    const CTemplateFormat l = sheet(2, 1, 100, 50, 10, 5);
    auto v = view({design("A", l, true)}, l, CPrintingView::kPrintSideBoth, 0, withCards(3));
    EXPECT_TRUE(v->isPrintSideBoth());
    int first = 0, count = 0;
    ASSERT_TRUE(v->knowsPageRange(first, count));
    // In two passes a page is one side of a sheet within the current pass, so three cards count
    // two pages, not the four of duplex.
    ASSERT_EQ(count, 2);
    // Switches the view to the second pass; page 2 then means the back of sheet 2.
    v->setBackSidePrinting(true);
    drawPage(*v, 2);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].side, 1);
    EXPECT_EQ(hits[0].number, 3);
    EXPECT_EQ(v->currentPrintingSide(), 1);
}

// ---- Marks ----------------------------------------------------------------------------------------

struct Mark
{
    QLineF line;
    bool dotted = false;
};

// Collects the recorded lines in page coordinates by applying the transform each was drawn with. A
// line counts as dotted if its pen has a dash pattern. The width is checked on the way, 0.25 for
// dotted marks and 0.5 for cut marks, so each test that reads marks checks it too.
std::vector<Mark> marksOf(const RecordingPaintDevice& device)
{
    std::vector<Mark> out;
    for (const PaintRecord& r : device.recordsOf(PaintRecord::Kind::Line)) {
        const QLineF line = r.transform.map(r.line);
        out.push_back({line, !r.pen.dashPattern().isEmpty() && r.pen.style() != Qt::SolidLine});
        EXPECT_DOUBLE_EQ(r.pen.widthF(), out.back().dotted ? 0.25 : 0.5);
    }
    return out;
}

// Vertical cut marks (solid, above the block) at x.
int verticalCutMarksAt(const std::vector<Mark>& marks, double x)
{
    // The limit of 30 is the top margin of the layouts used with this helper. It leaves out the
    // partner mark below the block, so an edge with one pair of marks counts as 1.
    return int(std::count_if(marks.begin(), marks.end(), [x](const Mark& m) {
        return !m.dotted && std::abs(m.line.x1() - x) < 1e-6 && std::abs(m.line.x2() - x) < 1e-6 &&
               m.line.y2() < 30;
    }));
}

int dottedVerticalsAt(const std::vector<Mark>& marks, double x)
{
    // There is no limit on y here, so a result of 1 means a single dotted vertical at x on the
    // whole page.
    return int(std::count_if(marks.begin(), marks.end(), [x](const Mark& m) {
        return m.dotted && std::abs(m.line.x1() - x) < 1e-6 && std::abs(m.line.x2() - x) < 1e-6;
    }));
}

TEST_F(Imposition, CutMarksStartTwoMillimetresOutsideTheUsedBlock)
{
    // Six cards fill the 3 × 2 layout, so the used block is the full 320 × 110 points.
    const CTemplateFormat l = sheet(3, 2, 100, 50, 10, 10, 20, 30);
    PrintSettings s = withCards(6);
    s.dictionary[PrintSettings::kCutLines] = true;
    auto v = view({design("A", l)}, l, 0, 0, s);
    int first = 0, count = 0;
    ASSERT_TRUE(v->knowsPageRange(first, count));
    RecordingPaintDevice device(QSize(600, 850));
    drawPage(*v, 1, &device);
    const std::vector<Mark> marks = marksOf(device);
    const double usedWidth = 3 * 110 - 10;
    const double usedHeight = 2 * 60 - 10;
    // Left mark of the top edge and its partner right of the block.
    const auto has = [&](QLineF expected) {
        // Compares the end points in order, so the expected lines have to be given from left to
        // right and from top to bottom, as the marks are drawn.
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            return !m.dotted && QLineF(m.line.p1() - expected.p1(), QPointF()).length() < 1e-4 &&
                   QLineF(m.line.p2() - expected.p2(), QPointF()).length() < 1e-4;
        });
    };
    // Two millimetres are 5.6692915 points and a mark is 20 long, so the left mark runs from
    // 25.669292 to 5.6692915 points before the block.
    EXPECT_TRUE(has(QLineF(20 - 25.669292, 30, 20 - 5.6692915, 30)));
    EXPECT_TRUE(has(QLineF(20 + usedWidth + 5.6692915, 30, 20 + usedWidth + 25.669292, 30)));
    EXPECT_TRUE(has(QLineF(20, 30 - 25.669292, 20, 30 - 5.6692915)));
    EXPECT_TRUE(has(QLineF(20, 30 + usedHeight + 5.6692915, 20, 30 + usedHeight + 25.669292)));
    for (const Mark& m : marks)
        EXPECT_NEAR(m.line.length(), 20.0, 1e-4);
}

TEST_F(Imposition, RightEdgeMarksDependOnTheHorizontalGap)
{
    // The two counts are the marks a card's right edge brings itself when another column follows;
    // the marks of that next column are added separately below.
    struct Case
    {
        double hs;
        int cutMarksPerInnerEdge;
        int dottedPerInnerEdge;
    };
    // One case for each outcome between columns: without a gap the right edge draws nothing of its
    // own, at 0.3 points it gets the dotted mark only, and at 2 points both kinds.
    for (const Case& c : {Case{0.0, 0, 0}, Case{0.3, 0, 1}, Case{2.0, 1, 1}}) {
        const CTemplateFormat l = sheet(3, 2, 100, 50, c.hs, 0, 20, 30);
        PrintSettings s = withCards(6);
        s.dictionary[PrintSettings::kCutLines] = true;
        s.dictionary[PrintSettings::kDottedMark] = true;
        auto v = view({design("A", l)}, l, 0, 0, s);
        int first = 0, count = 0;
        ASSERT_TRUE(v->knowsPageRange(first, count));
        RecordingPaintDevice device(QSize(600, 850));
        drawPage(*v, 1, &device);
        const std::vector<Mark> marks = marksOf(device);
        for (int column = 0; column < 3; ++column) {
            // For a gap of 2 the right edges are at 120, 222 and 324. The next column's left edge
            // at 122 is far outside the helpers' tolerance of 1e-6, so its marks are not counted
            // here.
            const double right = 20 + column * (100 + c.hs) + 100;
            const bool last = column == 2;
            // Without a gap the next column's left edge lies on this right
            // edge and brings its own marks.
            const int shared = !last && c.hs == 0.0 ? 1 : 0;
            // The last column has no neighbour to share an edge with, so it gets its right marks
            // whatever the gap is.
            EXPECT_EQ(verticalCutMarksAt(marks, right), last ? 1 : shared + c.cutMarksPerInnerEdge)
                << c.hs << " column " << column;
            EXPECT_EQ(dottedVerticalsAt(marks, right), last ? 1 : shared + c.dottedPerInnerEdge)
                << c.hs << " column " << column;
        }
    }
}

// ---- Calibration ------------------------------------------------------------------------------

TEST_F(Imposition, CalibrationShiftsAndScalesThePageWhereTheLayoutCanMeasureIt)
{
    setCalibration(QVariantMap{{"QVCalibrationHorizontal", "1.5"},
                               {"QVCalibrationVertical", "2"},
                               {"QVCalibrationScale", "3"},
                               {"QVCalibrationScaleEnabled", true}});
    struct Case
    {
        int columns;
        int rows;
        bool shiftX;
        bool shiftY;
        bool scaled;
    };
    // Each correction needs a layout on which it can be measured: the horizontal shift two columns
    // and the vertical shift two rows. The scale applies with five rows but not with two.
    for (const Case& c : {Case{2, 5, true, true, true}, Case{1, 5, false, true, true},
                          Case{2, 2, true, true, false}, Case{2, 1, true, false, false}}) {
        const CTemplateFormat l = sheet(c.columns, c.rows, 100, 50, 10, 5);
        auto v = view({design("A", l, true)}, l, CPrintingView::kPrintSideDuplex, 0,
                      withCards(2));
        int first = 0, count = 0;
        ASSERT_TRUE(v->knowsPageRange(first, count));
        for (const int page : {1, 2}) {
            const QRectF rect = v->rectForPage(page);
            const QPointF at = v->locationOfPrintRect(rect);
            const double dx = c.shiftX ? 1.5 * kMm : 0.0;
            // The back is seen with the sheet turned over, so its horizontal shift has the
            // opposite sign; the vertical shift stays the same.
            EXPECT_NEAR(at.x(), page == 1 ? dx : -dx, 1e-9) << c.columns << "x" << c.rows;
            EXPECT_NEAR(at.y(), c.shiftY ? 2 * kMm : 0.0, 1e-9) << c.columns << "x" << c.rows;
            // d is the distance from the first row's bottom edge to the last row's top edge, 4 *
            // 55 - 50 = 170 points for five rows. The scale reading of 3 mm less the vertical
            // shift of 2 mm leaves 1 mm, so f = 1 - 2.8346 / 170, about 0.9833.
            const double d = (c.rows - 1) * 55.0 - 50.0;
            const double f = 1.0 - kMm / d;
            // The page rectangle grows to 842 / f, about 856.3 points. Fitted onto the same paper,
            // its content shrinks by f, and only in height.
            EXPECT_NEAR(rect.height(), c.scaled ? 842.0 / f : v->printRect().height(), 1e-3);
            EXPECT_DOUBLE_EQ(rect.width(), v->printRect().width());
        }
    }

    // The calibration page itself is never calibrated.
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5);
    auto calibrate = CPrintingView::initForCalibrateWithLayout(l, a4Settings(), true);
    EXPECT_TRUE(calibrate->isCalibrateMode());
    const QRectF rect = calibrate->rectForPage(1);
    EXPECT_EQ(rect, calibrate->printRect());
    EXPECT_EQ(calibrate->locationOfPrintRect(rect), QPointF(0, 0));
}

TEST_F(Imposition, CalibrationPrintsAsTheCalibrationSheetShowsIt)
{
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5);
    struct Case
    {
        // A plain QVariant, because the stored entry may be something other than a dictionary.
        QVariant entry;
        QPointF location;
        bool scaled;
    };
    // A default-constructed QLocale takes the current default, which is put back at the end
    // because it applies to the whole process.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // In the first case the reading is 50 - (-50) = 100 mm, or 283.5 points, over a distance of
    // 170, so f would be about -0.67. The scale is then dropped while the vertical shift of -50 mm
    // still applies. A reading that is not a number counts as no correction.
    const Case cases[] = {
        // The scale correction would turn the page upside down (f <= 0).
        {QVariantMap{{"QVCalibrationScale", "50"},
                     {"QVCalibrationVertical", "-50"},
                     {"QVCalibrationScaleEnabled", true}},
         QPointF(0, -50 * kMm), false},
        {QVariantMap{{"QVCalibrationScale", "nan"}, {"QVCalibrationScaleEnabled", true}},
         QPointF(0, 0), false},
        // Not a dictionary.
        {QStringLiteral("1.5"), QPointF(0, 0), false},
        // An older version wrote a decimal comma.
        {QVariantMap{{"QVCalibrationHorizontal", "1,5"}, {"QVCalibrationScaleEnabled", false}},
         QPointF(1.5 * kMm, 0), false},
        // The sheet shows "1,500" as 1.5 mm and "-0,75" as -0.75 mm, and a
        // real number as the switch leaves the correction off.
        {QVariantMap{{"QVCalibrationHorizontal", "1,500"},
                     {"QVCalibrationVertical", "-0,75"},
                     {"QVCalibrationScale", "3"},
                     {"QVCalibrationScaleEnabled", 1.0}},
         QPointF(1.5 * kMm, -0.75 * kMm), false},
        // Shifts stay within the sheet's fields.
        {QVariantMap{{"QVCalibrationHorizontal", "1500"}, {"QVCalibrationVertical", -1e300}},
         QPointF(CalibrationEntry::kLimit * kMm, -CalibrationEntry::kLimit * kMm), false},
    };
    for (const Case& c : cases) {
        setCalibration(c.entry);
        auto v = view({design("A", l)}, l, 0, 0, withCards(2));
        int first = 0, count = 0;
        ASSERT_TRUE(v->knowsPageRange(first, count));
        const QRectF rect = v->rectForPage(1);
        // None of these entries may scale the page, so the rectangle stays equal to the print
        // rectangle and only the location can differ.
        EXPECT_EQ(rect, v->printRect()) << c.entry.toString().toStdString();
        const QPointF at = v->locationOfPrintRect(rect);
        EXPECT_NEAR(at.x(), c.location.x(), 1e-9);
        EXPECT_NEAR(at.y(), c.location.y(), 1e-9);
    }
    QLocale::setDefault(saved);
}

// ---- Preview ------------------------------------------------------------------------------------

TEST_F(Imposition, ThePreviewShowsCardOutlinesAndDashedFoldLines)
{
    CTemplateFormat l = sheet(2, 5, 85 * kMm, 54 * kMm, 10, 5, 20, 30);
    // A single fold across the full card width at half the card's height.
    l.setFoldLines({{0, 27 * kMm, 85 * kMm, 27 * kMm}});
    auto v = view({design("A", l)}, l);
    v->setPreviewMode(true);
    // Even with no copies the preview must show all ten cards of the layout, which the counts of
    // 10 below rely on.
    v->setCopies(0);

    RecordingPaintDevice device(QSize(600, 850));
    drawPage(*v, 1, &device);
    int outlines = 0;
    int folds = 0;
    for (const PaintRecord& r : device.recordsOf(PaintRecord::Kind::Path)) {
        if (r.pen.widthF() == 0.5)
            ++outlines;
        if (r.pen.widthF() == 1.0 && r.pen.style() == Qt::CustomDashLine) {
            ++folds;
            // Dash lengths are in units of the pen width. At a width of 1 they are points: 8 on
            // and 5 off, entered 4 points into the first dash.
            EXPECT_EQ(r.pen.dashPattern(), QList<qreal>({8.0, 5.0}));
            EXPECT_DOUBLE_EQ(r.pen.dashOffset(), 4.0);
            EXPECT_NEAR(r.pen.color().alphaF(), 0.5, 0.01);
        }
    }
    EXPECT_EQ(outlines, 10);
    EXPECT_EQ(folds, 10);

    // Pixels at 2 pixels per point: outline, the fold's dashes and gaps.
    QImage image(1190, 1684, QImage::Format_ARGB32);
    // Red turns into a grey of 87, so a place the preview failed to paint cannot pass for white
    // paper.
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        // Two pixels per point; the grey lambda below scales its coordinates by the same factor.
        painter.scale(2, 2);
        v->drawRect(painter, v->rectForPage(1));
    }
    const auto grey = [&](double x, double y) {
        return qGray(image.pixel(int(std::floor(x * 2)), int(std::floor(y * 2))));
    };
    // The added 0.5 matches the half point by which the fold is drawn off its nominal place; the
    // same goes for left.
    const double foldY = 30 + 27 * kMm + 0.5;
    const double left = 20 + 0.5;
    EXPECT_EQ(grey(300, 20), 255); // white paper
    EXPECT_LT(grey(20, 100), 200); // a card's left outline
    // The fold is a closed path: its dashes (8 on, 5 off, starting 4 into
    // the pattern) run down the line and back up again.
    const double length = 85 * kMm;
    // The pattern repeats every 13 points and starts at 4. The line is on from 0 to 4, off from 4
    // to 9 and on again from 9 to 17.
    const auto on = [](double s) { return std::fmod(s + 4.0, 13.0) < 8.0; };
    // Points within 0.75 of the start or end of a dash are left out, because smoothing makes their
    // grey uncertain.
    const auto nearEdge = [](double s) {
        const double p = std::fmod(s + 4.0, 13.0);
        return std::abs(p - 8.0) < 0.75 || p < 0.75 || p > 12.25;
    };
    int dark = 0, light = 0;
    for (double t = 1.0; t < length - 1.0; t += 0.7) {
        // A point at distance t is passed a second time at 2 * length - t on the way back. A dash
        // from either pass darkens it, so white is expected only where both passes have a gap.
        // Near t = 6, for example, the phases are 10 and about 11.9, both between 8 and 13, so the
        // paper shows.
        const double back = 2 * length - t;
        if (nearEdge(t) || nearEdge(back))
            continue;
        const bool expectDark = on(t) || on(back);
        const int g = grey(left + t, foldY);
        if (expectDark) {
            EXPECT_LT(g, 200) << t;
            ++dark;
        } else {
            EXPECT_EQ(g, 255) << t;
            ++light;
        }
    }
    // Guards against a loop that skipped nearly everything and so proved nothing.
    EXPECT_GT(dark, 10);
    EXPECT_GT(light, 10);
    EXPECT_LT(grey(0.2, 400), 200); // the grey frame
}

// ---- Geometry helpers -------------------------------------------------------------------------

TEST_F(Imposition, ImagesFitTheCardBoxTurnedToTheirOwnOrientation)
{
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 6); // bleed 3
    auto v = view({design("A", l)}, l);
    EXPECT_DOUBLE_EQ(v->bleed(), 3.0);
    struct Case
    {
        QSizeF image;
        QRectF rect;
    };
    // The card with its bleed is a box of 106 × 56 starting at (-3, -3). An image keeps its
    // proportions, is scaled down or up to fit, and stays at that corner instead of being centred.
    // The box turns to 56 × 106 for portrait and square images, so 50 × 50 grows to 56 × 56.
    const Case cases[] = {
        {QSizeF(106, 56), QRectF(-3, -3, 106, 56)},  // same orientation and size
        {QSizeF(212, 112), QRectF(-3, -3, 106, 56)}, // scaled down
        {QSizeF(56, 106), QRectF(-3, -3, 56, 106)},  // portrait: the box turns
        {QSizeF(106, 28), QRectF(-3, -3, 106, 28)},  // wider: width decides
        {QSizeF(50, 50), QRectF(-3, -3, 56, 56)},    // square: height of the turned box
    };
    for (const Case& c : cases)
        EXPECT_EQ(v->imageRectForImage(c.image), c.rect) << c.image.width() << "x"
                                                         << c.image.height();
}

TEST_F(Imposition, RasterImagesAreFlattenedOntoWhite)
{
    // The three pixels under test are fully transparent, opaque red and half transparent black. On
    // white they give white, unchanged red and 255 - 128 = 127; the tolerance of 2 allows for
    // rounding in the blend.
    QImage source(4, 2, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixel(1, 0, qRgba(255, 0, 0, 255));
    source.setPixel(2, 0, qRgba(0, 0, 0, 128));
    const QImage flat = CPrintingView::createRasterImageForPrintingFromImage(source);
    ASSERT_EQ(flat.size(), source.size());
    EXPECT_EQ(flat.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(flat.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_NEAR(qRed(flat.pixel(2, 0)), 127, 2);
    EXPECT_EQ(qAlpha(flat.pixel(2, 0)), 255);
    // A null image must pass through as null and not become a white picture.
    EXPECT_TRUE(CPrintingView::createRasterImageForPrintingFromImage(QImage()).isNull());
    EXPECT_EQ(CPrintingView::resolutionForViewMode(), 600);
}

// ---- Bad input ----------------------------------------------------------------------------------

TEST_F(Imposition, BadCountsAndPositionsAreClampedOrRefused)
{
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5);
    struct Case
    {
        qint64 start;
        qint64 cards;
        int pages;
        int firstPosition;
    };
    // Starts below 1 become 1 and starts beyond the sheet become its last place. Start 99 with
    // three cards puts one at index 9 and two on a second sheet. No cards, or a negative number of
    // them, is a valid range of zero pages, and -1 then means there is no position to check.
    for (const Case& c : {Case{-3, 3, 1, 0}, Case{0, 3, 1, 0}, Case{99, 3, 2, 9},
                          Case{10, 1, 1, 9}, Case{1, 0, 0, -1}, Case{1, -5, 0, -1}}) {
        hits.clear();
        auto v = view({design("A", l)}, l, 0, 0, withCards(c.cards, c.start));
        // count starts at -1 so that a result of 0 must have been written by the call.
        int first = 0, count = -1;
        ASSERT_TRUE(v->knowsPageRange(first, count));
        EXPECT_EQ(count, c.pages) << c.start << " " << c.cards;
        if (c.firstPosition < 0)
            continue;
        drawPage(*v, 1);
        ASSERT_FALSE(hits.empty());
        expectAt(hits[0], position(l, c.firstPosition));
    }

    // Too large a number is refused, not cut down: the range is unknown, an error text is set, and
    // printing returns no data together with that same text.
    auto tooMany = view({design("A", l)}, l, 0, 0, withCards(1000001));
    int first = 0, count = 0;
    EXPECT_FALSE(tooMany->knowsPageRange(first, count));
    EXPECT_FALSE(tooMany->pageRangeError().isEmpty());
    QString error;
    EXPECT_TRUE(printToPdf(*tooMany, &error).isEmpty());
    EXPECT_EQ(error, tooMany->pageRangeError());
    // An excessive number set directly is refused as well, and copies() stays at 1.
    tooMany->setCopies(2000000);
    EXPECT_EQ(tooMany->copies(), 1);
}

TEST_F(Imposition, ALayoutWithoutCardsPrintsOneEmptySheet)
{
    // With zero columns or rows there are no places to share cards out over, so the arithmetic
    // must not divide by the number of places. The range is still one page.
    for (const auto& [columns, rows] : {std::pair{0, 5}, std::pair{2, 0}, std::pair{0, 0}}) {
        const CTemplateFormat l = sheet(columns, rows, 100, 50, 10, 5);
        PrintSettings s = withCards(5, 3);
        s.dictionary[PrintSettings::kCutLines] = true;
        auto v = view({design("A", l)}, l, 0, 0, s);
        int first = 0, count = 0;
        ASSERT_TRUE(v->knowsPageRange(first, count));
        EXPECT_EQ(count, 1);
        // The same page is drawn as print and as preview, since both have to cope with an empty
        // grid.
        drawPage(*v, 1);
        v->setPreviewMode(true);
        drawPage(*v, 1);
        EXPECT_FALSE(printToPdf(*v).isEmpty());
    }
    EXPECT_TRUE(hits.empty());
}

TEST_F(Imposition, ReleasingTheViewResetsThePerCardFieldsOfEveryDesign)
{
    // Built by hand and not through design(), because the test needs the probe's pointer.
    const CTemplateFormat l = sheet(2, 5, 100, 50, 10, 5);
    auto a = std::make_shared<ModelDesign>(100, 50);
    Probe* probe = a->addProbe(&hits, "A", 0);
    {
        auto v = view({a, a, a}, l);
        EXPECT_EQ(probe->resets, 0);
    }
    // The design is listed three times but must be reset once, and only when the view goes away at
    // the end of the block.
    EXPECT_EQ(probe->resets, 1);
}

// ---- Raster cache ----------------------------------------------------------------------------------

TEST(CardImageCacheTest, KeepsTheRecentlyUsedImagesWithinItsBudget)
{
    const QImage image(10, 10, QImage::Format_ARGB32); // 400 bytes
    CardImageCache cache(1000);
    // Design and side stay the same, so the person alone tells the entries apart.
    const auto key = [](int person) { return CardImageCache::Key{nullptr, 0, person}; };
    cache.insert(key(1), image);
    cache.insert(key(2), image);
    EXPECT_FALSE(cache.find(key(1)).isNull()); // 1 is now the most recent
    // A third image would bring the total to 1200 bytes, above the budget of 1000, so one has to
    // go. The lookup just before made 1 more recent than 2, so 2 is dropped.
    cache.insert(key(3), image);
    EXPECT_TRUE(cache.find(key(2)).isNull());
    EXPECT_FALSE(cache.find(key(1)).isNull());
    // This lookup also makes 3 the most recent entry, which decides what survives the smaller
    // budget below; swapping it with the one before would leave 1 instead.
    EXPECT_FALSE(cache.find(key(3)).isNull());
    EXPECT_EQ(cache.bytes(), 800);
    // At 1600 bytes this image could not fit even in an empty cache. It is turned away without
    // pushing out the entries already there.
    cache.insert(key(4), QImage(20, 20, QImage::Format_ARGB32)); // larger than the budget
    EXPECT_TRUE(cache.find(key(4)).isNull());
    EXPECT_LE(cache.peakBytes(), 1000);
    // Lowering the budget takes effect at once, without waiting for the next insert: of the two
    // 400 byte images only the most recently used one stays.
    cache.setBudget(400);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_FALSE(cache.find(key(3)).isNull());
}

} // namespace
