#pragma once

// A stroke of the model layer: line width in points and dash style. Style 0
// is solid; styles 1 to 23 are dash patterns whose lengths are multiples of
// the width; any other style draws solid.

#include <QList>
#include <cstdint>

namespace platform {
class BezierPath;
}

class CDDPen
{
public:
    double mWidth = 1.0;
    std::int32_t mStyle = 0;

    // Gives the path this pen's dash pattern (phase 0) and line width.
    void set(platform::BezierPath* path) const;

    // Dash and gap lengths of a style at a width; empty for solid.
    static QList<qreal> dashPattern(int style, double width);
};
