// The template previews of the product document: pictures of a template's
// sides drawn from its own model and kept as PNG files in the user's cache
// folder, and larger pictures kept by name for the template list.

#include "document/CDocument.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDString.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/DesignFileReader.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "platform/image/ImageRegistry.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A preview is small; this only keeps a hostile card size from asking for a
// huge bitmap.
constexpr qint64 kMaxPreviewPixels = 4096LL * 4096LL;
// Each entry of the list from documentPreviewsDataWithPath is a map holding its picture under this
// key, so code that reads the list depends on the spelling.
const QString kImageKey = QStringLiteral("Image");

// The template's model; none, with a log line, when it cannot be read.
std::unique_ptr<CQVDocument> readTemplate(const QString& path)
{
    QString error;
    const std::optional<QVariantMap> root = DesignFileReader::readRootDictionary(path, &error);
    if (!root) {
        qWarning().noquote()
            << QStringLiteral("The template \"%1\" gives no preview: %2").arg(path, error);
        return nullptr;
    }
    auto model = std::make_unique<CQVDocument>();
    CDDArchive archive(false, packageTypePackage, CDDString(QString()));
    archive.Attach(*root);
    archive.SetArchivePath(CDDString(path));
    if (!model->Serialize(archive))
        qWarning().noquote()
            << QStringLiteral("The template \"%1\" was not read completely; its preview shows "
                              "what was read.")
                   .arg(path);
    // Returned even after an incomplete read; callers get null only when the root dictionary could
    // not be read.
    return model;
}

// Whether the side is drawn: it holds objects, or it is the front of a
// template whose sides are both empty.
bool sideIsDrawn(const CQVCoreDoc& model, int side)
{
    if (!model.isEmpty(side))
        return true;
    return side == 0 && model.isEmpty(1);
}

// Blurs the coverage of the (premultiplied) image by about sigma pixels
// (three box blurs, close to a Gaussian) and paints it in the colour.
void blurInto(QImage& image, double sigma, const QColor& color)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<float> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = float(qAlpha(row[x])) / 255.f;
    }
    // Each box is 2 * radius + 1 pixels wide. A sigma of 2.5 gives 2.25, so radius 2 and width 5,
    // and three such passes spread like a Gaussian of sigma 2.45. Below a sigma of about 0.56 the
    // radius is 0 and the coverage is only recoloured.
    const int radius = std::max(0, int(std::lround(sigma * 0.9)));
    std::vector<float> line;
    const auto pass = [&](bool horizontal) {
        const int lines = horizontal ? h : w;
        const int length = horizontal ? w : h;
        line.assign(size_t(length), 0.f);
        for (int l = 0; l < lines; ++l) {
            const auto at = [&](int i) -> float& {
                return horizontal ? alpha[size_t(l) * size_t(w) + size_t(i)]
                                  : alpha[size_t(i) * size_t(w) + size_t(l)];
            };
            // The pass writes its results back into alpha, so it has to read from a copy;
            // otherwise pixels already blurred would enter the sums of the next ones.
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = at(i);
            double sum = 0.0;
            // A running sum keeps the cost independent of the radius. With radius 2 it starts with
            // pixels 0 to 2; each step adds i + radius + 1 and drops i - radius, so at i = 3 it
            // holds 1 to 5.
            for (int i = 0; i <= std::min(radius, length - 1); ++i)
                sum += line[size_t(i)];
            for (int i = 0; i < length; ++i) {
                // Divides by the full width even at the border, so whatever lies outside the image
                // counts as transparent and the blur fades out there.
                at(i) = float(sum / double(2 * radius + 1));
                if (i + radius + 1 < length)
                    sum += line[size_t(i + radius + 1)];
                if (i - radius >= 0)
                    sum -= line[size_t(i - radius)];
            }
        }
    };
    if (radius > 0) {
        for (int i = 0; i < 3; ++i) {
            pass(true);
            pass(false);
        }
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The format is premultiplied, so the colour channels are scaled by the alpha too. A
            // coverage of 0.5 with a channel of 0.1 stores 13 for the channel and 128 for the
            // alpha.
            const float a = std::clamp(alpha[size_t(y) * size_t(w) + size_t(x)], 0.f, 1.f) *
                            float(color.alphaF());
            row[x] = qRgba(int(std::lround(color.redF() * a * 255.f)),
                           int(std::lround(color.greenF() * a * 255.f)),
                           int(std::lround(color.blueF() * a * 255.f)), int(std::lround(a * 255.f)));
        }
    }
}

