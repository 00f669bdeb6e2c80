#include "foundation/RadianToDegreeAndNormalizeTransformer.h"

#include "foundation/CoreHelpers.h"
#include "platform/kvc/KeyValueCoding.h"

#include <cmath>

std::shared_ptr<const RadianToDegreeAndNormalizeTransformer>
RadianToDegreeAndNormalizeTransformer::shared()
{
    static const auto instance = std::make_shared<const RadianToDegreeAndNormalizeTransformer>();
    return instance;
}

QVariant RadianToDegreeAndNormalizeTransformer::transformedValue(const QVariant& value) const
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return QVariant();
    return QVariant(QVNormalizeMathAngle(-value.toDouble()) / M_PI * 180.0);
}

QVariant RadianToDegreeAndNormalizeTransformer::reverseTransformedValue(const QVariant& value) const
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return QVariant();
    return QVariant(QVNormalizeMathAngle(value.toDouble() / -180.0 * M_PI));
}
