#pragma once

// The progress window of a PDF export: "Page" with the page being written
// within the export's range, and Cancel. It is modal while the worker
// writes; Cancel (or Escape, or closing the window) only asks the worker to
// stop before the next page, and the window closes when the worker is done.

#include "layouts/CCPDFExportProgress.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

class CCPDFExportProgressController : public QDialog, public CCPDFExportProgress
{
    Q_OBJECT

public:
    explicit CCPDFExportProgressController(QWidget* parent = nullptr);
    ~CCPDFExportProgressController() override;

    // A new window, parented to the active window when there is one.
    static std::unique_ptr<CCPDFExportProgressController> progressController();
    // Makes every PDF export show this window (call once at start-up).
    static void install();

    QLabel* pageLabel() const { return m_pageLabel; }
    QLabel* pageNumberLabel() const { return m_number; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_bar; }

    void pageNumbersChanged() override;

public slots:
    void cancel();

protected:
    void runLoop() override;
    void endLoop() override;
    void reject() override;

private:
    QLabel* m_pageLabel = nullptr;
    QLabel* m_number = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
