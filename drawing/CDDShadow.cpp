#include "drawing/CDDShadow.h"

#include "drawing/CDDDrawer.h"
#include "drawing/CDDShadowCaster.h"
#include "platform/text/TextShadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The platform's grey: white 0.5, opaque.
CDDColor greyColor()
{
    return CDDColor(0.5f, 0.5f, 0.5f, 1.f);
}

// Class identifiers of the page objects whose shadow takes the opacity of
// their image: pictures, and filled shapes whose filling is a picture.
constexpr int kPictureClassID = 6;
constexpr int kFilledShapeClassID = 19;

// A silhouette never takes more pixels than this; a strongly magnified large
// object gets a coarser (blurred anyway) shadow instead of exhausting memory.
constexpr double kMaxCachePixels = 16.0 * 1024 * 1024;

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Sizes of three box blurs whose succession approximates a Gaussian of the
// standard deviation.
std::vector<int> boxesForGauss(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) /
                     (-4.0 * lower - 4.0);
    const int mi = int(std::lround(m));
    std::vector<int> sizes;
    for (int i = 0; i < n; ++i)
        sizes.push_back(i < mi ? lower : upper);
    return sizes;
}

// One box blur of the given radius along rows (horizontal) or columns, with
// nothing outside the image.
void boxBlur(std::vector<float>& values, int width, int height, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const auto at = [&](int line, int i) -> float& {
        return horizontal ? values[size_t(line) * size_t(width) + size_t(i)]
                          : values[size_t(i) * size_t(width) + size_t(line)];
    };
    const float scale = 1.f / float(2 * radius + 1);
    std::vector<float> line(size_t(length), 0.f);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(l, i);
        double sum = 0.0;
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            at(l, i) = float(sum) * scale;
            const int add = i + radius + 1;
            const int drop = i - radius;
            if (add < length)
                sum += line[size_t(add)];
            if (drop >= 0)
                sum -= line[size_t(drop)];
        }
    }
}

// Turns the silhouette in the top-left width × height pixels of the image
// into the shadow: its coverage blurred by sigma pixels and painted in the
// colour.
void blurAndTint(QImage& image, int width, int height, double sigma, const QColor& color)
{
    std::vector<float> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * size_t(width) + size_t(x)] = float(qAlpha(row[x])) / 255.f;
    }
    if (sigma >= 0.5) {
        for (const int size : boxesForGauss(sigma)) {
            boxBlur(alpha, width, height, (size - 1) / 2, true);
            boxBlur(alpha, width, height, (size - 1) / 2, false);
        }
    }
    const float r = float(color.redF()), g = float(color.greenF()), b = float(color.blueF());
    const float a = float(color.alphaF());
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float coverage =
                std::clamp(alpha[size_t(y) * size_t(width) + size_t(x)], 0.f, 1.f) * a;
            const auto channel = [coverage](float c) {
                return int(std::lround(c * coverage * 255.f));
            };
            row[x] = qRgba(channel(r), channel(g), channel(b), int(std::lround(coverage * 255.f)));
        }
    }
}

// Mirrors the painter's drawing about the point.
void mirrorAbout(QPainter* painter, double cx, double cy, bool flipX, bool flipY)
{
    if (!flipX && !flipY)
        return;
    painter->translate(cx, cy);
    painter->scale(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
    painter->translate(-cx, -cy);
}

void rotateAbout(QPainter* painter, double cx, double cy, double angle)
{
    if (angle == 0.0)
        return;
    painter->translate(cx, cy);
    painter->rotate(degrees(angle));
    painter->translate(-cx, -cy);
}

bool sameColor(const std::optional<CDDColor>& recorded, const CDDColor* current)
{
    if (!current)
        return !recorded.has_value();
    return recorded.has_value() && *recorded == *current;
}

std::optional<CDDColor> colorOf(const CDDColor* color)
{
    return color ? std::optional<CDDColor>(*color) : std::nullopt;
}

} // namespace

CDDShadow::CDDShadow()
{
    setAngle(-std::numbers::pi / 4.0);
    setDistance(2.0);
    setShadowBlurRadius(1.0);
    const CDDColor grey = greyColor();
    setShadowColor(&grey);
}

CDDShadow::CDDShadow(double offsetX, double offsetY, double blur, const CDDColor* color)
{
    setShadowOffset(offsetX, offsetY);
    mShadow.blurRadius = blur;
    mShadow.color = color ? *color : greyColor();
    mShadowColor = mShadow.color;
}

