// Product documents and their sheet layouts: the default layouts by the
// recent layout's shape and the paper, a new document taking the default
// layout, an unknown layout adopted on opening, the print paper a document
// prints on, and printing a document's sheet to a PDF file that poppler
// reads back.

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "drawing/CDDString.h"
#include "layouts/CPageSizeFormats.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "layouts/tests/PdfPrintRunner.h"
#include "layouts/ui/CDocumentLayout.h"
#include "layouts/ui/CDocumentPrinting.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/PrintSheetRunner.h"
#include "layouts/ui/PrinterList.h"
#include "objects/CQVText.h"
#include "platform/strings/StringTable.h"
#include "tests/support/Waits.h"

#include <QPrinter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <poppler-qt6.h>

using namespace imposition;

namespace {

// Checks product documents against their sheet layouts, from the default layout a new document
// receives to the page that comes out of the printer. The tests put a recent layout in the
// defaults or values in a document's model, call CDocumentLayout or the layout service, and read
// the outcome back through layout IDs, model getters and the print info's paper. The last test
// carries a layout through setLayout, printDocument and the print sheet into a PDF. The paper
// provider, layout service, string folder and custom layouts file are process-wide, so the fixture
// sets them up before a test and clears them afterwards.
const QSizeF kLetter(612, 792);
const QSizeF kA4(595.28, 841.89);

// Gives a test Letter paper, the shipped strings and a custom layouts file of its own. A test that
// needs the layout service installs it itself; TearDown removes it even when an ASSERT has left
// the test body early.
class DocumentLayout : public ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        CTemplateFormat::resetSharedLayouts();
        // Opening a document can write to the custom layouts file, so the path points into the
        // temporary folder. The shared lists are dropped just before, so that layouts read from
        // another path are not reused.
        CTemplateFormat::setCustomLayoutsFilePath(
            plenwick::test::tempPath(QStringLiteral("CustomPapers.plist")));
        setPaper(kLetter);
    }
    void TearDown() override
    {
        CDocument::setLayoutService(nullptr);
        CAEnvironment::setPrintInfoPaperSizeProvider({});
        CTemplateFormat::setCustomLayoutsFilePath(QString());
        CTemplateFormat::resetSharedLayouts();
        platform::StringTable::setFolder(QString());
        ImpositionFixture::TearDown();
    }
    static void setPaper(QSizeF paper)
    {
        // The lambda is called long after this function has returned, so it holds its own copy of
        // the paper.
        CAEnvironment::setPrintInfoPaperSizeProvider([paper] { return paper; });
    }
    // Builds a 2 by 5 sheet of w x h point cards to store as the recent layout. Its ID "Recent" is
    // what the tests look for when the stored layout should win over a shipped one; an inner
    // diameter above zero makes it a disc.
    static CTemplateFormat recent(double w, double h, double innerDiameter = 0)
    {
        CTemplateFormat layout = imposition::sheet(2, 5, w, h);
        layout.setID(QStringLiteral("Recent"));
        layout.setManufacturer(QStringLiteral("Me"));
        layout.setInnerDiameter(innerDiameter);
        return layout;
    }
    static QString idOf(const std::optional<CTemplateFormat>& layout)
    {
        return layout ? layout->ID() : QStringLiteral("<none>");
    }
};

