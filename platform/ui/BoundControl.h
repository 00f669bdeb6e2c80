#pragma once

// The bindings of one control, kept as a child object of the control so that
// they end with it. Binder is the public face; this class does the work:
// it listens to the key paths, shows their values in the control, and
// writes what the user does back, never echoing its own changes.

#include "platform/kvc/BindingOptions.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <map>
#include <memory>

class QActionGroup;

namespace platform {

namespace kvc {
class Formatter;
class KeyPathObserver;
} // namespace kvc

class BoundControl : public QObject
{
    Q_OBJECT

public:
    ~BoundControl() override;

    static BoundControl* find(const QObject* control);
    static BoundControl* obtain(QObject* control);

    void bind(const QString& name, QObject* observable, const QString& keyPath,
              const kvc::BindingOptions& options);
    void unbind(const QString& name);
    bool isBound(const QString& name) const { return m_bindings.count(name) != 0; }
    QString keyPathOf(const QString& name) const;
    kvc::BindingOptions optionsOf(const QString& name) const;

    void setSliderRange(double minimum, double maximum, int steps);
    bool hasSliderRange() const { return m_sliderSteps > 0; }
    double sliderMinimum() const { return m_sliderMin; }
    double sliderMaximum() const { return m_sliderMax; }

    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BoundControl(QObject* control);

    struct Binding
    {
        std::unique_ptr<kvc::KeyPathObserver> observer;
        kvc::BindingOptions options;
    };

    // What a binding makes the control show: the value (or the placeholder
    // standing in for a marker or null) and the marker, when there is one.
    struct Shown
    {
        QVariant value;
        QVariant marker;
        bool placeholder = false;
        bool blocksEditing() const;
    };

    const Binding* binding(const QString& name) const;
    Shown shown(const Binding& binding) const;
    QVariantList shownList(const QString& name) const;
    bool anyTrue(const QString& prefix, bool* bound) const;
    bool allTrue(const QString& prefix, bool* bound) const;
    QString textOf(const Shown& shown) const;

    void connectControl();
    void watchFormatter();
    void write(const QString& name, const QVariant& controlValue);
    void commitText();

    void showValue(const Shown& shown);
    void showTitle(const Shown& shown);
    void showChoices();
    void showSelectedIndex(const Shown& shown);
    int positionFor(double value) const;
    double valueAt(int position) const;

    QObject* m_control;
    std::map<QString, Binding> m_bindings;
    bool m_updating = false;
    bool m_textDirty = false;
    bool m_state = false; // the last shown state of an action or push button
    double m_sliderMin = 0.0;
    double m_sliderMax = 0.0;
    int m_sliderSteps = 0;
    QPointer<kvc::Formatter> m_formatter;
    QMetaObject::Connection m_formatterConnection;
    QVariantList m_choiceObjects;
    QStringList m_choiceTitles;
    QActionGroup* m_menuGroup = nullptr;
};

} // namespace platform
