// How a vector shape answers the editing canvas: handles, hit tests, marquee
// selection, handle drags with mirroring and rotation compensation,
// constrained drags, cursor rectangles and snap values. Closed kinds mostly
// use the base on the point or vector turned into their own frame; the line
// kinds work on their two ends.

#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "objects/CQVBoxField.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::BezierPath;

namespace {

constexpr double kPi = std::numbers::pi;

bool strictlyInside(double x, double y, double left, double top, double right, double bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

bool isRotateCursor(cursorType type)
{
    return (int(type) & CQVComponent::kRotateCursorBit) != 0;
}

// Turned by a quarter either way, the diagonal resize cursors change places.
cursorType exchangedDiagonal(cursorType type, double angle)
{
    // Only angles whose size lies strictly between 45° and 135° exchange the two: 60° is 30° from
    // 90°, so type 2 becomes 3, while 30° is 60° away and changes nothing.
    if (angle == 0.0 || std::fabs(kPi / 2.0 - std::fabs(angle)) >= kPi / 4.0)
        return type;
    if (int(type) == 2)
        return cursorType(3);
    if (int(type) == 3)
        return cursorType(2);
    return type;
}

} // namespace

// ---- Free functions ------------------------------------------------------------------

bool IsPointInRect(double px, double py, double x1, double y1, double x2, double y2, double t)
{
    // The test is against the segment between the two points, not the rectangle they span. The box
    // grown by t cuts the reach off near the ends, which the distance to the endless line below
    // cannot do: for (0, 0)-(10, 0) and t = 2, (13, 0) fails here, while (11, 1) goes on and
    // measures 1.
    if (px < std::min(x1, x2) - t || px > std::max(x1, x2) + t || py < std::min(y1, y2) - t ||
        py > std::max(y1, y2) + t)
        return false;
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (length == 0.0)
        return std::hypot(px - x1, py - y1) <= t;
    // In doubles: at high zoom the distances that matter are fractions of
    // a point.
    const double c = (y1 - py) * (x2 - x1) - (x1 - px) * (y2 - y1);
    return t >= std::fabs(c) / length;
}

bool IsLinesIntersected(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4)
{
    const double d = (x2 - x1) * (y4 - y3);
    const double e = (y2 - y1) * (x4 - x3);
    if (d != e) {
        // u places the crossing along the second segment and s, below, along the first; ends
        // count, so segments that just touch meet. For (0, 0)-(10, 0) and (5, -5)-(5, 5), d is 100
        // and e is 0, so u = -50 / -100 = 0.5 and s = 5 / 10 = 0.5.
        const double u = ((y3 - y1) * (x2 - x1) - (y2 - y1) * (x3 - x1)) / (e - d);
        if (u < 0.0 || u > 1.0)
            return false;
        // s would divide by zero on a vertical first segment, so the crossing's height is compared
        // with its span instead.
        if (x2 == x1) {
            const double y = y4 * u + y3 * (1.0 - u);
            return std::min(y1, y2) <= y && y <= std::max(y1, y2);
        }
        const double s = (u * (x4 - x3) + x3 - x1) / (x2 - x1);
        return 0.0 <= s && s <= 1.0;
    }

    // Parallel (or a segment of no length): they meet only when all four
    // points lie on one line and the two stretches of it overlap.
    const bool firstIsPoint = x1 == x2 && y1 == y2;
    const bool secondIsPoint = x3 == x4 && y3 == y4;
    if (firstIsPoint && secondIsPoint)
        return x1 == x3 && y1 == y3;
    // The direction must come from the segment that has a length: with a zero vector the cross
    // products below would all be 0 and prove nothing.
    const double ax = firstIsPoint ? x3 : x1, ay = firstIsPoint ? y3 : y1;
    const double bx = firstIsPoint ? x4 : x2, by = firstIsPoint ? y4 : y2;
    const double vx = bx - ax, vy = by - ay;
    const double points[4][2] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    double along[4];
    for (int i = 0; i < 4; ++i) {
        const double px = points[i][0] - ax, py = points[i][1] - ay;
        if (cross(vx, vy, px, py) != 0.0)
            return false;
        // Scaled by the length of v, which is harmless as the values are only compared with each
        // other: the point (5, 0) on (0, 0)-(10, 0) gives 50, within 0 to 100.
        along[i] = px * vx + py * vy;
    }
    const double low1 = std::min(along[0], along[1]), high1 = std::max(along[0], along[1]);
    const double low2 = std::min(along[2], along[3]), high2 = std::max(along[2], along[3]);
    return low1 <= high2 && low2 <= high1;
}

// ---- Handles ---------------------------------------------------------------------------

int CQVBoxField::PickMyDot(double x, double y, double t)
{
    // Origin and size describe the box before it is turned about its centre, so the pointer is
    // turned back by the angle first. PickMe and TestMe begin the same way.
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    if (GetAngle() != 0.0)
        rotatePoint(&x, &y, -GetAngle(), ox + w / 2.0, oy + h / 2.0);
    if (!isLine())
        return CQVComponent::PickMyDot(x, y, t);
    if (mCompType == kindVerticalLine && !(std::fabs(x - (ox + w / 2.0)) < t))
        return kNoHandle;
    const LineEnds ends = lineEnds();
    int handle = kNoHandle;
    if (std::fabs(x - ends.x1) < t && std::fabs(y - ends.y1) < t)
        handle = ends.handle1;
    // Tested last, the second end wins when both are within reach, as on a very short line.
    if (std::fabs(x - ends.x2) < t && std::fabs(y - ends.y2) < t)
        handle = ends.handle2;
    return handle;
}

void CQVBoxField::GetDotCoord(int handle, double* x, double* y) const
{
    if (mCompType != kindHorizontalLine && mCompType != kindVerticalLine) {
        CQVComponent::GetDotCoord(handle, x, y);
        return;
    }
    // These lines have handles only at the middles of the box's sides: 6 left, 14 right, 9 top, 11
    // bottom. Any other number leaves *x and *y as the caller set them.
    if (handle != 6 && handle != 14 && handle != 9 && handle != 11)
        return;
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    double px = handle == 6 ? ox : (handle == 14 ? ox + w : ox + w / 2.0);
    double py = handle == 9 ? oy : (handle == 11 ? oy + h : oy + h / 2.0);
    if (GetAngle() != 0.0)
        rotatePoint(&px, &py, GetAngle(), ox + w / 2.0, oy + h / 2.0);
    if (x)
        *x = px;
    if (y)
        *y = py;
}

// ---- Hit tests ---------------------------------------------------------------------------

CQVComponent* CQVBoxField::PickMe(double x, double y, bool& selected, double t, actionType& action,
                                  int modifiers)
{
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    if (GetAngle() != 0.0)
        rotatePoint(&x, &y, -GetAngle(), ox + w / 2.0, oy + h / 2.0);

    if (isLine()) {
        const LineEnds ends = lineEnds();
        // A thick line can be hit across its whole stroke and a hairline still within t: with t =
        // 3, a stroke of 12 gives 6 and a stroke of 1 gives 3.
        const double reach = std::max(GetStrokeWidth() / 2.0, t);
        return IsPointInRect(x, y, ends.x1, ends.y1, ends.x2, ends.y2, reach) ? this : nullptr;
    }

    if (mCompType == kindRectangle && !IsFilled()) {
        // An empty frame leaves what lies behind it clickable.
        if (!CQVComponent::PickMe(x, y, selected, t, action, modifiers))
            return nullptr;
        action = actionTypeBody;
        return this;
    }

    const BezierPath path = GetPath();
    if (path.isEmpty())
        return nullptr;
    const CDDDrawer drawer(false);
    if (drawer.IsPointInPath(&path, x, y, ox, oy, w, h, IsFlipX(), IsFlipY())) {
        action = actionTypeBody;
        return this;
    }
    // A thin crescent would be hard to hit: the whole box takes it.
    if (mCompType == kindMoon && mdCurveRadius > 0.7 &&
        strictlyInside(x, y, ox, oy, ox + w, oy + h)) {
        action = actionTypeBody;
        return this;
    }
    if (!selected)
        return nullptr;
    // A selected shape can be taken by its box's frame.
    return CQVComponent::PickMe(x, y, selected, t, action, modifiers);
}

CQVComponent* CQVBoxField::TestMe(double x, double y, bool& selected, double t)
{
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    if (GetAngle() != 0.0)
        rotatePoint(&x, &y, -GetAngle(), ox + w / 2.0, oy + h / 2.0);

    if (isLine()) {
        const LineEnds ends = lineEnds();
        const double reach = std::max(GetStrokeWidth() / 2.0, t);
        return IsPointInRect(x, y, ends.x1, ends.y1, ends.x2, ends.y2, reach) ? this : nullptr;
    }
    const BezierPath path = GetPath();
    if (path.isEmpty())
        return nullptr;
    const CDDDrawer drawer(false);
    if (drawer.IsPointInPath(&path, x, y, ox, oy, w, h, IsFlipX(), IsFlipY()))
        return this;
    if (mCompType == kindMoon && mdCurveRadius > 0.7 &&
        strictlyInside(x, y, ox, oy, ox + w, oy + h))
        return this;
    if (!selected)
        return nullptr;
    actionType scratch = actionTypeNone;
    return CQVComponent::PickMe(x, y, selected, t, scratch, 0);
}

// ---- Marquee selection ----------------------------------------------------------------

bool CQVBoxField::isIntersectRect(double x1, double y1, double x2, double y2)
{
    // A line is judged by the band its stroke covers, so a marquee over an empty corner of its box
    // does not select it.
    if (!isLine())
        return CQVComponent::isIntersectRect(x1, y1, x2, y2);
    return IsIntersectRect(x1, y1, x2, y2);
}

bool CQVBoxField::IsIntersectRect(double x1, double y1, double x2, double y2) const
{
    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    const double pen = GetStrokeWidth();
    const double p = pen / 2.0;
    // (ox, oy) is half the pen laid square across the diagonal. A box 30 by 40 with a pen of 10
    // has sine 0.8 and cosine 0.6, so the offset is (4, 3), 5 long.
    const double theta = std::atan2(h, w);
    const double ox = std::sin(theta) * pen / 2.0;
    const double oy = std::cos(theta) * pen / 2.0;

    // The band the line covers, corners P1 to P4.
    double px[4], py[4];
    // Each branch puts corners 0 and 3 at one end of the line, 1 and 2 at the other, and 0 and 2
    // on the same side. kBand walks the outline by that numbering, so a new branch must keep to
    // it.
    auto set = [&](int i, double cx, double cy) { px[i] = cx, py[i] = cy; };
    if (mCompType == kindHorizontalLine) {
        const double cy = y + h / 2.0;
        set(0, x, cy - p), set(1, x + w, cy + p), set(2, x + w, cy - p), set(3, x, cy + p);
    } else if (mCompType == kindVerticalLine) {
        const double cx = x + w / 2.0;
        set(0, cx - p, y), set(1, cx + p, y + h), set(2, cx + p, y), set(3, cx - p, y + h);
    } else if (runsDownRight()) {
        set(0, x + ox, y - oy), set(1, x + w - ox, y + h + oy);
        set(2, x + w + ox, y + h - oy), set(3, x - ox, y + oy);
    } else {
        set(0, x - ox, y + h - oy), set(1, x + w + ox, y + oy);
        set(2, x + w - ox, y - oy), set(3, x + ox, y + h + oy);
    }
    if (GetAngle() != 0.0) {
        for (int i = 0; i < 4; ++i)
            rotatePoint(&px[i], &py[i], GetAngle(), x + w / 2.0, y + h / 2.0);
    }

    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (*std::max_element(px, px + 4) < left || *std::min_element(px, px + 4) > right ||
        *std::max_element(py, py + 4) < top || *std::min_element(py, py + 4) > bottom)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (strictlyInside(px[i], py[i], left, top, right, bottom))
            return true;
    }
    const double edges[4][4] = {{left, top, right, top},
                                {right, top, right, bottom},
                                {right, bottom, left, bottom},
                                {left, bottom, left, top}};
    static constexpr int kBand[4][2] = {{0, 2}, {2, 1}, {1, 3}, {3, 0}};
    // A long line can pass through a small marquee with no corner inside it, so the outlines are
    // also tested for a crossing.
    for (const auto& edge : edges) {
        for (const auto& side : kBand) {
            if (IsLinesIntersected(edge[0], edge[1], edge[2], edge[3], px[side[0]], py[side[0]],
                                   px[side[1]], py[side[1]]))
                return true;
        }
    }
    return false;
}

