/*
 * Keeps a canvas placed inside the viewport and holds the scroll ranges, the rulers and the zoom
 * title in step with it. Resizes of the viewport and of the canvas, the latter seen through an
 * event filter, lead to updateScrollBars and then placeDocumentView; the order matters because the
 * position is read from bar values that the new ranges have limited. The side and layer buttons
 * are refreshed from the window when notifications arrive. The zoom menu writes to the window,
 * while its title is read back from the canvas.
 */
#include "canvas/ui/CCDocScrollView.h"

#include "canvas/ui/BackgoundForegroundButton.h"
#include "canvas/ui/CCDocView.h"
#include "canvas/ui/CCInternetView.h"
#include "canvas/ui/CCUnitsView.h"
#include "canvas/ui/CCVerticalSplitHandler.h"
#include "canvas/ui/FirstSecondSideButton.h"
#include "canvas/ui/ICanvasWindow.h"
#include "drawing/ModelNotifications.h"
#include "foundation/BindingGlue.h"
#include "foundation/ui/MenuItemBuilders.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"
#include "text/ui/CCRulerView.h"

#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

using platform::localized;

namespace {

// The desk around a canvas smaller than the viewport: the canvas's own.
const QColor kDesk = QColor::fromRgbF(0.932f, 0.932f, 0.932f);
// The zoom pop-up's width in the scroller row.
constexpr int kZoomPopUpWidth = 61;
constexpr int kScrollStep = 16;

const QString kCurrentPageChanges = QStringLiteral("Current Page Changes");
const QString kCurrentMasterPageChanges = QStringLiteral("Current Master Page Changes");
const QString kPagesChanges = QStringLiteral("Pages Changes");

} // namespace

CCDocScrollView::CCDocScrollView(QWidget* parent)
    : QAbstractScrollArea(parent), _firstSecond(new FirstSecondSideButton),
      _editBack(new BackgoundForegroundButton), _unitsView(new CCUnitsView(this)),
      _splitHandler(new CCVerticalSplitHandler), _zoomPopUpButton(new QToolButton),
      m_horizontalRuler(new CCRulerView(CCRulerView::Orientation::Horizontal, this)),
      m_verticalRuler(new CCRulerView(CCRulerView::Orientation::Vertical, this))
{
    // The row's controls sit beside the horizontal bar in its container, so a bar that hid itself
    // when nothing needs scrolling would take them along.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, kDesk);
    viewport()->setPalette(desk);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Window);

    _firstSecond->setToolTip(
        localized(QStringLiteral("cc"),
                  QStringLiteral("Click to choose the front or back side of the card")));
    buildZoomPopUp();
    _editBack->setToolTip(localized(
        QStringLiteral("cc"), QStringLiteral("Switch between Foreground and Background layers")));

    // The scroller row, from the left: grip, layer button, side pop-up, the
    // scroll bar, the zoom pop-up.
    // (each widget added on the left goes before those added already).
    addScrollBarWidget(_firstSecond, Qt::AlignLeft);
    addScrollBarWidget(_editBack, Qt::AlignLeft);
    addScrollBarWidget(_splitHandler, Qt::AlignLeft);
    addScrollBarWidget(_zoomPopUpButton, Qt::AlignRight);
    // Fixing the controls to the bar's own height keeps them from making the row taller.
    const int row = horizontalScrollBar()->sizeHint().height();
    for (QWidget* w : {static_cast<QWidget*>(_splitHandler), static_cast<QWidget*>(_editBack),
                       static_cast<QWidget*>(_firstSecond)})
        w->setFixedHeight(row);
    _zoomPopUpButton->setFixedSize(kZoomPopUpWidth, row);

    // Bar values are canvas pixels, so one arrow click moves the canvas 16 pixels.
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);

    auto& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name : {kCurrentPageChanges, kCurrentMasterPageChanges, kPagesChanges})
        m_tokens.push_back(center.addObserver(
            name, QVariant(), [this](const platform::Notification&) { syncWithWindow(); }));
    // The window answers this one by laying the canvas out again: the zoom
    // is read once it has.
    m_tokens.push_back(center.addObserver(kQVDocViewBoundsMayBeChanged, QVariant(),
                                          [this](const platform::Notification&) {
                                              syncWithWindow();
                                              scheduleZoomChanged();
                                          }));
    tile();
}

