/*
 * Reads pictures on pool threads and hands the small images to the application's thread.
 * tryStart() takes a slot in the process-wide counter, copies the shared reader and starts a job,
 * which runs the reader, frees the slot and queues the delivery. The default reader,
 * readThumbnail(), chooses the source of the picture and leaves ordinary picture files to
 * createThumbnailForImageAtPath(). Each pool shares a flag with its jobs, so that a delivery still
 * queued when the pool is destroyed does nothing.
 */
#include "catalogs/ThumbnailLoader.h"

#include "drawing/CDDImageRenderer.h"
#include "foundation/PictureHelpers.h"
#include "platform/image/Image.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>
#include <cmath>
#include <mutex>

namespace catalog {

namespace {

// Guards sharedReader(), which setReader() writes and tryStart() copies, possibly on different
// threads.
std::mutex& readerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Empty until setReader() stores one; tryStart() takes an empty reader as readThumbnail().
ThumbnailLoaderPool::Reader& sharedReader()
{
    static ThumbnailLoaderPool::Reader reader;
    return reader;
}

bool isHpi(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0;
}

// Fits the longer side into `longest` without enlarging: for 100, 400 × 300 becomes 100 × 75 and
// 50 × 20 stays. A side is at least 1, so 1000 × 2 gives 100 × 1 and not a height of 0. A size
// without area gives an invalid QSize, which callers can test with isEmpty().
QSize reducedSize(const QSizeF& size, int longest)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QSize();
    const double scale = std::min(1.0, longest / std::max(size.width(), size.height()));
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

// A vector picture drawn into a bitmap of thumbnail size.
QImage drawnVector(const platform::Image& image)
{
    const QSize size = reducedSize(image.size(), kThumbnailPixels);
    if (size.isEmpty())
        return QImage();
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; what the picture does not cover has to be clear.
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!CDDImageRenderer::draw(painter, image, QRectF(QPointF(0, 0), QSizeF(size))))
        return QImage();
    return pixels;
}

} // namespace

