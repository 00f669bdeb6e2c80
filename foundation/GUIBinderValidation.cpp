#include "foundation/GUIBinderValidation.h"

#include "foundation/CoreHelpers.h"
#include "platform/kvc/KeyValueCoding.h"

bool GUIBinderValidation::validateAngle(QVariant* value, QString* error)
{
    if (!value)
        return true;
    if (!platform::kvc::KeyValueCoding::isNumber(*value))
        return false;
    *value = QVariant(QVNormalizeMathAngle(value->toDouble()));
    return true;
}

bool GUIBinderValidation::validateMinMax(QVariant* value, QString* error, double min, double max)
{
    if (!value)
        return true;
    if (!platform::kvc::KeyValueCoding::isNumber(*value))
        return false;
    const double number = value->toDouble();
    if (number < min)
        *value = QVariant(min);
    else if (number > max)
        *value = QVariant(max);
    return true;
}
