// How a page object answers the editing canvas: handles, hit tests, handle
// drags, cursor rectangles, snap values and redraw rectangles.

#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "model/CQVComponent.h"
#include "model/IEditingView.h"
#include "model/QVGeometry.h"
#include "model/QVLine.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The side of handles and the pick tolerance, in screen pixels.
constexpr double kHandlePixels = 4.5;

// Strict comparison: a difference equal to the tolerance is not near, so a tolerance of 0 matches
// nothing.
bool near(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

bool strictlyInside(double x, double y, double left, double top, double right, double bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

// The z part of the cross product. Its sign tells on which side of the direction a the vector b
// points, and it is 0 when the two are parallel.
double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Whether segments AB and CD properly cross (touching does not count).
bool segmentsCross(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    // c1 and c2 tell on which side of line AB the points C and D lie, c3 and c4 do the same for A
    // and B against line CD. The segments cross only if both pairs have opposite signs. Parallel
    // or collinear segments give equal signs or zeros and so never count.
    const QPointF ab = b - a, cd = d - c;
    const double c1 = cross(c.x() - a.x(), c.y() - a.y(), ab.x(), ab.y());
    const double c2 = cross(d.x() - a.x(), d.y() - a.y(), ab.x(), ab.y());
    const double c3 = cross(a.x() - c.x(), a.y() - c.y(), cd.x(), cd.y());
    const double c4 = cross(b.x() - c.x(), b.y() - c.y(), cd.x(), cd.y());
    return c1 * c2 < 0.0 && c3 * c4 < 0.0;
}

// Whether the point lies strictly inside the convex quadrilateral, whose
// corners run around it in either direction.
bool insideQuad(const QPointF& p, const QPointF q[4])
{
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF& a = q[i];
        const QPointF& b = q[(i + 1) % 4];
        // A point inside a convex shape has all four edges on the same side of it, so the first
        // sign found is the one the other three must match. Either sign will do, which is why the
        // corners may run in either direction.
        const double c = cross(b.x() - a.x(), b.y() - a.y(), p.x() - a.x(), p.y() - a.y());
        // A zero means the point is on the line through this edge, so it cannot be strictly
        // inside. A quadrilateral flattened to a line or a point also ends here.
        if (c == 0.0)
            return false;
        const int s = c > 0.0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

} // namespace

// ---- Corners, handles ---------------------------------------------------------------

void CQVComponent::turnedCorners(double xs[4], double ys[4]) const
{
    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    xs[0] = x, ys[0] = y;
    xs[1] = x + w, ys[1] = y;
    xs[2] = x + w, ys[2] = y + h;
    xs[3] = x, ys[3] = y + h;
    const double angle = GetAngle();
    if (angle != 0.0) {
        for (int i = 0; i < 4; ++i)
            rotatePoint(&xs[i], &ys[i], angle, x + w / 2.0, y + h / 2.0);
    }
}

// A handle number is a column (4 left, 8 middle, 12 right) plus a row (1 top, 2 middle, 3 bottom).
// The top left handle is thus 5, the bottom middle one 11 and the bottom right one 15. GetDotCoord
// and ChangeBoundWithDot depend on this coding.
int CQVComponent::PickDot(double x, double y, double t, double ox, double oy, double w, double h)
{
    int column = 0;
    // The order settles ties: on an object narrower than the tolerance the left column wins over
    // the right, and both win over the middle.
    if (near(x, ox, t))
        column = 4;
    else if (near(x, ox + w, t))
        column = 12;
    else if (near(x, ox + w / 2.0, t))
        column = 8;

    int row = 0;
    if (near(y, oy, t))
        row = 1;
    else if (near(y, oy + h, t))
        row = 3;
    else if (column != 8 && near(y, oy + h / 2.0, t))
        row = 2;

    // Both a column and a row must match. A point on a side but away from its handles has only one
    // of them and gives kNoHandle.
    return column > 0 && row > 0 ? column + row : kNoHandle;
}

int CQVComponent::PickMyDot(double x, double y, double tolerance)
{
    return PickDot(x, y, tolerance, GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY());
}

// Goes from a handle number back to its position, turned with the object. Either output pointer
// may be null.
void CQVComponent::GetDotCoord(int handle, double* x, double* y) const
{
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    double px = ox;
    // Bit 8 is set for the middle and right columns and bit 4 then tells them apart; the left
    // column, 4, keeps px at ox. Handle 14 is 8 + 4 + 2, so it lies on the right side at half
    // height.
    if (handle & 8)
        px = (handle & 4) ? ox + w : ox + w / 2.0;
    double py = oy;
    // Rows work the same way with bits 2 and 1: 1 is the top, 2 the middle and 3 the bottom.
    if (handle & 2)
        py = (handle & 1) ? oy + h : oy + h / 2.0;
    if (mdAngle != 0.0)
        rotatePoint(&px, &py, mdAngle, ox + w / 2.0, oy + h / 2.0);
    if (x)
        *x = px;
    if (y)
        *y = py;
}

void CQVComponent::DrawSelection(CDDDrawer* drawer, const IEditingView* view)
{
    if (!drawer)
        return;
    const double scale = view ? view->viewScale() : drawer->mScale;
    // Dividing by the scale keeps handles the same size on screen at every zoom: at scale 2 the
    // side is 2.25 page units. A scale of zero or less counts as 1, which avoids a division by
    // zero.
    const double side = kHandlePixels / (scale > 0.0 ? scale : 1.0);
    const bool crop = view && view->isCropMode();
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1)
                continue;
            double px = ox + i * w / 2.0;
            double py = oy + j * h / 2.0;
            // Only the handle's centre is turned; the dot is then placed around it by half its
            // side.
            if (mdAngle != 0.0)
                rotatePoint(&px, &py, mdAngle, ox + w / 2.0, oy + h / 2.0);
            if (crop)
                drawer->DrawCropDot(px - side / 2.0, py - side / 2.0, side, side);
            else
                drawer->DrawDot(px - side / 2.0, py - side / 2.0, side, side);
        }
    }
}

