// The printer calibration sheet offscreen: which fields a layout measures,
// what OK stores for a printer without an entry, Cancel, printing the
// calibration page and coming back with the unsaved values, numbers typed
// under a decimal-comma locale, old comma values, and values the fields
// refuse.

#include "layouts/CalibrationEntry.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "layouts/ui/CPrinterCalibrate.h"
#include "layouts/ui/PrintSheetRunner.h"
#include "layouts/ui/PrinterList.h"
#include "platform/strings/StringTable.h"
#include "tests/support/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <poppler-qt6.h>

using namespace imposition;

namespace {

// Takes the place of the print dialogs: the printer it is given is turned into a PDF writer, so
// the sheet's real page drawing runs and its output can be opened. It also counts dialogs and
// collects failures for the tests to check.
class PdfRunner : public PrintSheetRunner
{
public:
    void runPrintDialog(QWidget*, QPrinter& printer, std::function<void(bool)> done) override
    {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        // The answer comes from the event loop after this call has returned, as it would from a
        // dialog that does not block. Tests therefore have to wait for it.
        QTimer::singleShot(0, [done] { done(true); });
    }
    // Declines at once, so no back side is ever printed in these tests.
    void askForBackSide(QWidget*, std::function<void(bool)> done) override { done(false); }
    void reportFailure(QWidget*, const QString& message, const QString&) override
    {
        failures << message;
    }

    // Must be set before the page is printed, since it is read when the dialog would open.
    QString pdfPath;
    int dialogs = 0;
    QStringList failures;
};

// Adds to the imposition fixture a fixed list of printers, the string tables and a visible parent
// window. The tests save under "Test Printer" and read the entry back from the environment, so
// they do not depend on the printers installed.
class CalibrationSheet : public ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        PrinterList::setProvider([] {
            return PrinterList::Printers{{QStringLiteral("Test Printer"), QStringLiteral("Office")},
                                         QStringLiteral("Office")};
        });
        // Sheets opened with beginSheet() get this window as their parent, so it has to be on
        // screen before them.
        host.resize(600, 400);
        host.show();
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process, and one test makes it German. Without
        // this line, later tests would read and show numbers with a decimal comma.
        QLocale::setDefault(QLocale::c());
        PrinterList::setProvider({});
        platform::StringTable::setFolder(QString());
        // The base class is torn down last, the reverse of SetUp, where it comes first.
        ImpositionFixture::TearDown();
    }

    // Builds the dictionary in the form in which it is stored: the three numbers as text and the
    // switch as a bool. Comparisons with it therefore also check the spelling, such as "0" and not
    // "0.00".
    static QVariantMap entry(const char* h, const char* v, const char* s, bool on)
    {
        return {{QStringLiteral("QVCalibrationHorizontal"), QString::fromUtf8(h)},
                {QStringLiteral("QVCalibrationVertical"), QString::fromUtf8(v)},
                {QStringLiteral("QVCalibrationScale"), QString::fromUtf8(s)},
                {QStringLiteral("QVCalibrationScaleEnabled"), on}};
    }
    // Types as a user would, so the text passes through the field's validation and locale;
    // setValue() would go round both.
    static void typeInto(QDoubleSpinBox* box, const QString& text)
    {
        // QDoubleSpinBox keeps its lineEdit() protected, so the edit is found as a child widget.
        QLineEdit* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        box->setFocus();
        // With everything selected, the first accepted key replaces the old number instead of
        // adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QWidget host;
};

TEST_F(CalibrationSheet, TheLayoutDecidesWhichValuesAreMeasured)
{
    struct Case
    {
        int columns, rows;
        bool horizontal, vertical, scaleBox;
    };
    // One column has no horizontal distance to measure, and one row no vertical one. Of these
    // cases, only 2 × 5 measures both and offers the scale box as well.
    for (const Case& c : std::vector<Case>{
             {1, 2, false, true, false}, {2, 1, true, false, false}, {2, 5, true, true, true}}) {
        // The function is qualified because the variable's own name is already in scope inside its
        // initialiser and would hide it.
        CPrinterCalibrate sheet(imposition::sheet(c.columns, c.rows, 252, 144), a4Settings());
        EXPECT_EQ(sheet.horizontalField()->isEnabled(), c.horizontal) << c.columns << c.rows;
        EXPECT_EQ(sheet.verticalField()->isEnabled(), c.vertical) << c.columns << c.rows;
        EXPECT_EQ(sheet.scaleCheckBox()->isEnabled(), c.scaleBox) << c.columns << c.rows;
        // The scale field follows its box, which starts off.
        EXPECT_FALSE(sheet.scaleField()->isEnabled());
    }
}

