/*
 * Converts between zoom percentages and view scales, picks the next zoom step, and lays out the
 * canvas around the page. A percentage from a title or the ladder becomes a scale through the
 * display factor, while the fit modes compute a scale directly from the content and page sizes.
 * That scale then goes into the canvas geometry, which may lower it slightly, so callers have to
 * use the scale it returns with the rectangle and origin.
 */
#include "mainwindow/ZoomMath.h"

#include <algorithm>
#include <cmath>

const std::array<double, 13>& ZoomMath::zoomLadder()
{
    static const std::array<double, 13> ladder{25,  50,  75,  100, 125, 150,  200,
                                               300, 400, 600, 800, 1000, 1400};
    return ladder;
}

double ZoomMath::displayModeFactor(double logicalDotsPerInch)
{
    if (!(logicalDotsPerInch > 0) || !std::isfinite(logicalDotsPerInch))
        return 1;
    return logicalDotsPerInch / 72.0;
}

double ZoomMath::viewScaleForZoom(double percent, double displayFactor)
{
    // At 96 dots per inch the factor is 4/3, so 150 percent gives a scale of 2.
    return displayFactor * percent / 100.0;
}

double ZoomMath::zoomForViewScale(double scale, double displayFactor)
{
    return displayFactor > 0 ? scale * 100.0 / displayFactor : scale * 100.0;
}

double ZoomMath::zoomValueBoundaryTo(double onScreenPercent, bool stepUp, double displayFactor)
{
    const double value = displayFactor > 0 ? onScreenPercent / displayFactor : onScreenPercent;
    const auto& ladder = zoomLadder();
    // Handled first because casting a non-finite value to an integer is undefined.
    if (!std::isfinite(value))
        return stepUp ? ladder.back() : ladder.front();
    const long long whole = static_cast<long long>(value);
    if (stepUp) {
        // The extra 1 passes over a step the view has practically reached: from 99.5 zooming in
        // gives 125, not 100, and from 101 zooming out gives 75.
        for (double step : ladder)
            if (static_cast<long long>(step) > whole + 1)
                return step;
        // Above the ladder, zooming in must not zoom out.
        return std::max(ladder.back(), value);
    }
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it)
        if (static_cast<long long>(*it) < whole - 1)
            return *it;
    return ladder.front();
}

