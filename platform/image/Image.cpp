#include "platform/image/Image.h"

#include "platform/image/ImageRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <mutex>

namespace platform {

struct Image::Data
{
    Representation kind = Representation::None;
    QImage pixels;
    QByteArray vector;
    QSizeF size;

    mutable std::mutex nameMutex;
    QString name;

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    ~Data()
    {
        QString registered;
        {
            std::lock_guard lock(nameMutex);
            registered = name;
        }
        if (!registered.isEmpty())
            ImageRegistry::forget(registered, this);
    }

    QString currentName() const
    {
        std::lock_guard lock(nameMutex);
        return name;
    }
};

namespace {

std::mutex& readerMutex()
{
    static std::mutex m;
    return m;
}

Image::PdfPageSizeReader& installedPdfReader()
{
    static Image::PdfPageSizeReader reader;
    return reader;
}

// The resolution Qt gives a bitmap that carries none of its own (the
// screen's); such a bitmap counts as 72 dpi, as picture files without a
// resolution always have.
int unsetDotsPerMeter()
{
    static const int value = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
    return value;
}

// Points per pixel from the resolution a bitmap carries. Readers store dots
// per meter rounded to whole numbers, so 72 dpi comes back as 72.009; a
// resolution that close to a whole number of dots per inch is taken as that
// number. Nonsense resolutions count as 72 dpi.
double pointsPerPixel(int dotsPerMeter)
{
    if (dotsPerMeter <= 0 || dotsPerMeter == unsetDotsPerMeter())
        return 1.0;
    double dpi = dotsPerMeter * 0.0254;
    const double whole = std::round(dpi);
    if (std::abs(dpi - whole) < 0.05)
        dpi = whole;
    if (dpi < 1.0 || dpi > 100000.0)
        return 1.0;
    return 72.0 / dpi;
}

bool sizeIsUsable(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
           size.height() > 0;
}

bool isPdf(const QByteArray& data)
{
    // The header may follow a little leading garbage, as readers allow.
    const int at = data.left(1024).indexOf("%PDF-");
    return at >= 0;
}

constexpr unsigned char kDosEpsMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};

bool isDosEps(const QByteArray& data)
{
    return data.size() >= 30 && std::equal(kDosEpsMagic, kDosEpsMagic + 4,
                                           reinterpret_cast<const unsigned char*>(data.data()));
}

bool isEps(const QByteArray& data)
{
    return data.startsWith("%!PS") || isDosEps(data);
}

std::optional<QSizeF> mediaBoxInBytes(const QByteArray& data)
{
    static const QRegularExpression box(QStringLiteral(
        R"(/MediaBox\s*\[\s*([-+0-9.]+)\s+([-+0-9.]+)\s+([-+0-9.]+)\s+([-+0-9.]+)\s*\])"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(data));
    if (!m.hasMatch())
        return std::nullopt;
    bool ok[4];
    const double v[4] = {m.captured(1).toDouble(&ok[0]), m.captured(2).toDouble(&ok[1]),
                         m.captured(3).toDouble(&ok[2]), m.captured(4).toDouble(&ok[3])};
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return std::nullopt;
    const QSizeF size(std::abs(v[2] - v[0]), std::abs(v[3] - v[1]));
    if (!sizeIsUsable(size))
        return std::nullopt;
    return size;
}

} // namespace

// ---- Construction -------------------------------------------------------------

Image Image::make(Representation kind, const QImage& pixels, const QByteArray& vector,
                  const QSizeF& pointSize)
{
    auto data = std::make_shared<Data>();
    data->kind = kind;
    data->pixels = pixels;
    data->vector = vector;
    data->size = pointSize;
    return Image(std::move(data));
}

Image Image::fromBitmap(const QImage& pixels)
{
    if (pixels.isNull())
        return Image();
    const QSizeF size(pixels.width() * pointsPerPixel(pixels.dotsPerMeterX()),
                      pixels.height() * pointsPerPixel(pixels.dotsPerMeterY()));
    return make(Representation::Bitmap, pixels, QByteArray(), size);
}

Image Image::fromBitmap(const QImage& pixels, const QSizeF& pointSize)
{
    if (pixels.isNull())
        return Image();
    return make(Representation::Bitmap, pixels, QByteArray(), pointSize);
}

Image Image::fromPdf(const QByteArray& data, const QSizeF& pointSize)
{
    if (data.isEmpty())
        return Image();
    return make(Representation::Pdf, QImage(), data, pointSize);
}

Image Image::fromEps(const QByteArray& data, const QSizeF& pointSize)
{
    if (data.isEmpty())
        return Image();
    return make(Representation::Eps, QImage(), data, pointSize);
}

Image Image::fromData(const QByteArray& data)
{
    if (data.isEmpty())
        return Image();
    if (isPdf(data)) {
        const std::optional<QSizeF> size = pdfPageSize(data);
        return size ? fromPdf(data, *size) : Image();
    }
    if (isEps(data)) {
        const std::optional<QSizeF> size = epsBoundingBoxSize(epsPostScript(data));
        return size ? fromEps(data, *size) : Image();
    }

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The header's size is checked before any pixel is decoded; the reader's
    // own allocation limit catches formats that do not tell it beforehand.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * qint64(declared.height()) > kMaxPixels)
        return Image();
    QImage pixels = reader.read();
    if (pixels.isNull())
        return Image();
    return fromBitmap(pixels);
}

Image Image::fromFile(const QString& path)
{
    if (path.isEmpty())
        return Image();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return Image();
    return fromData(file.readAll());
}

void Image::setPdfPageSizeReader(PdfPageSizeReader reader)
{
    std::lock_guard lock(readerMutex());
    installedPdfReader() = std::move(reader);
}

std::optional<QSizeF> Image::pdfPageSize(const QByteArray& data)
{
    PdfPageSizeReader reader;
    {
        std::lock_guard lock(readerMutex());
        reader = installedPdfReader();
    }
    if (reader) {
        const std::optional<QSizeF> size = reader(data);
        return size && sizeIsUsable(*size) ? size : std::nullopt;
    }
    return mediaBoxInBytes(data);
}

QByteArray Image::epsPostScript(const QByteArray& data)
{
    if (!isDosEps(data))
        return data;
    const uchar* header = reinterpret_cast<const uchar*>(data.constData());
    const qint64 offset = qFromLittleEndian<quint32>(header + 4);
    const qint64 length = qFromLittleEndian<quint32>(header + 8);
    if (offset + length > data.size() || length == 0)
        return QByteArray();
    return data.mid(offset, length);
}

std::optional<QSizeF> Image::epsBoundingBoxSize(const QByteArray& postScript)
{
    static const QString number = QStringLiteral(R"(([-+0-9.]+))");
    static const QRegularExpression line(
        QStringLiteral("^%%BoundingBox:[ \\t]*") + number + QStringLiteral("[ \\t]+") + number +
            QStringLiteral("[ \\t]+") + number + QStringLiteral("[ \\t]+") + number,
        QRegularExpression::MultilineOption);
    // The first usable box: the header's, or the one at the end of the
    // program when the header says "(atend)".
    const QString text = QString::fromLatin1(postScript);
    QRegularExpressionMatchIterator it = line.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool ok[4];
        const double v[4] = {m.captured(1).toDouble(&ok[0]), m.captured(2).toDouble(&ok[1]),
                             m.captured(3).toDouble(&ok[2]), m.captured(4).toDouble(&ok[3])};
        if (!(ok[0] && ok[1] && ok[2] && ok[3]))
            continue;
        const QSizeF size(v[2] - v[0], v[3] - v[1]);
        if (sizeIsUsable(size))
            return size;
    }
    return std::nullopt;
}

