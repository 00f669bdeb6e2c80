#pragma once

// The arithmetic of the document window's zoom: the ladder the zoom commands
// step along, the percentage a zoom pop-up item stands for, the fit modes and
// the canvas geometry that keeps the card centred with a margin. Pure
// functions of their arguments, so the window controller only feeds them the
// scroll view's content size, the page and the objects' bounds.
//
// Percentages are what the user sees: 100 shows a point of the card as one
// point of the screen. The view scale (screen points per card point) is the
// percentage / 100 times the display factor of the screen.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

// The zoom fit modes of a window.
enum ZoomFitMode : int
{
    ZoomFitNone = -1,
    ZoomFitPage = 0,
    ZoomFitWidth = 1,
    ZoomFitHeight = 2,
};

// Where the canvas goes: its size and the card rectangle it shows.
struct CanvasGeometry
{
    // The final view scale (screen points per card point).
    double scale = 1;
    // The card-coordinate rectangle the canvas covers: the page and every
    // object, centred on the page's centre, with the margins.
    QRectF documentRect;
    // The canvas's frame size in screen points.
    QSizeF frameSize;
    // The origin of the canvas's bounds (card coordinates), on the pixel grid.
    QPointF boundsOrigin;
};

class ZoomMath
{
public:
    // 25, 50, 75, 100, 125, 150, 200, 300, 400, 600, 800, 1000, 1400.
    static const std::array<double, 13>& zoomLadder();
    static constexpr double kMinimumZoom = 20;
    static constexpr double kMaximumZoom = 1400;
    // Points kept free on each side of the page by the fit modes and around
    // the page and objects by the layout.
    static constexpr double kFitMargin = 20;

    // The screen's logical resolution / 72; 1 for an unknown resolution.
    static double displayModeFactor(double logicalDotsPerInch);
    static double viewScaleForZoom(double percent, double displayFactor);
    static double zoomForViewScale(double scale, double displayFactor);

    // The next step of the ladder from an on-screen percentage (the scale ×
    // 100, display factor included). Steps compare by their integer parts:
    // going up, the smallest step above the value's integer part plus 1
    // (from 124.6 that is 150); going down, the largest step below the
    // integer part minus 1. Below the ladder's foot zooming out stays at 25;
    // at or above its top zooming in keeps the larger of 1400 and the value
    // (it never shrinks the view).
    static double zoomValueBoundaryTo(double onScreenPercent, bool stepUp, double displayFactor);

    // The percentage a zoom item's title stands for: the integer it begins
    // with ("25%" gives 25), kept between 20 and 1400, and exactly 100 when
    // it is less than 20 away from 100. A title that does not begin with a
    // number stands for nothing.
    static std::optional<double> zoomValueForTitle(const QString& title);

    // The fit mode a fit item (non-zero tag) chooses: tag 1 fit width, tag 2
    // fit height, other tags fit page; an item already checked turns fitting
    // off.
    static int fitModeForItem(int tag, bool itemChecked);
    // The keys zoomFitWidth, zoomFitHeight, zoomFitPage: 1 when the mode is
    // theirs, else 0; and the mode their setters choose (1 gives theirs,
    // anything else none).
    static int fitKeyValue(int fitMode, int keyMode);
    static int fitModeForKeyValue(int value, int keyMode);

    // The view scale that fits the page into the content area less the
    // margins: both sides for fit page, the width or the height alone for
    // the others. Answers the fallback for no fit mode, an empty page or a
    // content area smaller than the margins.
    static double fitScale(int fitMode, const QSizeF& contentSize, const QSizeF& pageSize,
                           double fallback);

    // The canvas layout for a page of pageSize (origin 0,0) and the bounds
    // of the objects of the current side (an empty rectangle for none) at
    // the view scale, in a content area of contentSize: the smallest
    // rectangle centred on the page centre that holds the page and every
    // object, grown by margins of at least 20 screen points that centre it
    // when the area is larger.
    static CanvasGeometry canvasGeometry(const QSizeF& contentSize, const QSizeF& pageSize,
                                         const QRectF& objectsBounds, double scale);

    // A coordinate moved onto the pixel grid of the scale.
    static double alignToPixel(double coordinate, double scale);
};
