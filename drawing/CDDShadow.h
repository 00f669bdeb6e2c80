#pragma once

// The drop shadow of a page object: distance and direction of the offset,
// blur radius and colour, and the cached bitmap it is drawn from.
//
// The offset follows the platform's convention: its y points up the page, so
// the default shadow (angle −π/4, distance 2) falls 1.41421 points right of
// and 1.41421 points below the object.
//
// The shadow is drawn from a cached silhouette of the object, rendered at a
// resolution chosen from the output scale and the blur, blurred and tinted in
// the shadow colour, and placed under the object at the offset, turned and
// mirrored as the object is. Moving, turning or mirroring the object reuses
// the cache; resizing it, another fill or outline colour, another stroke
// width or another resolution rebuilds it, and so do a new blur or colour.
// Drawing never changes the object.

#include "drawing/CDDColor.h"

#include <QImage>
#include <optional>

class CDDDrawer;
class CDDShadowCaster;

namespace platform::text {
class TextShadow;
}

class CDDShadow
{
public:
    // What the cached silhouette was made for.
    struct cacheParams
    {
        double mdRes = 0.0; // device pixels per point of the bitmap
        double mdSizeX = 0.0;
        double mdSizeY = 0.0;
        double mdAngle = 0.0; // recorded, not compared
        std::optional<CDDColor> mFillColor;
        std::optional<CDDColor> mOutlineColor;
        double mOutlinePenWidth = 0.0;
    };

    // Angle −π/4, distance 2, blur 1, grey.
    CDDShadow();
    // A shadow read from a document: offset (y up), blur and colour; grey
    // when the colour is null.
    CDDShadow(double offsetX, double offsetY, double blur, const CDDColor* color);
    // The shadow of a text run (its offset has y down).
    explicit CDDShadow(const platform::text::TextShadow& shadow);
    // Copies take offset, blur, colour, angle and distance; their cache is
    // not valid.
    CDDShadow(const CDDShadow& other);
    CDDShadow& operator=(const CDDShadow& other);
    virtual ~CDDShadow();

    // Takes the other's offset, blur, colour, angle and distance and marks
    // the cache invalid (its bitmap is kept for reuse). Null changes nothing.
    void copy(const CDDShadow* other);

    double getDistance() const { return mDistance; }
    double getAngle() const { return mAngle; }
    double getShadowBlurRadius() const { return mShadow.blurRadius; }
    const CDDColor* getShadowColor() const { return &mShadowColor; }
    double getShadowOffsetX() const { return mShadow.offsetX; }
    double getShadowOffsetY() const { return mShadow.offsetY; }

    // The offset (y up), stored in single precision; distance and angle
    // follow it, but a zero offset keeps the angle. The cache stays valid.
    void setShadowOffset(double dx, double dy);
    void setAngle(const double& angle);
    void setDistance(const double& distance);
    void setShadowBlurRadius(double blur);
    void setShadowColor(const CDDColor* color);

    // Draws the object's shadow with the drawer; nothing when either is null
    // or the drawer has no painter.
    void draw(CDDShadowCaster* object, const CDDDrawer* drawer);

    // Device pixels per point of the silhouette at an output scale and blur:
    // the output scale without blur, at most 2 for a blur of 20 or more.
    static double resolution(double scale, double blur);

    // Marks the cached silhouette stale: the page object calls this for every
    // change that alters how it looks.
    void invalidateCache() const { mIsCacheValid = false; }
    const cacheParams& getCacheParams() const { return mCacheParams; }

    // The cache matches mCacheParams; page objects clear it directly.
    mutable bool mIsCacheValid = false;

private:
    // What the platform's shadow object held: the values used for drawing.
    struct PlatformShadow
    {
        float offsetX = 0.f;
        float offsetY = 0.f;
        double blurRadius = 0.0;
        CDDColor color;
    };

    void buildCache(CDDShadowCaster* object, const CDDDrawer* drawer, double res, float width,
                    float height);

    PlatformShadow mShadow;
    CDDColor mShadowColor;
    double mAngle = 0.0;
    double mDistance = 0.0;
    QImage mShadowCache;
    cacheParams mCacheParams;
};
