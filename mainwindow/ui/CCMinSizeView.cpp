#include "mainwindow/ui/CCMinSizeView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

const QColor kSeparatorColour(142, 142, 142);
const QColor kBackgroundColour(214, 221, 229);

} // namespace

CCMinSizeView::CCMinSizeView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(kMinWidth, kMinHeight);
}

CCMinSizeView::~CCMinSizeView() = default;

QSize CCMinSizeView::sizeHint() const
{
    return QSize(std::max(m_width, kMinWidth), std::max(m_height, kMinHeight));
}

void CCMinSizeView::setFrame(const QRectF& frame)
{
    move(int(frame.x()), int(frame.y()));
    setFrameSize(frame.size());
}

void CCMinSizeView::setFrameSize(const QSizeF& size)
{
    // Truncated toward zero, as the request came.
    m_width = int(size.width());
    m_height = int(size.height());
    m_settingFrame = true;
    resize(std::max(m_width, kMinWidth), std::max(m_height, kMinHeight));
    m_settingFrame = false;
    layoutBoxes();
}

void CCMinSizeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size set by a layout or the window is the request itself; the one
    // that follows a request (at once, or when a hidden view is shown) is not.
    const QSize fromRequest(std::max(m_width, kMinWidth), std::max(m_height, kMinHeight));
    if (!m_settingFrame && event->size() != fromRequest) {
        m_width = event->size().width();
        m_height = event->size().height();
    }
    layoutBoxes();
}

void CCMinSizeView::layoutBoxes()
{
    const int boxWidth = std::min(std::max(m_width * 9 / 10, 120), 250);
    const int boxHeight = std::min(std::max(m_height * 9 / 10, 50), 200);
    for (QWidget* box : {_controlsBox.data(), _popupsBox.data()}) {
        if (!box)
            continue;
        box->resize(boxWidth, boxHeight);
        // The box's own limits may have kept it from that width.
        const int x = int(std::ceil((width() - box->width()) * 0.5));
        box->move(x, box->y());
    }
}

void CCMinSizeView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!_drawSeparator && !_drawBackground)
        return;
    QPainter painter(this);
    if (_drawSeparator) {
        painter.save();
        painter.setPen(QPen(kSeparatorColour, 1.0));
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
        painter.restore();
    }
    if (_drawBackground)
        painter.fillRect(event->rect(), kBackgroundColour);
}
