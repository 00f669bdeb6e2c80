// The print-shop chooser sheet, an upload shown in the progress sheet with
// its Cancel, and the online-printing page. With PLENWICK_SCREENSHOT_DIR
// set, the chooser's offscreen grab is saved there as a PNG file.

#include "environment/ApplicationBundle.h"
#include "layouts/PrintshopUpload.h"
#include "layouts/ui/CPrintshopDlgController.h"
#include "layouts/ui/CProgressDlgController.h"
#include "platform/ui/Sheet.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A null description leaves the key out of the map altogether, which differs from an entry with an
// empty text. The other three values are the same for each shop.
QVariantMap shop(const char* description)
{
    QVariantMap entry{{QStringLiteral("Upload"), true},
                      {QStringLiteral("URL"), QStringLiteral("https://shop.example/upload")},
                      {QStringLiteral("ErrorURL"), QStringLiteral("https://shop.example/error")}};
    if (description)
        entry.insert(QStringLiteral("Description"), QString::fromUtf8(description));
    return entry;
}

// The order here is the row order the tests expect. The entry without a description comes last, so
// loops over readable texts can stop after two rows.
const QVariantList kShops = {shop("Cards by Return (Europe)"), shop("Print Corner, US and Canada"),
                             shop(nullptr)};

// Reads the text back through the view's own model, so a check compares what the list displays and
// not what was passed to init().
QString cellText(QTableView* table, int row)
{
    return table->model()->index(row, 0).data().toString();
}

