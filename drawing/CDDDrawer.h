#pragma once

// The drawing context of the model layer. Every draw operation of a page
// object, the document, guidelines and the editing canvas gets one. A drawer
// knows its painter (there is no implicit current context), the kind of
// target it draws on, and the facts a draw operation needs to look right
// there: the scale from points to device pixels and the flags that printing
// and export set.
//
// All coordinates are points in the page's coordinate system, whose y axis
// points down the page; angles are radians unless a name says degrees. A
// drawer without a painter builds paths and answers hit tests; its drawing
// operations then draw nothing.
//
// The current fill and stroke colours are the painter's brush and pen colour
// (CDDColor::set); a path carries its own line width, dash, miter limit and
// winding rule (platform::BezierPath).

#include "drawing/CDDColor.h"
#include "drawing/CDDPen.h"
#include "drawing/CDDPostalBars.h"
#include "drawing/CDDString.h"
#include "platform/graphics/BezierPath.h"

#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextOption>
#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;

class CDDDrawer
{
public:
    enum class Target
    {
        Screen,
        Print,
        Pdf,
        Bitmap,
    };

    enum axis : int
    {
        horizontal = 0,
        vertical = 1,
    };

    // A drawer without a painter, for building paths and hit testing.
    explicit CDDDrawer(bool forceScreen);
    // A drawer that owns a painter on the device for its whole life.
    CDDDrawer(QPaintDevice* device, Target target, bool forceScreen);
    virtual ~CDDDrawer();

    CDDDrawer(const CDDDrawer&) = delete;
    CDDDrawer& operator=(const CDDDrawer&) = delete;

    // Lends the drawer a painter for one drawing pass (a canvas keeps its
    // drawer across redraws); nullptr takes it back. The painter must outlive
    // its use here. A painter the drawer owned is ended first.
    void setPainter(QPainter* painter, Target target);
    QPainter* painter() const { return mPainter; }
    Target target() const { return mTarget; }
    // True when pictures should take their screen path.
    bool isDrawingToScreen() const { return mForceScreen || mTarget == Target::Screen; }

    // Fields, as the drawing code reads and sets them.
    double mScale = 1.0;
    bool mForceScreen = false;
    bool mShadowPass = false;
    bool mDrawGlyphPath = false;
    QTextOption mLabelParagraphStyle;
    bool mPrinting = false;
    bool mWhiteBackground = false;
    bool mPrintShopUpload = false;
    bool mExporting = false;

    // ---- Pixel snapping ----------------------------------------------------
    void SnapRect(double* x, double* y, double* w, double* h) const;
    void SnapRect(float* x, float* y, float* w, float* h) const;
    void adjustPositionAndWidth(float& position, float& width) const;
    QRectF peAdjusting(const QRectF& rect) const;

    // ---- Pixel-aligned lines -----------------------------------------------
    void drawLine(const QPointF& from, const QPointF& to, float width, const QColor& color) const;
    void peAxisLine(axis a, float start, float startWidth, float startShift, float end,
                    float endWidth, float endShift, float at, float width,
                    const QColor& color) const;
    void peStrokRect(const QRectF& rect, float width, const QColor& color) const;

    // ---- Lines and rectangles with the model's colour and pen --------------
    // A null colour or pen leaves the current one in force.
    void StrokeLine(double x1, double y1, double x2, double y2, const CDDColor* color,
                    const CDDPen* pen, double angle) const;
    void StrokeRect(double x, double y, double w, double h, const CDDColor* color,
                    const CDDPen* pen) const;
    void StrokeVerticalLine(double x, double y1, double y2, const CDDColor* color,
                            const CDDPen* pen) const;
    void StrokeHorizontalLine(double x1, double x2, double y, const CDDColor* color,
                              const CDDPen* pen) const;

    // ---- Figures -----------------------------------------------------------
    // A figure is a path built over the box x, y, w, h; it is drawn turned by
    // angle about the box centre and mirrored in its own box by the flips.
    // The pen and the miter limit are applied to the given path.
    void StrokeAndFillFigure(platform::BezierPath* path, double x, double y, double w, double h,
                             double angle, const CDDColor* stroke, const CDDPen* pen,
                             const CDDColor* fill, bool flipX, bool flipY) const;
    void DrawFigure(platform::BezierPath* path, double x, double y, double w, double h,
                    double angle, const CDDColor* color, const CDDPen* pen, bool flipX,
                    bool flipY) const;
    // The line of a separator shape: kind 0 horizontal through the middle, 1
    // vertical, 2 top left to bottom right, 3 top right to bottom left; any
    // other kind draws as 0.
    void DrawSeparator(double x, double y, double w, double h, double angle, int kind,
                       const CDDColor* color, const CDDPen* pen, bool flipX, bool flipY) const;
    // Whether the point, already turned into the object's unrotated frame,
    // lies in the path mirrored by the flips. The path itself is not changed.
    bool IsPointInPath(const platform::BezierPath* path, double px, double py, double x, double y,
                       double w, double h, bool flipX, bool flipY) const;

