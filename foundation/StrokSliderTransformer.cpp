#include "foundation/StrokSliderTransformer.h"

#include "platform/kvc/KeyValueCoding.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<const StrokSliderTransformer> StrokSliderTransformer::shared()
{
    static const auto instance = std::make_shared<const StrokSliderTransformer>();
    return instance;
}

QVariant StrokSliderTransformer::transformedValue(const QVariant& value) const
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return QVariant();
    const double width = value.toDouble();
    if (std::isnan(width))
        return QVariant();
    if (width <= 0.0)
        return QVariant(0.0);
    return QVariant(std::round(std::log2(width * 4.0)));
}

QVariant StrokSliderTransformer::reverseTransformedValue(const QVariant& value) const
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return QVariant();
    const double position = value.toDouble();
    if (!std::isfinite(position))
        return QVariant();
    // Beyond ±2100 the power is 0 or infinite anyway; clamping first keeps
    // the conversion to an integer defined.
    const int exponent = int(std::clamp(std::trunc(position), -2100.0, 2100.0));
    return QVariant(std::ldexp(0.25, exponent));
}
