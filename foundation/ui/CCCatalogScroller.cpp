#include "foundation/ui/CCCatalogScroller.h"

#include "foundation/CoreHelpers.h"

CCCatalogScroller::CCCatalogScroller(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setAttribute(Qt::WA_MacSmallSize);
    connect(this, &QAbstractSlider::sliderReleased, this, &CCCatalogScroller::knobReleased);
}

void CCCatalogScroller::knobReleased()
{
    // Redrawn at rest before the catalog starts loading.
    update();
    perform(m_delegate, "stopTrackingScrollerKnob", QVariant::fromValue<QObject*>(this));
}
