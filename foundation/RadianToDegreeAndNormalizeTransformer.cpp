#include "foundation/RadianToDegreeAndNormalizeTransformer.h"

#include "foundation/CoreHelpers.h"
#include "platform/kvc/BindingMarker.h"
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
    // A marker that an earlier transformer of a chain handed on ("not
    // applicable" while the shadow is off) stays one, so that the control
    // shows its placeholder and is disabled rather than editable and empty.
    if (platform::kvc::BindingMarker::isMarker(value))
        return value;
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
