#pragma once

// Small helpers used everywhere: boxed numbers and lists of values, the
// guarded call of an optional operation, angle normalisation and string
// clean-up. Values that go into collections are QVariants; an invalid
// QVariant is "nothing" and is what the list makers skip.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <concepts>

// The two shared booleans stored in collections and compared in bindings.
// Compare with ==: any boolean value of the same truth matches.
inline const QVariant yes = QVariant(true);
inline const QVariant no = QVariant(false);

// Boxed numbers. Integers are stored as 64-bit signed values (an unsigned
// value above the signed range keeps its unsigned type), so that they keep
// their kind through the property lists; reals as double.
QVariant num(unsigned long value);
QVariant num(unsigned int value);
QVariant num(int value);
QVariant num(long long value);
QVariant num(double value);
QVariant num(bool value);

// A list of the given values that are not nothing, in order; nothing in the
// middle is skipped and does not end the list. Never more than ten values.
template <class... Values>
requires(std::convertible_to<Values, QVariant>&&...) QVariantList arr(const Values&... values)
{
    static_assert(sizeof...(Values) <= 10, "arr takes at most ten values");
    QVariantList list;
    list.reserve(qsizetype(sizeof...(Values)));
    auto add = [&list](const QVariant& v) {
        if (v.isValid()) {
            list.append(v);
        }
    };
    (add(QVariant(values)), ...);
    (void)add;
    return list;
}

// The first of up to seven values that is not nothing; nothing when all are.
template <class... Values>
requires(std::convertible_to<Values, QVariant>&&...) QVariant logOr(const Values&... values)
{
    static_assert(sizeof...(Values) <= 7, "logOr takes at most seven values");
    QVariant found;
    auto pick = [&found](const QVariant& v) {
        if (!found.isValid() && v.isValid()) {
            found = v;
        }
    };
    (pick(QVariant(values)), ...);
    (void)pick;
    return found;
}

// Calls the invokable method `selector` of the receiver when it has one, and
// does nothing otherwise. The selector may be written with its colons
// ("setWidth:"): the method is named after the part before the first. With no first argument the method is called without
// arguments and its result is returned (a second argument is then ignored).
// With one or two arguments the method taking that many is called and the
// result is discarded. Arguments are converted to the method's parameter
// types; a method whose parameters cannot take them is not called.
QVariant perform(QObject* receiver, const char* selector, const QVariant& first = QVariant(),
                 const QVariant& second = QVariant());

// The "lname" of the first choice (a map with "id" and "lname") whose "id"
// equals the key; nothing when no choice matches.
QVariant dataForKey(const QVariantList& choices, const QVariant& key);

// The angle in radians brought into [0, 2π); -0 gives +0, NaN stays NaN.
double QVNormalizeMathAngle(double angle);

// A copy in which every line feed is one space; carriage returns stay. A null
// string stays null.
QString stringByRemovingNewLineCharacters(const QString& text);

// A new string of the given UTF-16 units; empty for no units or a negative count.
QString CreateNSStringFromCFString(const char16_t* units, qsizetype length);

// The label prefixes ("Tel:", "Fax:", ...) that introduce a value of the text
// category in free text, from the "cc" string table; empty for categories
// without prefixes.
QStringList prefixListByCategory(int category);

// True for data written before bundle version 435, whose counter, data-file
// and named-text fields are stored in their older layout.
bool oldVersionCounterFileFilde(int bundleVersion);
