/*
 * Paints one imposition view stretched to fill the widget, or plain white when there is no view or
 * it is not in preview mode.
 */
#include "layouts/ui/PrintPreviewWidget.h"

#include "layouts/CPrintingView.h"

#include <QPainter>

PrintPreviewWidget::PrintPreviewWidget(std::shared_ptr<CPrintingView> view, QWidget* parent)
    : QWidget(parent), m_view(std::move(view))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PrintPreviewWidget::~PrintPreviewWidget() = default;

void PrintPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_view || !m_view->previewMode()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    const QRectF bounds = m_view->bounds();
    if (bounds.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The translation is in view units because it follows the scaling: for bounds of 200 × 100 at
    // (10, 20) in a 400 × 200 widget, both factors are 2 and (10, 20) lands on the widget's
    // corner.
    painter.scale(width() / bounds.width(), height() / bounds.height());
    painter.translate(-bounds.topLeft());
    m_view->drawRect(painter, bounds);
}
