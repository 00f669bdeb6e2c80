#pragma once

// Polar coordinates about the origin: the angle in radians and the radius.
struct QVPolarPoint
{
    double angle = 0.0;
    double radius = 0.0;
};
