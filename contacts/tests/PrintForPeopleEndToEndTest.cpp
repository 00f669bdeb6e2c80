// Cards for several people, end to end: persons of a vCard folder ticked in
// the sheet with "Home" chosen, handed to the print sheet as a person merge
// of a design with a street field, printed to PDF through the print dialog
// and read back with poppler.

#include "layouts/tests/ImpositionTestSupport.h"

#include "document/CDocument.h"
#include "contacts/PersonExtensions.h"
#include "contacts/merge/ContactsMergePersonStore.h"
#include "contacts/tests/ContactFixtures.h"
#include "contacts/ui/CABController.h"
#include "contacts/ui/CPrintMultDlgController.h"
#include "layouts/ui/CDocumentPrintDesign.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/PrintSheetRunner.h"
#include "layouts/ui/PrinterList.h"
#include "model/ComponentEnums.h"
#include "objects/CQVAddressText.h"
#include "platform/strings/StringTable.h"
#include "tests/support/Waits.h"

#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <poppler-qt6.h>

using namespace imposition;

namespace {

// Answers the questions printing asks, so that no window opens. Each answer goes through a
// zero-delay timer, so done runs from the event loop after the asking call has returned, never
// inside it.
class PdfRunner : public PrintSheetRunner
{
public:
    // Turns the printer into a PDF writer before agreeing to print. pdfPath must be set before
    // Print() is called, because it is read here.
    void runPrintDialog(QWidget*, QPrinter& printer, std::function<void(bool)> done) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        QTimer::singleShot(0, [done] { done(true); });
    }
    void askForBackSide(QWidget*, std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, [done] { done(false); });
    }
    // Failures are only collected here; the test joins them into the message of its own check,
    // where they tell why a print ended badly.
    void reportFailure(QWidget*, const QString& message, const QString& details) override
    {
        failures << message + QLatin1Char(' ') + details;
    }
    QString pdfPath;
    QStringList failures;
};

// The document window's print command as it hands persons to the print sheet.
class PrintingWindow : public QObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes this callable by name on a plain QObject, which is all the sheet's print
    // target needs to be. Each variant must hold a MergePersonPtr; value() gives a default-made
    // one for a type it cannot convert.
    Q_INVOKABLE void printWithPersonList(const QVariantList& persons, int addressType)
    {
        std::vector<MergePersonPtr> people;
        for (const QVariant& p : persons)
            people.push_back(p.value<MergePersonPtr>());
        QString error;
        auto designs = CDocumentPrintDesign::designsFor({document}, people, addressType, &error);
        PrintSettings settings = a4Settings();
        // The number of cards follows the number of people, so three ticked persons ask for three
        // cards.
        settings.dictionary[PrintSettings::kCardsCount] = qint64(people.size());
        sheet->showPanelModalForWindow(host, std::move(designs), settings, layout, int(people.size()),
                                       addressType, 0);
        // Starts at 0 and is written last, so a changed value shows that the whole call ran and
        // with which address type.
        type = addressType;
    }
    CDocument* document = nullptr;
    CPrintDialogController* sheet = nullptr;
    QWidget* host = nullptr;
    CTemplateFormat layout;
    int type = 0;
};

class PrintForPeople : public ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        contacts::registerOurTypes();
        // A fixed printer list keeps the result independent of the printers installed on the
        // machine.
        PrinterList::setProvider([] {
            return PrinterList::Printers{{QStringLiteral("Test Printer"), QStringLiteral("Office")},
                                         QStringLiteral("Office")};
        });
    }
    void TearDown() override
    {
        // The provider is set through a static call and would otherwise stay in place for the
        // tests that run after this one.
        PrinterList::setProvider({});
        ImpositionFixture::TearDown();
    }
};

