// Drawing of pictures: placement, the screen cache and the paper path.

#include "drawing/CDDDrawer.h"
#include "drawing/CDDImageRenderer.h"
#include "drawing/CDDPicture.h"

#include <QDebug>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

using platform::BezierPath;
using platform::Image;

namespace {

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

int ceilPixels(double v)
{
    if (!std::isfinite(v) || v < 1.0)
        return 1;
    return v > 1e9 ? 1000000000 : int(std::ceil(v));
}

// Shrinks a pixel size to the budget, keeping its proportions.
QSize withinBudget(QSize size, qint64 budget)
{
    const double pixels = double(size.width()) * double(size.height());
    if (pixels <= double(budget))
        return size;
    const double f = std::sqrt(double(budget) / pixels);
    return QSize(std::max(1, int(std::floor(size.width() * f))),
                 std::max(1, int(std::floor(size.height() * f))));
}

bool usableColor(const CDDColor* c)
{
    return c && c->getData().isValid();
}

// The settings every rendering of a picture's content needs.
struct Content
{
    Image image;
    const QRectF* source = nullptr; // image points, y down
    QSizeF shownSize;               // the source rectangle's size, or the image's
    bool tiles = false;
    QSizeF tileSize; // points
    int filling = fillingStretch;
    bool filled = false;
    bool shadowPass = false;
    double g1 = 0, g2 = 0, g3 = 0, g4 = 0;
    const CDDColor* c1 = nullptr;
    const CDDColor* c2 = nullptr;
    int fillType = 0;
};

QRectF placedRect(int filling, const QSizeF& shown, const QRectF& box)
{
    switch (filling) {
    case fillingCover:
        return imageRectForImageOut(shown, box);
    case fillingFit:
        return imageRectForImage(shown, box);
    default:
        return box;
    }
}

// The gradient of a filled picture over what is already drawn in the box,
// only where that is opaque. A shadow's silhouette takes the first colour.
void paintGradient(QPainter& painter, const QRectF& box, const Content& c)
{
    if (!c.filled || (c.fillType != 2 && c.fillType != 3))
        return;
    if (c.shadowPass) {
        if (!usableColor(c.c1))
            return;
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(box, c.c1->getData());
        painter.restore();
        return;
    }
    CDDDrawer drawer(false);
    drawer.setPainter(&painter, CDDDrawer::Target::Bitmap);
    const BezierPath path = BezierPath::rect(box);
    if (c.fillType == 2) {
        drawer.FillGradientLinearFigureInImage(&path, box.x(), box.y(), box.width(), box.height(),
                                               0.0, false, false, c.g1, c.g2, c.g4, c.c1, c.c2,
                                               true);
    } else {
        drawer.FillGradientRadialFigureInImage(&path, box.x(), box.y(), box.width(), box.height(),
                                               0.0, false, false, c.g1, c.g2, c.g3, c.c1, c.c2,
                                               true);
    }
    drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);
}

// Draws the content (tiles or one placed image, then the gradient) into an
// off-screen image of `pixels` that stands for a box of `points`.
void renderContent(QPainter& painter, const QSize& pixels, const QSizeF& points, const Content& c)
{
    const QRectF box(QPointF(0, 0), QSizeF(pixels));
    const double scale = points.width() > 0 ? pixels.width() / points.width() : 1.0;
    if (c.tiles) {
        const QSize tilePixels = withinBudget(
            QSize(ceilPixels(c.tileSize.width() * scale), ceilPixels(c.tileSize.height() * scale)),
            CDDPicture::kMaxCachePixels);
        QImage tile(tilePixels, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        {
            QPainter tp(&tile);
            tp.setRenderHint(QPainter::SmoothPixmapTransform, true);
            tp.setRenderHint(QPainter::Antialiasing, true);
            const QRectF tileBox(QPointF(0, 0), QSizeF(tilePixels));
            CDDImageRenderer::draw(tp, c.image, tileBox, c.source, false);
            paintGradient(tp, tileBox, c);
        }
        painter.fillRect(box, QBrush(tile));
        return;
    }
    const QRectF placed = placedRect(c.filling, c.shownSize, box);
    painter.save();
    painter.setClipRect(placed, Qt::IntersectClip);
    CDDImageRenderer::draw(painter, c.image, placed, c.source, false);
    painter.restore();
    paintGradient(painter, box, c);
}

// The mask (or plain opacity) applied to a rendering: the area keeps its
// pixels only where the mask is opaque, scaled by the opacity. The alpha
// image is a pixel larger each way than the area, so no seam of unmasked
// pixels stays at a fractional edge.
void applyMask(QPainter& painter, const QRectF& area, const Image& mask, float opacity)
{
    const QRect target(int(std::floor(area.x())), int(std::floor(area.y())),
                       ceilPixels(area.width()) + 1, ceilPixels(area.height()) + 1);
    QImage alpha(target.size(), QImage::Format_ARGB32_Premultiplied);
    alpha.fill(Qt::transparent);
    {
        QPainter ap(&alpha);
        ap.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The opacity scales the mask's alpha; composing with a fraction
        // would blend the mask away instead.
        ap.setOpacity(std::clamp(double(opacity), 0.0, 1.0));
        if (mask.isValid())
            CDDImageRenderer::draw(ap, mask, QRectF(alpha.rect()), nullptr, false);
        else
            ap.fillRect(alpha.rect(), Qt::white);
    }
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(target, alpha);
    painter.restore();
}

void rotateAboutCentre(QPainter& painter, const QRectF& rect, double angle)
{
    if (angle == 0.0)
        return;
    const QPointF c = rect.center();
    painter.translate(c);
    painter.rotate(degrees(angle));
    painter.translate(-c);
}

void mirrorInRect(QPainter& painter, const QRectF& rect, bool flipX, bool flipY)
{
    if (flipY) {
        painter.translate(0, 2 * rect.y() + rect.height());
        painter.scale(1, -1);
    }
    if (flipX) {
        painter.translate(2 * rect.x() + rect.width(), 0);
        painter.scale(-1, 1);
    }
}

} // namespace

