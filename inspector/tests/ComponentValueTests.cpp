// Key table, conversions and clamps of the wrapper, on page objects that
// belong to no document (the setters change the model directly then).

#include "FakePageObject.h"

#include "foundation/CoreHelpers.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentClass.h"
#include "platform/kvc/BindingMarker.h"

#include <QColor>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <numbers>

using inspectortest::FakePageObject;
using platform::kvc::BindingMarker;

namespace {

constexpr double kPi = std::numbers::pi;

// One page object outside any document, and its wrapper. The wrapper is looked up with the address
// of object, so object has to be declared before it.
class WrapperValues : public ::testing::Test
{
protected:
    // The cache is static: a wrapper left in it would point to an object destroyed with the
    // fixture, whose address the next test may use again.
    void TearDown() override { CComponent::removeAllCachedComponents(); }

    // Validates as a bound control does, then sets; answers whether the
    // validator accepted the value.
    bool enter(const QString& key, QVariant value)
    {
        // The validator changes value in place, so the setter below gets the clamped number:
        // entering a stroke width of 0.0 sets 0.01.
        if (!wrapper->validateValueForKey(value, key))
            return false;
        wrapper->setValueForKey(value, key);
        return true;
    }

    FakePageObject object;
    CComponent* wrapper = CComponent::componentWithQVComponent(&object);
};

TEST_F(WrapperValues, GradientShadowAndWidthConversions)
{
    // The fill comes first: fillingType does not apply to an object without one, and setting a key
    // that does not apply changes nothing.
    wrapper->setValueForKey(true, QStringLiteral("hasFill"));
    wrapper->setValueForKey(qint64(2), QStringLiteral("fillingType"));
    ASSERT_EQ(object.GetFillingType(), fillTypeLinearGradient);

    // The wrapper speaks in radians, the model does not: pi/2 is stored as 0.75 here, and 0 as
    // 0.25 in the separate angle of the radial gradient below. Reading must give back what was
    // entered.
    ASSERT_TRUE(enter(QStringLiteral("fillGradientAngle"), kPi / 2));
    EXPECT_NEAR(object.GetGradientAngle(), 0.75, 1e-12);
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("fillGradientAngle")).toDouble(), kPi / 2, 1e-12);

    // The model's width is a hundred times the entered one: 0.3 becomes 30.
    ASSERT_TRUE(enter(QStringLiteral("fillGradientLinerWidth"), 0.3));
    EXPECT_NEAR(object.GetGradientWidth(), 30.0, 1e-9);
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("fillGradientLinerWidth")).toDouble(), 0.3, 1e-12);
    // Only the linear gradient has a width; the radial one a radius.
    EXPECT_TRUE(BindingMarker::isNotApplicable(
        wrapper->valueForKey(QStringLiteral("fillGradientRadialRadius"))));

    wrapper->setValueForKey(qint64(3), QStringLiteral("fillingType"));
    ASSERT_TRUE(enter(QStringLiteral("fillGradientAngle"), 0.0));
    EXPECT_NEAR(object.GetGradientRadialAngle(), 0.25, 1e-12);
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("fillGradientAngle")).toDouble(), 0.0, 1e-12);
    EXPECT_TRUE(BindingMarker::isNotApplicable(
        wrapper->valueForKey(QStringLiteral("fillGradientLinerWidth"))));

    wrapper->setValueForKey(true, QStringLiteral("hasShadow"));
    // The shadow angle is mirrored: pi/4 is stored as 2 * pi - pi/4 = 7 * pi/4. Normalising before
    // the comparison lets the model hold any equal angle, such as -pi/4.
    ASSERT_TRUE(enter(QStringLiteral("shadowAngle"), kPi / 4));
    EXPECT_NEAR(QVNormalizeMathAngle(object.GetShadowOffsetAngle()), 7 * kPi / 4, 1e-12);
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("shadowAngle")).toDouble(), kPi / 4, 1e-12);
}

struct Clamp
{
    const char* key;
    QVariant entered;
    double stored; // NaN: the validator refuses the value
};

