// Printing several saved designs: the layout read from a design file, the
// list's rules (entries, counts, checks, the stored list), the layouts
// offered and the paper they print on, and printing through the print
// sheet to a PDF file that poppler reads back.

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "layouts/CPageSizeFormats.h"
#include "layouts/TemplateListModel.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "layouts/tests/PdfPrintRunner.h"
#include "layouts/ui/CDocumentLayout.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/CTemplateListController.h"
#include "layouts/ui/PrintSheetRunner.h"
#include "layouts/ui/PrinterList.h"
#include "objects/CQVCounterField.h"
#include "platform/strings/StringTable.h"
#include "tests/support/Waits.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <poppler-qt6.h>

using namespace imposition;

namespace {

// A design file's "doc.thread" around the given root keys.
QByteArray designXml(const QString& body)
{
    // The body is inserted as it is, so it must already be well-formed property list elements.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                           "<dict>") +
            body + QStringLiteral("</dict></plist>\n"))
        .toUtf8();
}

QString layoutRecord(const QString& key, const QString& id, const QString& extra = {})
{
    // Numbers are stored as text here, so the reader has to convert them. The extra elements go
    // inside the record, next to the ID. Passing the three texts in a single arg call keeps a
    // percent sign in one from being taken as a place for the next.
    return QStringLiteral("<key>%1</key><dict><key>ID</key><string>%2</string>"
                          "<key>Manufacturer</key><string>Me</string>"
                          "<key>PageSize</key><string>Letter</string>"
                          "<key>Columns</key><string>2</string><key>Rows</key><string>4</string>"
                          "<key>TopMargin</key><string>30.000</string>%3</dict>")
        .arg(key, id, extra);
}

QString cardSize(double w, double h)
{
    // The card size belongs to the root of the design, beside the layout record and not inside it.
    // The values are points: 504 × 144 is 7 × 2 inches.
    return QStringLiteral("<key>Card Width</key><string>%1</string>"
                          "<key>Card Height</key><string>%2</string>")
        .arg(w)
        .arg(h);
}

QString foldLines(const QList<QList<double>>& lines)
{
    QString elements;
    // Each inner list must hold four numbers, the x and y of the start and then of the end. They
    // are read by index without a check.
    for (const QList<double>& l : lines)
        elements += QStringLiteral("<dict><key>PredefFoldX1</key><string>%1</string>"
                                   "<key>PredefFoldY1</key><string>%2</string>"
                                   "<key>PredefFoldX2</key><string>%3</string>"
                                   "<key>PredefFoldY2</key><string>%4</string></dict>")
                        .arg(l[0])
                        .arg(l[1])
                        .arg(l[2])
                        .arg(l[3]);
    return QStringLiteral("<key>key_FoldLinesArray</key><dict><key>FoldLineLeft</key><array>%1"
                          "</array></dict>")
        .arg(elements);
}

