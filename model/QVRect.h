#pragma once

#include "model/QVPoint.h"
#include "model/QVSize.h"

// A rectangle of the document model: the sides run from origin.x to
// origin.x + width and from origin.y to origin.y + height.
struct QVRect
{
    QVPoint origin;
    QVSize size;
};
