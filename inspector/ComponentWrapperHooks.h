#pragma once

// The document's way to the wrappers: after a read every top-level page
// object gets its wrapper and is told its document; on revert and when the
// document goes, its wrappers are dropped.
//
// install() registers these hooks with CCDocument and the model observer
// with the model (ComponentModelObserver); the shell calls it once at
// start-up.

#include "document/IComponentWrapperHooks.h"

class ComponentWrapperHooks : public IComponentWrapperHooks
{
public:
    void attach(CQVComponent* object, CCDocument* document) override;
    void purge(const CCDocument* document) override;

    static void install();
    static void uninstall();
};