// Gives each test its own strings folder, custom layouts file and printer list, and an emptied
// cache. These settings are static and outlive a test, so TearDown puts back what later tests
// could trip over. The base fixture is set up first and torn down last.
class TemplateList : public ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        CTemplateFormat::resetSharedLayouts();
        CTemplateFormat::setCustomLayoutsFilePath(
            plenwick::test::tempPath(QStringLiteral("CustomPapers.plist")));
        // With an empty printer list the results do not depend on the printers of the machine that
        // runs the tests.
        PrinterList::setProvider([] { return PrinterList::Printers{}; });
        // Test mode must be on before the cache location is asked for. Otherwise the next line
        // would delete the user's real cache folder.
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    }
    void TearDown() override
    {
        CTemplateListController::setOpenPanel({});
        PrinterList::setProvider({});
        CTemplateFormat::setCustomLayoutsFilePath(QString());
        CTemplateFormat::resetSharedLayouts();
        platform::StringTable::setFolder(QString());
        ImpositionFixture::TearDown();
    }

    static QString path(const QString& name) { return plenwick::test::tempPath(name); }
    static QString writeDesign(const QString& name, const QByteArray& thread)
    {
        // A design is a folder ending in .bcard with its data in doc.thread. Any bytes are written
        // unchecked, so the same helper also makes damaged designs.
        const QString package = path(name + QStringLiteral(".bcard"));
        QDir().mkpath(package);
        QFile file(package + QStringLiteral("/doc.thread"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(thread);
        // The file object is closed when the function returns, so the data is on disk before the
        // caller opens the design.
        return package;
    }
    // A saved design on the layout with a counter starting at `start`.
    static QString saveDesign(const QString& name, const CTemplateFormat& layout, int start)
    {
        CDocument document;
        // The layout is applied before the counter is added, so the object goes onto a card that
        // already has its final size.
        CDocumentLayout::setLayout(document, &layout);
        auto* counter = new CQVCounterField(nullptr);
        counter->SetSize(200, 40);
        counter->SetStart(start);
        document.qvDocument()->AddObject(counter, 0, false, false, 0, nullptr);
        const QString file = path(name + QStringLiteral(".bcard"));
        QString error;
        EXPECT_TRUE(document.saveAs(file, CAEnvironment::productDocumentType(), &error))
            << error.toStdString();
        return file;
    }
    static CTemplateFormat tenUp(const QString& id)
    {
        // Ten cards of 252 × 144 take 504 × 720 points, which fits Letter paper of 612 × 792. The
        // ID is set by the caller, because designs that share an ID count as using one layout.
        CTemplateFormat layout = sheet(2, 5, 252, 144);
        layout.setPageSize(QStringLiteral("Letter"));
        layout.setID(id);
        layout.setManufacturer(QStringLiteral("Me"));
        return layout;
    }
};

TEST_F(TemplateList, TheLayoutOfADesignFileIsReadFromItsRecord)
{
    // The result tests as false when the path holds no usable layout, so each use below checks it
    // before reading a field.
    const auto read = TemplateListModel::createTemplateFormatFromDocumentPath;

    // The old single-fold flag: a centre line across the longer side.
    const auto wide = read(writeDesign(
        QStringLiteral("wide"),
        designXml(cardSize(504, 144) +
                  layoutRecord("Predefined Layout", "Folded", "<key>FoldLine</key><string>YES</string>"))));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->ID(), QStringLiteral("Folded"));
    EXPECT_EQ(wide->PageSize(), QStringLiteral("Letter"));
    // Columns, rows and the margin of 30.000 were stored as text and arrive as numbers. The card
    // size comes from the root keys.
    EXPECT_EQ(wide->getColumns(), 2);
    EXPECT_EQ(wide->getRows(), 4);
    EXPECT_DOUBLE_EQ(wide->getTopMargin(), 30);
    EXPECT_DOUBLE_EQ(wide->getWidth(), 504);
    ASSERT_EQ(wide->getFoldLines().size(), 1u);
    // The card is 504 wide, so the fold stands at 504 / 2 = 252 and runs over the full height of
    // 144. For the tall card below it lies flat at y = 252.
    EXPECT_EQ(wide->getFoldLines()[0], (_foldLine{252, 0, 252, 144}));
    const auto tall = read(writeDesign(
        QStringLiteral("tall"),
        designXml(cardSize(144, 504) +
                  layoutRecord("Predefined Layout", "Tall", "<key>FoldLine</key><string>YES</string>"))));
    ASSERT_TRUE(tall);
    ASSERT_EQ(tall->getFoldLines().size(), 1u);
    EXPECT_EQ(tall->getFoldLines()[0], (_foldLine{0, 252, 144, 252}));

    // Stored fold lines win over the flag; all-zero ones are skipped.
    const auto listed = read(writeDesign(
        QStringLiteral("listed"),
        designXml(cardSize(504, 144) + foldLines({{0, 0, 0, 0}, {100, 0, 100, 144}}) +
                  layoutRecord("Predefined Layout", "Listed", "<key>FoldLine</key><string>YES</string>"))));
    ASSERT_TRUE(listed);
    // Two lines are stored and one of them is all zero, which leaves the fold at x = 100. Had the
    // flag counted too, there would be another at 252.
    ASSERT_EQ(listed->getFoldLines().size(), 1u);
    EXPECT_EQ(listed->getFoldLines()[0], (_foldLine{100, 0, 100, 144}));

    // A custom layout record when there is no predefined one.
    const auto custom = read(writeDesign(
        QStringLiteral("custom"), designXml(cardSize(252, 144) + layoutRecord("Custom Layout", "Mine"))));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->ID(), QStringLiteral("Mine"));
    // With neither stored lines nor the flag, no fold is made up.
    EXPECT_TRUE(custom->getFoldLines().empty());

    // Files that hold no layout.
    const struct
    {
        // Also serves as the folder name, so the bad designs do not overwrite each other.
        const char* what;
        QByteArray thread;
    } bad[] = {
        {"empty", QByteArray()},
        {"not UTF-8", QByteArray("<?xml version=\"1.0\"?><plist><dict><key>\xff\xfe</key></dict></plist>")},
        {"not a property list", QByteArray("a plain note")},
        {"no layout record", designXml(cardSize(252, 144))},
    };
    // A card size alone is not enough: without a layout record there is no result, just as for
    // unreadable data or a missing path.
    for (const auto& c : bad)
        EXPECT_FALSE(read(writeDesign(QString::fromLatin1(c.what), c.thread))) << c.what;
    EXPECT_FALSE(read(path(QStringLiteral("missing.bcard"))));

    // What the document writer stores reads back as the layout it was given.
    const CTemplateFormat layout = tenUp(QStringLiteral("Ten"));
    const auto saved = read(saveDesign(QStringLiteral("saved"), layout, 1));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isEqual(layout));
    // Equal IDs already satisfy isEqual, so the height is compared separately to show that the
    // geometry was stored too.
    EXPECT_DOUBLE_EQ(saved->getHeight(), 144);
}

