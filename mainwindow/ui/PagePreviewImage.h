#pragma once

// The thumbnail of one side of a document: the card drawn from the model
// through a bitmap drawer, on white paper clipped to the card's outline, the
// rest transparent. A page shows its master page beneath its own two layers.
// Drawing changes nothing in the model.

#include <QImage>
#include <QSizeF>

class CCDocument;
class CQVCoreDoc;

// The side scaled to fit the size with its proportions kept (the longer
// side filling it), at the pixel ratio given; a null image without a model,
// for a side that does not exist or for an empty size.
QImage createImageWithqvDocumentForPagePreview(const CQVCoreDoc* document, int side, bool master,
                                               const QSizeF& fitToSize, double pixelRatio = 1.0);
QImage createImageWithqvDocumentForPagePreview(const CCDocument* document, int side, bool master,
                                               const QSizeF& fitToSize, double pixelRatio = 1.0);
