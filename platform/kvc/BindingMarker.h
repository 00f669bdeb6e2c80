#pragma once

// The three markers a key path can answer instead of a value, each a distinct
// QVariant type so that no real value (no number, no string, no null) is ever
// mistaken for one:
//
// - no selection: there is nothing to take the value from (no selected
//   object has the key, or no window is in front);
// - multiple values: the selected objects disagree;
// - not applicable: the key does not apply to the current object, which
//   disables a bound control.

#include <QMetaType>
#include <QVariant>

namespace platform::kvc {

class BindingMarker
{
public:
    enum class Kind
    {
        NoSelection,
        MultipleValues,
        NotApplicable,
    };

    BindingMarker() = default;
    explicit BindingMarker(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    bool operator==(const BindingMarker& other) const { return m_kind == other.m_kind; }

    static QVariant noSelection();
    static QVariant multipleValues();
    static QVariant notApplicable();

    static bool isMarker(const QVariant& value);
    static bool isMarker(const QVariant& value, Kind kind);
    static bool isNoSelection(const QVariant& value) { return isMarker(value, Kind::NoSelection); }
    static bool isMultipleValues(const QVariant& value)
    {
        return isMarker(value, Kind::MultipleValues);
    }
    static bool isNotApplicable(const QVariant& value)
    {
        return isMarker(value, Kind::NotApplicable);
    }

private:
    Kind m_kind = Kind::NoSelection;
};

} // namespace platform::kvc

Q_DECLARE_METATYPE(platform::kvc::BindingMarker)

namespace platform::kvc {

inline QVariant BindingMarker::noSelection()
{
    return QVariant::fromValue(BindingMarker(Kind::NoSelection));
}

inline QVariant BindingMarker::multipleValues()
{
    return QVariant::fromValue(BindingMarker(Kind::MultipleValues));
}

inline QVariant BindingMarker::notApplicable()
{
    return QVariant::fromValue(BindingMarker(Kind::NotApplicable));
}

inline bool BindingMarker::isMarker(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<BindingMarker>();
}

inline bool BindingMarker::isMarker(const QVariant& value, Kind kind)
{
    return isMarker(value) && value.value<BindingMarker>().kind() == kind;
}

} // namespace platform::kvc
