#pragma once

// Values of the platform layer that QVariant does not have on its own.

#include <QMetaType>
#include <QVariant>
#include <QtGlobal>

namespace platform {

// The distinct "null" object of collections (an explicit nothing, unlike an
// invalid QVariant, which means "no value at all").
struct Null
{
    bool operator==(const Null&) const { return true; }
};

// A reference to an object of a keyed archive: the index into "$objects".
struct Uid
{
    quint64 value = 0;
    bool operator==(const Uid& o) const { return value == o.value; }
};

} // namespace platform

// Declared before the helpers below make QVariants of them.
Q_DECLARE_METATYPE(platform::Null)
Q_DECLARE_METATYPE(platform::Uid)

namespace platform {

inline QVariant null()
{
    return QVariant::fromValue(Null{});
}
inline bool isNull(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Null>();
}

inline QVariant uid(quint64 value)
{
    return QVariant::fromValue(Uid{value});
}
inline bool isUid(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Uid>();
}

} // namespace platform
