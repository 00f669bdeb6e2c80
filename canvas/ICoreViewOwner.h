#pragma once

// What the editing controller of a document window (CQVCoreView) asks of the
// window controller that owns it. The main window controller implements it;
// tests use a fake. The controller keeps a plain pointer: the owner outlives
// it (it deletes the controller when it sets another or closes).

#include <QString>
#include <QVariant>

class CQVComponent;
class CQVCoreDoc;

class ICoreViewOwner
{
public:
    virtual ~ICoreViewOwner() = default;

    // The model of the window's document; null while there is none.
    virtual CQVCoreDoc* qvDocument() const = 0;

    // Whether guidelines are shown (and so picked and snapped to).
    virtual bool isShowLayoutElements() const = 0;
    virtual void setShowLayoutElements(bool show) = 0;

    // Whether the foreground layer is shown while the background is edited:
    // true or false, or the not-applicable marker (platform::kvc::BindingMarker)
    // while the foreground is edited. Only a true answer shows it.
    virtual QVariant showForegroundObjects() const = 0;

    // Marks the whole canvas (the window's document view) for repainting:
    // a rubber band or a picked guideline is drawn by the canvas itself.
    virtual void canvasNeedsDisplay() = 0;

    // Repaints the canvas where the object is drawn.
    virtual void invalidateObject(const CQVComponent* object) = 0;

    // The owner as the object of the notifications meant for its window
    // (platform::Notification::objectRef of the owner itself), which the
    // owner observes. Every notification object of one window (this,
    // IModelObserver::textWrappingNotificationObject, IDocumentObserver::
    // notificationObject, ITextEditingWindow::notificationObject and
    // ITextComponent::windowNotificationObject) must be the objectRef of one
    // and the same pointer: notifications compare pointers by address, so a
    // window that observes another one misses them.
    virtual QVariant notificationObject() const = 0;

    // Change notices around a change of the operated guideline, with the key
    // "lockCurrentGuideline", so that the guideline menu's lock item follows
    // the guideline the user works on.
    virtual void willChangeValueForKey(const QString& key) = 0;
    virtual void didChangeValueForKey(const QString& key) = 0;
};
