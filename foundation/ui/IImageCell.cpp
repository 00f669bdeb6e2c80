#include "foundation/ui/IImageCell.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The ring lies 2 points outside the picture's area and is as wide again.
constexpr int kRingRoom = 4;

} // namespace

IImageCell::IImageCell(QWidget* parent) : QWidget(parent) {}

void IImageCell::setImage(const QImage& image, const QString& name)
{
    m_image = image;
    m_imageName = image.isNull() ? QString() : name;
    update();
}

void IImageCell::setBezeled(bool bezeled)
{
    m_bezeled = bezeled;
    update();
}

void IImageCell::setScalesUp(bool scales)
{
    m_scalesUp = scales;
    update();
}

void IImageCell::setState(bool on)
{
    if (on != m_state) {
        m_state = on;
        update();
    }
}

QRect IImageCell::drawingRect() const
{
    return rect().adjusted(kRingRoom, kRingRoom, -kRingRoom, -kRingRoom);
}

void IImageCell::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = drawingRect();
    if (!m_image.isNull() && !area.isEmpty()) {
        // Scaled down to fit, never up, and centred.
        QSize size = m_image.size();
        if (m_scalesUp || size.width() > area.width() || size.height() > area.height()) {
            size.scale(area.size(), Qt::KeepAspectRatio);
        }
        QRect target(QPoint(0, 0), size);
        target.moveCenter(area.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    if (m_bezeled) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (m_state) {
        painter.save();
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.8);
        painter.setPen(QPen(ring, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(area).adjusted(-2.0, -2.0, 2.0, 2.0));
        painter.restore();
    }
}

void IImageCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_tracking = true;
    event->accept();
}

void IImageCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_tracking = false;
    if (rect().contains(event->position().toPoint()) && hasImage()) {
        setState(true);
        emit triggered();
    }
}
