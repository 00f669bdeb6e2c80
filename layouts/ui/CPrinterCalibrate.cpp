/*
 * Edits calibration values per printer in a sheet and prints the page they are read from. The
 * constructor loads the stored entries into _dict, selectPrinter shows the chosen printer's entry,
 * and edits go back into _dict through setPrinterValues, so switching printers keeps what was
 * typed. btnOK hands the entries to CCEnvironment; cancelling drops them with the sheet. Each
 * button ends in endWith, and the handler in beginSheet then reports the code or prints the page
 * and opens the same sheet again. The controls exist once window() has run, so the accessors call
 * it first.
 */
#include "layouts/ui/CPrinterCalibrate.h"

#include "environment/CCEnvironment.h"
#include "layouts/CPrintingView.h"
#include "layouts/CalibrationEntry.h"
#include "layouts/PrintJob.h"
#include "layouts/ui/PrintSheetRunner.h"
#include "layouts/ui/PrinterList.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

// Escape cancels, as the Cancel button does; a plain dialog would end with
// 0, which is OK here.
class CalibrationDialog : public QDialog
{
public:
    explicit CalibrationDialog(std::function<void()> onCancel) : m_onCancel(std::move(onCancel)) {}
    // QDialog's own reject is left out: btnCancel ends the sheet through done with kCancel, which
    // does not come back here.
    void reject() override { m_onCancel(); }

private:
    std::function<void()> m_onCancel;
};

} // namespace

CPrinterCalibrate::CPrinterCalibrate(const CTemplateFormat& layout, const PrintSettings& printInfo,
                                     QObject* parent)
    : QObject(parent), _layout(layout), _printInfo(printInfo)
{
    const QVariant stored =
        platform::UserDefaults::standardUserDefaults().objectForKey(kCalibrationKey);
    // A stored value of another type leaves the working copy empty.
    if (stored.typeId() == QMetaType::QVariantMap)
        _dict = stored.toMap();
}

CPrinterCalibrate::~CPrinterCalibrate()
{
    // The sheet may go while its window ends (the caller lets go of it in
    // the end handler): the window goes once that is over.
    if (_window)
        _window->deleteLater();
}

QDialog* CPrinterCalibrate::window()
{
    if (!_window)
        awakeFromNib();
    return _window;
}