// An empty array stands for failure; writePreview tests for it before it opens the file.
QByteArray pngData(const platform::Image& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.pixels()))
        return QByteArray();
    return bytes;
}

// Writes the side's picture file in one step: a reader never sees half of it.
bool writePreview(const QString& path, int side, const platform::Image& image)
{
    const QString folder = CDocument::previewCacheFolder(path);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        qWarning().noquote() << QStringLiteral("The preview folder \"%1\" cannot be made.").arg(folder);
        return false;
    }
    const QByteArray png = pngData(image);
    const QString file = CDocument::previewFilePath(path, side);
    QSaveFile out(file);
    // Tested from left to right, so an empty PNG opens nothing. QSaveFile writes to a temporary
    // file until commit, so a failure on the way leaves an earlier picture in place.
    if (png.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(png) != png.size() ||
        !out.commit()) {
        qWarning().noquote()
            << QStringLiteral("The preview \"%1\" cannot be written: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

// The cached picture of a side: a PNG of ours, read with the size check of
// every image.
platform::Image loadPreview(const QString& file)
{
    QImageReader reader(file, "png");
    // The size comes from the PNG header, so an oversized picture is refused before it is decoded.
    // The null image returned then makes documentPreviewsDataWithPath draw the side anew.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPreviewPixels)
        return platform::Image();
    const QImage pixels = reader.read();
    return pixels.isNull() ? platform::Image() : platform::Image::fromBitmap(pixels);
}

// The cache state of a template: whether a picture of either side exists,
// and whether it is older than the template (or a date is missing).
struct CacheState
{
    bool cached = false;
    bool stale = true;
};

CacheState cacheState(const QString& path)
{
    CacheState state;
    // The back's picture is asked only when there is none of the front, so a template with objects
    // on its back alone counts as cached too. The date of the picture found stands for both sides.
    QFileInfo picture(CDocument::previewFilePath(path, 0));
    if (!picture.exists())
        picture = QFileInfo(CDocument::previewFilePath(path, 1));
    state.cached = picture.exists();
    if (!state.cached)
        return state;
    const QDateTime pictureDate = picture.lastModified();
    const QDateTime templateDate = DesignFileReader::modificationDate(path);
    // Equal dates count as fresh; a missing date on either side forces a new drawing.
    state.stale = !pictureDate.isValid() || !templateDate.isValid() || pictureDate < templateDate;
    return state;
}

// A side that is no longer drawn loses its old picture, so that a fresh
// front never brings back a back the template no longer has.
void dropPreview(const QString& path, int side)
{
    const QString file = CDocument::previewFilePath(path, side);
    if (QFileInfo::exists(file) && !QFile::remove(file))
        qWarning().noquote() << QStringLiteral("The old preview \"%1\" cannot be removed.").arg(file);
}

} // namespace

QSizeF CDocument::previewImageSize(const QSizeF& card, double fitSize)
{
    const double w = card.width();
    const double h = card.height();
    // Written as negated comparisons so that NaN, for which each comparison is false, is refused
    // along with zero and negative sizes.
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h) || !(fitSize > 0.0) ||
        !std::isfinite(fitSize))
        return QSizeF();
    // The longer edge is brought to fitSize. A card of 240 by 120 with a fitSize of 96 gives k =
    // 2.5 and a picture of 100 by 52 points.
    const double k = std::max(w, h) / fitSize;
    return QSizeF(w / k + 4.0, h / k + 4.0);
}

