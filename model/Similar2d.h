#pragma once

#include "model/Vector2d.h"

// The affine map (x, y) → (m11·x + m12·y + tx, m21·x + m22·y + ty); the
// default value is the identity.
struct Similar2d
{
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, tx = 0.0, ty = 0.0;

    Similar2d() = default;
    Similar2d(double m11, double m12, double m21, double m22, double tx, double ty)
        : m11(m11), m12(m12), m21(m21), m22(m22), tx(tx), ty(ty)
    {}

    Vector2d operator()(const Vector2d& p) const
    {
        return {m11 * p.x + m12 * p.y + tx, m21 * p.x + m22 * p.y + ty};
    }

    // Follows the map by a rotation about the origin.
    Similar2d& rotateRadian(double angle);
    Similar2d& rotateDegree(double angle);

    // The inverse map, through the 2 × 2 determinant (which must not be 0).
    Similar2d operator~() const;
};

// Composition: the right operand is applied first.
Similar2d operator*(const Similar2d& left, const Similar2d& right);

// Applies the map to n points.
void transform(unsigned int n, const Vector2d* in, const Similar2d& map, Vector2d* out);
