// The print sheet offscreen with designs made in the test: the side pop-up
// and the settings it writes, typed values, the preview at 100 %, the
// printer that is gone, a sheet with nothing to print, and printing through
// QPrinter to a PDF file that poppler reads back, in one pass and for both
// sides with the prompt to turn the paper answered either way.

#include "drawing/CDDString.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "layouts/ui/CAScrollView.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/CProgressDlgController.h"
#include "layouts/ui/PrintPreviewWidget.h"
#include "layouts/ui/PrintSheetRunner.h"
#include "layouts/ui/PrinterList.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "platform/strings/StringTable.h"
#include "tests/support/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <poppler-qt6.h>

using namespace imposition;

namespace {

// Answers the print dialog by printing to a PDF file, and the prompt for
// the backs as told; both answer later, as the real dialogs do.
class FakeRunner : public PrintSheetRunner
{
public:
    // The output is set before the answer is sent, because a positive answer lets the printing
    // begin.
    void runPrintDialog(QWidget*, QPrinter& printer, std::function<void(bool)> done) override
    {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        // The zero timer answers from the event loop, after this call has returned. The answer is
        // copied now, so a later change of the flag does not affect a dialog already open.
        QTimer::singleShot(0, [done, a = accept] { done(a); });
    }
    // Counts the prompts, so a test can tell a print that never asked from one that asked and was
    // declined.
    void askForBackSide(QWidget*, std::function<void(bool)> done) override
    {
        ++prompts;
        QTimer::singleShot(0, [done, g = goOn] { done(g); });
    }
    void reportFailure(QWidget*, const QString& message, const QString& details) override
    {
        // Failures are collected so that tests can require none or exactly one, with no message
        // box to block the run.
        failures << message + QLatin1Char(' ') + details;
    }

    // Read when the print dialog is run, so a test may still change it up to the call of Print().
    QString pdfPath;
    bool accept = true;
    bool goOn = true;
    int dialogs = 0;
    int prompts = 0;
    QStringList failures;
};

// Puts one text box on side 0, the front, or side 1, the back. The box is handed over as a raw
// pointer and is not deleted here. At 20, 20 with a size of 150 by 30 it lies well inside the 252
// by 144 card.
void addText(CQVCoreDoc& doc, int side, const QString& text)
{
    auto* box = new CQVText(20, 20, 150, 30, nullptr, false);
    box->SetString(CDDString(text));
    doc.AddObject(box, side, false, false, 0, nullptr);
}

// The text of each page of a PDF file.
QStringList pageTexts(const QString& path)
{
    QStringList texts;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    // An unreadable file gives an empty list, so the check of the page count in the caller fails
    // without a crash.
    if (!doc)
        return texts;
    for (int i = 0; i < doc->numPages(); ++i) {
        QStringList words;
        for (const auto& box : doc->page(i)->textList())
            words << box->text();
        // A page without text still adds an entry, which keeps the index in the list equal to the
        // page index.
        texts << words.join(QLatin1Char(' '));
    }
    return texts;
}

// Sets up a sheet over a visible host window, with the printers, the print dialog and the prompts
// replaced, so that no real printer or dialog is needed.
class PrintSheet : public ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        // Replaces the system's printers with two fixed names, the second being the default, so
        // the results do not depend on the machine.
        PrinterList::setProvider([] {
            return PrinterList::Printers{{QStringLiteral("Test Printer"), QStringLiteral("Office")},
                                         QStringLiteral("Office")};
        });
        runner.pdfPath = plenwick::test::tempPath(QStringLiteral("cards.pdf"));
        host.resize(900, 700);
        host.show();
        // The sheet gets a plain pointer to the runner, which must therefore live as long as the
        // sheet prints.
        sheet.setRunner(&runner);
    }
    void TearDown() override
    {
        // The provider and the string folder are global and would otherwise reach into later
        // tests.
        PrinterList::setProvider({});
        platform::StringTable::setFolder(QString());
        ImpositionFixture::TearDown();
    }

    // A design with text on the sides asked for.
    std::shared_ptr<ModelDesign> design(bool front, bool back)
    {
        // Sides not asked for stay empty, which is what decides the entries of the side pop-up.
        auto d = std::make_shared<ModelDesign>(252, 144);
        if (front)
            addText(*d->doc, 0, QStringLiteral("FRONT"));
        if (back)
            addText(*d->doc, 1, QStringLiteral("BACK"));
        return d;
    }

    void open(std::vector<PrintDesignPtr> designs, const CTemplateFormat& layout, int side,
              const PrintSettings& settings = a4Settings(), int persons = 0)
    {
        sheet.showPanelModalForWindow(&host, std::move(designs), settings, layout, persons, 1,
                                      side);
        // The view may appear only after the call has returned, so tests must not touch
        // shownView() before this wait.
        ASSERT_EVENTUALLY(sheet.shownView() != nullptr);
    }

    // Whether the cards were printed; a print that never ends fails the test.
    bool printAndWait()
    {
        // The spy is connected before Print(), so the signal cannot be missed however early it
        // comes.
        QSignalSpy ended(&sheet, &CPrintDialogController::printingEnded);
        sheet.Print();
        // This uses EXPECT because the ASSERT macros return without a value and cannot be used in
        // a function that returns bool. The emptiness is tested again below for the same reason:
        // the code goes on after a failure.
        EXPECT_EVENTUALLY(!ended.isEmpty());
        return !ended.isEmpty() && ended.first().at(0).toBool();
    }

    // Members are destroyed in reverse order, so the sheet goes before the runner and the host it
    // was given.
    QWidget host;
    FakeRunner runner;
    CPrintDialogController sheet;
};

