// Imposed sheets written to PDF and read back by poppler: where every
// merged record lands, duplex order and mirrored backs, persons with the
// chosen address type, raster images stored once and a cache that stays
// within its budget, the calibration page, and cut marks in pixels.

#include "layouts/tests/ImpositionTestSupport.h"

#include "document/CDocument.h"
#include "drawing/CDDString.h"
#include "layouts/ui/CDocumentPrintDesign.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVFileField.h"
#include "objects/CQVText.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <poppler-qt6.h>

using namespace imposition;

namespace {

// One word of page text with its bounding box in points, measured from the page's top left corner
// with y running down, so it compares directly with layout coordinates.
struct Word
{
    QString text;
    QRectF box;
};

// The two vectors run in parallel: words[p] holds the text found on the page whose size is
// pages[p].
struct Pdf
{
    std::vector<QSizeF> pages;
    std::vector<std::vector<Word>> words;
};

// Loads the PDF from memory and copies each word out, so the result outlives poppler's document
// and pages. Data that poppler cannot load gives an empty Pdf, which callers notice through the
// page count they expect.
Pdf readPdf(const QByteArray& data)
{
    Pdf out;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(data);
    if (!doc)
        return out;
    for (int i = 0; i < doc->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = doc->page(i);
        out.pages.push_back(page->pageSizeF());
        std::vector<Word> words;
        for (const auto& box : page->textList())
            words.push_back({box->text(), box->boundingBox()});
        out.words.push_back(words);
    }
    return out;
}

// Values count from 1 and are padded to two digits: records("R", 20) gives R01 to R20. Without
// spaces in them, each comes back from poppler as a single word.
QVariantList records(const QString& prefix, int count)
{
    QVariantList out;
    for (int i = 1; i <= count; ++i)
        out << QVariant(prefix + QString::asprintf("%02d", i));
    return out;
}

// Adds a field that shows a different value on each card, one per entry of values. It sits 10
// points from the card's left and top edges, the inset that the position checks rely on.
CQVFileField* addFileField(CQVCoreDoc& doc, int side, const QVariantList& values)
{
    auto* field = new CQVFileField(nullptr);
    field->setDataArray(values);
    field->SetOrigin(10, 10);
    field->SetSize(150, 24);
    doc.AddObject(field, side, false, false, 0, nullptr);
    return field;
}

// Unlike the file field, this text is the same on every card, so the card's picture can be reused.
void addText(CQVCoreDoc& doc, int side, const QString& text, double x = 5, double y = 5)
{
    auto* box = new CQVText(x, y, 80, 20, nullptr, false);
    box->SetString(CDDString(text));
    doc.AddObject(box, side, false, false, 0, nullptr);
}

class ImpositionPdf : public ImpositionFixture
{
protected:
    // Starts at position 1, the first card of the first sheet, so record n is expected at index n
    // - 1 counted over all sheets.
    static PrintSettings withCards(qint64 cards)
    {
        PrintSettings s = a4Settings();
        s.dictionary[PrintSettings::kCardsCount] = cards;
        s.dictionary[PrintSettings::kStartFrom] = 1;
        return s;
    }
    // Expected rectangle of card i, counted from 0 along the rows of one sheet. It is worked out
    // here from the layout's own numbers, so the test does not check the view against itself.
    static QRectF cardRect(const CTemplateFormat& l, int i, bool back, double paperWidth)
    {
        const int c = l.getColumns();
        const double dx = l.getWidth() + l.getHSpace();
        const double dy = l.getHeight() + l.getVSpace();
        int column = i % c;
        double x0 = l.getLeftMargin();
        if (back) {
            // A back mirrors the front across the paper's width. With two 240.94 point columns, a
            // gap of 10, a left margin of 40 and paper 595 wide, the block starts at 595 - 40 -
            // 491.89 = 63.11. Card 0 moves to column 1 at 314.06, which is 595 minus its right
            // edge of 280.94 on the front.
            x0 = paperWidth - l.getLeftMargin() - (c * dx - l.getHSpace());
            column = c - 1 - column;
        }
        return QRectF(x0 + column * dx, l.getTopMargin() + (i / c) * dy, l.getWidth(),
                      l.getHeight());
    }
};

// ---- Records on the sheets --------------------------------------------------------------------

TEST_F(ImpositionPdf, EveryRecordLandsInItsCardAndBacksAreMirroredInDuplex)
{
    // Ten cards fit on a sheet, so 20 records fill exactly two sheets.
    const CTemplateFormat l = sheet(2, 5, 85 * kMm, 54 * kMm, 10, 0, 40, 30);
    auto design = std::make_shared<ModelDesign>(l.getWidth(), l.getHeight());
    addFileField(*design->doc, 0, records(QStringLiteral("R"), 20));
    addFileField(*design->doc, 1, records(QStringLiteral("B"), 20));

    // 0 prints fronts alone and 2 prints duplex; the same two sheets then make two or four pages.
    for (const int side : {0, 2}) {
        // Vector output is asked for (the sixth argument) because poppler can only find words that
        // were written as text, not as part of an image.
        auto v = CPrintingView::initWithDocumentList({design}, withCards(20), l, 0, 1, true, side,
                                                     false, false);
        const Pdf pdf = readPdf(printToPdf(*v));
        ASSERT_EQ(pdf.pages.size(), side == 2 ? 4u : 2u);
        for (const QSizeF& size : pdf.pages) {
            EXPECT_NEAR(size.width(), 595, 0.5);
            EXPECT_NEAR(size.height(), 842, 0.5);
        }
        // The captured letter tells front from back and the digits give the record number; other
        // words are passed over.
        static const QRegularExpression word(QStringLiteral("^([RB])(\\d\\d)$"));
        for (size_t p = 0; p < pdf.pages.size(); ++p) {
            // Fronts of sheet k are page k, or page 2k - 1 in duplex.
            const bool back = side == 2 && p % 2 == 1;
            const int sheetIndex = side == 2 ? int(p / 2) : int(p);
            int found = 0;
            for (const Word& w : pdf.words[p]) {
                const QRegularExpressionMatch m = word.match(w.text);
                if (!m.hasMatch())
                    continue;
                ++found;
                EXPECT_EQ(m.captured(1), back ? QStringLiteral("B") : QStringLiteral("R"));
                // Record 12 belongs on sheet (12 - 1) / 10 = 1 at index 11 % 10 = 1. That is the
                // right column on the front and, mirrored, the left column on the back.
                const int n = m.captured(2).toInt();
                EXPECT_EQ((n - 1) / 10, sheetIndex) << w.text.toStdString();
                const QRectF card = cardRect(l, (n - 1) % 10, back, 595);
                EXPECT_TRUE(card.contains(w.box.center()))
                    << w.text.toStdString() << " page " << p + 1 << " at " << w.box.x() << ","
                    << w.box.y();
                // The field sits 10 points into its card.
                EXPECT_NEAR(w.box.left(), card.left() + 10, 3.0) << w.text.toStdString();
            }
            // The checks in the loop see only words that are there; the count catches a card that
            // was left out or printed twice.
            EXPECT_EQ(found, 10) << "page " << p + 1;
        }
    }
}

TEST_F(ImpositionPdf, TheScaleCalibrationStretchesThePageOntoThePaper)
{
    const CTemplateFormat l = sheet(2, 5, 85 * kMm, 54 * kMm, 10, 0, 40, 30);
    auto design = std::make_shared<ModelDesign>(l.getWidth(), l.getHeight());
    addFileField(*design->doc, 0, records(QStringLiteral("R"), 10));
    // Prints a fresh view on each call, so the second call runs with the calibration that was set
    // after the first. It returns the top of the given word, or -1 if the page lacks it.
    const auto yOf = [&](const QString& text) {
        auto v = CPrintingView::initWithDocumentList({design}, withCards(10), l, 0, 1, true, 0,
                                                     false, false);
        const Pdf pdf = readPdf(printToPdf(*v));
        for (const Word& w : pdf.words.at(0))
            if (w.text == text)
                return w.box.top();
        return -1.0;
    };
    // R09 is index 8, the first card of the fifth and last row. There the scaling moves the text
    // furthest and is easiest to measure.
    const double plain = yOf(QStringLiteral("R09"));
    // The vertical shift is 0, so a change in height can come from the scale correction alone.
    setCalibration(QVariantMap{{"QVCalibrationVertical", "0"},
                               {"QVCalibrationScale", "2"},
                               {"QVCalibrationScaleEnabled", true}});
    const double calibrated = yOf(QStringLiteral("R09"));
    // d is the distance from the first card's bottom edge to the last row's top edge, 162 mm in
    // this layout without a vertical gap. A reading of 2 mm gives f = 1 - 2 / 162, about 0.988,
    // which moves text near 652 points up by about 8, far more than the tolerance.
    const double d = 4 * 54 * kMm - 54 * kMm;
    const double f = 1.0 - 2 * kMm / d;
    ASSERT_GT(plain, 0);
    EXPECT_NEAR(calibrated, plain * f, 0.5);
}

// ---- Persons ------------------------------------------------------------------------------------

class StreetPerson : public IMergePerson
{
public:
    explicit StreetPerson(int n)
        : m_n(n)
    {}
    QString firstName() const override { return QStringLiteral("First%1").arg(m_n); }
    QString lastName() const override { return QStringLiteral("Last%1").arg(m_n); }
    QByteArray imageData() const override { return {}; }
    QVariantMap convertToStoringData() const override { return {}; }
    // Answers for category 5 alone, the category of the address field in the test. The street text
    // names its type, so the printed words show which address was picked. The numbers 1 and 2 have
    // to agree with addressTypeWork and addressTypeHome.
    QVariant valueForAddressType(int type, int category) const override
    {
        if (category != 5)
            return {};
        if (type == 1)
            return QStringLiteral("WorkStreet%1").arg(m_n);
        if (type == 2)
            return QStringLiteral("HomeStreet%1").arg(m_n);
        return {};
    }

private:
    int m_n;
};

TEST_F(ImpositionPdf, PersonsAreMergedWithTheChosenAddressTypeIntoACopy)
{
    CDocument user;
    CQVCoreDoc* model = user.qvDocument();
    ASSERT_NE(model, nullptr);
    const CTemplateFormat l = sheet(2, 5, 85 * kMm, 54 * kMm, 10, 0, 40, 30);
    model->setDocumentSizeX(l.getWidth(), 0, false);
    model->setDocumentSizeY(l.getHeight(), 0, false);
    // The field itself asks for the work address. A home address on the sheet can therefore only
    // come from the type chosen for the merge.
    auto* street = new CQVAddressText(true, textCategory(5), addressTypeWork, nullptr);
    street->SetOrigin(10, 10);
    street->SetSize(200, 24);
    model->AddObject(street, 0, false, false, 0, nullptr);

    const std::vector<MergePersonPtr> persons = {std::make_shared<StreetPerson>(1),
                                                 std::make_shared<StreetPerson>(2),
                                                 std::make_shared<StreetPerson>(3)};
    QString error;
    std::vector<PrintDesignPtr> designs =
        CDocumentPrintDesign::designsFor({&user}, persons, addressTypeHome, &error);
    ASSERT_EQ(designs.size(), 1u) << error.toStdString();
    // The designs must work on a copy, because merging changes the fields' address type and text.
    EXPECT_NE(designs.front()->qvDocument(), model);

    auto v = CPrintingView::initWithDocumentList(designs, withCards(3), l, 3, addressTypeHome,
                                                 true, 0, false, false);
    EXPECT_EQ(v->copies(), 3);
    const Pdf pdf = readPdf(printToPdf(*v));
    ASSERT_EQ(pdf.pages.size(), 1u);
    QStringList shown;
    for (const Word& w : pdf.words[0]) {
        shown << w.text;
        if (w.text.startsWith(QStringLiteral("HomeStreet"))) {
            // "HomeStreet" has 10 letters, so the rest is the person's number. HomeStreet3 belongs
            // at index 2, the left card of the second row.
            const int n = w.text.mid(10).toInt();
            EXPECT_TRUE(cardRect(l, n - 1, false, 595).contains(w.box.center()))
                << w.text.toStdString();
        }
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(shown.contains(QStringLiteral("HomeStreet%1").arg(n))) << n;
    EXPECT_TRUE(shown.filter(QStringLiteral("WorkStreet")).isEmpty());
    // The user's document is as it was.
    EXPECT_EQ(street->GetAddressType(), addressTypeWork);
    // An empty text shows that no merged street was written back into the original field.
    EXPECT_TRUE(street->GetTextData().isEmpty());
}

// ---- Raster printing --------------------------------------------------------------------------

TEST_F(ImpositionPdf, ARepeatedRasterDesignIsStoredOnce)
{
    const CTemplateFormat l = sheet(2, 5, 100, 60, 10, 0, 40, 30);
    auto design = std::make_shared<ModelDesign>(100, 60);
    addText(*design->doc, 0, QStringLiteral("Raster"));
    // Prints the design as a raster image and returns the size of the PDF. (cards + 9) / 10 rounds
    // up to full sheets of ten: 10 cards give 1 page and 100 give 10.
    const auto pdfSize = [&](int cards) {
        auto v = CPrintingView::initWithDocumentList({design}, withCards(cards), l, 0, 1, false,
                                                     0, false, false);
        const QByteArray pdf = printToPdf(*v);
        EXPECT_EQ(readPdf(pdf).pages.size(), size_t((cards + 9) / 10));
        return pdf.size();
    };
    const qsizetype ten = pdfSize(10);
    const qsizetype hundred = pdfSize(100);
    EXPECT_GT(ten, 0);
    // Ten pages may cost less than twice as much as one, which holds only if the pages share one
    // stored image instead of each carrying its own.
    EXPECT_LT(hundred, 2 * ten) << ten << " " << hundred;
}

TEST_F(ImpositionPdf, TheRasterCacheStaysWithinItsBudgetOverAPersonMerge)
{
    // 25 cards fit on a sheet, so 500 cards make the 20 pages expected below.
    const CTemplateFormat l = sheet(5, 5, 40, 30, 4, 4, 40, 30);
    auto design = std::make_shared<ModelDesign>(40, 30);
    addText(*design->doc, 0, QStringLiteral("P"), 2, 2);
    // One person per card makes each card a separate cache entry, far more than the budget can
    // hold at once.
    auto v = CPrintingView::initWithDocumentList({design}, withCards(500), l, 500, 1, false, 0,
                                                 false, false);
    // A card image is 367 × 284 pixels: about four fit.
    const qint64 budget = 1700 * 1024;
    // The 40 × 30 card grows by half the 4 point gap on each side to 44 × 34 points, which at 600
    // pixels per inch rounds up to 367 × 284. At four bytes per pixel that is 416,912 bytes, and
    // the budget of 1,740,800 holds four of them. It has to be set before printing fills the
    // cache.
    v->imageCache().setBudget(budget);
    const Pdf pdf = readPdf(printToPdf(*v));
    EXPECT_EQ(pdf.pages.size(), 20u);
    // A peak above zero proves that the cache was used; without this the budget check would also
    // pass for an idle cache.
    EXPECT_GT(v->imageCache().peakBytes(), 0);
    EXPECT_LE(v->imageCache().peakBytes(), budget);
    // The persons must come in order and once each: dropping an image from the cache must not
    // cause a second merge or a skipped person.
    ASSERT_EQ(design->persons.size(), 500u);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(design->persons[size_t(i)], i);
}

// ---- Calibration page -------------------------------------------------------------------------

TEST_F(ImpositionPdf, TheCalibrationPageHoldsTheMeasuringImagesTheLayoutCanUse)
{
    // The zero line of each scale, where the layout puts it: the first
    // card's right edge, its bottom edge, and the last row's top edge.
    const double w = 85 * kMm, h = 54 * kMm, left = 40, top = 30;
    const double depth = 9 * kMm; // the scales' width across
    // Gives one point on each of the three zero lines. The 10 added to w is the horizontal gap of
    // the layouts below, and rows are h apart because the vertical gap is 0. For 2 × 5 the third
    // point is at about (393, 642), on the top edge of the last row.
    const auto zeroLines = [&](int columns, int rows) {
        return std::vector<QPointF>{
            QPointF(left + w, top + h / 2 + 20 - depth / 2 - depth / 2 + 2.5 * kMm),
            QPointF(left + w / 2 + depth - 2.5 * kMm, top + h),
            QPointF(left + (columns - 1) * (w + 10) + w / 2 - depth + 2.5 * kMm,
                    top + (rows - 1) * h)};
    };
    struct Case
    {
        int columns;
        int rows;
        std::vector<bool> shown;
    };
    // The first image needs a second column, the second a second row and the third a third row.
    // With two rows and no gap, the first card's bottom edge is also the last row's top edge,
    // which leaves no distance to measure a scale on.
    const Case cases[] = {{2, 5, {true, true, true}},
                          {2, 2, {true, true, false}},
                          {1, 3, {false, true, true}},
                          {1, 1, {false, false, false}}};
    for (const Case& c : cases) {
        const CTemplateFormat l = sheet(c.columns, c.rows, w, h, 10, 0, left, top);
        auto v = CPrintingView::initForCalibrateWithLayout(l, a4Settings(), true);
        const QByteArray data = printToPdf(*v);
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(data);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->numPages(), 1);
        const QImage page = doc->page(0)->renderToImage(300, 300);
        const double k = 300.0 / 72.0;
        const std::vector<QPointF> zeros = zeroLines(c.columns, c.rows);
        for (size_t i = 0; i < zeros.size(); ++i) {
            // The darkest pixel within a point of the line's centre.
            int g = 255;
            // Four pixels at 300 per inch are just under one point. Taking the minimum finds a
            // thin line even if rounding puts it a pixel or two aside.
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    g = std::min(g, qGray(page.pixel(int(zeros[i].x() * k) + dx,
                                                     int(zeros[i].y() * k) + dy)));
            EXPECT_EQ(g < 200, bool(c.shown[i]))
                << c.columns << "x" << c.rows << " image " << i << " grey " << g;
        }
    }

    // Without the images the page still prints, empty.
    CPrintingView::setCalibrationImagesFolder(plenwick::test::tempPath(QStringLiteral("none")));
    auto v = CPrintingView::initForCalibrateWithLayout(sheet(2, 5, 100, 50), a4Settings(), true);
    const Pdf pdf = readPdf(printToPdf(*v));
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_TRUE(pdf.words[0].empty());
}

// ---- Pixels -------------------------------------------------------------------------------------

TEST_F(ImpositionPdf, ACutMarkPrintsWhereTheFormulaPutsItAndTheGapStaysWhite)
{
#ifndef PLENWICK_PDFTOPPM
    // The test depends on an external tool, so it is skipped where the build did not define the
    // tool's path.
    GTEST_SKIP() << "pdftoppm is not installed";
#else
    const CTemplateFormat l = sheet(2, 5, 85 * kMm, 54 * kMm, 10, 0, 40, 30);
    // The design stays empty, so nothing but the marks can darken the places probed below.
    auto design = std::make_shared<ModelDesign>(l.getWidth(), l.getHeight());
    PrintSettings s = withCards(10);
    s.dictionary[PrintSettings::kCutLines] = true;
    auto v = CPrintingView::initWithDocumentList({design}, s, l, 0, 1, true, 0, false, false);
    const QString pdfPath = plenwick::test::tempPath(QStringLiteral("sheet.pdf"));
    {
        // The inner block closes the file, and so flushes it, before pdftoppm opens it.
        QFile file(pdfPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(printToPdf(*v));
    }
    const QString prefix = plenwick::test::tempPath(QStringLiteral("page"));
    QProcess tool;
    // -singlefile makes the tool write exactly prefix.png, without a page number in the name; the
    // image is loaded under that name below.
    tool.start(QStringLiteral(PLENWICK_PDFTOPPM),
               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath, prefix});
    ASSERT_TRUE(tool.waitForFinished(plenwick::test::kEventTimeoutMs)) << "pdftoppm did not end";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const double k = 300.0 / 72.0;
    const auto grey = [&](double x, double y) { return qGray(page.pixel(int(x * k), int(y * k))); };
    // Marks reach from 5.67 to 25.67 points outside the block. An offset of 15 therefore hits one,
    // 3 falls in the gap before the card and 30 lies past the mark's outer end.
    EXPECT_LT(grey(40 - 15, 30), 128);  // on the left mark of the top edge
    EXPECT_EQ(grey(40 - 3, 30), 255);   // the 2 mm gap before the card
    EXPECT_EQ(grey(40 - 30, 30), 255);  // beyond the mark
    EXPECT_LT(grey(40, 30 - 15), 128);  // the vertical mark above the first column
    EXPECT_EQ(grey(40 + 20, 30 - 15), 255);
#endif
}

} // namespace
