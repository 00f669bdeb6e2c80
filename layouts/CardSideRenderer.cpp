/*
 * Draws one side of a card, with a margin of bleed around it and clipped to the card's shape, into
 * a given drawer or a new image. An empty result from sizeWithBleed marks a side that is absent or
 * has no usable size; drawSide then draws nothing and renderSide returns a null image. The card's
 * corner is the origin, so the bleed starts at negative coordinates and renderSide shifts its
 * painter before calling drawSide.
 */
#include "layouts/CardSideRenderer.h"

#include "drawing/CDDDrawer.h"
#include "layouts/CTemplateFormat.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"

#include <QPainter>
#include <cmath>

namespace cardside {

QSizeF sizeWithBleed(const CQVCoreDoc& doc, int side, double bleed)
{
    if (side < 0 || !doc.getPage(unsigned(side), false))
        return QSizeF();
    const double w = doc.getDocumentSizeX(side, false);
    const double h = doc.getDocumentSizeY(side, false);
    // Written as !(w > 0.0) so that NaN is refused too.
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h))
        return QSizeF();
    return QSizeF(w + 2.0 * bleed, h + 2.0 * bleed);
}

QPainterPath clipPath(const CQVCoreDoc& doc, int side, double bleed)
{
    const QSizeF size = sizeWithBleed(doc, side, bleed);
    const QRectF rect(-bleed, -bleed, size.width(), size.height());
    if (doc.isEllipse()) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(rect);
        return path;
    }
    return CTemplateFormat::documentSurfacePathForRect(rect, doc.getCornerRadius(),
                                                       doc.getOuterDiameter(),
                                                       doc.getInnerDiameter(),
                                                       doc.IsHorizontal(side, false));
}

void drawSide(const CQVCoreDoc& doc, int side, double bleed, CDDDrawer& drawer)
{
    QPainter* painter = drawer.painter();
    if (!painter || sizeWithBleed(doc, side, bleed).isEmpty())
        return;
    painter->save();
    // Intersecting keeps a clip the caller has already set; restore below brings it back.
    painter->setClipPath(clipPath(doc, side, bleed), Qt::IntersectClip);
    doc.DrawBackground(&drawer);
    std::vector<const CQVCoreDoc::ComponentList*> lists;
    // Later lists paint over earlier ones: the background, then the master page, then the side's
    // own components.
    if (doc.doesPageHasMasterPage(side)) {
        lists.push_back(&doc.GetMasterPageComponentsForPage(side, true));
        lists.push_back(&doc.GetMasterPageComponentsForPage(side, false));
    }
    lists.push_back(&doc.GetComponents(side, true, false, 0));
    lists.push_back(&doc.GetComponents(side, false, false, 0));
    for (const CQVCoreDoc::ComponentList* list : lists) {
        for (CQVComponent* object : *list)
            object->Draw(&drawer, false, false, true);
    }
    painter->restore();
}

QImage renderSide(const CQVCoreDoc& doc, int side, double bleed, double dpi, bool drawGlyphPath)
{
    const QSizeF size = sizeWithBleed(doc, side, bleed);
    if (size.isEmpty() || !(dpi > 0.0))
        return QImage();
    // Sizes are in points, 72 to the inch: at 300 dpi a width of 243 gives 1012.5, rounded up to
    // 1013 pixels.
    const double scale = dpi / 72.0;
    const double pw = std::ceil(size.width() * scale);
    const double ph = std::ceil(size.height() * scale);
    // Checked as doubles, before the conversion to int could overflow.
    if (pw < 1.0 || ph < 1.0 || pw * ph > double(kMaxPixels))
        return QImage();
    QImage image(int(pw), int(ph), QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        // After the scaling, so the shift is in points: a bleed of 9 at 300 dpi moves the card by
        // 37.5 pixels.
        painter.translate(bleed, bleed);
        CDDDrawer drawer(false);
        drawer.setPainter(&painter, CDDDrawer::Target::Bitmap);
        drawer.mScale = scale;
        drawer.mPrinting = true;
        drawer.mDrawGlyphPath = drawGlyphPath;
        drawSide(doc, side, bleed, drawer);
        // Detaches the drawer while the painter still exists; the block then ends the painter
        // before the image is returned.
        drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);
    }
    return image;
}

} // namespace cardside
