#pragma once

// The small progress sheet of a document window: a bar (determinate or
// busy), a line of text and a Cancel button. Printing shows "page i of n"
// in it; the print-shop upload shows its transfer. The bar and the text
// redraw at once when they change, so a caller that updates them from a
// long step on the main thread still shows its progress.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class CProgressDlgController : public QObject
{
    Q_OBJECT

public:
    explicit CProgressDlgController(QObject* parent = nullptr);
    ~CProgressDlgController() override;

    // The sheet's window, made on first use.
    QDialog* window();

    void setMinValue(double value);
    void setMaxValue(double value);
    void incrementBy(double delta);
    void setDoubleValue(double value);
    double doubleValue() const { return m_value; }
    void setIndeterminate(bool indeterminate);
    bool isIndeterminate() const { return m_indeterminate; }
    void setText(const QString& text);
    QString text() const;

    // What Cancel does; without a handler the button is hidden.
    void setCancelHandler(std::function<void()> handler);
    QPushButton* cancelButton();
    QProgressBar* progressIndicator();

    // Shows the sheet window-modal on the window, or closes it.
    void beginSheet(QWidget* window);
    void endSheet();

private:
    void awakeFromNib();
    void applyRange();
    void redraw();

    QPointer<QDialog> m_window;
    QProgressBar* m_progress = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    std::function<void()> m_onCancel;
    double m_min = 0.0;
    double m_max = 100.0;
    double m_value = 0.0;
    bool m_indeterminate = false;
};