TEST_F(CalibrationSheet, OkStoresZerosForAPrinterWithoutAnEntryAndCancelStoresNothing)
{
    {
        // The inner block destroys the sheet before the entry is read back, so the check sees what
        // was stored and not what the sheet still holds.
        CPrinterCalibrate sheet(imposition::sheet(1, 2, 252, 144), a4Settings());
        EXPECT_EQ(sheet.printerListPopUp()->currentText(), "Test Printer");
        sheet.btnOK();
    }
    EXPECT_EQ(CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Test Printer")),
              QVariant(entry("0", "0", "0", false)));

    // Taken after the first sheet has stored its zeros, so it is not empty. Cancel must leave
    // precisely this value, for all printers.
    const QVariant before = defaults().objectForKey(CPrinterCalibrate::kCalibrationKey);
    {
        CPrinterCalibrate sheet(imposition::sheet(3, 4, 252, 144), a4Settings());
        QSignalSpy ended(&sheet, &CPrinterCalibrate::ended);
        // The number and the box are both changed, so the sheet really has something to discard
        // when it is cancelled.
        sheet.horizontalField()->setValue(3.5);
        QTest::mouseClick(sheet.scaleCheckBox(), Qt::LeftButton);
        EXPECT_TRUE(sheet.scaleField()->isEnabled());
        sheet.btnCancel();
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended.first().at(0).toInt(), CPrinterCalibrate::kCancel);
    }
    EXPECT_EQ(defaults().objectForKey(CPrinterCalibrate::kCalibrationKey), before);
}

TEST_F(CalibrationSheet, PrintingThePageComesBackWithTheUnsavedValues)
{
    PdfRunner runner;
    runner.pdfPath = plenwick::test::tempPath(QStringLiteral("calibration.pdf"));
    auto sheet =
        std::make_shared<CPrinterCalibrate>(imposition::sheet(2, 5, 252, 144), a4Settings());
    std::vector<int> codes;
    // This call returns while the sheet is still open, and the result arrives later through the
    // callback. The runner is passed by address and must outlive the sheet's use of it.
    CPrinterCalibrate::beginSheet(
        &host, sheet, [&](int code) { codes.push_back(code); }, &runner);
    ASSERT_TRUE(sheet->window()->isVisible());
    sheet->verticalField()->setValue(-1.25);
    QTest::mouseClick(sheet->printPageButton(), Qt::LeftButton);
    // Waits for both conditions, as either alone could hold too early: the sheet is visible before
    // printing starts, and the dialog is counted before its answer arrives.
    ASSERT_EVENTUALLY(runner.dialogs == 1 && sheet->window()->isVisible());
    // Printing the page does not end the sheet, so no result code may have been reported, and
    // nothing has been stored either.
    EXPECT_TRUE(codes.empty());
    EXPECT_DOUBLE_EQ(sheet->verticalField()->value(), -1.25);
    EXPECT_FALSE(defaults().objectForKey(CPrinterCalibrate::kCalibrationKey).isValid());
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(runner.pdfPath);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->numPages(), 1);
    EXPECT_TRUE(runner.failures.isEmpty());

    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    ASSERT_EQ(codes, std::vector<int>{CPrinterCalibrate::kOK});
    // The value set before printing is the one OK stores, which shows that it survived the sheet's
    // going away and coming back.
    EXPECT_EQ(CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Test Printer")),
              QVariant(entry("0", "-1.25", "0", false)));
}

