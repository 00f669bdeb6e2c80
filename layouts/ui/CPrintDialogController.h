#pragma once

// The print sheet of a document window (or of the several-designs window):
// the number of cards, the start position on the first sheet, the printer,
// the sides, cut marks and dotted card edges, raster or vector printing and
// text as outlines, a zoomable preview of every sheet that the user drags
// by hand, and the Print button.
//
// The sheet keeps up to four imposition views (raster and vector, front
// and back) and shows one. Print ends the sheet with 1 and prints the shown
// view through the print dialog: in one pass, duplex, or for both sides on
// a simplex printer in two passes with a prompt to turn the paper between
// them. The pages are drawn on a worker thread behind the window's progress
// sheet (page i of n, Cancel). The sheet is closed while the worker draws,
// and the views draw only their own copies of the designs, so nothing else
// touches what the worker draws.
//
// Printing to a file keeps both passes in one file; a printer gets one job
// per pass, so that the fronts come out before the user turns them.

#include "layouts/CTemplateFormat.h"
#include "layouts/PrintDesign.h"
#include "layouts/PrintSettings.h"
#include "layouts/PrintSheetModel.h"
#include "layouts/ui/PrintPreviewWidget.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CAScrollView;
class CPrintingView;
class CProgressDlgController;
class PrintPassPrintable;
class PrintSheetRunner;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QThread;
class QWidget;

class CPrintDialogController : public QObject
{
    Q_OBJECT

public:
    // The user-defaults keys the sheet writes.
    static inline const QString kRecentPrintSide = QStringLiteral("QVRecentPrintSide");
    static inline const QString kVectorPrinting = QStringLiteral("QVVectorPrinting");
    static inline const QString kDrawGlyphPath = QStringLiteral("QVDrawGlyphPath");
    // The return codes of the sheet.
    static constexpr int kPrint = 1;
    static constexpr int kCancel = 0;
    // The zoom slider's range in percent.
    static constexpr int kMinZoom = 100;
    static constexpr int kMaxZoom = 400;

    explicit CPrintDialogController(QObject* parent = nullptr);
    ~CPrintDialogController() override;

    // The dialogs the sheet asks through; the platform's unless set.
    void setRunner(PrintSheetRunner* runner);
    // The largest photo list of a picture on the front or back of the
    // design that takes its image from a source (0 for none): the default
    // card count of a single design.
    static int largestPhotoList(PrintDesign& design);
    // The duplex mode preset for duplex printing: the backs are mirrored
    // about the vertical centre line, which on portrait paper is a turn
    // about the long edge and on landscape paper about the short edge.
    static int duplexModeFor(const QSizeF& paper);

    // Prepares and begins the sheet on the window. The designs are the
    // job's own copies (one entry per printed design, an entry repeated for
    // a design printed again; with persons the first is merged per person).
    // Without designs the sheet does not open.
    void showPanelModalForWindow(QWidget* window, std::vector<PrintDesignPtr> documentList,
                                 const PrintSettings& printInfo, const CTemplateFormat& layout,
                                 int personCount, int addressType, int printSide);
    // The first showing of the sheet: the sides offered and the first view.
    void windowDidBecomeKey();

    // ---- Actions ----------------------------------------------------------------------
    void copies();
    void copiesStep();
    void startFrom();
    void startFromStep();
    void currentPage();
    void currentPageStep();
    void cutLines();
    void dotMarks();
    void printAsRaster();
    void textToCurves();
    void setPrinter();
    void sidePopUpButton();
    void sidePrintingPerSheetCheckButton();
    void setZoom();
    void Print();
    void Cancel();
    // Typing in the number fields: tags 101 (count), 102 (start), 103 (page).
    void controlTextDidChange(int tag, const QString& text);

    // ---- State ---------------------------------------------------------------------------
    // The shown view switched out of preview mode, holding the sheet's print
    // information; null before the first showing.
    CPrintingView* printView();
    CPrintingView* shownView() const { return _imageView.get(); }
    const PrintSettings& printInfo() const { return _printInfo; }
    int printSide() const { return _printSide; }
    int documentCount() const;
    bool isPrinting() const { return m_worker != nullptr; }