TEST_F(PrintForPeople, HomeAddressesReachEachPersonsCard)
{
    contacts::test::ContactFolder folder;
    // The number in each street equals the person's place in the folder, and work and home streets
    // differ by name. The printed text alone therefore tells both whose card it is and which
    // address was taken.
    folder.write(QStringLiteral("people.vcf"),
                 contacts::test::card({"p1", "Ann", "Adler", "", "Workroad 1", "Homelane 1"}) +
                     contacts::test::card({"p2", "Bob", "Baker", "", "Workroad 2", "Homelane 2"}) +
                     contacts::test::card({"p3", "Cid", "Cole", "", "Workroad 3", "Homelane 3"}));

    CDocument user;
    CQVCoreDoc* model = user.qvDocument();
    ASSERT_NE(model, nullptr);
    const CTemplateFormat l = sheet(2, 5, 85 * kMm, 54 * kMm, 10, 0, 40, 30);
    model->setDocumentSizeX(l.getWidth(), 0, false);
    model->setDocumentSizeY(l.getHeight(), 0, false);
    // The field is made for the work address while the sheet chooses "Home", so a Homelane on
    // paper shows that the choice in the sheet took over from the field's own type.
    auto* street = new CQVAddressText(true, textCategory(5), addressTypeWork, nullptr);
    street->SetOrigin(10, 10);
    street->SetSize(200, 24);
    model->AddObject(street, 0, false, false, 0, nullptr);

    QWidget host;
    host.resize(900, 700);
    host.show();
    // Declared before the print sheet that points to it, and so destroyed after it.
    PdfRunner runner;
    runner.pdfPath = plenwick::test::tempPath(QStringLiteral("people.pdf"));
    CPrintDialogController printSheet;
    printSheet.setRunner(&runner);
    PrintingWindow window;
    window.document = &user;
    window.sheet = &printSheet;
    window.host = &host;
    window.layout = l;

    contacts::CPrintMultDlgController people(&folder.store());
    people.setPrintTarget([&window] { return &window; });
    people.showDialog(&host);
    people.abController()->checkAll();
    QTest::keyClick(people.workHomeButton(), Qt::Key_Down); // Home
    QTest::mouseClick(people.printButton(), Qt::LeftButton);
    // Checked without waiting: the click must have reached printWithPersonList before mouseClick
    // returned.
    ASSERT_EQ(window.type, 2);
    ASSERT_EVENTUALLY(printSheet.shownView() != nullptr) << "the print sheet was not shown";

    // The spy has to exist before Print(), or an early end of printing would go unnoticed.
    QSignalSpy ended(&printSheet, &CPrintDialogController::printingEnded);
    printSheet.Print();
    ASSERT_EVENTUALLY(!ended.isEmpty()) << "the printing did not end";
    ASSERT_TRUE(ended.first().at(0).toBool()) << runner.failures.join('\n').toStdString();

    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(runner.pdfPath);
    ASSERT_TRUE(pdf);
    ASSERT_GE(pdf->numPages(), 1);
    // The step from one card to the next is the card's size plus the gap between cards.
    const double dx = l.getWidth() + l.getHSpace();
    const double dy = l.getHeight() + l.getVSpace();
    QStringList words;
    // Poppler gives one box per word, so "Homelane 2" arrives as two boxes linked by nextWord().
    for (const auto& box : pdf->page(0)->textList()) {
        words << box->text();
        if (box->text() == QStringLiteral("Homelane") && box->nextWord()) {
            // The number after the street names the person: card n - 1.
            const int n = box->nextWord()->text().toInt();
            const QPointF c = box->boundingBox().center();
            // Dividing the distance from the margin by the step and cutting off the fraction gives
            // the cell. With two columns, person 3 belongs in row 1, column 0: 1 * 2 + 0 = 2,
            // which is n - 1.
            const int column = int((c.x() - l.getLeftMargin()) / dx);
            const int row = int((c.y() - l.getTopMargin()) / dy);
            EXPECT_EQ(row * l.getColumns() + column, n - 1) << n;
        }
    }
    // Without this count a page with no Homelane at all would pass, since the loop would then have
    // checked nothing.
    EXPECT_EQ(words.count(QStringLiteral("Homelane")), 3) << words.join(' ').toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("Workroad")));
}

} // namespace

#include "PrintForPeopleEndToEndTest.moc"
