// The export save panel and File > Export… end to end: the panel's folder,
// its format pop-up and file type, the export it runs (read back with
// poppler) and the failures it tells. Screenshot.* grabs the panel on a real
// X display (skipped offscreen; PLENWICK_SCREENSHOT_DIR keeps the PNG).

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "app/ui/CCDocumentController.h"
#include "app/ui/CCDocumentSavePanel.h"
#include "barcodes/CQVBarCode.h"
#include "barcodes/Barcode.h"
#include "layouts/ExportOptions.h"
#include "layouts/ui/CCExportAccViewController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "layouts/ui/CPrintDialogController.h"
#include "model/CQVDocument.h"
#include "objects/CQVFileField.h"
#include "objects/CQVText.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/ActionRouter.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <poppler-qt6.h>

namespace {

// The tests write the panel's folders through this shared store before a panel is prepared, and
// read back what an export left there.
platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Puts a document controller behind the shared action router, so a test can export either by
// command or by calling the controller. The export call returns only after its panel has been
// answered, so the code that drives the panel has to be armed first, and results are checked after
// the call. Messages to the user are collected in `alerts` instead of being shown.
class ExportPanelTest : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        controller = std::make_unique<CCDocumentController>();
        controller->setAlertPresenter([this](const QString& title, const QString& text) {
            // Title and text become one entry, so the size of the list is the number of messages
            // and a check can look for a word from either part.
            alerts << title + QLatin1Char(' ') + text;
        });
        // The router is shared and keeps a plain pointer to the controller, which is why TearDown
        // clears it before the controller goes.
        platform::ActionRouter::shared()->setApplicationResponder(controller.get());
        // Type 0 is PDF, the first entry of the format pop-up. The setting is not part of the
        // fixture, so a value left by another test would otherwise decide the first format.
        CAEnvironment::setRecentExportSaveType(0);
    }
    void TearDown() override
    {
        platform::ActionRouter::shared()->setApplicationResponder(nullptr);
        controller.reset();
        // Runs events still posted after the controller is gone, while the base fixture is still
        // in place.
        QCoreApplication::processEvents();
        DocumentWindowFixture::TearDown();
    }

    // A new design of the controller with a text on its front, its window
    // in front.
    CDocument* design()
    {
        CDocument* document = controller->newDocument();
        auto* text = new CQVText(20, 40, 200, 40, nullptr, false);
        text->SetString(CDDString(QStringLiteral("Exported Card")));
        document->qvDocument()->AddObject(text, 0, false, false, 0, nullptr);
        // Commands are resolved from the front window, so without this `saveDocumentTo:` might not
        // reach the new document.
        activate(windowOf(document));
        return document;
    }

    // Runs `drive` on the next file panel once it is shown.
    static std::unique_ptr<plenwick::test::ShownWindowWatch>
    whenPanelOpens(std::function<void(QFileDialog&)> drive)
    {
        // The caller keeps the returned watch until the exporting call is over, then compares its
        // answered() with 1 to prove that the panel came up.
        return plenwick::test::whenShown<QFileDialog>(std::move(drive));
    }
    // The format pop-up of the panel's accessory.
    static QComboBox* formats(QFileDialog& panel)
    {
        // Null is a valid answer here: a plain save panel has no accessory, and the first test
        // checks just that.
        auto* accessory = panel.findChild<QWidget*>(QStringLiteral("exportAccessoryView"));
        return accessory ? accessory->findChild<QComboBox*>() : nullptr;
    }
    // Chooses the format as the user does, then the file, and saves.
    static void exportAs(QFileDialog& panel, int format, const QString& path)
    {
        QComboBox* popUp = formats(panel);
        // On failure ASSERT leaves this helper only, not the test that armed it.
        ASSERT_NE(popUp, nullptr);
        popUp->setCurrentIndex(format);
        // QComboBox emits activated() for a choice by the user, not for setCurrentIndex(), so the
        // signal is sent by hand to reach what listens for it.
        emit popUp->activated(format);
        // The file comes last because the format sets the default suffix: with JPEG chosen,
        // "plain" is then accepted as "plain.jpg".
        plenwick::test::chooseFile(panel, path);
    }

    std::unique_ptr<CCDocumentController> controller;
    QStringList alerts;
};

} // namespace

