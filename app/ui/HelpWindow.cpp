/*
 * Shows the read-me in a single window that is made on demand and kept. Each showHelp call finds
 * that window, loads the text again from disk and then brings the window forward, so a failure to
 * load is visible at once in place of the text.
 */
#include "app/ui/HelpWindow.h"

#include "environment/ApplicationBundle.h"
#include "foundation/BindingGlue.h"
#include "foundation/LocalizedStringHook.h"
#include "platform/text/RtfReader.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

HelpWindow* HelpWindow::shared()
{
    // Closing hides the window; it goes with the application.
    static QPointer<HelpWindow> window;
    // The guarded pointer turns null if the window is destroyed, and the next call makes a new
    // one.
    if (!window)
        window = new HelpWindow;
    return window;
}

void HelpWindow::showHelp()
{
    HelpWindow* window = shared();
    window->load();
    window->show();
    window->raise();
    window->activateWindow();
}

// With "/opt/app" and the bundle name "Cards" the path is "/opt/app/readme/Cards Read Me.rtf".
QString HelpWindow::readmePath(const QString& resourcesPath)
{
    // Named after the product, whatever the running program is called.
    return resourcesPath + QStringLiteral("/readme/") +
           ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleName")) +
           QStringLiteral(" Read Me.rtf");
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(formatWithAppName(localizedString(QStringLiteral("cc"), QStringLiteral("%@ Help"))));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new QTextBrowser(this);
    m_textView->setObjectName(QStringLiteral("helpText"));
    m_textView->setOpenExternalLinks(true);
    layout->addWidget(m_textView);
    resize(620, 560);
}

void HelpWindow::load()
{
    const QString path = readmePath(ApplicationBundle::resourcesPath());
    QFile file(path);
    QString error;
    std::optional<platform::text::TextStorage> text;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else
        text = platform::text::RtfReader::read(file.readAll(), &error);
    if (text) {
        // The text storage ends with this function, so the browser gets its content as HTML and
        // not the document itself.
        m_textView->setHtml(text->document()->toHtml());
        return;
    }
    // Said in the window itself: the user asked for help and sees why none is shown.
    m_textView->setPlainText(tr("The help text \"%1\" cannot be shown: %2").arg(path, error));
}
