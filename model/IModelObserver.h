#pragma once

// How the document model tells the interface about its objects without
// knowing it. The interface registers one observer at start-up (tests a
// fake); without one the model only changes itself.
//
// The observer stands for the interface wrappers: change notices go to the
// wrapper of the object when it has one; an object that has none is watched
// by nobody, and the observer must not make a wrapper for a notice. The
// observer also answers which window a change of the object concerns.

#include <QString>
#include <QVariant>

class CQVComponent;
class CQVLayoutGuideline;

class IModelObserver
{
public:
    virtual ~IModelObserver() = default;

    // Key-value notices around a store: "originX", "originY", "sizeX",
    // "sizeY", "rotateAngle" and "editing" of a page object.
    virtual void willChangeValueForKey(const CQVComponent* component, const QString& key) = 0;
    virtual void didChangeValueForKey(const CQVComponent* component, const QString& key) = 0;

    // The same for a guideline's lock ("lockAllGuidelines"), meant for the
    // document that holds the guideline.
    virtual void willChangeValueForKey(const CQVLayoutGuideline* guideline, const QString& key) = 0;
    virtual void didChangeValueForKey(const CQVLayoutGuideline* guideline, const QString& key) = 0;

    // The window controller of the object's document, as the object of
    // "QVMaybeChangeTextWrapping" (platform::Notification::objectRef); an
    // invalid value when the object belongs to no open document.
    // Every notification object of one window (ICoreViewOwner::
    // notificationObject, IModelObserver::textWrappingNotificationObject,
    // IDocumentObserver::notificationObject, ITextEditingWindow::
    // notificationObject, ITextComponent::windowNotificationObject) must be
    // the objectRef of one and the same pointer: notifications compare
    // pointers by address, so a window that observes another one misses them.
    virtual QVariant textWrappingNotificationObject(const CQVComponent* component) = 0;

    // The registered observer, or null.
    static IModelObserver* shared();
    static void setShared(IModelObserver* observer);
};
