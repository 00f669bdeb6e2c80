#pragma once

// How the document reaches the component wrappers, which live in a layer
// above it. The wrapper library registers its implementation at start-up
// (CCDocument::setComponentWrapperHooks); tests register a fake. Without
// hooks the document makes and purges no wrappers.

class CCDocument;
class CQVComponent;

class IComponentWrapperHooks
{
public:
    virtual ~IComponentWrapperHooks() = default;

    // After a read: the wrapper of the top-level page object (made when it
    // does not exist yet) is told the document it belongs to.
    virtual void attach(CQVComponent* object, CCDocument* document) = 0;

    // Revert and destruction: every cached wrapper of this document is
    // dropped. The document's page objects still exist during the call.
    virtual void purge(const CCDocument* document) = 0;
};
