#include "inspector/ComponentModelObserver.h"

#include "inspector/CComponent.h"
#include "inspector/IComponentWindow.h"

void ComponentModelObserver::willChangeValueForKey(const CQVComponent* component,
                                                   const QString& key)
{
    if (CComponent* wrapper = CComponent::existingComponent(component))
        wrapper->willChangeValueForKey(key);
}

void ComponentModelObserver::didChangeValueForKey(const CQVComponent* component,
                                                  const QString& key)
{
    if (CComponent* wrapper = CComponent::existingComponent(component))
        wrapper->didChangeValueForKey(key);
}

void ComponentModelObserver::willChangeValueForKey(const CQVLayoutGuideline* guideline,
                                                   const QString& key)
{
    if (m_guidelines)
        m_guidelines(guideline, key, false);
}

void ComponentModelObserver::didChangeValueForKey(const CQVLayoutGuideline* guideline,
                                                  const QString& key)
{
    if (m_guidelines)
        m_guidelines(guideline, key, true);
}

QVariant ComponentModelObserver::textWrappingNotificationObject(const CQVComponent* component)
{
    IComponentWindow* window = CComponent::windowOfComponent(component);
    return window ? window->notificationObject() : QVariant();
}

ComponentModelObserver& ComponentModelObserver::install()
{
    static ComponentModelObserver observer;
    IModelObserver::setShared(&observer);
    return observer;
}

void ComponentModelObserver::uninstall()
{
    IModelObserver::setShared(nullptr);
}