// ---- Hit tests ---------------------------------------------------------------------

CQVComponent* CQVComponent::PickMe(double x, double y, bool& selected, double t, actionType& action,
                                   int modifiers)
{
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    // The side tests below measure against endless lines, so without this check a point far above
    // the object but level with its left side would count as a hit.
    const bool inGrownBounds = oy - t < y && ox - t < x && y < oy + h + t && x < ox + w + t;
    if (!inGrownBounds)
        return nullptr;
    const bool onSide =
        near(x, ox, t) || near(y, oy, t) || near(x, ox + w, t) || near(y, oy + h, t);
    if (!onSide)
        return nullptr;
    action = actionTypeFrame;
    return this;
}

// The same test as PickMe for callers that need no action; the action goes into a local that is
// dropped.
CQVComponent* CQVComponent::TestMe(double x, double y, bool& selected, double tolerance)
{
    actionType scratch = actionTypeNone;
    return PickMe(x, y, selected, tolerance, scratch, 0);
}

bool CQVComponent::isIntersectRect(double x1, double y1, double x2, double y2)
{
    // A band dragged leftwards or upwards arrives with its corners reversed, and the strict
    // comparisons below need them in ascending order.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    const QPointF band[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};

    // Without a turn, the two rectangles overlap if a corner of one lies inside the other, or if
    // they form a cross with no corner inside either. The last two tests handle the cross.
    if (GetAngle() == 0.0) {
        const QPointF corners[4] = {{ox, oy}, {ox + w, oy}, {ox, oy + h}, {ox + w, oy + h}};
        for (const QPointF& c : corners) {
            if (strictlyInside(c.x(), c.y(), x1, y1, x2, y2))
                return true;
        }
        for (const QPointF& c : band) {
            if (strictlyInside(c.x(), c.y(), ox, oy, ox + w, oy + h))
                return true;
        }
        // The band is wider than the object and passes through it. Testing y1 alone is enough: if
        // only y2 were within the object's height, the object's top corners would already have
        // been found inside the band.
        if (x1 < ox && ox + w < x2 && oy < y1 && y1 < oy + h)
            return true;
        return y1 < oy && oy + h < y2 && ox < x1 && x1 < ox + w;
    }

    double xs[4], ys[4];
    turnedCorners(xs, ys);
    const QPointF quad[4] = {{xs[0], ys[0]}, {xs[1], ys[1]}, {xs[2], ys[2]}, {xs[3], ys[3]}};
    for (const QPointF& p : quad) {
        if (strictlyInside(p.x(), p.y(), x1, y1, x2, y2))
            return true;
    }
    // Catches a band that cuts across the turned object without containing any of its corners.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            if (segmentsCross(quad[i], quad[(i + 1) % 4], band[k], band[(k + 1) % 4]))
                return true;
        }
    }
    // A band lying wholly inside the turned object meets it as well, as it
    // does an unturned one.
    return insideQuad(band[0], quad);
}

