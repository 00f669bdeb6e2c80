// Controls bound to key paths, driven offscreen: what they show for values,
// markers and placeholders, what the user's actions store, and that the
// binder's own updates never travel back.

#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/Formatter.h"
#include "platform/kvc/ObjectController.h"
#include "platform/tests/KvcTestObjects.h"
#include "platform/ui/Binder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::kvc;
using kvctest::Shape;

namespace {

// Shows numbers with two decimals and "px"; reads any number.
class TwoDecimals : public Formatter
{
public:
    QString stringForObjectValue(const QVariant& value) const override
    {
        return QString::number(value.toDouble(), 'f', 2) + QStringLiteral(" px");
    }
    bool getObjectValue(QVariant* value, const QString& text, QString*) const override
    {
        bool ok = false;
        const double d = QString(text).remove(QStringLiteral("px")).trimmed().toDouble(&ok);
        if (ok)
            *value = d;
        return ok;
    }
};

// Passes values through but refuses to store anything.
class OneWay : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override { return value; }
};

void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

TEST(KvcBinder, FieldShowsThroughItsFormatterAndStoresWhatIsTyped)
{
    Shape shape;
    shape.setWidth(2.5);
    QWidget window;
    auto* field = new QLineEdit(&window);
    Formatter::attach(field, new TwoDecimals);
    Binder::bind(field, QStringLiteral("value"), &shape, QStringLiteral("width"));
    window.show();
    EXPECT_EQ(field->text(), QStringLiteral("2.50 px"));

    type(field, QStringLiteral("4"));
    EXPECT_EQ(shape.width(), QVariant(4.0));
    EXPECT_EQ(field->text(), QStringLiteral("4.00 px"));

    // The validator clamps; the field shows what the model kept.
    type(field, QStringLiteral("-3"));
    EXPECT_EQ(shape.width(), QVariant(0.0));
    EXPECT_EQ(field->text(), QStringLiteral("0.00 px"));

    // Unreadable text is refused and the model's value comes back.
    const int sets = shape.widthSets;
    type(field, QStringLiteral("wide"));
    EXPECT_EQ(shape.widthSets, sets);
    EXPECT_EQ(field->text(), QStringLiteral("0.00 px"));

    // Leaving the field without typing stores nothing.
    field->setFocus();
    field->clearFocus();
    EXPECT_EQ(shape.widthSets, sets);

    shape.setValueForKey(7.0, QStringLiteral("width"));
    EXPECT_EQ(field->text(), QStringLiteral("7.00 px"));
}

TEST(KvcBinder, MarkersShowPlaceholdersAndDisableWhereNothingCanBeEdited)
{
    ObjectController controller;
    QLineEdit field;
    BindingOptions options;
    options.multipleValuesPlaceholder = QStringLiteral("Multiple");
    options.noSelectionPlaceholder = QStringLiteral("None");
    Binder::bind(&field, QStringLiteral("value"), &controller, QStringLiteral("selection.child"),
                 options);
    EXPECT_FALSE(field.isEnabled());
    EXPECT_EQ(field.placeholderText(), QStringLiteral("None"));
    EXPECT_TRUE(field.text().isEmpty());

    Shape shape;
    controller.setContent(&shape);
    shape.setValueForKey(BindingMarker::multipleValues(), QStringLiteral("child"));
    EXPECT_TRUE(field.isEnabled()) << "disagreeing objects can still be given one value";
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Multiple"));

    shape.setValueForKey(BindingMarker::notApplicable(), QStringLiteral("child"));
    EXPECT_FALSE(field.isEnabled());

    shape.setValueForKey(QStringLiteral("text"), QStringLiteral("child"));
    EXPECT_TRUE(field.isEnabled());
    EXPECT_EQ(field.text(), QStringLiteral("text"));
    EXPECT_TRUE(field.placeholderText().isEmpty());
}

