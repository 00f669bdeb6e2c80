#include "platform/ui/RulerView.h"

#include "platform/ui/IRulerClient.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Hash marks closer than this many pixels are left out.
constexpr double kMinTickSpacing = 5.0;
// The least distance between two numbers of the ruler.
constexpr double kMinLabelSpacing = 28.0;
// How far off the ruler a removable marker must be dragged to go.
constexpr double kRemoveDistance = 12.0;

} // namespace

RulerView::RulerView(Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_orientation == Orientation::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

RulerView::~RulerView() = default;

IRulerClient* RulerView::clientView() const
{
    return m_clientWidget ? m_client : nullptr;
}

void RulerView::setClientView(IRulerClient* client)
{
    if (client == clientView())
        return;
    m_client = client;
    m_clientWidget = client ? client->rulerClientWidget() : nullptr;
    if (!m_clientWidget)
        m_client = nullptr;
    m_markers.clear();
    m_dragIndex = -1;
    update();
}

void RulerView::setEchoLocations(const QList<double>& locations)
{
    if (locations == m_echoLocations)
        return;
    m_echoLocations = locations;
    update();
}

void RulerView::setMarkers(const QList<RulerMarker>& markers)
{
    m_markers = markers;
    m_dragIndex = -1;
    update();
}

void RulerView::addMarker(const RulerMarker& marker)
{
    m_markers.append(marker);
    update();
}

void RulerView::removeMarker(const RulerMarker& marker)
{
    const qsizetype i = m_markers.indexOf(marker);
    if (i < 0)
        return;
    m_markers.removeAt(i);
    m_dragIndex = -1;
    update();
}

QWidget* RulerView::accessoryView() const
{
    return m_accessory;
}

void RulerView::setAccessoryView(QWidget* view)
{
    if (view == m_accessory)
        return;
    if (m_accessory && m_accessory->parentWidget() == this)
        m_accessory->hide();
    m_accessory = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutAccessory();
    updateGeometry();
}

void RulerView::setUnitLength(double length)
{
    if (length > 0 && std::isfinite(length)) {
        m_unitLength = length;
        update();
    }
}

double RulerView::baselineLocation() const
{
    return m_orientation == Orientation::Horizontal ? kMarkerThickness : 0.0;
}

QSize RulerView::sizeHint() const
{
    int thickness = int(kRuleThickness);
    if (m_orientation == Orientation::Horizontal) {
        thickness += int(kMarkerThickness);
        if (m_accessory)
            thickness += m_accessory->sizeHint().height();
        return QSize(100, thickness);
    }
    return QSize(thickness, 100);
}

void RulerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutAccessory();
}

void RulerView::layoutAccessory()
{
    if (!m_accessory)
        return;
    const int top = int(kMarkerThickness + kRuleThickness);
    m_accessory->setGeometry(0, top, width(), std::max(0, height() - top));
}

double RulerView::rulerLocationForClientLocation(double location) const
{
    IRulerClient* client = clientView();
    if (!client)
        return location;
    const double scaled = location * client->rulerClientScale();
    const QPointF global = m_orientation == Orientation::Horizontal
                               ? m_clientWidget->mapToGlobal(QPointF(scaled, 0))
                               : m_clientWidget->mapToGlobal(QPointF(0, scaled));
    const QPointF local = mapFromGlobal(global);
    return m_orientation == Orientation::Horizontal ? local.x() : local.y();
}

double RulerView::clientLocationForRulerLocation(double location) const
{
    IRulerClient* client = clientView();
    if (!client)
        return location;
    const QPointF global = m_orientation == Orientation::Horizontal
                               ? mapToGlobal(QPointF(location, 0))
                               : mapToGlobal(QPointF(0, location));
    const QPointF local = m_clientWidget->mapFromGlobal(global);
    const double scale = client->rulerClientScale() > 0 ? client->rulerClientScale() : 1.0;
    return (m_orientation == Orientation::Horizontal ? local.x() : local.y()) / scale;
}

QRectF RulerView::imageRectInRuler(const RulerMarker& marker) const
{
    if (marker.image().isNull())
        return QRectF();
    const double at = rulerLocationForClientLocation(marker.markerLocation());
    const QSizeF size = marker.image().deviceIndependentSize();
    return QRectF(at - marker.imageOrigin().x(), baselineLocation() - marker.imageOrigin().y(),
                  size.width(), size.height());
}

int RulerView::markerIndexAt(const QPointF& point) const
{
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        if (imageRectInRuler(m_markers[i]).contains(point))
            return int(i);
    }
    return -1;
}

QMenu* RulerView::menuForEvent(QContextMenuEvent*)
{
    return nullptr;
}

void RulerView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = menuForEvent(event))
        menu->popup(event->globalPos());
    event->accept();
}

bool RulerView::isOffRuler(const QPointF& point) const
{
    return point.y() < -kRemoveDistance || point.y() > height() + kRemoveDistance;
}

