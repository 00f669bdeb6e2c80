#pragma once

// One tab stop of a paragraph style: its kind, where it stands (points from
// the start of the line fragment) and its options. The one option the
// application reads is the list-tab flag (attr::TextListTab).

#include <QMetaType>
#include <QTextOption>
#include <QVariantMap>

namespace platform::text {

class TextTab
{
public:
    // The platform's tab stop kinds, as archives store them.
    enum class Type
    {
        Left = 0,
        Right = 1,
        Center = 2,
        Decimal = 3,
    };

    TextTab() = default;
    TextTab(Type type, double location, QVariantMap options = {});

    Type type() const { return mType; }
    double location() const { return mLocation; }
    const QVariantMap& options() const { return mOptions; }
    void setOptions(const QVariantMap& options) { mOptions = options; }

    // Whether a list put this stop in front of the paragraph's own.
    bool isListTab() const;
    void setListTab(bool on);

    // The stop as the Qt layout takes it.
    QTextOption::Tab toQtTab() const;

    bool operator==(const TextTab& other) const;
    bool operator!=(const TextTab& other) const { return !(*this == other); }

private:
    Type mType = Type::Left;
    double mLocation = 0.0;
    QVariantMap mOptions;
};

} // namespace platform::text

Q_DECLARE_METATYPE(platform::text::TextTab)