// Prepares panels without running them, so what is checked is the state before the user acts, plus
// the effect of changing the format.
TEST_F(ExportPanelTest, PanelStartsInTheLastFolderAndItsFormatsSetTheFileType)
{
    const QString exports = plenwick::test::tempPath(QStringLiteral("exports"));
    const QString saves = plenwick::test::tempPath(QStringLiteral("saves"));
    QDir().mkpath(exports);
    QDir().mkpath(saves);
    // The two folders differ, so a panel that takes the wrong one of the two settings is noticed.
    defaults().setObject(exports, QStringLiteral("QVLastExportDirectory"));
    defaults().setObject(saves, QStringLiteral("QVLastSaveDirectory"));
    CAEnvironment::setRecentExportSaveType(2);
    CDocument* document = openDocument(false);

    // This flag decides between the export and the save form of the panel, so it has to be set
    // before prepareSavePanel.
    document->setExport(true);
    // Each round takes a new panel for the same document. Formats appended to a reused pop-up
    // would make 8 entries in the second round instead of 4.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QFileDialog panel;
        ASSERT_TRUE(CCDocumentSavePanel::prepareSavePanel(*document, panel));
        // Canonical paths make the comparison hold when the temporary folder is reached through a
        // symbolic link. They are empty for a missing folder, which is why both folders are
        // created first.
        EXPECT_EQ(QFileInfo(panel.directory().absolutePath()).canonicalFilePath(),
                  QFileInfo(exports).canonicalFilePath());
        QComboBox* popUp = formats(panel);
        ASSERT_NE(popUp, nullptr);
        ASSERT_EQ(popUp->count(), 4) << "refilled, not added to";
        EXPECT_EQ(popUp->itemText(0), QStringLiteral("PDF"));
        EXPECT_EQ(popUp->itemData(3).toString(), ExportOptions::kFormatJPEG);
        EXPECT_EQ(popUp->currentIndex(), 2) << "the recent export type";
        EXPECT_EQ(panel.defaultSuffix(), QStringLiteral("tiff"));
        // The name typed so far follows the format.
        panel.selectFile(QStringLiteral("card.tiff"));
        popUp->setCurrentIndex(3);
        emit popUp->activated(3);
        EXPECT_EQ(panel.defaultSuffix(), QStringLiteral("jpg"));
        // The extension is replaced, not added: card.tiff turns into card.jpg, not card.tiff.jpg.
        // The field is found by the object name Qt gives it in its own file dialog.
        EXPECT_EQ(panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("card.jpg"));
        EXPECT_EQ(CAEnvironment::recentExportSaveType(), 3);
        // Choosing JPEG stored type 3, and the next round again expects to start at 2.
        CAEnvironment::setRecentExportSaveType(2);
    }
    EXPECT_EQ(document->findChildren<CCExportAccViewController*>().size(), 1)
        << "one accessory controller per document";
    // The JPEG options are in the defaults although this test has exported nothing.
    EXPECT_TRUE(defaults().objectForKey(QStringLiteral("QVExportJPEGOptions")).isValid());

    // A save starts in the save folder and has no accessory.
    document->setExport(false);
    QFileDialog save;
    ASSERT_TRUE(CCDocumentSavePanel::prepareSavePanel(*document, save));
    EXPECT_EQ(QFileInfo(save.directory().absolutePath()).canonicalFilePath(),
              QFileInfo(saves).canonicalFilePath());
    EXPECT_EQ(formats(save), nullptr);
}

