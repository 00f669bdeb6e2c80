/*
 * Drives a bar, a text line and a Cancel button in a dialog that is built on first need. The
 * minimum, maximum, value and busy flag live in the controller, so they can be set before there is
 * a window; awakeFromNib() applies them once the bar exists. Each change of them runs through
 * applyRange(), which turns the value into bar steps. beginSheet() shows the dialog and endSheet()
 * closes it, while Cancel and Escape only call the handler and leave the closing to the caller.
 */
#include "layouts/ui/CProgressDlgController.h"

#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The bar counts in thousandths of the range, so that fractional values
// still move it.
constexpr int kSteps = 1000;

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

// A progress sheet ends only through its controller: Escape cancels the
// work as the button does, it does not just hide the sheet.
class ProgressDialog : public QDialog
{
public:
    explicit ProgressDialog(std::function<void()> onEscape) : m_onEscape(std::move(onEscape)) {}
    // QDialog sends Escape and the window's close box here. The base method is not called, because
    // it would hide the dialog while the work goes on.
    void reject() override
    {
        if (m_onEscape)
            m_onEscape();
    }

private:
    std::function<void()> m_onEscape;
};

} // namespace

CProgressDlgController::CProgressDlgController(QObject* parent) : QObject(parent) {}

CProgressDlgController::~CProgressDlgController()
{
    // The dialog is made without a parent, so it is deleted here. If something else destroyed it
    // first, the QPointer is null and the delete does nothing.
    delete m_window.data();
}

QDialog* CProgressDlgController::window()
{
    if (!m_window)
        awakeFromNib();
    return m_window;
}

void CProgressDlgController::awakeFromNib()
{
    // Escape is ignored while Cancel is disabled, so disabling the button blocks both ways of
    // cancelling.
    auto* dialog = new ProgressDialog([this] {
        if (m_onCancel && m_cancel && m_cancel->isEnabled())
            m_onCancel();
    });
    dialog->setObjectName(QStringLiteral("ProgressRes"));
    dialog->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(dialog);
    m_text = new QLabel(dialog);
    m_text->setWordWrap(true);
    m_progress = new QProgressBar(dialog);
    m_progress->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(dialog);
    m_cancel = buttons->addButton(pw("Cancel"), QDialogButtonBox::RejectRole);
    // The handler may have been set before the window was made, when setCancelHandler() had no
    // button to show.
    m_cancel->setVisible(bool(m_onCancel));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    layout->addWidget(m_text);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
    m_window = dialog;
    applyRange();
}

// Places the value as a fraction of the range: with 0 to 100, a value of 25.5 gives 0.255 and so
// step 255 of 1000. Values outside the range stop at its ends, and an empty or reversed range
// shows 0 instead of dividing by it.
void CProgressDlgController::applyRange()
{
    if (!m_progress)
        return;
    if (m_indeterminate) {
        // An equal minimum and maximum of 0 is how QProgressBar is told to show its busy state.
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, kSteps);
    const double span = m_max - m_min;
    const double fraction = span > 0.0 ? std::clamp((m_value - m_min) / span, 0.0, 1.0) : 0.0;
    m_progress->setValue(int(std::lround(fraction * kSteps)));
}

void CProgressDlgController::redraw()
{
    // repaint() paints at once, where update() would wait for the event loop that a long step on
    // this thread keeps from running.
    if (m_progress)
        m_progress->repaint();
}

void CProgressDlgController::setMinValue(double value)
{
    m_min = value;
    applyRange();
}

void CProgressDlgController::setMaxValue(double value)
{
    m_max = value;
    applyRange();
}

void CProgressDlgController::incrementBy(double delta)
{
    // Adds to the value as it was set, not to the clamped position of the bar.
    setDoubleValue(m_value + delta);
}

void CProgressDlgController::setDoubleValue(double value)
{
    // NaN or an infinity would pass through the fraction into lround(), which has no usable result
    // for them, so the old value stays.
    if (!std::isfinite(value))
        return;
    m_value = value;
    applyRange();
    redraw();
}

void CProgressDlgController::setIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    applyRange();
    redraw();
}

void CProgressDlgController::setText(const QString& text)
{
    // The label exists only once the window does.
    window();
    m_text->setText(text);
    m_text->repaint();
}

QString CProgressDlgController::text() const
{
    return m_text ? m_text->text() : QString();
}

void CProgressDlgController::setCancelHandler(std::function<void()> handler)
{
    m_onCancel = std::move(handler);
    if (m_cancel)
        m_cancel->setVisible(bool(m_onCancel));
}

QPushButton* CProgressDlgController::cancelButton()
{
    window();
    return m_cancel;
}

QProgressBar* CProgressDlgController::progressIndicator()
{
    window();
    return m_progress;
}

void CProgressDlgController::beginSheet(QWidget* parentWindow)
{
    QDialog* dialog = window();
    // Each call starts with a working Cancel, even if the button was disabled during earlier work.
    if (m_cancel)
        m_cancel->setEnabled(true);
    if (dialog->isVisible())
        return;
    platform::Sheet::open(parentWindow, dialog);
}

void CProgressDlgController::endSheet()
{
    // done() is used because reject() is overridden and would call the cancel handler instead of
    // closing.
    if (m_window && m_window->isVisible())
        m_window->done(0);
}
