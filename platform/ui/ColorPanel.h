#pragma once

// The one colour panel of the application: a non-modal colour chooser in a
// tool window, without buttons and with an opacity control. A colour the user
// picks goes to the active colour well when there is one; otherwise it is
// sent along the command chain as "changeColor:" with the panel as sender,
// whose receiver reads color(). setColor() shows a colour without sending
// anything. Closing the panel, by close() or by its window's close button,
// lets the active well go: a well stays active only while its colour can
// be edited.

#include "platform/ui/ColorWell.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QColorDialog;

namespace platform {

class ActionRouter;

class ColorPanel : public QObject
{
    Q_OBJECT

public:
    // A router of null means the shared one (looked up when a colour is sent).
    explicit ColorPanel(ActionRouter* router = nullptr, QObject* parent = nullptr);
    ~ColorPanel() override;

    // The process-wide panel, made on first use.
    static ColorPanel* shared();

    // The chooser, made on first use.
    QColorDialog* dialog();

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Whether the panel shows the opacity control (it does by default).
    void setShowsAlpha(bool shows);

    bool isVisible() const;
    void orderFront();
    void close();

    ColorWell* activeWell() const { return m_activeWell; }

signals:
    // The active well changed (null: none is active).
    void activeWellChanged(ColorWell* well);
    // After every colour the user picks, wherever it went.
    void colorChanged(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ColorWell;
    void setActiveWell(ColorWell* well);
    void userPicked(const QColor& color);
    void sendColor();

    QPointer<ActionRouter> m_router;
    bool m_useSharedRouter;
    QPointer<QColorDialog> m_dialog;
    QPointer<ColorWell> m_activeWell;
    QColor m_color = Qt::white;
    bool m_showsAlpha = true;
    bool m_settingColor = false;
    bool m_sendQueued = false;
};

} // namespace platform
