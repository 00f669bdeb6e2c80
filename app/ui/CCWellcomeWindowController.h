#pragma once

// The welcome window: what the video tutorials are, a button that opens them
// in the user's web browser, and whether the window opens at start-up. No
// page of the web is loaded into the application: the tutorials' address
// (the information key "PWTutorialURL", https only) is handed to the
// browser, and so is every link of the local page.

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;
class QTextBrowser;

class CCWellcomeWindowController : public QObject
{
    Q_OBJECT

public:
    static CCWellcomeWindowController* sharedWellcomeWindow();
    CCWellcomeWindowController();
    ~CCWellcomeWindowController() override;

    // Opens an address outside the application (the system browser).
    using LinkOpener = std::function<bool(const QUrl& url)>;
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

    // The address of the tutorials; empty when the setting is no https address.
    static QUrl tutorialUrl();
    static QUrl tutorialUrlFrom(const QString& setting);

    // Shows the window, centred, with the local page.
    Q_INVOKABLE void showWindow(QObject* sender = nullptr);
    // Opens the tutorials in the browser; false when there is no safe address.
    bool openTutorials();
    // Opens a link of the page in the browser (https and mailto only).
    bool openLink(const QUrl& url);
    // The check box's action.
    void setNeedShowWindow(bool show);

    QWidget* window();
    QCheckBox* showAtStartCheckBox() const { return m_isShowWindowCheck; }
    QPushButton* tutorialsButton() const { return m_tutorialsButton; }
    QTextBrowser* pageView() const { return m_page; }

private:
    void buildWindow();

    LinkOpener m_opener;
    QPointer<QWidget> m_window;
    QTextBrowser* m_page = nullptr;
    QCheckBox* m_isShowWindowCheck = nullptr;
    QPushButton* m_tutorialsButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