TEST_F(TemplateList, TheListKeepsEachFileOnceAndCountsDecideTheCheck)
{
    // These designs have a card size but no layout record. The list accepts them all the same.
    const QString a = writeDesign(QStringLiteral("Alpha"), designXml(cardSize(252, 144)));
    const QString b = writeDesign(QStringLiteral("Beta"), designXml(cardSize(252, 144)));
    TemplateListModel model;
    // The return value counts the paths that were new. The second a in the same call is dropped
    // just like b in the next call.
    EXPECT_EQ(model.addPaths({a, b, a}), 2);
    EXPECT_EQ(model.addPaths({b}), 0);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole), QVariant(QStringLiteral("Alpha")));

    // Columns are looked up by name, so the test does not depend on their order.
    const int amount = TemplateListModel::columnOf(QStringLiteral("amount"));
    const int check = TemplateListModel::columnOf(QStringLiteral("check"));
    // A negative count is accepted but stored as 0, and a count of 0 unticks the row. Setting it
    // to 2 afterwards ticks the row again.
    ASSERT_TRUE(model.setData(model.index(0, amount), QStringLiteral("-5"), Qt::EditRole));
    EXPECT_EQ(model.entries()[0].count, 0);
    EXPECT_EQ(model.data(model.index(0, check), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    ASSERT_TRUE(model.setData(model.index(0, amount), QStringLiteral("2"), Qt::EditRole));
    EXPECT_EQ(model.data(model.index(0, check), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0, TemplateListModel::columnOf(QStringLiteral("stepper"))),
                         Qt::EditRole),
              QVariant(2));
    // Text that is no number is refused, and the count stays as it was.
    EXPECT_FALSE(model.setData(model.index(0, amount), QStringLiteral("many"), Qt::EditRole));
    // Unticking keeps the row in the list and only leaves it out of what gets printed.
    ASSERT_TRUE(model.setData(model.index(1, check), int(Qt::Unchecked), Qt::CheckStateRole));
    ASSERT_EQ(model.printEntries().size(), 1u);
    EXPECT_EQ(model.printEntries()[0].filename, a);

    // Every change is stored; entries of the wrong shape or whose files are
    // gone drop out when the list is read again.
    QVariantList stored = defaults().objectForKey(TemplateListModel::kRecentTemplateList).toList();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toMap().value(QStringLiteral("count")).toLongLong(), 2);
    EXPECT_EQ(stored[1].toMap().value(QStringLiteral("check")), QVariant(false));
    // Three entries that must be dropped: one is not a map, one names a file that does not exist,
    // and one has a count that is no number.
    stored << QStringLiteral("not an entry")
           << QVariantMap{{QStringLiteral("filename"), path(QStringLiteral("gone.bcard"))},
                          {QStringLiteral("count"), 1}}
           << QVariantMap{{QStringLiteral("filename"), a}, {QStringLiteral("count"), QStringLiteral("x")}};
    defaults().setObject(stored, TemplateListModel::kRecentTemplateList);
    // A fresh model takes nothing over from the first one, so what it shows after load() can only
    // come from the defaults.
    TemplateListModel reread;
    reread.load();
    ASSERT_EQ(reread.rowCount(), 2);
    EXPECT_EQ(reread.entries()[0].count, 2);
    EXPECT_FALSE(reread.entries()[1].check);
}

