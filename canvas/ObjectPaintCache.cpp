#include "canvas/ObjectPaintCache.h"

#include "barcodes/CQVBarCode.h"
#include "canvas/PaintExtent.h"
#include "drawing/CDDDrawer.h"
#include "model/CQVComponent.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/IPageObjectHost.h"
#include "text/CDDText.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// Where an unturned text box may put paint: its extent's band, as wide as
// the box plus its longest line on either side (a line that cannot wrap
// runs past the frame by at most its own length, whatever the alignment),
// with room for slanted glyphs, the outline and the shadow's offset.
QRectF textExtent(const CQVText& text, const QRectF& extent)
{
    if (text.GetAngle() != 0.0)
        return paintextent::unbounded();
    const CDDText* shown = text.shownText();
    if (!shown)
        return paintextent::unbounded();
    const double em = std::max(12.0, shown->GetFont().pointSizeF());
    double margin = shown->getContSizeX() + 2.0 * em +
                    4.0 * std::abs(double(text.GetStrokeWidth()));
    if (text.HasShadow() && text.GetShadow())
        margin += std::abs(text.GetShadow()->getShadowOffsetX()) +
                  std::max(0.0, text.GetShadowBlurRadius());
    if (!std::isfinite(margin))
        return paintextent::unbounded();
    const QRectF box = text.GetNSDrawRect(false, 0.0);
    return QRectF(box.left() - margin, extent.top(), box.width() + 2.0 * margin, extent.height());
}