TEST_F(WrapperValues, ValidatorsClampAndRefuse)
{
    const double refused = std::numeric_limits<double>::quiet_NaN();
    // The type of the entry matters as well as its size: the string "3" is refused though it reads
    // as a number. An angle of 7.0 is wrapped rather than cut off, to 7 - 2 * pi, about 0.717. A
    // side count of 5.7 lies within 3 to 32 and passes unchanged.
    const Clamp cases[] = {
        {"strokeWidth", 0.0, 0.01},
        {"strokeWidth", 3.5, 3.5},
        {"strokeWidth", QStringLiteral("3"), refused},
        {"strokeWidth", std::numeric_limits<double>::quiet_NaN(), refused},
        {"strokeWidth", std::numeric_limits<double>::infinity(), refused},
        {"fillGradientLinerWidth", 1.5, 1.0},
        {"fillGradientLinerWidth", -2.0, -1.0},
        {"rotateAngle", 7.0, 7.0 - 2 * kPi},
        {"smartShapeSideCount", qint64(2), 3.0},
        {"smartShapeSideCount", qint64(40), 32.0},
        {"smartShapeSideCount", 5.7, 5.7},
        {"sizeX", 3.0, 20.0},
        {"sizeX", 300.0, 300.0},
        {"sizeY", -1.0, 5.0},
        {"fillColorOpacity", 1.2, 1.0},
        {"imageTile", 0.5, 1.0},
        {"shadowDistance", -3.0, 0.0},
        {"smartShapeCurveRadius", 2.0, 1.0},
        {"fillColorColor", QStringLiteral("red"), refused},
    };
    for (const Clamp& c : cases) {
        SCOPED_TRACE(c.key);
        QVariant value = c.entered;
        const bool accepted = wrapper->validateValueForKey(value, QString::fromLatin1(c.key));
        if (std::isnan(c.stored)) {
            EXPECT_FALSE(accepted);
        } else {
            ASSERT_TRUE(accepted);
            EXPECT_NEAR(value.toDouble(), c.stored, 1e-12);
        }
    }
}

TEST_F(WrapperValues, ModelValuesAfterEntering)
{
    wrapper->setValueForKey(true, QStringLiteral("hasStroke"));
    ASSERT_TRUE(enter(QStringLiteral("strokeWidth"), 0.0));
    EXPECT_FLOAT_EQ(object.GetStrokeWidth(), 0.01f);
    // Refused values leave the model alone, even when set without validation.
    EXPECT_FALSE(enter(QStringLiteral("strokeWidth"), QStringLiteral("wide")));
    // These two calls go past the validator, so the setter has to turn down the string and the
    // infinity by itself; the width stays at the 0.01 entered above.
    wrapper->setValueForKey(QStringLiteral("wide"), QStringLiteral("strokeWidth"));
    wrapper->setValueForKey(std::numeric_limits<double>::infinity(), QStringLiteral("strokeWidth"));
    EXPECT_FLOAT_EQ(object.GetStrokeWidth(), 0.01f);

    ASSERT_TRUE(enter(QStringLiteral("rotateAngle"), 7.0));
    EXPECT_NEAR(QVNormalizeMathAngle(object.GetAngle()), 7.0 - 2 * kPi, 1e-9);

    // The validator lets 5.7 through, and the fraction is lost only when the value is set: the
    // model ends with 5.
    const std::pair<QVariant, double> sides[] = {{qint64(2), 3}, {qint64(40), 32}, {5.7, 5}};
    for (const auto& [entered, stored] : sides) {
        ASSERT_TRUE(enter(QStringLiteral("smartShapeSideCount"), entered));
        EXPECT_EQ(object.GetSideCount(), stored);
    }
}

TEST_F(WrapperValues, NotApplicableFollowsTheSwitches)
{
    const auto na = [&](const char* key) {
        return BindingMarker::isNotApplicable(wrapper->valueForKey(QString::fromLatin1(key)));
    };
    // The object starts with neither outline nor fill, so their details do not apply; hasImage is
    // a switch itself and still answers.
    EXPECT_TRUE(na("strokeWidth"));
    EXPECT_TRUE(na("strokeColor"));
    EXPECT_TRUE(na("fillingType"));
    EXPECT_TRUE(na("hasImage") == false);
    EXPECT_TRUE(na("imageTinted")); // no picture
    EXPECT_TRUE(na("imageOriginalSize"));
    // Setting a key that does not apply changes nothing.
    wrapper->setValueForKey(4.0, QStringLiteral("strokeWidth"));
    EXPECT_NE(object.GetStrokeWidth(), 4.0f);

    wrapper->setValueForKey(true, QStringLiteral("hasStroke"));
    EXPECT_FALSE(na("strokeWidth"));
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("hasStroke")).typeId(), QMetaType::Bool);
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("strokeStyle")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("strokeColor")).typeId(), QMetaType::QColor);

    object.flips = false;
    EXPECT_TRUE(na("toggleFlipX"));
    object.flips = true;
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("toggleFlipX")), QVariant(true));
    // The key works as a command: an empty value is enough to flip the object, and what is read is
    // whether flipping is possible at all.
    wrapper->setValueForKey(QVariant(), QStringLiteral("toggleFlipX"));
    EXPECT_TRUE(object.IsFlipX());

    object.setEditing(true);
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("canChnageGeometry")), QVariant(false));
}

