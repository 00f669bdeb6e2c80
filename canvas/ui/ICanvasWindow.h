#pragma once

// The document window as the canvas sees it: everything the canvas view
// (CCDocView and the product's CDocView) asks of the main window controller
// and, through it, of the window's document. The main window controller
// implements it together with ICoreViewOwner (which serves the editing
// controller); tests implement a recording fake.
//
// The canvas owns no document: it reaches the editing controller and the
// model through this interface on every call, and does nothing while either
// is missing (a window that is being built or closed). The window outlives
// its canvas.
//
// Page objects are the model's own objects (CQVComponent); where a command
// works on the objects' key-value wrappers, the window finds the wrapper of
// each object itself. Points and sizes are page points, y down.
//
// Main thread only.

#include "platform/text/TextAttributes.h"

#include <QByteArray>
#include <QDebug>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <vector>

class CQVComponent;
class CQVCoreDoc;
class CQVCoreView;
class CQVLayoutGuideline;
class QMimeData;

namespace platform {
class UndoManager;
}

class ICanvasWindow
{
public:
    using ComponentList = std::vector<CQVComponent*>;

    virtual ~ICanvasWindow() = default;

    // ---- The window's editing controller, document and notices --------------------
    // The document's editing controller; null while there is none.
    virtual CQVCoreView* qvView() const = 0;
    // The model of the window's document; null while there is none.
    virtual CQVCoreDoc* qvDocument() const = 0;
    // The document's undo manager: every undoable step of the canvas goes
    // there. Null while there is no document.
    virtual platform::UndoManager* undoManager() const = 0;
    // The object of the notifications meant for this window (the same
    // value as ICoreViewOwner::notificationObject), for example
    // "QVDocViewBoundsMayBeChanged".
    virtual QVariant notificationObject() const = 0;
    // Whether frame outlines and guidelines are shown; when they are, the
    // canvas draws objects beyond the card edge too.
    virtual bool isShowLayoutElements() const = 0;
    virtual void setShowLayoutElements(bool show) = 0;
    // A hook after the content of the current page changed.
    virtual void contentOfPageChangesNotify() = 0;

    // ---- Selection -------------------------------------------------------------------
    // The selection's responding objects (a group answers its members, a
    // named text its selected parts): what the inspector and the font panel
    // edit.
    virtual ComponentList selectedComponents() const = 0;
    // The selected objects themselves, groups as a whole: what moves,
    // turns and aligns.
    virtual ComponentList selectedComponents2() const = 0;
    // Makes the object the only selected one and repaints.
    virtual void selectOnly(CQVComponent* object) = 0;
    // Empties the selection and repaints.
    virtual void deselectAll() = 0;
    // Ends text editing on the current page.
    virtual void endAnyEditing() = 0;
    // The font panel's answer to a selection change: the font and the
    // attributes of the selected texts, marked when they differ.
    virtual void setSelectedFont(const QFont& font, bool multiple) = 0;
    virtual void setSelectedAttributes(const platform::text::TextAttributes& attributes,
                                       bool multiple) = 0;

    // ---- Editing commands ----------------------------------------------------------------
    // Inserts a new object on the current page and layer as one undo step
    // ("Create" unless the step is named already), selects only it, repaints,
    // calls the canvas's selectionChanged and posts
    // "QVDocViewBoundsMayBeChanged". The document owns the object from then
    // on; a null object is ignored.
    virtual void insertObject(CQVComponent* object) = 0;
    // Deletes an object from a side and layer with undo (the inverse of an
    // insertion).
    virtual void deleteObject(CQVComponent* object, int side, bool isBack, bool isMaster) = 0;
    // Moves each selected object (groups whole) by the delta, each move
    // undoable.
    virtual void moveSelectedByDx(double dx, double dy) = 0;
    // Turns the selected objects about their common centre (radians).
    virtual bool turnSelectedOn(double angle) = 0;
    // Turns the objects about the point (radians); undoable while undo
    // registration is on. False when an object cannot take the turn.
    virtual bool turnOn(double angle, const ComponentList& objects, const QPointF& around) = 0;
    // Deletes a guideline of a side with undo ("Delete" unless named) and
    // repaints.
    virtual void deleteLayoutGuideline(CQVLayoutGuideline* guideline, int side, bool isMaster,
                                       int masterSide) = 0;
    // Sets a guideline's position with undo and repaints.
    virtual void setLayoutGuideline(CQVLayoutGuideline* guideline, double origin) = 0;
    // The default size of a new object of the shape kind.
    virtual QSizeF prepareShapeSize(int componentType) const = 0;
    // Sets the bounds of the objects (each value may be left out with a
    // null variant), keeping the aspect ratio when asked, with or without
    // undo.
    virtual void setGeometry(const QVariant& x, const QVariant& y, const QVariant& w,
                             const QVariant& h, bool fixAspectRatio, const ComponentList& objects,
                             bool withUndo) = 0;
    // Where the document holds the object: its side, layer and master-page
    // state; false when it holds it nowhere.
    virtual bool componentLaysOnSide(const CQVComponent* object, int* side, bool* isBack,
                                     bool* isMaster) const = 0;

