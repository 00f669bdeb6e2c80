#pragma once

// A picture as the drawing model holds it: one representation (a bitmap, a
// PDF document or an EPS program) and its size in points, plus the name that
// says where the picture came from.
//
// An Image is a handle: copies of it are the same image (the same identity,
// the same name), as pictures of several documents share one clip-art image.
// The content never changes once made; an operation that would change it
// makes a new image instead, so a change meant for one holder can never reach
// the others. The name may be set later; setting it also registers it with
// the named images (ImageRegistry), which keep no image alive: a name goes
// away with the last holder of its image.
//
// Handles may be passed between threads; the content is immutable and the
// name is guarded.

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class Image
{
public:
    enum class Representation
    {
        None,
        Bitmap,
        Pdf,
        Eps,
    };

    // The empty image (no representation); isNull() is true.
    Image() = default;

    // A bitmap; its size in points follows the resolution the pixels carry
    // (72 dots per inch when they carry none).
    static Image fromBitmap(const QImage& pixels);
    static Image fromBitmap(const QImage& pixels, const QSizeF& pointSize);
    // PDF or EPS data (the first page of a PDF) with its size in points.
    static Image fromPdf(const QByteArray& data, const QSizeF& pointSize);
    static Image fromEps(const QByteArray& data, const QSizeF& pointSize);

    // An image made from the bytes of a picture file: PDF, EPS (also with the
    // binary header of DOS EPS files) or any bitmap format the image readers
    // know. Bitmaps are size-checked before they are decoded. Null when the
    // bytes are none of these.
    static Image fromData(const QByteArray& data);
    // The same for a file; null when it cannot be read or is larger than
    // kMaxFileBytes.
    static Image fromFile(const QString& path);

    // Bitmaps above this many pixels are refused, whatever their format says.
    static constexpr qint64 kMaxPixels = 20000LL * 20000LL;
    // Picture files above this size are not read.
    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

    // The size of the first page of PDF data in points, for fromData(). The
    // drawing layer installs a reader that parses the document; without one
    // the page's MediaBox is looked up in the bytes as they are.
    using PdfPageSizeReader = std::function<std::optional<QSizeF>(const QByteArray&)>;
    static void setPdfPageSizeReader(PdfPageSizeReader reader);
    static std::optional<QSizeF> pdfPageSize(const QByteArray& data);
    // The %%BoundingBox of an EPS program (PostScript part only).
    static std::optional<QSizeF> epsBoundingBoxSize(const QByteArray& postScript);
    // The PostScript part of EPS data: the data itself, or the section a DOS
    // EPS header points at. Empty when the header points outside the data.
    static QByteArray epsPostScript(const QByteArray& data);

    bool isNull() const { return !d; }
    // Holds a representation with a size above zero in both directions.
    bool isValid() const;
    Representation representation() const;
    bool isBitmap() const { return representation() == Representation::Bitmap; }
    bool isVector() const;

    // The size in points.
    QSizeF size() const;
    // The bitmap (null for vector images).
    QImage pixels() const;
    // The bitmap's size in pixels; for vector images the size in points,
    // rounded, as a vector image is as wide in pixels as in points.
    QSize pixelSize() const;
    // The PDF or EPS bytes (empty for bitmaps).
    QByteArray vectorData() const;

    // The image's name; empty when it has none.
    QString name() const;
    // Gives the image the name and registers it (see ImageRegistry::add);
    // answers whether the registry now answers this image for the name. The
    // image keeps the name even when another image holds its registration.
    // An empty name removes the image's name and its registration.
    bool setName(const QString& name) const;

    // The same content under a new identity, carrying the name but not its
    // registration.
    Image copy() const;
    // A new image with another bitmap (and the name, unregistered).
    Image withPixels(const QImage& pixels, const QSizeF& pointSize) const;

    // Whether both handles are the same image (not merely equal content).
    bool isSameImage(const Image& other) const { return d == other.d; }
    // A key for the image's identity; null for the empty image.
    const void* identity() const { return d.get(); }
    // How many handles hold this image (0 for the empty image).
    long holderCount() const { return d ? d.use_count() : 0; }

    // TIFF bytes of the bitmap: uncompressed, or LZW-compressed; empty for
    // vector images or when the TIFF writer is missing.
    QByteArray tiffRepresentation(bool lzw) const;

private:
    struct Data;
    friend class ImageRegistry;
    explicit Image(std::shared_ptr<Data> data) : d(std::move(data)) {}
    static Image make(Representation kind, const QImage& pixels, const QByteArray& vector,
                      const QSizeF& pointSize);

    std::shared_ptr<Data> d;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Image)
