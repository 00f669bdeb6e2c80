/*
 * Shows the progress of a PDF export and passes on the wish to stop it. install() gives
 * CCPDFWriteOperation a factory for these windows. runLoop() holds its caller in a nested event
 * loop until endLoop() ends it, and pageNumbersChanged() refreshes label and bar from the
 * inherited page numbers. The button and reject() both end in cancel(), which leaves the window
 * open.
 */
#include "layouts/ui/CCPDFExportProgressController.h"

#include "foundation/LocalizedStringHook.h"
#include "layouts/CCPDFWriteOperation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromUtf8(key));
}

} // namespace

CCPDFExportProgressController::CCPDFExportProgressController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CCPDFExportProgressController"));
    setWindowTitle(QApplication::applicationDisplayName());
    setModal(true);

    m_pageLabel = new QLabel(cc("Page"), this);
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("pageNumber"));
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(260);
    m_cancel = new QPushButton(cc("Cancel"), this);
    // Without this, Return would press Cancel, since push buttons in a dialog are auto-default.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CCPDFExportProgressController::cancel);

    auto* line = new QHBoxLayout;
    line->addWidget(m_pageLabel);
    line->addWidget(m_number, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    pageNumbersChanged();
}

CCPDFExportProgressController::~CCPDFExportProgressController() = default;

std::unique_ptr<CCPDFExportProgressController> CCPDFExportProgressController::progressController()
{
    return std::make_unique<CCPDFExportProgressController>(QApplication::activeWindow());
}

void CCPDFExportProgressController::install()
{
    CCPDFWriteOperation::setProgressFactory(
        []() -> std::unique_ptr<CCPDFExportProgress> { return progressController(); });
}

// Counts from the start of the range: pages 5 to 9 with page 7 current read "3 of 5", and the bar
// stands at 2 of 5. Raising high to at least low keeps std::clamp valid, which needs ordered
// bounds.
void CCPDFExportProgressController::pageNumbersChanged()
{
    const int low = lowPageNumber();
    const int high = std::max(low, highPageNumber());
    const int current = std::clamp(currentPageNumber(), low, high);
    m_number->setText(tr("%1 of %2").arg(current - low + 1).arg(high - low + 1));
    // The bar fills as pages are finished.
    m_bar->setRange(0, high - low + 1);
    m_bar->setValue(current - low);
}

void CCPDFExportProgressController::cancel()
{
    CCPDFExportProgress::cancel();
    m_cancel->setEnabled(false);
}

void CCPDFExportProgressController::runLoop()
{
    exec();
}

// done() does not pass through reject(), so this ends exec() although reject() refuses to close.
void CCPDFExportProgressController::endLoop()
{
    done(QDialog::Accepted);
}

void CCPDFExportProgressController::reject()
{
    // The window stays until the worker has stopped.
    cancel();
}