platform::Image CDocument::createImageWithqvDocument(const CQVCoreDoc& document, int side,
                                                     double resolution, double fitSize)
{
    if (side < 0 || side >= document.getSidesCount(false) || !(resolution > 0.0) ||
        !std::isfinite(resolution))
        return platform::Image();
    const double w = document.getDocumentSizeX(side, false);
    const double h = document.getDocumentSizeY(side, false);
    const QSizeF points = previewImageSize(QSizeF(w, h), fitSize);
    if (points.isEmpty())
        return platform::Image();
    const double s = resolution / 72.0;
    // The small subtraction keeps a rounding error from adding a pixel: 100.0000000001 stays 100.
    // At a resolution of 144, s is 2, and 100 by 52 points become 200 by 104 pixels.
    const double pw = std::ceil(points.width() * s - 1e-9);
    const double ph = std::ceil(points.height() * s - 1e-9);
    // Compared as doubles before the casts to int below, so an enormous size is refused instead of
    // overflowing.
    if (pw < 1.0 || ph < 1.0 || pw * ph > double(kMaxPreviewPixels))
        return platform::Image();
    const double k = std::max(w, h) / fitSize;

    QImage pixels(int(pw), int(ph), QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return platform::Image();
    pixels.fill(Qt::transparent);
    pixels.setDotsPerMeterX(qRound(resolution / 0.0254));
    pixels.setDotsPerMeterY(qRound(resolution / 0.0254));
    // Qt applies the step added last first: a point in card units is moved by 2, then divided by
    // k, then scaled by s. Everything painted below can therefore use card units.
    const QTransform toCard = QTransform::fromScale(s, s).scale(1.0 / k, 1.0 / k).translate(2.0, 2.0);
    const auto outline = [&document](const QRectF& rect) {
        QPainterPath path = CTemplateFormat::documentSurfacePathForRect(
            rect, document.getCornerRadius(), document.getOuterDiameter(),
            document.getInnerDiameter(), document.IsHorizontal(0, false));
        // With the odd-even rule an outline nested inside another stays open, whatever direction
        // the two run in.
        path.setFillRule(Qt::OddEvenFill);
        return path;
    };

    // The shadow: the card's outline a little inside its edge, blurred.
    {
        QImage shadow(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            // The inner block ends this painter before blurInto writes to the pixels of the same
            // image.
            QPainter painter(&shadow);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(toCard);
            painter.fillPath(outline(QRectF(2.0, 2.0, w - 4.0, h - 4.0)), Qt::black);
        }
        blurInto(shadow, 2.5 * s, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1.f));
        QPainter painter(&pixels);
        painter.drawImage(0, 0, shadow);
    }

    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toCard);
    const QPainterPath card = outline(QRectF(0.0, 0.0, w, h));
    QColor paper = document.getPaperColor().getData();
    if (!paper.isValid())
        paper = Qt::white;
    painter.fillPath(card, paper);
    // Objects that reach over the card's edge are cut off at the outline; the shadow, already
    // painted, is not affected.
    painter.setClipPath(card);
    CDDDrawer drawer(true);
    drawer.setPainter(&painter, CDDDrawer::Target::Bitmap);
    drawer.mScale = s;
    // Later drawing covers earlier drawing, so the background layer has to come first.
    for (const bool background : {true, false}) {
        for (CQVComponent* object : document.GetComponents(side, background, false, 0))
            object->Draw(&drawer, false, false, true);
    }
    // The drawer lets go of the painter before the painter ends, so it never holds one that is no
    // longer active.
    drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);
    painter.end();
    return platform::Image::fromBitmap(pixels, points);
}

QString CDocument::previewCacheFolder(const QString& path)
{
    // Only the name of the template's own folder is used: Cards/Blue.abc is cached in the folder
    // Cards Preview.cache, with its front as Blue.abc Preview 0.png.
    const QString category = QFileInfo(path).absoluteDir().dirName();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/') +
           QStringLiteral("%1 Preview.cache").arg(category);
}

