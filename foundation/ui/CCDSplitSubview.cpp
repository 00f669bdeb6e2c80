#include "foundation/ui/CCDSplitSubview.h"

#include "foundation/SplitViewLayout.h"
#include "foundation/ui/CCDSplitView.h"
#include "foundation/ui/CCDSplitViewDelegate.h"
#include "platform/defaults/UserDefaults.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<SplitViewPane> makePlainPane(const QRectF& frame)
{
    return std::make_unique<SplitViewPane>(frame);
}

// Frames beyond this are damage, not geometry a widget can take.
constexpr double kLargestCoordinate = 10000000.0;

} // namespace

CCDSplitSubview::CCDSplitSubview(QWidget* parent) : CCDSplitSubview(QRect(), parent) {}

CCDSplitSubview::CCDSplitSubview(const QRect& frame, QWidget* parent)
    : CCDSplitSubview(&makePlainPane, frame, parent)
{
    addToParentSplitView();
}

CCDSplitSubview::CCDSplitSubview(PaneFactory makePane, const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    if (frame.isValid()) {
        setGeometry(frame);
    }
    // Without a frame the pane starts at the widget's own default size, so
    // that it shows rather than starting collapsed.
    m_pane = makePane(QRectF(geometry()));
    m_pane->setHost(this);
}

CCDSplitSubview::~CCDSplitSubview()
{
    if (m_draggingDivider) {
        QGuiApplication::restoreOverrideCursor();
    }
    // The pane leaves its split view while this widget is still whole.
    m_pane->setHost(nullptr);
    m_pane.reset();
}

void CCDSplitSubview::addToParentSplitView()
{
    if (auto* splitView = qobject_cast<CCDSplitView*>(parentWidget())) {
        splitView->addSubview(this);
    }
}

CCDSplitSubview* CCDSplitSubview::forPane(const SplitViewPane* pane)
{
    return pane ? dynamic_cast<CCDSplitSubview*>(pane->host()) : nullptr;
}

CCDSplitView* CCDSplitSubview::splitView() const
{
    return qobject_cast<CCDSplitView*>(forPane(m_pane->splitView()));
}

CCDSplitView* CCDSplitSubview::couplingSplitView() const
{
    return splitView();
}

CCDSplitView* CCDSplitSubview::outermostSplitView() const
{
    return qobject_cast<CCDSplitView*>(forPane(m_pane->outermostSplitView()));
}

void CCDSplitSubview::setPosition(int position)
{
    m_pane->setPosition(position);
}

QString CCDSplitSubview::description() const
{
    QString text;
    QDebug(&text).nospace().noquote() << static_cast<const QObject*>(this);
    if (!identifier().isEmpty()) {
        text = QStringLiteral("%1(%2)").arg(text, identifier());
    }
    return text;
}

void CCDSplitSubview::setVisible(bool visible)
{
    // An explicit hide or show of a pane is a change of the split view.
    if (m_pane && m_pane->splitView() && visible == m_pane->isHidden()) {
        m_pane->setHidden(!visible);
        return;
    }
    QWidget::setVisible(visible);
}

// --- Dividers the delegate places in the pane ------------------------------------------

bool CCDSplitSubview::hitTest(const QPointF& point)
{
    CCDSplitView* splitView = this->splitView();
    if (!splitView || !QRectF(geometry()).contains(point)) {
        return false;
    }
    if (CCDSplitViewDelegate* delegate = splitView->delegate()) {
        const int limit = splitView->splitLayout().CCD___numberOfSubviews() - 1;
        const std::optional<int> divider =
            delegate->splitViewDividerForPoint(splitView, point, this);
        if (divider && *divider >= 0 && *divider < limit) {
            m_pane->setActDivider(*divider);
            return true;
        }
    }
    m_pane->setActDivider(SplitViewPane::notFound);
    return false;
}

void CCDSplitSubview::beginDividerDrag(const QPointF& point)
{
    CCDSplitView* splitView = this->splitView();
    if (!splitView || m_pane->actDivider() == SplitViewPane::notFound || m_draggingDivider) {
        return;
    }
    SplitViewLayout& layout = splitView->splitLayout();
    m_dragStart = layout.isHorizontal() ? point.y() : point.x();
    m_dragOrigin = layout.CCD___dividerOrigin(m_pane->actDivider());
    QGuiApplication::setOverrideCursor(CCDSplitView::cursor(3));
    m_draggingDivider = true;
    layout.CCD___setDragging(true);
}

void CCDSplitSubview::continueDividerDrag(const QPointF& point)
{
    CCDSplitView* splitView = this->splitView();
    if (!splitView || !m_draggingDivider) {
        return;
    }
    SplitViewLayout& layout = splitView->splitLayout();
    const int divider = m_pane->actDivider();
    layout.CCD___trackMouseEvent(layout.isHorizontal() ? point.y() : point.x(), m_dragStart, 0.0,
                                 divider);
    if (layout.mustAdjust()) {
        layout.CCD___setMustClearFractions();
        splitView->display();
    }
    // The start follows the divider, so that the next move is measured from
    // where the divider really is.
    const double origin = layout.CCD___dividerOrigin(divider);
    m_dragStart += origin - m_dragOrigin;
    m_dragOrigin = origin;
}