// The plain, folded and CD defaults are asked for after storing one recent layout. The recent
// layout replaces just the default whose shape it shares, and the other two stay with the shipped
// stock.
TEST_F(DocumentLayout, DefaultLayoutsFollowTheRecentLayoutsShapeAndThePaper)
{
    const QString avery = QStringLiteral("Avery 10 Clean Edge Business Cards (3-1/2*2 in)");
    const QString folded = QStringLiteral("Your Own - 5 Folded Cards (7*2 in)");
    const QString cd = QStringLiteral("NEATO Business Cards HandiCD 6-Up Letter (79.5*62.5 mm)");
    struct Case
    {
        const char* what;
        std::optional<CTemplateFormat> stored;
        QString plain, folded, cd;
    };
    // In points, 252 x 144 is a 3.5 x 2 in card and counts as plain either way up, while 504 x 144
    // is 7 x 2 in and counts as folded. The disc case has the plain card's size, so its inner
    // diameter of 15 alone moves it to the CD default. A width of 0 matches none of the three.
    const std::vector<Case> cases = {
        {"none stored", std::nullopt, avery, folded, cd},
        {"3.5 x 2 in", recent(252, 144), "Recent", folded, cd},
        {"2 x 3.5 in stands", recent(144, 252), "Recent", folded, cd},
        {"7 x 2 in", recent(504, 144), avery, "Recent", cd},
        {"a disc", recent(252, 144, 15), avery, folded, "Recent"},
        {"no card size", recent(0, 144), avery, folded, cd},
    };
    for (const Case& c : cases) {
        // The cases share one defaults store, so "none stored" has to remove the key; skipping the
        // store would leave whatever was there.
        if (c.stored)
            CTemplateFormat::setCurrentLayout(*c.stored);
        else
            defaults().removeObjectForKey(QStringLiteral("QVRecentLayout"));
        EXPECT_EQ(idOf(CDocumentLayout::defaultLayout()), c.plain) << c.what;
        EXPECT_EQ(idOf(CDocumentLayout::defaultFoldedLayout(false)), c.folded) << c.what;
        EXPECT_EQ(idOf(CDocumentLayout::defaultCDCardLayout()), c.cd) << c.what;
    }
    // A damaged dictionary is no layout.
    defaults().setObject(QVariantMap{{QStringLiteral("Columns"), QStringLiteral("many")}},
                         QStringLiteral("QVRecentLayout"));
    // The column count is text here, and the result is the same as with nothing stored.
    EXPECT_EQ(idOf(CDocumentLayout::defaultLayout()), avery);

    // With the key gone the recent layout has no say, and on A4 the plain default changes from the
    // 3-1/2 x 2 in card to the 85 x 54 mm one.
    defaults().removeObjectForKey(QStringLiteral("QVRecentLayout"));
    setPaper(kA4);
    EXPECT_EQ(idOf(CDocumentLayout::defaultLayout()), "Your Own - 10 Cards (85*54 mm)");
    EXPECT_EQ(idOf(CDocumentLayout::defaultFoldedLayout(true)),
              "Your Own - 6 Folded Cards (3-1/2*4 in)");
}

// The service has to be installed before a CDocument is built, because nothing is called between
// building the document and checking that it already has the default layout.
TEST_F(DocumentLayout, NewDocumentsTakeTheDefaultLayoutAndUnknownLayoutsAreAdopted)
{
    CDocument::setLayoutService(&CDocumentLayoutService::shared());
    CDocument fresh;
    const CQVDocument* model = fresh.qvDocument();
    EXPECT_EQ(model->GetID().getData(), "Avery 10 Clean Edge Business Cards (3-1/2*2 in)");
    EXPECT_EQ(model->getManufacturer().getData(), "Avery");
    // 3-1/2 in is 252 points and 2 in is 144; half a point of rounding is allowed.
    EXPECT_NEAR(model->GetLabelSizeX(), 252, 0.5);
    EXPECT_NEAR(model->GetLabelSizeY(), 144, 0.5);
    EXPECT_EQ(model->getColumns(), 2);
    EXPECT_EQ(model->getRows(), 5);
    EXPECT_TRUE(model->IsHorizontal(0, false));
    EXPECT_EQ(CDocumentLayout::printInfo(fresh).paperSize(), kLetter);

    // A document from another machine: its stock is added to the custom
    // layouts and its pages keep their orientation.
    CDocument opened;
    CQVDocument* other = opened.qvDocument();
    other->setManufacturer(CDDString(QStringLiteral("Elsewhere")));
    other->SetID(CDDString(QStringLiteral("Odd Cards")));
    // Three cards of 160 points take 480 of A4's 595.28. The height is not set, so the card keeps
    // the 144 points of the default layout, and four rows take 576 of 841.89. The grid therefore
    // fits and may be adopted.
    other->SetLabelSizeX(160); // three across A4
    other->setColumns(3);
    other->setRows(4);
    other->setPageSize(CDDString(QStringLiteral("A4")));
    // The default layout left the front horizontal, so an adoption that applied the layout's own
    // orientation would show up in the later check.
    other->SetHorizontal(false, 0, false);
    // Must be unknown at this point, or the same question after opening would prove nothing.
    ASSERT_FALSE(CDocumentLayoutService::shared().isKnownLayout("Elsewhere", "Odd Cards"));
    // The model was filled in directly above, so the dictionary passed in is empty and the call
    // has just the model to go by.
    opened.afterOpenDocumentDictionary(QVariantMap());
    EXPECT_TRUE(CDocumentLayoutService::shared().isKnownLayout("Elsewhere", "Odd Cards"));
    EXPECT_NE(CTemplateFormat::customLayoutFormatByID(QStringLiteral("Odd Cards")), nullptr);
    EXPECT_FALSE(other->IsHorizontal(0, false));
    EXPECT_EQ(other->getColumns(), 3);
    // Dropping the shared lists makes the next lookup read the custom layouts file again; a layout
    // held in memory alone would be lost here.
    CTemplateFormat::resetSharedLayouts();
    EXPECT_TRUE(CDocumentLayoutService::shared().isKnownLayout("Elsewhere", "Odd Cards"))
        << "the custom layout was not saved";
}

