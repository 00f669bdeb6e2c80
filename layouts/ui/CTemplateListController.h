#pragma once

// The application's window for printing several saved designs on the same
// sheets: the user lists design files, gives each a number of cards, picks
// one of the layouts the listed designs use, may calibrate the printer for
// it, and prints them all through the print sheet.
//
// Each design file is loaded once for a print, and that one design stands
// in the print list as many times as it has cards, so that each design is
// one run of the imposition: its per-card fields count 1 … count, and the
// sheet counts designs, not cards. Only ticked rows with cards print. A
// design that cannot be opened is named in an alert that offers to print
// the others.
//
// The window runs modally (showDialog); its frame is kept as "TemplateList".

#include "layouts/CTemplateFormat.h"
#include "layouts/PrintDesign.h"
#include "layouts/PrintSettings.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CPrintDialogController;
class CStepperTableView;
class PrintSheetRunner;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;
class TemplateListModel;

class CTemplateListController : public QObject
{
    Q_OBJECT

public:
    // The one window of the application, made on first use.
    static CTemplateListController* shared();

    explicit CTemplateListController(QObject* parent = nullptr);
    ~CTemplateListController() override;

    // Runs the window modally; when it ends the controls are refreshed and
    // the list stored.
    Q_INVOKABLE void showDialog();
    Q_INVOKABLE void closeDialog();

    // The open panel: shows the chooser of "*.bcard" designs on the window
    // and hands over the chosen paths (none when cancelled). The standard
    // panel is a non-native file dialog that shows packages as files.
    using OpenPanel =
        std::function<void(QWidget* window, std::function<void(const QStringList& paths)> chosen)>;
    static void setOpenPanel(OpenPanel panel);
    static OpenPanel standardOpenPanel();
    // The dialogs of the print and calibration sheets (the platform's
    // unless set).
    void setRunner(PrintSheetRunner* runner) { m_runner = runner; }

    // ---- Actions ----------------------------------------------------------------------
    void onAddTemplate();
    void onRemoveTemplate();
    void onPrint();
    void calibratePrinter();
    void layoutChanged();
    void onDoubleClick();
    // Reads the layouts of the listed designs into the pop-up, selects the
    // first and applies it.
    void updateSummaryField();
    // Enables Remove, Print, Calibrate and the pop-up for a list that is not
    // empty.
    void updateCtrl();

    // ---- State ---------------------------------------------------------------------------
    const std::optional<CTemplateFormat>& defaultLayout() const { return _defaultLayout; }
    const PrintSettings& printInfo() const { return _printInfo; }
    TemplateListModel* model() const { return _templateList; }
    // The print sheet, made once.
    CPrintDialogController* printDialogController();
    // The alert naming the designs that could not be opened, while shown.
    QMessageBox* missingDesignsAlert() const { return m_alert.data(); }

    // ---- Controls (the window is made first) ---------------------------------------------
    QDialog* window();
    QTableView* tableView();
    QPushButton* addButton();
    QPushButton* removeButton();
    QPushButton* printButton();
    QPushButton* calibrateButton();
    QLabel* previewImageView();
    QComboBox* layoutPopUpButton();

private:
    void awakeFromNib();
    void tableViewSelectionDidChange();
    // Each design `count` times, in list order, to the print sheet.
    void beginPrint(const std::vector<std::pair<PrintDesignPtr, int>>& designs);

    QPointer<QDialog> m_window;
    CStepperTableView* _tableView = nullptr;
    QPushButton* _addButton = nullptr;
    QPushButton* _removeButton = nullptr;
    QPushButton* _printButton = nullptr;
    QPushButton* m_calibrateButton = nullptr;
    QLabel* _previewImageView = nullptr;
    QComboBox* _layoutPopUpButton = nullptr;
    TemplateListModel* _templateList = nullptr;
    std::optional<CTemplateFormat> _defaultLayout;
    PrintSettings _printInfo;
    CPrintDialogController* _printDialogController = nullptr;
    PrintSheetRunner* m_runner = nullptr;
    QPointer<QMessageBox> m_alert;
};
