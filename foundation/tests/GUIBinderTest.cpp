// Controls bound through the binder of the inspector, offscreen, against a
// fake front window: a slider, a field and a stepper editing one value, the
// placeholder of disagreeing objects, the angle chain, and labels.

#include "foundation/ui/GUIBinder.h"

#include "foundation/AngleSliderTransformer.h"
#include "foundation/BindingGlue.h"
#include "foundation/CCAngleFormatter.h"
#include "foundation/CCNumberFormatter.h"
#include "foundation/OneOrLastTransformer.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/RadianToDegreeAndNormalizeTransformer.h"
#include "foundation/tests/BindingTestSupport.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/ArrayController.h"
#include "platform/ui/Binder.h"

#include <QApplication>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace bindingtest;

namespace {

class GUIBinderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        documents.mainWCController.setContent(&window);
        a.setWidth(10.0);
        b.setWidth(10.0);
        window.select({ref(&a), ref(&b)}, {ref(&a), ref(&b)});
    }

    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QObject* app() { return platform::kvc::ApplicationContext::shared(); }

    DocumentController documents;
    WindowController window;
    QStringList journal;
    Component a{QStringLiteral("a"), &journal};
    Component b{QStringLiteral("b"), &journal};
    QWidget panel;
};

} // namespace

TEST_F(GUIBinderFixture, SliderFieldAndStepperStayInStep)
{
    auto* label = new QLabel(&panel);
    auto* slider = new QSlider(Qt::Horizontal, &panel);
    auto* field = new QLineEdit(&panel);
    auto* stepper = new QDoubleSpinBox(&panel);
    GUIBinder::bindTo(app(), selCompKey(QStringLiteral(".width")), label, QStringLiteral("Width:"),
                      slider, 0, 100, 5, makeOpt(placeholdersNone, OneOrLastTransformer::shared()),
                      field, CCNumberFormatter::formatterWithFormat(QStringLiteral("0.0")), 0,
                      INFINITY, makeOpt(placeholdersEmptyString, OneOrNoneTransformer::shared()),
                      stepper, 5, false, makeOpt(placeholdersNone, OneOrLastTransformer::shared()));
    panel.show();
    EXPECT_EQ(label->text(), QStringLiteral("Width:"));
    EXPECT_EQ(field->text(), QStringLiteral("10.0"));
    EXPECT_DOUBLE_EQ(stepper->value(), 10.0);
    EXPECT_DOUBLE_EQ(platform::Binder::sliderMaximum(slider), 100.0);
    EXPECT_EQ(slider->value(), 100) << "10 of 0 ... 100 on a track of 1000 steps";
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(slider->tickInterval(), 250);

    type(field, QStringLiteral("40"));
    EXPECT_EQ(a.width(), QVariant(40.0));
    EXPECT_EQ(b.width(), QVariant(40.0));
    EXPECT_EQ(slider->value(), 400);
    EXPECT_DOUBLE_EQ(stepper->value(), 40.0);

    stepper->stepBy(1);
    EXPECT_EQ(b.width(), QVariant(45.0));
    EXPECT_EQ(field->text(), QStringLiteral("45.0"));
    EXPECT_EQ(slider->value(), 450);

    journal.clear();
    slider->setValue(700);
    EXPECT_EQ(field->text(), QStringLiteral("70.0"));
    EXPECT_DOUBLE_EQ(stepper->value(), 70.0);
    EXPECT_EQ(journal,
              (QStringList{"a:will", "b:will", "a:width=70", "b:width=70", "a:did", "b:did"}))
        << "one bracketed write, no echoes from the other controls";

    // A limit of the field is checked before anything is stored.
    type(field, QStringLiteral("-5"));
    EXPECT_EQ(a.width(), QVariant(70.0));
    EXPECT_EQ(field->text(), QStringLiteral("70.0"));
}

