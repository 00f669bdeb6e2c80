#pragma once

// The shadow attribute of a text run: offset in points (y down), blur radius
// and colour.

#include <QColor>
#include <QMetaType>
#include <QSizeF>

namespace platform::text {

class TextShadow
{
public:
    QSizeF offset;
    double blurRadius = 0.0;
    // The platform's default shadow colour: black at one third.
    QColor color = QColor::fromRgbF(0.f, 0.f, 0.f, 1.f / 3.f);

    bool operator==(const TextShadow& o) const
    {
        return offset == o.offset && blurRadius == o.blurRadius && color == o.color;
    }
    bool operator!=(const TextShadow& o) const { return !(*this == o); }
};

} // namespace platform::text

Q_DECLARE_METATYPE(platform::text::TextShadow)
