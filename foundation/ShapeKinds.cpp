#include "foundation/ShapeKinds.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<ShapeKindInfo, 34> kKinds = {{
    {1, "Rectangle", 0.5, 5, false, false},
    {8, "Rectangular Triangle Left", 0.5, 5, false, false},
    {9, "Rectangular Triangle Right", 0.5, 5, false, false},
    {10, "Rectangular Triangle Up", 0.5, 5, false, false},
    {11, "Rectangular Triangle Down", 0.5, 5, false, false},
    {12, "Triangle Left", 0.5, 5, false, false},
    {13, "Triangle Right", 0.5, 5, false, false},
    {14, "Triangle Up", 0.5, 5, false, false},
    {15, "Triangle Down", 0.5, 5, false, false},
    {16, "Polygon", 0.0, 6, false, true},
    {17, "Circle", 0.0, 0, true, false},
    {18, "Diamond", 0.0, 4, false, true},
    {19, "Pentagon", 0.0, 5, false, true},
    {20, "Hexagon", 0.5, 5, false, false},
    {21, "Octagon", 0.5, 5, false, false},
    {22, "Rounded Rectangle", 0.5, 0, true, false},
    {23, "Squashed Rectangle", 1.0, 0, true, false},
    {24, "Cross", 0.5, 5, false, false},
    {25, "Arrow", 0.5, 5, false, false},
    {26, "Two-way Arrow", 0.5, 5, false, false},
    {27, "Donut", 0.5, 0, true, false},
    {28, "Trapezoid", 0.5, 0, true, false},
    {29, "Moon", 0.5, 0, true, false},
    {30, "5-Point Star", 0.5, 5, true, true},
    {31, "8-Point Star", 0.5, 8, true, true},
    {32, "32-Point Star", 0.5, 32, true, true},
    {33, "Cloud", 0.5, 5, false, false},
    {34, "Callout", 0.5, 5, false, false},
    {35, "Wave", 0.5, 5, false, false},
    {36, "Horizontal Line", 0.5, 5, false, false},
    {37, "Vertical Line", 0.5, 5, false, false},
    {38, "Left Diagonal Line", 0.5, 5, false, false},
    {39, "Right Diagonal Line", 0.5, 5, false, false},
    {45, "Circle Sector", 0.5, 4, true, true},
}};

} // namespace

std::span<const ShapeKindInfo> shapeKinds()
{
    return kKinds;
}

const ShapeKindInfo* shapeKindInfo(int type)
{
    const auto found = std::find_if(kKinds.begin(), kKinds.end(),
                                    [type](const ShapeKindInfo& k) { return k.type == type; });
    return found == kKinds.end() ? nullptr : &*found;
}

const ShapeKindInfo* shapeKindNamed(const QString& name)
{
    const auto found = std::find_if(kKinds.begin(), kKinds.end(), [&name](const ShapeKindInfo& k) {
        return name == QLatin1String(k.name);
    });
    return found == kKinds.end() ? nullptr : &*found;
}