// ---- Handle drags ------------------------------------------------------------------------

void CQVBoxField::StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                                 int handle)
{
    CQVComponent::StartOperation(mode, view, modifiers, handle);
    // The handle's place on the page starts the running total to which ModifyVectorForConstrain
    // adds each vector.
    if (mode == operModeHandlePressed || mode == operModeCreateSizing || mode == operModeResizing)
        GetDotCoord(handle, &mdOperDotX, &mdOperDotY);
}

void CQVBoxField::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    appearanceChanged();
    const double angle = GetAngle();
    if (angle != 0.0)
        rotatePoint(&dx, &dy, -angle, 0.0, 0.0);
    const double cx = GetOriginX() + GetSizeX() / 2.0;
    const double cy = GetOriginY() + GetSizeY() / 2.0;
    // The base may change the handle as well as the box, so the old handle and centre are kept
    // first. Bit 8 tells right from left and bit 2 bottom from top: going from 13 to 5 mirrors
    // sideways, from 15 to 13 upside down.
    const int before = handle;
    CQVComponent::MoveDot(handle, dx, dy, view);

    // Dragged through itself, the shape mirrors, and a diagonal keeps its
    // end under the pointer.
    if ((before ^ handle) & 8)
        setFlipX(!IsFlipX());
    if ((before ^ handle) & 2)
        setFlipY(!IsFlipY());

    if (angle != 0.0) {
        // The box changed in the shape's own frame; on the page the handle
        // opposite the dragged one stays where it was.
        double nx = GetOriginX() + GetSizeX() / 2.0;
        double ny = GetOriginY() + GetSizeY() / 2.0;
        // The box turns about its own centre, which has just moved. At 180°, a box of 100 by 50 at
        // (0, 0) widened by 20 at its right handle has its centre at (60, 25); turned about (50,
        // 25) that is (40, 25), so the origin becomes (-20, 0) and the opposite handle stays at x
        // = 100 on the page.
        rotatePoint(&nx, &ny, angle, cx, cy);
        SetOrigin(nx - GetSizeX() / 2.0, ny - GetSizeY() / 2.0);
    }
}

