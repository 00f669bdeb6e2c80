#pragma once

// Ties controls to key paths: a control shows the value at the end of the
// path, follows every change of it, and writes what the user does back
// through the path. Supported controls and binding names:
//
// | control                      | bindings                                          |
// |------------------------------|---------------------------------------------------|
// | QAction                      | value (check state; choosing it writes the flipped |
// |                              | state), title, enabled*, hidden*                  |
// | QAbstractButton              | value (check state), title, enabled*, hidden*     |
// | QLineEdit                    | value (text through the attached formatter)       |
// | QLabel                       | value, title                                      |
// | QAbstractSlider, spin boxes  | value (a number)                                  |
// | QComboBox, QMenu (a radio    | content, contentObjects, contentValues,           |
// | submenu of checkable items)  | selectedObject; QComboBox also selectedIndex      |
// | QTabBar, QTabWidget          | selectedIndex                                     |
// | any widget                   | enabled*, hidden*                                 |
//
// enabled* means "enabled", "enabled2", "enabled3" ...: the control is enabled
// when all of them are true and the value it shows is neither "no selection"
// nor "not applicable". hidden* bindings hide the control when any is true.
//
// Options: a value transformer (reversed on the way back; a transformer that
// cannot be reversed makes the binding read-only) and a placeholder for each
// marker and for null. A marker read from the path is shown through its
// placeholder without passing the transformer; a marker the transformer
// answers is shown the same way.
//
// Changes the binder makes to a control never travel back to the model, so a
// slider, a field and a stepper bound to one value stay in step without
// feedback loops. Values are validated at the end of the path before they are
// stored; a refused value leaves the model alone and the control shows the
// model's value again. The bindings live as long as the control.

#include "platform/kvc/BindingOptions.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractSlider;

namespace platform {

class Binder
{
public:
    static void bind(QObject* control, const QString& binding, QObject* observable,
                     const QString& keyPath, const kvc::BindingOptions& options = {});
    static void unbind(QObject* control, const QString& binding);
    static bool isBound(const QObject* control, const QString& binding);
    // The key path a binding of the control follows; empty when not bound.
    static QString keyPathOf(const QObject* control, const QString& binding);
    // The options a binding was made with (defaults when not bound).
    static kvc::BindingOptions optionsOf(const QObject* control, const QString& binding);

    // The numbers a slider stands for: its positions 0 ... steps map evenly
    // onto minimum ... maximum (a slider that stops only on its tick marks
    // has one step between two marks). Without a range a slider's position
    // is the value itself.
    static void setSliderRange(QAbstractSlider* slider, double minimum, double maximum,
                               int steps = 1000);
    static double sliderMinimum(const QAbstractSlider* slider);
    static double sliderMaximum(const QAbstractSlider* slider);

    // Shows the values of all bindings of the control again.
    static void refresh(QObject* control);
};

} // namespace platform