CCDocScrollView::~CCDocScrollView()
{
    // The callbacks capture this view, so their tokens go before any other part of it is torn
    // down.
    m_tokens.clear();
    // The canvas is a child of the viewport and is destroyed only later, by the base class.
    // Without this its last events would still be sent to a view that is already partly gone.
    if (m_docView)
        m_docView->removeEventFilter(this);
}

// Runs once from the constructor, before a window is known. The factor items therefore look up
// m_window when they are triggered, and a window set later is used without rebuilding the menu.
// Tag 0 marks the fixed factors, 1 to 3 the fit modes.
void CCDocScrollView::buildZoomPopUp()
{
    QToolButton* button = _zoomPopUpButton;
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setArrowType(Qt::NoArrow);
    QFont small = button->font();
    // A 13 point font becomes 11, and 9 or less becomes 7. A font sized in pixels reports -1 here
    // and so also ends at 7.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2.0));
    button->setFont(small);
    button->setToolTip(
        localized(QStringLiteral("cc"), QStringLiteral("Click to enlarge or reduce the view")));

    m_zoomMenu = new QMenu(this);
    m_zoomMenu->setFont(small);
    // The title item of the pull-down: never shown in the menu.
    QAction* titleItem = MenuItem2(QString(), 0, m_zoomMenu);
    titleItem->setVisible(false);
    m_zoomMenu->addAction(titleItem);
    static const double kFactors[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0};
    for (const double factor : kFactors) {
        const int percent = int(std::lround(factor * 100));
        QAction* item = MenuItem2(QString::number(percent) + QLatin1Char('%'), factor, m_zoomMenu);
        item->setProperty("tag", 0);
        connect(item, &QAction::triggered, this, [this, percent] {
            if (m_window)
                m_window->setZoom(double(percent));
        });
        m_zoomMenu->addAction(item);
    }
    m_zoomMenu->addSeparator();
    struct Fit
    {
        const char* title;
        const char* key;
        int tag;
    };
    static const Fit kFits[] = {
        {"Fit Width", ".zoomFitWidth", 1},
        {"Fit Height", ".zoomFitHeight", 2},
        {"Fit Page", ".zoomFitPage", 3},
    };
    for (const Fit& fit : kFits) {
        // Bound to the front window's fit mode: it shows whether the mode is
        // on, and choosing it turns the mode on, or off when it is on.
        QAction* item =
            MenuItem(localized(QStringLiteral("cc"), QString::fromLatin1(fit.title)),
                     platform::kvc::ApplicationContext::shared(),
                     mainWCKey(QString::fromLatin1(fit.key)), QString(), 0, true, {}, m_zoomMenu);
        item->setProperty("tag", fit.tag);
        m_zoomMenu->addAction(item);
    }
    button->setMenu(m_zoomMenu);
    // Counting the hidden title as 0, action 6 is the 200% item. Its text only fills the button
    // until zoomChanged reads the canvas.
    button->setText(m_zoomMenu->actions().value(6)->text());
}

// The notice panel may not exist yet; internetView hands it the window stored here when it is
// made. The title is refreshed because the canvas may show another scale under the new window.
void CCDocScrollView::setWindowController(ICanvasWindow* window)
{
    m_window = window;
    _firstSecond->setWindowController(window);
    _editBack->setWindowController(window);
    if (_internetView)
        _internetView->setWindowController(window);
    zoomChanged();
}

// The previous canvas is deleted at once, so pointers to it must not be kept. The early return
// matters for ownership too: setting the same canvas again would otherwise delete the very view
// about to be shown.
void CCDocScrollView::setDocumentView(CCDocView* view)
{
    if (view == m_docView)
        return;
    if (m_docView) {
        m_docView->removeEventFilter(this);
        delete m_docView.data();
    }
    m_docView = view;
    if (view) {
        // Qt hides a widget when its parent changes, hence the show call below.
        view->setParent(viewport());
        view->installEventFilter(this);
        view->show();
    }
    updateScrollBars();
    placeDocumentView();
    zoomChanged();
}