TEST_F(PrintSheet, SidePopUpAndTheSettingsItWrites)
{
    open({design(true, true)}, imposition::sheet(2, 5, 252, 144), 0);
    QComboBox* sides = sheet.sidePopUp();
    ASSERT_EQ(sides->count(), 4);
    const QStringList titles = {"Front", "Back Side", "Both Sides", "Duplex"};
    // The tags are not the positions: duplex has tag 2 at index 3, and both sides has tag -1 at
    // index 2.
    const QList<int> tags = {0, 1, -1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sides->itemText(i), titles[i]);
        EXPECT_EQ(sides->itemData(i).toInt(), tags[i]);
    }
    EXPECT_TRUE(sides->isEnabled());
    EXPECT_EQ(sides->currentIndex(), 0);
    // One design without persons counts as one person, while the number of cards comes from the
    // places on the sheet, 2 * 5 = 10.
    EXPECT_EQ(sheet.peopleCountText()->text(), "1 person");
    EXPECT_EQ(sheet.cardsPerPageText()->text(), "10 cards");

    // 30 cards on sheets of 10: 3 sheets, 6 pages in duplex.
    sheet.copiesEdit()->setValue(30);
    sides->setCurrentIndex(3);
    // The index was changed in code, so the handler a user's choice would lead to is called by
    // hand.
    sheet.sidePopUpButton();
    // The tag is stored and not the index 3, so the setting does not depend on how many entries
    // the pop-up happens to have.
    EXPECT_EQ(defaults().objectForKey(CPrintDialogController::kRecentPrintSide).toInt(), 2);
    EXPECT_EQ(sheet.shownView()->printSide(), 2);
    EXPECT_EQ(sheet.pageCountText()->text(), "6");
    EXPECT_TRUE(sheet.doubleSidedAttentionText()->text().contains(QLatin1String("3 sheets")));
    EXPECT_EQ(sheet.sideMemoTab(), "two_sided");
    sides->setCurrentIndex(0);
    sheet.sidePopUpButton();
    // The same 30 cards on one side need half the pages of duplex, 3 instead of 6.
    EXPECT_EQ(sheet.pageCountText()->text(), "3");
    EXPECT_EQ(sheet.sideMemoTab(), "front");
    EXPECT_EQ(defaults().objectForKey(CPrintDialogController::kRecentPrintSide).toInt(), 0);

    // The raster box stores the inverse as vector printing and switches the
    // outlines box off.
    EXPECT_FALSE(sheet.rasterCheck()->isChecked());
    EXPECT_TRUE(sheet.textToCurvesCheck()->isEnabled());
    // A real click runs the box's own signal path. The stored setting, the outlines box and the
    // shown view all have to follow it, and the second click must bring all three back.
    QTest::mouseClick(sheet.rasterCheck(), Qt::LeftButton);
    EXPECT_EQ(defaults().objectForKey(CPrintDialogController::kVectorPrinting), QVariant(false));
    EXPECT_FALSE(sheet.textToCurvesCheck()->isEnabled());
    EXPECT_FALSE(sheet.shownView()->isVectorPrinting());
    QTest::mouseClick(sheet.rasterCheck(), Qt::LeftButton);
    EXPECT_EQ(defaults().objectForKey(CPrintDialogController::kVectorPrinting), QVariant(true));
    EXPECT_TRUE(sheet.textToCurvesCheck()->isEnabled());
    EXPECT_TRUE(sheet.shownView()->isVectorPrinting());
    sheet.Cancel();
}