    // ---- Editor decorations: sizes in screen pixels at any scale ----------
    void DrawDot(double x, double y, double w, double h) const;
    void DrawCropDot(double x, double y, double w, double h) const;
    void DrawColorDot(double x, double y, double w, double h, const CDDColor& color) const;
    void DrawSpecialDot(double x, double y, double cx, double cy, double angle, int kind) const;
    void DrawRedDownArrow(const QRectF& rect, double angle) const;
    void DrawSelectTextRect(double x, double y, double w, double h, double angle) const;
    void DrawSelectionBox(double x, double y, double w, double h, double angle) const;
    void DrawSelectionDropBox(double x, double y, double w, double h, double angle) const;
    void DrawSelectionDropLine(double x1, double y1, double x2, double y2, double angle) const;
    void DrawHintBox(double x, double y, const QString& text) const;
    void DrawLoadingText(double x, double y, double w, double h) const;
    // The system's colour of control knobs, in which editor marks (frames of
    // groups and of texts being edited, handles) are stroked.
    static QColor knobColor();
    static const QImage& loadingImage();
    static QSizeF loadingImageSize();
    void DrawGuideLine(double x1, double y1, double x2, double y2) const;
    void DrawGuidelineArea(double x, double y, double w, double h, bool recipient,
                           bool withLabel) const;
    void DrawSelectionBox2(double x, double y, double w, double h, double r) const;
    void DrawHighlightBox(double x, double y, double w, double h, double r) const;
    void DrawFilledBox(double x, double y, double w, double h, double r,
                       const CDDColor* color) const;
    void FrameTextRect(double x, double y, double w, double h) const;
    void DrawNamedRect(double x, double y, double w, double h) const;
    void DrawPlus(double x, double y, double w, double h) const;
    void DrawBoxLabel(double x, double y, double w, double h, double inset, bool recipient,
                      const CDDString& text, double size) const;
    // 0 on the label part of the tab, 1 on the rest of the tab, -1 outside.
    int regionIndexForBoxLabel(double px, double py, double x, double y, double w, double h,
                               double inset, bool recipient, const CDDString& text,
                               double size) const;

    // Geometry of the editor marks, for the operations above and their callers.
    QRectF hintBoxRect(double x, double y, const QSizeF& textSize) const;
    QRectF specialDotRect(double x, double y) const;

    // ---- Gradient fills ----------------------------------------------------
    // A = angle in turns (0 up the page, 0.25 to the right), O = offset, G =
    // width of the solid bands, R = radius; both colours are needed for a fill.
    void StrokeAndFillGradientLinearFigure(platform::BezierPath* path, double x, double y, double w,
                                           double h, double angle, const CDDColor* stroke,
                                           const CDDPen* pen, bool flipX, bool flipY, double A,
                                           double O, double G, const CDDColor* c1,
                                           const CDDColor* c2) const;
    void StrokeAndFillGradientRadialFigure(platform::BezierPath* path, double x, double y, double w,
                                           double h, double angle, const CDDColor* stroke,
                                           const CDDPen* pen, bool flipX, bool flipY, double A,
                                           double O, double R, const CDDColor* c1,
                                           const CDDColor* c2) const;
    // Lays the gradient over what is already drawn in the path's bounds, only
    // where that drawing is opaque. The angle is not used.
    void FillGradientLinearFigureInImage(const platform::BezierPath* path, double x, double y,
                                         double w, double h, double angle, bool flipX, bool flipY,
                                         double A, double O, double G, const CDDColor* c1,
                                         const CDDColor* c2, signed char flipImage) const;
    void FillGradientRadialFigureInImage(const platform::BezierPath* path, double x, double y,
                                         double w, double h, double angle, bool flipX, bool flipY,
                                         double A, double O, double R, const CDDColor* c1,
                                         const CDDColor* c2, signed char flipImage) const;

    // ---- Postal bar patterns (fixed physical sizes, black) -----------------
    int DrawFIMBarcode(double x, double y, FIMType type) const;
    int DrawBarcode(double x, double y, const CDDString& digits) const;
    int Draw_RM4SCC_Barcode(double x, double y, const CDDString& text) const;
    int Draw_CPC_Barcode(double x, double y, const CDDString& text, QByteArrayView bars,
                         int count) const;
    int Draw_OneCode_Barcode(double x, double y, QByteArrayView bars, int count) const;

