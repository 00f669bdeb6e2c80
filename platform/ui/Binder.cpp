#include "platform/ui/Binder.h"

#include "platform/ui/BoundControl.h"

#include <QAbstractSlider>

namespace platform {

void Binder::bind(QObject* control, const QString& binding, QObject* observable,
                  const QString& keyPath, const kvc::BindingOptions& options)
{
    if (!control)
        return;
    BoundControl::obtain(control)->bind(binding, observable, keyPath, options);
}

void Binder::unbind(QObject* control, const QString& binding)
{
    if (BoundControl* bound = BoundControl::find(control))
        bound->unbind(binding);
}

bool Binder::isBound(const QObject* control, const QString& binding)
{
    const BoundControl* bound = BoundControl::find(control);
    return bound && bound->isBound(binding);
}

QString Binder::keyPathOf(const QObject* control, const QString& binding)
{
    const BoundControl* bound = BoundControl::find(control);
    return bound ? bound->keyPathOf(binding) : QString();
}

kvc::BindingOptions Binder::optionsOf(const QObject* control, const QString& binding)
{
    const BoundControl* bound = BoundControl::find(control);
    return bound ? bound->optionsOf(binding) : kvc::BindingOptions();
}

void Binder::setSliderRange(QAbstractSlider* slider, double minimum, double maximum, int steps)
{
    if (slider)
        BoundControl::obtain(slider)->setSliderRange(minimum, maximum, steps);
}

double Binder::sliderMinimum(const QAbstractSlider* slider)
{
    const BoundControl* bound = BoundControl::find(slider);
    if (bound && bound->hasSliderRange())
        return bound->sliderMinimum();
    return slider ? slider->minimum() : 0.0;
}

double Binder::sliderMaximum(const QAbstractSlider* slider)
{
    const BoundControl* bound = BoundControl::find(slider);
    if (bound && bound->hasSliderRange())
        return bound->sliderMaximum();
    return slider ? slider->maximum() : 0.0;
}

void Binder::refresh(QObject* control)
{
    if (BoundControl* bound = BoundControl::find(control))
        bound->refresh();
}

} // namespace platform