TEST_F(PrintSheet, OnlyTheSidesADesignHoldsAreOfferedAndTheStoredSettingsAreRead)
{
    // Stored before the sheet opens, since this checks that the opening reads the setting and not
    // just that a click writes it.
    defaults().setObject(false, CPrintDialogController::kVectorPrinting);
    open({design(true, false)}, imposition::sheet(2, 5, 252, 144), 0);
    EXPECT_EQ(sheet.sidePopUp()->count(), 1);
    // With a single entry there is nothing to choose, so the pop-up is disabled.
    EXPECT_FALSE(sheet.sidePopUp()->isEnabled());
    EXPECT_TRUE(sheet.rasterCheck()->isChecked());
    EXPECT_FALSE(sheet.textToCurvesCheck()->isEnabled());
    EXPECT_FALSE(sheet.shownView()->isVectorPrinting());
    sheet.Cancel();
}

TEST_F(PrintSheet, TypedValuesWaitUntilValid)
{
    open({design(true, false)}, imposition::sheet(2, 5, 252, 144), 0);
    ASSERT_EQ(sheet.copiesEdit()->value(), 10);
    // Field 101 is the card count, 102 the start position and 103 the preview page. The text is
    // passed in directly, as if it were being typed.
    sheet.controlTextDidChange(101, QStringLiteral("0"));
    // An invalid text must leave both the print settings and the view at their old value.
    EXPECT_EQ(sheet.printInfo().integerValue(PrintSettings::kCardsCount, -1), 10);
    EXPECT_EQ(sheet.shownView()->copies(), 10);
    sheet.controlTextDidChange(101, QStringLiteral("25"));
    EXPECT_EQ(sheet.printInfo().integerValue(PrintSettings::kCardsCount, -1), 25);
    EXPECT_EQ(sheet.shownView()->copies(), 25);
    // 25 cards at 10 a sheet need 3 sheets.
    EXPECT_EQ(sheet.pageCountText()->text(), "3");

    // The layout has 10 places, so 11 is out of range and the start stays at 1.
    sheet.controlTextDidChange(102, QStringLiteral("11"));
    EXPECT_EQ(sheet.shownView()->startFrom(), 1);
    sheet.controlTextDidChange(102, QStringLiteral("6"));
    EXPECT_EQ(sheet.shownView()->startFrom(), 6);
    EXPECT_EQ(sheet.startFromEdit()->value(), 6);
    // Starting at 6 leaves 5 places free, and 5 + 25 = 30 still fits on 3 sheets.
    EXPECT_EQ(sheet.pageCountText()->text(), "3");

    // The upper limit for the page is the page count of 3, which follows from the values entered
    // above; 4 is therefore refused.
    sheet.controlTextDidChange(103, QStringLiteral("4"));
    EXPECT_EQ(sheet.shownView()->curPage(), 1);
    sheet.controlTextDidChange(103, QStringLiteral("3"));
    EXPECT_EQ(sheet.shownView()->curPage(), 3);
    sheet.Cancel();
}

