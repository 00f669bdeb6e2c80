#pragma once

// Plane geometry on point arrays: the convex hull and polygon centroid that
// the centre of gravity of page objects is built on, and the circles through
// and around points. Point sets are a count and a pointer to the first point;
// a polygon is its vertices in order, closed implicitly.

#include "model/Vector2d.h"

// Reorders the points so that the first m of them are the vertices of their
// convex hull in hull order (gift wrapping from the lowest point), and returns
// m. Points that coincide with a hull vertex, and points on a hull edge between
// two farther ones, are left behind the first m.
unsigned int convexMN(unsigned int n, Vector2d* points);

// The centroid of the polygon's area, whatever its orientation; false for
// fewer than 3 vertices or a polygon of zero area.
bool centerPlg(unsigned int n, const Vector2d* points, Vector2d& centre);

// The circle through three points: its centre and the square of its radius;
// false when the points are collinear.
bool getCircle(const Vector2d& a, const Vector2d& b, const Vector2d& c, Vector2d& centre,
               double& radiusSquared);

// The smallest circle enclosing the points (randomised incremental method with
// a fixed-seed local engine, so the same points always take the same steps):
// centre and square of the radius. One point gives that point and 0; false
// for no points.
bool minCircle(int n, const Vector2d* points, Vector2d& centre, double& radiusSquared);
