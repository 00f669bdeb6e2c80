#pragma once

// A colour well on screen: a button showing its colour. Clicking it makes its
// well the one the colour panel edits (and brings the panel front); clicking
// it again, or activating another well, lets it go. What the user picks in
// the panel meanwhile arrives as colorPicked.

#include "platform/ui/ColorWell.h"

#include <QToolButton>

namespace platform {

class ColorWellButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorWellButton(QWidget* parent = nullptr, ColorPanel* panel = nullptr);

    ColorWell* well() const { return m_well; }
    QColor color() const { return m_well->color(); }
    void setColor(const QColor& color);
    void deactivate();

    QSize sizeHint() const override;

signals:
    void colorPicked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorWell* m_well;
    ColorPanel* m_panel;
};

} // namespace platform
