/*
 * Turns stored print values into Qt sizes and layouts, and reads numbers from the dictionary with
 * a fallback for other types.
 */
#include "layouts/PrintSettings.h"

#include <QMarginsF>

QSizeF PrintSettings::paperSize() const
{
    const QSizeF size = paper.size(QPageSize::Point);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QPageLayout PrintSettings::pageLayout() const
{
    // The paper goes in unturned because QPageLayout applies the orientation itself; passing
    // paperSize() would turn it twice.
    return QPageLayout(paper, orientation, QMarginsF(), QPageLayout::Point);
}

namespace {

// Text is no number here: the string "12" gives the fallback, as does the invalid variant of an
// absent key.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

qint64 PrintSettings::integerValue(const QString& key, qint64 fallback) const
{
    const QVariant value = dictionary.value(key);
    if (!isNumber(value))
        return fallback;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // The negated test also refuses NaN, and the limits keep the cast within qint64. A
        // fraction is cut, so 2.9 gives 2.
        if (!(d >= -9.0e18 && d <= 9.0e18))
            return fallback;
        return qint64(d);
    }
    return value.toLongLong();
}

bool PrintSettings::boolValue(const QString& key, bool fallback) const
{
    const QVariant value = dictionary.value(key);
    return isNumber(value) ? value.toBool() : fallback;
}
