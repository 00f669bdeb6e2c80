#pragma once

// The picture of a page object: the image, the file its data lives in, the
// state of an internet download, the part of the image that is shown, the
// data of a live link to another application, and the cache it is drawn from
// on screen. Picture objects, table cells and shapes filled with pictures
// own one.
//
// The image's name says where the picture came from:
//   "FULLSIZE_" + clip-art file name    full-size clip art, shared by name
//   "PREFIX_FILE" + path                taken from a file
//   "PREFIX_URL_NEED_LOAD <address> [<page address>]"
//                                       still to be downloaded; the image is a
//                                       placeholder until then
//   "PREFIX_URL_LOADED <address> [<page address>]"
//                                       downloaded
//   any other name                      one of the application's own pictures
//
// The data reference names the file that holds the picture's bytes: a file
// of the document package, a path, or a file of the temporary picture folder.
// Pictures live on the main thread; drawing for export may run elsewhere on a
// picture nobody edits meanwhile.

#include "drawing/CDDColor.h"
#include "drawing/CDDPen.h"
#include "drawing/CDDString.h"
#include "platform/graphics/BezierPath.h"
#include "platform/image/Image.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class CDDDrawer;
class CImageURL;

// Posted on the default notification centre when a download ends (loaded,
// failed or cancelled); the object is the picture's address as a string.
inline const QString ImageHasLoadedFromInternet = QStringLiteral("ImageHasLoadedFromInternet");

// The name prefixes of pictures.
inline const QString kPictureFullSizePrefix = QStringLiteral("FULLSIZE_");
inline const QString kPicturePrefixFile = QStringLiteral("PREFIX_FILE");
inline const QString kPicturePrefixURL = QStringLiteral("PREFIX_URL");
inline const QString kPicturePrefixURLNeedLoad = QStringLiteral("PREFIX_URL_NEED_LOAD");
inline const QString kPicturePrefixURLLoaded = QStringLiteral("PREFIX_URL_LOADED");
inline const QString kPicturePrefixMask = QStringLiteral("PREFIX_MASK");

// How one image fills the rectangle of its object.
enum fillingMode : int
{
    fillingStretch = 0,
    fillingCover = 1,
    fillingFit = 2,
};

enum placingMode : int
{
    placingTiles = 1,
    // Anything else places one image; on paper 3 also keeps a stretched image
    // in proportion.
    placingProportional = 3,
};

// The whole image fitted into the box, centred, in proportion ("Fit").
QRectF imageRectForImage(const QSizeF& imageSize, const QRectF& box);
// The box covered by the image, centred, in proportion; the image overflows
// one side ("Fill").
QRectF imageRectForImageOut(const QSizeF& imageSize, const QRectF& box);

class CDDPicture
{
public:
    // Everything empty; the cache is stale.
    CDDPicture();
    // The same, holding the image without looking at its name.
    explicit CDDPicture(const platform::Image& image);
    // A copy is made as by operator=.
    CDDPicture(const CDDPicture& other);
    // Takes the other's image through setData (so a picture still to be
    // downloaded starts its own download), its data reference and its
    // live-link data. The source rectangle, the item key and the cache are
    // not copied.
    CDDPicture& operator=(const CDDPicture& other);
    // A running download is cancelled without a notification.
    ~CDDPicture();

    // ---- Image ---------------------------------------------------------------
    const platform::Image& getData() const { return mImage; }
    // Takes the image; a name that asks for a download starts one unless the
    // image was downloaded earlier in this run (see the download rules).
    void setData(const platform::Image& image);
    // Puts a newly loaded image in place of the placeholder, scaling the
    // source rectangle by the change of size.
    void setLoadedImage(const platform::Image& image);
    // The image's width and height in points; 0 without an image.
    double getImageSizeX() const;
    double getImageSizeY() const;
    // Pixels per point of the image's width; 1 without pixels.
    double rescaleFactor() const;
    bool isNeedsRescale() const { return false; }

    // ---- Data reference ---------------------------------------------------------
    CDDString getDataRef() const;
    void setDataRef(const CDDString& dataRef);

    // The data reference of a picture read from a document package: the
    // package path, "/" and the stored file name. A stored name that is not
    // a plain file name of the package (a separator, "..", an absolute path)
    // is refused with a log line and gives the empty reference, so nothing
    // outside the package is read or saved with the document.
    static CDDString dataRefInPackage(const CDDString& packagePath, const QString& storedName);

    // ---- Names and downloads ------------------------------------------------------
    // The image address (second word of the name) and the page it was found
    // on (third word), as UTF-8; null when there is none.
    QByteArray getURL() const;
    QByteArray getWebSiteURL() const;
    // The first word of the image name.
    QByteArray getPrefix() const;
    // Reads the addresses from the image name again.
    void UpdateNameCash();
    bool isLoading() const { return mLoading; }
    // Cancels a running download (the page object is being deleted).
    void onDelete();

    // ---- Cache ------------------------------------------------------------------
    // The screen cache must be rebuilt before it is drawn next.
    void updateCash() { mCacheStale = true; }
    // The same, and tells the canvases that the picture has changed.
    void updateImage();
    bool isCacheStale() const { return mCacheStale; }
    // The cached screen rendering (for inspection); null before the first.
    const QImage& cacheImage() const { return mCacheImage; }

