#pragma once

// Text on a circle. The text is laid out into a container whose lines are as
// long as the perimeter of an ellipse (each following line on a smaller
// ellipse inside the previous one), and then every glyph is drawn on its own,
// moved onto the ellipse and turned to follow it.
//
// Angles are radians. A point at angle a on the ellipse with centre (cx, cy)
// and semi-axes (rx, ry) is (cx + rx·cos a, cy − ry·sin a): on the canvas,
// whose y axis points down, π/2 is the top and angles grow counter-clockwise.
// Arc lengths on an ellipse are summed with a fixed step of 0.001 radians;
// positions made with another step would differ.

#include "platform/text/TextContainer.h"
#include "text/CDDText.h"
#include "text/QVAGlyphLocation.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <vector>

class CCLayoutManager;
class CDDColor;
class CDDDrawer;
class QPainter;

class CCircleTextContainer : public platform::text::TextContainer
{
public:
    // Lines whose ellipse would have a semi-axis below this many points are
    // not placed: the perimeter and the glyph steps degenerate there.
    static constexpr double kMinimumLineRadius = 1.0;

    explicit CCircleTextContainer(const QSizeF& size = QSizeF(1.0e6, 1.0e6));

    double xRadius() const { return _xRadius; }
    double yRadius() const { return _yRadius; }
    // Stores the semi-axes of the outermost line and makes the container as
    // large as the layout can use; the text is laid out again.
    void setRadius(double xRadius, double yRadius);

    bool isSimpleRectangularTextContainer() const override { return false; }
    // The proposed rectangle with the width of the perimeter of the line's
    // ellipse: semi-axes xRadius − y and yRadius − y for a line at y. None
    // once those fall below kMinimumLineRadius.
    QRectF lineFragmentRect(const QRectF& proposed) const override;

    // The perimeter of the ellipse with these semi-axes, as a line width:
    // 2π·a on a circle, else twice the summed half perimeter; single
    // precision like the line widths of the text system.
    static float perimeterWidth(double a, double b);

private:
    double _xRadius = 200.0;
    double _yRadius = 200.0;
};

// The angle reached after travelling length points along the ellipse from
// start, counter-clockwise when forward. The search is bounded to two full
// turns, so a length beyond any line of the ellipse cannot hang it.
double calculateAngleForArcLength(double start, bool forward, double rx, double ry, double length);

// The angle at which a line starts: code 0 the start angle itself, 2 half
// the line's width on from it, 1 the whole width on; any other code the start
// angle.
double calculateLineStartAngle(bool forward, QPointF centre, double rx, double ry,
                               double startAngle, double lineWidth, unsigned code);

// Places one glyph at the current angle and advances the angle past it:
// answers the glyph's origin on the ellipse and the angle of its chord.
void calcAngleAndLocation(double& glyphAngle, QPointF& origin, bool reversed, QPointF centre,
                          double rx, double ry, QSizeF size, double& angle);

// Lays the text of the layout manager out into the circle container for an
// ellipse of semi-axes (rx, ry) about the centre and draws each glyph on it,
// turned by the object's angle, filling the records in glyph order. With a
// null painter only the records are made. The guide oval is drawn while
// editing or with guideOnly (then no glyphs are placed). The container gets
// its size back.
void doDrawCircleText(bool editing, CCLayoutManager* layoutManager, CCircleTextContainer* container,
                      double rx, double ry, double angle, QPointF centre, double baseline,
                      double startAngle, bool reversed, bool guideOnly, textAlignment alignment,
                      std::vector<QVAGlyphLocation>& records, QPainter* painter);

// Strokes the ellipse of semi-axes (rx, ry) about (cx, cy), turned by the
// angle, with a one-point line dashed 4 on and 3 off.
void drawOval(QPainter* painter, const QColor& color, double angle, double cx, double cy, double rx,
              double ry);

// Draws a text on a circle in the object's frame (x, y, w, h): the filled
// background ellipse when asked, then the glyphs on the ellipse inscribed in
// the frame. The text is laid out in its own main container when that is a
// circle container; otherwise in a private one over a copy of its contents.
// The records reflect this draw.
void drawCircleText(const CDDText& text, double x, double y, double w, double h, bool unused1,
                    bool fillBack, const CDDColor* backColor, textAlignment unused2, bool unused3,
                    const CDDDrawer* drawer, double angle, double startAngle, bool reversed,
                    bool guideOnly, textAlignment alignment,
                    std::vector<QVAGlyphLocation>& records);
