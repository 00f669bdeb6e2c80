/*
 * Shows the About window and rolls its credits upwards. The constructor builds the panel once;
 * showPanel() then rewinds the text, queues the timer's start and blocks in a modal run. Each
 * timer tick feeds the scroll bar's value and the tick count through scrollTick() and writes the
 * result back. A key or click on the panel or one of its children becomes pressed(), which
 * hidePanel() turns into the end of the modal run.
 */
#include "app/ui/CCAboutController.h"

#include "environment/ApplicationBundle.h"
#include "platform/text/RtfReader.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

CCAboutPanel::CCAboutPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(40, 40, 40));
    palette.setColor(QPalette::Text, QColor(40, 40, 40));
    setPalette(palette);
}

// The event goes no further, so Escape also leaves through pressed() and not through QDialog's
// reject().
void CCAboutPanel::keyPressEvent(QKeyEvent*)
{
    emit pressed();
}

void CCAboutPanel::mousePressEvent(QMouseEvent*)
{
    emit pressed();
}

// The controller's constructor puts this filter on the panel's children; returning true keeps the
// child from handling the press itself.
bool CCAboutPanel::eventFilter(QObject* object, QEvent* event)
{
    // Presses on the children close the panel as well.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        emit pressed();
        return true;
    }
    return QDialog::eventFilter(object, event);
}

// Works on numbers alone, without a widget. With a text of 500 in a view of 300 the limit is 200:
// y 0 and count 0 give y 0 and count 1, then y 1 and count 2, and so on; at y 200 the result is y
// 0 and count 1. A text that fits has a limit of zero or less and stays at 0.
CCAboutController::Tick CCAboutController::scrollTick(long tickCnt, int y, int textHeight, int viewHeight)
{
    Tick next{y, tickCnt};
    if (tickCnt > 0) {
        const int limit = textHeight - viewHeight;
        if (limit > y) {
            next.y = y + 1;
        } else {
            next.tickCnt = 0;
            next.y = 0;
        }
    }
    ++next.tickCnt;
    return next;
}

QString CCAboutController::versionLine()
{
    return QStringLiteral("Version %1 (v%2)")
        .arg(ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleShortVersionString")),
             ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleVersion")));
}

QString CCAboutController::creditsHtml(const QString& resourcesPath)
{
    QFile file(resourcesPath + QStringLiteral("/Credits.rtf"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const std::optional<platform::text::TextStorage> credits = platform::text::RtfReader::read(file.readAll());
    if (!credits)
        return QString();
    QString html = QStringLiteral("<p>&nbsp;</p>").repeated(6);
    html += credits->document()->toHtml();
    html += QStringLiteral("<p>&nbsp;</p>").repeated(7);
    return html;
}

CCAboutController::CCAboutController()
{
    m_panel = new CCAboutPanel;
    // Closing only hides the panel; the destructor deletes it, and m_textView, a plain pointer
    // into it, must stay valid until then.
    m_panel->setAttribute(Qt::WA_DeleteOnClose, false);
    m_panel->setFixedSize(360, 420);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(8);

    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QApplication::windowIcon().pixmap(72, 72));
    layout->addWidget(icon);
    auto* name = new QLabel(ApplicationBundle::stringForInfoKey(QStringLiteral("NSHumanReadableCompleteName")));
    name->setAlignment(Qt::AlignCenter);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    layout->addWidget(name);

    m_versionField = new QLabel(versionLine());
    m_versionField->setAlignment(Qt::AlignCenter);
    QPalette versionPalette = m_versionField->palette();
    versionPalette.setColor(QPalette::WindowText, QColor(172, 195, 210));
    m_versionField->setPalette(versionPalette);
    layout->addWidget(m_versionField);

    m_textView = new QTextEdit;
    m_textView->setReadOnly(true);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textView->setHtml(creditsHtml(ApplicationBundle::resourcesPath()));
    // setAlignment() acts on the selected paragraphs, so all are selected first; moving the cursor
    // drops the selection and returns to the top.
    m_textView->selectAll();
    m_textView->setAlignment(Qt::AlignHCenter);
    m_textView->moveCursor(QTextCursor::Start);
    // The hidden scroll bar keeps its range and value, and its value is the scrolling position.
    setShowsScroller(false);
    layout->addWidget(m_textView, 1);

    m_copyrightField = new QLabel(ApplicationBundle::stringForInfoKey(QStringLiteral("NSHumanReadableCopyright")));
    m_copyrightField->setAlignment(Qt::AlignCenter);
    QFont small = m_copyrightField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_copyrightField->setFont(small);
    layout->addWidget(m_copyrightField);

    // Comes after the widgets are in the layout, which made them the panel's children; one added
    // later would have no filter.
    for (QWidget* child : m_panel->findChildren<QWidget*>())
        child->installEventFilter(m_panel);
    connect(m_panel, &CCAboutPanel::pressed, this, &CCAboutController::hidePanel);
    m_scrollingTimer.setInterval(kTickMs);
    connect(&m_scrollingTimer, &QTimer::timeout, this, &CCAboutController::scrollOneUnit);
}

CCAboutController::~CCAboutController()
{
    stopScrollingAnimation();
    delete m_panel;
}

void CCAboutController::showPanel()
{
    setScrollAmount(0);
    // The timer runs while the panel is up, inside its modal run.
    QTimer::singleShot(0, this, &CCAboutController::startScrollingAnimation);
    m_panel->exec();
    stopScrollingAnimation();
}

// done() ends exec() in showPanel(), which stops the timer once more; stopping a stopped timer
// does nothing.
void CCAboutController::hidePanel()
{
    stopScrollingAnimation();
    if (m_panel)
        m_panel->done(0);
}

void CCAboutController::startScrollingAnimation()
{
    // A second start must not set the count back in the middle of a run.
    if (m_scrollingTimer.isActive())
        return;
    m_tickCnt = 0;
    m_scrollingTimer.start();
}

void CCAboutController::stopScrollingAnimation()
{
    m_scrollingTimer.stop();
    m_tickCnt = 0;
}

void CCAboutController::scrollOneUnit()
{
    QScrollBar* bar = m_textView->verticalScrollBar();
    // The heights are read anew on each tick, so the limit follows the text's present layout.
    const int textHeight = int(m_textView->document()->size().height());
    const int viewHeight = m_textView->viewport()->height();
    const Tick next = scrollTick(m_tickCnt, bar->value(), textHeight, viewHeight);
    m_tickCnt = next.tickCnt;
    if (next.y != bar->value())
        setScrollAmount(next.y);
}

void CCAboutController::setScrollAmount(int amount)
{
    m_textView->verticalScrollBar()->setValue(amount);
    m_textView->viewport()->update();
}

void CCAboutController::setShowsScroller(bool shows)
{
    m_textView->setVerticalScrollBarPolicy(shows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
