/*
 * A checkable button that draws its image scaled to fit and outlines it when checked; clicks pass
 * through nextCheckState(), which refuses empty cells.
 */
#include "catalogs/ui/CCImageCell.h"

#include <QMouseEvent>
#include <QPainter>

CCImageCell::CCImageCell(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    // Qt unchecks the other auto-exclusive buttons of the same parent, so cells that form one
    // choice must share a parent.
    setAutoExclusive(true);
    setFocusPolicy(Qt::NoFocus);
}

void CCImageCell::setImage(const QImage& image)
{
    m_image = image;
    updateGeometry();
    update();
}

QSize CCImageCell::sizeHint() const
{
    // The extra 6 pixels are the 3-pixel margin that paintEvent() leaves on both sides, so at this
    // size the image is drawn unscaled: 64 x 48 asks for 70 x 54.
    return m_image.isNull() ? QSize(32, 32) : m_image.size() + QSize(6, 6);
}

void CCImageCell::nextCheckState()
{
    // Only a cell with a picture can be chosen, and a second click keeps it.
    if (!m_image.isNull())
        setChecked(true);
}

void CCImageCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF area = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (!m_image.isNull()) {
        QSizeF size = m_image.size();
        // Fits the image inside the area with its proportions kept, enlarging small ones too: 100
        // x 50 in a 40 x 40 area becomes 40 x 20, centred with 10 free above and below.
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.drawImage(target, m_image);
    }
    if (isChecked()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(-2, -2, 2, 2), 3, 3);
        painter.restore();
    }
}
