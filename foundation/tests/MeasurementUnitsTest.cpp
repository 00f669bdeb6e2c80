#include "foundation/MeasurementUnits.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Millimetres in one of each unit: the independent oracle of the table.
constexpr double kMillimetresPerUnit[kCardUnitsCount] = {1.0, 25.4, 25.4 / 72.0, 25.4 / 72.0, 10.0};

TEST(MeasurementUnits, MatrixMatchesPhysicalUnits)
{
    for (int from = 0; from < kCardUnitsCount; ++from) {
        for (int to = 0; to < kCardUnitsCount; ++to) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            const double expected = kMillimetresPerUnit[from] / kMillimetresPerUnit[to];
            EXPECT_NEAR(measurementUnitsConversionMatrix[from][to], expected, expected * 1e-15);
            EXPECT_DOUBLE_EQ(SizeToSize(1.0f, cardUnits(from), cardUnits(to)),
                             measurementUnitsConversionMatrix[from][to]);
        }
        EXPECT_EQ(measurementUnitsConversionMatrix[from][from], 1.0);
    }
}

TEST(MeasurementUnits, ModelPointsConvertExactlyLikePoints)
{
    for (int u = 0; u < kCardUnitsCount; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(SizeToSize(1.0f, cardUnitsModelPoints, cardUnits(u)),
                  SizeToSize(1.0f, cardUnitsPoints, cardUnits(u)));
        EXPECT_EQ(SizeToSize(1.0f, cardUnits(u), cardUnitsModelPoints),
                  SizeToSize(1.0f, cardUnits(u), cardUnitsPoints));
    }
}

TEST(MeasurementUnits, UnitsOutsideTheTableConvertAsInches)
{
    for (const int bad : {9, -1, kCardUnitsCount, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        EXPECT_DOUBLE_EQ(SizeToSize(2.0f, cardUnits(bad), cardUnitsPoints), 144.0);
        EXPECT_DOUBLE_EQ(SizeToSize(144.0f, cardUnitsPoints, cardUnits(bad)), 2.0);
        EXPECT_DOUBLE_EQ(convertDotToMeasurementUnits(cardUnits(bad)), 1.0 / 72.0);
        EXPECT_TRUE(nameOfMeasurementUnit(cardUnits(bad), 1).isNull());
    }
}

TEST(MeasurementUnits, ConversionExamples)
{
    EXPECT_DOUBLE_EQ(SizeToSize(1.0f, cardUnitsMillimeters, cardUnitsCentimeters), 0.1);
    EXPECT_DOUBLE_EQ(SizeToSize(1.0f, cardUnitsCentimeters, cardUnitsMillimeters), 10.0);
    // The float is widened, not rounded again: 0.1f keeps its float value.
    EXPECT_EQ(SizeToSize(0.1f, cardUnitsInches, cardUnitsInches), double(0.1f));
    EXPECT_DOUBLE_EQ(convertDotToMeasurementUnits(cardUnitsInches), 1.0 / 72.0);
    EXPECT_DOUBLE_EQ(convertDotToMeasurementUnits(cardUnitsMillimeters), 25.4 / 72.0);
}

TEST(MeasurementUnits, Names)
{
    struct Case
    {
        cardUnits unit;
        const char* longName;
        const char* shortName;
    };
    const Case cases[] = {{cardUnitsMillimeters, "Millimeters", "mm"},
                          {cardUnitsInches, "Inches", "in"},
                          {cardUnitsPoints, "Points", "pt"},
                          {cardUnitsCentimeters, "Centimeters", "cm"}};
    for (const Case& c : cases) {
        EXPECT_EQ(nameOfMeasurementUnit(c.unit, 0), QString::fromLatin1(c.longName));
        EXPECT_EQ(nameOfMeasurementUnit(c.unit, 1), QString::fromLatin1(c.shortName));
        EXPECT_EQ(nameOfMeasurementUnit(c.unit, -3), QString::fromLatin1(c.shortName));
    }
    EXPECT_TRUE(nameOfMeasurementUnit(cardUnitsModelPoints, 0).isNull());
    EXPECT_TRUE(nameOfMeasurementUnit(cardUnitsModelPoints, 1).isNull());
}

TEST(MeasurementUnits, ParsesLengthsWithUnits)
{
    struct Case
    {
        const char* text;
        float points;
        cardUnits unit;
    };
    const Case cases[] = {
        {"2 in", 144.0f, cardUnitsInches},
        {"1in", 72.0f, cardUnitsInches},
        {"2 inches", 144.0f, cardUnitsInches},
        {"10", 28.346457f, cardUnitsMillimeters},
        {"25.4", 72.0f, cardUnitsMillimeters},
        {"25.4mm", 72.0f, cardUnitsMillimeters},
        {"12.5 Millimeters", 35.433071f, cardUnitsMillimeters},
        {"3cm", 85.03937f, cardUnitsCentimeters},
        {"2.54 Centimeters", 72.0f, cardUnitsCentimeters},
        {"10pt", 10.0f, cardUnitsPoints},
        {"7.5 Points", 7.5f, cardUnitsPoints},
        {"  5 mm", 14.173229f, cardUnitsMillimeters},
        {"\t1 in", 72.0f, cardUnitsInches},
        {"-1in", -72.0f, cardUnitsInches},
        {"abc", 0.0f, cardUnitsMillimeters},
        {"", 0.0f, cardUnitsMillimeters},
        {"-", 0.0f, cardUnitsMillimeters},
        {"in", 0.0f, cardUnitsInches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cardUnits unit = cardUnitsModelPoints;
        EXPECT_NEAR(GetFloatFromCFStringWithUnits(QString::fromUtf8(c.text), &unit), c.points,
                    1e-4);
        EXPECT_EQ(unit, c.unit);
    }
    // The unit is optional, and the factor is the single-precision one.
    EXPECT_EQ(GetFloatFromCFStringWithUnits(QStringLiteral("10")),
              float(double(float(72.0 / 25.4)) * 10.0));
}

TEST(MeasurementUnits, OverlongAndForeignTextReadsOnlyTheText)
{
    // 300 digits: only the first 255 bytes take part, nothing beyond the text.
    const QString longText = QString(300, QLatin1Char('9'));
    EXPECT_GT(GetFloatFromCFStringWithUnits(longText), 0.0f);
    EXPECT_EQ(GetFloatFromCFStringWithUnits(QStringLiteral("\u20ac5")), 0.0f);
}

TEST(MeasurementUnits, ParsesIntegers)
{
    struct Case
    {
        const char* text;
        int value;
    };
    const Case cases[] = {{"42", 42},
                          {"  -17x", -17},
                          {"+5", 5},
                          {"abc", 0},
                          {"", 0},
                          {"12.9", 12},
                          {"- 3", 0},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetIntFromCFString(QString::fromUtf8(c.text)), c.value);
    }
}

} // namespace
