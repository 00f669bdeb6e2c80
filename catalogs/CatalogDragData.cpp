/*
 * Builds the mime data and pointer image that leave a picture catalog with a drag. A picture is
 * packed in one format, chosen by how the image is stored, with its name added for catalogs that
 * load by reference. A smart shape is built as a real component, archived, drawn to PDF and
 * rendered, after which the component itself is dropped. Both paths end by marking the data as the
 * program's own.
 */
#include "catalogs/CatalogDragData.h"

#include "canvas/CanvasPasteboardData.h"
#include "drawing/CDDPDFData.h"
#include "drawing/DrawingEnums.h"
#include "foundation/PictureHelpers.h"
#include "objects/CQVFilledBasicShape.h"

#include <QDir>

namespace catalog {

std::unique_ptr<QMimeData> pictureMimeData(const platform::Image& image, const QString& name,
                                           bool byReference)
{
    if (image.isNull())
        return nullptr;
    auto mime = std::make_unique<QMimeData>();
    switch (image.representation()) {
    case platform::Image::Representation::Pdf:
        mime->setData(kPdfType, image.vectorData());
        break;
    case platform::Image::Representation::Eps:
        mime->setData(kEpsType, image.vectorData());
        break;
    default: {
        // Bitmaps prefer TIFF; when no TIFF bytes come out, the bare pixels go as image data
        // instead.
        const QByteArray tiff = image.tiffRepresentation(false);
        if (tiff.isEmpty())
            mime->setImageData(image.pixels());
        else
            mime->setData(kTiffType, tiff);
        break;
    }
    }
    if (byReference && !name.isEmpty())
        mime->setData(NamedImagePasteBoardType, name.toUtf8());
    // The window trusts the names our own catalogs hand over.
    markAsOwnPasteboardData(mime.get());
    return mime;
}

bool isSmartShapeName(const QString& name)
{
    // Compares whole path components with case: "BasicShapes/Star.pdf" matches,
    // "MyBasicShapes/Star.pdf" does not.
    return QDir::fromNativeSeparators(name).split(QLatin1Char('/')).contains(QLatin1String("BasicShapes"));
}

SmartShapeDrag smartShapeDrag(const QString& shapeName, CQVComponent* style, const QSizeF& size,
                              double scale)
{
    SmartShapeDrag drag;
    // QSizeF::isEmpty() holds when either side is zero or less, so 0 x 40 becomes 72 x 72.
    const QSizeF shapeSize = size.isEmpty() ? QSizeF(72, 72) : size;
    auto shape = std::make_unique<CQVFilledBasicShape>(0.0, 0.0, shapeSize.width(),
                                                       shapeSize.height(), style);
    shape->setType(compType(componentTypeByFileName(shapeName)));
    shape->SetSize(shapeSize.width(), shapeSize.height());

    drag.mime = std::make_unique<QMimeData>();
    // The lists borrow the raw pointer; shape stays the owner and must outlive the archive, PDF
    // and image calls below.
    const CanvasPasteboardData::ComponentList objects{shape.get()};
    const QByteArray archive = CanvasPasteboardData::documentDataForComponents(objects);
    if (!archive.isEmpty())
        drag.mime->setData(kProductDocumentType, archive);
    const std::vector<CQVFilledBasicShape*> drawables{shape.get()};
    drag.mime->setData(kPdfType, CDDPDFData::PDFDataForComponents(&drawables));
    markAsOwnPasteboardData(drag.mime.get());
    drag.dragImage = CDDPDFData::dragComponentImage(shape.get(), scale > 0 ? scale : 1.0);
    return drag;
}

} // namespace catalog
