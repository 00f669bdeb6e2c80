#include "platform/archiver/Color.h"

#include <algorithm>

namespace platform::archiver {

namespace {

Color make(int space, QList<double> components, double alpha)
{
    Color color;
    color.space = space;
    color.components = std::move(components);
    color.alpha = alpha;
    return color;
}

float unit(double value)
{
    return float(std::clamp(value, 0.0, 1.0));
}

QColor fromModel(qint64 model, const QList<double>& c, double alpha)
{
    if (model == 0 && c.size() >= 1)
        return QColor::fromRgbF(unit(c[0]), unit(c[0]), unit(c[0]), unit(alpha));
    if (model == 1 && c.size() >= 3)
        return QColor::fromRgbF(unit(c[0]), unit(c[1]), unit(c[2]), unit(alpha));
    if (model == 2 && c.size() >= 4)
        return QColor::fromCmykF(unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3]), unit(alpha));
    return {};
}

} // namespace

Color Color::calibratedRgb(double red, double green, double blue, double alpha)
{
    return make(kCalibratedRGB, {red, green, blue}, alpha);
}

Color Color::deviceRgb(double red, double green, double blue, double alpha)
{
    return make(kDeviceRGB, {red, green, blue}, alpha);
}

Color Color::calibratedWhite(double white, double alpha)
{
    return make(kCalibratedWhite, {white}, alpha);
}

Color Color::deviceWhite(double white, double alpha)
{
    return make(kDeviceWhite, {white}, alpha);
}

Color Color::deviceCmyk(double cyan, double magenta, double yellow, double black, double alpha)
{
    return make(kDeviceCMYK, {cyan, magenta, yellow, black}, alpha);
}

Color Color::catalog(const QString& catalogName, const QString& colorName,
                     std::optional<Color> fallback)
{
    Color color;
    color.space = kCatalog;
    color.catalogName = catalogName;
    color.colorName = colorName;
    if (fallback)
        color.fallback = std::make_shared<const Color>(*fallback);
    return color;
}

Color Color::fromQColor(const QColor& color)
{
    if (!color.isValid())
        return calibratedRgb(0, 0, 0, 0);
    if (color.spec() == QColor::Cmyk)
        return deviceCmyk(color.cyanF(), color.magentaF(), color.yellowF(), color.blackF(),
                          color.alphaF());
    const QColor rgb = color.toRgb();
    return calibratedRgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

int Color::componentCount(int space)
{
    switch (space) {
    case kCalibratedRGB:
    case kDeviceRGB:
        return 3;
    case kCalibratedWhite:
    case kDeviceWhite:
        return 1;
    case kDeviceCMYK:
        return 4;
    default:
        return 0;
    }
}

QColor Color::toQColor() const
{
    switch (space) {
    case kCalibratedRGB:
    case kDeviceRGB:
        return fromModel(1, components, alpha);
    case kCalibratedWhite:
    case kDeviceWhite:
        return fromModel(0, components, alpha);
    case kDeviceCMYK:
        return fromModel(2, components, alpha);
    case kCatalog:
        return fallback ? fallback->toQColor() : QColor();
    default:
        if (customSpace && customSpace->model && !spaceComponents.isEmpty())
            return fromModel(*customSpace->model, spaceComponents.first(spaceComponents.size() - 1),
                             spaceComponents.last());
        return {};
    }
}

bool Color::operator==(const Color& other) const
{
    const bool sameFallback = (!fallback && !other.fallback) ||
                              (fallback && other.fallback && *fallback == *other.fallback);
    return space == other.space && components == other.components && alpha == other.alpha &&
           catalogName == other.catalogName && colorName == other.colorName && sameFallback &&
           spaceComponents == other.spaceComponents && customSpace == other.customSpace;
}

} // namespace platform::archiver