// A document's layout whose cards do not fit its named paper is not added
// to the custom layouts, where the chooser would show it every time.
TEST_F(DocumentLayout, ADocumentsLayoutThatDoesNotFitItsPaperIsNotAdopted)
{
    CDocument::setLayoutService(&CDocumentLayoutService::shared());
    CDocument opened;
    CQVDocument* other = opened.qvDocument();
    other->setManufacturer(CDDString(QStringLiteral("Elsewhere")));
    other->SetID(CDDString(QStringLiteral("Too Wide")));
    other->SetLabelSizeX(252);
    other->SetLabelSizeY(144);
    // Three cards of 252 points need 756 across, more than A4's 595.28. The four rows of 144 need
    // 576 of 841.89, so the width alone rules the layout out.
    other->setColumns(3);
    other->setRows(4);
    other->setPageSize(CDDString(QStringLiteral("A4")));
    opened.afterOpenDocumentDictionary(QVariantMap());
    EXPECT_FALSE(CDocumentLayoutService::shared().isKnownLayout("Elsewhere", "Too Wide"));
    EXPECT_EQ(CTemplateFormat::customLayoutFormatByID(QStringLiteral("Too Wide")), nullptr);
}

// The layout's page size becomes the print paper. With the ignore flag set the result is A4,
// although both the layout and the fixture's printer paper are Letter.
TEST_F(DocumentLayout, PrintPaperFollowsTheLayoutUnlessPrinterPaperIsIgnored)
{
    struct Case
    {
        const char* what;
        const char* pageSize;
        double width, height;
        bool ignore;
        QSizeF paper;
    };
    // The listed size of "Other" is what a document gets when its own width is 0, even if its
    // height is given.
    const QSizeF other = CPageSizeFormats::getSizeById(QStringLiteral("Other"));
    const std::vector<Case> cases = {
        {"Letter", "Letter", 0, 0, false, kLetter},
        {"Letter, printer paper ignored", "Letter", 0, 0, true, kA4},
        {"Other with its own size", "Other", 300, 400, false, QSizeF(300, 400)},
        {"Other without a width", "Other", 0, 400, false, other},
        {"a landscape sheet", "Other", 400, 300, false, QSizeF(400, 300)},
    };
    for (const Case& c : cases) {
        // Written for each case, false included, so the flag of one case does not reach the next.
        defaults().setObject(c.ignore, QStringLiteral("QVIgnorePrinterPageSize"));
        CDocument document;
        CQVDocument* model = document.qvDocument();
        model->setPageSize(CDDString(QString::fromUtf8(c.pageSize)));
        model->setPageWidth(c.width);
        model->setPageHeight(c.height);
        // Copies the paper from the model into the print info, so it has to follow the page size
        // setters. A sheet of 400 x 300 stays that way round and is not turned upright.
        CDocumentLayout::setupPrintInfo(document);
        const QSizeF paper = CDocumentLayout::printInfo(document).paperSize();
        EXPECT_NEAR(paper.width(), c.paper.width(), 1.0) << c.what;
        EXPECT_NEAR(paper.height(), c.paper.height(), 1.0) << c.what;
    }
}

