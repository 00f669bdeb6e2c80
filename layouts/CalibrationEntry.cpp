#include "layouts/CalibrationEntry.h"

#include <QLocale>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {

// A number as the sheet's fields hold it: to the hundredth, rounded as a
// two-decimal field rounds what it is given (through its text), so that
// what prints, what the sheet shows and what it stores again are one value.
double hundredths(double value)
{
    return QLocale::c().toString(value, 'f', 2).toDouble();
}

double numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return CalibrationEntry::parseNumber(value.toString()).value_or(0.0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return std::isfinite(d) ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

} // namespace

CalibrationEntry CalibrationEntry::fromVariant(const QVariant& stored)
{
    CalibrationEntry entry;
    if (stored.typeId() != QMetaType::QVariantMap)
        return entry;
    const QVariantMap map = stored.toMap();
    // The sheet's fields hold no more than kLimit either way, and what
    // prints must be what they show.
    const auto bounded = [](double value) { return hundredths(std::clamp(value, -kLimit, kLimit)); };
    entry.horizontal = bounded(numberOf(map.value(kHorizontal)));
    entry.vertical = bounded(numberOf(map.value(kVertical)));
    entry.scale = bounded(numberOf(map.value(kScale)));
    const QVariant enabled = map.value(kScaleEnabled);
    entry.scaleEnabled =
        (enabled.typeId() == QMetaType::Bool || enabled.typeId() == QMetaType::Int ||
         enabled.typeId() == QMetaType::LongLong) &&
        enabled.toBool();
    return entry;
}

QVariantMap CalibrationEntry::toVariant() const
{
    QVariantMap map;
    map.insert(kHorizontal, formatNumber(horizontal));
    map.insert(kVertical, formatNumber(vertical));
    map.insert(kScale, formatNumber(scale));
    map.insert(kScaleEnabled, scaleEnabled);
    return map;
}

QString CalibrationEntry::formatNumber(double millimetres)
{
    if (!std::isfinite(millimetres))
        millimetres = 0.0;
    if (hundredths(millimetres) == 0.0)
        return QStringLiteral("0");
    QString text = QLocale::c().toString(millimetres, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<double> CalibrationEntry::parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    double value = c.toDouble(trimmed, &ok);
    if (!ok && trimmed.count(QLatin1Char(',')) == 1 && !trimmed.contains(QLatin1Char('.'))) {
        QString dotted = trimmed;
        dotted.replace(QLatin1Char(','), QLatin1Char('.'));
        value = c.toDouble(dotted, &ok);
    }
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
