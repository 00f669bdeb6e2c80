#include "drawing/CDDWrappingPath.h"

#include <QRectF>
#include <QTransform>

CDDWrappingPath::CDDWrappingPath() : mPath(std::make_shared<Path>()) {}

CDDWrappingPath::CDDWrappingPath(std::shared_ptr<Path> path, textWrap type, double inset,
                                 double angle, bool flipX, bool flipY)
    : mPath(std::move(path)), mWrapType(type), mInset(inset), mAngle(angle)
{
    transformPath(flipX, flipY);
}

CDDWrappingPath::CDDWrappingPath(Path path, textWrap type, double inset, double angle, bool flipX,
                                 bool flipY)
    : CDDWrappingPath(std::make_shared<Path>(std::move(path)), type, inset, angle, flipX, flipY)
{}

void CDDWrappingPath::attachPath(const CDDWrappingPath* other)
{
    if (!other || !other->mPath)
        return;
    if (!mPath)
        mPath = std::make_shared<Path>();
    // A copy first: the other outline may share this very path.
    const Path appended = *other->mPath;
    mPath->appendPath(appended);
}

void CDDWrappingPath::transformPath(bool flipX, bool flipY)
{
    if (!mPath || mPath->isEmpty())
        return;
    const QRectF b = mPath->bounds();
    const double cx = b.x() + b.width() / 2.0;
    const double cy = b.y() + b.height() / 2.0;
    const double sx = b.width() != 0.0 ? 1.0 + 2.0 * mInset / b.width() : 1.0;
    const double sy = b.height() != 0.0 ? 1.0 + 2.0 * mInset / b.height() : 1.0;

    // QTransform composes left to right (a * b applies a first), so the
    // steps are multiplied in the order in which they act on a point: the
    // mirror about the centre, then the growth about it, then the turn.
    QTransform t;
    if (flipX)
        t *= QTransform::fromTranslate(-(2.0 * b.x() + b.width()), 0.0);
    if (flipY)
        t *= QTransform::fromTranslate(0.0, -(2.0 * b.y() + b.height()));
    t *= QTransform::fromScale(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
    t *= QTransform::fromTranslate(-cx, -cy);
    t *= QTransform::fromScale(sx, sy);
    if (mAngle != 0.0) {
        QTransform turn;
        turn.rotateRadians(mAngle);
        t *= turn;
    }
    t *= QTransform::fromTranslate(cx, cy);
    mPath->transform(t);
}
