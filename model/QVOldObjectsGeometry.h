#pragma once

#include "model/QVRect.h"

// The geometry of a page object as the object stores it: its unrotated bounds
// and the rotation angle about their centre.
struct QVOldObjectsGeometry
{
    QVRect rect;
    double angle = 0.0;
};
