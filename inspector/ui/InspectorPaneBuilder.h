#pragma once

// Builds a pane of the inspector from its control table and binds every
// control through the binder: labels, the compound numeric controls (a
// slider, a field with its formatter and a stepper on one value), pop-ups
// and radio groups over their choice lists, check boxes, buttons, text and
// image views. Controls are named after their rows (see
// InspectorControlTables.h), so the panel and the tests find them by name.

#include "inspector/ui/InspectorControlTables.h"

#include <QDoubleSpinBox>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class IImageView;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace platform {
class ColorWellButton;
}
namespace platform::kvc {
class ArrayController;
class KeyPathObserver;
} // namespace platform::kvc

namespace inspector {

// The arrows of a number, without a text of their own (the field beside it
// shows the value). Keeps six decimals, so stepping a length keeps its
// fraction.
class InspectorStepper : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit InspectorStepper(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The command an Action row's button sends (a QByteArray property).
inline constexpr const char* kActionProperty = "inspectorAction";

// The choice lists of pop-ups and radio groups by the name a row gives.
using ChoiceSource = std::function<QVariantList(const QString& name)>;

struct PaneSources
{
    // The root of the key paths (the application context).
    QObject* root = nullptr;
    // The object of KeyRoot::Settings keys.
    QObject* settings = nullptr;
    ChoiceSource choices;
};

class InspectorPaneBuilder
{
public:
    // A new pane of that object name holding the rows' controls, bound.
    static QWidget* buildPane(const QString& objectName, const std::vector<ControlRow>& rows,
                              const PaneSources& sources, QWidget* parent = nullptr);

    // The slider, field and stepper of a number row on the row's key (each
    // may be null); the field gets the row's formatter.
    static void bindCompound(const ControlRow& row, QObject* root, QLabel* label, QSlider* slider,
                             QLineEdit* field, QDoubleSpinBox* stepper);
    // The pop-up shows the choices' "lname" and writes their "id"; entries
    // that are no dictionaries become separators at their place.
    static void bindPopup(const ControlRow& row, QObject* root, QLabel* label, QComboBox* popUp,
                          platform::kvc::ArrayController* choices);
    // The radio buttons stand for the choices' "id" (the group's ids).
    static void bindRadio(const ControlRow& row, QObject* root, QButtonGroup* group);

    // The stepper's limits in points: infinite limits become a very large
    // range; a wrapping stepper without limits goes round a full turn.
    static void setStepperLimits(QDoubleSpinBox* stepper, double minimum, double maximum,
                                 bool wraps);
};

// What the bindings of a control to a key path share: the observer, the
// options, showing the value through the transformer and storing what the
// control gives (a refused value beeps), with feedback from the control's own
// refresh blocked.
class KeyPathBinding : public QObject
{
    Q_OBJECT

public:
    virtual void refresh() = 0;

protected:
    KeyPathBinding(QObject* parent, QObject* root, const QString& keyPath,
                   const platform::kvc::BindingOptions& options);

    // The value as the control shows it: transformed, unless a marker.
    QVariant displayedValue() const;
    // No selection or not applicable: the control is disabled.
    static bool isBlocked(const QVariant& value);
    // Stores a value the control gave, reversed through the transformer when
    // asked and it can; a refused value beeps. The control is refreshed.
    void store(QVariant value, bool reverseTransform);

    platform::kvc::KeyPathObserver* m_observer;
    platform::kvc::BindingOptions m_options;
    bool m_updating = false;
};

// Keeps a group of radio buttons on a value at a key path: the button whose
// id equals the value is checked (none for a marker), a click stores the
// button's id, and the buttons are disabled while the path answers a marker.
class RadioGroupBinding : public KeyPathBinding
{
    Q_OBJECT

public:
    RadioGroupBinding(QButtonGroup* group, QObject* root, const QString& keyPath,
                      const platform::kvc::BindingOptions& options);

    void refresh() override;

private:
    QButtonGroup* m_group;
};

// Keeps a colour well on the colour at a key path (the placeholder's colour
// for a marker): a colour picked in the colour panel while the well is
// active is stored; the well is disabled, and let go by the panel, while the
// path answers no selection or not applicable.
class ColorWellBinding : public KeyPathBinding
{
    Q_OBJECT

public:
    ColorWellBinding(platform::ColorWellButton* well, QObject* root, const QString& keyPath,
                     const platform::kvc::BindingOptions& options);

    void refresh() override;

private:
    platform::ColorWellButton* m_well;
};

// Keeps a picture well on the picture at a key path (empty for a marker):
// a picture dropped on the well is stored, as the well shows it or, when it
// is registered under its name, as that image; a drop while the path answers
// no selection or not applicable is undone. The well is disabled then.
class ImageWellBinding : public KeyPathBinding
{
    Q_OBJECT

public:
    ImageWellBinding(IImageView* well, QObject* root, const QString& keyPath,
                     const platform::kvc::BindingOptions& options);

    void refresh() override;

private:
    IImageView* m_well;
};

} // namespace inspector