// The smallest rectangle holding every pixel of the image that is not fully
// transparent; empty when there is none.
QRect paintedArea(const QImage& image)
{
    const int w = image.width(), h = image.height();
    const auto rowUsed = [&](int y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        return std::any_of(line, line + w, [](QRgb p) { return qAlpha(p) != 0; });
    };
    int top = 0;
    while (top < h && !rowUsed(top))
        ++top;
    if (top == h)
        return QRect();
    int bottom = h - 1;
    while (bottom > top && !rowUsed(bottom))
        --bottom;
    int left = w, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < left; ++x) {
            if (qAlpha(line[x]) != 0) {
                left = x;
                break;
            }
        }
        for (int x = w - 1; x > right; --x) {
            if (qAlpha(line[x]) != 0) {
                right = x;
                break;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

ObjectPaintCache::ObjectPaintCache(std::int64_t capacityBytes) : m_capacity(capacityBytes) {}

bool ObjectPaintCache::keepsKind(const CQVComponent& object)
{
    // The exact kinds: the kinds built on them draw from more than their own
    // state (linked frames, fields with the merged person, groups).
    const std::type_info& kind = typeid(object);
    return kind == typeid(CQVBoxField) || kind == typeid(CQVFilledBasicShape) ||
           kind == typeid(CQVPicture) || kind == typeid(CQVBarCode) || kind == typeid(CQVText);
}

bool ObjectPaintCache::keyFor(const CQVComponent& object, const CDDDrawer& drawer, bool selected,
                              bool highlighted, Key& key) const
{
    const QPainter* painter = drawer.painter();
    if (!painter || object.isEditing() || drawer.mShadowPass ||
        drawer.target() != CDDDrawer::Target::Screen)
        return false;
    // Only a picture laid over what is below in full: a composed object at
    // a lower opacity would show its own overlaps differently.
    if (painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform device = painter->deviceTransform();
    if (device.type() > QTransform::TxScale || !(device.m11() > 0.0) ||
        device.m11() != device.m22() || !std::isfinite(device.dx()) ||
        !std::isfinite(device.dy()))
        return false;

    // The geometry first: a text box reading it may re-fit itself, which
    // gives it a new generation.
    key.bounds = object.GetNSBoundRect();
    key.angle = object.GetAngle();
    key.scale = device.m11();
    key.pixelRatio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    key.phase = QPointF(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy()));
    key.selected = selected;
    key.highlighted = highlighted;
    const IPageObjectHost* host = IPageObjectHost::shared();
    key.dropTarget = host && host->isDropTarget(&object);
    key.glyphPaths = drawer.mDrawGlyphPath;
    key.partGeneration = 0;
    if (const auto* shape = dynamic_cast<const CQVFilledBasicShape*>(&object)) {
        if (const CQVPicture* picture = shape->fillPicture())
            key.partGeneration = picture->appearanceGeneration();
    }
    key.generation = object.appearanceGeneration();
    return true;
}

bool ObjectPaintCache::paint(CQVComponent& object, CDDDrawer& drawer, const QRectF& extent,
                             bool selected, bool highlighted)
{
    if (!keepsKind(object))
        return false;
    Key key;
    if (!keyFor(object, drawer, selected, highlighted, key))
        return false;
    QPainter& painter = *drawer.painter();

    auto found = m_index.find(&object);
    if (found != m_index.end() && !(found->second->key == key)) {
        drop(found->second);
        found = m_index.end();
    }
    if (found == m_index.end()) {
        Entry entry;
        if (!make(object, drawer, painter, extent, selected, highlighted, key, entry))
            return false;
        if (entry.bytes > m_capacity)
            return false;
        m_entries.push_front(std::move(entry));
        m_index[&object] = m_entries.begin();
        m_bytes += m_entries.front().bytes;
        while (m_bytes > m_capacity && m_entries.size() > 1)
            drop(std::prev(m_entries.end()));
        found = m_index.find(&object);
        ++m_made;
    } else {
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        ++m_reused;
    }

    const Entry& entry = *found->second;
    if (entry.image.isNull())
        return true; // the object paints nothing here
    // Copied pixel for pixel: the painter's matrix becomes a whole-pixel
    // translation, which the raster engine blends row by row without
    // resampling (smooth scaling would send it down the general path of
    // transformed images, which a translation does not need).
    const QTransform device = painter.deviceTransform();
    const QPoint at = QPoint(int(std::floor(device.dx())), int(std::floor(device.dy()))) +
                      entry.offset;
    const QTransform base = painter.worldTransform().inverted() * device;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * base.inverted());
    painter.drawImage(QPointF(0.0, 0.0), entry.image);
    painter.restore();
    return true;
}

bool ObjectPaintCache::make(CQVComponent& object, CDDDrawer& drawer, QPainter& painter,
                            const QRectF& extent, bool selected, bool highlighted, const Key& key,
                            Entry& entry)
{
    QRectF area = extent;
    if (const auto* text = dynamic_cast<const CQVText*>(&object))
        area = textExtent(*text, extent);
    if (!finite(area) || paintextent::isUnbounded(area))
        return false;
    const double s = key.scale;
    const QRect pixels = QRectF(area.x() * s + key.phase.x(), area.y() * s + key.phase.y(),
                                area.width() * s, area.height() * s)
                             .toAlignedRect();
    if (pixels.isEmpty() || std::int64_t(pixels.width()) * pixels.height() * 4 > kLargestEntryBytes)
        return false;

    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(Qt::transparent);
    {
        // Drawn through a second image over the same pixels that carries the
        // device pixel ratio, so that the object meets the zoom and the
        // ratio it meets on the canvas; the bitmap itself stays at ratio 1
        // for the copy.
        QImage surface(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                       image.format());
        const double ratio = key.pixelRatio > 0.0 ? key.pixelRatio : 1.0;
        surface.setDevicePixelRatio(ratio);
        QPainter into(&surface);
        into.setRenderHints(painter.renderHints());
        into.setPen(painter.pen());
        into.setBrush(painter.brush());
        into.setFont(painter.font());
        into.setWorldTransform(QTransform(s / ratio, 0.0, 0.0, s / ratio,
                                          (key.phase.x() - pixels.x()) / ratio,
                                          (key.phase.y() - pixels.y()) / ratio));
        drawer.setPainter(&into, CDDDrawer::Target::Screen);
        object.Draw(&drawer, selected, highlighted, false);
        drawer.setPainter(&painter, CDDDrawer::Target::Screen);
    }

    // What drawing changed on the object itself (a re-fit, a part handed
    // out) is part of the picture just made.
    Key after;
    if (!keyFor(object, drawer, selected, highlighted, after))
        return false;
    entry.object = &object;
    entry.key = after;
    const QRect used = paintedArea(image);
    if (!used.isEmpty()) {
        entry.image = used == image.rect() ? image : image.copy(used);
        entry.offset = pixels.topLeft() + used.topLeft();
    }
    entry.bytes = std::int64_t(entry.image.sizeInBytes()) + std::int64_t(sizeof(Entry));
    return true;
}

void ObjectPaintCache::drop(std::list<Entry>::iterator at)
{
    m_bytes -= at->bytes;
    m_index.erase(at->object);
    m_entries.erase(at);
}

void ObjectPaintCache::setCapacityBytes(std::int64_t bytes)
{
    m_capacity = std::max<std::int64_t>(0, bytes);
    while (m_bytes > m_capacity && !m_entries.empty())
        drop(std::prev(m_entries.end()));
}

void ObjectPaintCache::clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}