void CPrinterCalibrate::awakeFromNib()
{
    auto* dialog = new CalibrationDialog([this] { btnCancel(); });
    dialog->setObjectName(QStringLiteral("Print"));
    dialog->setWindowTitle(pw("Printer Calibration"));
    _window = dialog;

    _printerListPopUp = new QComboBox(dialog);
    // A value set from an entry is clamped to the range and rounded to two decimals, so 1.234
    // shows as 1.23 and goes back into the entry that way.
    const auto field = [dialog] {
        auto* box = new QDoubleSpinBox(dialog);
        box->setRange(-CalibrationEntry::kLimit, CalibrationEntry::kLimit);
        box->setDecimals(2);
        box->setSingleStep(0.1);
        box->setSuffix(QStringLiteral(" mm"));
        // valueChanged comes while the user types, so the working copy does not wait for the field
        // to lose focus.
        box->setKeyboardTracking(true);
        return box;
    };
    _horizontalEdit = field();
    _verticalEdit = field();
    _scaleEdit = field();
    _scaleCheck = new QCheckBox(pw("Correct the scale"), dialog);

    auto* intro = new QLabel(pw("Print the calibration page on plain paper, hold it against a "
                                "sheet of the stock and enter the offsets read on its scales."),
                             dialog);
    intro->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(pw("Printer:"), _printerListPopUp);
    form->addRow(pw("Horizontal:"), _horizontalEdit);
    form->addRow(pw("Vertical:"), _verticalEdit);
    form->addRow(QString(), _scaleCheck);
    form->addRow(pw("Scale:"), _scaleEdit);

    auto* buttons = new QDialogButtonBox(dialog);
    m_printPage = buttons->addButton(pw("Print Calibration Page"), QDialogButtonBox::ActionRole);
    m_cancel = buttons->addButton(pw("Cancel"), QDialogButtonBox::RejectRole);
    m_ok = buttons->addButton(pw("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CPrinterCalibrate::btnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CPrinterCalibrate::btnCancel);
    connect(m_printPage, &QPushButton::clicked, this, &CPrinterCalibrate::printSheet);
    connect(_printerListPopUp, &QComboBox::activated, this, &CPrinterCalibrate::selectPrinter);
    connect(_horizontalEdit, &QDoubleSpinBox::valueChanged, this,
            &CPrinterCalibrate::horizontalEdit);
    connect(_verticalEdit, &QDoubleSpinBox::valueChanged, this, &CPrinterCalibrate::verticalEdit);
    connect(_scaleEdit, &QDoubleSpinBox::valueChanged, this, &CPrinterCalibrate::scaleEdit);
    connect(_scaleCheck, &QCheckBox::clicked, this, &CPrinterCalibrate::scaleCheck);

    const PrinterList::Printers printers = PrinterList::available();
    m_knownPrinters = printers.names;
    _printerListPopUp->addItems(printers.names);
    const QString shown = PrinterList::resolve(printers, _printInfo.printerName);
    if (!shown.isEmpty())
        _printerListPopUp->setCurrentText(shown);
    // setCurrentText sends no activated signal, so the first printer's entry is loaded by hand.
    selectPrinter();
}

QComboBox* CPrinterCalibrate::printerListPopUp()
{
    window();
    return _printerListPopUp;
}
QDoubleSpinBox* CPrinterCalibrate::horizontalField()
{
    window();
    return _horizontalEdit;
}
QDoubleSpinBox* CPrinterCalibrate::verticalField()
{
    window();
    return _verticalEdit;
}
QDoubleSpinBox* CPrinterCalibrate::scaleField()
{
    window();
    return _scaleEdit;
}
QCheckBox* CPrinterCalibrate::scaleCheckBox()
{
    window();
    return _scaleCheck;
}
QPushButton* CPrinterCalibrate::okButton()
{
    window();
    return m_ok;
}
QPushButton* CPrinterCalibrate::cancelButton()
{
    window();
    return m_cancel;
}
QPushButton* CPrinterCalibrate::printPageButton()
{
    window();
    return m_printPage;
}

// Shows the printer's entry from the working copy. Fields the layout does not allow still show
// their value but are disabled.
void CPrinterCalibrate::selectPrinter()
{
    const QString printer = _printerListPopUp->currentText();
    const CalibrationEntry entry = CalibrationEntry::fromVariant(_dict.value(printer));
    {
        // Without the blockers, setting the first field would write it under the new printer's
        // name together with the previous printer's other two values.
        const QSignalBlocker h(_horizontalEdit);
        const QSignalBlocker v(_verticalEdit);
        const QSignalBlocker s(_scaleEdit);
        _horizontalEdit->setValue(entry.horizontal);
        _verticalEdit->setValue(entry.vertical);
        _scaleEdit->setValue(entry.scale);
    }
    _horizontalEdit->setEnabled(_layout.hasCalHorizontal());
    _verticalEdit->setEnabled(_layout.hasCalVertical());
    // Must come before scaleCheck, which reads the box to enable the scale field and to fill the
    // entry.
    _scaleCheck->setChecked(entry.scaleEnabled);
    // Also writes the shown values, so that a printer without an entry gets
    // one with them.
    scaleCheck();
    _scaleCheck->setEnabled(_layout.hasCalScale());
    if (!_layout.hasCalScale())
        _scaleEdit->setEnabled(false);
    if (!printer.isEmpty() && m_knownPrinters.contains(printer))
        _printInfo.printerName = printer;
}

void CPrinterCalibrate::horizontalEdit()
{
    setPrinterValues();
}

void CPrinterCalibrate::verticalEdit()
{
    setPrinterValues();
}

void CPrinterCalibrate::scaleEdit()
{
    setPrinterValues();
}

void CPrinterCalibrate::scaleCheck()
{
    // Switching the correction off disables the field but keeps its number in the entry, so
    // switching it on again brings the number back.
    _scaleEdit->setEnabled(_scaleCheck->isChecked() && _layout.hasCalScale());
    setPrinterValues();
}

// Replaces the printer's whole entry from the controls, disabled ones included. With no printer
// selected nothing is written, which keeps an entry with an empty name out of the working copy.
void CPrinterCalibrate::setPrinterValues()
{
    if (!_printerListPopUp || _printerListPopUp->currentIndex() < 0)
        return;
    const QString printer = _printerListPopUp->currentText();
    if (printer.isEmpty())
        return;
    CalibrationEntry entry;
    entry.horizontal = _horizontalEdit->value();
    entry.vertical = _verticalEdit->value();
    entry.scale = _scaleEdit->value();
    entry.scaleEnabled = _scaleCheck->isChecked();
    _dict.insert(printer, entry.toVariant());
}

void CPrinterCalibrate::btnOK()
{
    // A field being edited is committed first; one holding a value it
    // refuses keeps the sheet open.
    for (QDoubleSpinBox* box : {_horizontalEdit, _verticalEdit, _scaleEdit}) {
        // An empty field or a lone minus sign counts as refused. Disabled fields are passed over,
        // since the user could not correct them.
        if (box->isEnabled() && !box->hasAcceptableInput()) {
            box->setFocus();
            QApplication::beep();
            return;
        }
    }
    for (QDoubleSpinBox* box : {_horizontalEdit, _verticalEdit, _scaleEdit})
        box->interpretText();
    setPrinterValues();
    // Writes each printer in the working copy, not just the shown one: after editing A and then B
    // both are stored, along with the entries loaded at the start.
    for (auto it = _dict.cbegin(); it != _dict.cend(); ++it)
        CCEnvironment::setCalibrationSettings(it.value(), it.key());
    endWith(kOK);
}

void CPrinterCalibrate::btnCancel()
{
    endWith(kCancel);
}

void CPrinterCalibrate::printSheet()
{
    endWith(kPrintCalibrationPage);
}

// A visible dialog ends through done, and the handler from beginSheet emits ended; emitting here
// too would announce the end twice. Without a visible window that handler does not run, so the
// signal is sent directly.
void CPrinterCalibrate::endWith(int code)
{
    if (_window && _window->isVisible())
        _window->done(code);
    else
        emit ended(code);
}

// The handler's copy of the shared pointer keeps the sheet alive while it is open. The runner is
// held by reference, so it must outlive the sheet and its print dialog. A null sheet returns
// without calling onEnd.
void CPrinterCalibrate::beginSheet(QWidget* parentWindow, std::shared_ptr<CPrinterCalibrate> sheet,
                                   std::function<void(int)> onEnd, PrintSheetRunner* runner)
{
    if (!sheet)
        return;
    PrintSheetRunner& dialogs = runner ? *runner : PrintSheetRunner::standard();
    QPointer<QWidget> window(parentWindow);
    platform::Sheet::open(parentWindow, sheet->window(),
                          [window, sheet, onEnd, &dialogs](int code) {
                              emit sheet->ended(code);
                              // Listeners of ended also hear the code for the calibration page,
                              // while onEnd waits for the final one: page, page, OK emits 2, 2, 0
                              // and calls onEnd once with 0.
                              if (code != kPrintCalibrationPage) {
                                  if (onEnd)
                                      onEnd(code);
                                  return;
                              }
                              // The same sheet object is passed on, so its fields keep their
                              // values. The parent is a guarded pointer because it may go while
                              // the print dialog is up.
                              sheet->printCalibrationPage(window, dialogs, [=, &dialogs] {
                                  beginSheet(window, sheet, onEnd, &dialogs);
                              });
                          });
}

void CPrinterCalibrate::printCalibrationPage(QWidget* parentWindow, PrintSheetRunner& runner,
                                             std::function<void()> done)
{
    PrintSettings settings = _printInfo;
    settings.copies = 1;
    // Shared with the callback below, which may run after this method has returned.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!settings.printerName.isEmpty())
        printer->setPrinterName(settings.printerName);
    printer->setFullPage(true);
    printer->setPageLayout(settings.pageLayout());
    // Comes after setPageLayout, which would bring its own margins back. The page is to be placed
    // from the paper's edge, where the offsets are measured.
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer->setCopyCount(1);
    QPointer<QWidget> window(parentWindow);
    QPointer<CPrinterCalibrate> self(this);
    runner.runPrintDialog(
        parentWindow, *printer, [self, window, printer, settings, &runner, done](bool accepted) {
            if (accepted && self) {
                // One page, drawn at once.
                std::unique_ptr<CPrintingView> view =
                    CPrintingView::initForCalibrateWithLayout(self->_layout, settings, true);
                PrintJob job(*view);
                const bool ok = job.run(*printer);
                if (!ok || printer->printerState() == QPrinter::Error) {
                    const QString reason = job.lastError().isEmpty()
                                               ? pw("The printing system refused the job.")
                                               : job.lastError();
                    runner.reportFailure(window, pw("The calibration page could not be printed."),
                                         reason);
                }
            }
            // Also runs after a declined dialog or a failed job, so the user gets the sheet back
            // in those cases too.
            if (self && done)
                done();
        });
}
