// The value transformers of bound controls, forward and back, with the
// values that are not numbers and the edges of the slider mappings.

#include "foundation/AngleSliderTransformer.h"
#include "foundation/AreAllYESTransformer.h"
#include "foundation/BoolTitleTransformer.h"
#include "foundation/ContentNOTransformer.h"
#include "foundation/ContentYESTransformer.h"
#include "foundation/ConveyorTransformer.h"
#include "foundation/CoreHelpers.h"
#include "foundation/InStringTransformer.h"
#include "foundation/IsEqualTransformer.h"
#include "foundation/OneOrLastTransformer.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/RadianToDegreeAndNormalizeTransformer.h"
#include "foundation/StrokSliderTransformer.h"
#include "platform/kvc/BindingMarker.h"

#include <QVariantMap>
#include <cmath>
#include <gtest/gtest.h>

using platform::kvc::BindingMarker;

namespace {

QVariant summary(const QVariant& value, bool multiple)
{
    return QVariantMap{{QStringLiteral("value"), value},
                       {QStringLiteral("multipleValue"), multiple ? yes : no}};
}

// Records what it saw, so the order of a chain shows.
class Tag : public platform::kvc::ValueTransformer
{
public:
    explicit Tag(QString tag) : m_tag(std::move(tag)) {}
    QVariant transformedValue(const QVariant& v) const override
    {
        return QString(v.toString() + m_tag);
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& v) const override
    {
        return QString(v.toString() + m_tag.toUpper());
    }

private:
    QString m_tag;
};

} // namespace

TEST(Transformer, SummaryReaders)
{
    const auto last = OneOrLastTransformer::shared();
    const auto none = OneOrNoneTransformer::shared();
    EXPECT_EQ(last->transformedValue(summary(5, true)), QVariant(5));
    EXPECT_TRUE(BindingMarker::isNoSelection(last->transformedValue(5)));
    EXPECT_TRUE(BindingMarker::isNoSelection(last->transformedValue(BindingMarker::noSelection())));
    EXPECT_EQ(none->transformedValue(summary(5, false)), QVariant(5));
    EXPECT_TRUE(BindingMarker::isMultipleValues(none->transformedValue(summary(5, true))));
    EXPECT_TRUE(BindingMarker::isNoSelection(none->transformedValue(QStringLiteral("x"))));
    EXPECT_EQ(OneOrLastTransformer::shared(), last) << "one shared instance";
    for (const platform::kvc::ValueTransformer* t :
         {static_cast<const platform::kvc::ValueTransformer*>(last.get()),
          static_cast<const platform::kvc::ValueTransformer*>(none.get())}) {
        EXPECT_TRUE(t->allowsReverseTransformation());
        EXPECT_EQ(t->reverseTransformedValue(7), QVariant(7));
    }
}

TEST(Transformer, ContentFlags)
{
    struct Case
    {
        QVariant in;
        bool contentYes, contentNo;
    } cases[] = {
        {summary(true, false), true, false},
        {summary(false, false), false, true},
        {summary(true, true), true, true},
        {summary(1, false), true, false},
        {summary(0, false), false, true},
        {summary(QStringLiteral("YES"), false), false, false},
        {BindingMarker::noSelection(), false, false},
        {QVariant(true), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentYESTransformer::shared()->transformedValue(c.in), QVariant(c.contentYes));
        EXPECT_EQ(ContentNOTransformer::shared()->transformedValue(c.in), QVariant(c.contentNo));
        // The name promises otherwise, but the bindings rely on this answer.
        EXPECT_EQ(AreAllYESTransformer::shared()->transformedValue(c.in), QVariant(c.contentNo));
    }
}

TEST(Transformer, EqualityTitleAndText)
{
    const auto one = IsEqualTransformer::transformerWithObject(1);
    EXPECT_EQ(one->transformedValue(1.0), QVariant(true));
    EXPECT_EQ(one->transformedValue(true), QVariant(true));
    EXPECT_EQ(one->transformedValue(2), QVariant(false));
    EXPECT_EQ(one->transformedValue(QStringLiteral("1")), QVariant(false));
    EXPECT_EQ(IsEqualTransformer().transformedValue(QVariant()), QVariant(false));
    EXPECT_FALSE(one->allowsReverseTransformation());

    const auto title = BoolTitleTransformer::trasformerWithYesState(QStringLiteral("Hide"),
                                                                    QStringLiteral("Show"));
    EXPECT_EQ(title->transformedValue(true), QVariant(QStringLiteral("Hide")));
    EXPECT_EQ(title->transformedValue(QStringLiteral("yes")), QVariant(QStringLiteral("Hide")));
    EXPECT_EQ(title->transformedValue(0), QVariant(QStringLiteral("Show")));
    EXPECT_EQ(title->transformedValue(QVariant()), QVariant(QStringLiteral("Show")));
    EXPECT_EQ(title->transformedValue(summary(true, false)), QVariant(QStringLiteral("Show")))
        << "a dictionary has no truth";

    const auto column =
        InStringTransformer::transformerWithFormat(QStringLiteral("Column: %@ (100%%)"));
    EXPECT_EQ(column->transformedValue(3), QVariant(QStringLiteral("Column: 3 (100%)")));
    EXPECT_EQ(column->transformedValue(2.5), QVariant(QStringLiteral("Column: 2.5 (100%)")));
    EXPECT_EQ(column->transformedValue(QStringLiteral("B")),
              QVariant(QStringLiteral("Column: B (100%)")));
    EXPECT_FALSE(column->transformedValue(BindingMarker::multipleValues()).isValid());
}

