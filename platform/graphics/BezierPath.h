#pragma once

// A Bezier path that carries its own stroke attributes (width, dash, cap,
// join, miter limit) and winding rule, as the drawing code of the model layer
// expects of a path object. The elements are kept as given (moves, lines,
// cubic curves and explicit closes), so that callers can walk them; a
// QPainterPath is built from them on demand for filling, stroking, clipping
// and containment.
//
// Coordinates are page coordinates with y growing down the page. Angles of
// arcs are degrees measured from the +x axis toward +y, so 90 points down the
// page and 270 up; "clockwise" means decreasing angle.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <vector>

class QPainter;

namespace platform {

class BezierPath
{
public:
    enum class ElementType
    {
        MoveTo,
        LineTo,
        CurveTo, // points: control 1, control 2, end
        ClosePath,
    };

    enum class WindingRule
    {
        NonZero,
        EvenOdd,
    };

    enum class LineCap
    {
        Butt,
        Round,
        Square,
    };

    enum class LineJoin
    {
        Miter,
        Round,
        Bevel,
    };

    struct Element
    {
        ElementType type = ElementType::MoveTo;
        QPointF points[3];
    };

    // Defaults of the drawing model: width 1, solid, butt caps, miter joins,
    // miter limit 10, non-zero winding.
    BezierPath() = default;

    static BezierPath rect(const QRectF& r);
    static BezierPath ovalInRect(const QRectF& r);

    // Construction.
    void moveTo(const QPointF& p);
    void lineTo(const QPointF& p);
    void curveTo(const QPointF& end, const QPointF& control1, const QPointF& control2);
    void closePath();
    void appendRect(const QRectF& r);
    void appendOvalInRect(const QRectF& r);
    void appendPath(const BezierPath& other);

    // An arc of the circle about centre from startAngle to endAngle (degrees).
    // With a current point a line joins it to the arc's start, otherwise the
    // path moves there. A sweep of 360 degrees or more draws the full circle.
    void appendArc(const QPointF& centre, double radius, double startAngle, double endAngle,
                   bool clockwise);

    // A tangent arc: the arc of the given radius that touches the line from the
    // current point to through and the line from through to toward. A line
    // joins the current point to the first tangent point; the path ends at the
    // second. Degenerate input (collinear points, no radius) draws a line to
    // through. Without a current point the path moves to through.
    void appendArcFromPoint(const QPointF& through, const QPointF& toward, double radius);

    // Maps every point of the path.
    void transform(const QTransform& t);

    // Queries.
    bool isEmpty() const { return m_elements.empty(); }
    int elementCount() const { return int(m_elements.size()); }
    const Element& elementAt(int index) const { return m_elements.at(size_t(index)); }
    const std::vector<Element>& elements() const { return m_elements; }
    bool hasCurrentPoint() const { return m_hasCurrentPoint; }
    QPointF currentPoint() const { return m_currentPoint; }

    // The smallest rectangle that holds the outline (curves included).
    QRectF bounds() const;
    QRectF controlPointBounds() const;

    // Containment under the path's winding rule; open subpaths count as closed.
    bool containsPoint(const QPointF& p) const;

    // A copy made of straight lines only; no point of a curve lies farther
    // than flatness from the polyline that replaces it.
    BezierPath flattened(double flatness = 0.6) const;

    // Stroke attributes.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    const QList<qreal>& lineDash() const { return m_dash; }
    double lineDashPhase() const { return m_dashPhase; }
    // Lengths alternate dash and gap, in path units; an empty list is solid.
    void setLineDash(const QList<qreal>& lengths, double phase);
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit) { m_miterLimit = limit; }
    LineCap lineCap() const { return m_lineCap; }
    void setLineCap(LineCap cap) { m_lineCap = cap; }
    LineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(LineJoin join) { m_lineJoin = join; }
    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule);

    // The outline as a QPainterPath with the path's fill rule.
    const QPainterPath& painterPath() const;

    // The pen that strokes this path in the given brush.
    QPen pen(const QBrush& brush) const;

    // Drawing on a painter: stroke in the painter's pen colour with the path's
    // own attributes, fill with the painter's brush under the path's winding
    // rule, or intersect the painter's clip with the path.
    void stroke(QPainter& painter) const;
    void fill(QPainter& painter) const;
    void addClip(QPainter& painter) const;

private:
    void append(const Element& e);
    void touched() { m_cacheValid = false; }

    std::vector<Element> m_elements;
    QPointF m_currentPoint;
    QPointF m_subpathStart;
    bool m_hasCurrentPoint = false;

    double m_lineWidth = 1.0;
    QList<qreal> m_dash;
    double m_dashPhase = 0.0;
    double m_miterLimit = 10.0;
    LineCap m_lineCap = LineCap::Butt;
    LineJoin m_lineJoin = LineJoin::Miter;
    WindingRule m_windingRule = WindingRule::NonZero;

    mutable QPainterPath m_cache;
    mutable bool m_cacheValid = false;
};

} // namespace platform