void CCDSplitSubview::endDividerDrag()
{
    if (!m_draggingDivider) {
        return;
    }
    m_draggingDivider = false;
    QGuiApplication::restoreOverrideCursor();
    CCDSplitView* splitView = this->splitView();
    if (!splitView) {
        m_pane->setActDivider(SplitViewPane::notFound);
        return;
    }
    SplitViewLayout& layout = splitView->splitLayout();
    layout.CCD___setDragging(false);
    const double last = layout.CCD___dividerOrigin(m_pane->actDivider());
    m_pane->setActDivider(SplitViewPane::notFound);
    // The first pane is the catalogs panel; its divider at 0 means it is gone.
    platform::UserDefaults::standardUserDefaults().setBool(last > 0.0,
                                                           QStringLiteral("QVShowClipartPanel"));
}

// --- Drawing and the window drag ----------------------------------------------------------

void CCDSplitSubview::paintEvent(QPaintEvent* event)
{
    CCDSplitView* splitView = this->splitView();
    if (!splitView) {
        return;
    }
    const QColor background = splitView->background();
    if (background.isValid()) {
        QPainter painter(this);
        painter.fillRect(event->rect(), background);
    }
    if (CCDSplitViewDelegate* delegate = splitView->delegate()) {
        delegate->splitViewWillDrawSubview(splitView, this, QRectF(event->rect()));
    }
}

void CCDSplitSubview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QWidget* hit = childAt(event->position().toPoint());
        bool opaque = false;
        if (auto* pane = qobject_cast<CCDSplitSubview*>(hit ? hit : this)) {
            opaque = pane->isOpaque();
        } else {
            opaque = hit->autoFillBackground() || hit->testAttribute(Qt::WA_OpaquePaintEvent);
        }
        m_pane->setCanDragWindow(!opaque);
        CCDSplitView* coupling = couplingSplitView();
        const bool plainBackground = !(coupling && coupling->background().isValid());
        if (m_pane->canDragWindow() && plainBackground &&
            window()->property("movableByWindowBackground").toBool()) {
            m_draggingWindow = true;
            m_lastGlobal = event->globalPosition().toPoint();
            event->accept();
            return;
        }
    }
    event->ignore();
}

void CCDSplitSubview::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_draggingWindow) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    window()->move(window()->pos() + (global - m_lastGlobal));
    m_lastGlobal = global;
}

void CCDSplitSubview::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_draggingWindow) {
        event->ignore();
        return;
    }
    m_draggingWindow = false;
}

// --- Following the model --------------------------------------------------------------------

bool CCDSplitSubview::widgetRect(const QRectF& frame, QRect* rect)
{
    const double values[] = {frame.x(), frame.y(), frame.width(), frame.height()};
    for (double value : values) {
        if (!std::isfinite(value) || std::fabs(value) > kLargestCoordinate) {
            return false;
        }
    }
    *rect = QRect(int(std::lround(frame.x())), int(std::lround(frame.y())),
                  std::max(0, int(std::lround(frame.width()))),
                  std::max(0, int(std::lround(frame.height()))));
    return true;
}

void CCDSplitSubview::paneFrameChanged(SplitViewPane& pane)
{
    // Outside a split view the parent widget places this one.
    if (!pane.splitView()) {
        return;
    }
    QRect target;
    if (!widgetRect(pane.frame(), &target)) {
        return;
    }
    const QSize oldSize = size();
    setGeometry(target);
    if (asSplitView() || target.size() == oldSize) {
        return;
    }
    // The content grows and shrinks with the pane, as long as the pane is
    // within its limits.
    if (const std::optional<QSizeF> from = pane.resizeSubviewsWithOldSize(QSizeF(oldSize))) {
        const QSize delta = target.size() - from->toSize();
        const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            if (!child->isWindow()) {
                child->resize(std::max(0, child->width() + delta.width()),
                              std::max(0, child->height() + delta.height()));
            }
        }
    }
}

void CCDSplitSubview::paneHiddenChanged(SplitViewPane& pane)
{
    QWidget::setVisible(!pane.isHidden());
}

void CCDSplitSubview::paneNeedsDisplay(SplitViewPane& pane)
{
    update();
}

void CCDSplitSubview::displayPane(SplitViewPane& pane)
{
    update();
}

void CCDSplitSubview::clearResponder(SplitViewPane& pane)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != this && !isAncestorOf(focus))) {
        return;
    }
    focus->clearFocus();
    if (!focus->hasFocus()) {
        focus->update();
    }
}
