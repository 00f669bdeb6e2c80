#pragma once

// The About panel: a frameless panel with the version line, the copyright
// and the credits scrolling slowly upwards while it is open. Any key or
// click closes it. Every showing makes a new panel (aboutWindow:).

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;
class QTextEdit;

// The panel itself: it hands key and mouse presses to its controller.
class CCAboutPanel : public QDialog
{
    Q_OBJECT

public:
    explicit CCAboutPanel(QWidget* parent = nullptr);

signals:
    void pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
};

class CCAboutController : public QObject
{
    Q_OBJECT

public:
    // 20 points a second.
    static constexpr int kTickMs = 50;

    // One tick of the credits' scrolling: from the position y with tickCnt
    // ticks counted, for a text of that height in a view of that height.
    // The first tick after a start only counts; at the end the text goes
    // back to the top and the count starts again.
    struct Tick
    {
        int y;
        long tickCnt;
    };
    static Tick scrollTick(long tickCnt, int y, int textHeight, int viewHeight);

    CCAboutController();
    ~CCAboutController() override;

    // Runs the panel modally until a key or a click closes it.
    void showPanel();
    void hidePanel();

    // The credits: six empty lines, the "Credits" file of the resources
    // (RTF), seven empty lines. Empty when the file is missing.
    static QString creditsHtml(const QString& resourcesPath);
    // "Version %@ (v%@)" from the information dictionary.
    static QString versionLine();

    void startScrollingAnimation();
    void stopScrollingAnimation();
    void scrollOneUnit();
    void setScrollAmount(int amount);
    void setShowsScroller(bool shows);

    CCAboutPanel* panel() const { return m_panel; }
    QTextEdit* textView() const { return m_textView; }
    long tickCount() const { return m_tickCnt; }

private:
    QPointer<CCAboutPanel> m_panel;
    QLabel* m_versionField = nullptr;
    QLabel* m_copyrightField = nullptr;
    QTextEdit* m_textView = nullptr;
    QTimer m_scrollingTimer;
    long m_tickCnt = 0;
};
