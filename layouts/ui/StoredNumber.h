#pragma once

#include "platform/defaults/UserDefaults.h"

#include <QVariant>
#include <optional>

// A stored number (a setting, a layout entry) as a whole number; none when the
// value is absent or no number, so that a damaged entry keeps the default.
inline std::optional<qint64> storedNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return platform::UserDefaults::integerValue(value);
    default:
        return std::nullopt;
    }
}
