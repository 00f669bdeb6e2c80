#pragma once

#include "model/Vector2d.h"

// The line a·x + b·y + c = 0, with (a, b) a unit normal.
struct Line2
{
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;

    Line2() = default;
    Line2(double a, double b, double c) : a(a), b(b), c(c) {}

    // The line through two points, normal (p2.y − p1.y, p1.x − p2.x) made unit;
    // for two equal points the normal is (1, 0).
    Line2(const Vector2d& p1, const Vector2d& p2);

    // The same line with the opposite normal.
    Line2 operator-() const { return Line2(-a, -b, -c); }

    // The foot of the perpendicular from the point.
    Vector2d project(const Vector2d& p) const;
};

// The crossing point of two lines; false when the determinant is exactly 0.
bool intersection(const Line2& l1, const Line2& l2, Vector2d& point);
