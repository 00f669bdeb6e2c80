#include "canvas/PaintExtent.h"

#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "model/CQVComponent.h"
#include "model/CQVGroup.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVCircleText.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "text/ITextComponent.h"

#include <QTransform>
#include <cmath>
#include <limits>

namespace paintextent {

namespace {

constexpr double kFar = 1e12;

// Antialiasing, hairlines and the drop-target frame reach a few screen
// pixels beyond the bounds at any zoom; a point more covers rounding.
constexpr double kEdgePixels = 4.0;
constexpr double kEdgePoints = 1.0;

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// The bounds of the rectangle turned by the angle (radians) about its centre.
QRectF turned(const QRectF& r, double angle)
{
    if (angle == 0.0)
        return r;
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    t.rotateRadians(angle);
    t.translate(-r.center().x(), -r.center().y());
    return t.mapRect(r);
}

// The drop shadow's bitmap rectangle, as the shadow places it.
QRectF shadowRect(const CQVComponent& o)
{
    const double b = std::max(0.0, o.GetShadowBlurRadius());
    const double sw = std::abs(double(o.GetStrokeWidth()));
    const CDDShadow* shadow = o.GetShadow();
    const double dx = shadow ? shadow->getShadowOffsetX() : 0.0;
    const double dy = shadow ? shadow->getShadowOffsetY() : 0.0;
    const QRectF r(o.GetOriginX() + dx - b - 2.0 * sw, o.GetOriginY() - dy - b - 2.0 * sw,
                   o.GetSizeX() + 2.0 * b + 4.0 * sw, o.GetSizeY() + 2.0 * b + 4.0 * sw);
    return turned(r.adjusted(-1.0, -1.0, 1.0, 1.0), o.GetAngle());
}

// The kinds whose drawing stays inside their bounds (with outline and
// shadow): shapes and pictures.
bool heldByBounds(const CQVComponent& o)
{
    return dynamic_cast<const CQVBoxField*>(&o) || dynamic_cast<const CQVFilledBasicShape*>(&o) ||
           dynamic_cast<const CQVPicture*>(&o);
}

} // namespace

QRectF unbounded()
{
    return QRectF(-kFar, -kFar, 2.0 * kFar, 2.0 * kFar);
}

bool isUnbounded(const QRectF& extent)
{
    return extent.width() >= kFar;
}

QRectF of(const CQVComponent& object, double scale)
{
    if (const auto* group = dynamic_cast<const CQVGroup*>(&object)) {
        // Members draw themselves, each with its own outline and shadow.
        QRectF all;
        for (const CQVComponent* member : group->getComponents()) {
            if (!member)
                continue;
            const QRectF e = of(*member, scale);
            if (isUnbounded(e))
                return unbounded();
            all = all.isNull() ? e : all.united(e);
        }
        return all;
    }

    const QRectF box = object.GetNSDrawRect(false, 0.0);
    if (!finite(box) || !(scale > 0.0) || !std::isfinite(scale))
        return unbounded();

    // An outline is centred on the edge; a miter reaches further out at
    // sharp corners of the drawn figure (figures are stroked with a miter
    // limit of 25, half of which lies beyond the corner).
    double grow = kEdgePoints + kEdgePixels / scale;
    if (object.IsStroked()) {
        const double width = std::abs(double(object.GetStrokeWidth()));
        if (!std::isfinite(width))
            return unbounded();
        grow += 13.0 * width;
    }
    QRectF extent = box.adjusted(-grow, -grow, grow, grow);
    if (object.HasShadow()) {
        const QRectF shadow = shadowRect(object);
        if (!finite(shadow))
            return unbounded();
        extent = extent.united(shadow.adjusted(-grow, -grow, grow, grow));
    }

    if (heldByBounds(object))
        return extent;
    if (const auto* text = dynamic_cast<const CQVText*>(&object);
        text && !dynamic_cast<const CQVCircleText*>(&object)) {
        // A frame's lines are cut below its last full line, but a line that
        // may not wrap runs past its sides as far as it is long, and raised
        // or lowered text is drawn above or below its lines.
        if (object.GetAngle() != 0.0)
            return unbounded();
        const double shift = text->baselineShiftReach();
        if (!std::isfinite(shift))
            return unbounded();
        return QRectF(-kFar, extent.top() - shift, 2.0 * kFar, extent.height() + 2.0 * shift);
    }
    if (dynamic_cast<const ITextComponent*>(&object))
        return unbounded();
    if (const auto* code = dynamic_cast<const CQVBarCode*>(&object)) {
        // The human-readable line lies in the symbol's height but is as wide
        // as its text, centred on the bars: no glyph is wider than 1.2 em,
        // and a few characters (start and stop marks, check digits) may be
        // shown beside the value.
        const Barcode* symbol = code->barcode();
        if (!symbol)
            return unbounded();
        const double em = symbol->font().pointSizeF();
        if (!std::isfinite(em) || em < 0.0)
            return unbounded();
        const double text = (double(symbol->data().size()) + 4.0) * 1.2 * em;
        const double side = std::max(0.0, text - box.width()) / 2.0 + 2.0 * em;
        return extent.adjusted(-side, -2.0 * em, side, 2.0 * em);
    }
    // Other kinds (tables and the like) may label or frame themselves just
    // outside their bounds.
    const double more = std::max(box.width(), box.height()) + 12.0;
    return extent.adjusted(-more, -more, more, more);
}

} // namespace paintextent
