#pragma once

// How a document tells the window that shows it about changes, without
// knowing that window. Each open document gets the observer of its own
// window (the document classes set it when they make the window); a
// document that no window shows has none and only changes itself. So a
// change made to a document in the background never reaches the window in
// front.

#include <QString>
#include <QVariant>

class CQVCoreDoc;

class IDocumentObserver
{
public:
    virtual ~IDocumentObserver() = default;

    // Key-value notices around a change of a value the window shows:
    // "documentType", "currentPageSizeX", "currentPageSizeY",
    // "currentPageOrientation" and "lockAllGuidelines".
    virtual void willChangeValueForKey(const CQVCoreDoc* document, const QString& key) = 0;
    virtual void didChangeValueForKey(const CQVCoreDoc* document, const QString& key) = 0;

    // The object of the document's notifications ("QVDocViewBoundsMayBeChanged"):
    // the window controller of the document, as platform::Notification::objectRef
    // makes it; an invalid value when there is none.
    // Every notification object of one window (ICoreViewOwner::
    // notificationObject, IModelObserver::textWrappingNotificationObject,
    // IDocumentObserver::notificationObject, ITextEditingWindow::
    // notificationObject, ITextComponent::windowNotificationObject) must be
    // the objectRef of one and the same pointer: notifications compare
    // pointers by address, so a window that observes another one misses them.
    virtual QVariant notificationObject(const CQVCoreDoc* document) = 0;
};