// ---- Placement -----------------------------------------------------------------------

QRectF imageRectForImage(const QSizeF& imageSize, const QRectF& box)
{
    const float iw = float(imageSize.width());
    const float ih = float(imageSize.height());
    const float bx = float(box.x()), by = float(box.y());
    const float bw = float(box.width()), bh = float(box.height());
    if (!(iw > 0) || !(ih > 0) || !(bw > 0) || !(bh > 0))
        return box;
    if (iw / ih > bw / bh) {
        const float h = bw * ih / iw;
        return QRectF(bx, by + (bh - h) / 2, bw, h);
    }
    const float w = bh * iw / ih;
    return QRectF(bx + (bw - w) / 2, by, w, bh);
}

QRectF imageRectForImageOut(const QSizeF& imageSize, const QRectF& box)
{
    const float iw = float(imageSize.width());
    const float ih = float(imageSize.height());
    const float bx = float(box.x()), by = float(box.y());
    const float bw = float(box.width()), bh = float(box.height());
    if (!(iw > 0) || !(ih > 0) || !(bw > 0) || !(bh > 0))
        return box;
    if (iw / ih > bw / bh) {
        const float w = bh * iw / ih;
        return QRectF(bx + (bw - w) / 2, by, w, bh);
    }
    const float h = bw * ih / iw;
    return QRectF(bx, by + (bh - h) / 2, bw, h);
}

// ---- Common ------------------------------------------------------------------------------

bool CDDPicture::ensureImage()
{
    if (mImage.isNull() && !mDataRef.isEmpty()) {
        mImage = getDataFromRef(mDataRef);
        mCacheStale = true;
    }
    return mImage.isValid();
}

QRectF CDDPicture::sourceRectTopDown(const QRectF& srcRect) const
{
    // Stored source rectangles count y from the image's bottom edge.
    const double h = mImage.size().height();
    return QRectF(srcRect.x(), h - srcRect.y() - srcRect.height(), srcRect.width(),
                  srcRect.height());
}

