/*
 * Paints the window's current side as the button's title and lets a two-entry menu change it. A
 * menu choice passes through chooseSide to the window and back through syncWithWindow, so the
 * title is read from the window again rather than assumed from the click. The window pointer is
 * not owned, and a side changed elsewhere shows only after syncWithWindow or another repaint.
 */
#include "canvas/ui/FirstSecondSideButton.h"

#include "canvas/ui/CanvasImages.h"
#include "canvas/ui/ICanvasWindow.h"
#include "platform/strings/StringTable.h"

#include <QMenu>
#include <QPainter>

using platform::localized;

namespace {

QString sideTitle(int id)
{
    if (id == 0)
        return localized(QStringLiteral("cc"), QStringLiteral("Front"));
    if (id == 1)
        return localized(QStringLiteral("cc"), QStringLiteral("Back (MainWindowItem)"));
    return QString();
}

} // namespace

FirstSecondSideButton::FirstSecondSideButton(QWidget* parent)
    : QToolButton(parent), m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    small.setPointSizeF(10);
    setFont(small);
    for (int id = 0; id < 2; ++id) {
        QAction* action = m_menu->addAction(sideTitle(id));
        action->setData(id);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] { chooseSide(id); });
    }
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        // −1 matches no entry's id, so without a window neither entry is ticked. setChecked does
        // not emit triggered, so refreshing the ticks here cannot call chooseSide.
        const int side = m_window ? m_window->currentSide() : -1;
        for (QAction* action : m_menu->actions())
            action->setChecked(action->data().toInt() == side);
    });
    setMenu(m_menu);
    setFixedSize(sizeHint());
}

FirstSecondSideButton::~FirstSecondSideButton() = default;

void FirstSecondSideButton::setWindowController(ICanvasWindow* window)
{
    m_window = window;
    syncWithWindow();
}

QSize FirstSecondSideButton::sizeHint() const
{
    const QSize size = CanvasImages::sizeOfImage(QStringLiteral("toggle_background"));
    return size.isEmpty() ? QSize(60, 15) : size;
}

QString FirstSecondSideButton::selectedTitle() const
{
    return m_window ? sideTitle(m_window->currentSide()) : QString();
}

void FirstSecondSideButton::chooseSide(int id)
{
    // Other ids leave the window's side alone, but the sync still runs and shows the window's own
    // side again.
    if (m_window && (id == 0 || id == 1))
        m_window->setCurrentSide(id);
    syncWithWindow();
}

void FirstSecondSideButton::syncWithWindow()
{
    setText(selectedTitle());
    update();
}

void FirstSecondSideButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    const QPixmap background = CanvasImages::imageNamed(QStringLiteral("toggle_background"));
    if (!background.isNull())
        painter.drawPixmap(r, background);
    // The title, centred and cut at the end when it is too long, a little
    // left of centre to keep clear of the arrow of the picture.
    const QRect box = r.adjusted(2, 0, -10, 0);
    // With the fallback size of 60 by 15 the box spans x from 2 to 50, which centres the title at
    // 26 instead of 30.
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QString title = fontMetrics().elidedText(selectedTitle(), Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignCenter, title);
}