TEST_F(PrintSheet, PreviewShowsTheCardOutlineWhereTheLayoutPutsIt)
{
    // Cards at 20, 30 points on A4; empty designs, so only outlines show.
    open({std::make_shared<ModelDesign>(252, 144)},
         imposition::sheet(2, 5, 252, 144, 10, 10, 20, 30), 0);
    // The drawing is measured at the smallest zoom, so the grabbed image has to hold the whole
    // sheet for the scale below to be right.
    ASSERT_EQ(sheet.zoomSlider()->value(), CPrintDialogController::kMinZoom);
    PrintPreviewWidget* preview = sheet.previewWidget();
    ASSERT_NE(preview, nullptr);
    const QImage image = preview->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QSizeF paper = a4Settings().paperSize();
    // Pixels per point, taken from the width. The height must give nearly the same scale, or the
    // positions below would be off.
    const double s = image.width() / paper.width();
    EXPECT_NEAR(image.height() / paper.height(), s, 0.02);

    // Takes a position in points and searches the 5 by 5 pixels around it, so rounding and thin
    // smoothed lines do not matter. Grey below 200 of 255 counts as dark, and pixels outside the
    // image are skipped.
    const auto darkNear = [&](double x, double y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(int(std::lround(x * s)) + dx, int(std::lround(y * s)) + dy);
                if (image.rect().contains(p) && qGray(image.pixel(p)) < 200)
                    return true;
            }
        return false;
    };
    // The top and left edges of the first card, the bottom edge of the
    // second row's card, and nothing in the margin or inside a card.
    EXPECT_TRUE(darkNear(20 + 126, 30));
    EXPECT_TRUE(darkNear(20, 30 + 72));
    // The second column starts at 20 + 252 + 10 = 282 and the second row at 30 + 144 + 10 = 184.
    // The point is the middle of that card's bottom edge, x 282 + 126 = 408 and y 184 + 144 = 328.
    EXPECT_TRUE(darkNear(20 + 262 + 126, 30 + 154 + 144));
    // A height of 15 is the middle of the top margin of 30, and the next point is the centre of
    // the first card, so both are far from any outline.
    EXPECT_FALSE(darkNear(20 + 126, 15));
    EXPECT_FALSE(darkNear(20 + 126, 30 + 72));

    // Zoomed in, the preview is larger than its area and cannot be dragged
    // past the area's top-left corner.
    sheet.zoomSlider()->setValue(300);
    CAScrollView* area = sheet.scrollView();
    EXPECT_GT(preview->width(), area->width());
    EXPECT_LE(preview->x(), 0);
    EXPECT_LE(preview->y(), 0);
    // The drag goes 190 pixels right and down, which would pull the preview away from the top-left
    // corner if it were not held back.
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(preview, QPoint(200, 200));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_LE(preview->x(), 0);
    EXPECT_LE(preview->y(), 0);
    // The right edge must not come inside the area either, so no gap opens on that side.
    EXPECT_GE(preview->x() + preview->width(), area->width());
    sheet.Cancel();
}

TEST_F(PrintSheet, APrinterThatIsGoneFallsBackToTheDefaultWithANote)
{
    PrintSettings settings = a4Settings();
    // The name is missing from the provider's list, as when a stored printer has since been
    // removed.
    settings.printerName = QStringLiteral("Gone");
    open({design(true, false)}, imposition::sheet(2, 5, 252, 144), 0, settings);
    EXPECT_EQ(sheet.printerList()->currentText(), "Office");
    // The settings must change along with the list, or the print would still go to the missing
    // printer.
    EXPECT_EQ(sheet.printInfo().printerName, "Office");
    EXPECT_TRUE(sheet.printerNote()->text().contains(QLatin1String("Gone")));
    sheet.printerList()->setCurrentIndex(0);
    // As with the side pop-up, the change was made in code, so the handler is called by hand.
    sheet.setPrinter();
    EXPECT_EQ(sheet.printInfo().printerName, "Test Printer");
    sheet.Cancel();
}

