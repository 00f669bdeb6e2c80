#pragma once

// The side pop-up of the scroll view's scroller row: "Front" or "Back". It
// shows the window's current side and, when an entry is chosen, makes that
// side current (ICanvasWindow::setCurrentSide). Its size is the size of its
// background picture "toggle_background"; a zero size hides it (documents
// without a back side).

#include <QToolButton>

class ICanvasWindow;
class QMenu;

class FirstSecondSideButton : public QToolButton
{
    Q_OBJECT

public:
    explicit FirstSecondSideButton(QWidget* parent = nullptr);
    ~FirstSecondSideButton() override;

    ICanvasWindow* windowController() const { return m_window; }
    void setWindowController(ICanvasWindow* window);

    // The title of the entry of the window's current side; empty when the
    // current side is neither front nor back, or without a window.
    QString selectedTitle() const;
    // Chooses the entry with the id (0 front, 1 back), as the menu does.
    void chooseSide(int id);
    // Shows the window's current side again.
    void syncWithWindow();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ICanvasWindow* m_window = nullptr;
    QMenu* m_menu;
    bool m_removed = false;
};
