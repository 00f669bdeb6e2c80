#include "text/CCTextExtContainer.h"

#include "drawing/CDDWrappingPath.h"
#include "drawing/WrapGeometry.h"
#include "foundation/GeometryHelpers.h"
#include "platform/graphics/BezierPath.h"
#include "text/CDDTextBlock.h"
#include "text/ITextExtOwner.h"
#include "text/ITextWrapDocument.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Lines are measured in doubles; a line that ends a rounding error below the
// bottom still fits.
constexpr double kFitTolerance = 1e-6;

QPointF turned(QPointF p, QPointF centre, double angle)
{
    if (angle == 0.0)
        return p;
    double x = p.x();
    double y = p.y();
    rotatePoint(&x, &y, angle, centre.x(), centre.y());
    return QPointF(x, y);
}

// Which side of a most-space outline the text takes in this frame: its
// right (1) when the outline crosses the frame's left edge, or when there is
// more room between its right side and the frame's right edge than between
// its left side and the frame's left edge; else its left (0). The frame
// corners are already turned.
textWrap sideWithMostSpace(const CDDWrappingPath& outline, const QPointF f[4])
{
    const QRectF b = outline.getPath() ? outline.getPath()->bounds() : QRectF();
    const double d1 = distBetweenPointAndLine(b.topLeft(), f[0], f[3]);
    const double d2 = distBetweenPointAndLine(b.bottomRight(), f[1], f[2]);
    const QPointF c[4] = {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
    auto crosses = [&](QPointF p, QPointF q) {
        for (int i = 0; i < 4; ++i) {
            if (areLinesIntersected(p, q, c[i], c[(i + 1) % 4]))
                return true;
        }
        return false;
    };
    if (crosses(f[0], f[3]))
        return textWrapTextOnRight;
    if (crosses(f[1], f[2]))
        return textWrapTextOnLeft;
    return d2 > d1 ? textWrapTextOnRight : textWrapTextOnLeft;
}

} // namespace

CCTextExtContainer::CCTextExtContainer(const QSizeF& size, CDDTextBlock* block)
    : TextContainer(size), mBlock(block)
{}

void CCTextExtContainer::setBounds(const QRectF& bounds)
{
    setContainerSize(bounds.size());
    mdOriginX = bounds.x();
    mdOriginY = bounds.y();
}

QRectF CCTextExtContainer::bounds() const
{
    return QRectF(QPointF(mdOriginX, mdOriginY), containerSize());
}

void CCTextExtContainer::setLayoutManager(platform::text::LayoutManager* manager)
{
    TextContainer::setLayoutManager(manager);
    // Joining a chain makes the block keep that chain's storage alive. On
    // leaving one the block keeps what it has until it joins the next: the
    // manager that lets the container go may belong to that very storage.
    if (mBlock && manager) {
        if (auto storage = CDDTextBlock::chainStorageOf(manager))
            mBlock->setTextStorageForOwning(std::move(storage));
    }
}

QRectF CCTextExtContainer::lineFragmentRect(const QRectF& proposed) const
{
    const double W = containerSize().width();
    const double H = containerSize().height();
    const double x = proposed.x();
    const double h = proposed.height();
    // The layout puts the next line at the bottom of this line's own height,
    // not of the answered fragment's, so the line's top is rounded up where
    // the fragment would be rounded out: lines land on whole points, as a
    // fragment whose far edges are rounded up would put them.
    double y = std::ceil(proposed.y() - kFitTolerance);
    const double ox = mdOriginX;
    const double oy = mdOriginY;
    const double a = mdAngle;
    const QPointF centre(ox + W / 2, oy + H / 2);

    if (y + h > H + kFitTolerance || h <= 0 || W - x <= 0)
        return QRectF();

    const ITextWrapDocument* document = _owner ? _owner->textWrapDocument() : nullptr;
    QRectF result;
    while (true) {
        const QRectF full(x, y, W - x, h);
        if (!document) {
            result = full;
            break;
        }
        const std::vector<CDDWrappingPath*> outlines = document->GetIntersectPathForRect(
            full, ox, oy, centre.x(), centre.y(), a, this, textWrap(5));
        if (outlines.empty()) {
            result = full;
            break;
        }

        const QPointF tl = turned(QPointF(ox + x, oy + y), centre, a);
        const QPointF tr = turned(QPointF(ox + W, oy + y), centre, a);
        const QPointF br = turned(QPointF(ox + W, oy + y + h), centre, a);
        const QPointF bl = turned(QPointF(ox + x, oy + y + h), centre, a);
        platform::BezierPath band;
        band.moveTo(tl);
        band.lineTo(tr);
        band.lineTo(br);
        band.lineTo(bl);
        band.closePath();

        // The side of each most-space outline is this frame's own choice:
        // it goes into copies (which share the outline's path), never into
        // the objects' outlines, which other frames read too.
        const QPointF frame[4] = {
            turned(QPointF(ox, oy), centre, a), turned(QPointF(ox + W, oy), centre, a),
            turned(QPointF(ox + W, oy + H), centre, a), turned(QPointF(ox, oy + H), centre, a)};
        std::vector<CDDWrappingPath> sided;
        sided.reserve(outlines.size());
        std::vector<CDDWrappingPath*> effective;
        effective.reserve(outlines.size());
        for (CDDWrappingPath* outline : outlines) {
            if (outline && outline->getWrapType() == textWrapMostSpace) {
                sided.push_back(*outline);
                sided.back().setWrapType(sideWithMostSpace(*outline, frame));
                effective.push_back(&sided.back());
            } else {
                effective.push_back(outline);
            }
        }

        const double leftX =
            getLeftProposedOriginLimitX(effective, tl.x(), tl.y(), bl.x(), bl.y(), tr.x(), tr.y(),
                                        br.x(), br.y(), centre.x(), centre.y(), a, &band);
        const double available = W - (leftX - ox);
        if (available > 0) {
            const double size = getProposedSizeLimitX(leftX, available, effective, tl.x(), tl.y(),
                                                      bl.x(), bl.y(), tr.x(), tr.y(), br.x(),
                                                      br.y(), centre.x(), centre.y(), a, &band);
            if (size > 0 && ox + W > leftX && W >= leftX + size - ox) {
                result = QRectF(leftX - ox, y, size, h);
                break;
            }
        }
        // No room on this line: the rest of the text goes lower, or to the
        // next frame once the line would leave this one.
        if (y + 2 * h > H + kFitTolerance)
            return QRectF();
        // Always down by at least a point, however thin the line.
        y = std::max(std::ceil(y + h - kFitTolerance), y + 1.0);
        if (y + h > H + kFitTolerance)
            return QRectF();
    }

    // Whole points: the start rounded down, the end rounded up.
    const double left = std::floor(result.left());
    const double right = std::ceil(result.right());
    if (right - left <= 0)
        return QRectF();
    return QRectF(left, result.top(), right - left, result.height());
}
