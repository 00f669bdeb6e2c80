/*
 * Paints the frames straight from the controller's collage. updateView() keeps a pointer to that
 * collage and schedules a repaint, and paintEvent() reads the elements at that later moment.
 * Nothing is copied, so the collage must stay alive while the view can paint. Until a controller
 * is set, the view shows just a white area with a border.
 */
#include "catalogs/ui/CCCollageGeneratorView.h"

#include "catalogs/ui/CCCollageGeneratorController.h"

#include <QPainter>
#include <QPainterPath>
#include <numbers>

CCCollageGeneratorView::CCCollageGeneratorView(CCCollageGeneratorController* controller,
                                               QWidget* parent)
    : QWidget(parent)
{
    setCollageGeneratorController(controller);
}

void CCCollageGeneratorView::setCollageGeneratorController(CCCollageGeneratorController* controller)
{
    m_collageGeneratorController = controller;
    updateView();
}

void CCCollageGeneratorView::updateView()
{
    if (m_collageGeneratorController)
        m_collageFormat = &m_collageGeneratorController->collageFormat();
    update();
}

void CCCollageGeneratorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.fillRect(bounds, Qt::white);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-wide pen on the outermost pixels; on the edge itself,
    // half of the line would be cut off.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!m_collageFormat)
        return;

    // Collage coordinates grow upwards from the lower left corner.
    painter.translate(0, height());
    // The origin moves to the bottom edge before the flip: in a view 270 high, a collage y of 20
    // lands at 250 from the top.
    painter.scale(1, -1);
    bool first = true;
    for (const CCCollageElementFormat& element : m_collageFormat->elementArray()) {
        // Taken before the size check, so if the first element has no area, no other frame turns
        // red in its place.
        const bool isFirst = first;
        first = false;
        // A spacing too wide for the collage leaves frames without area.
        if (!(element.width() > 0) || !(element.height() > 0))
            continue;
        painter.save();
        painter.translate(element.x(), element.y());
        if (element.angle() != 0) {
            // The origin moves to the frame's centre and back so that the frame turns about its
            // middle. The angle is in radians and QPainter wants degrees; under the flipped axis a
            // positive angle turns anticlockwise on screen.
            painter.translate(element.width() / 2, element.height() / 2);
            painter.rotate(element.angle() * 180.0 / std::numbers::pi);
            painter.translate(-element.width() / 2, -element.height() / 2);
        }
        QPainterPath path =
            element.elementSurfacePathForRect(QRectF(0, 0, element.width(), element.height()), 1.0)
                .painterPath();
        path.setFillRule(Qt::OddEvenFill);
        // The fill comes second and covers the inner half of the line, leaving about 0.5 of the
        // outline visible around the frame.
        painter.strokePath(path, QPen(Qt::black, 1.0));
        painter.fillPath(path, isFirst ? QColor(Qt::red) : QColor(Qt::blue));
        painter.restore();
    }
}