void CQVBoxField::ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers)
{
    if (!dx || !dy)
        return;
    // The raw vector is added before *dx and *dy are overwritten, so the total follows the pointer
    // and not the constrained end. Each step must therefore pass through here once.
    mdOperDotX += *dx;
    mdOperDotY += *dy;
    // With Shift, kindLeftDiagonalLine snaps and closed kinds resize freely. Without it,
    // kindRightDiagonalLine snaps and closed kinds keep their proportions, unless mLastOperDot is
    // kNoHandle. Horizontal and vertical lines are left alone in both cases.
    if (modifiers & kShiftModifier) {
        if (mCompType == kindLeftDiagonalLine)
            snapLineVector(handle, dx, dy);
        return;
    }
    if (mLastOperDot == kNoHandle)
        return;
    if (mCompType == kindRightDiagonalLine)
        snapLineVector(handle, dx, dy);
    else if (!isLine())
        keepProportions(handle, dx, dy);
}

void CQVBoxField::keepProportions(int handle, double* dx, double* dy) const
{
    keepCornerProportions(handle, mdLastSizeX, mdLastSizeY, GetAngle(), dx, dy);
}

void keepCornerProportions(int handle, double w0, double h0, double angle, double* dx, double* dy)
{
    if (handle != 5 && handle != 7 && handle != 13 && handle != 15)
        return;
    // An object that started with no size has no proportions to keep.
    if (!(w0 > 0.0) && !(h0 > 0.0))
        return;
    if (angle != 0.0)
        rotatePoint(dx, dy, -angle, 0.0, 0.0);
    // At 7, bottom left, and 13, top right, growing the box takes dx and dy in opposite signs.
    const bool negate = handle == 7 || handle == 13;
    // The longer side leads, and the test above has left it greater than zero. From 200 by 100, dx
    // = 20 gives dy = 10 at handle 15 and -10 at handle 13, whatever dy came in.
    if (w0 >= h0) {
        *dy = h0 * *dx / w0;
        if (negate)
            *dy = -*dy;
    } else {
        *dx = w0 * *dy / h0;
        if (negate)
            *dx = -*dx;
    }
    // MoveDot does its own turn into the shape's frame, so the vector goes back in page
    // directions.
    if (angle != 0.0)
        rotatePoint(dx, dy, angle, 0.0, 0.0);
}