    // ---- Source rectangle -----------------------------------------------------------
    // The shown part of the image, in the image's own points, which count y
    // from the bottom edge as stored documents always have.
    void setSrcRect(double x, double y, double width, double height);
    bool hasSrcRect() const { return mHasSrcRect; }
    QRectF getSrcRect() const { return mSrcRect; }

    // ---- Live link ---------------------------------------------------------------------
    const QVariantMap& tethraData() const { return mTethraData; }
    void setTethraData(const QVariantMap& data) { mTethraData = data; }
    const QVariant& tethraItemKey() const { return mTethraItemKey; }
    void setTethraItemKey(const QVariant& key) { mTethraItemKey = key; }

    // ---- Data files ----------------------------------------------------------------------
    // Loads the picture from a data file: an "hpi" picture through its own
    // reader, else any picture file; failing that the full-size clip art of
    // the file's name; failing that the same file in the backup package (the
    // package name with "~" added to its base name). The empty image when
    // all fail.
    static platform::Image getDataFromRef(const CDDString& path);
    // The full-size clip art of a name, shared under "FULLSIZE_" + name: the
    // registered image, else the file of that name in the clip-art folder
    // (or the application's own) read and registered; the empty image for a
    // name that is not a plain file name or a file that cannot be read.
    static platform::Image loadFullSizedImage(const QString& name);
    // Makes sure the temporary picture folder holds a current copy of the
    // picture's data file (taken from the reference, the clip art or the
    // masks); answers whether it does.
    bool prefetchData(const CDDString* extraName);
    // The picture's own copy of its data file in the temporary picture
    // folder: the file of the reference's name there, when it is the file
    // the reference names or was made from it for this picture. A copy of
    // another document's file of the same name is not it. Empty when there
    // is none.
    QString ownTempCopyPath() const;
    // Gives a picture read from a document package its own copy in the
    // temporary picture folder, which the next save reads it from (the
    // package itself is replaced by that save): prefetchData, else a copy
    // under a new name the reference then names; failing both, the picture
    // loads its image so that the next save still has it.
    void fetchIntoTemp(const CDDString* extraName);

    // ---- Drawing ------------------------------------------------------------------------
    // Paints the picture into the rectangle with the object's picture
    // settings: on screen from a cache rendered at the device resolution, on
    // paper and in PDF directly, so vector pictures stay vectors unless a
    // mask, tint, fill or opacity needs an off-screen rendering.
    void draw(double x, double y, double width, double height, bool masked, const CDDPicture* mask,
              bool tinted, const CDDColor* tint, float opacity, const CDDDrawer* drawer,
              int placing, double angle, bool flipX, bool flipY, bool rotatedBounds, float tileArea,
              platform::BezierPath* clipShape, double shapeAngle, int filling, int composition,
              const CDDColor* frameColor, const CDDPen* framePen, bool filled, double g1, double g2,
              double g3, double g4, const CDDColor* gradient1, const CDDColor* gradient2,
              int fillType);
    void drawScreen(double x, double y, double width, double height, bool masked,
                    const CDDPicture* mask, bool tinted, const CDDColor* tint, float opacity,
                    const CDDDrawer* drawer, int placing, double angle, bool flipX, bool flipY,
                    const QRectF* srcRect, float tileArea, platform::BezierPath* clipShape,
                    double shapeAngle, int filling, int composition, bool filled, double g1,
                    double g2, double g3, double g4, const CDDColor* gradient1,
                    const CDDColor* gradient2, int fillType);
    void drawPrinter(double x, double y, double width, double height, bool masked,
                     const CDDPicture* mask, bool tinted, const CDDColor* tint, float opacity,
                     const CDDDrawer* drawer, int placing, double angle, bool flipX, bool flipY,
                     const QRectF* srcRect, float tileArea, platform::BezierPath* clipShape,
                     double shapeAngle, int filling, int composition, bool filled, double g1,
                     double g2, double g3, double g4, const CDDColor* gradient1,
                     const CDDColor* gradient2, int fillType);

    // Images rendered off screen (the screen cache, and the off-screen
    // rendering for paper) never exceed this many pixels; beyond it they are
    // made at a lower resolution, so a high zoom cannot exhaust memory.
    static constexpr qint64 kMaxCachePixels = 4096LL * 4096LL;

    // Loaded name of a placeholder name ("PREFIX_URL_LOADED <address>
    // [<page address>]").
    static QString loadedNameFor(const QString& needLoadName);

private:
    friend class CImageURL;
    void releaseLoader(bool cancel);
    void loaderFinished(CImageURL* loader);
    QRectF sourceRectTopDown(const QRectF& srcRect) const;
    bool ensureImage();

    // Field order as the picture data has always had it.
    bool mLoading = false;
    platform::Image mImage;
    QPointer<CImageURL> mLoader;
    QString mURL;
    QString mSiteURL;
    CDDString mDataRef;
    QImage mCacheImage;
    bool mCacheStale = true;
    platform::Image mCacheMask;
    std::optional<CDDColor> mCacheTint;
    bool mCacheGradient = false;
    bool mCacheTinted = false;
    int mCacheComposition = 0;
    int mCacheFilling = 0;
    double mCacheShapeAngle = 0.0;
    QSize mCacheSize;
    bool mHasSrcRect = false;
    QRectF mSrcRect;
    float mCacheOpacity = 1.0f;
    QVariantMap mTethraData;
    QVariant mTethraItemKey;
};