    void loadImageViewCached(bool fresh, int printSide);
    void updatePageCount();
    void updateDoubleSidedAttentionWithSheets(int sheets);

    // ---- Controls (the window is made first) -------------------------------------------
    QDialog* window();
    QSpinBox* copiesEdit();
    QSpinBox* startFromEdit();
    QSpinBox* pageEdit();
    QCheckBox* cutLineCheck();
    QCheckBox* dotMarkCheck();
    QCheckBox* rasterCheck();
    QCheckBox* textToCurvesCheck();
    QCheckBox* sidePrintingPerSheetCheck();
    QComboBox* sidePopUp();
    QComboBox* printerList();
    QSlider* zoomSlider();
    QLabel* peopleCountText();
    QLabel* cardsPerPageText();
    QLabel* layoutText();
    QLabel* pageCountText();
    QLabel* doubleSidedAttentionText();
    QLabel* printerNote();
    QLabel* summaryNote();
    QStackedWidget* sideMemoTabView();
    QString sideMemoTab() const;
    QPushButton* printButton();
    CAScrollView* scrollView();
    PrintPreviewWidget* previewWidget() const { return m_preview.data(); }
    CProgressDlgController* progress();

signals:
    // The sheet ended with its return code.
    void sheetEnded(int returnCode);
    // A print that began has ended: printed (possibly only the fronts when
    // the user declined the backs), cancelled, or failed with the reason.
    void printingEnded(bool printed, const QString& error);

private:
    struct PassResult;

    void awakeFromNib();
    void startAnimation();
    void stopAnimation();
    void applyControlsToView();
    void updatePrintEnabled();
    void showSideNotes();
    std::shared_ptr<CPrintingView> makeView(int printSide, bool raster);
    void printDialogSheetDidEnd(int returnCode);
    void startPass(bool backPass);
    void passDidEnd(const PassResult& result);
    void askForBackSide();
    void finishPrinting(bool printed, const QString& error);
    bool turnPaperFromWorker();
    void stopWorker();

    QPointer<QDialog> m_window;
    QPointer<QWidget> m_parentWindow;
    QSpinBox* _copiesEdit = nullptr;
    QSpinBox* _startFromEdit = nullptr;
    QSpinBox* _pageEdit = nullptr;
    QCheckBox* _cutLineCheck = nullptr;
    QCheckBox* _dotMarkCheck = nullptr;
    QCheckBox* _rasterCheck = nullptr;
    QCheckBox* _textToCurvesCheck = nullptr;
    QLabel* _peopleCountText = nullptr;
    QLabel* _cardsPerPageText = nullptr;
    QLabel* _layoutText = nullptr;
    QLabel* _pageCount = nullptr;
    CAScrollView* _scrollView = nullptr;
    QSlider* _zoom = nullptr;
    QProgressBar* _progress = nullptr;
    QLabel* _progress_caption = nullptr;
    QComboBox* _sidePopUpButton = nullptr;
    QStackedWidget* _sideMemoTabView = nullptr;
    QLabel* _doubleSidedAttentionTextView = nullptr;
    QCheckBox* _sidePrintingPerSheetCheckButton = nullptr;
    QComboBox* _printerList = nullptr;
    QLabel* m_printerNote = nullptr;
    QLabel* m_summaryNote = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    std::shared_ptr<CPrintingView> _imageView;
    PrintViewCache m_cache;
    QPointer<PrintPreviewWidget> m_preview;

    CTemplateFormat _format;
    std::vector<PrintDesignPtr> _documentList;
    PrintSettings _printInfo;
    int _personCount = 0;
    int _at = 1;
    int _printSide = 0;
    bool _bAllowViewBothSides = false;
    bool _bSidePrintingPerSheet = false;

    PrintSheetRunner* m_runner = nullptr;
    CProgressDlgController* m_progressSheet = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::shared_ptr<PrintPassPrintable> m_pass;
    QThread* m_worker = nullptr;
    bool m_stopping = false;
    // The worker's question to turn the paper, answered on the main thread.
    struct TurnPaperRequest;
    std::shared_ptr<TurnPaperRequest> m_turnPaper;
};
