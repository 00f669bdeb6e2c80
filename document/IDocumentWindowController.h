#pragma once

// What the document asks of the windows that show it. The main window
// controller implements it; the document keeps its controllers and refreshes
// them after a revert or a geometry edit without knowing the window classes.
// An operation the controller does not override does nothing, as a message
// the controller does not answer.
//
// Controllers are made by name through the window controller registry
// (WindowControllerRegistry); the product document asks it for
// "CMainWindowController".

#include <QSet>
#include <QVariant>
#include <memory>

class CQVComponent;
class CQVCoreView;
class ICoreViewOwner;

class IDocumentWindowController
{
public:
    virtual ~IDocumentWindowController() = default;

    // The object of the notifications meant for this window
    // (platform::Notification::objectRef of the controller), which it
    // observes. Must be the same value as every other notification object
    // of the window (see ICoreViewOwner::notificationObject).
    virtual QVariant notificationObject() const = 0;

    // Selection and pages.
    virtual void deselectAll() {}
    virtual void setEditBackgroundMode(bool /*background*/) {}
    virtual void setSelectedPages(const QSet<int>& /*pages*/) {}
    virtual void updatePagesPreviewPanel() {}
    virtual void updateMediaMatrix() {}
    // The side (page index) the window shows.
    virtual int currentSide() const { return 0; }

    // The selection of the window's editing controller.
    virtual bool isSelected(const CQVComponent* /*object*/) const { return false; }
    virtual void select(CQVComponent* /*object*/) {}
    virtual void deselect(CQVComponent* /*object*/) {}
    // Ends the editing of a text on the canvas.
    virtual void endAnyEditing() {}
    // The document re-read its pages (revert): the window's editing
    // controller forgets every page object it remembered, before the window
    // draws again. Every window must answer it.
    virtual void documentContentReplaced() = 0;

    // Repaints the canvas where the object is drawn.
    virtual void invalidateObject(const CQVComponent* /*object*/) {}
    // Tells the canvas that the selected objects changed (geometry edits).
    virtual void selectionChanged() {}

    // The editing controller of the window: the document makes it for the
    // owner the controller answers and hands it over.
    virtual ICoreViewOwner* coreViewOwner() { return nullptr; }
    virtual void setqvView(std::unique_ptr<CQVCoreView> /*view*/) {}
};
