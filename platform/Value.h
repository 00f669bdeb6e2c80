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

// The integer kinds a QVariant may hold (bool not among them). Stored values
// keep integers and reals apart, so readers ask for the kind, not for
// QVariant::canConvert, which says yes to nearly everything.
inline bool isIntegerMetaType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

inline bool isRealMetaType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Booleans, integers and reals: what the platform keeps as a number.
inline bool isNumberMetaType(int id)
{
    return id == QMetaType::Bool || isIntegerMetaType(id) || isRealMetaType(id);
}

} // namespace platform
