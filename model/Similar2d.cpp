#include "model/Similar2d.h"

#include <cmath>
#include <numbers>

Similar2d& Similar2d::rotateRadian(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    *this = Similar2d(c, -s, s, c, 0.0, 0.0) * *this;
    return *this;
}

Similar2d& Similar2d::rotateDegree(double angle)
{
    return rotateRadian(angle * std::numbers::pi / 180.0);
}

Similar2d Similar2d::operator~() const
{
    const double det = m11 * m22 - m12 * m21;
    const double i11 = m22 / det;
    const double i12 = -m12 / det;
    const double i21 = -m21 / det;
    const double i22 = m11 / det;
    return Similar2d(i11, i12, i21, i22, -(i11 * tx + i12 * ty), -(i21 * tx + i22 * ty));
}

Similar2d operator*(const Similar2d& l, const Similar2d& r)
{
    return Similar2d(l.m11 * r.m11 + l.m12 * r.m21, l.m11 * r.m12 + l.m12 * r.m22,
                     l.m21 * r.m11 + l.m22 * r.m21, l.m21 * r.m12 + l.m22 * r.m22,
                     l.m11 * r.tx + l.m12 * r.ty + l.tx, l.m21 * r.tx + l.m22 * r.ty + l.ty);
}

void transform(unsigned int n, const Vector2d* in, const Similar2d& map, Vector2d* out)
{
    for (unsigned int i = 0; i < n; ++i) {
        out[i] = map(in[i]);
    }
}
