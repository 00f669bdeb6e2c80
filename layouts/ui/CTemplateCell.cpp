/*
 * Holds the previews of one template, works out where they lie in a cell frame and draws them.
 * setTemplateReference() starts a template afresh, loadPreviews() then fills the image list
 * through the provider, and draw() paints whatever is there without fetching. The length of the
 * list decides the rest: none leaves only the caption, and exactly two make the cell double-sided,
 * with m_isFrontSide choosing between them. Drawing and the swap button's position both build on
 * previewRectForFrame(), so they agree on where the picture is.
 */
#include "layouts/ui/CTemplateCell.h"

#include "drawing/ApplicationImages.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

const QColor kSelectionColor = QColor::fromRgbF(0.27f, 0.41f, 0.93f, 1.0f);

// A resource picture at its natural size in points (the @2x file on
// screens that want it).
QImage resourceImage(const QString& name)
{
    const QDir folder(applicationImagesPath());
    QImage sharp(folder.filePath(name + QStringLiteral("@2x.png")));
    // The ratio makes the size in points half the pixel size: 48 pixels across count as 24.
    if (!sharp.isNull()) {
        sharp.setDevicePixelRatio(2.0);
        return sharp;
    }
    return QImage(folder.filePath(name + QStringLiteral(".png")));
}

// Read from disk once, since both the geometry and the drawing ask for it.
const QImage& swapImage()
{
    static const QImage image = resourceImage(QStringLiteral("assistant_swap_design_side"));
    return image;
}

} // namespace

// The images, the loaded flag and the side are reset together, so a reused cell shows nothing of
// its former template. The caption is separate and stays until setTemplateName().
void CTemplateCell::setTemplateReference(const QString& path)
{
    m_templateRef = path;
    m_documentPreviewImageArray.clear();
    m_isTemplateLoaded = false;
    m_isFrontSide = true;
}

void CTemplateCell::loadPreviews(const PreviewProvider& provider, const QRectF& frame)
{
    // Leaving without a provider or path does not mark the cell as loaded, so a later call can
    // still fetch.
    if (m_isTemplateLoaded || m_templateRef.isEmpty() || !provider)
        return;
    std::vector<QImage> previews = provider(m_templateRef, drawingRectForFrame(frame));
    // Dropping null images keeps a template with an unusable back single-sided. The cut to two
    // below matters because isDoubleSided() tests for exactly two.
    std::erase_if(previews, [](const QImage& image) { return image.isNull(); });
    if (previews.size() > 2)
        previews.resize(2);
    m_documentPreviewImageArray = std::move(previews);
    // Without a preview the cell stays empty, and is not asked again until
    // it gets a template anew: a template that cannot be previewed would
    // otherwise be rendered again at every repaint.
    m_isTemplateLoaded = true;
}

// Takes the list as it comes, without the filtering of loadPreviews(), so the caller passes at
// most two images, none of them null. An empty list leaves the cell unloaded, and the next
// loadPreviews() asks the provider.
void CTemplateCell::setPreviews(std::vector<QImage> previews)
{
    m_documentPreviewImageArray = std::move(previews);
    m_isTemplateLoaded = !m_documentPreviewImageArray.empty();
}

void CTemplateCell::switchSide()
{
    if (isDoubleSided())
        m_isFrontSide = !m_isFrontSide;
}

QImage CTemplateCell::currentImage() const
{
    if (m_documentPreviewImageArray.empty())
        return QImage();
    // The side flag alone is not enough: setPreviews() can leave a single image while the back is
    // chosen, and the front is then shown.
    if (!m_isFrontSide && isDoubleSided())
        return m_documentPreviewImageArray[1];
    return m_documentPreviewImageArray[0];
}

QRectF CTemplateCell::drawingRectForFrame(const QRectF& frame)
{
    return QRectF(frame.x(), frame.y() + 5, frame.width(), frame.height() - 5);
}

