#include "model/Line2.h"

#include <cmath>

Line2::Line2(const Vector2d& p1, const Vector2d& p2)
{
    Vector2d normal{p2.y - p1.y, p1.x - p2.x};
    if (normal.x == 0.0 && normal.y == 0.0) {
        normal = Vector2d{1.0, 0.0};
    }
    normal.norm();
    a = normal.x;
    b = normal.y;
    c = -(a * p1.x + b * p1.y);
}

Vector2d Line2::project(const Vector2d& p) const
{
    const double d = a * p.x + b * p.y + c;
    return Vector2d{p.x - a * d, p.y - b * d};
}

bool intersection(const Line2& l1, const Line2& l2, Vector2d& point)
{
    const double det = l1.a * l2.b - l1.b * l2.a;
    if (det == 0.0) {
        return false;
    }
    point.x = (l1.b * l2.c - l2.b * l1.c) / det;
    point.y = (l2.a * l1.c - l1.a * l2.c) / det;
    return true;
}
