#include "foundation/ui/GUIBinder.h"

#include "foundation/CCNumberFormatter.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/Formatter.h"
#include "platform/ui/Binder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDial>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <cmath>
#include <limits>

namespace {

// The steps of a slider's track: fine enough for a smooth drag.
constexpr int kSliderSteps = 1000;

int clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

} // namespace

void setLable(const QString& label, QObject* control)
{
    if (!control || label.isEmpty())
        return;
    const bool header = label.endsWith(QChar(0x2500));
    if (auto* widget = qobject_cast<QWidget*>(control)) {
        auto* text = qobject_cast<QLabel*>(widget);
        if (header && !(text && text->wordWrap())) {
            QSizePolicy policy = widget->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            widget->setSizePolicy(policy);
        }
        if (header) {
            QFont font = QApplication::font(widget);
            font.setBold(true);
            widget->setFont(font);
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(label);
    else if (auto* text = qobject_cast<QLabel*>(control))
        text->setText(label);
    else if (auto* field = qobject_cast<QLineEdit*>(control))
        field->setText(label);
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        box->setTitle(label);
    else if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(label);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(label);
}

void GUIBinder::bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QObject* control,
                       const platform::kvc::BindingOptions& options)
{
    if (label && !title.isEmpty())
        setLable(title, label);
    if (control)
        platform::Binder::bind(control, QStringLiteral("value"), object, keyPath, options);
}

void GUIBinder::bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QObject* control,
                       platform::kvc::ArrayController* content,
                       const platform::kvc::BindingOptions& options, const QString& objectsKey,
                       const QString& valuesKey)
{
    setLable(title, label);
    if (!control)
        return;
    // Our pop-ups never enable their items on their own: nothing to switch off.
    using platform::Binder;
    Binder::bind(control, QStringLiteral("content"), content, QStringLiteral("content"));
    Binder::bind(control, QStringLiteral("contentObjects"), content,
                 QStringLiteral("content.%1").arg(objectsKey));
    Binder::bind(control, QStringLiteral("contentValues"), content,
                 QStringLiteral("content.%1").arg(valuesKey));
    Binder::bind(control, QStringLiteral("selectedObject"), object, keyPath, options);
}

void GUIBinder::bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QObject* control,
                       platform::kvc::ArrayController* content,
                       const platform::kvc::BindingOptions& options)
{
    bindTo(object, keyPath, label, title, control, content, options, QStringLiteral("id"),
           QStringLiteral("lname"));
}

void GUIBinder::bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QAbstractSlider* slider, double slMin, double slMax,
                       int numberOfTickMarks, const platform::kvc::BindingOptions& slOptions,
                       QLineEdit* textFiled, platform::kvc::Formatter* formatter, double teMin,
                       double teMax, const platform::kvc::BindingOptions& tfOptions,
                       QAbstractSpinBox* stepper, double increment, bool valueWraps,
                       const platform::kvc::BindingOptions& stOptions)
{
    using platform::Binder;
    const QString value = QStringLiteral("value");
    setLable(title, label);

    if (slider) {
        // The range first, so that the first value shown lands on the track.
        Binder::setSliderRange(slider, slMin, slMax, kSliderSteps);
        Binder::bind(slider, value, object, keyPath, slOptions);
        if (auto* dial = qobject_cast<QDial*>(slider)) {
            const double span = slMax - slMin;
            if (span > 0)
                dial->setPageStep(std::max(1, int(std::lround(45.0 / span * kSliderSteps))));
            dial->setWrapping(true);
        } else if (auto* linear = qobject_cast<QSlider*>(slider)) {
            if (numberOfTickMarks > 0) {
                linear->setTickPosition(QSlider::TicksBelow);
                linear->setTickInterval(numberOfTickMarks > 1
                                            ? std::max(1, kSliderSteps / (numberOfTickMarks - 1))
                                            : kSliderSteps);
            } else {
                linear->setTickPosition(QSlider::NoTicks);
            }
        }
    }

    if (textFiled) {
        Binder::bind(textFiled, value, object, keyPath, tfOptions);
        if (formatter) {
            platform::kvc::Formatter::attach(textFiled, formatter);
            if (auto* number = qobject_cast<CCNumberFormatter*>(formatter)) {
                number->setMinimum(std::isinf(teMin) && teMin < 0 ? QVariant() : QVariant(teMin));
                number->setMaximum(std::isinf(teMax) && teMax > 0 ? QVariant() : QVariant(teMax));
            }
        }
        Binder::refresh(textFiled);
    }

    if (stepper) {
        // Configure before binding: a spin box clamps its value to new limits
        // and says so, which must not reach the model.
        Binder::unbind(stepper, value);
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(stepper)) {
            spin->setSingleStep(increment);
            spin->setRange(teMin, teMax);
        } else if (auto* spin = qobject_cast<QSpinBox*>(stepper)) {
            spin->setSingleStep(std::max(1, clampToInt(std::round(increment))));
            spin->setRange(clampToInt(teMin), clampToInt(teMax));
        }
        stepper->setWrapping(valueWraps);
        Binder::bind(stepper, value, object, keyPath, stOptions);
    }
}
