#pragma once

// The wrap outline of a page object: the area that the text of linked frames
// lying below the object must avoid, with the object's wrap type. The outline
// is the object's path already grown by its wrap inset, turned by its angle
// and mirrored by its flips, in page coordinates.
//
// The path is shared, not copied: a copy of an outline shares its source's
// path, the placing constructor transforms the path it is given in place, and
// attachPath() extends the path every sharer sees. The page-object base owns
// the outline of each object and hands out pointers to it.

#include "drawing/DrawingEnums.h"
#include "platform/graphics/BezierPath.h"

#include <memory>

class CDDWrappingPath
{
public:
    using Path = platform::BezierPath;

    // An empty path that text ignores (wrap type 3), no inset, no angle.
    CDDWrappingPath();
    // Keeps the path, then places it: mirrored by the flips, grown by the
    // inset and turned by the angle about the centre of its bounds.
    CDDWrappingPath(std::shared_ptr<Path> path, textWrap type, double inset, double angle,
                    bool flipX, bool flipY);
    // The same for a path that nobody else holds yet.
    CDDWrappingPath(Path path, textWrap type, double inset, double angle, bool flipX, bool flipY);

    CDDWrappingPath(const CDDWrappingPath&) = default;
    CDDWrappingPath& operator=(const CDDWrappingPath&) = default;
    ~CDDWrappingPath() = default;

    const std::shared_ptr<Path>& getPath() const { return mPath; }
    // Setting the path does not place it.
    void setPath(std::shared_ptr<Path> path) { mPath = std::move(path); }
    textWrap getWrapType() const { return mWrapType; }
    void setWrapType(textWrap type) { mWrapType = type; }
    // Setting the inset or the angle does not place the path again.
    double getInset() const { return mInset; }
    void setInset(double inset) { mInset = inset; }
    double getAngle() const { return mAngle; }
    void setAngle(double angle) { mAngle = angle; }

    // Appends the other outline's path to this one's.
    void attachPath(const CDDWrappingPath* other);

    // Transforms the path in place: each point is mirrored about the centre
    // of the path's bounds as the flips ask, then scaled about that centre so
    // that the bounds grow by the inset on every side (a flat side is not
    // scaled), then turned by the angle about the centre.
    void transformPath(bool flipX, bool flipY);

private:
    std::shared_ptr<Path> mPath;
    textWrap mWrapType = textWrapNone;
    double mInset = 0.0;
    double mAngle = 0.0;
};