// ---- Mouse operations --------------------------------------------------------------

void CQVComponent::StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                                  int handle)
{
    // The bounds are recorded just for these four modes. In any other mode the values of the
    // previous operation stay as they were.
    if (mode != operModeObjectPressed && mode != operModeHandlePressed &&
        mode != operModeCreateSizing && mode != operModeResizing)
        return;
    mdLastOriginX = GetOriginX();
    mdLastOriginY = GetOriginY();
    mdLastSizeX = GetSizeX();
    mdLastSizeY = GetSizeY();
    mbIsLastPathValid = false;
    mLastOperDot = handle;
}

// dx and dy are added to the current origin, so they are the step since the previous call and not
// the distance from where the drag began.
void CQVComponent::Move(double dx, double dy, const IEditingView* view)
{
    appearanceChanged();
    SetOrigin(GetOriginX() + dx, GetOriginY() + dy);
}

// Works only on the values passed in, so a caller can try out a drag without touching the object.
// The side opposite the handle stays in place, and a middle handle changes one axis only. With
// allowFlip false, w and h can come back negative.
void CQVComponent::ChangeBoundWithDot(int& handle, double dx, double dy, double& x, double& y,
                                      double& w, double& h, bool allowFlip)
{
    // Handles 5 to 7 are the left column. Moving the left side by dx takes dx off the width, which
    // keeps the right side where it was.
    if (handle >= 5 && handle <= 7) {
        x += dx;
        w -= dx;
    } else if (handle >= 13 && handle <= 15) {
        w += dx;
    }
    if (handle == 5 || handle == 9 || handle == 13) {
        y += dy;
        h -= dy;
    } else if (handle == 7 || handle == 11 || handle == 15) {
        h += dy;
    }
    if (!allowFlip)
        return;
    // The side was dragged past its opposite, so the bounds are made positive again and the handle
    // changes sides. With x 0, w 10, handle 5 and dx 15, x becomes 15 and w -5; the result is x
    // 10, w 5 and handle 13. XOR with 8 swaps columns 4 and 12.
    if (w < 0.0) {
        handle ^= 8;
        x = std::min(x, x + w);
        w = std::fabs(w);
    }
    // The same for height: XOR with 2 swaps rows 1 and 3, so handle 5 becomes 7.
    if (h < 0.0) {
        handle ^= 2;
        y = std::min(y, y + h);
        h = std::fabs(h);
    }
}

// Starts from the current bounds, so dx and dy are steps. The handle is passed by reference
// because it may flip; the caller must pass the changed value to the next call, or the drag would
// go on with the wrong side.
void CQVComponent::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    appearanceChanged();
    double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    ChangeBoundWithDot(handle, dx, dy, x, y, w, h, true);
    SetOrigin(x, y);
    SetSize(w, h);
}

