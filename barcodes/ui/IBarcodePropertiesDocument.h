#pragma once

// What the barcode properties sheet needs of the document it edits. The
// document layer implements it (its main window controller, its undo manager
// and its window); tests use a fake. The sheet keeps a plain pointer: the
// document outlives the sheet, whose controller belongs to the document's
// window controller.

class QObject;
class QWidget;

namespace platform {
class UndoManager;
}

class IBarcodePropertiesDocument
{
public:
    virtual ~IBarcodePropertiesDocument() = default;

    // The document's main window controller: a key-value object that
    // answers "selectedComponentsController" (the selection controller whose
    // selected objects are the wrappers of the selection). Null while the
    // document has no window.
    virtual QObject* windowController() const = 0;

    // The undo history of the document, in which every edit made through the
    // sheet is recorded.
    virtual platform::UndoManager* undoManager() const = 0;

    // The document window the sheet is attached to; null while there is none.
    virtual QWidget* documentWindow() const = 0;
};
