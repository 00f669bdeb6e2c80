/*
 * Connects documents to their wrappers by forwarding to CComponent. Installing registers both the
 * document hooks and the model observer, and uninstalling clears both.
 */
#include "inspector/ComponentWrapperHooks.h"

#include "document/CCDocument.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentModelObserver.h"

void ComponentWrapperHooks::attach(CQVComponent* object, CCDocument* document)
{
    if (CComponent* wrapper = CComponent::componentWithQVComponent(object))
        wrapper->setDocument(document);
}

void ComponentWrapperHooks::purge(const CCDocument* document)
{
    CComponent::removeCashedComonentsRelatedTo(document);
}

void ComponentWrapperHooks::install()
{
    // Static because CCDocument is given a bare pointer that must stay valid after this returns.
    static ComponentWrapperHooks hooks;
    CCDocument::setComponentWrapperHooks(&hooks);
    ComponentModelObserver::install();
}

void ComponentWrapperHooks::uninstall()
{
    CCDocument::setComponentWrapperHooks(nullptr);
    ComponentModelObserver::uninstall();
}
