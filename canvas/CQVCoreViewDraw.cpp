// Drawing of the edited page: the page objects of both layers over the master
// page, the snap axes, the guidelines, the selection marks and the position
// hint of a dragged guideline. Everything goes through the controller's
// drawer; nothing here changes the document.

#include "canvas/CQVCoreView.h"

#include "canvas/ObjectPaintCache.h"
#include "canvas/PaintExtent.h"
#include "drawing/CDDDrawer.h"
#include "foundation/CCMeasurementUnitsFormatter.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "platform/graphics/PointText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPen>

namespace {

// The axis line: dashes of 5 and gaps of 2 screen pixels, one pixel wide.
const QList<qreal> kAxisDash = {5.0, 2.0};

// Draws one snap axis on the pixel grid, reaching half a pixel beyond both
// ends. The pen is one screen pixel wide, and Qt measures dashes in pen
// widths, so the dash stays 5 by 2 screen pixels at every zoom.
void drawAxis(const CDDDrawer& drawer, CDDDrawer::axis axis, float at, float first, float last)
{
    QPainter* painter = drawer.painter();
    if (!painter)
        return;
    const float w = float(1.0 / drawer.mScale);
    float startWidth = w, endWidth = w, width = w;
    drawer.adjustPositionAndWidth(first, startWidth);
    drawer.adjustPositionAndWidth(last, endWidth);
    drawer.adjustPositionAndWidth(at, width);
    const float from = first - 0.5f * startWidth;
    const float to = last + 0.5f * endWidth;

    QPen pen(QColor(Qt::blue), width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern(kAxisDash);
    pen.setDashOffset(0.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (axis == CDDDrawer::horizontal)
        painter->drawLine(QPointF(from, at), QPointF(to, at));
    else
        painter->drawLine(QPointF(at, from), QPointF(at, to));
}

} // namespace

void CQVCoreView::Draw() const
{
    Draw(QRectF());
}

void CQVCoreView::Draw(const QRectF& paintedElsewhere,
                       const std::unordered_map<const CQVComponent*, QRectF>* extents,
                       ObjectPaintCache* cache) const
{
    m_drawer->mScale = m_scale;
    const CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return;
    doc->DrawBackground(m_drawer);

    // Only the objects that can reach the painter's clip are drawn: the rest
    // would be clipped away whole, and at a deep zoom or for a small damaged
    // area that is most of them.
    QPainter* clipped = m_drawer->painter();
    const QRectF reach = clipped && clipped->hasClipping() ? clipped->clipBoundingRect() : QRectF();
    const auto extentOf = [extents, this](const CQVComponent* object) {
        const auto known = extents ? extents->find(object) : decltype(extents->end())();
        return extents && known != extents->end() ? known->second
                                                  : paintextent::of(*object, m_scale);
    };
    const auto reaches = [&reach, &paintedElsewhere, &extentOf](const CQVComponent* object) {
        if (reach.isNull() && paintedElsewhere.isNull())
            return true;
        const QRectF extent = extentOf(object);
        return (reach.isNull() || extent.intersects(reach)) &&
               (paintedElsewhere.isNull() || !paintedElsewhere.contains(extent));
    };

    // The master page lies beneath the page and is never shown selected: it
    // cannot be edited from here. Its smart fields were given this page's
    // values when the page was shown (refreshPageFieldValues).
    if (!m_editMasterPage && doc->doesPageHasMasterPage(int(m_page))) {
        for (const bool background : {true, false}) {
            for (CQVComponent* object :
                 doc->GetMasterPageComponentsForPage(int(m_page), background)) {
                if (reaches(object))
                    object->Draw(m_drawer, false, false, false);
            }
        }
    }

    const auto drawLayer = [this, doc, &reaches, &extentOf, cache](bool background) {
        for (CQVComponent* object :
             doc->GetComponents(currentSideIndex(), background, m_editMasterPage, 0)) {
            if (!reaches(object))
                continue;
            const bool selected = isSelected(object);
            const bool highlighted = object == m_highlighted;
            if (cache && cache->paint(*object, *m_drawer, extentOf(object), selected, highlighted))
                continue;
            object->Draw(m_drawer, selected, highlighted, false);
        }
    };
    drawLayer(true);
    if (!m_editBackground) {
        drawLayer(false);
    } else {
        const QVariant show = m_owner ? m_owner->showForegroundObjects() : QVariant();
        const bool shown = show.typeId() == QMetaType::Bool && show.toBool();
        if (shown) {
            QPainter* painter = m_drawer->painter();
            if (painter) {
                painter->save();
                painter->setOpacity(0.5);
            }
            drawLayer(false);
            if (painter)
                painter->restore();
        }
    }

    DrawPostalGuidelines();

    if ((m_xAxisShown || m_yAxisShown) && m_drawer->painter()) {
        QPainter* painter = m_drawer->painter();
        painter->save();
        if (m_xAxisShown)
            drawAxis(*m_drawer, CDDDrawer::vertical, m_xAxis.position, m_xAxis.first,
                     m_xAxis.last);
        if (m_yAxisShown)
            drawAxis(*m_drawer, CDDDrawer::horizontal, m_yAxis.position, m_yAxis.first,
                     m_yAxis.last);
        painter->restore();
    }
}

void CQVCoreView::DrawLayoutGuidelines(const QRectF& visible) const
{
    DrawLayoutGuidelines(visible.x(), visible.y(), visible.width(), visible.height());
}

void CQVCoreView::DrawLayoutGuidelines(double x, double y, double w, double h) const
{
    if (!m_owner || !m_owner->isShowLayoutElements())
        return;
    if (!m_editMasterPage && doesCurrentPageHasMaster()) {
        for (CQVLayoutGuideline* guideline : GetMasterLayoutGuidelinesByCurrentPage())
            guideline->Draw(m_drawer, x, y, w, h);
    }
    for (CQVLayoutGuideline* guideline : GetLayoutGuidelines())
        guideline->Draw(m_drawer, x, y, w, h);
}

void CQVCoreView::DrawSelection() const
{
    const ComponentList selected = liveSelection();
    if (selected.size() <= 1) {
        for (CQVComponent* object : selected)
            object->DrawSelection(m_drawer, this);
        return;
    }
    // The handles of the selection's box, centred on its outline; no frame
    // and none of the objects' own marks.
    const QRectF box = getSelObjectsRect();
    const double k = kTolerancePixels / m_scale;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1)
                continue;
            m_drawer->DrawDot(box.x() + i * box.width() / 2.0 - k / 2.0,
                              box.y() + j * box.height() / 2.0 - k / 2.0, k, k);
        }
    }
}

void CQVCoreView::DrawLayoutGuidelineTooltip(const QRectF& visible, bool onlyWhileDragging) const
{
    const CQVLayoutGuideline* guideline = liveOperGuideline();
    if (!guideline)
        return;
    if (onlyWhileDragging && m_operMode != 10 && m_operMode != 11 && m_operMode != 12)
        return;

    const CCMeasurementUnitsFormatter formatter;
    const QString text = formatter.stringForObjectValue(QVariant(guideline->getPosition()));
    const double g = 2.0 * kTolerancePixels / m_scale;
    const QFont font = platform::fontInPoints(QGuiApplication::font(), 12.0);
    const double width = platform::textSizeInPoints(text, font).width() / m_drawer->mScale;

    const QPointF pointer{float(m_curX), float(m_curY)};
    if (!visible.contains(pointer))
        return;
    const double x = visible.right() > pointer.x() + width + 2.0 * g
                         ? pointer.x() + g
                         : pointer.x() - 2.0 * g - width;
    m_drawer->DrawHintBox(x, pointer.y() + g, text);
}