TEST_F(TemplateList, TheLayoutsInUseAreOfferedOnceEachAndChooseThePaper)
{
    // Two files with the same layout ID, which must give a single entry in the pop-up.
    const QString a1 = saveDesign(QStringLiteral("A1"), tenUp(QStringLiteral("Ten A")), 1);
    const QString a2 = saveDesign(QStringLiteral("A2"), tenUp(QStringLiteral("Ten A")), 1);
    CTemplateFormat other = tenUp(QStringLiteral("Other B"));
    // For the page size Other the paper comes from the layout's own width and height, here 700 ×
    // 900.
    other.setPageSize(QStringLiteral("Other"));
    other.setPageWidth(700);
    other.setPageHeight(900);
    const QString b = saveDesign(QStringLiteral("B"), other, 1);
    const QString broken = writeDesign(QStringLiteral("Broken"), "no design");

    CTemplateListController controller;
    // An empty list leaves nothing to remove, print or choose, so all three controls start
    // disabled and there is no layout.
    EXPECT_FALSE(controller.removeButton()->isEnabled());
    EXPECT_FALSE(controller.printButton()->isEnabled());
    EXPECT_FALSE(controller.layoutPopUpButton()->isEnabled());
    EXPECT_FALSE(controller.defaultLayout());

    QStringList offered = {a1, a2};
    // The panel is replaced by a function that answers at once, so the results can be checked
    // right after onAddTemplate. It holds offered by reference, so a new value assigned to it is
    // what the next call delivers.
    CTemplateListController::setOpenPanel(
        [&offered](QWidget*, std::function<void(const QStringList&)> chosen) { chosen(offered); });
    controller.onAddTemplate();
    EXPECT_EQ(controller.layoutPopUpButton()->count(), 1);
    EXPECT_TRUE(controller.removeButton()->isEnabled());
    EXPECT_TRUE(controller.printButton()->isEnabled());
    offered = {b, broken};
    controller.onAddTemplate();
    ASSERT_EQ(controller.layoutPopUpButton()->count(), 2);
    EXPECT_EQ(controller.layoutPopUpButton()->itemText(0), QStringLiteral("Ten A"));
    EXPECT_EQ(controller.layoutPopUpButton()->itemText(1), QStringLiteral("Other B"));
    // The damaged design stays in the list as the fourth row, but it has no layout, gets a text
    // colour of its own and adds nothing to the pop-up.
    EXPECT_FALSE(controller.model()->entries()[3].hasLayout);
    EXPECT_FALSE(controller.model()->data(controller.model()->index(3, 0), Qt::ForegroundRole).isNull());

    // The paper follows the chosen layout.
    EXPECT_EQ(controller.printInfo().paperSize().toSize(), QSize(612, 792));
    controller.layoutPopUpButton()->setCurrentIndex(1);
    // Called directly, because setCurrentIndex does not emit the activated signal that a user's
    // choice would.
    controller.layoutChanged();
    EXPECT_EQ(controller.defaultLayout()->ID(), QStringLiteral("Other B"));
    EXPECT_EQ(controller.printInfo().paperSize().toSize(), QSize(700, 900));
    // With this setting on, the layout's paper of 700 × 900 is ignored and A4 is used.
    defaults().setObject(true, QStringLiteral("QVIgnorePrinterPageSize"));
    controller.layoutChanged();
    // A4 is not a whole number of points in either direction, so both sizes are rounded before
    // they are compared.
    EXPECT_EQ(controller.printInfo().paperSize().toSize(),
              CPageSizeFormats::getSizeById(QStringLiteral("A4")).toSize());

    // The selected design's front is shown.
    controller.tableView()->selectRow(0);
    EXPECT_FALSE(controller.previewImageView()->pixmap().isNull());

    // Removing every row empties the pop-up and disables the buttons.
    controller.tableView()->selectAll();
    // One call removes the whole selection, all four rows.
    controller.onRemoveTemplate();
    EXPECT_EQ(controller.model()->rowCount(), 0);
    EXPECT_EQ(controller.layoutPopUpButton()->count(), 0);
    EXPECT_FALSE(controller.printButton()->isEnabled());
    EXPECT_FALSE(controller.removeButton()->isEnabled());
    EXPECT_TRUE(controller.previewImageView()->pixmap().isNull());
}

