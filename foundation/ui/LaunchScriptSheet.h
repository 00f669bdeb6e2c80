#pragma once

// The progress sheet of background tasks: a status line, a progress bar and
// a Cancel button. The sheet cannot be closed by the user while its task
// runs: closing it (Escape, the window's close button) asks the task to stop,
// like Cancel, and the sheet goes away when the task has returned.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class LaunchScriptSheet : public QDialog
{
    Q_OBJECT

public:
    explicit LaunchScriptSheet(QWidget* parent = nullptr);

    QProgressBar* progress() const { return m_progress; }
    QLabel* statusText() const { return m_statusText; }
    QPushButton* abortButton() const { return m_abortButton; }

    // Lets the next close go through (the task has finished).
    void finish();

signals:
    void cancelRequested();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* m_progress;
    QLabel* m_statusText;
    QPushButton* m_abortButton;
    bool m_finishing = false;
};
