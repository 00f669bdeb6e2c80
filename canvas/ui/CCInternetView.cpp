/*
 * Follows the selection and shows a web address as rich text in one label. A selection notice runs
 * selectionChanged, which searches the view of the window and passes a new address to setAddress;
 * that keeps the raw string and gives the label an escaped form. A click runs openLink, which
 * works from the stored string and not from the label's link target. isLinkable decides both
 * whether a link is drawn and whether it is opened.
 */
#include "canvas/ui/CCInternetView.h"

#include "canvas/CQVCoreView.h"
#include "canvas/ui/CCDocView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "model/CQVComponent.h"
#include "platform/notifications/NotificationCenter.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

CCInternetView::CCInternetView(QWidget* parent) : QWidget(parent), m_URLField(new QLabel(this))
{
    // Qt does not erase the background with this attribute, so paintEvent must fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 3);
    row->addWidget(m_URLField);
    m_URLField->setTextFormat(Qt::RichText);
    m_URLField->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label then emits linkActivated instead of opening the target itself, which leads a click
    // through openLink.
    m_URLField->setOpenExternalLinks(false);
    // Long addresses stay on one line and are cut at the panel's edge.
    m_URLField->setWordWrap(false);
    // With Ignored the layout may make the label narrower than its text; otherwise a long address
    // would widen the panel.
    m_URLField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_URLField->setAutoFillBackground(false);
    connect(m_URLField, &QLabel::linkActivated, this, [this] { openLink(); });
    m_selectionToken = platform::NotificationCenter::defaultCenter().addObserver(
        kChangeSelectionNotify, QVariant(),
        [this](const platform::Notification&) { selectionChanged(); });
}

CCInternetView::~CCInternetView() = default;

QSize CCInternetView::sizeHint() const
{
    // The 5 is the layout's top and bottom margins, 2 + 3.
    return QSize(200, m_URLField->sizeHint().height() + 5);
}

bool CCInternetView::isLinkable(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    // An address without a scheme, such as "example.com/a", parses as a path with an empty host
    // and so stays plain text.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString CCInternetView::htmlForAddress(const QString& address)
{
    // Quotes are escaped too, so the address cannot end the href attribute early.
    const QString escaped = address.toHtmlEscaped();
    if (!isLinkable(address))
        return escaped;
    return QStringLiteral("<a href=\"") + escaped + QStringLiteral("\">") + escaped +
           QStringLiteral("</a>");
}

void CCInternetView::setAddress(const QString& address)
{
    m_strURL = address;
    m_URLField->setText(htmlForAddress(address));
    m_URLField->setToolTip(address.toHtmlEscaped());
}

void CCInternetView::selectionChanged()
{
    CQVCoreView* qv = m_window ? m_window->qvView() : nullptr;
    if (!qv)
        return;
    QString found;
    for (const CQVComponent* object : qv->selection()) {
        if (!object)
            continue;
        const QString url = object->getWebSiteURL();
        if (!url.isNull()) {
            found = url;
            break;
        }
    }
    // Null means that no object had an address; an empty string that is not null ends the search
    // and blanks the label.
    if (found.isNull() || found == m_strURL)
        return;
    setAddress(found);
}

void CCInternetView::openLink()
{
    // The stored address, checked again: never a link of another scheme.
    if (!isLinkable(m_strURL))
        return;
    // Parsed in the same mode as in isLinkable, so the address opened is the one that was checked.
    QDesktopServices::openUrl(QUrl(m_strURL, QUrl::TolerantMode));
    emit linkOpened(m_strURL);
}

void CCInternetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    // A light-grey frame along the top, right and bottom edges; the rest
    // white.
    painter.fillRect(r, QColor(200, 200, 200));
    painter.fillRect(r.adjusted(0, 1, -1, -1), Qt::white);
}
