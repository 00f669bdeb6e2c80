#include "tests/support/RecordingPaintEngine.h"

#include <QPixmap>
#include <QTextItem>

namespace plenwick::test {

QPainterPath PaintRecord::devicePath() const
{
    QPainterPath local;
    switch (kind) {
    case Kind::Line:
        local.moveTo(line.p1());
        local.lineTo(line.p2());
        break;
    case Kind::Path:
    case Kind::Clip:
        local = path;
        break;
    case Kind::Rect:
    case Kind::Image:
    case Kind::Pixmap:
        local.addRect(rect);
        break;
    case Kind::Ellipse:
        local.addEllipse(rect);
        break;
    case Kind::Polygon:
    case Kind::Points:
        local.addPolygon(polygon);
        break;
    case Kind::Text:
        local.moveTo(position);
        break;
    }
    return transform.map(local);
}

RecordingPaintEngine::RecordingPaintEngine()
    : QPaintEngine(QPaintEngine::AllFeatures)
{
}

bool RecordingPaintEngine::begin(QPaintDevice*)
{
    m_transform = QTransform();
    m_pen = QPen();
    m_brush = QBrush();
    m_opacity = 1.0;
    return true;
}

bool RecordingPaintEngine::end()
{
    return true;
}

void RecordingPaintEngine::updateState(const QPaintEngineState& state)
{
    const QPaintEngine::DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyOpacity)
        m_opacity = state.opacity();
    if (flags & DirtyClipPath) {
        PaintRecord r = make(PaintRecord::Kind::Clip);
        r.path = state.clipPath();
        r.clipOperation = state.clipOperation();
        records.push_back(r);
    } else if (flags & DirtyClipRegion) {
        PaintRecord r = make(PaintRecord::Kind::Clip);
        r.path.addRegion(state.clipRegion());
        r.clipOperation = state.clipOperation();
        records.push_back(r);
    } else if ((flags & DirtyClipEnabled) && !state.isClipEnabled()) {
        PaintRecord r = make(PaintRecord::Kind::Clip);
        r.clipOperation = Qt::NoClip;
        records.push_back(r);
    }
}

PaintRecord RecordingPaintEngine::make(PaintRecord::Kind kind) const
{
    PaintRecord r;
    r.kind = kind;
    r.transform = m_transform;
    r.pen = m_pen;
    r.brush = m_brush;
    r.opacity = m_opacity;
    return r;
}

void RecordingPaintEngine::drawPath(const QPainterPath& path)
{
    PaintRecord r = make(PaintRecord::Kind::Path);
    r.path = path;
    records.push_back(r);
}

void RecordingPaintEngine::drawRects(const QRectF* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        PaintRecord r = make(PaintRecord::Kind::Rect);
        r.rect = rects[i];
        records.push_back(r);
    }
}

void RecordingPaintEngine::drawLines(const QLineF* lines, int count)
{
    for (int i = 0; i < count; ++i) {
        PaintRecord r = make(PaintRecord::Kind::Line);
        r.line = lines[i];
        records.push_back(r);
    }
}

void RecordingPaintEngine::drawEllipse(const QRectF& rect)
{
    PaintRecord r = make(PaintRecord::Kind::Ellipse);
    r.rect = rect;
    records.push_back(r);
}

void RecordingPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode)
{
    PaintRecord r = make(PaintRecord::Kind::Polygon);
    for (int i = 0; i < count; ++i)
        r.polygon.append(points[i]);
    records.push_back(r);
}

void RecordingPaintEngine::drawPoints(const QPointF* points, int count)
{
    PaintRecord r = make(PaintRecord::Kind::Points);
    for (int i = 0; i < count; ++i)
        r.polygon.append(points[i]);
    records.push_back(r);
}

void RecordingPaintEngine::drawPixmap(const QRectF& target, const QPixmap& pixmap,
                                      const QRectF& source)
{
    PaintRecord r = make(PaintRecord::Kind::Pixmap);
    r.rect = target;
    r.sourceRect = source;
    r.image = pixmap.toImage();
    records.push_back(r);
}

void RecordingPaintEngine::drawImage(const QRectF& target, const QImage& image,
                                     const QRectF& source, Qt::ImageConversionFlags)
{
    PaintRecord r = make(PaintRecord::Kind::Image);
    r.rect = target;
    r.sourceRect = source;
    r.image = image;
    records.push_back(r);
}

void RecordingPaintEngine::drawTextItem(const QPointF& position, const QTextItem& item)
{
    PaintRecord r = make(PaintRecord::Kind::Text);
    r.position = position;
    r.text = item.text();
    records.push_back(r);
}

RecordingPaintDevice::RecordingPaintDevice(const QSize& size)
    : m_size(size),
      m_engine(std::make_unique<RecordingPaintEngine>())
{
}

RecordingPaintDevice::~RecordingPaintDevice() = default;

std::vector<PaintRecord> RecordingPaintDevice::recordsOf(PaintRecord::Kind kind) const
{
    std::vector<PaintRecord> out;
    for (const PaintRecord& r : m_engine->records) {
        if (r.kind == kind)
            out.push_back(r);
    }
    return out;
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return qRound(m_size.width() * 25.4 / 72.0);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / 72.0);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

} // namespace plenwick::test
