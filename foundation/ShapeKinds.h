#pragma once

// The kinds of vector shape (compType) in one table: the name under which
// each is offered (the shape catalog's pictures are named so), the shape
// parameters that choosing the kind sets, and which of them the user may
// change. The shape catalog maps picture names through it and the shape
// object takes its parameters from it, so that the two never disagree.

#include <QString>
#include <span>

struct ShapeKindInfo
{
    int type = 1;
    const char* name = "";
    // The curve radius that choosing the kind sets.
    double curveRadius = 0.5;
    // The side count that choosing the kind sets; 0 leaves it as it is.
    double sideCount = 5.0;
    // Whether the curve radius and the side count shape this kind.
    bool curved = false;
    bool sideCountChangeable = false;
};

// Every named kind, in the order of the catalog.
std::span<const ShapeKindInfo> shapeKinds();

// The kind of that value; null for a value that names no kind (such kinds
// act as the rectangle).
const ShapeKindInfo* shapeKindInfo(int type);

// The kind of that exact name; null for any other name.
const ShapeKindInfo* shapeKindNamed(const QString& name);
