// The number formatters: scale factors, patterns, limits in model terms, the
// angle and percentage forms, the field that follows the measurement unit,
// and barcode data passed through untouched.

#include "foundation/CCNumberFormatter.h"

#include "foundation/BarcodeDataFormatter.h"
#include "foundation/CCAngleFormatter.h"
#include "foundation/CCMeasurementUnitsFormatter.h"
#include "foundation/CCPercentFormatter.h"
#include "foundation/tests/BindingTestSupport.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/ui/Binder.h"

#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

QVariant parse(const platform::kvc::Formatter& formatter, const QString& text, bool* ok = nullptr)
{
    QVariant value = QStringLiteral("untouched");
    const bool read = formatter.getObjectValue(&value, text, nullptr);
    if (ok)
        *ok = read;
    return value;
}

class Formatters : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    bindingtest::FakeEnvironment environment;
};

} // namespace

TEST_F(Formatters, LengthInEveryUnit)
{
    const struct
    {
        int unit;
        QString shown;
    } cases[] = {{0, QStringLiteral("25.4 mm")},
                 {1, QStringLiteral("1.000 in")},
                 {2, QStringLiteral("72.0 pt")},
                 {3, QStringLiteral("72.0")},
                 {4, QStringLiteral("2.54 cm")}};
    for (const auto& c : cases) {
        CCMeasurementUnitsFormatter formatter(c.unit);
        EXPECT_EQ(formatter.stringForObjectValue(72), c.shown) << c.unit;
        bool ok = false;
        EXPECT_NEAR(parse(formatter, c.shown, &ok).toDouble(), 72.0, 1e-9) << c.unit;
        EXPECT_TRUE(ok);
    }
    CCMeasurementUnitsFormatter millimetres(0);
    EXPECT_DOUBLE_EQ(parse(millimetres, QStringLiteral("10")).toDouble(), 28.346456692913385);
    EXPECT_DOUBLE_EQ(parse(millimetres, QStringLiteral("10 mm")).toDouble(), 28.346456692913385);
    EXPECT_EQ(millimetres.stringForObjectValue(QStringLiteral("72")), QString())
        << "only numbers are formatted";

    environment.units = 1;
    EXPECT_EQ(CCMeasurementUnitsFormatter().format(), QStringLiteral("0.000 in"))
        << "a formatter without a unit takes the environment's";
}

TEST_F(Formatters, RefusedTextLeavesTheValueAlone)
{
    CCNumberFormatter formatter;
    formatter.setFormat(QStringLiteral("0.00"));
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("  ")}) {
        bool ok = true;
        EXPECT_EQ(parse(formatter, text, &ok), QVariant(QStringLiteral("untouched")));
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(formatter.stringForObjectValue(-0.001), QStringLiteral("0.00")) << "no minus zero";
    EXPECT_EQ(formatter.stringForObjectValue(-1.005), QStringLiteral("-1.00"));

    CCNumberFormatter optional;
    optional.setFormat(QStringLiteral("#,##0.0#"));
    EXPECT_EQ(optional.stringForObjectValue(1234.5), QStringLiteral("1,234.5"));
    EXPECT_EQ(optional.stringForObjectValue(2.126), QStringLiteral("2.13"));
    EXPECT_EQ(optional.stringForObjectValue(3), QStringLiteral("3.0"));
}

TEST_F(Formatters, PercentAndItsLimits)
{
    CCPercentFormatter percent;
    EXPECT_EQ(percent.stringForObjectValue(0.25), QStringLiteral("25%"));
    EXPECT_EQ(percent.stringForObjectValue(1), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(parse(percent, QStringLiteral("40%")).toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(parse(percent, QStringLiteral("100")).toDouble(), 1.0);
    bool ok = true;
    parse(percent, QStringLiteral("101%"), &ok);
    EXPECT_FALSE(ok);
    parse(percent, QStringLiteral("-1%"), &ok);
    EXPECT_FALSE(ok);
    QString error;
    QVariant value;
    EXPECT_FALSE(percent.getObjectValue(&value, QStringLiteral("150%"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Formatters, AnglesLandInOneTurn)
{
    CCAngleFormatter angle;
    EXPECT_EQ(angle.format(), QStringLiteral("0.0") + QChar(0x00B0));
    EXPECT_EQ(angle.stringForObjectValue(45), QStringLiteral("45.0") + QChar(0x00B0));
    EXPECT_DOUBLE_EQ(parse(angle, QStringLiteral("-90")).toDouble(), 270.0);
    EXPECT_DOUBLE_EQ(parse(angle, QStringLiteral("720")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(parse(angle, QStringLiteral("30.5") + QChar(0x00B0)).toDouble(), 30.5);
}

TEST_F(Formatters, LimitsStayInModelTermsWhenTheUnitChanges)
{
    CCMeasurementUnitsFormatter formatter(2);
    formatter.setMinimum(0.0);
    formatter.setMaximum(72.0);
    EXPECT_EQ(formatter.maximum(), QVariant(72.0));
    formatter.changeMeasuremetUnits(1);
    bool ok = false;
    EXPECT_DOUBLE_EQ(parse(formatter, QStringLiteral("0.5 in"), &ok).toDouble(), 36.0);
    EXPECT_TRUE(ok);
    parse(formatter, QStringLiteral("1.5"), &ok);
    EXPECT_FALSE(ok) << "1.5 in is beyond the 72 points allowed";
    formatter.changeMeasuremetUnits(9);
    EXPECT_EQ(formatter.units(), 1) << "an unknown unit is ignored";
}

TEST_F(Formatters, BoundFieldFollowsTheUnitNotification)
{
    bindingtest::Component shape(QStringLiteral("shape"), nullptr);
    shape.setWidth(72.0);
    QLineEdit field;
    environment.units = 0;
    CCMeasurementUnitsFormatter::setFormatterForControl(&field);
    platform::Binder::bind(&field, QStringLiteral("value"), &shape, QStringLiteral("width"));
    EXPECT_EQ(field.text(), QStringLiteral("25.4 mm"));

    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("MeasurementUnitsChangedNotify"), 1);
    EXPECT_EQ(field.text(), QStringLiteral("1.000 in"));

    // A formatter made without a control does not follow.
    CCMeasurementUnitsFormatter fixed(2);
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("MeasurementUnitsChangedNotify"), 4);
    EXPECT_EQ(fixed.format(), QStringLiteral("0.0 pt"));
    EXPECT_EQ(field.text(), QStringLiteral("2.54 cm"));
}

TEST_F(Formatters, BarcodeDataPassesThrough)
{
    BarcodeDataFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("0012,50")), QStringLiteral("0012,50"));
    QVariant value;
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("1e5"), nullptr));
    EXPECT_EQ(value, QVariant(QStringLiteral("1e5")));
    EXPECT_TRUE(formatter.getObjectValue(&value, QString(), nullptr));
}
