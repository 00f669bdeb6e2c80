#pragma once

// Renders page objects or a path outside any window: as PDF data (for the
// clipboard, for turning text into a picture, for drags out of the catalogs)
// and as a bitmap to show under the pointer while dragging. These are the
// drawing context's static operations for that purpose.

#include "drawing/CDDDrawable.h"
#include "platform/graphics/BezierPath.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <concepts>
#include <vector>

class CDDPDFData
{
public:
    CDDPDFData() = delete;

    // PDF data of the objects drawn as for printing (a drawer at 600/72),
    // one page whose media box is the union of the objects' drawing
    // rectangles; empty for no list, an empty list or an empty area.
    static QByteArray PDFDataForComponents(const std::vector<CDDDrawable*>* components);
    // The same for a list of page objects (or of any other drawable kind),
    // as the main window, the catalogs and drag and drop hold them.
    template <typename Object>
        requires(std::derived_from<Object, CDDDrawable> && !std::same_as<Object, CDDDrawable>)
    static QByteArray PDFDataForComponents(const std::vector<Object*>* components)
    {
        if (!components)
            return QByteArray();
        const std::vector<CDDDrawable*> drawables(components->begin(), components->end());
        return PDFDataForComponents(&drawables);
    }

    // The object drawn at the scale into a transparent bitmap of
    // ((width + 2) · scale) × ((height + 2) · scale) pixels with a margin of
    // one point on each side; the object is drawn at its own position, so
    // callers pass one whose origin is (0, 0). Null for a scale that is not
    // above 0, or when the bitmap would exceed kMaxDragPixels.
    static QImage dragComponentImage(CDDDrawable* object, double scale);
    static constexpr qint64 kMaxDragPixels = 8192LL * 8192LL;

    // PDF data of one page of the size with the path filled in black; empty
    // for a missing path or an empty size.
    static QByteArray PDFDataForBezierPath(const QSizeF& size, const platform::BezierPath* path);
};