// One chooser and one sheet serve all five rounds below, so the test also shows that the sheet can
// be opened again after it has ended.
TEST(PrintshopChooser, ListsTheShopsWithTheFirstSelected)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    CPrintshopDlgController chooser;
    chooser.init(kShops, QStringLiteral("Choose the print shop that prints your card."));
    QDialog* sheet = chooser.window();
    EXPECT_EQ(sheet->objectName(), QStringLiteral("printshop"));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(chooser.message()->text(),
              QStringLiteral("Choose the print shop that prints your card."));

    QTableView* table = chooser.printshopList();
    EXPECT_EQ(chooser.numberOfRowsInTableView(), 3);
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->model()->columnCount(), 1);
    EXPECT_EQ(cellText(table, 0), QStringLiteral("Cards by Return (Europe)"));
    EXPECT_EQ(cellText(table, 1), QStringLiteral("Print Corner, US and Canada"));
    EXPECT_EQ(cellText(table, 2), QString()) << "an entry without a description";
    // No row has been selected by the test yet: init() itself must have picked the first one, and
    // that is also why OK is enabled.
    EXPECT_EQ(chooser.choosenPrintshop(), 0);
    EXPECT_TRUE(chooser.okButtonWidget()->isEnabled());
    EXPECT_EQ(chooser.okButtonWidget()->text(), QStringLiteral("OK"));
    EXPECT_EQ(chooser.cancelButtonWidget()->text(), QStringLiteral("Cancel"));

    // Each way out, with its return code and the row the caller then reads.
    const struct
    {
        // The row is selected before the sheet is ended, and the code is what the callback must
        // report. The cancel rounds expect their row back too: ending with Cancel does not clear
        // the selection.
        const char* how;
        int row;
        int code;
    } cases[] = {{"ok", 1, CPrintshopDlgController::kOK},
                 {"cancel", 0, CPrintshopDlgController::kCancel},
                 {"escape", 0, CPrintshopDlgController::kCancel},
                 {"return", 2, CPrintshopDlgController::kOK},
                 {"double-click", 1, CPrintshopDlgController::kOK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Zero means that the callback has not run, which works because the wait below needs both
        // return codes to be nonzero. The -2 differs from the chooser's own -1 for no selection,
        // so the two cannot be mixed up.
        int result = 0;
        int chosen = -2;
        // The callback writes to locals of this round by reference, so the round must not move on
        // before it has run. It reads the row at the moment the code is reported, as a real caller
        // would.
        platform::Sheet::open(&window, sheet, [&](int code) {
            result = code;
            chosen = chooser.choosenPrintshop();
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet, plenwick::test::kEventTimeoutMs));
        // Replaces the selection left by the round before: after "ok" has ended on row 1, for
        // instance, "cancel" starts again from row 0.
        table->selectRow(c.row);
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("ok")) {
            QTest::mouseClick(chooser.okButtonWidget(), Qt::LeftButton);
        } else if (how == QLatin1String("cancel")) {
            QTest::mouseClick(chooser.cancelButtonWidget(), Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else if (how == QLatin1String("return")) {
            // Return goes to the focused table and not to the sheet, to show that the list does
            // not swallow the key. Escape above is sent to the sheet itself.
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            // visualRect() gives viewport coordinates, so the mouse events have to go to the
            // viewport; sent to the table, they could land off the row.
            const QPoint at = table->visualRect(table->model()->index(c.row, 0)).center();
            QWidget* viewport = table->viewport();
            // A real double-click begins with a press and release. The item view also needs them:
            // it takes a double-click on an item that was not pressed before as a mere press.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // sendEvent() delivers before it returns and takes no ownership, so the event can live
            // on the stack.
            QApplication::sendEvent(viewport, &twice);
        }
        EXPECT_EVENTUALLY(result != 0);
        EXPECT_EQ(result, c.code);
        EXPECT_EQ(chosen, c.row);
        EXPECT_FALSE(sheet->isVisible());
    }
}

// With no shop there is no selection (-1), OK is disabled, and the empty message takes its label
// out of the sheet.
TEST(PrintshopChooser, AnEmptyListOffersNothingToChoose)
{
    CPrintshopDlgController chooser;
    chooser.init({}, QString());
    EXPECT_EQ(chooser.numberOfRowsInTableView(), 0);
    EXPECT_EQ(chooser.choosenPrintshop(), -1);
    EXPECT_FALSE(chooser.okButtonWidget()->isEnabled());
    // The sheet is not shown yet, so isVisible() would be false for any label in it. isVisibleTo()
    // tells whether this one would appear with the sheet.
    EXPECT_FALSE(chooser.message()->isVisibleTo(chooser.window()));
    int result = 0;
    QObject::connect(chooser.window(), &QDialog::finished, [&](int code) { result = code; });
    chooser.window()->open();
    // Calls the handler directly, because a click on the disabled button would never reach it.
    // This tests the handler's own check for a missing selection.
    chooser.okButton();
    EXPECT_EQ(result, 0) << "OK without a shop does not end the sheet";
    chooser.cancelButton();
    EXPECT_EQ(result, CPrintshopDlgController::kCancel);
}

TEST(PrintshopChooser, LooksLikeAListOfShops)
{
    CPrintshopDlgController chooser;
    chooser.init(kShops, QStringLiteral("Your card is uploaded as a PDF file to the shop you "
                                        "choose; its order page then opens in your browser."));
    QDialog* sheet = chooser.window();
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet, plenwick::test::kEventTimeoutMs));
    plenwick::test::drainEvents();
    const QImage image = sheet->grab().toImage();
    // An unset and an empty variable both skip the saving. The image is written before the size
    // and colour checks, so it is there to look at when one of those fails.
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/printshop-chooser.png"));
    ASSERT_FALSE(image.isNull());
    // Every description is readable in full, not elided.
    QTableView* table = chooser.printshopList();
    // The view elides a text wider than its cell, so the advance in the table's font must not
    // exceed the cell's width.
    const QFontMetrics metrics(table->font());
    for (int row = 0; row < 2; ++row)
        EXPECT_LE(metrics.horizontalAdvance(cellText(table, row)),
                  table->visualRect(table->model()->index(row, 0)).width());
    EXPECT_FALSE(table->horizontalHeader()->isVisible());
    // Samples every second pixel in both directions. A sheet that painted nothing but its
    // background would give a single colour, so more than four show that something was drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4);
    sheet->close();
}

