#pragma once

// Measurement units and the conversions between them. Every length of the
// document model is in points (1/72 inch); the user sees lengths in the unit
// of the settings, and the interface converts at its borders through one
// table of factors.

#include <QString>

enum cardUnits : int
{
    cardUnitsMillimeters = 0,
    cardUnitsInches = 1,
    cardUnitsPoints = 2,
    // Model points: never offered to the user, converts exactly like points.
    cardUnitsModelPoints = 3,
    cardUnitsCentimeters = 4,
};

inline constexpr int kCardUnitsCount = 5;

// Row: the unit converted from; column: the unit converted to. A length in
// the "from" unit times the entry gives the length in the "to" unit.
extern const double measurementUnitsConversionMatrix[kCardUnitsCount][kCardUnitsCount];

// Long and short name of every unit, long first; unit 3 has none (null strings).
extern const char* const nameOfMeasurementUnitsArray[kCardUnitsCount][2];

// The length times the table entry [from][to]; the float is widened first.
// Only units 0 to 4 are valid; any other converts as inches.
double SizeToSize(float length, cardUnits from, cardUnits to);

// The factor from points to the unit.
double convertDotToMeasurementUnits(cardUnits unit);

// The short name when shortName is non-zero, else the long name; a null
// string for unit 3 and for values outside the table.
QString nameOfMeasurementUnit(cardUnits unit, signed char shortName);

// A length in points parsed from a number and an optional unit word
// ("12.5 mm", "2in", "3 cm", "10pt"). Blanks before the number are skipped;
// without a recognised unit word the number is taken as millimetres. The unit
// found is stored in *unitOut when given. Text without a number gives 0.
float GetFloatFromCFStringWithUnits(const QString& text, cardUnits* unitOut = nullptr);

// The decimal integer at the start of the text (leading blanks and one sign
// accepted, stopping at the first non-digit); 0 when there is no digit.
int GetIntFromCFString(const QString& text);