void CDDPicture::draw(double x, double y, double width, double height, bool masked,
                      const CDDPicture* mask, bool tinted, const CDDColor* tint, float opacity,
                      const CDDDrawer* drawer, int placing, double angle, bool flipX, bool flipY,
                      bool rotatedBounds, float tileArea, BezierPath* clipShape, double shapeAngle,
                      int filling, int composition, const CDDColor* frameColor,
                      const CDDPen* framePen, bool filled, double g1, double g2, double g3,
                      double g4, const CDDColor* gradient1, const CDDColor* gradient2, int fillType)
{
    if (width < 0 || height < 0) {
        qWarning().noquote() << QStringLiteral("Negative size of the '%1' image. Can't draw the "
                                               "image.")
                                    .arg(mDataRef.getData());
        return;
    }
    if (!drawer || !drawer->painter())
        return;
    QPainter* painter = drawer->painter();

    if (rotatedBounds && angle != 0.0) {
        // The bounds of the diagonal turned back by the angle.
        const QPointF pivot(width / 2, height / 2);
        QTransform t;
        t.translate(pivot.x(), pivot.y());
        t.rotate(degrees(-angle));
        t.translate(-pivot.x(), -pivot.y());
        const QPointF a = t.map(QPointF(x, y));
        const QPointF b = t.map(QPointF(x + width, y + height));
        x = std::min(a.x(), b.x());
        y = std::min(a.y(), b.y());
        width = std::abs(b.x() - a.x());
        height = std::abs(b.y() - a.y());
    }

    const QRectF* src = mHasSrcRect ? &mSrcRect : nullptr;
    const bool printer = !drawer->mForceScreen && !drawer->mShadowPass &&
                         drawer->target() != CDDDrawer::Target::Screen;
    if (printer) {
        drawPrinter(x, y, width, height, masked, mask, tinted, tint, opacity, drawer, placing,
                    angle, flipX, flipY, src, tileArea, clipShape, shapeAngle, filling, composition,
                    filled, g1, g2, g3, g4, gradient1, gradient2, fillType);
    } else {
        drawScreen(x, y, width, height, masked, mask, tinted, tint, opacity, drawer, placing, angle,
                   flipX, flipY, src, tileArea, clipShape, shapeAngle, filling, composition, filled,
                   g1, g2, g3, g4, gradient1, gradient2, fillType);
    }

    if (framePen) {
        painter->save();
        if (frameColor)
            frameColor->set(painter);
        BezierPath outline;
        outline.moveTo(QPointF(x, y));
        outline.lineTo(QPointF(x + width, y));
        outline.lineTo(QPointF(x + width, y + height));
        outline.lineTo(QPointF(x, y + height));
        outline.closePath();
        framePen->set(&outline);
        rotateAboutCentre(*painter, QRectF(x, y, width, height), angle);
        outline.stroke(*painter);
        painter->restore();
    }
}

namespace {

// Stores a drawing input the cache depends on; answers whether it changed.
template <class T, class U> bool remember(T& cached, const U& value)
{
    if (cached == value)
        return false;
    cached = value;
    return true;
}

// The tile size in points: a tile of `area` square points in the shown
// proportion.
QSizeF tileSizeFor(float area, const QSizeF& shown)
{
    const double proportion = shown.height() > 0 ? shown.width() / shown.height() : 1.0;
    if (!(area > 0) || !std::isfinite(area) || !(proportion > 0))
        return QSizeF();
    const double w = std::sqrt(double(area) * proportion);
    return QSizeF(w, w / proportion);
}

// Which part of the picture shows (all of it without `srcRect`; `source` is
// that part in top-down picture points and must outlive the drawing) and
// whether it repeats as tiles.
void setShownPart(Content& content, const Image& image, const QRectF* srcRect, const QRectF& source,
                  int placing, float tileArea)
{
    content.image = image;
    if (srcRect) {
        content.source = &source;
        content.shownSize = srcRect->size();
    } else {
        content.shownSize = image.size();
    }
    content.tiles = placing == placingTiles;
    content.tileSize = tileSizeFor(tileArea, content.shownSize);
    if (content.tiles && content.tileSize.isEmpty())
        content.tiles = false;
}

} // namespace

// ---- Screen ---------------------------------------------------------------------------------