// Adds the two steps the printing tests share: sending the sheet to a PDF file and reading the
// numbers back from it.
class TemplateListPrinting : public TemplateList
{
protected:
    // The counters on the printed sheet, in reading order.
    static QList<int> printedCounters(const QString& pdfPath)
    {
        QList<int> numbers;
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(pdfPath);
        // A file that cannot be loaded gives an empty list, so the caller's comparison fails
        // instead of the test crashing.
        if (!pdf)
            return numbers;
        for (int i = 0; i < pdf->numPages(); ++i) {
            for (const auto& box : pdf->page(i)->textList()) {
                bool ok = false;
                // Words that are not whole numbers are skipped, so other text on the sheet does
                // not disturb the result.
                const int n = box->text().toInt(&ok);
                if (ok)
                    numbers << n;
            }
        }
        // The numbers of all pages are sorted by value, so the expected lists need not follow the
        // order in which the cards were drawn. Repeated numbers stay in and would show up.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // Prints what the list holds through the sheet; false when it failed.
    bool print(CTemplateListController& controller, PdfRunner& runner)
    {
        CPrintDialogController* sheet = controller.printDialogController();
        // The sheet may appear some time after onPrint, so this waits for it. The ASSERT macros
        // cannot be used in a function that returns a value, hence the separate check before going
        // on.
        EXPECT_EVENTUALLY(sheet->shownView() != nullptr);
        if (!sheet->shownView())
            return false;
        // The spy must exist before Print is called, or a signal sent during the call would be
        // missed. The first argument of that signal says whether printing succeeded.
        QSignalSpy ended(sheet, &CPrintDialogController::printingEnded);
        sheet->Print();
        EXPECT_EVENTUALLY(!ended.isEmpty());
        return !ended.isEmpty() && ended.first().at(0).toBool();
    }
};

TEST_F(TemplateListPrinting, EachDesignPrintsItsCardsWithItsOwnCounters)
{
    const CTemplateFormat layout = tenUp(QStringLiteral("Ten"));
    // The starting numbers are 100 apart, so the ranges cannot meet and each printed number shows
    // which design it came from.
    const QStringList files = {saveDesign(QStringLiteral("Alpha"), layout, 101),
                               saveDesign(QStringLiteral("Beta"), layout, 201),
                               saveDesign(QStringLiteral("Gamma"), layout, 301)};
    const int amount = TemplateListModel::columnOf(QStringLiteral("amount"));
    const int check = TemplateListModel::columnOf(QStringLiteral("check"));
    // The counts are 4, 3 and 3, which makes 10 cards, or 4 + 3 = 7 without Beta. Alpha starts at
    // 101, so its four cards carry 101 to 104.
    struct Case
    {
        const char* what;
        bool betaTicked;
        int documents;
        int cards;
        QList<int> counters;
    } cases[] = {
        {"all three", true, 3, 10, {101, 102, 103, 104, 201, 202, 203, 301, 302, 303}},
        {"Beta unticked", false, 2, 7, {101, 102, 103, 104, 301, 302, 303}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTemplateListController controller;
        controller.model()->addPaths(files);
        // The files go straight into the model here and not through onAddTemplate, so the
        // controller is brought up to date by hand.
        controller.updateSummaryField();
        for (const auto& [row, count] : {std::pair{0, 4}, {1, 3}, {2, 3}})
            controller.model()->setData(controller.model()->index(row, amount), count, Qt::EditRole);
        // Unticking has to come after the counts, because setting a count above 0 ticks the row
        // again.
        if (!c.betaTicked)
            controller.model()->setData(controller.model()->index(1, check), int(Qt::Unchecked),
                                        Qt::CheckStateRole);
        controller.window()->show();
        PdfRunner runner;
        // The runner writes the printed pages to this file, so no printer is needed.
        runner.pdfPath = path(QStringLiteral("designs.pdf"));
        controller.setRunner(&runner);
        controller.onPrint();
        CPrintDialogController* sheet = controller.printDialogController();
        ASSERT_EVENTUALLY(sheet->shownView() != nullptr);
        EXPECT_EQ(sheet->documentCount(), c.documents);
        // The copies field shows the cards of all ticked designs together, not those of a single
        // design.
        EXPECT_EQ(sheet->copiesEdit()->value(), c.cards);
        EXPECT_TRUE(sheet->peopleCountText()->text().startsWith(QString::number(c.documents)))
            << sheet->peopleCountText()->text().toStdString();
        ASSERT_TRUE(print(controller, runner)) << runner.failures.join('\n').toStdString();
        EXPECT_EQ(printedCounters(runner.pdfPath), c.counters);
        // Removed so that the next case cannot read the numbers of this one if its own printing
        // wrote nothing.
        QFile::remove(runner.pdfPath);
    }
}

TEST_F(TemplateListPrinting, ADesignThatCannotBeOpenedIsNamedAndTheOthersMayPrint)
{
    const CTemplateFormat layout = tenUp(QStringLiteral("Ten"));
    const QString alpha = saveDesign(QStringLiteral("Alpha"), layout, 101);
    const QString beta = saveDesign(QStringLiteral("Beta"), layout, 201);
    CTemplateListController controller;
    controller.model()->addPaths({alpha, beta});
    // Only Alpha gets a count of 2, so its cards must carry 101 and 102.
    controller.model()->setData(
        controller.model()->index(0, TemplateListModel::columnOf(QStringLiteral("amount"))), 2,
        Qt::EditRole);
    controller.updateSummaryField();
    controller.window()->show();
    PdfRunner runner;
    runner.pdfPath = path(QStringLiteral("rest.pdf"));
    controller.setRunner(&runner);

    // Beta's file is damaged after it was listed.
    QFile thread(beta + QStringLiteral("/doc.thread"));
    // The damage comes after both designs were added, so the list still counts Beta as usable and
    // the failure shows only when printing opens the file.
    ASSERT_TRUE(thread.open(QIODevice::WriteOnly | QIODevice::Truncate));
    thread.write("damaged");
    thread.close();

    // Cancel prints nothing.
    controller.onPrint();
    // onPrint returns while the alert is still open, which lets the test read it and press its
    // buttons.
    QMessageBox* alert = controller.missingDesignsAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains(QLatin1String("These designs could not be opened: Beta")))
        << alert->text().toStdString();
    alert->button(QMessageBox::Cancel)->click();
    // Lets queued events run first, so a sheet that was about to open would be there when the next
    // line checks for it.
    plenwick::test::drainEvents();
    EXPECT_EQ(controller.printDialogController()->shownView(), nullptr);

    controller.onPrint();
    // The second attempt needs its own alert, so the pointer is fetched again and not reused after
    // Cancel.
    alert = controller.missingDesignsAlert();
    ASSERT_NE(alert, nullptr);
    QPushButton* others = nullptr;
    // This button has a text of its own and no standard role to ask for it by, so it is found by
    // that text.
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == QLatin1String("Print the Others"))
            others = qobject_cast<QPushButton*>(button);
    ASSERT_NE(others, nullptr);
    others->click();
    ASSERT_TRUE(print(controller, runner)) << runner.failures.join('\n').toStdString();
    // No number from 201 on may appear: Beta is left out entirely, and Alpha's numbering is
    // unaffected.
    EXPECT_EQ(printedCounters(runner.pdfPath), (QList<int>{101, 102}));
}

} // namespace
