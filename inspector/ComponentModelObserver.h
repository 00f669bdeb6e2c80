#pragma once

// The model's observer on the interface side: key-value notices of a page
// object go to the object's existing wrapper (a notice never makes one), so
// that controls bound to the wrapper hear of changes the canvas makes; the
// window of an object's text-wrap notices is the window of the object's own
// document. Guideline notices go to the handler the window layer registers.
//
// install() registers one observer for the process (the shell calls it at
// start-up; tests install and uninstall their own).

#include "model/IModelObserver.h"

#include <functional>

class ComponentModelObserver : public IModelObserver
{
public:
    using GuidelineHandler =
        std::function<void(const CQVLayoutGuideline* guideline, const QString& key, bool did)>;

    void willChangeValueForKey(const CQVComponent* component, const QString& key) override;
    void didChangeValueForKey(const CQVComponent* component, const QString& key) override;
    void willChangeValueForKey(const CQVLayoutGuideline* guideline, const QString& key) override;
    void didChangeValueForKey(const CQVLayoutGuideline* guideline, const QString& key) override;
    QVariant textWrappingNotificationObject(const CQVComponent* component) override;

    void setGuidelineHandler(GuidelineHandler handler) { m_guidelines = std::move(handler); }

    // The process's observer, registered with IModelObserver.
    static ComponentModelObserver& install();
    static void uninstall();

private:
    GuidelineHandler m_guidelines;
};