// Stretches a side that lies near the edge of the rectangle cx, cy, cw, ch out to b beyond that
// edge, while the opposite side stays put. A side already at or past that distance, or 0.2 or more
// inside the edge, is left alone.
void CQVComponent::MakeBleedCompatible(double b, double cx, double cy, double cw, double ch)
{
    appearanceChanged();
    const double left = cx - b;
    if (left < GetOriginX() && GetOriginX() < cx + 0.2) {
        // The size is set first because it is worked out from the old origin. With cx 0, b 3,
        // origin 0.1 and width 50, the width becomes 53.1 and the origin -3, so the right side
        // remains at 50.1.
        SetSize(GetSizeX() + GetOriginX() - left, GetSizeY());
        SetOrigin(left, GetOriginY());
    }
    const double top = cy - b;
    if (top < GetOriginY() && GetOriginY() < cy + 0.2) {
        SetSize(GetSizeX(), GetSizeY() + GetOriginY() - top);
        SetOrigin(GetOriginX(), top);
    }
    const double right = cx + cw;
    // Reads the bounds again, so any stretch to the left made above is already included.
    if (GetOriginX() + GetSizeX() < right + b && right - 0.2 < GetOriginX() + GetSizeX())
        SetSize(right + b - GetOriginX(), GetSizeY());
    const double bottom = cy + ch;
    if (GetOriginY() + GetSizeY() < bottom + b && bottom - 0.2 < GetOriginY() + GetSizeY())
        SetSize(GetSizeX(), bottom + b - GetOriginY());
}

// Moves the object, without resizing it, along the line from (x, y) through its centre, by radius
// away from that point. With the centre at (10, 0), the point at (0, 0) and radius 2, k is 8, sx
// is -8 and the shift is -8 + 10 = 2.
void CQVComponent::ChangeObjectRadius(double radius, double x, double y)
{
    appearanceChanged();
    double x5 = 0.0, y5 = 0.0, x15 = 0.0, y15 = 0.0;
    // Handles 5 and 15 are opposite corners, so their midpoint is the centre at any angle.
    GetDotCoord(5, &x5, &y5);
    GetDotCoord(15, &x15, &y15);
    const double cx = (x5 + x15) / 2.0, cy = (y5 + y15) / 2.0;
    const double dx = x - cx, dy = y - cy;
    const double length = std::hypot(dx, dy);
    const double k = length - radius;
    double sx = k, sy = k;
    // Close to the centre there is no usable direction and the division would blow up. The
    // starting values then stand, which shifts both coordinates by about -radius.
    if (length > 0.001) {
        sx = dx * k / length;
        sy = dy * k / length;
    }
    SetOrigin(GetOriginX() + sx - dx, GetOriginY() + sy - dy);
}

// ---- Cursor rectangles ---------------------------------------------------------------

int CQVComponent::getCursorRectsByType(cursorType type, SRect* rects, double t, double x, double y,
                                       double w, double h, double angle,
                                       pointsOfRectForCursorRects which)
{
    if (w == 0.0 && h == 0.0)
        return 0;
    int count = 0;
    const auto square = [&](double cx, double cy) {
        if (rects)
            rects[count] = SRect{cx - t, cy - t, 2.0 * t, 2.0 * t};
        ++count;
    };
    switch (int(type)) {
    case 0:
        square(x, y + h / 2.0);
        square(x + w, y + h / 2.0);
        break;
    case 1:
        square(x + w / 2.0, y);
        square(x + w / 2.0, y + h);
        break;
    case 2:
        square(x, y);
        square(x + w, y + h);
        break;
    case 3:
        square(x + w, y);
        square(x, y + h);
        break;
    default:
        break;
    }

    // Rotation cursors belong outside the corners. Each turned corner is used only if its
    // direction from the centre maps to the requested type, so one type may get several rectangles
    // or none.
    if (int(type) & kRotateCursorBit) {
        const double cx = x + w / 2.0, cy = y + h / 2.0;
        double xs[4] = {x, x + w, x + w, x};
        double ys[4] = {y, y, y + h, y + h};
        for (int i = 0; i < 4; ++i)
            rotatePoint(&xs[i], &ys[i], angle, cx, cy);
        for (int i = 0; i < 4; ++i) {
            // Even keeps the corners with index 0 and 2, odd those with index 1 and 3; any other
            // value keeps all four.
            if ((which == pointsOfRectEven && i % 2 != 0) ||
                (which == pointsOfRectOdd && i % 2 == 0))
                continue;
            const double direction = std::atan2(ys[i] - cy, xs[i] - cx);
            if (lookRotateCursorByAngle(direction) != int(type))
                continue;
            const QPointF corner(xs[i], ys[i]);
            const QPointF centre(cx, cy);
            // Candidate squares around the corner are ordered by distance from the object's
            // centre. The first five are dropped, and of the rest the one ranked nearest the
            // diagonal is taken.
            QList<QRectF> squares = buildNearestSquares(corner, 2.0 * t);
            std::stable_sort(squares.begin(), squares.end(), [&](const QRectF& a, const QRectF& b) {
                return sortFunctionDistanceCenterRectFromPoint(a, b, centre) < 0;
            });
            // After skipping five, at least one square must remain for outer.first() to be valid.
            if (squares.size() < 6)
                continue;
            QList<QRectF> outer = squares.mid(5);
            const QVLine diagonal(QVPoint{corner.x(), corner.y()}, QVPoint{cx, cy});
            std::stable_sort(outer.begin(), outer.end(), [&](const QRectF& a, const QRectF& b) {
                return sortFunctionDistanceCenterRectFromLine(a, b, &diagonal) < 0;
            });
            const QRectF& r = outer.first();
            if (rects)
                rects[count] = SRect{r.x(), r.y(), r.width(), r.height()};
            ++count;
        }
    }
    return count;
}

