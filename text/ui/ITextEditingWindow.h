#pragma once

// What the text editors ask of the document window controller of the
// frontmost document (the main window layer implements it and registers the
// controller of the window that becomes main). The model layer never reaches
// windows; only the editors, which live in a window, do.

#include <QVariant>
#include <vector>

class ICanvasView;
class ITextComponent;

namespace platform {
class UndoManager;
}

class ITextEditingWindow
{
public:
    virtual ~ITextEditingWindow() = default;

    // The window's canvas; null when it has none.
    virtual ICanvasView* docView() = 0;
    // The page objects of the current page and layer (or master page) of
    // the editing controller; empty without one.
    virtual std::vector<ITextComponent*> currentComponents() = 0;
    // The first object of the selection, from which a spelling check goes
    // on; null when nothing is selected.
    virtual ITextComponent* firstSelectedComponent() = 0;
    // The undo manager of the window's document.
    virtual platform::UndoManager* undoManager() = 0;
    // This controller as the object of the notifications meant for it.
    // Every notification object of one window (ICoreViewOwner::
    // notificationObject, IModelObserver::textWrappingNotificationObject,
    // IDocumentObserver::notificationObject, ITextEditingWindow::
    // notificationObject, ITextComponent::windowNotificationObject) must be
    // the objectRef of one and the same pointer: notifications compare
    // pointers by address, so a window that observes another one misses them.
    virtual QVariant notificationObject() = 0;

    // The controller of the frontmost document's window; null when none.
    static ITextEditingWindow* mainWindow() { return slot(); }
    static void setMainWindow(ITextEditingWindow* window) { slot() = window; }

private:
    static ITextEditingWindow*& slot()
    {
        static ITextEditingWindow* window = nullptr;
        return window;
    }
};