// The outline is tested by asking whether chosen points lie inside it, which leaves the number and
// order of its path elements free.
TEST_F(DocumentLayout, TheCardOutlineTakesTheModelsShape)
{
    struct Case
    {
        const char* what;
        double radius, outer, inner;
        bool frontHorizontal;
        std::vector<std::pair<QPointF, bool>> points;
    };
    // A 252 x 144 card at the origin; its centre is (126, 72).
    const std::vector<Case> cases = {
        {"rectangle with a hole", 0, 0, 15, true,
         {{{126, 72}, false}, {{126, 60}, true}, {{2, 2}, true}}},
        {"rounded", 20, 0, 0, true, {{{1, 1}, false}, {{126, 72}, true}, {{1, 72}, true}}},
        {"disc cut by the card's sides", 0, 200, 0, true,
         {{{126, 72}, true}, {{2, 2}, false}, {{126, 2}, true}}},
        {"disc of a standing front", 0, 200, 0, false, {{{126, 72}, true}, {{2, 72}, false}}},
    };
    // The points sit on either side of an edge. A hole of diameter 15 reaches 7.5 from the centre,
    // so (126, 60), 12 away, is card. With a corner radius of 20, (1, 1) is about 26.9 from the
    // corner's centre (20, 20) and falls outside. A disc of diameter 200 reaches 100: (2, 2) is
    // about 142 away and outside, (126, 2) is 70 away and inside.
    for (const Case& c : cases) {
        CDocument document;
        CQVDocument* model = document.qvDocument();
        model->SetLabelSizeX(252);
        model->SetLabelSizeY(144);
        model->setCornerRadius(c.radius);
        model->setOuterDiameter(c.outer);
        model->setInnerDiameter(c.inner);
        model->SetHorizontal(c.frontHorizontal, 0, false);
        const QPainterPath outline =
            CDocumentLayout::documentSurfacePathForRect(QRectF(0, 0, 252, 144), *model);
        // Under the odd-even rule a circle nested in the outline is a hole whichever way it is
        // drawn; under the winding rule that would depend on its direction.
        EXPECT_EQ(outline.fillRule(), Qt::OddEvenFill) << c.what;
        for (const auto& [point, inside] : c.points)
            EXPECT_EQ(outline.contains(point), inside) << c.what << " at " << point.x() << ","
                                                       << point.y();
    }
}

TEST_F(DocumentLayout, PrintingADocumentGivesItsSheetOnItsPaper)
{
    // An empty printer list keeps the test independent of the printers set up on the machine.
    PrinterList::setProvider([] { return PrinterList::Printers{}; });
    CDocument document;
    CTemplateFormat layout = imposition::sheet(1, 2, 252, 144);
    layout.setPageSize(QStringLiteral("Letter"));
    layout.setID(QStringLiteral("Two"));
    CDocumentLayout::setLayout(document, &layout);
    auto* text = new CQVText(20, 20, 200, 30, nullptr, false);
    text->SetString(CDDString(QStringLiteral("Carded")));
    document.qvDocument()->AddObject(text, 0, false, false, 0, nullptr);

    QWidget window;
    window.show();
    PdfRunner runner;
    // The path has to be set before Print, as the runner writes the PDF there.
    runner.pdfPath = plenwick::test::tempPath(QStringLiteral("document.pdf"));
    // The print sheet becomes a child of the window, which is how the test finds it once this call
    // returns.
    CDocumentPrinting::printDocument(document, &window, {}, 1, &runner);
    auto* sheet = window.findChild<CPrintDialogController*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EVENTUALLY(sheet->shownView() != nullptr);
    // One sheet holds 1 x 2 cards, so the sheet offers two copies, counted in cards.
    EXPECT_EQ(sheet->copiesEdit()->value(), 2);
    // Created before Print, so the signal is recorded even if it is emitted during that call.
    QSignalSpy ended(sheet, &CPrintDialogController::printingEnded);
    sheet->Print();
    ASSERT_EVENTUALLY(!ended.isEmpty());
    ASSERT_TRUE(ended.first().at(0).toBool()) << runner.failures.join('\n').toStdString();
    PrinterList::setProvider({});

    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(runner.pdfPath);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 1);
    const std::unique_ptr<Poppler::Page> page = pdf->page(0);
    EXPECT_NEAR(page->pageSizeF().width(), 612, 1);
    EXPECT_NEAR(page->pageSizeF().height(), 792, 1);
    int cards = 0;
    // Each card prints the single word "Carded", so counting the text boxes with that word counts
    // the cards on the page.
    for (const auto& box : page->textList())
        cards += box->text() == QLatin1String("Carded");
    EXPECT_EQ(cards, 2);
}

} // namespace