std::optional<double> ZoomMath::zoomValueForTitle(const QString& title)
{
    // The integer the title begins with, as a number reads from text:
    // leading blanks, an optional sign, then digits.
    int i = 0;
    while (i < title.size() && title.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < title.size() && (title.at(i) == QLatin1Char('-') || title.at(i) == QLatin1Char('+'))) {
        negative = title.at(i) == QLatin1Char('-');
        ++i;
    }
    const int digitsStart = i;
    double value = 0;
    while (i < title.size() && title.at(i) >= QLatin1Char('0') && title.at(i) <= QLatin1Char('9')) {
        // The cap at each digit keeps the value finite however long the run of digits is.
        value = std::min(value * 10 + (title.at(i).unicode() - '0'), 1e9);
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    if (negative)
        value = -value;
    value = std::clamp(value, kMinimumZoom, kMaximumZoom);
    // "85%" therefore gives 100, while "80%", exactly 20 away, stays 80.
    if (std::fabs(value - 100) < 20)
        value = 100;
    return value;
}

int ZoomMath::fitModeForItem(int tag, bool itemChecked)
{
    if (itemChecked)
        return ZoomFitNone;
    if (tag == 1)
        return ZoomFitWidth;
    if (tag == 2)
        return ZoomFitHeight;
    return ZoomFitPage;
}

int ZoomMath::fitKeyValue(int fitMode, int keyMode)
{
    return fitMode == keyMode ? 1 : 0;
}

int ZoomMath::fitModeForKeyValue(int value, int keyMode)
{
    return value == 1 ? keyMode : ZoomFitNone;
}

double ZoomMath::fitScale(int fitMode, const QSizeF& contentSize, const QSizeF& pageSize,
                          double fallback)
{
    if (fitMode == ZoomFitNone || !(pageSize.width() > 0) || !(pageSize.height() > 0))
        return fallback;
    const double availableWidth = contentSize.width() - 2 * kFitMargin;
    const double availableHeight = contentSize.height() - 2 * kFitMargin;
    const double byWidth = availableWidth / pageSize.width();
    const double byHeight = availableHeight / pageSize.height();
    double scale;
    switch (fitMode) {
    case ZoomFitWidth:
        scale = byWidth;
        break;
    case ZoomFitHeight:
        scale = byHeight;
        break;
    default:
        scale = std::min(byWidth, byHeight);
        break;
    }
    // A content area of 840 × 640 leaves 800 × 600 inside the margins; a 400 × 200 page then fits
    // at 2 by width and 3 by height, and fit page takes 2. An area narrower than 40 makes the
    // width scale negative, which ends in the fallback.
    return scale > 0 && std::isfinite(scale) ? scale : fallback;
}

double ZoomMath::alignToPixel(double coordinate, double scale)
{
    if (!(scale > 0))
        return coordinate;
    // The nearest pixel, halves away from zero: flooring a negative
    // coordinate after taking half a pixel off would move it by up to one
    // and a half pixels.
    const double scaled = coordinate * scale;
    // At scale 2, -1.2 becomes -2.4, then -2.9, is cut to -2 and gives -1.
    return (coordinate < 0 ? std::trunc(scaled - 0.5) : std::floor(scaled + 0.5)) / scale;
}

CanvasGeometry ZoomMath::canvasGeometry(const QSizeF& contentSize, const QSizeF& pageSize,
                                        const QRectF& objectsBounds, double scale)
{
    CanvasGeometry geometry;
    const double s = scale > 0 && std::isfinite(scale) ? scale : 1;

    // The page and every object, in a rectangle centred on the page centre.
    const QRectF page(QPointF(0, 0), pageSize);
    QRectF all = page;
    // Bounds without a positive width and height add nothing to the page.
    if (objectsBounds.isValid() && !objectsBounds.isEmpty())
        all = all.united(objectsBounds);
    const QPointF centre = page.center();
    // The farther side counts twice, which keeps the page centre in the middle: a 200-wide page
    // with an object reaching to 300 has its centre at 100, so halfWidth is 200 and the rectangle
    // runs from -100 to 300.
    const double halfWidth = std::max(centre.x() - all.left(), all.right() - centre.x());
    const double halfHeight = std::max(centre.y() - all.top(), all.bottom() - centre.y());
    const QRectF r(centre.x() - halfWidth, centre.y() - halfHeight, 2 * halfWidth, 2 * halfHeight);

    // Margins in screen points: at least 20, more when the area is larger.
    const double cw = contentSize.width();
    const double ch = contentSize.height();
    const double marginX = std::max(kFitMargin, (cw - r.width() * s) / 2);
    const double marginY = std::max(kFitMargin, (ch - r.height() * s) / 2);
    // The margins are in screen points and the rectangle in card points, hence the division by the
    // scale. A 400-wide rectangle at scale 1 in a 1000-wide area gets 300 on each side.
    const QRectF r2 = r.adjusted(-marginX / s, -marginY / s, marginX / s, marginY / s);

    // A rounding overshoot of the content area is taken off the scale, so
    // that no scroll bar appears for a thousandth of a point.
    auto counted = [](double overshoot) {
        overshoot = std::max(0.0, overshoot);
        // A larger overshoot means the canvas really exceeds the area, so it leaves the scale
        // alone.
        return overshoot <= 0.001 ? overshoot : 0.0;
    };
    const double s2 = s - std::max(counted(r2.width() - cw / s), counted(r2.height() - ch / s));

    geometry.scale = s2;
    geometry.documentRect = r2;
    geometry.frameSize = QSizeF(r2.width() * s2, r2.height() * s2);
    geometry.boundsOrigin = QPointF(alignToPixel(r2.x(), s2), alignToPixel(r2.y(), s2));
    return geometry;
}