TEST_F(PrintSheet, NothingToPrintDisablesPrintWithTheReason)
{
    // The sheet has to cope with a design that has no document at all, which is less than an empty
    // one.
    struct Nothing : PrintDesign
    {
        CQVCoreDoc* qvDocument() override { return nullptr; }
    };
    open({std::make_shared<Nothing>()}, imposition::sheet(2, 5, 252, 144), 0);
    EXPECT_FALSE(sheet.printButton()->isEnabled());
    EXPECT_FALSE(sheet.summaryNote()->text().isEmpty());
    sheet.Cancel();
}

TEST_F(PrintSheet, FrontsThenBacksInOneFileWhenTheUserContinues)
{
    // One card fills a sheet, so each page holds one side of one card and its text tells which.
    // Two copies give front, front, back, back.
    open({design(true, true)}, imposition::sheet(1, 1, 252, 144), -1);
    ASSERT_EQ(sheet.shownView()->printSide(), -1);
    sheet.copiesEdit()->setValue(2);
    ASSERT_TRUE(printAndWait());
    // One dialog for both passes: the backs continue the same job, which is why all four pages are
    // in one file.
    EXPECT_EQ(runner.dialogs, 1);
    EXPECT_EQ(runner.prompts, 1);
    EXPECT_TRUE(runner.failures.isEmpty()) << runner.failures.join('\n').toStdString();
    const QStringList pages = pageTexts(runner.pdfPath);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains("FRONT"));
    EXPECT_TRUE(pages[1].contains("FRONT"));
    EXPECT_TRUE(pages[2].contains("BACK"));
    EXPECT_TRUE(pages[3].contains("BACK"));
    EXPECT_FALSE(pages[0].contains("BACK"));
    EXPECT_FALSE(sheet.isPrinting());
}

TEST_F(PrintSheet, DecliningTheBacksLeavesTheFronts)
{
    runner.goOn = false;
    open({design(true, true)}, imposition::sheet(1, 1, 252, 144), -1);
    sheet.copiesEdit()->setValue(2);
    // Declining the backs is not a failure: the print still ends as done, with the fronts on
    // paper.
    ASSERT_TRUE(printAndWait());
    EXPECT_EQ(runner.prompts, 1);
    const QStringList pages = pageTexts(runner.pdfPath);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("FRONT"));
    EXPECT_TRUE(pages[1].contains("FRONT"));
}

TEST_F(PrintSheet, DuplexAlternatesFrontAndBackAndPresetsTheDuplexMode)
{
    open({design(true, true)}, imposition::sheet(1, 1, 252, 144), 2);
    sheet.copiesEdit()->setValue(2);
    ASSERT_TRUE(printAndWait());
    // Duplex needs nobody to turn the paper, so the prompt must not appear.
    EXPECT_EQ(runner.prompts, 0);
    // Upright paper is turned over its long side and wide paper over its short side.
    EXPECT_EQ(CPrintDialogController::duplexModeFor(QSizeF(595, 842)), QPrinter::DuplexLongSide);
    EXPECT_EQ(CPrintDialogController::duplexModeFor(QSizeF(842, 595)), QPrinter::DuplexShortSide);
    const QStringList pages = pageTexts(runner.pdfPath);
    ASSERT_EQ(pages.size(), 4);
    // The sides alternate, because a duplex printer puts two successive pages on one sheet.
    EXPECT_TRUE(pages[0].contains("FRONT"));
    EXPECT_TRUE(pages[1].contains("BACK"));
    EXPECT_TRUE(pages[2].contains("FRONT"));
    EXPECT_TRUE(pages[3].contains("BACK"));
}

