#pragma once

// What a drag out of a picture catalog carries. A picture goes as its own
// vector or bitmap data, the best form first (PDF, else EPS, else TIFF), and,
// for catalogs that load by reference, its registered name under "Named Image
// PasteBoard Type", by which the canvas and the image wells take the full
// picture. A smart shape goes as a ready-made filled shape in the private
// document format "ProductDocumentType" plus its PDF.

#include "platform/image/Image.h"

#include <QImage>
#include <QMimeData>
#include <QSizeF>
#include <QString>
#include <memory>

class CQVComponent;

namespace catalog {

inline const QString kPdfType = QStringLiteral("application/pdf");
inline const QString kEpsType = QStringLiteral("application/postscript");
inline const QString kTiffType = QStringLiteral("image/tiff");
inline const QString kProductDocumentType = QStringLiteral("ProductDocumentType");

// The data of a picture drag; null for an empty image.
std::unique_ptr<QMimeData> pictureMimeData(const platform::Image& image, const QString& name,
                                           bool byReference);

struct SmartShapeDrag
{
    std::unique_ptr<QMimeData> mime;
    // Drawn at the drag scale, for the pointer.
    QImage dragImage;
};

// A filled shape of the kind the shape picture's name stands for, made from
// the template style (none for plain defaults), of the size, dragged at the
// scale of the canvas (1 without one).
SmartShapeDrag smartShapeDrag(const QString& shapeName, CQVComponent* style, const QSizeF& size,
                              double scale);

// Whether a name or path belongs to the smart shapes (a path component
// "BasicShapes").
bool isSmartShapeName(const QString& name);

} // namespace catalog
