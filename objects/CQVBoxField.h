#pragma once

// The page object of drawn shapes: rectangles, triangles, polygons, ellipses
// and rings, rounded rectangles, crosses, arrows, stars, clouds, callouts,
// waves, circle sectors and four kinds of straight line. One class serves
// every kind; the kind (compType) picks the outline that the drawer builds
// from the bounds and two parameters, the side count and the curve radius.
//
// The four line kinds (36 horizontal, 37 vertical, 38 and 39 the diagonals)
// are not outlines: they draw as separators and have ends of their own for
// handles, hit tests, marquee selection, snapping and constrained drags.
// A diagonal's direction depends on whether its two mirrors agree:
//
//   kind 36            (x, y + h/2) – (x + w, y + h/2)   handles 6, 14
//   kind 37            (x + w/2, y) – (x + w/2, y + h)   handles 9, 11
//   38 same mirrors,
//   39 different ones  (x, y) – (x + w, y + h)           handles 5, 15
//   the other two      (x + w, y) – (x, y + h)           handles 13, 7

#include "model/CQVComponent.h"

class CQVBoxField : public CQVComponent
{
public:
    static constexpr int kClassID = 1;

    enum kind : int
    {
        kindRectangle = 1,
        kindMoon = 29,
        kindHorizontalLine = 36,
        kindVerticalLine = 37,
        kindLeftDiagonalLine = 38,
        kindRightDiagonalLine = 39,
    };

    CQVBoxField(double x, double y, double width, double height, CQVComponent* style);
    explicit CQVBoxField(CQVComponent* style);
    ~CQVBoxField() override;

    // Takes the look of the style object (the document's default shape
    // style) through its getters; without one, a black outline and a black
    // to white gradient. Then a rectangle with curve radius 0.5 and side
    // count 5. Always true.
    bool InitStyles(CQVComponent* style);

    // ---- Kind and parameters -------------------------------------------------
    compType getType() const override { return compType(mCompType); }
    // Stores the kind and the curve radius and side count that the kind
    // starts with; a kind of no name acts as the rectangle.
    void setType(compType type) override;
    double GetCurveRadius() const override { return mdCurveRadius; }
    void SetCurveRadius(double radius) override;
    double GetSideCount() const override { return mdSideCount; }
    void SetSideCount(double count) override;
    bool canCurved() const override;
    bool canChangeSideCount() const override;
    bool isLine() const;

    // ---- Capabilities ----------------------------------------------------------
    bool canFill() const override { return !isLine(); }
    std::set<fillType> supportedFillingType() const override;
    // Lines are always stroked: a line without its stroke is nothing.
    bool IsStroked() const override;
    bool canRotate() const override { return true; }
    bool canFlipX() const override { return true; }
    bool canFlipY() const override { return true; }
    bool CanHaveShadow() const override { return true; }
    bool canStrok() const override { return true; }
    bool canSetShape() const override { return true; }
    // A shape's text colour is its fill.
    void SetTextColor(const CDDColor* color) override { SetFillColor(color); }
    int GetMenuAllowMask() const override { return 64; }
    int getClassID() const override { return kClassID; }

    // ---- Geometry and drawing --------------------------------------------------
    // The kind's outline over the bounds, unturned and unmirrored; empty when
    // the builder gives none.
    platform::BezierPath GetPath() const override;
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;
    // Lines show only their two ends.
    void DrawSelection(CDDDrawer* drawer, const IEditingView* view) override;

    // ---- Mouse operations --------------------------------------------------------
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    CQVComponent* TestMe(double x, double y, bool& selected, double tolerance) override;
    int PickMyDot(double x, double y, double tolerance) override;
    void GetDotCoord(int handle, double* x, double* y) const override;
    void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                        int handle) override;
    void ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;
    bool isIntersectRect(double x1, double y1, double x2, double y2) override;
    // Whether the band a line covers with its pen meets the rectangle.
    bool IsIntersectRect(double x1, double y1, double x2, double y2) const;
    int getCursorRectsByType(cursorType type, SRect* rects, double size,
                             pointsOfRectForCursorRects which) override;

    // ---- Snap values -------------------------------------------------------------
    // Lines snap by their two ends, not by their box.
    int getXSnapArrayFrom(float* values) const override;
    int getYSnapArrayFrom(float* values) const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;

    // ---- Storage -------------------------------------------------------------------
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    std::optional<std::uint64_t> recordGeneration() const override;

    // The unconstrained position of the handle being dragged.
    double operDotX() const { return mdOperDotX; }
    double operDotY() const { return mdOperDotY; }

protected:
    struct LineEnds
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int handle1 = 0, handle2 = 0;
    };
    // The two ends of a line kind in the unturned box, with their handles.
    LineEnds lineEnds() const;
    // The same ends turned with the object.
    LineEnds turnedLineEnds() const;
    // Whether a line runs from (x, y) to (x + w, y + h).
    bool runsDownRight() const;
    // The snap values of a line along one axis.
    int lineSnapValues(float* values, bool alongX) const;
    // Constrains a diagonal line's drag to horizontal, vertical or 45°.
    void snapLineVector(int handle, double* dx, double* dy) const;
    void keepProportions(int handle, double* dx, double* dy) const;

    double mdSideCount = 5.0;
    double mdCurveRadius = 0.5;
    int mCompType = kindRectangle;
    double mdOperDotX = 0.0;
    double mdOperDotY = 0.0;
};

// Whether the point lies within t of the segment (x1, y1)–(x2, y2): inside
// its bounding box grown by t and no farther than t from its line.
bool IsPointInRect(double px, double py, double x1, double y1, double x2, double y2, double t);

// Whether segment (x1, y1)–(x2, y2) meets segment (x3, y3)–(x4, y4);
// touching counts, and collinear segments meet where they overlap.
bool IsLinesIntersected(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4);

// Keeps the proportions of the box an object had when a corner drag began
// (w0 × h0) for a drag of the corner handles 5, 7, 13 and 15 on an object
// turned by `angle`; other handles and an object without a size are left
// alone.
void keepCornerProportions(int handle, double w0, double h0, double angle, double* dx, double* dy);
