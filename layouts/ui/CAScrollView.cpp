/*
 * Pans and zooms one child widget inside an area. The child's place is kept as a frame in unscaled
 * units, and placeView alone turns that frame into pixels. Zooming, resizing and dragging all end
 * in checkBounds, which corrects the frame on both axes and then calls placeView. Mouse events
 * arrive from the area itself and through the event filter on the child, and both ways drive the
 * same beginDrag, dragTo and endDrag.
 */
#include "layouts/ui/CAScrollView.h"

#include "environment/CursorType.h"
#include "environment/ui/EnvironmentCursors.h"
#include "layouts/PrintSheetModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

QCursor handCursor(bool closed)
{
    const QCursor* cursor =
        EnvironmentCursors::cursorFromType(closed ? cursorClosedHand : cursorOpenHand);
    // A cursor type with no cursor of its own falls back to Qt's stock hand.
    if (cursor)
        return *cursor;
    return QCursor(closed ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

} // namespace

CAScrollView::CAScrollView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resetCursorRects();
}

void CAScrollView::setDocumentView(QWidget* view)
{
    if (m_view == view)
        return;
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->hide();
        m_view->setParent(nullptr);
    }
    m_view = view;
    if (!view)
        return;
    view->setParent(this);
    view->setProperty("tag", kDocumentViewTag);
    // Presses on the subview drag it as presses on the area do.
    view->installEventFilter(this);
    view->setCursor(cursor());
    placeView();
    // Qt hides a widget when its parent changes, so it has to be shown again, here after it has
    // its place.
    view->show();
}

void CAScrollView::setDocumentFrame(const QRectF& frame)
{
    // The frame is taken as given; it is centred or clamped only at the next checkBounds.
    m_frame = frame;
    placeView();
}

void CAScrollView::setZoom(double zoom)
{
    // The first test also turns away NaN, which compares false with everything. m_zoom thus stays
    // above zero, as boundsSize and dragTo divide by it.
    if (!(zoom > 0.0) || !std::isfinite(zoom))
        return;
    // The frame lives in unscaled coordinates, so the point showing at the
    // top-left corner stays there.
    m_zoom = zoom;
    checkBounds();
}

QSizeF CAScrollView::boundsSize() const
{
    // At zoom 2 an area 400 pixels wide spans 200 units.
    return QSizeF(width() / m_zoom, height() / m_zoom);
}

void CAScrollView::checkBounds()
{
    const QSizeF extent = boundsSize();
    m_frame.moveLeft(PrintSheetModel::checkBounds(m_frame.x(), m_frame.width(), extent.width()));
    m_frame.moveTop(PrintSheetModel::checkBounds(m_frame.y(), m_frame.height(), extent.height()));
    placeView();
}

void CAScrollView::drawBackground(bool draw)
{
    m_bDrawBackground = draw;
    update();
}

void CAScrollView::placeView()
{
    if (!m_view)
        return;
    const QRectF shown(m_frame.x() * m_zoom, m_frame.y() * m_zoom, m_frame.width() * m_zoom,
                       m_frame.height() * m_zoom);
    // Only the pixel rectangle is rounded. m_frame keeps its fractions, so rounding errors do not
    // add up over a long drag.
    m_view->setGeometry(shown.toRect());
    m_view->update();
}

void CAScrollView::resetCursorRects()
{
    const QCursor open = handCursor(false);
    setCursor(open);
    if (m_view)
        m_view->setCursor(open);
}

void CAScrollView::paintEvent(QPaintEvent*)
{
    if (!m_bDrawBackground)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void CAScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    checkBounds();
}

void CAScrollView::beginDrag(const QPointF& globalPos)
{
    // Positions are global because the subview moves under the mouse, which would shift positions
    // local to it.
    m_dragging = true;
    m_lastPos = globalPos;
    const QCursor closed = handCursor(true);
    setCursor(closed);
    if (m_view)
        m_view->setCursor(closed);
}

void CAScrollView::dragTo(const QPointF& globalPos)
{
    if (!m_dragging)
        return;
    // The subview follows the mouse on the screen, whatever the zoom.
    const QPointF delta = (globalPos - m_lastPos) / m_zoom;
    m_lastPos = globalPos;
    m_frame.translate(delta);
    // At zoom 2 a mouse step of 10 pixels has moved the frame by 5 units; the bounds are then
    // applied to the moved frame.
    checkBounds();
}

void CAScrollView::endDrag()
{
    m_dragging = false;
    resetCursorRects();
}

void CAScrollView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    beginDrag(event->globalPosition());
}

void CAScrollView::mouseMoveEvent(QMouseEvent* event)
{
    dragTo(event->globalPosition());
}

void CAScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
}

bool CAScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                beginDrag(mouse->globalPosition());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            // Moves without a drag go on to the subview, so it still sees plain hovering.
            if (m_dragging) {
                dragTo(static_cast<QMouseEvent*>(event)->globalPosition());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_dragging) {
                endDrag();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
