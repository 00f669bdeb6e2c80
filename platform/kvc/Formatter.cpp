#include "platform/kvc/Formatter.h"

#include <QPointer>

namespace platform::kvc {

namespace {

const char* const kFormatterProperty = "_plenwick_formatter";

} // namespace

Formatter::Formatter(QObject* parent) : QObject(parent) {}

Formatter::~Formatter() = default;

void Formatter::attach(QObject* control, Formatter* formatter)
{
    if (!control)
        return;
    Formatter* previous = of(control);
    if (previous == formatter)
        return;
    if (formatter)
        formatter->setParent(control);
    control->setProperty(kFormatterProperty, QVariant::fromValue(static_cast<QObject*>(formatter)));
    if (previous && previous->parent() == control)
        delete previous;
}

Formatter* Formatter::of(const QObject* control)
{
    if (!control)
        return nullptr;
    auto* object = control->property(kFormatterProperty).value<QObject*>();
    // The property is a raw pointer: trust it only while the formatter is
    // still the control's child (a deleted one is no longer among them).
    if (!object || !control->children().contains(object))
        return nullptr;
    return qobject_cast<Formatter*>(object);
}

} // namespace platform::kvc