TEST_F(WrapperValues, FillKindOutsideTheSupportedSetIsIgnored)
{
    // Kind 2, the linear gradient, is left out here, so choosing it must leave the colour fill,
    // whose id is 0.
    object.supported = {fillTypeColor};
    wrapper->setValueForKey(true, QStringLiteral("hasFill"));
    wrapper->setValueForKey(qint64(2), QStringLiteral("fillingType"));
    EXPECT_EQ(object.GetFillingType(), fillTypeColor);
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("supportedFillingTypes")),
              QVariant(QVariantList{qint64(0)}));
}

TEST_F(WrapperValues, DependentKeysAreAnnouncedOnce)
{
    // The spy starts after the wrapper was made and hears only the change below. Turning the
    // outline on makes its details apply, so each of them has to be announced too, but not twice.
    QSignalSpy spy(wrapper, &platform::kvc::PropertyHost::changed);
    wrapper->setValueForKey(true, QStringLiteral("hasStroke"));
    QStringList keys;
    for (const QList<QVariant>& call : spy)
        keys << call.at(0).toString();
    for (const char* key : {"hasStroke", "strokeWidth", "strokeStyle", "strokeColor"})
        EXPECT_EQ(keys.count(QString::fromLatin1(key)), 1) << key;
}

TEST_F(WrapperValues, DefaultShadowAngles)
{
    wrapper->setDefaultShadow();
    EXPECT_TRUE(object.HasShadow());
    // The same mirroring as for an entered angle: the model holds pi/4 and the wrapper reads 2 *
    // pi - pi/4.
    EXPECT_NEAR(QVNormalizeMathAngle(object.GetShadowOffsetAngle()), kPi / 4, 1e-12);
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("shadowAngle")).toDouble(), 7 * kPi / 4, 1e-12);
}

TEST_F(WrapperValues, TiledFillReadsAsMultipleValues)
{
    object.supported = {fillTypeColor, fillTypeImage};
    wrapper->setValueForKey(true, QStringLiteral("hasFill"));
    wrapper->setValueForKey(qint64(1), QStringLiteral("fillingType"));
    // Tiles are set straight in the model; the key then answers with the marker for multiple
    // values though there is only one object.
    object.placing = placingTiles;
    EXPECT_TRUE(BindingMarker::isMultipleValues(wrapper->valueForKey(QStringLiteral("fillImageStyle"))));
}

TEST(ComponentClassLists, OrderAndLabels)
{
    const ComponentClass& lists = CComponent::compClass();
    const auto ids = [](const ChoiceList& list) {
        QList<qint64> result;
        for (const QVariant& entry : list)
            result << entry.toMap().value(QStringLiteral("id")).toLongLong();
        return result;
    };
    EXPECT_EQ(ids(lists.fillingTypes()), (QList<qint64>{0, 2, 3, 1}));
    EXPECT_EQ(ids(lists.fillImageStyles()), (QList<qint64>{1, 0, 2}));
    // An assertion rather than an expectation, because at(23) below needs all 24 entries.
    ASSERT_EQ(lists.strokeStyles().size(), 24);
    EXPECT_EQ(lists.strokeStyles().at(23).toMap().value(QStringLiteral("lname")), QStringLiteral(" "));
    // True adds just the entry 4, right after 0; the order of the others stays the same.
    EXPECT_EQ(ids(ComponentClass::buildImageMergedSourceTypes(true)), (QList<qint64>{0, 4, 1, 3, 2}));
    EXPECT_EQ(ids(ComponentClass::buildImageMergedSourceTypes(false)), (QList<qint64>{0, 1, 3, 2}));
}

} // namespace