void CQVBoxField::snapLineVector(int handle, double* dx, double* dy) const
{
    // The dragged end and the end that stays, on the page.
    double px = 0.0, py = 0.0, qx = 0.0, qy = 0.0;
    GetDotCoord(handle, &px, &py);
    // Flipping bits 8 and 2 together names the opposite corner: 5 with 15, 7 with 13.
    GetDotCoord(handle ^ 10, &qx, &qy);
    // Earlier snapping may have left the end away from the pointer, so the vector runs from where
    // the end is now to the running total; the incoming *dx and *dy are not used.
    const double ddx = mdOperDotX - px, ddy = mdOperDotY - py;

    double bx = GetOriginX(), by = GetOriginY(), bw = GetSizeX(), bh = GetSizeY();
    int boxHandle = handle;
    if (GetAngle() != 0.0) {
        // A turned line gets an upright page box built from its two ends, and the dragged end is
        // renumbered for its corner there: 5 for top left, plus 2 at the bottom, plus 8 at the
        // right.
        bx = std::min(px, qx), by = std::min(py, qy);
        bw = std::fabs(px - qx), bh = std::fabs(py - qy);
        boxHandle = 5 | (py > qy ? 2 : 0) | (px > qx ? 8 : 0);
    }
    const double w0 = bw, h0 = bh;
    int dragged = boxHandle;
    // This is a trial on local copies; the shape itself does not change. The 45° case below reads
    // dragged to learn on which side the end finished.
    ChangeBoundWithDot(dragged, ddx, ddy, bx, by, bw, bh, true);
    const double W = bw, H = bh;

    // Testing H first keeps zero out of the division. With the fixed end at (0, 0), the dragged
    // one at (100, 40) and the pointer at (150, 30), the ratio is 5, so the vector (50, -40) lands
    // the end on (150, 0).
    if (H == 0.0 || W / H > 2.0) {
        // Horizontal: the end takes the other end's height.
        *dx = ddx;
        *dy = (boxHandle & 2) ? -h0 : h0;
        return;
    }
    if (W / H < 0.5) {
        *dy = ddy;
        *dx = (boxHandle & 8) ? -w0 : w0;
        return;
    }
    // A 45° diagonal: a square on the side the pointer has reached, measured
    // from the end that stays (the end may have passed it).
    const double side = W / H > 1.0 ? W : H;
    const double tx = qx + ((dragged & 8) ? side : -side);
    const double ty = qy + ((dragged & 2) ? side : -side);
    *dx = tx - px;
    *dy = ty - py;
}

