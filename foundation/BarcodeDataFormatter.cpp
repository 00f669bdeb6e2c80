#include "foundation/BarcodeDataFormatter.h"

#include "platform/kvc/KeyValueCoding.h"

BarcodeDataFormatter::BarcodeDataFormatter(QObject* parent) : Formatter(parent) {}

QString BarcodeDataFormatter::stringForObjectValue(const QVariant& value) const
{
    if (platform::kvc::KeyValueCoding::isNil(value))
        return QString();
    return value.toString();
}

bool BarcodeDataFormatter::getObjectValue(QVariant* value, const QString& text,
                                          QString* errorDescription) const
{
    if (value)
        *value = text;
    return true;
}