TEST_F(CalibrationSheet, NumbersTypedWithADecimalCommaAreStoredWithAPoint)
{
    // Set before the sheet is built, because a widget takes its locale from the default when it is
    // created.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CPrinterCalibrate sheet(imposition::sheet(2, 5, 252, 144), a4Settings());
    typeInto(sheet.horizontalField(), QStringLiteral("1,5"));
    sheet.btnOK();
    // Stored with a point whatever the locale, so the entry means the same if the language is
    // changed later.
    EXPECT_EQ(CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Test Printer")),
              QVariant(entry("1.5", "0", "0", false)));
}

TEST_F(CalibrationSheet, ValuesFinerThanTheFieldsPrintAsTheSheetShowsThem)
{
    // In binary 1.515 lies just below its halfway point, -0.755 just past
    // it and 0.125 on it: the fields show 1.51, -0.76 and 0.13, which is
    // what printing must shift by and what OK stores again.
    const QVariantMap stored = entry("1,515", "-0.755", "0.125", true);
    // The entry is in place before the sheet is built, since the fields are filled from it. One
    // number has a comma and two have points, so both spellings are covered.
    setCalibration(stored);
    CPrinterCalibrate sheet(imposition::sheet(2, 5, 252, 144), a4Settings());
    const CalibrationEntry printed = CalibrationEntry::fromVariant(stored);
    // Exact comparison on purpose: printing and the sheet must round to the same number, and a
    // tolerance would hide a difference in the last shown digit.
    EXPECT_EQ(printed.horizontal, sheet.horizontalField()->value());
    EXPECT_EQ(printed.vertical, sheet.verticalField()->value());
    EXPECT_EQ(printed.scale, sheet.scaleField()->value());
    sheet.btnOK();
    const QVariant again =
        CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Test Printer"));
    EXPECT_EQ(again, QVariant(printed.toVariant()));
    // Rounding an already rounded value must change nothing. Otherwise each OK could move the
    // calibration a little further.
    const CalibrationEntry reread = CalibrationEntry::fromVariant(again);
    EXPECT_EQ(reread.horizontal, printed.horizontal);
    EXPECT_EQ(reread.vertical, printed.vertical);
    EXPECT_EQ(reread.scale, printed.scale);
}

TEST_F(CalibrationSheet, OldCommaValuesReadAndRefusedValuesKeepTheSheetOpen)
{
    // The comma is read as a decimal sign, so "1,5" gives 1.5, while text that is no number gives
    // 0. The switch is kept on regardless of the unreadable scale.
    setCalibration(entry("1,5", "0.75", "abc", true));
    PdfRunner runner;
    auto sheet =
        std::make_shared<CPrinterCalibrate>(imposition::sheet(2, 5, 252, 144), a4Settings());
    std::vector<int> codes;
    CPrinterCalibrate::beginSheet(
        &host, sheet, [&](int code) { codes.push_back(code); }, &runner);
    EXPECT_DOUBLE_EQ(sheet->horizontalField()->value(), 1.5);
    EXPECT_DOUBLE_EQ(sheet->verticalField()->value(), 0.75);
    EXPECT_DOUBLE_EQ(sheet->scaleField()->value(), 0.0);
    EXPECT_TRUE(sheet->scaleCheckBox()->isChecked());

    // Letters and values past 50 mm do not get into the field.
    typeInto(sheet->verticalField(), QStringLiteral("x"));
    typeInto(sheet->verticalField(), QStringLiteral("70"));
    // Only the upper bound is checked, so the test does not depend on which of the typed digits
    // the field lets through.
    EXPECT_LE(sheet->verticalField()->value(), 50.0);

    const QVariant before = defaults().objectForKey(CPrinterCalibrate::kCalibrationKey);
    // A lone minus may be the start of a number, so the field lets it stand, but it is not yet a
    // value. This is the state in which OK has to refuse.
    typeInto(sheet->horizontalField(), QStringLiteral("-"));
    EXPECT_FALSE(sheet->horizontalField()->hasAcceptableInput());
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_TRUE(codes.empty());
    // The refusal concerns the whole entry: the valid vertical number must not be stored on its
    // own.
    EXPECT_EQ(defaults().objectForKey(CPrinterCalibrate::kCalibrationKey), before);
    // Cancel has to work even while a field holds unfinished input. Its code is the only one
    // reported, as the refused OK added none.
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(codes, std::vector<int>{CPrinterCalibrate::kCancel});
}

} // namespace
