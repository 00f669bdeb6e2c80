#include "foundation/MeasurementUnits.h"

#include <QByteArray>
#include <charconv>
#include <climits>

const double measurementUnitsConversionMatrix[kCardUnitsCount][kCardUnitsCount] = {
    // to: mm, in, pt, model pt, cm
    {1.0, 1.0 / 25.4, 72.0 / 25.4, 72.0 / 25.4, 0.1},
    {25.4, 1.0, 72.0, 72.0, 2.54},
    {25.4 / 72.0, 1.0 / 72.0, 1.0, 1.0, 2.54 / 72.0},
    {25.4 / 72.0, 1.0 / 72.0, 1.0, 1.0, 2.54 / 72.0},
    {10.0, 1.0 / 2.54, 72.0 / 2.54, 72.0 / 2.54, 1.0},
};

const char* const nameOfMeasurementUnitsArray[kCardUnitsCount][2] = {
    {"Millimeters", "mm"}, {"Inches", "in"},      {"Points", "pt"},
    {nullptr, nullptr},    {"Centimeters", "cm"},
};

namespace {

bool isValidUnit(int unit)
{
    return unit >= 0 && unit < kCardUnitsCount;
}

// Both parsers read the text as 8-bit characters, at most 255 of them: digits,
// signs, the decimal point, blanks and the ASCII letters of the unit words all
// stay single bytes in Latin-1, and nothing beyond the text is ever read.
QByteArray eightBit(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    if (bytes.size() > 255) {
        bytes.truncate(255);
    }
    return bytes;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

cardUnits unitOfWord(const QByteArray& word)
{
    // "i" alone already meant inches in the oldest texts ("2i"); the long
    // names are accepted as well as the short ones shown in the interface.
    if (word.startsWith('i')) {
        return cardUnitsInches;
    }
    if (word == "cm" || word.startsWith("cent")) {
        return cardUnitsCentimeters;
    }
    if (word == "pt" || word.startsWith("point")) {
        return cardUnitsPoints;
    }
    return cardUnitsMillimeters;
}

} // namespace

namespace {

// Units come from settings and documents; one outside the table converts
// as inches, the unit a setting that is no number stands for.
int tableIndex(cardUnits unit)
{
    return isValidUnit(unit) ? int(unit) : int(cardUnitsInches);
}

} // namespace

double SizeToSize(float length, cardUnits from, cardUnits to)
{
    return double(length) * measurementUnitsConversionMatrix[tableIndex(from)][tableIndex(to)];
}

double convertDotToMeasurementUnits(cardUnits unit)
{
    return measurementUnitsConversionMatrix[cardUnitsPoints][tableIndex(unit)];
}

QString nameOfMeasurementUnit(cardUnits unit, signed char shortName)
{
    if (!isValidUnit(unit)) {
        return QString();
    }
    const char* name = nameOfMeasurementUnitsArray[unit][shortName != 0 ? 1 : 0];
    return name ? QString::fromLatin1(name) : QString();
}

float GetFloatFromCFStringWithUnits(const QString& text, cardUnits* unitOut)
{
    const QByteArray bytes = eightBit(text);
    qsizetype i = 0;
    while (i < bytes.size() && isBlank(bytes[i])) {
        ++i;
    }
    QByteArray number;
    while (i < bytes.size() &&
           ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '.' || bytes[i] == '-')) {
        number.append(bytes[i]);
        ++i;
    }
    while (i < bytes.size() && isBlank(bytes[i])) {
        ++i;
    }
    QByteArray word;
    while (i < bytes.size() && isAsciiLetter(bytes[i])) {
        word.append(char(bytes[i] | 0x20));
        ++i;
    }

    const cardUnits unit = unitOfWord(word);
    if (unitOut) {
        *unitOut = unit;
    }
    // The factor is held in single precision, as the stored lengths always were.
    const float factor = float(measurementUnitsConversionMatrix[unit][cardUnitsPoints]);

    double value = 0.0;
    if (!number.isEmpty()) {
        const char* begin = number.constData();
        const auto result = std::from_chars(begin, begin + number.size(), value);
        if (result.ec != std::errc()) {
            value = 0.0;
        }
    }
    return float(double(factor) * value);
}

int GetIntFromCFString(const QString& text)
{
    const QByteArray bytes = eightBit(text);
    qsizetype i = 0;
    while (i < bytes.size() && isBlank(bytes[i])) {
        ++i;
    }
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) {
        negative = bytes[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        // Saturate instead of overflowing on absurdly long digit runs.
        if (value <= (long long)INT_MAX + 1) {
            value = value * 10 + (bytes[i] - '0');
        }
        ++i;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return int(value);
}
