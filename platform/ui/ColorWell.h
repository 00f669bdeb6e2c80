#pragma once

// A colour well as the colour panel sees it: a colour and whether the well is
// the one the panel edits. A widget that shows a well owns one of these; a
// window controller may keep one in no window, only to show a colour in the
// panel. At most one well is active at a time (activation is exclusive).

#include <QColor>
#include <QObject>

namespace platform {

class ColorPanel;

class ColorWell : public QObject
{
    Q_OBJECT

public:
    // A panel of null means the shared colour panel.
    explicit ColorWell(QObject* parent = nullptr, ColorPanel* panel = nullptr);
    ~ColorWell() override;

    QColor color() const { return m_color; }
    // Sets the colour; an active well shows it in the panel. Emits nothing.
    void setColor(const QColor& color);

    bool isActive() const;
    // Makes this the panel's one active well and shows its colour there.
    void activate();
    void deactivate();

signals:
    // The user picked the colour in the panel while the well was active.
    void colorPicked(const QColor& color);

private:
    friend class ColorPanel;
    void takeColor(const QColor& color);

    ColorPanel* panel() const;

    ColorPanel* m_panel;
    QColor m_color = Qt::black;
};

} // namespace platform
