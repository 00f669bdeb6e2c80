/*
 * Passes model change notices on to the interface: component notices go to a wrapper found by
 * lookup, guideline notices to one optional handler. It also finds the notification object for
 * text wrapping, trying the wrapper's window before the document's window controller.
 */
#include "inspector/ComponentModelObserver.h"

#include "document/CCDocument.h"
#include "document/IDocumentWindowController.h"
#include "inspector/CComponent.h"
#include "inspector/IComponentWindow.h"

void ComponentModelObserver::willChangeValueForKey(const CQVComponent* component,
                                                   const QString& key)
{
    // Without a wrapper the notice is dropped.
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
    // The last argument tells the two phases apart: false before the change, true after it. With
    // no handler set, nothing happens.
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
    if (IComponentWindow* window = CComponent::windowOfComponent(component))
        return window->notificationObject();
    // A window that wrappers do not talk to is still the window of the
    // object's document: its own notifications (spelling steps, text
    // wrapping) must reach it.
    CCDocument* document = CComponent::documentHolding(component);
    IDocumentWindowController* controller = document ? document->windowController() : nullptr;
    // An invalid QVariant means that neither a window nor a controller was found.
    return controller ? controller->notificationObject() : QVariant();
}

ComponentModelObserver& ComponentModelObserver::install()
{
    // Being static, the observer outlives the pointer registered below, and a repeated install()
    // returns the same object with its guideline handler still set.
    static ComponentModelObserver observer;
    IModelObserver::setShared(&observer);
    return observer;
}

void ComponentModelObserver::uninstall()
{
    // Only the registration is cleared.
    IModelObserver::setShared(nullptr);
}