TEST(Transformer, Angles)
{
    const auto degrees = RadianToDegreeAndNormalizeTransformer::shared();
    EXPECT_DOUBLE_EQ(degrees->transformedValue(M_PI / 2).toDouble(), 270.0);
    EXPECT_DOUBLE_EQ(degrees->transformedValue(0.0).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(degrees->transformedValue(-M_PI / 2).toDouble(), 90.0);
    EXPECT_DOUBLE_EQ(degrees->reverseTransformedValue(90.0).toDouble(), 3 * M_PI / 2);
    EXPECT_DOUBLE_EQ(degrees->reverseTransformedValue(-90).toDouble(), M_PI / 2);
    EXPECT_FALSE(degrees->transformedValue(QStringLiteral("90")).isValid());
    EXPECT_FALSE(degrees->reverseTransformedValue(BindingMarker::noSelection()).isValid());
    // A marker handed on by an earlier link of a chain stays a marker.
    EXPECT_TRUE(BindingMarker::isNotApplicable(degrees->transformedValue(BindingMarker::notApplicable())));

    const auto slider = AngleSliderTransformer::shared();
    EXPECT_DOUBLE_EQ(slider->transformedValue(0.0).toDouble(), -M_PI / 2);
    EXPECT_DOUBLE_EQ(slider->transformedValue(M_PI).toDouble(), -3 * M_PI / 2);
    EXPECT_DOUBLE_EQ(slider->reverseTransformedValue(slider->transformedValue(1.25)).toDouble(),
                     1.25);
    EXPECT_FALSE(slider->transformedValue(QVariant()).isValid());
}

TEST(Transformer, StrokeSliderPositions)
{
    const auto stroke = StrokSliderTransformer::shared();
    struct Case
    {
        double width, position;
    } forward[] = {{1, 2}, {0.25, 0}, {8, 5}, {0.5, 1}, {3, 4}, {0, 0}, {-2, 0}};
    for (const Case& c : forward)
        EXPECT_EQ(stroke->transformedValue(c.width).toDouble(), c.position) << c.width;
    EXPECT_FALSE(stroke->transformedValue(std::nan("")).isValid());
    EXPECT_FALSE(stroke->transformedValue(QStringLiteral("1")).isValid());

    EXPECT_DOUBLE_EQ(stroke->reverseTransformedValue(3).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(stroke->reverseTransformedValue(0).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(stroke->reverseTransformedValue(2.9).toDouble(), 1.0) << "whole part";
    EXPECT_DOUBLE_EQ(stroke->reverseTransformedValue(1e300).toDouble(), INFINITY);
    EXPECT_FALSE(stroke->reverseTransformedValue(INFINITY).isValid());
    EXPECT_FALSE(stroke->reverseTransformedValue(QVariant()).isValid());
}

TEST(Transformer, ConveyorOrder)
{
    const auto a = std::make_shared<Tag>(QStringLiteral("a"));
    const auto b = std::make_shared<Tag>(QStringLiteral("b"));
    const auto chain = ConveyorTransformer::transformerWithTransformers({a, nullptr, b});
    EXPECT_EQ(chain->transformers().size(), 2u);
    EXPECT_EQ(chain->transformedValue(QStringLiteral("v")), QVariant(QStringLiteral("vab")));
    EXPECT_EQ(chain->reverseTransformedValue(QStringLiteral("v")), QVariant(QStringLiteral("vBA")));
    EXPECT_TRUE(chain->allowsReverseTransformation());

    const ConveyorTransformer empty;
    EXPECT_EQ(empty.transformedValue(4), QVariant(4));
    EXPECT_EQ(empty.reverseTransformedValue(4), QVariant(4));

    // A chain with a one-way member cannot store values.
    const auto guarded = ConveyorTransformer::transformerWithTransformers(
        {OneOrNoneTransformer::shared(), IsEqualTransformer::transformerWithObject(1)});
    EXPECT_FALSE(guarded->allowsReverseTransformation());
    EXPECT_EQ(guarded->transformedValue(summary(1, false)), QVariant(true));
    EXPECT_EQ(guarded->transformedValue(summary(1, true)), QVariant(false));
}