    // ---- Shape paths: new paths over the box, unrotated and unflipped ------
    platform::BezierPath PathRect(double x, double y, double w, double h) const;
    platform::BezierPath PathLine(double x, double y, double w, double h) const;
    platform::BezierPath PathCircle(double x, double y, double w, double h, double hole) const;
    platform::BezierPath PathPolygon(double x, double y, double w, double h, double unused,
                                     int sides) const;
    platform::BezierPath PathStar(double x, double y, double w, double h, double ratio,
                                  int points) const;
    platform::BezierPath PathCircleSector(double x, double y, double w, double h, double inner,
                                          double parts) const;
    platform::BezierPath PathRoundedRectangle(double x, double y, double w, double h,
                                              double radius) const;
    platform::BezierPath PathTriangle(double x, double y, double w, double h, int kind,
                                      int right) const;
    platform::BezierPath PathHexagon(double x, double y, double w, double h) const;
    platform::BezierPath PathOctagon(double x, double y, double w, double h) const;
    platform::BezierPath PathCross(double x, double y, double w, double h) const;
    platform::BezierPath PathArrow(double x, double y, double w, double h) const;
    platform::BezierPath PathTwoWayArrow(double x, double y, double w, double h) const;
    platform::BezierPath PathCloud(double x, double y, double w, double h) const;
    platform::BezierPath PathCallout(double x, double y, double w, double h) const;
    platform::BezierPath PathWave(double x, double y, double w, double h) const;
    platform::BezierPath PathTrapezoid(double x, double y, double w, double h, double skew) const;
    platform::BezierPath PathMoon(double x, double y, double w, double h, double curve) const;
    platform::BezierPath PathArcWithPoints(double x, double y, double w, double h, double r,
                                           int corner) const;
    platform::BezierPath PathArcWithCentre(double cx, double cy, double w, double h, double radius,
                                           bool left, bool unused, const QRectF& rect) const;
    platform::BezierPath PathJustArcWithCentre(double cx, double cy, double w, double h,
                                               double radius, bool left, bool unused) const;

    // Bounds of the side counts and parts that shapes read from documents:
    // enough for any real shape, few enough to build at once.
    static constexpr int kMinShapeSides = 3;
    static constexpr int kMaxShapeSides = 1000;

private:
    void prepare(QPainter* painter);
    void applyFigureTransform(double x, double y, double w, double h, double angle, bool flipX,
                              bool flipY) const;
    // Fills a figure with a gradient (through `fill`, in the figure's box) and
    // strokes it; the two gradient kinds differ only in the fill.
    void strokeAndFillGradientFigure(
        platform::BezierPath* path, double x, double y, double w, double h, double angle,
        const CDDColor* stroke, const CDDPen* pen, bool flipX, bool flipY, const CDDColor* c1,
        const CDDColor* c2,
        const std::function<void(const QRectF&, const QColor&, const QColor&)>& fill) const;
    void strokeMark(const platform::BezierPath& path, const QColor& color) const;
    // Strokes a rectangle turned about its centre, with a line `screenWidth`
    // device pixels wide at every scale.
    void strokeTurnedMarkRect(double x, double y, double w, double h, double angle,
                              double screenWidth, const QColor& color) const;
    void fillMark(const platform::BezierPath& path, const QColor& color) const;
    platform::BezierPath roundedBox(double x, double y, double w, double h, double r) const;
    void strokeFocusRing(const platform::BezierPath& path) const;
    void fillLinearShading(const QRectF& box, double A, double O, double G, const QColor& c1,
                           const QColor& c2) const;
    void fillRadialShading(const QRectF& box, double A, double O, double R, const QColor& c1,
                           const QColor& c2) const;
    void fillGradientInImage(const platform::BezierPath* path, double x, double y, double w,
                             double h, bool flipX, bool flipY, bool radial, double A, double O,
                             double GR, const CDDColor* c1, const CDDColor* c2,
                             signed char flipImage) const;
    void strokeBars(const std::vector<CDDPostalBar>& bars, double width) const;
    struct BoxLabelGeometry;
    BoxLabelGeometry boxLabelGeometry(double x, double y, double w, double inset, bool recipient,
                                      const CDDString& text, double size) const;

    QPainter* mPainter = nullptr;
    std::unique_ptr<QPainter> mOwnedPainter;
    Target mTarget = Target::Screen;
};

// The colour function of a two-colour shading: out[i] = (1 - t)·first[i] +
// t·second[i] for red, green, blue and alpha, t = in[0]. info is a
// QList<QColor> of the two colours. With one colour the result is that
// colour; with none, or no info, it is transparent black.
void Interpolate(const void* info, const float* in, float* out);
// Releases an info record made with new QList<QColor>.
void ReleaseInfo(void* info);