CCInternetView* CCDocScrollView::internetView()
{
    if (!_internetView) {
        _internetView = new CCInternetView(this);
        _internetView->setWindowController(m_window);
        _internetView->hide();
    }
    return _internetView;
}

// Creating the panel comes before tile, which reserves height at the bottom only when the panel
// exists and the flag is set.
void CCDocScrollView::setShowGoogleImageSearchWarningPanel(bool show)
{
    m_showInternet = show;
    if (show) {
        internetView()->show();
        internetView()->raise();
    } else if (_internetView) {
        _internetView->hide();
    }
    tile();
}

// One way: nothing in this class brings the side pop-up back or sets the flag to true again.
void CCDocScrollView::removeFrontBack()
{
    m_hasFrontBack = false;
    _firstSecond->setFixedSize(0, 0);
    _firstSecond->hide();
    tile();
}

void CCDocScrollView::setRulersVisible(bool visible)
{
    if (visible == m_rulersVisible)
        return;
    m_rulersVisible = visible;
    tile();
}

void CCDocScrollView::tile()
{
    const int left = m_rulersVisible ? CCUnitsView::kWidth : 0;
    const int top = m_rulersVisible ? CCUnitsView::kHeight : 0;
    const int bottom = m_showInternet && _internetView ? _internetView->sizeHint().height() : 0;
    // The margins must be set before the viewport's geometry is read: Qt lays the viewport out
    // anew here, and the rulers and the panel are placed around the result, in the strips the
    // margins have freed.
    setViewportMargins(left, top, 0, bottom);

    const QRect vp = viewport()->geometry();
    _unitsView->setVisible(m_rulersVisible);
    m_horizontalRuler->setVisible(m_rulersVisible);
    m_verticalRuler->setVisible(m_rulersVisible);
    if (m_rulersVisible) {
        _unitsView->move(vp.left() - left, vp.top() - top);
        m_horizontalRuler->setGeometry(vp.left(), vp.top() - top, vp.width(), top);
        m_verticalRuler->setGeometry(vp.left() - left, vp.top(), left, vp.height());
    }
    if (_internetView) {
        _internetView->setVisible(m_showInternet);
        // QRect::bottom is the last row inside the rectangle. A viewport at top 20 with height 400
        // has bottom 419, so the panel starts at 420.
        if (m_showInternet)
            _internetView->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), bottom);
    }
    updateScrollBars();
    placeDocumentView();
}

QSize CCDocScrollView::contentSize() const
{
    return viewport()->size();
}

// The canvas position is negative when it is scrolled: at x -150 in a viewport 400 wide, the
// visible part starts at canvas x 150 and is 400 wide. The intersection cuts off the desk around a
// small canvas.
QRect CCDocScrollView::documentVisibleRect() const
{
    if (!m_docView)
        return QRect();
    const QRect inViewport = viewport()->rect().translated(-m_docView->pos());
    return inViewport.intersected(m_docView->rect());
}

// The bars limit the values to their ranges, so a point too far out stops at the edge, and a
// direction in which the canvas fits does not move.
void CCDocScrollView::scrollToPoint(const QPoint& point)
{
    horizontalScrollBar()->setValue(point.x());
    verticalScrollBar()->setValue(point.y());
}

// With columns 0 to 99 visible and a rectangle from 120 to 150, the new left is 150 - 100 + 1 =
// 51. The near edge is tested against that new left, so it wins when the rectangle is larger than
// the view: one from 20 to 150 ends with left 20. Rows work the same way.
void CCDocScrollView::scrollRectToVisible(const QRect& rect)
{
    const QRect visible = documentVisibleRect();
    if (visible.isEmpty())
        return;
    // The least move that brings the far edge in, then the near edge.
    QPoint topLeft = visible.topLeft();
    if (rect.right() > visible.right())
        topLeft.setX(rect.right() - visible.width() + 1);
    if (rect.left() < topLeft.x())
        topLeft.setX(rect.left());
    if (rect.bottom() > visible.bottom())
        topLeft.setY(rect.bottom() - visible.height() + 1);
    if (rect.top() < topLeft.y())
        topLeft.setY(rect.top());
    scrollToPoint(topLeft);
}

