/*
 * A two-tab button whose checked state mirrors the window's background-editing flag. A press first
 * reads the flag again, tests the pointer position against it, asks the window to change and then
 * shows what the window reports, so the window owns the state. Painting picks one of two pictures
 * by the checked state.
 */
#include "canvas/ui/BackgoundForegroundButton.h"

#include "canvas/ui/CanvasImages.h"
#include "canvas/ui/ICanvasWindow.h"

#include <QMouseEvent>
#include <QPainter>

BackgoundForegroundButton::BackgoundForegroundButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

BackgoundForegroundButton::~BackgoundForegroundButton() = default;

void BackgoundForegroundButton::setWindowController(ICanvasWindow* window)
{
    m_window = window;
    syncWithWindow();
}

QSize BackgoundForegroundButton::sizeHint() const
{
    const QSize size = CanvasImages::sizeOfImage(QStringLiteral("tab_background"));
    return size.isEmpty() ? QSize(40, 15) : size;
}

// For a width of 40 the tabs meet at 15: with value false a press between 15 and 33 toggles, with
// true one between 2 and 15. Exactly 15 does nothing in either state.
bool BackgoundForegroundButton::pressToggles(double x, double width, bool value)
{
    if (x <= 2.0 || x >= width - 7.0)
        return false;
    const double middle = width / 2.0 - 5.0;
    return value ? x < middle : x > middle;
}

void BackgoundForegroundButton::syncWithWindow()
{
    setChecked(m_window && m_window->editBackgroundMode());
    update();
}

void BackgoundForegroundButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();
    // The layer may have changed elsewhere since the last paint, and the hit test depends on the
    // current one.
    syncWithWindow();
    if (!pressToggles(event->position().x(), width(), isChecked()))
        return;
    const bool background = !isChecked();
    if (m_window)
        m_window->setEditBackgroundMode(background);
    // The window may refuse (no controller): show what it holds.
    if (m_window)
        syncWithWindow();
    else
        setChecked(background);
    emit clicked(isChecked());
}

// The press has already done the work and emitted clicked; accepting the release keeps it from
// travelling on to the parent.
void BackgoundForegroundButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void BackgoundForegroundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap picture = CanvasImages::imageNamed(
        isChecked() ? QStringLiteral("tab_background") : QStringLiteral("tab_foreground"));
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
}