TEST(KvcBinder, SliderAndSpinBoxStayInStepWithoutEchoes)
{
    Shape shape;
    shape.setWidth(25.0);
    QSlider slider(Qt::Horizontal);
    QDoubleSpinBox spin;
    spin.setRange(0, 100);
    Binder::setSliderRange(&slider, 0, 100, 1000);
    Binder::bind(&slider, QStringLiteral("value"), &shape, QStringLiteral("width"));
    Binder::bind(&spin, QStringLiteral("value"), &shape, QStringLiteral("width"));
    EXPECT_EQ(slider.value(), 250);
    EXPECT_DOUBLE_EQ(spin.value(), 25.0);
    const int sets = shape.widthSets;

    slider.setValue(500); // what a drag does
    EXPECT_DOUBLE_EQ(shape.width().toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(spin.value(), 50.0);
    EXPECT_EQ(shape.widthSets, sets + 1) << "the spin box's update was not stored again";

    spin.stepBy(5);
    EXPECT_DOUBLE_EQ(shape.width().toDouble(), 55.0);
    EXPECT_EQ(slider.value(), 550);
    EXPECT_EQ(shape.widthSets, sets + 2);
}

TEST(KvcBinder, ActionsFlipTheirStateAndFollowEnabledAndHiddenBindings)
{
    Shape shape;
    QAction item;
    item.setCheckable(true);
    Binder::bind(&item, QStringLiteral("value"), &shape, QStringLiteral("hasFill"));
    Binder::bind(&item, QStringLiteral("enabled"), &shape, QStringLiteral("fillingType"));
    Binder::bind(&item, QStringLiteral("hidden"), &shape, QStringLiteral("announcing"));
    EXPECT_FALSE(item.isChecked());
    EXPECT_FALSE(item.isEnabled()) << "fillingType 0 is false";

    shape.setValueForKey(1, QStringLiteral("fillingType"));
    EXPECT_TRUE(item.isEnabled());
    item.trigger();
    EXPECT_EQ(shape.hasFill(), QVariant(true));
    EXPECT_TRUE(item.isChecked());
    item.trigger();
    EXPECT_EQ(shape.hasFill(), QVariant(false));

    shape.setValueForKey(BindingMarker::notApplicable(), QStringLiteral("hasFill"));
    EXPECT_FALSE(item.isEnabled());

    EXPECT_TRUE(item.isVisible());
    shape.setValueForKey(true, QStringLiteral("announcing"));
    EXPECT_FALSE(item.isVisible());
}

TEST(KvcBinder, OneWayTransformersNeverStore)
{
    Shape shape;
    QCheckBox box;
    BindingOptions options;
    options.valueTransformer = std::make_shared<OneWay>();
    Binder::bind(&box, QStringLiteral("value"), &shape, QStringLiteral("hasFill"), options);
    box.click();
    EXPECT_EQ(shape.hasFill(), QVariant(false));
    EXPECT_FALSE(box.isChecked()) << "the box shows the model again";
}

TEST(KvcBinder, PopUpAndRadioMenuShowChoicesAndStoreTheChosenId)
{
    Shape shape;
    shape.setFillingType(4);
    Shape choices;
    choices.setChild(QVariantList{
        QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("lname"), QStringLiteral("Left")}},
        QVariantMap{{QStringLiteral("id"), 4},
                    {QStringLiteral("lname"), QStringLiteral("Justify")}}});

    QComboBox combo;
    QMenu menu;
    for (QObject* control : {static_cast<QObject*>(&combo), static_cast<QObject*>(&menu)}) {
        Binder::bind(control, QStringLiteral("content"), &choices, QStringLiteral("child"));
        Binder::bind(control, QStringLiteral("contentObjects"), &choices,
                     QStringLiteral("child.id"));
        Binder::bind(control, QStringLiteral("contentValues"), &choices,
                     QStringLiteral("child.lname"));
        BindingOptions options;
        options.multipleValuesPlaceholder = -1;
        Binder::bind(control, QStringLiteral("selectedObject"), &shape,
                     QStringLiteral("fillingType"), options);
    }
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Justify"));
    EXPECT_EQ(combo.currentIndex(), 1);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions().at(1)->isChecked());
    EXPECT_FALSE(menu.actions().at(0)->isChecked());

    menu.actions().at(0)->trigger();
    EXPECT_EQ(shape.fillingType(), QVariant(0));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(menu.actions().at(0)->isChecked());

    combo.setCurrentIndex(1);
    emit combo.activated(1);
    EXPECT_EQ(shape.fillingType(), QVariant(4));
    EXPECT_TRUE(menu.actions().at(1)->isChecked());

    shape.setValueForKey(BindingMarker::multipleValues(), QStringLiteral("fillingType"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(menu.actions().at(0)->isChecked() || menu.actions().at(1)->isChecked());
}

TEST(KvcBinder, EnabledOfAnotherControlCanBeFollowed)
{
    Shape shape;
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* stepper = new QDoubleSpinBox(&window);
    Binder::bind(field, QStringLiteral("enabled"), &shape, QStringLiteral("hasFill"));
    Binder::bind(stepper, QStringLiteral("enabled"), field, QStringLiteral("enabled"));
    EXPECT_FALSE(stepper->isEnabled());
    shape.setValueForKey(true, QStringLiteral("hasFill"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(stepper->isEnabled());
}

TEST(KvcBinder, BindingsEndWithTheirControl)
{
    Shape shape;
    {
        QLabel label;
        Binder::bind(&label, QStringLiteral("value"), &shape, QStringLiteral("width"));
        EXPECT_TRUE(Binder::isBound(&label, QStringLiteral("value")));
        EXPECT_EQ(Binder::keyPathOf(&label, QStringLiteral("value")), QStringLiteral("width"));
        EXPECT_EQ(label.text(), QStringLiteral("1"));
    }
    shape.setValueForKey(3.0, QStringLiteral("width")); // nobody left to tell
    EXPECT_EQ(shape.width(), QVariant(3.0));

    // And a control outlives the object it was bound to.
    QLabel label;
    {
        Shape gone;
        gone.setWidth(2.0);
        Binder::bind(&label, QStringLiteral("value"), &gone, QStringLiteral("width"));
        EXPECT_EQ(label.text(), QStringLiteral("2"));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(label.text().isEmpty());
}
