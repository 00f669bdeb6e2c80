#include "platform/ui/BoundControl.h"

#include "platform/kvc/Formatter.h"
#include "platform/kvc/KeyPathObserver.h"
#include "platform/kvc/KeyValueCoding.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>
#include <limits>

namespace platform {

using kvc::BindingMarker;
using kvc::KeyValueCoding;

namespace {

const QString kValue = QStringLiteral("value");
const QString kTitle = QStringLiteral("title");
const QString kEnabled = QStringLiteral("enabled");
const QString kHidden = QStringLiteral("hidden");
const QString kContent = QStringLiteral("content");
const QString kContentObjects = QStringLiteral("contentObjects");
const QString kContentValues = QStringLiteral("contentValues");
const QString kSelectedObject = QStringLiteral("selectedObject");
const QString kSelectedIndex = QStringLiteral("selectedIndex");

// "enabled", "enabled2", "enabled3" ... all belong to the family "enabled".
bool inFamily(const QString& name, const QString& family)
{
    if (!name.startsWith(family))
        return false;
    for (qsizetype i = family.size(); i < name.size(); ++i) {
        if (!name.at(i).isDigit())
            return false;
    }
    return true;
}

bool isKnownBinding(const QString& name)
{
    return name == kValue || name == kTitle || inFamily(name, kEnabled) ||
           inFamily(name, kHidden) || name == kContent || name == kContentObjects ||
           name == kContentValues || name == kSelectedObject || name == kSelectedIndex;
}

QString plainText(const QVariant& value)
{
    if (KeyValueCoding::isNil(value))
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return KeyValueCoding::description(value);
}

bool sameList(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!KeyValueCoding::isEqual(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace

bool BoundControl::Shown::blocksEditing() const
{
    return BindingMarker::isNoSelection(marker) || BindingMarker::isNotApplicable(marker);
}

BoundControl::BoundControl(QObject* control) : QObject(control), m_control(control)
{
    setObjectName(QStringLiteral("_plenwick_bindings"));
    connectControl();
    control->installEventFilter(this);
}

BoundControl::~BoundControl() = default;

BoundControl* BoundControl::find(const QObject* control)
{
    if (!control)
        return nullptr;
    return control->findChild<BoundControl*>(QString(), Qt::FindDirectChildrenOnly);
}

BoundControl* BoundControl::obtain(QObject* control)
{
    if (BoundControl* existing = find(control))
        return existing;
    return new BoundControl(control);
}

void BoundControl::bind(const QString& name, QObject* observable, const QString& keyPath,
                        const kvc::BindingOptions& options)
{
    if (!isKnownBinding(name))
        qWarning().noquote() << "bind:" << m_control->metaObject()->className()
                             << "has no binding named" << name;
    Binding b;
    b.observer = std::make_unique<kvc::KeyPathObserver>(observable, keyPath);
    b.options = options;
    connect(b.observer.get(), &kvc::KeyPathObserver::changed, this, &BoundControl::refresh);
    m_bindings[name] = std::move(b);
    refresh();
}

void BoundControl::unbind(const QString& name)
{
    m_bindings.erase(name);
    refresh();
}

QString BoundControl::keyPathOf(const QString& name) const
{
    const Binding* b = binding(name);
    return b ? b->observer->keyPath() : QString();
}

kvc::BindingOptions BoundControl::optionsOf(const QString& name) const
{
    const Binding* b = binding(name);
    return b ? b->options : kvc::BindingOptions();
}

void BoundControl::setSliderRange(double minimum, double maximum, int steps)
{
    m_sliderMin = minimum;
    m_sliderMax = maximum;
    m_sliderSteps = std::max(1, steps);
    if (auto* slider = qobject_cast<QAbstractSlider*>(m_control)) {
        QScopedValueRollback guard(m_updating, true);
        slider->setRange(0, m_sliderSteps);
    }
    refresh();
}

const BoundControl::Binding* BoundControl::binding(const QString& name) const
{
    auto it = m_bindings.find(name);
    return it == m_bindings.end() ? nullptr : &it->second;
}

BoundControl::Shown BoundControl::shown(const Binding& b) const
{
    Shown s;
    const QVariant raw = b.observer->value();
    QVariant v = raw;
    if (!BindingMarker::isMarker(raw) && b.options.valueTransformer)
        v = b.options.valueTransformer->transformedValue(raw);
    if (BindingMarker::isMarker(v)) {
        s.marker = v;
        s.value = b.options.placeholderFor(v);
        s.placeholder = true;
    } else if (KeyValueCoding::isNil(v) && b.options.nullPlaceholder.isValid()) {
        s.value = b.options.nullPlaceholder;
        s.placeholder = true;
    } else {
        s.value = v;
    }
    return s;
}

QVariantList BoundControl::shownList(const QString& name) const
{
    const Binding* b = binding(name);
    if (!b)
        return {};
    const Shown s = shown(*b);
    if (s.placeholder)
        return {};
    return s.value.toList();
}

bool BoundControl::allTrue(const QString& family, bool* bound) const
{
    bool result = true;
    for (const auto& [name, b] : m_bindings) {
        if (!inFamily(name, family))
            continue;
        *bound = true;
        if (!KeyValueCoding::boolValue(shown(b).value))
            result = false;
    }
    return result;
}

bool BoundControl::anyTrue(const QString& family, bool* bound) const
{
    bool result = false;
    for (const auto& [name, b] : m_bindings) {
        if (!inFamily(name, family))
            continue;
        *bound = true;
        if (KeyValueCoding::boolValue(shown(b).value))
            result = true;
    }
    return result;
}

QString BoundControl::textOf(const Shown& s) const
{
    if (s.placeholder)
        return plainText(s.value);
    if (KeyValueCoding::isNil(s.value))
        return QString();
    if (kvc::Formatter* formatter = kvc::Formatter::of(m_control))
        return formatter->stringForObjectValue(s.value);
    return plainText(s.value);
}

void BoundControl::refresh()
{
    if (m_updating)
        return;
    QScopedValueRollback guard(m_updating, true);
    watchFormatter();

    const Binding* primary = binding(kValue);
    if (!primary)
        primary = binding(kSelectedObject);
    if (!primary)
        primary = binding(kSelectedIndex);
    bool enabledBound = false;
    const bool enabledByBindings = allTrue(kEnabled, &enabledBound);
    if (primary || enabledBound) {
        const bool enabled = enabledByBindings && !(primary && shown(*primary).blocksEditing());
        if (auto* widget = qobject_cast<QWidget*>(m_control))
            widget->setEnabled(enabled);
        else if (auto* action = qobject_cast<QAction*>(m_control))
            action->setEnabled(enabled);
    }

    bool hiddenBound = false;
    const bool hidden = anyTrue(kHidden, &hiddenBound);
    if (hiddenBound) {
        if (auto* widget = qobject_cast<QWidget*>(m_control)) {
            // Showing is left to the widget's parent unless the binding hid it.
            if (hidden && !widget->isHidden())
                widget->setHidden(true);
            else if (!hidden && widget->property("_plenwick_hidden").toBool())
                widget->setHidden(false);
            widget->setProperty("_plenwick_hidden", hidden);
        } else if (auto* action = qobject_cast<QAction*>(m_control)) {
            action->setVisible(!hidden);
        }
    }

    if (const Binding* b = binding(kValue))
        showValue(shown(*b));
    if (const Binding* b = binding(kTitle))
        showTitle(shown(*b));
    if (binding(kContent) || binding(kContentObjects) || binding(kContentValues) ||
        binding(kSelectedObject))
        showChoices();
    if (const Binding* b = binding(kSelectedIndex))
        showSelectedIndex(shown(*b));
}

void BoundControl::showValue(const Shown& s)
{
    const bool on = KeyValueCoding::boolValue(s.value);
    if (auto* action = qobject_cast<QAction*>(m_control)) {
        m_state = on;
        if (action->isCheckable())
            action->setChecked(on);
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(m_control)) {
        m_state = on;
        if (!button->isCheckable())
            return;
        auto* box = qobject_cast<QCheckBox*>(button);
        if (box && BindingMarker::isMultipleValues(s.marker) && !s.value.isValid()) {
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
            return;
        }
        if (box)
            box->setTristate(false);
        button->setChecked(on);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(m_control)) {
        // Never overwrite what the user is typing; the model value comes back
        // when the edit ends.
        if (edit->hasFocus() && m_textDirty)
            return;
        const QString text = textOf(s);
        if (s.placeholder) {
            edit->setText(QString());
            edit->setPlaceholderText(text);
        } else {
            edit->setPlaceholderText(QString());
            edit->setText(text);
        }
        edit->setModified(false);
        m_textDirty = false;
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(m_control)) {
        label->setText(textOf(s));
        return;
    }
    if (!KeyValueCoding::isNumber(s.value))
        return;
    const double number = s.value.toDouble();
    if (auto* slider = qobject_cast<QAbstractSlider*>(m_control)) {
        slider->setValue(positionFor(number));
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(m_control)) {
        spin->setValue(number);
    } else if (auto* spin = qobject_cast<QSpinBox*>(m_control)) {
        if (std::isfinite(number))
            spin->setValue(int(
                std::clamp(std::round(number), double(spin->minimum()), double(spin->maximum()))));
    }
}

void BoundControl::showTitle(const Shown& s)
{
    const QString text = plainText(s.value);
    if (auto* action = qobject_cast<QAction*>(m_control))
        action->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(m_control))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(m_control))
        box->setTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(m_control))
        menu->setTitle(text);
}

void BoundControl::showChoices()
{
    const QVariantList content = shownList(kContent);
    const QVariantList objects = binding(kContentObjects) ? shownList(kContentObjects) : content;
    QStringList titles;
    const QVariantList values = binding(kContentValues) ? shownList(kContentValues) : content;
    for (qsizetype i = 0; i < objects.size(); ++i)
        titles.append(i < values.size() ? plainText(values.at(i)) : QString());

    auto* combo = qobject_cast<QComboBox*>(m_control);
    auto* menu = qobject_cast<QMenu*>(m_control);
    if (!sameList(objects, m_choiceObjects) || titles != m_choiceTitles) {
        m_choiceObjects = objects;
        m_choiceTitles = titles;
        if (combo) {
            combo->clear();
            for (qsizetype i = 0; i < objects.size(); ++i)
                combo->addItem(titles.at(i), objects.at(i));
        } else if (menu) {
            menu->clear();
            delete m_menuGroup;
            m_menuGroup = new QActionGroup(this);
            // Nothing is chosen while the selection has no single value.
            m_menuGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            for (qsizetype i = 0; i < objects.size(); ++i) {
                QAction* item = menu->addAction(titles.at(i));
                item->setCheckable(true);
                item->setData(objects.at(i));
                m_menuGroup->addAction(item);
            }
        }
    }

    const Binding* selected = binding(kSelectedObject);
    if (!selected)
        return;
    const Shown s = shown(*selected);
    int index = -1;
    if (!s.placeholder || s.value.isValid()) {
        for (qsizetype i = 0; i < m_choiceObjects.size(); ++i) {
            if (KeyValueCoding::isEqual(m_choiceObjects.at(i), s.value)) {
                index = int(i);
                break;
            }
        }
    }
    if (combo) {
        combo->setCurrentIndex(index);
    } else if (menu && m_menuGroup) {
        const QList<QAction*> items = m_menuGroup->actions();
        for (qsizetype i = 0; i < items.size(); ++i)
            items.at(i)->setChecked(i == index);
    }
}

void BoundControl::showSelectedIndex(const Shown& s)
{
    const int index = KeyValueCoding::isNumber(s.value) ? int(s.value.toLongLong()) : -1;
    if (auto* combo = qobject_cast<QComboBox*>(m_control))
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    else if (auto* bar = qobject_cast<QTabBar*>(m_control); bar && index >= 0)
        bar->setCurrentIndex(index);
    else if (auto* tabs = qobject_cast<QTabWidget*>(m_control); tabs && index >= 0)
        tabs->setCurrentIndex(index);
}

int BoundControl::positionFor(double value) const
{
    if (!std::isfinite(value))
        return 0;
    double position = value;
    if (m_sliderSteps > 0) {
        const double span = m_sliderMax - m_sliderMin;
        position = span == 0.0 ? 0.0 : (value - m_sliderMin) / span * m_sliderSteps;
    }
    return int(std::clamp(std::round(position), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

double BoundControl::valueAt(int position) const
{
    if (m_sliderSteps > 0)
        return m_sliderMin + (m_sliderMax - m_sliderMin) * position / m_sliderSteps;
    return position;
}

void BoundControl::connectControl()
{
    if (auto* menu = qobject_cast<QMenu*>(m_control)) {
        connect(menu, &QMenu::triggered, this, [this](QAction* item) {
            if (m_updating || !m_menuGroup || item->actionGroup() != m_menuGroup)
                return;
            write(kSelectedObject, item->data());
        });
    } else if (auto* action = qobject_cast<QAction*>(m_control)) {
        // Choosing a bound item flips its state and stores the new one.
        connect(action, &QAction::triggered, this, [this] {
            if (!m_updating && isBound(kValue))
                write(kValue, !m_state);
        });
    } else if (auto* button = qobject_cast<QAbstractButton*>(m_control)) {
        connect(button, &QAbstractButton::clicked, this, [this, button](bool checked) {
            if (m_updating || !isBound(kValue))
                return;
            write(kValue, button->isCheckable() ? checked : !m_state);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(m_control)) {
        connect(edit, &QLineEdit::textEdited, this, [this] { m_textDirty = true; });
        connect(edit, &QLineEdit::editingFinished, this, &BoundControl::commitText);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(m_control)) {
        connect(slider, &QAbstractSlider::valueChanged, this, [this](int position) {
            if (!m_updating && isBound(kValue))
                write(kValue, valueAt(position));
        });
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(m_control)) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this](double value) {
            if (!m_updating && isBound(kValue))
                write(kValue, value);
        });
    } else if (auto* spin = qobject_cast<QSpinBox*>(m_control)) {
        connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
            if (!m_updating && isBound(kValue))
                write(kValue, value);
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(m_control)) {
        connect(combo, &QComboBox::activated, this, [this](int index) {
            if (m_updating)
                return;
            if (isBound(kSelectedObject)) {
                if (index >= 0 && index < m_choiceObjects.size())
                    write(kSelectedObject, m_choiceObjects.at(index));
            } else if (isBound(kSelectedIndex)) {
                write(kSelectedIndex, index);
            }
        });
    } else if (auto* bar = qobject_cast<QTabBar*>(m_control)) {
        connect(bar, &QTabBar::currentChanged, this, [this](int index) {
            if (!m_updating && isBound(kSelectedIndex) && index >= 0)
                write(kSelectedIndex, index);
        });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(m_control)) {
        connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
            if (!m_updating && isBound(kSelectedIndex) && index >= 0)
                write(kSelectedIndex, index);
        });
    }
}

void BoundControl::watchFormatter()
{
    kvc::Formatter* formatter = kvc::Formatter::of(m_control);
    if (formatter == m_formatter)
        return;
    disconnect(m_formatterConnection);
    m_formatter = formatter;
    if (formatter)
        m_formatterConnection =
            connect(formatter, &kvc::Formatter::formatChanged, this, &BoundControl::refresh);
}

void BoundControl::commitText()
{
    auto* edit = qobject_cast<QLineEdit*>(m_control);
    if (!edit || !m_textDirty || m_updating)
        return;
    m_textDirty = false;
    QVariant value = edit->text();
    if (kvc::Formatter* formatter = kvc::Formatter::of(m_control)) {
        QString error;
        if (!formatter->getObjectValue(&value, edit->text(), &error)) {
            QApplication::beep();
            refresh();
            return;
        }
    }
    write(kValue, value);
}

void BoundControl::write(const QString& name, const QVariant& controlValue)
{
    const Binding* b = binding(name);
    if (!b) {
        refresh();
        return;
    }
    // A control without a selection or with an inapplicable value is
    // disabled; should it still send something, nothing is stored.
    if (shown(*b).blocksEditing()) {
        refresh();
        return;
    }
    QVariant value = controlValue;
    if (const kvc::ValueTransformerPtr& transformer = b->options.valueTransformer) {
        if (!transformer->allowsReverseTransformation()) {
            qWarning().noquote() << "Binding" << name << "of"
                                 << m_control->metaObject()->className() << "to"
                                 << b->observer->keyPath()
                                 << "cannot store values: its transformer has no reverse";
            refresh();
            return;
        }
        value = transformer->reverseTransformedValue(value);
    }
    if (BindingMarker::isMarker(value)) {
        refresh();
        return;
    }
    if (!b->observer->validateValue(value)) {
        QApplication::beep();
        refresh();
        return;
    }
    b->observer->setValue(value);
    // The model may have kept something else (a clamped value, a refused
    // change): show what it holds now.
    refresh();
}

bool BoundControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control && event->type() == QEvent::ChildAdded) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (qobject_cast<kvc::Formatter*>(child))
            QMetaObject::invokeMethod(this, &BoundControl::refresh, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