void RulerView::mousePressEvent(QMouseEvent* event)
{
    m_dragIndex = -1;
    if (event->button() != Qt::LeftButton || m_orientation != Orientation::Horizontal) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = markerIndexAt(event->position());
    IRulerClient* client = clientView();
    if (index < 0 || !client || !m_markers[index].isMovable() ||
        !client->rulerShouldMoveMarker(this, m_markers[index])) {
        event->accept();
        return;
    }
    m_dragIndex = index;
    m_dragStart = m_markers[index];
    m_dragGrabOffset =
        event->position().x() - rulerLocationForClientLocation(m_dragStart.markerLocation());
    m_dragOff = false;
    event->accept();
}

void RulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragIndex < 0 || m_dragIndex >= m_markers.size()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    RulerMarker& marker = m_markers[m_dragIndex];
    marker.setMarkerLocation(
        clientLocationForRulerLocation(event->position().x() - m_dragGrabOffset));
    m_dragOff = marker.isRemovable() && isOffRuler(event->position());
    update();
    event->accept();
}

void RulerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragIndex < 0 || m_dragIndex >= m_markers.size()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mouseMoveEvent(event);
    const int index = m_dragIndex;
    m_dragIndex = -1;
    const RulerMarker moved = m_markers[index];
    IRulerClient* client = clientView();
    if (m_dragOff) {
        m_markers.removeAt(index);
        update();
        if (client)
            client->rulerDidRemoveMarker(this, m_dragStart);
    } else if (moved.markerLocation() != m_dragStart.markerLocation() && client) {
        client->rulerDidMoveMarker(this, m_dragStart, moved);
    }
    m_dragOff = false;
    event->accept();
}

double RulerView::rulerExtent() const
{
    return m_orientation == Orientation::Horizontal ? width() : height();
}

void RulerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const bool horizontal = m_orientation == Orientation::Horizontal;
    const double ruleTop = horizontal ? kMarkerThickness : 0.0;
    const double ruleBottom = ruleTop + kRuleThickness;
    p.setPen(palette().color(QPalette::Mid));
    if (horizontal)
        p.drawLine(QPointF(0, ruleBottom - 0.5), QPointF(width(), ruleBottom - 0.5));
    else
        p.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));

    // Hash marks: a mark per unit, halves and smaller steps while they stay
    // far enough apart to read, or every second, fifth, tenth … unit while
    // units are too close; the numbers stand far enough apart to be read.
    const double zero = rulerLocationForClientLocation(0.0);
    const double unitPixels = std::abs(rulerLocationForClientLocation(m_unitLength) - zero);
    if (unitPixels > 0.0 && std::isfinite(unitPixels)) {
        const auto niceCount = [](double atLeast) {
            long n = 1;
            while (n < 1000000L) {
                for (const long f : {1L, 2L, 5L})
                    if (double(n * f) >= atLeast)
                        return n * f;
                n *= 10;
            }
            return n;
        };
        int divisions = 1;
        long unitsPerTick = 1;
        if (unitPixels >= kMinTickSpacing) {
            while (divisions < 16 && unitPixels / (divisions * 2) >= kMinTickSpacing)
                divisions *= 2;
        } else {
            unitsPerTick = niceCount(kMinTickSpacing / unitPixels);
        }
        long labelEvery = std::max(niceCount(kMinLabelSpacing / unitPixels), unitsPerTick);
        labelEvery = (labelEvery + unitsPerTick - 1) / unitsPerTick * unitsPerTick;
        const double step = unitPixels * double(unitsPerTick) / divisions;
        const double extent = rulerExtent();
        const long first = long(std::floor((0 - zero) / step));
        const long last = long(std::ceil((extent - zero) / step));
        QFont small = font();
        small.setPixelSize(9);
        p.setFont(small);
        p.setPen(palette().color(QPalette::WindowText));
        for (long k = first; k <= last; ++k) {
            const double at = zero + k * step;
            const bool major = k % divisions == 0;
            const long unit = major ? k / divisions * unitsPerTick : 0;
            const bool labelled = major && unit % labelEvery == 0;
            const bool half = !major && divisions >= 2 && k % (divisions / 2) == 0;
            const double length = labelled ? kRuleThickness * 0.6
                                  : major  ? kRuleThickness * 0.4
                                  : half   ? 5.0
                                           : 3.0;
            if (horizontal) {
                p.drawLine(QPointF(at + 0.5, ruleBottom - length), QPointF(at + 0.5, ruleBottom));
                if (labelled)
                    p.drawText(QPointF(at + 2, ruleTop + 9), QString::number(unit));
            } else {
                p.drawLine(QPointF(width() - length, at + 0.5), QPointF(width(), at + 0.5));
                if (labelled)
                    p.drawText(QPointF(1, at + 10), QString::number(unit));
            }
        }
    }

    // The lines that follow an object being moved on the client.
    p.setPen(QPen(palette().color(QPalette::WindowText), 1.0, Qt::DotLine));
    for (const double location : std::as_const(m_echoLocations)) {
        const double at = std::floor(rulerLocationForClientLocation(location)) + 0.5;
        if (horizontal)
            p.drawLine(QPointF(at, ruleTop), QPointF(at, ruleBottom));
        else
            p.drawLine(QPointF(0, at), QPointF(width(), at));
    }

    if (!horizontal)
        return;
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        if (i == m_dragIndex && m_dragOff)
            continue;
        const QRectF r = imageRectInRuler(m_markers[i]);
        if (!r.isEmpty())
            p.drawImage(r, m_markers[i].image());
    }
}

} // namespace platform
