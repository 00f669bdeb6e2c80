#include "drawing/CDDPen.h"

#include "platform/graphics/BezierPath.h"

#include <array>
#include <initializer_list>

namespace {

// Lengths in multiples of the width, dash first.
const std::array<std::initializer_list<int>, 24> kDashStyles = {{
    {},                   // 0 solid
    {4, 2},               // 1
    {1, 4},               // 2
    {7, 3, 1, 3},         // 3
    {7, 3},               // 4
    {1, 2},               // 5
    {4, 6, 1, 3},         // 6
    {4, 6, 1, 3, 1, 3},   // 7
    {7, 3, 7, 3, 1, 3},   // 8
    {16, 3, 4, 3},        // 9
    {16, 3, 4, 3, 4, 3},  // 10
    {4, 2, 1, 2},         // 11
    {4, 2, 1, 2, 1, 2},   // 12
    {4, 2, 4, 2, 1, 2},   // 13
    {11, 2, 1, 2},        // 14
    {11, 2, 1, 2, 1, 2},  // 15
    {14, 6},              // 16
    {1, 8},               // 17
    {14, 6, 1, 6},        // 18
    {14, 6, 1, 6, 1, 6},  // 19
    {14, 6, 14, 6, 1, 6}, // 20
    {33, 6, 6, 6},        // 21
    {33, 6, 6, 6, 6, 6},  // 22
    {2, 1},               // 23
}};

} // namespace

QList<qreal> CDDPen::dashPattern(int style, double width)
{
    QList<qreal> lengths;
    if (style < 0 || style >= int(kDashStyles.size()))
        return lengths;
    for (int factor : kDashStyles[size_t(style)]) {
        // Computed in double precision, handed on in single precision as the
        // stored patterns always were.
        lengths.append(qreal(float(double(factor) * width)));
    }
    return lengths;
}

void CDDPen::set(platform::BezierPath* path) const
{
    if (!path)
        return;
    path->setLineDash(dashPattern(mStyle, mWidth), 0.0);
    path->setLineWidth(double(float(mWidth)));
}