QString CDocument::previewFilePath(const QString& path, int side)
{
    return previewCacheFolder(path) + QLatin1Char('/') +
           QStringLiteral("%1 Preview %2.png").arg(QFileInfo(path).fileName()).arg(side);
}

void CDocument::createDocumentPreviewsWithPath(const QString& path)
{
    if (path.isEmpty())
        return;
    const CacheState state = cacheState(path);
    if (state.cached && !state.stale)
        return;
    const std::unique_ptr<CQVDocument> model = readTemplate(path);
    if (!model)
        return;
    for (const int side : {0, 1}) {
        if (!sideIsDrawn(*model, side)) {
            // Reached only after the template was read, so one that cannot be read keeps its old
            // pictures.
            dropPreview(path, side);
            continue;
        }
        const platform::Image image = createImageWithqvDocument(*model, side, 72.0, kPreviewFitSize);
        if (!image.isNull())
            writePreview(path, side, image);
    }
}

QVariantList CDocument::documentPreviewsDataWithPath(const QString& path, const QRectF&)
{
    QVariantList previews;
    if (path.isEmpty())
        return previews;
    // Taken once, before the loop writes anything. Asked again for side 1, the cache would look
    // fresh because of the front just written, and a back without a file would be skipped instead
    // of drawn.
    const CacheState state = cacheState(path);
    const bool logLoading = CCEnvironment::saveAsTemplate();
    std::unique_ptr<CQVDocument> model;
    bool read = false;
    for (const int side : {0, 1}) {
        const QString file = previewFilePath(path, side);
        const bool exists = QFileInfo::exists(file);
        platform::Image image;
        if (exists && !state.stale)
            image = loadPreview(file);
        if (image.isNull()) {
            // In a fresh cache a missing file means that the side is not drawn, so it is skipped
            // without reading the template. A file that exists but cannot be loaded goes on to be
            // redrawn.
            if (state.cached && !state.stale && !exists)
                continue;
            // The flag, not the model, records the attempt, so a template that failed for the
            // front is not read again for the back.
            if (!read) {
                read = true;
                if (logLoading)
                    qInfo().noquote() << QStringLiteral("<<< Begin loading template: %1").arg(path);
                model = readTemplate(path);
                if (logLoading)
                    qInfo().noquote() << QStringLiteral(">>> End loading template: %1").arg(path);
            }
            if (!model)
                continue;
            if (!sideIsDrawn(*model, side)) {
                dropPreview(path, side);
                continue;
            }
            image = createImageWithqvDocument(*model, side, 72.0, kPreviewFitSize);
            if (image.isNull())
                continue;
            writePreview(path, side, image);
        }
        // Skipped sides leave no gap: when only the back is drawn, its picture is the first entry,
        // so an index in the list is not a side number.
        previews << QVariant(QVariantMap{{kImageKey, QVariant::fromValue(image)}});
    }
    return previews;
}

platform::Image CDocument::imageWithPath(const QString& path, double resolution, int side)
{
    const QString name = QStringLiteral("%1 %2").arg(path).arg(side);
    platform::Image image = platform::ImageRegistry::imageNamed(name);
    if (!image.isNull())
        return image;
    const std::unique_ptr<CQVDocument> model = readTemplate(path);
    // An empty back gives no picture, while the front is drawn even when it is empty.
    if (!model || (side == 1 && model->isEmpty(1)))
        return platform::Image();
    image = createImageWithqvDocument(*model, side, resolution, kNamedPreviewFitSize);
    if (image.isNull())
        return image;
    // Kept for the rest of the run, within the registry's pixel budget.
    image.setName(name);
    platform::ImageRegistry::retain(image);
    return image;
}

platform::Image CDocument::documentPreviewWithPath(const QString& path, int side)
{
    if (path.isEmpty())
        return platform::Image();
    // Has to build the same name as imageWithPath, which registers the picture under it; with
    // another format this lookup would miss.
    const platform::Image named =
        platform::ImageRegistry::imageNamed(QStringLiteral("%1 %2").arg(path).arg(side));
    if (!named.isNull())
        return named;
    return imageWithPath(path, 72.0, side);
}