CDDShadow::CDDShadow(const platform::text::TextShadow& shadow)
{
    mShadow.color = CDDColor(shadow.color);
    mShadowColor = mShadow.color;
    mShadow.blurRadius = shadow.blurRadius;
    setShadowOffset(shadow.offset.width(), -shadow.offset.height());
}

CDDShadow::CDDShadow(const CDDShadow& other)
{
    copy(&other);
}

CDDShadow& CDDShadow::operator=(const CDDShadow& other)
{
    copy(&other);
    return *this;
}

CDDShadow::~CDDShadow() = default;

void CDDShadow::copy(const CDDShadow* other)
{
    if (!other)
        return;
    if (other != this) {
        mShadow = other->mShadow;
        mShadowColor = mShadow.color;
        mAngle = other->mAngle;
        mDistance = other->mDistance;
    }
    mIsCacheValid = false;
}

void CDDShadow::setShadowOffset(double dx, double dy)
{
    const double distance = std::hypot(dx, dy);
    if (std::fabs(mDistance - distance) > 1e-7)
        mDistance = distance;
    // A zero offset keeps its direction, so that the inspector's angle
    // survives setting the distance to 0 and back.
    if (mDistance != 0.0)
        mAngle = std::atan2(dy, dx);
    mShadow.offsetX = float(dx);
    mShadow.offsetY = float(dy);
}

void CDDShadow::setAngle(const double& angle)
{
    mAngle = angle;
    setShadowOffset(mDistance * std::cos(angle), mDistance * std::sin(angle));
}

void CDDShadow::setDistance(const double& distance)
{
    mDistance = distance;
    setShadowOffset(distance * std::cos(mAngle), distance * std::sin(mAngle));
}

void CDDShadow::setShadowBlurRadius(double blur)
{
    mShadow.blurRadius = blur;
    mIsCacheValid = false;
}

void CDDShadow::setShadowColor(const CDDColor* color)
{
    if (color) {
        mShadow.color = *color;
        mShadowColor = *color;
    }
    mIsCacheValid = false;
}

double CDDShadow::resolution(double scale, double blur)
{
    const double b = std::isnan(blur) ? 0.0 : std::clamp(blur, 0.0, 20.0);
    const double r0 = std::min(scale, 2.0);
    return r0 + (20.0 - b) * (scale - r0) / 20.0;
}

void CDDShadow::draw(CDDShadowCaster* object, const CDDDrawer* drawer)
{
    if (!object || !drawer || !drawer->painter())
        return;
    const double b = getShadowBlurRadius();
    const double ox = object->GetOriginX();
    const double oy = object->GetOriginY();
    const double w = object->GetSizeX();
    const double h = object->GetSizeY();
    const double sw = object->GetStrokeWidth();
    const float width = float(w + 2.0 * b + 4.0 * sw);
    const float height = float(h + 2.0 * b + 4.0 * sw);
    double res = resolution(drawer->mScale, b);
    // Nothing to draw for an empty or broken geometry (documents are outside
    // input); and no bitmap larger than the budget.
    if (!std::isfinite(ox) || !std::isfinite(oy) || !(width > 0.f) || !(height > 0.f) ||
        !std::isfinite(width) || !std::isfinite(height) || !(res > 0.0) || !std::isfinite(res))
        return;
    const double pixels = std::ceil(res * width) * std::ceil(res * height);
    if (pixels > kMaxCachePixels)
        res *= std::sqrt(kMaxCachePixels / pixels);

    const bool valid = mIsCacheValid && int(res * 100.0) == int(mCacheParams.mdRes * 100.0) &&
                       w == mCacheParams.mdSizeX && h == mCacheParams.mdSizeY &&
                       sameColor(mCacheParams.mFillColor, object->GetFillColor()) &&
                       sameColor(mCacheParams.mOutlineColor, object->GetStrokeColor()) &&
                       sw == mCacheParams.mOutlinePenWidth;
    if (!valid) {
        buildCache(object, drawer, res, width, height);
        if (!mIsCacheValid)
            return;
    }

    // The offset's y points up, so it enters negated on the page.
    const float ix = float(ox + getShadowOffsetX() - b - 2.0 * sw);
    const float iy = float(oy - getShadowOffsetY() - b - 2.0 * sw);
    QPainter* painter = drawer->painter();
    painter->save();
    const double cx = ix + width / 2.0;
    const double cy = iy + height / 2.0;
    rotateAbout(painter, cx, cy, object->GetAngle());
    mirrorAbout(painter, cx, cy, object->IsFlipX(), object->IsFlipY());
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setOpacity(1.0);
    const double sourceW = std::ceil(width * mCacheParams.mdRes);
    const double sourceH = std::ceil(height * mCacheParams.mdRes);
    painter->drawImage(QRectF(ix + 0.5, iy, width, height), mShadowCache,
                       QRectF(0.0, 0.0, sourceW, sourceH));
    painter->restore();
}

