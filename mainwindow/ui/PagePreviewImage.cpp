/*
 * Paints one side of a card into a small image. Arguments are checked first and a refusal yields a
 * null image; then the pixel size is worked out, the painter is set to model units, and outline,
 * background and component layers go on from bottom to top. The overload taking a document only
 * passes its model on to the one that draws.
 */
#include "mainwindow/ui/PagePreviewImage.h"

#include "document/CCDocument.h"
#include "drawing/CDDDrawer.h"
#include "layouts/CTemplateFormat.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Thumbnails are small; anything larger is a caller's mistake.
constexpr double kMaxEdgePixels = 2048.0;

QPainterPath cardOutline(const CQVCoreDoc& doc, int side, bool master, const QRectF& rect)
{
    // An ellipse ignores the corner radius and both diameters, so it is settled before they are
    // read.
    if (doc.isEllipse()) {
        QPainterPath path;
        path.addEllipse(rect);
        return path;
    }
    return CTemplateFormat::documentSurfacePathForRect(rect, doc.getCornerRadius(),
                                                       doc.getOuterDiameter(),
                                                       doc.getInnerDiameter(),
                                                       doc.IsHorizontal(side, master));
}

} // namespace

QImage createImageWithqvDocumentForPagePreview(const CQVCoreDoc* doc, int side, bool master,
                                               const QSizeF& fitToSize, double pixelRatio)
{
    // The sign is tested before the cast, as -1 would turn into a huge unsigned page number.
    if (!doc || side < 0 || !doc->getPage(unsigned(side), master))
        return QImage();
    const double w = doc->getDocumentSizeX(side, master);
    const double h = doc->getDocumentSizeY(side, master);
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) ||
        !(fitToSize.width() > 0) || !(fitToSize.height() > 0))
        return QImage();
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio))
        pixelRatio = 1.0;
    const double scale = std::min(fitToSize.width() / w, fitToSize.height() / h);
    // Rounding to whole pixels, never below 1: 85 by 54 fitted into 40 by 40 at ratio 1 gives
    // scale 0.4706 and 40 by 25.4, hence 40 by 25.
    const double pw = std::max(1.0, std::round(w * scale * pixelRatio));
    const double ph = std::max(1.0, std::round(h * scale * pixelRatio));
    if (pw > kMaxEdgePixels || ph > kMaxEdgePixels)
        return QImage();

    QImage image(int(pw), int(ph), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Each axis uses its rounded pixel count (25 / 54 above, not 0.4706), so the card fills
        // the image exactly to its edges.
        painter.scale(pw / w, ph / h);
        const QPainterPath outline = cardOutline(*doc, side, master, QRectF(0, 0, w, h));
        painter.fillPath(outline, Qt::white);
        painter.setClipPath(outline);

        CDDDrawer drawer(false);
        drawer.setPainter(&painter, CDDDrawer::Target::Bitmap);
        drawer.mScale = scale * pixelRatio;
        doc->DrawBackground(&drawer);
        std::vector<const CQVCoreDoc::ComponentList*> layers;
        // Later layers cover earlier ones, so the master page's lists must be pushed first. A
        // master page has none beneath it.
        if (!master && doc->doesPageHasMasterPage(side)) {
            layers.push_back(&doc->GetMasterPageComponentsForPage(side, true));
            layers.push_back(&doc->GetMasterPageComponentsForPage(side, false));
        }
        layers.push_back(&doc->GetComponents(side, true, master, 0));
        layers.push_back(&doc->GetComponents(side, false, master, 0));
        for (const CQVCoreDoc::ComponentList* layer : layers) {
            for (CQVComponent* object : *layer)
                object->Draw(&drawer, false, false, true);
        }
        // The drawer lets go of the painter before the block ends and destroys it.
        drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);
    }
    // Set only after painting, because QPainter would otherwise apply the ratio a second time.
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

QImage createImageWithqvDocumentForPagePreview(const CCDocument* document, int side, bool master,
                                               const QSizeF& fitToSize, double pixelRatio)
{
    return createImageWithqvDocumentForPagePreview(document ? document->qvDocument() : nullptr,
                                                   side, master, fitToSize, pixelRatio);
}
