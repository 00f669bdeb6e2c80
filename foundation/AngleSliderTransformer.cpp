#include "foundation/AngleSliderTransformer.h"

#include "platform/kvc/KeyValueCoding.h"

#include <cmath>

std::shared_ptr<const AngleSliderTransformer> AngleSliderTransformer::shared()
{
    static const auto instance = std::make_shared<const AngleSliderTransformer>();
    return instance;
}

QVariant AngleSliderTransformer::transformedValue(const QVariant& value) const
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return QVariant();
    return QVariant(-M_PI_2 - value.toDouble());
}
