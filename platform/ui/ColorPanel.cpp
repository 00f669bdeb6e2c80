#include "platform/ui/ColorPanel.h"

#include "platform/ui/ActionRouter.h"
#include "platform/ui/ColorWell.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QTimer>

namespace platform {

ColorPanel::ColorPanel(ActionRouter* router, QObject* parent)
    : QObject(parent), m_router(router), m_useSharedRouter(!router)
{
}

ColorPanel::~ColorPanel()
{
    // A shared panel goes with the application object, after the window
    // system is gone: its dialog can no longer be taken down then, and the
    // process is ending anyway.
    if (QCoreApplication::instance())
        delete m_dialog;
}

ColorPanel* ColorPanel::shared()
{
    static QPointer<ColorPanel> panel;
    if (!panel)
        panel = new ColorPanel(nullptr, qApp);
    return panel;
}

QColorDialog* ColorPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog(m_color);
        m_dialog->setObjectName(QStringLiteral("NSColorPanel"));
        m_dialog->setWindowFlags(Qt::Tool);
        m_dialog->setModal(false);
        m_dialog->setOption(QColorDialog::NoButtons, true);
        m_dialog->setOption(QColorDialog::DontUseNativeDialog, true);
        m_dialog->setOption(QColorDialog::ShowAlphaChannel, m_showsAlpha);
        m_dialog->setWindowTitle(QColorDialog::tr("Colors"));
        m_dialog->installEventFilter(this);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
            if (!m_settingColor)
                userPicked(color);
        });
    }
    return m_dialog;
}

void ColorPanel::setColor(const QColor& color)
{
    m_color = color;
    if (m_dialog) {
        m_settingColor = true;
        m_dialog->setCurrentColor(color);
        m_settingColor = false;
    }
}

void ColorPanel::setShowsAlpha(bool shows)
{
    m_showsAlpha = shows;
    if (m_dialog)
        m_dialog->setOption(QColorDialog::ShowAlphaChannel, shows);
}

bool ColorPanel::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

void ColorPanel::orderFront()
{
    QColorDialog* chooser = dialog();
    setColor(m_color);
    chooser->show();
    chooser->raise();
}

void ColorPanel::close()
{
    if (m_dialog)
        m_dialog->hide();
}

void ColorPanel::setActiveWell(ColorWell* well)
{
    if (m_activeWell == well)
        return;
    m_activeWell = well;
    if (well)
        setColor(well->color());
    emit activeWellChanged(well);
}

bool ColorPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden by close() or by the window manager: no well edits a colour
    // the user can no longer see.
    // (The filter watches the dialog alone; it may be on its way out, so it
    // is not looked at through its guard.)
    if (event->type() == QEvent::Hide)
        setActiveWell(nullptr);
    return QObject::eventFilter(watched, event);
}

void ColorPanel::userPicked(const QColor& color)
{
    // The chooser reports a colour in steps (its colour, then its opacity);
    // the colour the turn of the event loop ends with is sent once.
    m_color = color;
    if (m_sendQueued)
        return;
    m_sendQueued = true;
    QTimer::singleShot(0, this, &ColorPanel::sendColor);
}

void ColorPanel::sendColor()
{
    m_sendQueued = false;
    const QColor color = m_color;
    if (m_activeWell) {
        m_activeWell->takeColor(color);
    } else {
        ActionRouter* router = m_useSharedRouter ? ActionRouter::shared() : m_router.data();
        if (router)
            router->perform("changeColor:", this);
    }
    emit colorChanged(color);
}

// --- ColorWell --------------------------------------------------------------

ColorWell::ColorWell(QObject* parent, ColorPanel* panel) : QObject(parent), m_panel(panel) {}

// The panel forgets a destroyed well by itself (it holds it weakly).
ColorWell::~ColorWell() = default;

ColorPanel* ColorWell::panel() const
{
    return m_panel ? m_panel : ColorPanel::shared();
}

void ColorWell::setColor(const QColor& color)
{
    m_color = color;
    if (isActive())
        panel()->setColor(color);
}

bool ColorWell::isActive() const
{
    return panel()->activeWell() == this;
}

void ColorWell::activate()
{
    panel()->setActiveWell(this);
}

void ColorWell::deactivate()
{
    if (isActive())
        panel()->setActiveWell(nullptr);
}

void ColorWell::takeColor(const QColor& color)
{
    m_color = color;
    emit colorPicked(color);
}

} // namespace platform