// Runs four exports of one document, and their order matters: the last check counts the files of
// all of them, and the size set for the third also applies to the fourth.
TEST_F(ExportPanelTest, ExportCommandWritesTheChosenFormatAndTellsFailures)
{
    CDocument* document = design();
    const QString folder = plenwick::test::tempPath(QStringLiteral("out"));
    QDir().mkpath(folder);
    const QString pdf = folder + QStringLiteral("/card.pdf");
    platform::ActionRouter* router = platform::ActionRouter::shared();
    // The document itself answers the command, ahead of the controller set as application
    // responder.
    ASSERT_EQ(router->targetForCommand("saveDocumentTo:"), document);

    // Taken before the export, because only a change caused by the export counts, not the state
    // that adding the text left.
    const bool edited = document->isDocumentEdited();
    auto panel = whenPanelOpens([pdf](QFileDialog& panel) { exportAs(panel, 0, pdf); });
    EXPECT_TRUE(router->perform("saveDocumentTo:"));
    ASSERT_EQ(panel->answered(), 1) << "the export panel was not shown";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    const std::unique_ptr<Poppler::Document> reader = Poppler::Document::load(pdf);
    ASSERT_TRUE(reader);
    ASSERT_GE(reader->numPages(), 1);
    // An empty rectangle asks poppler for the text of the whole page.
    EXPECT_TRUE(reader->page(0)->text(QRectF()).contains(QStringLiteral("Exported Card")));
    // A flag left on would make the next save open as an export, with the export folder and the
    // format options.
    EXPECT_FALSE(document->isExport()) << "the export flag ends with the export";
    EXPECT_EQ(document->isDocumentEdited(), edited) << "an export is a copy";
    EXPECT_EQ(QFileInfo(defaults().stringForKey(QStringLiteral("QVLastExportDirectory")))
                  .canonicalFilePath(),
              QFileInfo(folder).canonicalFilePath());

    // A name without extension gets the format's; JPEG is a JPEG.
    panel = whenPanelOpens(
        [folder](QFileDialog& panel) { exportAs(panel, 3, folder + QStringLiteral("/plain")); });
    // From here the controller is called directly, without the router, and has to bring up the
    // same panel.
    EXPECT_TRUE(controller->saveDocumentTo(document));
    ASSERT_EQ(panel->answered(), 1) << "the export panel was not shown";
    EXPECT_EQ(QImage(folder + QStringLiteral("/plain.jpg"), "JPEG").isNull(), false);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Untitled.jpg"))) << "the typed name is used";

    // A card too large to render is refused with a message, nothing written.
    document->qvDocument()->setDocumentSizeX(10000, 0, false);
    const QString tiff = folder + QStringLiteral("/huge.tiff");
    panel = whenPanelOpens([tiff](QFileDialog& panel) { exportAs(panel, 2, tiff); });
    // The panel is answered first and the refusal follows, so the call returns false with one
    // message recorded.
    EXPECT_FALSE(controller->saveDocumentTo(document));
    ASSERT_EQ(panel->answered(), 1) << "the export panel was not shown";
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("pixels"))) << alerts[0].toStdString();
    EXPECT_FALSE(QFile::exists(tiff));

    // Cancel writes nothing and says nothing.
    alerts.clear();
    panel = whenPanelOpens([](QFileDialog& panel) { panel.reject(); });
    // The document is still too large, so the empty list also shows that its size is not judged
    // when no file was chosen.
    EXPECT_FALSE(controller->saveDocumentTo(document));
    ASSERT_EQ(panel->answered(), 1) << "the export panel was not shown";
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "card.pdf and plain.jpg, no more";
}

