/*
 * Turns pictures between the model's Image and the QImage an image well holds, and answers the
 * mask wells' requests through the shared image registry and the application's mask folders.
 * wellImage leads to the well and flattens a vector drawing into pixels; modelImage leads back.
 * The name travelling with the pixels joins the two: through it the registered original is found
 * again.
 */
#include "inspector/ui/InspectorImages.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDImageRenderer.h"
#include "foundation/PictureHelpers.h"
#include "platform/image/ImageRegistry.h"

#include <QPainter>

using platform::Image;
using platform::ImageRegistry;

void InspectorMaskWellEnvironment::install()
{
    static InspectorMaskWellEnvironment environment;
    MaskWellEnvironment::setShared(&environment);
}

QImage InspectorMaskWellEnvironment::imageNamed(const QString& name) const
{
    return inspector::wellImage(ImageRegistry::imageNamed(name));
}

void InspectorMaskWellEnvironment::setImageName(const QImage& image, const QString& name)
{
    if (image.isNull() || name.isEmpty())
        return;
    const Image registered = ImageRegistry::imageNamed(name);
    // The same pixels under the same name keep the picture already registered; otherwise a new
    // picture is made and given the name.
    if (registered.isValid() && registered.isBitmap() && registered.pixels() == image)
        return;
    const Image named = Image::fromBitmap(image);
    named.setName(name);
    // Nobody else holds it yet: the registry keeps it within its budget.
    ImageRegistry::retain(named);
}

QString InspectorMaskWellEnvironment::maskPath() const
{
    return CCEnvironment::maskPath();
}

QString InspectorMaskWellEnvironment::thumbMaskPath() const
{
    return CCEnvironment::thumbMaskPath();
}

QImage InspectorMaskWellEnvironment::loadFullSizedImage(const QString& name) const
{
    return CCEnvironment::loadFullSizedImage(name);
}

QImage InspectorMaskWellEnvironment::imageWithContentsOfFile(const QString& path) const
{
    // A vector drawing comes out with a longer side of 4096 instead of the default 256; a bitmap
    // keeps its own size.
    return inspector::wellImage(Image::fromFile(path), 4096);
}

QImage InspectorMaskWellEnvironment::createImageWithPasteboard(const QMimeData* data) const
{
    return inspector::wellImage(::createImageWithPasteboard(data), 4096);
}

QImage InspectorMaskWellEnvironment::convertMaskImage(const QImage& image) const
{
    Image mask = Image::fromBitmap(image);
    ::convertMaskImage(mask);
    return mask.pixels();
}

namespace inspector {

QImage wellImage(const Image& image, int edge)
{
    if (!image.isValid())
        return QImage();
    if (image.isBitmap())
        return image.pixels();
    QSizeF size = image.size();
    if (size.isEmpty())
        return QImage();
    // Small drawings are enlarged too: 1000 x 500 and 10 x 5 both become 256 x 128. A very flat
    // one, 10000 x 10, would round to a height of 0, so each side is kept at 1 or more.
    size.scale(QSizeF(edge, edge), Qt::KeepAspectRatio);
    QImage drawn(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    CDDImageRenderer::draw(painter, image, QRectF(QPointF(0, 0), drawn.size()));
    painter.end();
    return drawn;
}

Image modelImage(const QImage& image, const QString& name)
{
    // The name goes before the pixels: a registered picture is returned even when the image is
    // null or differs from it.
    if (!name.isEmpty()) {
        const Image registered = ImageRegistry::imageNamed(name);
        if (registered.isValid())
            return registered;
    }
    if (image.isNull())
        return Image();
    const Image made = Image::fromBitmap(image);
    if (!name.isEmpty()) {
        made.setName(name);
        ImageRegistry::retain(made);
    }
    return made;
}

} // namespace inspector