void CDDPicture::drawScreen(double x, double y, double width, double height, bool masked,
                            const CDDPicture* mask, bool tinted, const CDDColor* tint,
                            float opacity, const CDDDrawer* drawer, int placing, double angle,
                            bool flipX, bool flipY, const QRectF* srcRect, float tileArea,
                            BezierPath* clipShape, double shapeAngle, int filling, int composition,
                            bool filled, double g1, double g2, double g3, double g4,
                            const CDDColor* gradient1, const CDDColor* gradient2, int fillType)
{
    if (!drawer || !drawer->painter() || !ensureImage())
        return;
    QPainter* painter = drawer->painter();
    const double scale = drawer->mScale > 0 ? drawer->mScale : 1.0;

    Content content;
    QRectF source;
    const bool partShown = srcRect && srcRect->width() > 0 && srcRect->height() > 0;
    if (partShown)
        source = sourceRectTopDown(*srcRect);
    setShownPart(content, mImage, partShown ? srcRect : nullptr, source, placing, tileArea);
    content.filling = filling;
    content.filled = filled;
    content.shadowPass = drawer->mShadowPass;
    content.g1 = g1, content.g2 = g2, content.g3 = g3, content.g4 = g4;
    content.c1 = gradient1, content.c2 = gradient2;
    content.fillType = fillType;

    // The cache at the device resolution, never beyond the bitmap's own
    // pixels when nothing clips it, and never beyond the pixel budget.
    QSize cacheSize(ceilPixels(width * scale), ceilPixels(height * scale));
    if (mImage.isBitmap() && !clipShape) {
        const QSize px = mImage.pixelSize();
        const bool tileLarger = content.tiles && px.width() < content.tileSize.width() * scale &&
                                px.height() < content.tileSize.height() * scale;
        if (tileLarger) {
            cacheSize = QSize(ceilPixels(width / content.tileSize.width() * px.width()),
                              ceilPixels(height / content.tileSize.height() * px.height()));
        } else if (px.width() < cacheSize.width() && px.height() < cacheSize.height()) {
            cacheSize = px;
        }
    }
    cacheSize = withinBudget(cacheSize, kMaxCachePixels);

    const Image maskImage = masked && mask ? mask->getData() : Image();
    bool rebuild = mCacheStale || mCacheImage.isNull();
    if (!maskImage.isSameImage(mCacheMask)) {
        mCacheMask = maskImage;
        rebuild = true;
    }
    rebuild |= remember(mCacheTinted, tinted);
    if (tinted) {
        const CDDColor wanted = tint ? *tint : CDDColor(QColor());
        if (!mCacheTint || *mCacheTint != wanted) {
            mCacheTint = wanted;
            rebuild = true;
        }
    } else {
        mCacheTint.reset();
    }
    rebuild |= remember(mCacheOpacity, opacity);
    rebuild |= remember(mCacheGradient, filled);
    rebuild |= remember(mCacheComposition, composition);
    rebuild |= remember(mCacheFilling, filling);
    rebuild |= remember(mCacheShapeAngle, shapeAngle);
    rebuild |= remember(mCacheSize, cacheSize);

    if (rebuild) {
        QImage cache(cacheSize, QImage::Format_ARGB32_Premultiplied);
        cache.fill(Qt::transparent);
        QPainter p(&cache);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const double kx = width > 0 ? cacheSize.width() / width : scale;
        const double ky = height > 0 ? cacheSize.height() / height : scale;
        if (clipShape) {
            // The shape in the cache's pixels.
            BezierPath shape(*clipShape);
            QTransform toCache;
            toCache.scale(kx, ky);
            toCache.translate(-x, -y);
            shape.transform(toCache);
            shape.addClip(p);
            if (shapeAngle != 0.0) {
                // The picture inside the shape keeps its own orientation: the
                // mirroring and turn that the cache gets when drawn are undone.
                const QPointF c(cacheSize.width() / 2.0, cacheSize.height() / 2.0);
                p.translate(c);
                p.scale(flipX ? -1 : 1, flipY ? -1 : 1);
                p.rotate(degrees(-shapeAngle));
                p.translate(-c);
            }
        }
        renderContent(p, cacheSize, QSizeF(width, height), content);

        if (tinted && usableColor(tint)) {
            p.save();
            p.resetTransform();
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(cache.rect(), tint->getData());
            p.restore();
        }
        if (masked || opacity < 1.0f) {
            const QRectF whole(QPointF(0, 0), QSizeF(cacheSize));
            const QRectF area = masked && filling == fillingFit && !content.tiles
                                    ? placedRect(fillingFit, content.shownSize, whole)
                                    : whole;
            applyMask(p, area, masked ? maskImage : Image(), opacity);
        }
        p.end();
        mCacheImage = cache;
        mCacheStale = false;
    }

    painter->save();
    const QRectF rect(x, y, width, height);
    rotateAboutCentre(*painter, rect, angle);
    if (!drawer->mShadowPass)
        mirrorInRect(*painter, rect, flipX, flipY);
    const QPointF origin = drawer->peAdjusting(rect).topLeft();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(origin, rect.size()), mCacheImage);
    painter->restore();

    if (mLoading)
        drawer->DrawLoadingText(x, y, width, height);
}

// ---- Paper and PDF ---------------------------------------------------------------------------

