#pragma once

// A point or vector of the plane geometry toolkit.
struct Vector2d
{
    double x = 0.0;
    double y = 0.0;

    // Euclidean length.
    double length() const;

    // Scales the vector to the given length; a zero vector is left unchanged.
    Vector2d& norm(double length = 1.0);

    Vector2d& operator+=(const Vector2d& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2d& operator-=(const Vector2d& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
};

inline Vector2d operator+(const Vector2d& a, const Vector2d& b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vector2d operator-(const Vector2d& a, const Vector2d& b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vector2d operator-(const Vector2d& v)
{
    return {-v.x, -v.y};
}
inline Vector2d operator*(const Vector2d& v, double k)
{
    return {v.x * k, v.y * k};
}
inline Vector2d operator*(double k, const Vector2d& v)
{
    return {v.x * k, v.y * k};
}
inline Vector2d operator/(const Vector2d& v, const double& k)
{
    return {v.x / k, v.y / k};
}
inline bool operator==(const Vector2d& a, const Vector2d& b)
{
    return a.x == b.x && a.y == b.y;
}

// Dot product, and the z component of the cross product.
inline double operator*(const Vector2d& a, const Vector2d& b)
{
    return a.x * b.x + a.y * b.y;
}
inline double operator%(const Vector2d& a, const Vector2d& b)
{
    return a.x * b.y - a.y * b.x;
}