int CQVComponent::getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                                       pointsOfRectForCursorRects which)
{
    const double angle = GetAngle();
    // True for angles strictly between 45 and 135 degrees in either direction. At 90 degrees a
    // request for type 0 becomes type 1, whose squares at the top and bottom middle are then
    // turned onto the left and right of the screen.
    if (angle != 0.0 && std::fabs(kPi / 2.0 - std::fabs(angle)) < kPi / 4.0) {
        // Turned by a quarter either way, the object's sides have swapped
        // directions on the screen, and so have their resize cursors.
        switch (int(type)) {
        case 0:
            type = cursorType(1);
            break;
        case 1:
            type = cursorType(0);
            break;
        case 2:
            type = cursorType(3);
            break;
        case 3:
            type = cursorType(2);
            break;
        default:
            break;
        }
    }
    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    const int count = getCursorRectsByType(type, rects, tolerance, x, y, w, h, angle, which);
    // Resize squares are moved to their turned places but stay upright themselves. Rotation
    // squares are left out because they were built from turned corners, and turning them again
    // would misplace them.
    if (rects && angle != 0.0 && !(int(type) & kRotateCursorBit)) {
        for (int i = 0; i < count; ++i) {
            double cx = rects[i].x + rects[i].width / 2.0;
            double cy = rects[i].y + rects[i].height / 2.0;
            rotatePoint(&cx, &cy, angle, x + w / 2.0, y + h / 2.0);
            rects[i].x = cx - rects[i].width / 2.0;
            rects[i].y = cy - rects[i].height / 2.0;
        }
    }
    return count;
}

// ---- Snap values ---------------------------------------------------------------------

namespace {

// The edges and centre an object offers along one axis, by the settings.
int snapValues(float* out, double low, double high, double centre)
{
    if (!out)
        return 2;
    out[0] = float(low);
    out[1] = float(high);
    const bool edges = CCEnvironment::edgeComponentsSnapping();
    const bool centres = CCEnvironment::centerComponentsSnapping();
    if (edges && centres) {
        out[2] = float(centre);
        return 3;
    }
    if (centres) {
        // The centre overwrites the low edge, since the caller reads only the first value.
        out[0] = float(centre);
        return 1;
    }
    return edges ? 2 : 0;
}

} // namespace

// A turned object offers the outermost x of its corners as edges. The centre needs no such step,
// as turning about it leaves it in place.
int CQVComponent::getXSnapArrayFrom(float* values) const
{
    // Asked without an array: the most values a call may write, so that
    // the caller's buffer holds them all.
    if (!values)
        return kMostSnapValues;
    const double x = GetOriginX(), w = GetSizeX();
    double low = x, high = x + w;
    if (GetAngle() != 0.0) {
        double xs[4], ys[4];
        turnedCorners(xs, ys);
        low = *std::min_element(xs, xs + 4);
        high = *std::max_element(xs, xs + 4);
    }
    return snapValues(values, low, high, x + w / 2.0);
}

