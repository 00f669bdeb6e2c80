/*
 * Shows a local HTML page in a small window and passes links on to the system browser. Clicks in
 * the page and the tutorials button meet in one replaceable opener function, which is called after
 * the address has passed a test of its scheme. The tutorials' address is read from the
 * application's information dictionary. The window is built at the first request and kept after
 * closing, so showing it again refreshes its check box from the setting.
 */
#include "app/ui/CCWellcomeWindowController.h"

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "foundation/BindingGlue.h"
#include "foundation/ui/GUIBinder.h"
#include "platform/strings/StringTable.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

} // namespace

CCWellcomeWindowController* CCWellcomeWindowController::sharedWellcomeWindow()
{
    // The guarded pointer turns null if the controller is deleted, and the next call then makes a
    // new one instead of returning a dangling pointer.
    static QPointer<CCWellcomeWindowController> shared;
    if (!shared)
        shared = new CCWellcomeWindowController;
    return shared;
}

CCWellcomeWindowController::CCWellcomeWindowController()
    : m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

CCWellcomeWindowController::~CCWellcomeWindowController()
{
    // The window has no parent widget, so it is deleted here; if it was never built the pointer is
    // null and nothing happens.
    delete m_window;
}

QUrl CCWellcomeWindowController::tutorialUrl()
{
    return tutorialUrlFrom(ApplicationBundle::stringForInfoKey(QStringLiteral("PWTutorialURL")));
}

QUrl CCWellcomeWindowController::tutorialUrlFrom(const QString& setting)
{
    // Strict mode makes malformed text an invalid URL instead of repairing it. Another scheme or a
    // missing host gives an empty URL, which is invalid too, so callers need to test nothing but
    // isValid().
    const QUrl url(setting, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QUrl();
    return url;
}

QWidget* CCWellcomeWindowController::window()
{
    if (!m_window)
        buildWindow();
    return m_window;
}

void CCWellcomeWindowController::buildWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("WellcomeWindow"));
    m_window->setWindowTitle(formatWithAppName(cc("%@ Video Tutorials")));
    m_window->resize(560, 420);
    auto* layout = new QVBoxLayout(m_window);

    m_page = new QTextBrowser;
    // Links leave the application for the browser; nothing loads in here.
    m_page->setOpenLinks(false);
    m_page->setOpenExternalLinks(false);
    QFile page(ApplicationBundle::resourcesPath() + QStringLiteral("/error_tutorial_page.html"));
    // If the page cannot be read the view stays empty, and the rest of the window still works.
    if (page.open(QIODevice::ReadOnly))
        m_page->setHtml(QString::fromUtf8(page.readAll()));
    // With link opening switched off above, the view still emits this signal, and openLink decides
    // what happens to the address.
    connect(m_page, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { openLink(url); });
    layout->addWidget(m_page, 1);

    m_tutorialsButton = new QPushButton(cc("Open Video Tutorials"));
    m_tutorialsButton->setEnabled(tutorialUrl().isValid());
    connect(m_tutorialsButton, &QPushButton::clicked, this, [this] { openTutorials(); });
    auto* center = new QHBoxLayout;
    center->addStretch(1);
    center->addWidget(m_tutorialsButton);
    center->addStretch(1);
    layout->addLayout(center);

    auto* bottom = new QHBoxLayout;
    m_isShowWindowCheck = new QCheckBox(formatWithAppName(cc("Show this window when %@ opens")));
    m_isShowWindowCheck->setChecked(CCEnvironment::isNeedShowWellcomeWindow());
    // Connected after the first setChecked, so building the window does not write the setting
    // back.
    connect(m_isShowWindowCheck, &QCheckBox::toggled, this, [this](bool on) { setNeedShowWindow(on); });
    m_closeButton = new QPushButton;
    setLable(cc("Close"), m_closeButton);
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, m_window, &QWidget::close);
    bottom->addWidget(m_isShowWindowCheck);
    bottom->addStretch(1);
    bottom->addWidget(m_closeButton);
    layout->addLayout(bottom);
}

void CCWellcomeWindowController::showWindow(QObject*)
{
    QWidget* shown = window();
    // The window is kept between showings and the setting may have changed meanwhile, so the box
    // is read afresh.
    m_isShowWindowCheck->setChecked(CCEnvironment::isNeedShowWellcomeWindow());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame is centred in the available area, which leaves out desktop panels, and move()
        // places the frame's top left corner.
        QRect frame = shown->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        shown->move(frame.topLeft());
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

bool CCWellcomeWindowController::openTutorials()
{
    const QUrl url = tutorialUrl();
    if (!url.isValid()) {
        qWarning().noquote() << "The address of the video tutorials is no https address; nothing opened.";
        return false;
    }
    // An empty function can be set as the opener, and calling it would throw; the test turns that
    // case into false.
    return m_opener && m_opener(url);
}

bool CCWellcomeWindowController::openLink(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return m_opener && m_opener(url);
    // Mail addresses have no host, so they are tested apart from https.
    if (url.scheme() == QLatin1String("mailto"))
        return m_opener && m_opener(url);
    // A private scheme by which the page can refer to the tutorials without holding their address:
    // whatever follows the scheme is ignored and the configured address is opened.
    if (url.scheme() == QLatin1String("tutorials"))
        return openTutorials();
    qWarning().noquote() << "Link not opened:" << url.toDisplayString();
    return false;
}

void CCWellcomeWindowController::setNeedShowWindow(bool show)
{
    CCEnvironment::setNeedShowWellcomeWindow(show);
}