// ---- Queries --------------------------------------------------------------------

bool Image::isValid() const
{
    return d && d->kind != Representation::None && sizeIsUsable(d->size) &&
           (d->kind != Representation::Bitmap || !d->pixels.isNull());
}

Image::Representation Image::representation() const
{
    return d ? d->kind : Representation::None;
}

bool Image::isVector() const
{
    const Representation kind = representation();
    return kind == Representation::Pdf || kind == Representation::Eps;
}

QSizeF Image::size() const
{
    return d ? d->size : QSizeF();
}

QImage Image::pixels() const
{
    return d ? d->pixels : QImage();
}

QSize Image::pixelSize() const
{
    if (!d)
        return QSize();
    if (d->kind == Representation::Bitmap)
        return d->pixels.size();
    return QSize(int(std::lround(d->size.width())), int(std::lround(d->size.height())));
}

QByteArray Image::vectorData() const
{
    return d ? d->vector : QByteArray();
}

QString Image::name() const
{
    return d ? d->currentName() : QString();
}

bool Image::setName(const QString& name) const
{
    if (!d)
        return false;
    QString previous;
    {
        std::lock_guard lock(d->nameMutex);
        previous = d->name;
        d->name = name;
    }
    if (name.isEmpty()) {
        if (!previous.isEmpty())
            ImageRegistry::forget(previous, d.get());
        return false;
    }
    return ImageRegistry::add(name, *this);
}

Image Image::copy() const
{
    if (!d)
        return Image();
    Image result = make(d->kind, d->pixels, d->vector, d->size);
    result.d->name = d->currentName();
    return result;
}

Image Image::withPixels(const QImage& pixels, const QSizeF& pointSize) const
{
    Image result = fromBitmap(pixels, pointSize);
    if (d && result.d)
        result.d->name = d->currentName();
    return result;
}

QByteArray Image::tiffRepresentation(bool lzw) const
{
    if (!d || d->kind != Representation::Bitmap || d->pixels.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(lzw ? 1 : 0);
    if (!writer.write(d->pixels))
        return QByteArray();
    return bytes;
}

} // namespace platform
