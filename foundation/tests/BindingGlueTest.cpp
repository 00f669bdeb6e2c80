// Label suffixes, the key paths to the front window, binding options and the
// validators of bound numbers.

#include "foundation/BindingGlue.h"

#include "foundation/AngleSliderTransformer.h"
#include "foundation/ConveyorTransformer.h"
#include "foundation/GUIBinderValidation.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/tests/BindingTestSupport.h"
#include "platform/kvc/BindingMarker.h"

#include <QColor>
#include <QGuiApplication>
#include <cmath>
#include <gtest/gtest.h>

using platform::kvc::BindingMarker;

TEST(BindingGlue, LabelSuffixes)
{
    EXPECT_EQ(lableFor(QStringLiteral("Width"), typeOfLabelField), QStringLiteral("Width:"));
    EXPECT_EQ(lableFor(QStringLiteral("Browse"), typeOfLabelEllipsis),
              QStringLiteral("Browse") + QChar(0x2026));
    const QString header = lableFor(QStringLiteral("Size"), typeOfLabelHeader);
    EXPECT_EQ(header.size(), 4 + 50);
    EXPECT_EQ(header.mid(4, 1), QStringLiteral(" "));
    EXPECT_EQ(header.mid(5), QString(49, QChar(0x2500)));
    EXPECT_EQ(lableFor(QStringLiteral("Plain"), typeOfLabel(7)), QStringLiteral("Plain"));
}

TEST(BindingGlue, KeyPathBuilders)
{
    const QString base = QStringLiteral(
        "delegate.mainWCController.selection.selectedComponentsController.selectedObjects");
    EXPECT_EQ(selCompKey(), base);
    EXPECT_EQ(selCompKey(QStringLiteral(".hasFill")), base + QStringLiteral(".hasFill"));
    EXPECT_EQ(selComp2Key(QStringLiteral(".sizeX")),
              QStringLiteral("delegate.mainWCController.selection.selectedComponents2Controller."
                             "selectedObjects.sizeX"));
    EXPECT_EQ(mainWCKey(QStringLiteral(".currentSide")),
              QStringLiteral("delegate.mainWCController.selection.currentSide"));
    EXPECT_EQ(mainWCKey(QString()), QStringLiteral("delegate.mainWCController.selection"));
    EXPECT_EQ(mainWCKey(), QStringLiteral("delegate.mainWCController.content"));

    // A lone "." is a caller's mistake: logged, and the path is still answered.
    bindingtest::LogCapture log;
    EXPECT_EQ(selCompKey(QStringLiteral(".")), base + QStringLiteral("."));
    EXPECT_EQ(mainWCKey(QStringLiteral(".")),
              QStringLiteral("delegate.mainWCController.selection."));
    EXPECT_EQ(log.messages.size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("names no key")));
}

TEST(BindingGlue, MarkersAndTheApplicationName)
{
    EXPECT_FALSE(nilInsteadOfMarker(BindingMarker::multipleValues()).isValid());
    EXPECT_FALSE(nilInsteadOfMarker(BindingMarker::noSelection()).isValid());
    EXPECT_FALSE(nilInsteadOfMarker(BindingMarker::notApplicable()).isValid());
    EXPECT_EQ(nilInsteadOfMarker(0), QVariant(0));

    const QString previous = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Plenwick Pro"));
    EXPECT_EQ(formatWithAppName(QStringLiteral("About %@")), QStringLiteral("About Plenwick Pro"));
    EXPECT_EQ(formatWithAppName(QStringLiteral("Quit")), QStringLiteral("Quit"));
    {
        // The information dictionary's name comes first.
        bindingtest::FakeEnvironment environment;
        environment.completeName = QStringLiteral("Plenwick 5 Deluxe");
        EXPECT_EQ(formatWithAppName(QStringLiteral("Hide %@")),
                  QStringLiteral("Hide Plenwick 5 Deluxe"));
    }
    QGuiApplication::setApplicationDisplayName(previous);
}

TEST(BindingGlue, OptionsCarryPlaceholdersAndTheTransformerChain)
{
    const auto none = OneOrNoneTransformer::shared();
    const auto angle = AngleSliderTransformer::shared();

    auto single = makeOpt(placeholdersEmptyString, none);
    EXPECT_EQ(single.valueTransformer, none) << "one transformer is used as it is";
    for (const QVariant& p : {single.multipleValuesPlaceholder, single.noSelectionPlaceholder,
                              single.notApplicablePlaceholder, single.nullPlaceholder}) {
        EXPECT_EQ(p.typeId(), QMetaType::QString);
        EXPECT_TRUE(p.toString().isEmpty());
    }

    auto chain = makeOpt(placeholdersMinusOne, none, nullptr, angle);
    auto* conveyor = dynamic_cast<const ConveyorTransformer*>(chain.valueTransformer.get());
    ASSERT_NE(conveyor, nullptr);
    ASSERT_EQ(conveyor->transformers().size(), 2u);
    EXPECT_EQ(conveyor->transformers().at(0), none);
    EXPECT_EQ(conveyor->transformers().at(1), angle);
    EXPECT_EQ(chain.noSelectionPlaceholder, QVariant(-1));

    auto empty = makeOpt(placeholdersNone);
    ASSERT_NE(empty.valueTransformer, nullptr);
    EXPECT_EQ(empty.valueTransformer->transformedValue(3), QVariant(3));
    EXPECT_FALSE(empty.multipleValuesPlaceholder.isValid());

    EXPECT_EQ(makeOpt(placeholdersWhiteColor).nullPlaceholder.value<QColor>(), QColor(Qt::white));
}

TEST(BindingGlue, Validators)
{
    struct Case
    {
        QVariant in;
        bool accepted;
        QVariant out;
    } minMax[] = {
        {100, true, 72.0},
        {-1, true, 0.0},
        {10, true, 10},
        {QStringLiteral("10"), false, QStringLiteral("10")},
        {QVariant(), false, QVariant()},
    };
    for (const Case& c : minMax) {
        QVariant value = c.in;
        EXPECT_EQ(GUIBinderValidation::validateMinMax(&value, nullptr, 0, 72), c.accepted);
        EXPECT_EQ(value, c.out);
        EXPECT_EQ(value.typeId(), c.out.typeId());
    }
    EXPECT_TRUE(GUIBinderValidation::validateMinMax(nullptr, nullptr, 0, 1));

    QVariant angle = -M_PI / 2;
    EXPECT_TRUE(GUIBinderValidation::validateAngle(&angle, nullptr));
    EXPECT_DOUBLE_EQ(angle.toDouble(), 3 * M_PI / 2);
    QVariant full = 2 * M_PI;
    EXPECT_TRUE(GUIBinderValidation::validateAngle(&full, nullptr));
    EXPECT_DOUBLE_EQ(full.toDouble(), 0.0);
    QVariant text = QStringLiteral("90");
    QString error = QStringLiteral("untouched");
    EXPECT_FALSE(GUIBinderValidation::validateAngle(&text, &error));
    EXPECT_EQ(text, QVariant(QStringLiteral("90")));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_TRUE(GUIBinderValidation::validateAngle(nullptr, nullptr));
}
