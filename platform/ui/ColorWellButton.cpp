#include "platform/ui/ColorWellButton.h"

#include "platform/ui/ColorPanel.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace platform {

ColorWellButton::ColorWellButton(QWidget* parent, ColorPanel* panel)
    : QToolButton(parent), m_well(new ColorWell(this, panel)), m_panel(panel)
{
    setCheckable(true);
    setAutoRaise(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_well, &ColorWell::colorPicked, this, [this](const QColor& color) {
        update();
        emit colorPicked(color);
    });
    ColorPanel* shown = panel ? panel : ColorPanel::shared();
    connect(shown, &ColorPanel::activeWellChanged, this,
            [this](ColorWell*) { setChecked(m_well->isActive()); });
    connect(this, &QToolButton::clicked, this, [this](bool) {
        if (m_well->isActive()) {
            m_well->deactivate();
        } else {
            m_well->activate();
            ColorPanel* panel = m_panel ? m_panel : ColorPanel::shared();
            panel->orderFront();
        }
        setChecked(m_well->isActive());
    });
}

void ColorWellButton::setColor(const QColor& color)
{
    m_well->setColor(color);
    update();
}

void ColorWellButton::deactivate()
{
    m_well->deactivate();
    setChecked(false);
}

QSize ColorWellButton::sizeHint() const
{
    return QSize(44, 24);
}

void ColorWellButton::paintEvent(QPaintEvent*)
{
    // The checked look follows the well: another well may have taken the panel.
    if (isChecked() != m_well->isActive())
        const_cast<ColorWellButton*>(this)->setChecked(m_well->isActive());
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    const QColor color = m_well->color();
    if (color.alpha() < 255) {
        // A checkerboard under a translucent colour shows how much shows through.
        painter.fillRect(swatch, Qt::white);
        const int cell = 4;
        for (int y = swatch.top(); y <= swatch.bottom(); y += cell)
            for (int x = swatch.left() + ((y - swatch.top()) / cell % 2) * cell; x <= swatch.right();
                 x += 2 * cell)
                painter.fillRect(QRect(x, y, cell, cell).intersected(swatch), QColor(204, 204, 204));
    }
    painter.fillRect(swatch, color);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace platform