    // ---- Tool modes (each clears the bind and crop flags, invalidates the
    // canvas's cursor rectangles and updates the tool palette) ---------------------------
    virtual void selectMode() = 0;          // 0
    virtual void textMode() = 0;            // 1
    virtual void fieldMode() = 0;           // 2
    virtual void separatorMode() = 0;       // 3
    virtual void textExtMode() = 0;         // 5
    virtual void textExtNextMode() = 0;     // 7
    virtual void textExtPrevMode() = 0;     // 8
    virtual void guidelineHMode() = 0;      // 9
    virtual void guidelineVMode() = 0;      // 10
    virtual void rotateMode() = 0;          // 13
    virtual void verticalTextExtMode() = 0; // 14
    // Makes the current tool stay after one use.
    virtual void bindSelectedToolMode() = 0;

    // ---- Panels ---------------------------------------------------------------------------
    virtual void contactsCollection() = 0;
    virtual void pictureCollection() = 0;
    virtual void clipartCollection() = 0;
    // Hides the scroll view's notice on pictures from the internet search.
    virtual void hideInternet() = 0;

    // ---- Zoom, side and layer ---------------------------------------------------------------
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    // The zoom chosen from the zoom palette or menu (a percentage).
    virtual void setZoom(double percent) = 0;
    virtual void zoomFitWidth() = 0;
    virtual void zoomFitHeight() = 0;
    virtual void zoomFitPage() = 0;
    // Sets the canvas scale to the display factor × percent / 100 and keeps
    // the visible centre.
    virtual void setZoomByValue(double percent) = 0;
    // 0 front, 1 back.
    virtual int currentSide() const = 0;
    virtual void setCurrentSide(int side) = 0;
    virtual bool editBackgroundMode() const = 0;
    virtual void setEditBackgroundMode(bool background) = 0;
    virtual bool editMasterPageMode() const = 0;
    virtual void setEditMasterPageMode(bool master) = 0;

    // ---- Double-click editors -------------------------------------------------------------------
    virtual void setOpenImageEditorDialog() = 0;
    virtual void setOpenSmartFieldEditor() = 0;
    virtual void setOpenDataFileForFileField() = 0;
    virtual void openBarcodeProperties() = 0;
    // Opens the selected live-link objects in their server application.
    virtual void editLiveLinks() = 0;

