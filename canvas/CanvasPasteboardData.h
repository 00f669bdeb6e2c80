#pragma once

// The data that page objects travel in between windows and programs: the
// flat archive of the private type "ProductDocumentType" (an XML property
// list whose root is the archive dictionary, objects under "Components"),
// and the bitmap that goes beside it. The document window builds its drag
// and clipboard data with these, and reads dropped or pasted archives back
// with listObjectsWithData.
//
// Dropped data comes from any program: the archive is size-checked before it
// is parsed, parsed by the hardened property-list reader, and its objects are
// made by the class factory inside a read report, so that a record that could
// not be read is reported rather than silently lost. Pictures inside follow
// the archive's own rules (inline data, plain names only).

#include <QByteArray>
#include <QRectF>
#include <QStringList>
#include <vector>

class CQVComponent;

class CanvasPasteboardData
{
public:
    using ComponentList = std::vector<CQVComponent*>;

    CanvasPasteboardData() = delete;

    // The largest archive that is read at all.
    static constexpr qsizetype kMaxArchiveBytes = 64LL * 1024 * 1024;
    // The largest bitmap rendered for a drag (pixels).
    static constexpr qint64 kMaxBitmapPixels = 12000LL * 12000LL;

    // The flat archive of the objects as XML property-list data; empty for
    // an empty list or when the archive cannot be converted (logged).
    static QByteArray documentDataForComponents(const ComponentList& objects);

    // Reads such data and appends the objects it holds to the list (the
    // caller owns them). True when everything was read; false when the data
    // is too large, not a property list or not an archive (nothing appended),
    // or when some record gave no object (the others are appended). What
    // went wrong is added to `problems` when given.
    static bool listObjectsWithData(const QByteArray& data, ComponentList* list,
                                    QStringList* problems = nullptr);

    // The union of the objects' drawing rectangles, empty for none.
    static QRectF boundsForComponents(const ComponentList& objects);

    // TIFF data of the objects drawn as for printing at `scale` pixels per
    // point on a transparent bitmap of floor(scale · width) × floor(scale ·
    // height) of their bounds; empty for no objects, an empty area or a
    // bitmap above kMaxBitmapPixels.
    static QByteArray TIFFDataForComponents(const ComponentList& objects, double scale);
    // PDF data of the objects: one page of the size of their bounds.
    static QByteArray PDFDataForComponents(const ComponentList& objects);
};
