#pragma once

// Binds the controls of the inspector and the dialogs in one call each: a
// label and a control, a label and a pop-up with its choices, or a label with
// a slider, a text field and a stepper that edit the same number. The
// validators of bound numbers come from GUIBinderValidation.
//
// Every control may be null; what would be done to a missing control is
// skipped.

#include "foundation/GUIBinderValidation.h"
#include "platform/kvc/BindingOptions.h"

#include <QString>

class QAbstractSlider;
class QAbstractSpinBox;
class QLineEdit;
class QObject;
class QWidget;

namespace platform::kvc {
class ArrayController;
class Formatter;
} // namespace platform::kvc

// Puts the label on the control: as its title (buttons, group boxes, menus,
// actions) or its text (labels, fields). A section header (the text ends
// with the rule U+2500) is shown in the bold application font and clipped
// rather than widening its label.
void setLable(const QString& label, QObject* control);

class GUIBinder : public GUIBinderValidation
{
public:
    // setLable(title, label) when both are given; then binds the control's
    // "value" to object.keyPath.
    static void bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QObject* control,
                       const platform::kvc::BindingOptions& options);

    // setLable(title, label); binds the pop-up's "content" to the choices'
    // "content", "contentObjects" to "content.<objectsKey>", "contentValues"
    // to "content.<valuesKey>" and "selectedObject" to object.keyPath.
    static void bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QObject* control,
                       platform::kvc::ArrayController* content,
                       const platform::kvc::BindingOptions& options, const QString& objectsKey,
                       const QString& valuesKey);

    // The same with the keys "id" and "lname".
    static void bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QObject* control,
                       platform::kvc::ArrayController* content,
                       const platform::kvc::BindingOptions& options);

    // A slider (its range slMin ... slMax; a dial moves 45 a page step and
    // goes round, a linear slider gets its tick marks below it), a text field
    // with the formatter (which the field then owns; a number formatter gets
    // the limits teMin and teMax, an infinite one meaning no limit) and a
    // stepper (increment, limits teMin and teMax, wrapping), all bound to
    // object.keyPath with their own options.
    static void bindTo(QObject* object, const QString& keyPath, QObject* label,
                       const QString& title, QAbstractSlider* slider, double slMin, double slMax,
                       int numberOfTickMarks, const platform::kvc::BindingOptions& slOptions,
                       QLineEdit* textFiled, platform::kvc::Formatter* formatter, double teMin,
                       double teMax, const platform::kvc::BindingOptions& tfOptions,
                       QAbstractSpinBox* stepper, double increment, bool valueWraps,
                       const platform::kvc::BindingOptions& stOptions);
};