TEST_F(ExportPanelTest, ScreenshotOfThePanelWithItsOptions)
{
    // Checked before a window is made, as the picture is taken from the screen itself.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display";
    const QByteArray keep = qgetenv("PLENWICK_SCREENSHOT_DIR");
    const QString folder = keep.isEmpty() ? plenwick::test::tempPath(QStringLiteral("shots"))
                                          : QString::fromLocal8Bit(keep);
    QDir().mkpath(folder);
    // Only a name is typed later, so the file lands in the folder the panel starts in, where the
    // test then looks for it.
    defaults().setObject(folder, QStringLiteral("QVLastExportDirectory"));
    CDocument* document = design();

    // As the user does: the panel opens on the window, the name is typed,
    // Save is pressed.
    QImage shot;
    bool accessoryInside = false;
    // The lambda fills `shot` and `accessoryInside` by reference while saveDocumentTo is running.
    // Both are declared before the watch and so outlive it.
    auto panelWatch = whenPanelOpens([&](QFileDialog& panel) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, plenwick::test::kEventTimeoutMs))
            << "the export panel did not come on screen";
        // Lets pending layout and painting finish, so that the geometry and the picture are those
        // of the complete panel.
        plenwick::test::drainEvents();
        QWidget* accessory = panel.findChild<QWidget*>(QStringLiteral("exportAccessoryView"));
        // Being visible does not exclude being cut off, so the accessory's rectangle is mapped
        // into the panel and must lie wholly inside. In a panel 400 high, an accessory at 380 with
        // a height of 60 would reach 440 and fail.
        accessoryInside =
            accessory && accessory->isVisible() &&
            panel.rect().contains(QRect(accessory->mapTo(&panel, QPoint(0, 0)), accessory->size()));
        shot = panel.screen()->grabWindow(panel.winId()).toImage();
        auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Without this the typed characters would be added to a name already in the field.
        name->clear();
        QTest::keyClicks(name, QStringLiteral("typed card"));
        for (QPushButton* button : panel.findChildren<QPushButton*>()) {
            // The ampersand marks the keyboard mnemonic, so "&Save" has to match as well.
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Save")) {
                button->click();
                return;
            }
        }
        // With no Save button found, closing the panel lets the waiting call return, and the test
        // fails instead of hanging.
        panel.reject();
    });
    EXPECT_TRUE(controller->saveDocumentTo(document));
    ASSERT_EQ(panelWatch->answered(), 1) << "the export panel was not shown";
    EXPECT_TRUE(accessoryInside) << "the export options show inside the panel";
    ASSERT_FALSE(shot.isNull());
    shot.save(folder + QStringLiteral("/export-panel.png"));

    // The recent type is PDF: the typed name got its extension.
    const std::unique_ptr<Poppler::Document> reader =
        Poppler::Document::load(folder + QStringLiteral("/typed card.pdf"));
    ASSERT_TRUE(reader);
    // PDF pages are measured at 72 points to the inch, so 144 dpi draws each point as 2 pixels.
    reader->page(0)->renderToImage(144, 144).save(folder + QStringLiteral("/exported-card.png"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

namespace {

// Answers the barcode alert once it is shown, with the button whose text
// starts with `button`; records its text.
std::unique_ptr<plenwick::test::ShownWindowWatch> whenBarcodeAlertShows(const QString& button,
                                                                        QString* shown)
{
    // `button` is copied because the caller's string may be gone when the alert appears. `shown`
    // is only a pointer, so its string has to outlive the watch.
    return plenwick::test::whenShownNamed(
        QStringLiteral("barcodeOutputAlert"), [button, shown](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            ASSERT_NE(box, nullptr);
            *shown = box->text() + QLatin1Char('\n') + box->informativeText();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text().startsWith(button)) {
                    b->click();
                    return;
                }
            }
            // The failure is recorded, but the alert is still dismissed, or the call that shows it
            // would keep waiting.
            ADD_FAILURE() << "the barcode alert has no button " << button.toStdString();
            plenwick::test::dismiss(*box);
        });
}

} // namespace

