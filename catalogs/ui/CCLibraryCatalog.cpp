/*
 * Turns the items of an album into grid cells, and a cell back into a full picture for a click or
 * a drag. A subclass supplies itemFor(), imagePathForCell() and thumbPathForCell(), and the code
 * here learns about the library only through them. The picture comes from fullImageOfCell(), which
 * tries the image registry, then the picture file, then the thumbnail. A drag packs that picture
 * as mime data, while setActionProperties() leaves the cell's paths and dictionary on the widget
 * as dynamic properties.
 */
#include "catalogs/ui/CCLibraryCatalog.h"

#include "catalogs/CatalogDragData.h"
#include "catalogs/CatalogReferences.h"
#include "drawing/CDDImageRenderer.h"
#include "foundation/PictureHelpers.h"
#include "platform/image/ImageRegistry.h"

#include <QFileInfo>
#include <QPainter>
#include <QUrl>
#include <cmath>

using platform::Image;
using platform::ImageRegistry;

namespace {

// The drag image: 196 points wide, in the picture's proportions, at half
// opacity.
constexpr double kDragImageWidth = 196.0;
constexpr double kDragImageOpacity = 0.5;

// The height follows from the fixed width: a 400 by 300 picture gives 196 by 147. A 1000 by 1
// picture would round to height 0, so the height is held at 1 or more. A picture without width or
// height gives a null image.
QImage dragImageOf(const Image& picture)
{
    const QSizeF natural = picture.isBitmap() ? QSizeF(picture.pixels().size()) : picture.size();
    if (natural.width() <= 0 || natural.height() <= 0)
        return QImage();
    const QSize size(
        int(kDragImageWidth),
        std::max(1, int(std::lround(kDragImageWidth * natural.height() / natural.width()))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, which would show through the half-transparent
    // picture.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(kDragImageOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    CDDImageRenderer::draw(painter, picture, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// A picture file, through the size checks of the image layer.
Image readPictureFile(const QString& path)
{
    // A movie path still carries its prefix and so names no file; it ends here, and
    // fullImageOfCell() goes on to the thumbnail.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Image();
    return QFileInfo(path).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0
               ? loadHemeraImage(path)
               : Image::fromFile(path);
}

bool isThumbnailFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

} // namespace

CCLibraryCatalog::CCLibraryCatalog(QWidget* parent) : CCPictCatalog(parent)
{
    setAllowToolTips(false);
}

CCLibraryCatalog::~CCLibraryCatalog() = default;

void CCLibraryCatalog::loadPicturesWithKeys(const QVariantList& items)
{
    std::vector<CCPictCellData> cells;
    cells.reserve(size_t(items.size()));
    for (const QVariant& value : items) {
        const std::optional<Item> item = itemFor(value);
        // An item whose thumbnail cannot be opened is not shown; the next
        // one takes its place.
        if (!item || !isThumbnailFile(item->thumbPath))
            continue;
        CCPictCellData cell;
        cell.setImageReference(item->reference);
        cell._imageHint = item->hint;
        cell.setItemDictionary(item->dictionary);
        cell.thumbnailPath = item->thumbPath;
        cells.push_back(std::move(cell));
    }
    // Called even when no item passed, so that an empty album also replaces the cells.
    loadCells(std::move(cells));
}

Image CCLibraryCatalog::fullImageOfCell(int index, QString* name)
{
    const CCPictCellData* cell = cellAtIndex(index);
    if (!cell || cell->isEmpty())
        return Image();
    const QString path = imagePathForCell(index);
    const QString registered = path.isEmpty() ? QString() : catalog::kPrefixFile + path;
    Image picture;
    if (registersPicture() && !registered.isEmpty())
        picture = ImageRegistry::imageNamed(registered);
    // Skipped when the registry already had the picture.
    if (!picture.isValid() && !path.isEmpty())
        picture = readPictureFile(path);
    // A picture that was read but has no width counts as missing too, and the thumbnail stands in
    // for it.
    if (!picture.isValid() || picture.size().width() <= 0) {
        const QString thumb = thumbPathForCell(index);
        picture = thumb.isEmpty() ? Image() : readPictureFile(thumb);
    }
    if (!picture.isValid())
        return Image();
    // Only a picture without a name is registered, so one that came from the registry under its
    // name is not retained again.
    if (registersPicture() && !registered.isEmpty() && picture.name().isEmpty()) {
        picture.setName(registered);
        ImageRegistry::retain(picture);
    }
    if (name)
        *name = registered;
    return picture;
}

void CCLibraryCatalog::setActionProperties(int index, const Image& full, const QString& name)
{
    CCPictCatalog::setActionProperties(index, full, name);
    const CCPictCellData* cell = cellAtIndex(index);
    setProperty("catalogImagePath", imagePathForCell(index));
    setProperty("catalogThumbPath", thumbPathForCell(index));
    setProperty("catalogItem", cell ? cell->_itemDictionary : QVariantMap());
}

std::unique_ptr<QMimeData> CCLibraryCatalog::dragDataForCell(int index, QImage* dragImage)
{
    QString name;
    const Image picture = fullImageOfCell(index, &name);
    if (picture.isNull())
        return nullptr;
    auto mime = std::make_unique<QMimeData>();
    if (picture.representation() == Image::Representation::Pdf) {
        mime->setData(catalog::kPdfType, picture.vectorData());
    } else {
        const QByteArray tiff = picture.tiffRepresentation(false);
        // Without TIFF bytes there is no drag at all, rather than one that carries a path but no
        // picture.
        if (tiff.isEmpty())
            return nullptr;
        mime->setData(catalog::kTiffType, tiff);
    }
    const QString path = imagePathForCell(index);
    if (!path.isEmpty()) {
        mime->setData(DataRefPasteBoardType, path.toUtf8());
        // Other programs take the file itself; a movie is no picture, so
        // its thumbnail alone goes.
        if (!path.startsWith(catalog::kQtMovieFile))
            mime->setUrls({QUrl::fromLocalFile(path)});
    }
    markAsOwnPasteboardData(mime.get());
    // Set after the last early return, so the caller's image is untouched when no data is
    // returned.
    if (dragImage)
        *dragImage = dragImageOf(picture);
    return mime;
}