void CDDPicture::drawPrinter(double x, double y, double width, double height, bool masked,
                             const CDDPicture* mask, bool tinted, const CDDColor* tint,
                             float opacity, const CDDDrawer* drawer, int placing, double angle,
                             bool flipX, bool flipY, const QRectF* srcRect, float tileArea,
                             BezierPath* clipShape, double shapeAngle, int filling, int composition,
                             bool filled, double g1, double g2, double g3, double g4,
                             const CDDColor* gradient1, const CDDColor* gradient2, int fillType)
{
    Q_UNUSED(shapeAngle);
    Q_UNUSED(composition);
    if (!drawer || !drawer->painter() || !ensureImage())
        return;
    QPainter* painter = drawer->painter();
    const QRectF rect(x, y, width, height);
    if (rect.isEmpty())
        return;

    const Image maskImage = masked && mask ? mask->getData() : Image();
    const bool offscreen = masked || tinted || filled || opacity < 1.0f;

    Content content;
    QRectF source;
    const bool partShown = srcRect && srcRect->width() > 0 && srcRect->height() > 0;
    if (partShown)
        source = sourceRectTopDown(*srcRect);
    setShownPart(content, mImage, partShown ? srcRect : nullptr, source, placing, tileArea);
    // A stretched picture placed in proportion covers its box on paper.
    content.filling =
        placing == placingProportional && filling == fillingStretch ? fillingCover : filling;
    content.filled = filled;
    content.g1 = g1, content.g2 = g2, content.g3 = g3, content.g4 = g4;
    content.c1 = gradient1, content.c2 = gradient2;
    content.fillType = fillType;

    painter->save();
    rotateAboutCentre(*painter, rect, angle);
    mirrorInRect(*painter, rect, flipX, flipY);
    if (clipShape)
        clipShape->addClip(*painter);
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);

    if (!offscreen) {
        if (content.tiles) {
            // Whole points per tile, rows and columns from the box's corner;
            // a tiny tile from a document is enlarged so that no more than a
            // bounded number of tiles is drawn.
            constexpr double kMaxTiles = 250000.0;
            double tw = std::ceil(content.tileSize.width());
            double th = std::ceil(content.tileSize.height());
            const double count = std::ceil(width / tw) * std::ceil(height / th);
            if (count > kMaxTiles) {
                const double f = std::sqrt(count / kMaxTiles);
                tw = std::ceil(tw * f);
                th = std::ceil(th * f);
            }
            for (double ty = y; ty < y + height; ty += th) {
                for (double tx = x; tx < x + width; tx += tw)
                    CDDImageRenderer::draw(*painter, mImage, QRectF(tx, ty, tw, th), content.source,
                                           true);
            }
        } else {
            const QRectF placed = placedRect(content.filling, content.shownSize, rect);
            CDDImageRenderer::draw(*painter, mImage, placed, content.source, true);
        }
        painter->restore();
        return;
    }

    // Masks, tints, fills and opacity are composed off screen at the output
    // resolution.
    const double scale = drawer->mScale > 0 ? drawer->mScale : 1.0;
    QSize size = content.tiles
                     ? QSize(std::max(1, int(width * scale)), std::max(1, int(height * scale)))
                     : QSize(ceilPixels(width * scale), ceilPixels(height * scale));
    if (mImage.isBitmap() && !clipShape) {
        const QSize px = mImage.pixelSize();
        const bool tileLarger = content.tiles && px.width() < content.tileSize.width() * scale &&
                                px.height() < content.tileSize.height() * scale;
        if (tileLarger) {
            size = QSize(ceilPixels(width / content.tileSize.width() * px.width()),
                         ceilPixels(height / content.tileSize.height() * px.height()));
        } else if (px.width() < size.width() && px.height() < size.height()) {
            size = px;
        }
    }
    size = withinBudget(size, kMaxCachePixels);

    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        renderContent(p, size, rect.size(), content);
        if (masked && maskImage.isValid()) {
            QImage alpha(size, QImage::Format_ARGB32_Premultiplied);
            alpha.fill(Qt::transparent);
            {
                QPainter ap(&alpha);
                ap.setRenderHint(QPainter::SmoothPixmapTransform, true);
                CDDImageRenderer::draw(ap, maskImage, QRectF(alpha.rect()), nullptr, false);
            }
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, alpha);
        }
    }
    if (tinted || opacity < 1.0f) {
        // The tint takes the picture's shape; both take the opacity.
        QImage faded(size, QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        {
            QPainter fp(&faded);
            fp.setOpacity(std::clamp(double(opacity), 0.0, 1.0));
            fp.drawImage(0, 0, picture);
        }
        QImage composed(size, QImage::Format_ARGB32_Premultiplied);
        composed.fill(Qt::transparent);
        {
            QPainter cp(&composed);
            if (tinted && usableColor(tint))
                cp.fillRect(composed.rect(), tint->getData());
            cp.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
            cp.drawImage(0, 0, faded);
        }
        picture = composed;
    }
    painter->drawImage(rect, picture);
    painter->restore();
}