TEST_F(GUIBinderFixture, DisagreeingObjectsShowThePlaceholder)
{
    auto* field = new QLineEdit(&panel);
    auto* stepper = new QDoubleSpinBox(&panel);
    stepper->setDecimals(3);
    auto options = makeOpt(placeholdersEmptyString, OneOrNoneTransformer::shared());
    options.multipleValuesPlaceholder = QStringLiteral("Multiple");
    GUIBinder::bindTo(
        app(), selCompKey(QStringLiteral(".width")), nullptr, QString(), nullptr, 0, 0, 0, {},
        field, CCNumberFormatter::formatterWithFormat(QStringLiteral("0.0")), -INFINITY, 100,
        options, stepper, 1, false, makeOpt(placeholdersNone, OneOrLastTransformer::shared()));
    // The field's formatter has no lower limit; the stepper keeps -infinity.
    auto* formatter = qobject_cast<CCNumberFormatter*>(platform::kvc::Formatter::of(field));
    ASSERT_NE(formatter, nullptr);
    EXPECT_FALSE(formatter->minimum().isValid());
    EXPECT_EQ(formatter->maximum(), QVariant(100.0));
    EXPECT_EQ(stepper->minimum(), -INFINITY);
    EXPECT_EQ(stepper->maximum(), 100.0);

    b.setValueForKey(12.5, QStringLiteral("width"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Multiple"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_DOUBLE_EQ(stepper->value(), 12.5) << "the stepper holds the last object's value";

    // Typing one value gives it to both.
    panel.show();
    type(field, QStringLiteral("20"));
    EXPECT_EQ(a.width(), QVariant(20.0));
    EXPECT_EQ(field->text(), QStringLiteral("20.0"));

    // Without a front window nothing can be edited.
    documents.mainWCController.setContent(nullptr);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(stepper->isEnabled());
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(GUIBinderFixture, AngleControlsShowTheTurnTheUserReads)
{
    a.setRotateAngle(M_PI / 2);
    b.setRotateAngle(M_PI / 2);
    auto* dial = new QDial(&panel);
    auto* field = new QLineEdit(&panel);
    GUIBinder::bindTo(
        app(), selComp2Key(QStringLiteral(".rotateAngle")), nullptr, QString(), dial, 0, 360, 0,
        makeOpt(placeholdersNone, OneOrLastTransformer::shared(), AngleSliderTransformer::shared(),
                RadianToDegreeAndNormalizeTransformer::shared()),
        field, new CCAngleFormatter, -INFINITY, INFINITY,
        makeOpt(placeholdersEmptyString, OneOrNoneTransformer::shared(),
                RadianToDegreeAndNormalizeTransformer::shared()),
        nullptr, 0, false, {});
    panel.show();
    EXPECT_EQ(field->text(), QStringLiteral("270.0") + QChar(0x00B0));
    // The dial shows the angle plus a quarter turn: 180 degrees of 360.
    EXPECT_EQ(dial->value(), 500);
    EXPECT_TRUE(dial->wrapping());
    EXPECT_EQ(dial->pageStep(), 125) << "45 degrees";

    type(field, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(a.rotateAngle().toDouble(), 11 * M_PI / 6) << "30 degrees shown is -30 stored";
    type(field, QStringLiteral("-90"));
    EXPECT_DOUBLE_EQ(a.rotateAngle().toDouble(), M_PI / 2);
    EXPECT_EQ(field->text(), QStringLiteral("270.0") + QChar(0x00B0));
}

TEST_F(GUIBinderFixture, PopUpShowsNamesAndStoresIds)
{
    platform::kvc::ArrayController styles({
        QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("lname"), QStringLiteral("Solid")}},
        QVariantMap{{QStringLiteral("id"), 3},
                    {QStringLiteral("lname"), QStringLiteral("Dashed")},
                    {QStringLiteral("lname2"), QStringLiteral("- - -")}},
    });
    a.setTextAlignment(3);
    b.setTextAlignment(0);
    auto* label = new QLabel(&panel);
    auto* popUp = new QComboBox(&panel);
    GUIBinder::bindTo(app(), selCompKey(QStringLiteral(".textAlignment")), label,
                      lableFor(QStringLiteral("Style"), typeOfLabelField), popUp, &styles,
                      makeOpt(placeholdersMinusOne, OneOrNoneTransformer::shared()));
    EXPECT_EQ(label->text(), QStringLiteral("Style:"));
    ASSERT_EQ(popUp->count(), 2);
    EXPECT_EQ(popUp->itemText(1), QStringLiteral("Dashed"));
    EXPECT_EQ(popUp->currentIndex(), -1) << "disagreeing objects select no entry";

    popUp->setCurrentIndex(1);
    emit popUp->activated(1);
    EXPECT_EQ(a.textAlignment(), QVariant(3));
    EXPECT_EQ(b.textAlignment(), QVariant(3));
    EXPECT_EQ(popUp->currentIndex(), 1);

    // Other columns of the list can name the entries.
    auto* other = new QComboBox(&panel);
    GUIBinder::bindTo(app(), selCompKey(QStringLiteral(".textAlignment")), nullptr, QString(),
                      other, &styles, makeOpt(placeholdersMinusOne, OneOrNoneTransformer::shared()),
                      QStringLiteral("id"), QStringLiteral("lname2"));
    EXPECT_EQ(other->itemText(1), QStringLiteral("- - -"));
    EXPECT_EQ(other->currentIndex(), 1);
}

TEST(GUIBinderLabels, HeadersAreBoldAndClipped)
{
    QLabel header, field;
    setLable(lableFor(QStringLiteral("Size"), typeOfLabelHeader), &header);
    setLable(lableFor(QStringLiteral("Width"), typeOfLabelField), &field);
    EXPECT_TRUE(header.font().bold());
    EXPECT_EQ(header.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    EXPECT_EQ(header.text().size(), 54);
    EXPECT_FALSE(field.font().bold());
    EXPECT_EQ(field.text(), QStringLiteral("Width:"));
}