// ---- Cursor rectangles ------------------------------------------------------------------

int CQVBoxField::getCursorRectsByType(cursorType type, SRect* rects, double size,
                                      pointsOfRectForCursorRects which)
{
    if (!isLine())
        return CQVComponent::getCursorRectsByType(type, rects, size, pointsOfRectAll);
    const bool downRight =
        mCompType != kindHorizontalLine && mCompType != kindVerticalLine && runsDownRight();
    if (isRotateCursor(type))
        return CQVComponent::getCursorRectsByType(type, rects, size,
                                                  downRight ? pointsOfRectEven : pointsOfRectOdd);

    const double angle = GetAngle();
    const cursorType shown = exchangedDiagonal(type, angle);
    if (mCompType == kindHorizontalLine || mCompType == kindVerticalLine)
        return 0;
    const double d = std::hypot(GetSizeX(), GetSizeY());
    // True at angle 0 and at a positive quarter turn, where cosine or sine is 1, and at every
    // angle for a box of no size.
    const bool upright = std::sin(angle) * d == d || std::cos(angle) * d == d;
    const int k = int(shown);
    // The lean of the line is matched against the exchanged type: at 60°, a request for 3 on a
    // down-right line is tested as 2 and accepted. The second exchange below undoes the first, so
    // the base gets the type the caller asked for.
    const bool accepted = k == (downRight ? 2 : 3) || ((k == 0 || k == 1) && upright);
    if (!accepted)
        return 0;
    return CQVComponent::getCursorRectsByType(exchangedDiagonal(shown, angle), rects, size,
                                              pointsOfRectAll);
}

