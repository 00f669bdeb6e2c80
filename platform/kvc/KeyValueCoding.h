#pragma once

// Reading, writing and validating values by key and key path on anything a
// QVariant can hold, with the rules of the platform's key-value coding:
//
// - a PropertyHost answers through its table (and may answer a whole path);
// - any other QObject answers its Q_PROPERTYs and dynamic properties;
// - a map answers the value under the key;
// - a list answers, for each element, that element's value (a null value for
//   an element without one), and a value set on a list is set on each element;
// - a marker answers itself, so a path through "no selection" stays that;
// - anything else has no keys.
//
// Also the value helpers the bindings share: which values are numbers, the
// equality rule of the selection summary, the truth of a value.

#include <QObject>
#include <QString>
#include <QVariant>

namespace platform::kvc {

class KeyValueCoding
{
public:
    // The object a variant holds a pointer to (of any QObject type), or null.
    static QObject* objectOf(const QVariant& value);
    static QVariant fromObject(QObject* object);
    // The value with a pointer of any QObject type held as a plain QObject*,
    // so that it can be compared and read later without asking the object
    // (which may be gone by then) for its type.
    static QVariant normalized(const QVariant& value);

    // An invalid variant (no value) or the explicit null of collections.
    static bool isNil(const QVariant& value);

    // Booleans, integers and reals; not strings.
    static bool isNumber(const QVariant& value);

    // Equality as the selection summary needs it: numbers equal by value
    // whatever their type (true equals 1), markers by kind, objects by
    // identity, everything else only with the same type and an equal value
    // (so the string "5" is not the number 5).
    static bool isEqual(const QVariant& a, const QVariant& b);

    // The truth of a value: a number that is not zero; a string beginning
    // (after blanks, one sign and zeros) with Y, y, T, t or a digit 1-9;
    // false for everything else.
    static bool boolValue(const QVariant& value);

    // How a value reads when put into a text: numbers in their shortest form
    // with the C locale, strings as they are, "(null)" for no value.
    static QString description(const QVariant& value);

    static QVariant valueForKey(const QVariant& object, const QString& key);
    static QVariant valueForKeyPath(const QVariant& object, const QString& keyPath);
    // False when nothing could take the value.
    static bool setValueForKey(const QVariant& object, const QVariant& value, const QString& key);
    static bool setValueForKeyPath(const QVariant& object, const QVariant& value,
                                   const QString& keyPath);
    // True when the value may be stored at the end of the path (possibly
    // replaced by the validator); objects without validators accept all.
    static bool validateValueForKeyPath(const QVariant& object, QVariant& value,
                                        const QString& keyPath);
};

} // namespace platform::kvc