void CDDShadow::buildCache(CDDShadowCaster* object, const CDDDrawer* drawer, double res,
                           float width, float height)
{
    const double b = getShadowBlurRadius();
    const double ox = object->GetOriginX();
    const double oy = object->GetOriginY();
    const double w = object->GetSizeX();
    const double h = object->GetSizeY();
    const double sw = object->GetStrokeWidth();

    mCacheParams.mdRes = res;
    mCacheParams.mdSizeX = w;
    mCacheParams.mdSizeY = h;
    mCacheParams.mFillColor = colorOf(object->GetFillColor());
    mCacheParams.mOutlineColor = colorOf(object->GetStrokeColor());
    mCacheParams.mOutlinePenWidth = sw;
    mCacheParams.mdAngle = object->GetAngle();
    mIsCacheValid = false;

    const int pw = int(std::ceil(res * width));
    const int ph = int(std::ceil(res * height));
    if (mShadowCache.isNull() || mShadowCache.width() < pw || mShadowCache.height() < ph) {
        mShadowCache = QImage(pw, ph, QImage::Format_ARGB32_Premultiplied);
        if (mShadowCache.isNull()) {
            qWarning("CDDShadow: no memory for a shadow of %d x %d pixels", pw, ph);
            return;
        }
    }
    mShadowCache.fill(Qt::transparent);

    {
        // The silhouette: the object drawn upright and unmirrored into the
        // bitmap, on a drawer of its own in its shadow pass, so that it draws
        // one flat shape and no shadow. Its own turn and mirrors are undone
        // by the transform instead of being switched off on the object, which
        // would announce changes and relayout text at every redraw.
        CDDDrawer silhouette(&mShadowCache, CDDDrawer::Target::Bitmap, drawer->isDrawingToScreen());
        QPainter* painter = silhouette.painter();
        if (!painter)
            return;
        silhouette.mScale = res;
        silhouette.mShadowPass = true;
        silhouette.mDrawGlyphPath = drawer->mDrawGlyphPath;
        silhouette.mPrinting = drawer->mPrinting;
        silhouette.mWhiteBackground = drawer->mWhiteBackground;
        silhouette.mPrintShopUpload = drawer->mPrintShopUpload;
        silhouette.mExporting = drawer->mExporting;
        silhouette.mLabelParagraphStyle = drawer->mLabelParagraphStyle;

        painter->scale(res, res);
        painter->translate(-ox + b + 2.0 * sw, -oy + b + 2.0 * sw);
        const double cx = ox + w / 2.0;
        const double cy = oy + h / 2.0;
        mirrorAbout(painter, cx, cy, object->IsFlipX(), object->IsFlipY());
        rotateAbout(painter, cx, cy, -object->GetAngle());
        object->Draw(&silhouette, false, false, false);
    }

    CDDColor color = mShadowColor;
    const int classID = object->getClassID();
    if (classID == kPictureClassID ||
        (classID == kFilledShapeClassID && object->GetFillingType() == fillTypeImage))
        color.setOpacity(color.getOpacity() * object->GetImageOpacity());
    const QColor tint = color.getData().isValid() ? color.getData() : QColor(Qt::transparent);
    // The blur the shadow has on screen at its natural size: a platform blur
    // radius of b / 3.5 points, which blurs with a standard deviation of
    // about half of it. It is the same in points at every resolution, so a
    // shadow looks alike on screen at any magnification and on paper (a
    // radius that grew with the resolution would blur a printed shadow
    // several times more than the one on screen).
    blurAndTint(mShadowCache, pw, ph, res * b / 7.0, tint.toRgb());
    mIsCacheValid = true;
}
