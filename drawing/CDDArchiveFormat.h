#pragma once

// The text forms of the values an archive stores, written and read the same
// whatever the user's locale: numbers, points and rectangles.
//
// Readers follow the platform's string-to-number rules, because documents
// written there are read here: leading blanks are skipped, the longest
// number at the start of the string is taken and the rest ignored, a string
// that does not start with a number reads as 0, and integers that do not fit
// saturate at the limits of their type.

#include <QPointF>
#include <QString>
#include <QStringView>

class CDDArchiveFormat
{
public:
    CDDArchiveFormat() = delete;

    static QString integer(long long value);
    static QString unsignedInteger(unsigned long long value);
    // The value with exactly `decimals` decimals, as "%.*f" writes it.
    static QString fixed(double value, int decimals);

    // "{x, y}" and "{{x, y}, {w, h}}" with each number in single precision,
    // written in its shortest form ("10", "0.5", "612.345").
    static QString point(float x, float y);
    static QString rect(float x, float y, float width, float height);
    // Reads the first `count` numbers of a point or rectangle string; false
    // when the string holds fewer.
    static bool parseNumbers(QStringView text, float* out, int count);

    static int intValue(QStringView text);
    static long long longLongValue(QStringView text);
    // Like longLongValue, but a string without a sign is read up to the
    // unsigned 64-bit limit; a negative number gives its two's complement.
    static unsigned long long unsignedLongLongValue(QStringView text);
    static double doubleValue(QStringView text);
    static float floatValue(QStringView text);
};
