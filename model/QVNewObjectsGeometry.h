#pragma once

#include "model/QVPoint.h"

#include <array>

// The geometry of a page object as the four corners of its bounds after the
// rotation: P0 = turned (x, y), P1 = turned (x + w, y), P2 = turned (x + w, y + h),
// P3 = turned (x, y + h). Any affine map can be applied to it.
struct QVNewObjectsGeometry
{
    std::array<QVPoint, 4> points;
};