// ---- Snap values -----------------------------------------------------------------------------

int CQVBoxField::lineSnapValues(float* values, bool alongX) const
{
    // A null array asks only for the number of ends. Otherwise it needs room for three floats,
    // since both settings together add the middle.
    if (!values)
        return 2;
    LineEnds ends = turnedLineEnds();
    double a = alongX ? ends.x1 : ends.y1;
    double b = alongX ? ends.x2 : ends.y2;
    // A turned line gives rising values. An unturned one starts from its left end on both axes, so
    // along Y the values can fall: ends (0, 40) and (30, 0) give 40, then 0.
    if (GetAngle() != 0.0) {
        if (a > b)
            std::swap(a, b);
    } else if (ends.x2 < ends.x1 || (ends.x2 == ends.x1 && ends.y2 < ends.y1)) {
        // Left end first; of a vertical line, the top end.
        std::swap(a, b);
    }
    values[0] = float(a);
    values[1] = float(b);
    // The count returned tells how many entries to use. With centres alone the middle replaces the
    // first end: 10 and 30 give 20 and a count of 1.
    const bool edges = CCEnvironment::edgeComponentsSnapping();
    const bool centres = CCEnvironment::centerComponentsSnapping();
    if (edges && centres) {
        values[2] = float((a + b) / 2.0);
        return 3;
    }
    if (centres) {
        values[0] = float((a + b) / 2.0);
        return 1;
    }
    return edges ? 2 : 0;
}

int CQVBoxField::getXSnapArrayFrom(float* values) const
{
    return isLine() ? lineSnapValues(values, true) : CQVComponent::getXSnapArrayFrom(values);
}

int CQVBoxField::getYSnapArrayFrom(float* values) const
{
    return isLine() ? lineSnapValues(values, false) : CQVComponent::getYSnapArrayFrom(values);
}

float CQVBoxField::getMinSnapXFrom() const
{
    // The box of a horizontal or vertical line can reach beyond the line, so this and the three
    // extents below use its turned ends. Other kinds leave the answer to the base.
    if (mCompType != kindHorizontalLine && mCompType != kindVerticalLine)
        return CQVComponent::getMinSnapXFrom();
    const LineEnds e = turnedLineEnds();
    return float(std::min(e.x1, e.x2));
}

float CQVBoxField::getMaxSnapXFrom() const
{
    if (mCompType != kindHorizontalLine && mCompType != kindVerticalLine)
        return CQVComponent::getMaxSnapXFrom();
    const LineEnds e = turnedLineEnds();
    return float(std::max(e.x1, e.x2));
}

float CQVBoxField::getMinSnapYFrom() const
{
    if (mCompType != kindHorizontalLine && mCompType != kindVerticalLine)
        return CQVComponent::getMinSnapYFrom();
    const LineEnds e = turnedLineEnds();
    return float(std::min(e.y1, e.y2));
}

float CQVBoxField::getMaxSnapYFrom() const
{
    if (mCompType != kindHorizontalLine && mCompType != kindVerticalLine)
        return CQVComponent::getMaxSnapYFrom();
    const LineEnds e = turnedLineEnds();
    return float(std::max(e.y1, e.y2));
}
