/*
 * Opens the print sheet and the calibration sheet for a document. printDocument goes from the
 * barcode question to the private copies, then to the settings, and last to a sheet that is looked
 * up by name under the window, or made there, and reused. A refusal, a failed copy or a sheet
 * still printing ends the call without opening anything. calibratePrinter shares the document's
 * layout and print settings and writes the chosen printer back when its sheet ends.
 */
#include "layouts/ui/CDocumentPrinting.h"

#include "document/CDocument.h"
#include "barcodes/ui/BarcodeOutputAlert.h"
#include "layouts/CPrintingView.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/ui/CDocumentLayout.h"
#include "layouts/ui/CDocumentPrintDesign.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/CPrinterCalibrate.h"
#include "model/CQVDocument.h"
#include "platform/defaults/UserDefaults.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace {

// The sheet gets this object name when it is made and is found again by it, so both uses have to
// agree.
const char* const kSheetName = "PlenwickPrintSheet";

} // namespace

int CDocumentPrinting::recentPrintSide()
{
    const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(
        CPrintDialogController::kRecentPrintSide);
    if (!stored.isValid())
        return CPrintingView::kPrintSideFront;
    const qint64 side = platform::UserDefaults::integerValue(stored);
    // Stored settings can hold any number, so only the four known sides pass. The comparison is
    // made on the 64-bit value, before the cast, so that a large number cannot be cut down to a
    // valid side.
    switch (side) {
    case CPrintingView::kPrintSideFront:
    case CPrintingView::kPrintSideBack:
    case CPrintingView::kPrintSideBoth:
    case CPrintingView::kPrintSideDuplex:
        return int(side);
    default:
        return CPrintingView::kPrintSideFront;
    }
}

void CDocumentPrinting::printDocument(CDocument& document, QWidget* window,
                                      const std::vector<MergePersonPtr>& persons, int addressType,
                                      PrintSheetRunner* runner, std::optional<int> printSide)
{
    const CQVDocument* model = document.qvDocument();
    if (!model)
        return;
    // Barcodes that would print blank or with a corrected digit are told
    // before the sheet opens.
    if (!BarcodeOutputAlert::confirm(window, *model, BarcodeOutputAlert::Job::Print))
        return;
    QString error;
    std::vector<PrintDesignPtr> designs =
        CDocumentPrintDesign::designsFor({&document}, persons, addressType, &error);
    if (designs.empty()) {
        qWarning().noquote() << QStringLiteral("The document cannot be printed: %1").arg(error);
        return;
    }
    PrintSettings settings = CDocumentLayout::printInfo(document);
    // The print sheet later takes the name of the print job from this entry.
    settings.dictionary.insert(PrintSettings::kDocumentTitle, document.displayName());

    // The top-level window owns the sheet, whichever of its widgets was passed. Without a window
    // the document itself is the owner, so the sheet goes with it.
    QObject* owner = window ? static_cast<QObject*>(window->window()) : &document;
    auto* sheet = owner->findChild<CPrintDialogController*>(QString::fromLatin1(kSheetName),
                                                            Qt::FindDirectChildrenOnly);
    if (!sheet) {
        sheet = new CPrintDialogController(owner);
        sheet->setObjectName(QString::fromLatin1(kSheetName));
    }
    // A running pass still draws from the sheet's current designs, so the ones just made are
    // dropped.
    if (sheet->isPrinting())
        return;
    // This is set on each opening because the sheet is reused; a null runner brings back the
    // standard one after a call that used another.
    sheet->setRunner(runner);
    sheet->showPanelModalForWindow(window, std::move(designs), settings,
                                   CTemplateFormat::initFromDocument(*model), int(persons.size()),
                                   addressType, printSide.value_or(recentPrintSide()));
}

void CDocumentPrinting::calibratePrinter(CDocument& document, QWidget* window,
                                         PrintSheetRunner* runner)
{
    const CQVDocument* model = document.qvDocument();
    if (!model)
        return;
    auto sheet = std::make_shared<CPrinterCalibrate>(CTemplateFormat::initFromDocument(*model),
                                                     CDocumentLayout::printInfo(document));
    // The document can be closed while the sheet is open, so the handler checks it. The sheet is
    // captured as a shared pointer and so lives until the handler has read its printer.
    QPointer<CDocument> target(&document);
    CPrinterCalibrate::beginSheet(
        window, sheet,
        [target, sheet](int) {
            // An empty name means no printer was chosen and leaves the document's printer as it
            // is. The return code plays no part in this.
            if (target && !sheet->printInfo().printerName.isEmpty())
                CDocumentLayout::printInfo(*target).printerName = sheet->printInfo().printerName;
        },
        runner);
}