// For a cell of 175 by 193 at the origin, the drawing rectangle is (0, 5, 175, 188) and this box
// is (5, 10, 165, 160).
QRectF CTemplateCell::previewBox(const QRectF& d)
{
    return QRectF(std::ceil(d.x() + 5), d.y() + 5, d.width() - 10, d.height() - 28);
}

// The side that fills the box first sets the scale. An image of 350 by 200 in the box (5, 10, 165,
// 160) is wider in proportion, so its width becomes 165 and its height 94.28, cut to 94; centring
// then gives (5, 43, 165, 94).
QRectF CTemplateCell::fitImage(const QSizeF& image, const QRectF& box)
{
    // Written as negated tests so that NaN is refused along with zero and negative sizes, before
    // the divisions below.
    if (!(image.width() > 0) || !(image.height() > 0) || box.isEmpty())
        return QRectF();
    double w = 0;
    double h = 0;
    if (image.width() / image.height() > box.width() / box.height()) {
        w = box.width();
        h = image.height() * box.width() / image.width();
    } else {
        h = box.height();
        w = image.width() * box.height() / image.height();
    }
    // A very thin image can come down to 0 here; the rectangle is then empty and draw() leaves the
    // picture out.
    w = std::trunc(w);
    h = std::trunc(h);
    return QRectF(box.x() + (box.width() - w) / 2, box.y() + (box.height() - h) / 2, w, h);
}

QRectF CTemplateCell::previewRectForFrame(const QRectF& frame) const
{
    const QImage image = currentImage();
    if (image.isNull())
        return QRectF();
    return fitImage(image.deviceIndependentSize(), previewBox(drawingRectForFrame(frame)));
}

QSizeF CTemplateCell::swapButtonSize()
{
    return swapImage().deviceIndependentSize();
}

QRectF CTemplateCell::changeSidesRectForBounds(const QRectF& frame, const QSizeF& button) const
{
    const QRectF preview = previewRectForFrame(frame);
    if (preview.isEmpty() || button.isEmpty())
        return QRectF();
    // On the preview (5, 43, 165, 94), whose bottom is 137, a button of 24 by 24 lands at (75.5,
    // 103).
    return QRectF(preview.center().x() - button.width() / 2,
                  preview.bottom() - 10 - button.height(), button.width(), button.height());
}

void CTemplateCell::draw(QPainter& painter, const QRectF& frame, bool selected) const
{
    painter.save();
    const QRectF box = previewBox(drawingRectForFrame(frame));
    const QRectF preview = previewRectForFrame(frame);
    const QImage image = currentImage();
    if (!preview.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(preview, image);
    }

    if (!m_templateName.isEmpty()) {
        QFont font = painter.font();
        font.setPointSizeF(12);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font);
        // In a cell of 175 by 193 at the origin this runs from 175 to 193, exactly down to the
        // cell's lower edge.
        const QRectF caption(box.x(), box.bottom() + 5, box.width(), 18);
        const double textWidth = metrics.horizontalAdvance(m_templateName);
        // A name that fits is centred; a longer one starts at the left and loses its end to an
        // ellipsis.
        if (textWidth < box.width()) {
            // Centred on the cell, as the previews are.
            const QRectF centred(frame.center().x() - textWidth / 2, caption.y(), textWidth + 1,
                                 caption.height());
            painter.drawText(centred, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             m_templateName);
        } else {
            const QRectF left(box.x() + 3, caption.y(), box.width() - 3, caption.height());
            painter.drawText(left, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(m_templateName, Qt::ElideRight, left.width()));
        }
    }

    if (selected && !preview.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kSelectionColor, 2));
        painter.setBrush(Qt::NoBrush);
        // The line lies 3 outside the picture with a pen 2 wide, so it covers the band from 2 to 4
        // outside and leaves a gap.
        painter.drawRect(preview.adjusted(-3, -3, 3, 3));
    }
    // Drawn last, because the button lies over the picture.
    if (selected && isDoubleSided()) {
        const QRectF button = changeSidesRectForBounds(frame, swapButtonSize());
        if (!button.isEmpty())
            painter.drawImage(button, swapImage());
    }
    painter.restore();
}