// Arms the alert and the panel separately, to show which of them a command reaches: the alert
// comes first, and Cancel there ends the command.
TEST_F(ExportPanelTest, BarcodesThatWouldComeOutBlankAreToldBeforePrintAndExport)
{
    CDocument* document = design();
    // Passes the QR Code's check of its length but is too long for the
    // symbol at its error correction level.
    auto* qr = new CQVBarCode(barcodeTypeQRCode, 20, 100);
    // The byte 0xE9 is neither a digit nor in the QR alphanumeric set, so each one takes a full
    // byte. The largest symbol at level M holds 2331 bytes, so 2400 is 69 too many, while level L
    // would still take them.
    qr->getBarcode()->setDataValue(std::string(2400, '\xE9'));
    ASSERT_EQ(qr->barcode()->dataValue().size(), 2400u);
    document->qvDocument()->AddObject(qr, 0, false, false, 0, nullptr);
    // A data-file field exports its first record, as the first card prints it.
    auto* field = new CQVFileField(nullptr);
    // Two different records make it visible if the export takes the wrong one or both.
    field->setDataArray(QVariantList{QStringLiteral("First Record"), QStringLiteral("Second Record")});
    field->SetOrigin(20, 10);
    field->SetSize(200, 24);
    document->qvDocument()->AddObject(field, 0, false, false, 0, nullptr);
    platform::ActionRouter* router = platform::ActionRouter::shared();

    // Cancel stops the export before the panel.
    QString shown;
    bool panelOpened = false;
    auto alert = whenBarcodeAlertShows(QStringLiteral("Cancel"), &shown);
    // Should the panel open against expectation, it is rejected at once, so the command returns
    // and the flag tells of it.
    auto panelWatch = whenPanelOpens([&panelOpened](QFileDialog& panel) {
        panelOpened = true;
        panel.reject();
    });
    router->perform("saveDocumentTo:");
    ASSERT_EQ(alert->answered(), 1) << "the barcode alert was not shown";
    // No panel came, so this watch is still waiting; it is ended before its flag is read.
    panelWatch.reset();
    EXPECT_TRUE(shown.contains(QStringLiteral("QR Code"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("too long"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2331"))) << shown.toStdString();
    EXPECT_FALSE(panelOpened);

    // Going on exports, and the field shows its first record.
    const QString pdf = plenwick::test::tempPath(QStringLiteral("records.pdf"));
    // Cleared so that the later check for text can only be met by the second alert.
    shown.clear();
    alert = whenBarcodeAlertShows(QStringLiteral("Export"), &shown);
    panelWatch = whenPanelOpens([pdf](QFileDialog& panel) { exportAs(panel, 0, pdf); });
    EXPECT_TRUE(router->perform("saveDocumentTo:"));
    ASSERT_EQ(alert->answered(), 1) << "the barcode alert was not shown";
    ASSERT_EQ(panelWatch->answered(), 1) << "the export panel was not shown";
    EXPECT_FALSE(shown.isEmpty());
    const std::unique_ptr<Poppler::Document> reader = Poppler::Document::load(pdf);
    ASSERT_TRUE(reader);
    const QString text = reader->page(0)->text(QRectF());
    EXPECT_TRUE(text.contains(QStringLiteral("First Record"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Second Record")));
    // The record was filled in for the output only; the field in the document must not keep it.
    EXPECT_TRUE(field->GetTextData().isEmpty()) << "the canvas keeps showing the label";

    // Printing asks the same before its sheet opens.
    QWidget* window = windowOf(document);
    alert = whenBarcodeAlertShows(QStringLiteral("Cancel"), &shown);
    router->perform("printDocument:");
    ASSERT_EQ(alert->answered(), 1) << "the barcode alert was not shown before printing";
    // The print controller would be a child of the window, so finding none shows that Cancel came
    // before the sheet was built.
    EXPECT_EQ(window->findChild<CPrintDialogController*>(), nullptr);
}

