#pragma once

// The scroll view around the canvas in the document window. Besides the
// scroll bars and the two rulers it carries, in the scroller row at the
// bottom, the grip of the window's split view, the layer button
// (foreground or background), the side pop-up (front or back) and, at the
// right end, the zoom pop-up with the current zoom in percent; the corner
// where the rulers meet names the measurement unit; along the bottom of the
// page area it can show the notice with the web address of a picture from
// the internet image search.
//
// The canvas (CCDocView) lies in the viewport at its own size, which the
// window's geometry code sets: scrolled when it is larger than the viewport,
// centred on the desk when it is smaller. Every control reaches the window
// through ICanvasWindow: the side pop-up and the layer button show and set
// its current side and layer, the zoom pop-up sets its zoom (setZoom with a
// percentage) and, bound through the application's key paths, its fit modes
// ("zoomFitWidth", "zoomFitHeight", "zoomFitPage").
//
// Main thread only.

#include "platform/notifications/ObserverToken.h"

#include <QAbstractScrollArea>
#include <QPointer>

class BackgoundForegroundButton;
class CCDocView;
class CCInternetView;
class CCRulerView;
class CCUnitsView;
class CCVerticalSplitHandler;
class FirstSecondSideButton;
class ICanvasWindow;
class QMenu;
class QToolButton;

class CCDocScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CCDocScrollView(QWidget* parent = nullptr);
    ~CCDocScrollView() override;

    // The window the controls work on; not owned, outlives the view.
    ICanvasWindow* windowController() const { return m_window; }
    void setWindowController(ICanvasWindow* window);

    // The canvas; the scroll view takes it over (its parent becomes the
    // viewport). Null removes it (the previous one is deleted).
    CCDocView* documentView() const { return m_docView; }
    void setDocumentView(CCDocView* view);

    // ---- What the window uses ------------------------------------------------------
    // The grip from which the split view's divider is dragged.
    CCVerticalSplitHandler* splitHandler() const { return _splitHandler; }
    // The notice panel, made on first use.
    CCInternetView* internetView();
    // Shows the notice panel along the bottom of the page area (the page
    // area gives up its height) or hides it.
    void setShowGoogleImageSearchWarningPanel(bool show);
    bool isShowingGoogleImageSearchWarningPanel() const { return m_showInternet; }
    // For documents without a back side: the side pop-up disappears and the
    // scroll bar begins after the layer button.
    void removeFrontBack();
    bool hasFrontBack() const { return m_hasFrontBack; }

    CCRulerView* horizontalRulerView() const { return m_horizontalRuler; }
    CCRulerView* verticalRulerView() const { return m_verticalRuler; }
    bool rulersVisible() const { return m_rulersVisible; }
    void setRulersVisible(bool visible);

    // The size of the area the canvas is seen through (the content size of
    // the window's geometry code).
    QSize contentSize() const;
    // The part of the canvas that is visible, in canvas coordinates.
    QRect documentVisibleRect() const;
    // Scrolls so that the canvas point lies at the top-left of the visible
    // area (as far as the canvas reaches).
    void scrollToPoint(const QPoint& point);
    // Scrolls as little as needed to make the canvas rectangle visible.
    void scrollRectToVisible(const QRect& rect);

    // The title of the zoom pop-up: the canvas's scale divided by its
    // display factor, in percent, rounded ("46%" for 0.456).
    static QString zoomTitle(double scale, double displayModeFactor);
    // Sets the zoom pop-up's title from the canvas ("0%" without one).
    void zoomChanged();
    // Shows the window's current side and layer again.
    void syncWithWindow();
    // Lays the controls out again.
    void tile();

    // ---- The controls (for the window's wiring and for tests) --------------------------
    QToolButton* zoomPopUpButton() const { return _zoomPopUpButton; }
    QMenu* zoomMenu() const { return m_zoomMenu; }
    FirstSecondSideButton* sideButton() const { return _firstSecond; }
    BackgoundForegroundButton* layerButton() const { return _editBack; }
    CCUnitsView* unitsView() const { return _unitsView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void buildZoomPopUp();
    void updateScrollBars();
    void placeDocumentView();
    void scheduleZoomChanged();

    ICanvasWindow* m_window = nullptr;
    QPointer<CCDocView> m_docView;
    FirstSecondSideButton* _firstSecond;
    BackgoundForegroundButton* _editBack;
    CCUnitsView* _unitsView;
    QPointer<CCInternetView> _internetView;
    CCVerticalSplitHandler* _splitHandler;
    QToolButton* _zoomPopUpButton;
    QMenu* m_zoomMenu = nullptr;
    CCRulerView* m_horizontalRuler;
    CCRulerView* m_verticalRuler;
    bool m_rulersVisible = true;
    bool m_showInternet = false;
    bool m_hasFrontBack = true;
    bool m_zoomChangePending = false;
    std::vector<platform::ObserverToken> m_tokens;
};