// The sheet's bar follows the transfer; its Cancel aborts the upload.
TEST(PrintshopUploadSheet, ShowsTheTransferAndCancelStopsIt)
{
    // Declared first so that it is destroyed last, after the upload that talks to it.
    plenwick::test::LoopbackHttpsServer server;
    server.setHandler([](const plenwick::test::LoopbackHttpsServer::Request&) {
        plenwick::test::LoopbackHttpsServer::Reply reply;
        reply.hold = true; // the shop never answers
        return reply;
    });
    // The upload has to accept the loopback server's own certificate. The setting outlives this
    // test, so the last line clears it.
    setPrintshopUploadCAFileForTesting(
        QFile::encodeName(plenwick::test::LoopbackHttpsServer::certificateFile()));
    // The content need not be a PDF here; the size is what counts. The form adds its own headers
    // and boundaries, so the whole body is larger than 3000 bytes.
    const QString file = PrintshopTempFiles::writeUploadFile(QByteArray(3000, 'p'));
    ASSERT_FALSE(file.isEmpty());

    QWidget window;
    window.show();
    CProgressDlgController progress;
    // The bar starts without a range; the transfer's reports must turn it into a determinate one,
    // as checked below.
    progress.setIndeterminate(true);
    progress.beginSheet(&window);
    CPrintshopUpload upload({server.url(QStringLiteral("/order")), file, {}});
    showUploadProgress(&upload, &progress);
    EXPECT_TRUE(progress.cancelButton()->isVisible());
    bool done = false;
    // Starts as the opposite of the expected verdict, so a callback that never stores its value
    // cannot pass.
    bool accepted = true;
    QString failure;
    QObject::connect(&upload, &CPrintshopUpload::finished,
                     [&](bool a, const QByteArray&, const QString& f) {
                         done = true;
                         accepted = a;
                         failure = f;
                     });
    upload.start();
    // From here the shop holds the request without an answer, so the transfer is still open when
    // Cancel is clicked.
    EXPECT_EVENTUALLY_EQ(server.requestCount(), 1);
    EXPECT_EVENTUALLY(progress.doubleValue() > 3000);
    EXPECT_FALSE(progress.isIndeterminate());
    EXPECT_GT(progress.progressIndicator()->value(), 0);

    QTest::mouseClick(progress.cancelButton(), Qt::LeftButton);
    EXPECT_EVENTUALLY(done);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(failure, QStringLiteral("The upload was cancelled."));
    EXPECT_FALSE(progress.cancelButton()->isVisible()) << "nothing left to cancel";
    // The job removes its upload file after a cancelled transfer too, not just after an accepted
    // one.
    EXPECT_FALSE(QFile::exists(file));
    progress.endSheet();
    setPrintshopUploadCAFileForTesting(QByteArray());
}

// Stands in for the browser: it records the addresses given to QDesktopServices. The slot is found
// by name, which needs Q_OBJECT and the .moc include at the end.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(OnlinePrintingPage, OpensTheHttpsPageWithTheParametersEncoded)
{
    // Points the bundle at a folder holding an Info.plist with this address. The address goes into
    // the XML unescaped, so it must not contain & or <.
    const auto useInfo = [](const char* url) {
        const QString res = plenwick::test::tempPath(QStringLiteral("res-%1").arg(qHash(url)));
        QDir().mkpath(res);
        QFile info(res + QStringLiteral("/Info.plist"));
        EXPECT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(QByteArray(R"(<?xml version="1.0"?><plist version="1.0"><dict>)"
                              "<key>QVOnlinePrintingURL</key><string>") +
                   url + "</string></dict></plist>");
        // Closing writes out the buffered text before the bundle is pointed at the folder.
        info.close();
        ApplicationBundle::setResourcesPath(res);
    };
    LinkCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // Catching http as well means that a page opened by mistake would be counted here instead of
    // starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");

    useInfo("https://print.example/cards/");
    // & and = between the parameters stay as they are, while the value is encoded: the space
    // becomes %20, # %23, / %2F and the two UTF-8 bytes of the last letter %C3%A9. A bare # would
    // start the fragment and cut the name short.
    EXPECT_TRUE(gotoPrintShopWithParams(QString::fromUtf8("type=US&name=Jo Ann#2/\xc3\xa9")));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].toEncoded().toStdString(),
              "https://print.example/cards/?type=US&name=Jo%20Ann%232%2F%C3%A9");
    EXPECT_TRUE(catcher.opened[0].fragment().isEmpty()) << "no text reaches the fragment";

    useInfo("http://print.example/cards/");
    EXPECT_FALSE(gotoPrintShopWithParams(QStringLiteral("type=US")));
    useInfo("file:///etc/passwd");
    EXPECT_FALSE(gotoPrintShopWithParams(QStringLiteral("type=US")));
    // Still the one address from the https page: neither refused page reached the catcher.
    EXPECT_EQ(catcher.opened.size(), 1);

    // URL handlers are shared by the whole process and the catcher is a local object, so they are
    // removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ApplicationBundle::setResourcesPath(QString());
}

} // namespace

#include "PrintshopChooserTest.moc"
