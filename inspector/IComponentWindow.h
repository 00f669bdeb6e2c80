#pragma once

// What a component wrapper needs of the window that shows its document: the
// canvas redraw of one page object, the selection refresh, the will/did
// notices of the window's own keys that depend on the selected objects, the
// actions that reach the window through its responder chain, and the
// notification object that identifies the window. The document window
// controller implements it (every hook has to be answered there: none has a
// default); inspector tests use a counting fake.
//
// The wrapper never knows the window class: the shell registers, once at
// start-up, how the window of a document is found
// (CComponent::setWindowLocator).

#include <QString>
#include <QVariant>

class CQVComponent;

class IComponentWindow
{
public:
    virtual ~IComponentWindow() = default;

    // The canvas redraws the area of the page object.
    virtual void invalidateObject(const CQVComponent* component) = 0;
    // The canvas posts its selection change and refreshes the font panel.
    virtual void selectionChanged() = 0;
    // Around a change of a window key that depends on the selected objects
    // ("openImageEditorDialog", "cropMode").
    virtual void willChangeWindowKey(const QString& key) = 0;
    virtual void didChangeWindowKey(const QString& key) = 0;
    // A command sent up the responder chain without a target
    // ("openIPhotoImagePathesSelect:" and the like).
    virtual void sendAction(const QString& action) = 0;
    // A command with its argument for the text view being typed in
    // ("changeColor:" with a QColor, "modifyFontViaPanel:" with the QFont
    // to apply, "modifyFont:" with the tag 3 for a size up or 4 for a size
    // down). Windows without such a view ignore it.
    virtual void sendActionWithArgument(const QString& action, const QVariant& argument) = 0;
    // Posts "QVDocViewBoundsMayBeChanged" for the window at once.
    virtual void postDocViewBoundsMayBeChanged() = 0;
    // The object of the window's notifications (see IModelObserver).
    virtual QVariant notificationObject() const = 0;
};
