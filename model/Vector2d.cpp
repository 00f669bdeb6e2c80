#include "model/Vector2d.h"

#include <cmath>

double Vector2d::length() const
{
    return std::hypot(x, y);
}

Vector2d& Vector2d::norm(double newLength)
{
    const double current = length();
    if (current > 0.0) {
        x *= newLength / current;
        y *= newLength / current;
    }
    return *this;
}
