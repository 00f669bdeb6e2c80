#pragma once

// The printer calibration sheet: per printer a horizontal and a vertical
// shift and the offset read at the last row (for the scale correction), in
// millimetres as measured on the printed calibration page, and whether the
// scale correction is on. The sheet edits a working copy of the store
// "QVCalibration"; only OK writes it. "Print Calibration Page" ends the
// sheet with 2: beginSheet then prints the page and opens the sheet again
// with the values still shown.
//
// Each field takes numbers in the user's locale within ±50 mm; what it
// refuses keeps OK from closing the sheet.

#include "layouts/CTemplateFormat.h"
#include "layouts/PrintSettings.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

class PrintSheetRunner;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QPushButton;
class QWidget;

class CPrinterCalibrate : public QObject
{
    Q_OBJECT

public:
    static inline const QString kCalibrationKey = QStringLiteral("QVCalibration");
    // The return codes of the sheet.
    static constexpr int kOK = 0;
    static constexpr int kCancel = 1;
    static constexpr int kPrintCalibrationPage = 2;

    // initWithLayout: keeps the layout and print information and copies the
    // stored calibrations (none when absent or not a dictionary).
    CPrinterCalibrate(const CTemplateFormat& layout, const PrintSettings& printInfo,
                      QObject* parent = nullptr);
    ~CPrinterCalibrate() override;

    // Shows the sheet on the window. Code 2 prints the calibration page
    // through the runner's print dialog and begins the sheet again; the
    // other codes end it and go to onEnd.
    static void beginSheet(QWidget* window, std::shared_ptr<CPrinterCalibrate> sheet,
                           std::function<void(int returnCode)> onEnd = {},
                           PrintSheetRunner* runner = nullptr);

    // The sheet's window, made (with the printers listed and the print
    // information's printer shown) on first use.
    QDialog* window();

    // ---- Actions ----------------------------------------------------------------------
    void selectPrinter();
    void horizontalEdit();
    void verticalEdit();
    void scaleEdit();
    void horizontalStep() { horizontalEdit(); }
    void verticalStep() { verticalEdit(); }
    void scaleStep() { scaleEdit(); }
    void scaleCheck();
    // Stores the working copy and ends with 0, unless a field holds a value
    // it refuses (the sheet then stays open).
    void btnOK();
    void btnCancel();
    void printSheet();
    // Writes the shown values into the working copy for the selected printer.
    void setPrinterValues();

    const QVariantMap& workingCopy() const { return _dict; }
    const PrintSettings& printInfo() const { return _printInfo; }
    const CTemplateFormat& layout() const { return _layout; }

    // ---- Controls (the window is made first) ---------------------------------------------
    QComboBox* printerListPopUp();
    QDoubleSpinBox* horizontalField();
    QDoubleSpinBox* verticalField();
    QDoubleSpinBox* scaleField();
    QCheckBox* scaleCheckBox();
    QPushButton* okButton();
    QPushButton* cancelButton();
    QPushButton* printPageButton();

signals:
    void ended(int returnCode);

private:
    void awakeFromNib();
    void endWith(int code);
    // Prints the calibration page, then calls done.
    void printCalibrationPage(QWidget* window, PrintSheetRunner& runner,
                              std::function<void()> done);

    QPointer<QDialog> _window;
    QComboBox* _printerListPopUp = nullptr;
    QDoubleSpinBox* _horizontalEdit = nullptr;
    QDoubleSpinBox* _verticalEdit = nullptr;
    QDoubleSpinBox* _scaleEdit = nullptr;
    QCheckBox* _scaleCheck = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_printPage = nullptr;
    CTemplateFormat _layout;
    PrintSettings _printInfo;
    QVariantMap _dict;
    QStringList m_knownPrinters;
};