// A scale of 1.5 with a factor of 2 gives "75%". A factor that is not positive, or a scale that is
// not finite, gives "0%", and the clamp keeps the rounded value within the range of int.
QString CCDocScrollView::zoomTitle(double scale, double displayModeFactor)
{
    const double z =
        displayModeFactor > 0.0 && std::isfinite(scale) ? scale / displayModeFactor : 0.0;
    const double percent = std::clamp(z * 100.0, 0.0, 1.0e6);
    return QString::asprintf("%d%%", int(std::lround(percent)));
}

// Clearing the flag first makes a direct call stand in for a queued one, which then finds nothing
// to do. It runs on each paint of the canvas, so the button is touched only when the title
// differs.
void CCDocScrollView::zoomChanged()
{
    m_zoomChangePending = false;
    const QString title =
        m_docView ? zoomTitle(m_docView->convertToPoint(1.0), m_docView->displayModeFactor())
                  : zoomTitle(0.0, 1.0);
    if (_zoomPopUpButton->text() != title)
        _zoomPopUpButton->setText(title);
}

// A zero timer fires once control is back in the event loop, after the other observers of the
// notification have run. The flag folds several requests into one, and passing this view as
// context drops the call if the view is destroyed first.
void CCDocScrollView::scheduleZoomChanged()
{
    if (m_zoomChangePending)
        return;
    m_zoomChangePending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_zoomChangePending)
            zoomChanged();
    });
}

void CCDocScrollView::syncWithWindow()
{
    _firstSecond->syncWithWindow();
    _editBack->syncWithWindow();
}

// A canvas 1000 wide in a viewport 400 wide gives the range 0 to 600. Without a canvas the size is
// -1, which the maximum turns into an empty range. A shrinking range can pull the bar's value in,
// which reaches placeDocumentView through scrollContentsBy.
void CCDocScrollView::updateScrollBars()
{
    const QSize vp = viewport()->size();
    const QSize doc = m_docView ? m_docView->size() : QSize();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, doc.width() - vp.width()));
    h->setPageStep(std::max(1, vp.width()));
    v->setRange(0, std::max(0, doc.height() - vp.height()));
    v->setPageStep(std::max(1, vp.height()));
}

// Each direction is decided separately. In a viewport 400 wide, a canvas 300 wide is centred at x
// 50, while one 1000 wide with its bar at 150 lies at x -150.
void CCDocScrollView::placeDocumentView()
{
    if (!m_docView)
        return;
    const QSize vp = viewport()->size();
    const QSize doc = m_docView->size();
    const int x = doc.width() <= vp.width() ? (vp.width() - doc.width()) / 2
                                            : -horizontalScrollBar()->value();
    const int y = doc.height() <= vp.height() ? (vp.height() - doc.height()) / 2
                                              : -verticalScrollBar()->value();
    if (m_docView->pos() != QPoint(x, y)) {
        m_docView->move(x, y);
        // The rulers count from the canvas's position on screen.
        m_horizontalRuler->invalidateHashMarks();
        m_verticalRuler->invalidateHashMarks();
    }
}

// QAbstractScrollArea delivers the viewport's resizes to this handler, so tile follows the work
// done in viewportEvent.
void CCDocScrollView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    tile();
}

// The distances are not needed: the position is computed afresh from the bar values, so it cannot
// drift from them.
void CCDocScrollView::scrollContentsBy(int, int)
{
    placeDocumentView();
}

// Ranges and position are settled before the canvas announces the new bounds, so whoever answers
// the announcement finds the scroll view up to date.
bool CCDocScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        updateScrollBars();
        placeDocumentView();
        if (m_docView)
            m_docView->resizeWithOldSuperviewSize(static_cast<QResizeEvent*>(event)->oldSize());
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The filter sees a resize before the canvas handles it, but the canvas's size is already the new
// one. Events are only observed here; the base class decides whether they go on to the canvas.
bool CCDocScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_docView) {
        if (event->type() == QEvent::Resize) {
            updateScrollBars();
            placeDocumentView();
            zoomChanged();
        } else if (event->type() == QEvent::Paint) {
            // Every change of the scale repaints the canvas: the title
            // follows it.
            zoomChanged();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
