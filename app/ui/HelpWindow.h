#pragma once

// Help > "<application> Help": a window that shows the application's read-me,
// the one help text it ships, so that help works without a browser or a help
// viewer. One window for the application, brought to the front each time.

#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // The application's help window, made on first use.
    static HelpWindow* shared();
    // Shows the read-me of the resources (read again, so an updated
    // installation shows its own) and brings the window to the front.
    static void showHelp();

    // The read-me in the resources folder.
    static QString readmePath(const QString& resourcesPath);
    QTextBrowser* textView() const { return m_textView; }

private:
    HelpWindow();
    void load();

    QTextBrowser* m_textView = nullptr;
};
