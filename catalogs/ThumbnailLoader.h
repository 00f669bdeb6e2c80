#pragma once

// Loads the thumbnails of picture catalogs on worker threads. A loader only
// reads a file into a QImage (never a widget, a pixmap or a registered
// image) and hands it back to the main thread with a queued call, where the
// catalog names it and puts it on the cell it was started for.
//
// At most kMaxLoaders loaders run at once in the whole process; the number
// running is _imageLoadingThreadsCount, raised when a loader starts and
// lowered when its work is done, before its result is delivered, so that the
// delivery may start the next one.

#include "catalogs/CatalogReferences.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

// The loaders running in the process.
inline std::atomic<int> _imageLoadingThreadsCount{0};

namespace catalog {

struct ThumbnailRequest
{
    QString reference;
    bool byReference = true;
    // The clip-art images and thumbnails folders.
    QString clipArtFolder;
    QString thumbnailFolder;
    // The picture area of the cell, in points.
    QSizeF area;
    // A thumbnail file of its own, read in place of the reference's; its
    // thumbnail is named "PREFIX_FILE" + path + "CustomThumnail".
    QString thumbnailPath;
};

struct ThumbnailResult
{
    QImage image;
    // The name the image is registered under on the main thread: the
    // reference, reference + "CustomThumnail" for a thumbnail scaled from a
    // file, "FULLSIZE_" + reference for a masked picture that is its own
    // thumbnail. Empty when the image stays unnamed.
    QString name;
    bool scaledThumbnail = false;
    // The picture file's own pixel size, when it was read.
    int sourceWidth = 0;
    int sourceHeight = 0;
    // The full picture behind the thumbnail exists.
    bool fullImageExists = true;
    bool ok() const { return !image.isNull() && image.width() > 0 && image.height() > 0; }
};

// Reads the thumbnail of a reference (runs on a loader thread): clip art by
// its JPEG thumbnail, else its picture; picture files by path reduced to at
// most kThumbnailPixels on their longer side with the orientation applied;
// hpi pictures with their mask; PDF and EPS pictures drawn at that size.
ThumbnailResult readThumbnail(const ThumbnailRequest& request);

// A picture file reduced as for a thumbnail; the file's pixel size is stored
// in the result. A null image for a file that is not a picture, too large or
// gone.
ThumbnailResult createThumbnailForImageAtPath(const QString& path);

// The loaders of one catalog.
class ThumbnailLoaderPool
{
public:
    using Reader = std::function<ThumbnailResult(const ThumbnailRequest&)>;
    using Delivery = std::function<void(const ThumbnailResult&)>;

    ThumbnailLoaderPool();
    // Waits for the loaders still running; their results are dropped.
    ~ThumbnailLoaderPool();
    ThumbnailLoaderPool(const ThumbnailLoaderPool&) = delete;
    ThumbnailLoaderPool& operator=(const ThumbnailLoaderPool&) = delete;

    // Starts a loader when fewer than kMaxLoaders run; the delivery runs on
    // the main thread later (not when the pool is gone by then). False, and
    // nothing started, when the limit is reached.
    bool tryStart(const ThumbnailRequest& request, Delivery delivery);

    // The reader every loader runs; readThumbnail unless replaced (tests). An
    // empty reader restores readThumbnail.
    static void setReader(Reader reader);

    void waitForDone();

private:
    QThreadPool m_pool;
    std::shared_ptr<bool> m_alive;
};

} // namespace catalog
