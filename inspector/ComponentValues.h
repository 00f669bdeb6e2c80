#pragma once

// Conversions between wrapper values and model values, shared by the
// property families of CComponent.

#include "drawing/CDDColor.h"
#include "platform/image/Image.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"

#include <QColor>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <optional>

namespace componentvalues {

// A list of texts as key values hold it: a string list, or a list whose
// items are all strings; none for anything else.
inline std::optional<QStringList> stringListOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return value.toStringList();
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QStringList list;
    for (const QVariant& item : value.toList()) {
        if (item.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

inline QVariant valueOfStringList(const QStringList& list)
{
    QVariantList values;
    values.reserve(list.size());
    for (const QString& item : list)
        values.append(item);
    return values;
}

inline QVariant notApplicable()
{
    return platform::kvc::BindingMarker::notApplicable();
}

inline bool applies(const QVariant& value)
{
    return value.isValid() && !platform::kvc::BindingMarker::isNotApplicable(value);
}

inline QVariant flag(bool value)
{
    return QVariant(value);
}

inline QVariant integer(qint64 value)
{
    return QVariant(value);
}

inline QVariant real(double value)
{
    return QVariant(value);
}

// Single-precision model values are reported as they are stored.
inline QVariant single(float value)
{
    return QVariant(double(value));
}

inline QVariant color(const CDDColor* value)
{
    if (!value)
        return notApplicable();
    return QVariant(value->getData());
}

inline QVariant image(const platform::Image& value)
{
    return QVariant::fromValue(value);
}

// A finite number (booleans count as numbers).
inline std::optional<double> finite(const QVariant& value)
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

inline std::optional<bool> truth(const QVariant& value)
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return std::nullopt;
    return platform::kvc::KeyValueCoding::boolValue(value);
}

// A whole number as the model takes it (truncated toward zero, as the
// platform's intValue does).
inline std::optional<qint64> whole(const QVariant& value)
{
    const std::optional<double> number = finite(value);
    if (!number || std::fabs(*number) > 9.0e15)
        return std::nullopt;
    return qint64(std::trunc(*number));
}

inline std::optional<QColor> colorArgument(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QColor>())
        return std::nullopt;
    const QColor c = value.value<QColor>();
    if (!c.isValid())
        return std::nullopt;
    return c;
}

inline std::optional<platform::Image> imageArgument(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<platform::Image>())
        return std::nullopt;
    return value.value<platform::Image>();
}

// Equality of a current and a new value: colours by their model colour,
// pictures by identity, numbers by value, the rest as key-value coding
// compares them.
inline bool same(const QVariant& a, const QVariant& b)
{
    const QMetaType colorType = QMetaType::fromType<QColor>();
    if (a.metaType() == colorType && b.metaType() == colorType)
        return CDDColor(a.value<QColor>()) == CDDColor(b.value<QColor>());
    const QMetaType imageType = QMetaType::fromType<platform::Image>();
    if (a.metaType() == imageType || b.metaType() == imageType) {
        if (a.metaType() != b.metaType())
            return false;
        return a.value<platform::Image>().isSameImage(b.value<platform::Image>());
    }
    return platform::kvc::KeyValueCoding::isEqual(a, b);
}

} // namespace componentvalues
