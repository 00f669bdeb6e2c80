#pragma once

// A page object with text, as the text editors see it: the single-frame text
// objects and the linked text frames of the page-object layer implement it
// (a frame beside ITextExtOwner, so that an editor gets from a container's
// owner to the object). The editors use it to find the object a changed text
// storage belongs to, to carry editing on into another frame and to go on
// with a spelling check in the next object.

#include <QVariant>

class CDDText;

namespace platform::text {
class TextStorage;
}

class ITextComponent
{
public:
    virtual ~ITextComponent() = default;

    // This object when the storage is the storage of its text; null
    // otherwise, also for no storage.
    virtual ITextComponent* isTextEqual(const platform::text::TextStorage* storage) = 0;
    // The object fits its frame to its text on its next update.
    virtual void setNeedAutoExpand(bool need) { (void)need; }
    // The object's own single-frame text; null for objects without one.
    virtual CDDText* GetText() { return nullptr; }
    // Starts editing the object in its document window (a linked frame:
    // shows its side and layer, selects it and starts editing the frames of
    // its chain there).
    virtual void startEditText() {}

    // The window controller of the object's document, as the object of the
    // notifications meant for that window; invalid when it is in none.
    // Every notification object of one window (ICoreViewOwner::
    // notificationObject, IModelObserver::textWrappingNotificationObject,
    // IDocumentObserver::notificationObject, ITextEditingWindow::
    // notificationObject, ITextComponent::windowNotificationObject) must be
    // the objectRef of one and the same pointer: notifications compare
    // pointers by address, so a window that observes another one misses them.
    virtual QVariant windowNotificationObject() const = 0;
    // The page object itself, as the notifications name it ("checked").
    virtual const void* pageObject() const { return this; }
};