// Tries the bitmap readers first and falls back to platform::Image when they report no size or
// fail to decode. A picture over the pixel budget returns with its size filled in and a null
// image.
ThumbnailResult createThumbnailForImageAtPath(const QString& path)
{
    ThumbnailResult result;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // This is the size as stored, before the orientation is applied. setScaledSize() works on the
    // same unturned size, and read() turns the picture afterwards.
    const QSize source = reader.size();
    if (source.isValid()) {
        result.sourceWidth = source.width();
        result.sourceHeight = source.height();
        // The image reader's allocation limit refuses pictures too large to
        // decode; the check here keeps the pixel budget of the pictures.
        if (qint64(source.width()) * source.height() > platform::Image::kMaxPixels)
            return result;
        reader.setScaledSize(reducedSize(QSizeF(source), kThumbnailPixels));
        result.image = reader.read();
        if (!result.image.isNull())
            return result;
    }
    // Not a bitmap the readers know: a PDF or EPS picture drawn small.
    const platform::Image picture = platform::Image::fromFile(path);
    if (picture.isVector()) {
        result.sourceWidth = picture.pixelSize().width();
        result.sourceHeight = picture.pixelSize().height();
        result.image = drawnVector(picture);
    } else if (picture.isBitmap()) {
        result.image = picture.pixels().scaled(reducedSize(picture.pixels().size(), kThumbnailPixels),
                                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return result;
}

// Picks the source in a fixed order: the request's own thumbnail file, a file reference, then a
// clip-art name. It runs off the main thread, so it only fills in the name and leaves registering
// the image to the receiver.
ThumbnailResult readThumbnail(const ThumbnailRequest& request)
{
    ThumbnailResult result;
    const QString& reference = request.reference;
    if (!request.thumbnailPath.isEmpty()) {
        result = createThumbnailForImageAtPath(request.thumbnailPath);
        result.scaledThumbnail = true;
        result.name = kPrefixFile + request.thumbnailPath + kCustomThumbnail;
        return result;
    }
    const QString file = pathOfFileReference(reference);
    if (!file.isEmpty()) {
        if (!QFileInfo::exists(file)) {
            result.fullImageExists = false;
            return result;
        }
        // A masked picture is passed on at its full size, which is why it gets the kFullSize
        // prefix and scaledThumbnail stays false.
        if (isHpi(file)) {
            result.image = loadHemeraImage(file).pixels();
            if (request.byReference)
                result.name = kFullSize + reference;
            return result;
        }
        result = createThumbnailForImageAtPath(file);
        result.scaledThumbnail = true;
        if (request.byReference)
            result.name = reference + kCustomThumbnail;
        return result;
    }

    // A clip-art name: its ready-made JPEG thumbnail, else its picture.
    const QString base = QFileInfo(reference).path() == QLatin1String(".")
                             ? QFileInfo(reference).completeBaseName()
                             : QFileInfo(reference).path() + QLatin1Char('/') +
                                   QFileInfo(reference).completeBaseName();
    const QString thumbnail = QDir(request.thumbnailFolder).filePath(base + QStringLiteral(".jpg"));
    const QString full = QDir(request.clipArtFolder).filePath(reference);
    // Noted before the thumbnail is tried, so the caller learns that the full picture is missing
    // even when its thumbnail can be shown.
    result.fullImageExists = QFileInfo::exists(full);
    // A thumbnail that is too large or cannot be decoded leaves the image null, and the full
    // picture is read instead.
    if (QFileInfo::exists(thumbnail)) {
        QImageReader reader(thumbnail);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() <= platform::Image::kMaxPixels) {
            if (std::max(size.width(), size.height()) > kThumbnailPixels)
                reader.setScaledSize(reducedSize(QSizeF(size), kThumbnailPixels));
            result.image = reader.read();
        }
        if (!result.image.isNull()) {
            if (request.byReference)
                result.name = reference;
            return result;
        }
    }
    if (!result.fullImageExists)
        return result;
    if (isHpi(full)) {
        result.image = loadHemeraImage(full).pixels();
        if (request.byReference)
            result.name = kFullSize + reference;
        return result;
    }
    const bool fullExists = result.fullImageExists;
    result = createThumbnailForImageAtPath(full);
    result.fullImageExists = fullExists;
    // Clip art goes by the plain reference, without the suffix that reduced picture files get
    // above.
    if (request.byReference)
        result.name = reference;
    return result;
}

// The counter spans all pools, but each pool has threads for the whole allowance, so one catalog
// alone can use it up.
ThumbnailLoaderPool::ThumbnailLoaderPool() : m_alive(std::make_shared<bool>(true))
{
    m_pool.setMaxThreadCount(kMaxLoaders);
}

// The flag is a plain bool that deliveries read on the application's thread, so the pool has to be
// destroyed on that thread. Results queued before or during the wait then find it false.
ThumbnailLoaderPool::~ThumbnailLoaderPool()
{
    *m_alive = false;
    m_pool.waitForDone();
}

void ThumbnailLoaderPool::waitForDone()
{
    m_pool.waitForDone();
}

// Affects later starts only; a job already started keeps the copy it was given.
void ThumbnailLoaderPool::setReader(Reader reader)
{
    std::lock_guard lock(readerMutex());
    sharedReader() = std::move(reader);
}

bool ThumbnailLoaderPool::tryStart(const ThumbnailRequest& request, Delivery delivery)
{
    int running = _imageLoadingThreadsCount.load();
    // A failed exchange reloads `running`, and the limit is tested again. A separate test and
    // increment would let two threads both take the last slot.
    do {
        if (running >= kMaxLoaders)
            return false;
    } while (!_imageLoadingThreadsCount.compare_exchange_weak(running, running + 1));

    // Copied under the lock and run outside it, so that a slow read blocks neither setReader() nor
    // other starts.
    Reader reader;
    {
        std::lock_guard lock(readerMutex());
        reader = sharedReader();
    }
    if (!reader)
        reader = &readThumbnail;
    std::shared_ptr<bool> alive = m_alive;
    m_pool.start([request, reader = std::move(reader), delivery = std::move(delivery),
                  alive = std::move(alive)]() mutable {
        ThumbnailResult result = reader(request);
        --_imageLoadingThreadsCount;
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application there is no thread to deliver to; the result is dropped, but the
        // slot has already been given back.
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [result = std::move(result), delivery = std::move(delivery),
             alive = std::move(alive)] {
                if (*alive)
                    delivery(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace catalog
