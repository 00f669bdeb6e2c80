#pragma once

#include "model/Vector2d.h"

// A segment from a to b.
struct Segment2d
{
    Vector2d a;
    Vector2d b;
};

inline double length(const Segment2d& s)
{
    return (s.b - s.a).length();
}