TEST_F(PrintSheet, ACancelledPrintDialogPrintsNothing)
{
    runner.accept = false;
    open({design(true, false)}, imposition::sheet(1, 1, 252, 144), 0);
    EXPECT_FALSE(printAndWait());
    EXPECT_FALSE(QFile::exists(runner.pdfPath));
    // Cancelling is the user's choice, so the print ends as not done but nothing is reported.
    EXPECT_TRUE(runner.failures.isEmpty());
}

TEST_F(PrintSheet, AFailedPrintIsReportedAndAsksNothingMore)
{
    // A file that cannot be written stands for a printer that refuses.
    runner.pdfPath = plenwick::test::tempPath(QStringLiteral("missing/folder/cards.pdf"));
    // Both sides are chosen on purpose: without the failure of the fronts, the prompt for the
    // backs would follow.
    open({design(true, true)}, imposition::sheet(1, 1, 252, 144), -1);
    EXPECT_FALSE(printAndWait());
    EXPECT_EQ(runner.prompts, 0);
    EXPECT_EQ(runner.failures.size(), 1);
}

TEST_F(PrintSheet, CancelFromTheProgressSheetStopsThePrint)
{
    open({design(true, false)}, imposition::sheet(1, 1, 252, 144), 0);
    // 400 cards on sheets of one are 400 pages, meant to keep the print going long enough for the
    // click.
    sheet.copiesEdit()->setValue(400);
    QSignalSpy ended(&sheet, &CPrintDialogController::printingEnded);
    sheet.Print();
    // Also stops waiting when the print has ended, so that a print too fast to cancel is named by
    // the next line instead of running into a timeout.
    ASSERT_EVENTUALLY(sheet.progress()->window()->isVisible() || !ended.isEmpty());
    ASSERT_TRUE(ended.isEmpty()) << "printed before it could be cancelled";
    QTest::mouseClick(sheet.progress()->cancelButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!ended.isEmpty());
    // A cancelled print ends with false and without a failure message, and the progress window
    // must be closed again.
    EXPECT_FALSE(ended.first().at(0).toBool());
    EXPECT_TRUE(runner.failures.isEmpty());
    EXPECT_FALSE(sheet.progress()->window()->isVisible());
    EXPECT_FALSE(sheet.isPrinting());
}

TEST_F(PrintSheet, DefaultCountFollowsPersonsDesignsAndPhotoLists)
{
    const CTemplateFormat layout = imposition::sheet(2, 5, 252, 144);
    open({design(true, false)}, layout, 0, a4Settings(), 3);
    EXPECT_EQ(sheet.copiesEdit()->value(), 3);
    EXPECT_EQ(sheet.peopleCountText()->text(), "3 people");
    sheet.Cancel();

    auto a = design(true, false);
    auto b = design(true, false);
    // Ten designs in the runs a, b, a: the count is one card for each design, 10, while the label
    // shows the 3 runs.
    open({a, a, a, a, b, b, b, a, a, a}, layout, 0);
    EXPECT_EQ(sheet.copiesEdit()->value(), 10);
    EXPECT_EQ(sheet.peopleCountText()->text(), "3 documents");
    sheet.Cancel();

    auto photos = design(true, false);
    auto* picture = new CQVPicture();
    picture->SetSize(50, 50);
    QStringList list;
    // Twelve names are more than the 10 places of a sheet, so a count of 12 can be told from the
    // default of one full sheet.
    for (int i = 0; i < 12; ++i)
        list << QStringLiteral("photo%1.jpg").arg(i);
    picture->setPictureSource(1);
    picture->setDataArray(list);
    picture->setPictureSourceState(true);
    // The picture goes on the back while the sheet opens for the front, so the list has to be
    // found whichever side is chosen.
    photos->doc->AddObject(picture, 1, true, false, 0, nullptr);
    open({photos}, layout, 0);
    EXPECT_EQ(sheet.copiesEdit()->value(), 12);
    sheet.Cancel();
}

} // namespace