    // ---- Drops: new objects from dragged data (true when something was inserted) -----------
    // The private archive of page objects: each object moved by `move` and,
    // when `size` is not empty, given that size.
    virtual bool makeNewObjectsWithData(const QByteArray& data, const QPointF& move,
                                        const QSizeF& size) = 0;
    // A dropped image; onto a filled shape (`isBasicShape`) it becomes the
    // shape's image fill instead.
    virtual bool makeNewImageFromPasteboard(const QMimeData* data, const QPointF& at,
                                            CQVComponent* forObject, CQVComponent* basicShape,
                                            bool isBasicShape) = 0;
    virtual bool makeNewTextFromPasteboard(const QMimeData* data, const QPointF& at) = 0;
    virtual bool makeNewImageFromContentsOfFile(const QString& path, const QPointF& at) = 0;
    virtual bool makeNewImageFromURL(const QUrl& url, const QPointF& at) = 0;
    // A contact dropped on the canvas: becomes the merged person, and the
    // fields and pictures that show it follow. A vCard dropped on the canvas
    // arrives as its bytes (a QByteArray of at most 1 MiB): the contacts
    // layer parses it.
    virtual void changePerson(const QVariant& person) = 0;
    // A colour dropped on an object goes through the undoable setter of the
    // object's key-value wrapper, which names its own undo step: "textColor",
    // "hasStroke", "strokeColor", "hasFill", "fillingType" (an integer),
    // "fillColorColor", "imageTinted" and "imageTintColor" (colours are
    // QColor, flags bool). False when the window did not set it.
    virtual bool setComponentValueForKey(CQVComponent* object, const QString& key,
                                         const QVariant& value) = 0;
    // Tells the user that only part of what was dropped could be read (or
    // nothing); the default logs it.
    virtual void reportDropProblem(const QString& message, const QStringList& details)
    {
        qWarning().noquote() << message << details.join(QLatin1Char('\n'));
    }

    // ---- Context menu ------------------------------------------------------------------------------
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void duplicate() = 0;
    // The menu's and the keyboard's Delete (`delete:`).
    virtual void deleteSelection() = 0;
    virtual void selectedStepFront() = 0;
    virtual void selectedOrderFront() = 0;
    virtual void selectedStepBack() = 0;
    virtual void selectedOrderBack() = 0;
    virtual void sendToOtherLayer() = 0;
    virtual void convertTextToImage() = 0;
    // Deletes the operated guideline (the guideline menu's item).
    virtual void deleteLayoutGuideline() = 0;
    // Gives the selected named text the text category.
    virtual void changeCategory(int category) = 0;
    // Links a new text frame into the chain of `source`: the frame's text
    // container leaves its own text storage and enters the source's at
    // `index`, through the frames' wrappers, undoably. False (and nothing
    // changed) where the window cannot link.
    virtual bool linkTextFrame(CQVComponent* frame, CQVComponent* source, int index) = 0;
    // Re-flows the linked text frames of the current side around moved
    // objects.
    virtual void handlerQVMaybeChangeTextWrapping() = 0;
    // The keys that the canvas's menu items read and set: "lockCurrentGuideline",
    // "rotateSelectedLeftBy90", "rotateSelectedRightBy90", "groupSelectedComponents",
    // "ungroupSelectedGroups" (the not-applicable marker when the command does not
    // apply), "openImageEditorDialog", "cropMode", "openSmartFieldEditor" and
    // "selectedComponentsController.selectedObjects.imageOriginalSize".
    virtual QVariant valueForKey(const QString& key) const = 0;
    virtual void setValueForKey(const QString& key, const QVariant& value) = 0;

    // ---- The document's renderings -------------------------------------------------------------------
    // The card outline for the rectangle from the layout's corner radius,
    // ellipse or disc diameters and orientation.
    virtual QPainterPath documentSurfacePathForRect(const QRectF& rect, const CQVCoreDoc* model,
                                                    double innerBleed) const = 0;
    // The property-list archive of the objects (the whole document for
    // null), for the pasteboard.
    virtual QByteArray documentDataForComponents(const ComponentList* objects) const = 0;
    // PDF and TIFF renderings of the objects placed beside the archive on a
    // drag out of the canvas, drawn as for printing with a drawer of 600/72
    // pixels per point (CanvasPasteboardData makes them).
    virtual QByteArray PDFDataForComponents(const ComponentList& objects, const CQVCoreDoc* model,
                                            double bleedsSize, bool printCutMarks,
                                            int side) const = 0;
    virtual QByteArray TIFFDataForComponents(const ComponentList& objects, const CQVCoreDoc* model,
                                             double bleedsSize, bool printCutMarks, int side,
                                             bool useCompression, int colorMode) const = 0;
};

// What the canvas needs of the smart-field editor that hands it a new field.
class ISmartFieldEditor
{
public:
    virtual ~ISmartFieldEditor() = default;
    // Where the field goes on the page: bits 1 top, 2 middle, 4 bottom,
    // 8 left, 16 centre, 32 right.
    virtual int positionFieldOnPage() const = 0;
};
