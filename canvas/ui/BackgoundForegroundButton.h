#pragma once

// The layer button of the scroll view's scroller row: two tabs, foreground
// (left) and background (right). The active tab shows the layer the window
// edits (ICanvasWindow::editBackgroundMode); a press on the other tab
// switches the layer, a press on the active tab or on the button's edges
// does nothing. Its size is the size of the picture "tab_background".

#include <QAbstractButton>

class ICanvasWindow;

class BackgoundForegroundButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BackgoundForegroundButton(QWidget* parent = nullptr);
    ~BackgoundForegroundButton() override;

    ICanvasWindow* windowController() const { return m_window; }
    void setWindowController(ICanvasWindow* window);

    // Whether a press at x (button coordinates) on a button of the width
    // switches the layer, the value being 0 (foreground) or 1 (background):
    // never within 2 points of the left edge or 7 of the right one; else
    // only on the tab that is not active (the left tab ends at width/2 - 5).
    static bool pressToggles(double x, double width, bool value);

    // Shows the window's current layer again.
    void syncWithWindow();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override {}

private:
    ICanvasWindow* m_window = nullptr;
};
