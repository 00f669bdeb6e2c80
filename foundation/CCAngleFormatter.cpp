#include "foundation/CCAngleFormatter.h"

#include "foundation/CoreHelpers.h"

#include <cmath>

CCAngleFormatter::CCAngleFormatter(QObject* parent) : CCNumberFormatter(parent)
{
    setFormat(QStringLiteral("0.0") + QChar(0x00B0));
}

bool CCAngleFormatter::getObjectValue(QVariant* value, const QString& text,
                                      QString* errorDescription) const
{
    QVariant parsed;
    if (!CCNumberFormatter::getObjectValue(&parsed, text, errorDescription))
        return false;
    const double degrees = parsed.toDouble();
    if (value)
        *value = QVariant(QVNormalizeMathAngle(degrees / 180.0 * M_PI) / M_PI * 180.0);
    return true;
}