int CQVComponent::getYSnapArrayFrom(float* values) const
{
    if (!values)
        return kMostSnapValues;
    const double y = GetOriginY(), h = GetSizeY();
    double low = y, high = y + h;
    if (GetAngle() != 0.0) {
        double xs[4], ys[4];
        turnedCorners(xs, ys);
        low = *std::min_element(ys, ys + 4);
        high = *std::max_element(ys, ys + 4);
    }
    return snapValues(values, low, high, y + h / 2.0);
}

int CQVComponent::getXSnapArrayTo(float* values) const
{
    return getXSnapArrayFrom(values);
}

int CQVComponent::getYSnapArrayTo(float* values) const
{
    return getYSnapArrayFrom(values);
}

// The limits here come from the outline of the turned bounds and, unlike the snap arrays, do not
// depend on the edge and centre settings.
float CQVComponent::getMinSnapXFrom() const
{
    return float(outliningRect(GetNSBoundRect(), GetAngle()).left());
}

float CQVComponent::getMaxSnapXFrom() const
{
    return float(outliningRect(GetNSBoundRect(), GetAngle()).right());
}

float CQVComponent::getMinSnapYFrom() const
{
    return float(outliningRect(GetNSBoundRect(), GetAngle()).top());
}

float CQVComponent::getMaxSnapYFrom() const
{
    return float(outliningRect(GetNSBoundRect(), GetAngle()).bottom());
}

float CQVComponent::getMinSnapXTo() const
{
    return getMinSnapXFrom();
}

float CQVComponent::getMaxSnapXTo() const
{
    return getMaxSnapXFrom();
}

float CQVComponent::getMinSnapYTo() const
{
    return getMinSnapYFrom();
}

float CQVComponent::getMaxSnapYTo() const
{
    return getMaxSnapYFrom();
}

// ---- Redraw rectangles ---------------------------------------------------------------

void CQVComponent::GetDrawRect(double* left, double* top, double* right, double* bottom, bool flag,
                               bool unrotated) const
{
    double l = GetOriginX(), t = GetOriginY();
    double r = l + GetSizeX(), b = t + GetSizeY();
    if (mdAngle != 0.0 && !unrotated) {
        double xs[4], ys[4];
        turnedCorners(xs, ys);
        l = *std::min_element(xs, xs + 4);
        r = *std::max_element(xs, xs + 4);
        t = *std::min_element(ys, ys + 4);
        b = *std::max_element(ys, ys + 4);
    }
    if (left)
        *left = l;
    if (top)
        *top = t;
    if (right)
        *right = r;
    if (bottom)
        *bottom = b;
}

// The amount a matters only when grow is true. With left 10, width 20 and a 4, the result starts
// at 8 and is 24 wide, so it ends at 32.
QRectF CQVComponent::GetNSDrawRect(bool grow, double a) const
{
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    GetDrawRect(&l, &t, &r, &b, false, false);
    if (!grow)
        return QRectF(float(l), float(t), float(r - l), float(b - t));
    // Grown by half the amount on every side, so that handles and outlines
    // on the right and bottom sides are repainted as well as on the others.
    return QRectF(float(l - a / 2.0), float(t - a / 2.0), float(r - l + a), float(b - t + a));
}

// ---- Rendering outside any window ---------------------------------------------------

QRectF CQVComponent::drawableRect() const
{
    double left = 0, top = 0, right = 0, bottom = 0;
    GetDrawRect(&left, &top, &right, &bottom, false, false);
    // In single precision, as the area of a rendering is given.
    return QRectF(float(left), float(top), float(right - left), float(bottom - top));
}

// The size of the frame itself, without the angle, whereas drawableRect encloses the turned
// corners.
QSizeF CQVComponent::drawableSize() const
{
    return QSizeF(GetSizeX(), GetSizeY());
}

void CQVComponent::drawWith(CDDDrawer& drawer)
{
    Draw(&drawer, false, false, false);
}
