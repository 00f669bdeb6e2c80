#pragma once

// The canvas: the widget on which one page of a document is shown and
// edited. It draws the grey desk, the card with its shadow, the page objects
// through the editing controller, the rubber band, the veil over everything
// outside the card, the selection, guidelines and fold lines, and offers the
// small services the rest of the window uses: repaint requests, unit
// conversion, the display factor and the default style object.
//
// It owns no document: every call asks its window (ICanvasWindow) for the
// editing controller and the model, and does nothing while either is
// missing. The text editors are placed in it (ICanvasView) and give the
// keyboard back to it when they end.
//
// Page points are y down; viewTransform() maps them to the widget. The page
// lies centred in the widget when the widget is larger than the page.
//
// Main thread only.

#include "canvas/ui/CCDropProperties.h"
#include "canvas/ui/CanvasDragAndDrop.h"
#include "canvas/ui/CanvasInput.h"
#include "canvas/ObjectPaintCache.h"
#include "canvas/ui/ViewTransform.h"
#include "platform/notifications/ObserverToken.h"
#include "text/ui/ICanvasView.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

class CQVComponent;
class CQVCoreDoc;
class CQVCoreView;
class ICanvasWindow;
class ISmartFieldEditor;
class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QScreen;
class QTimer;

namespace platform {
class IRulerClient;
class Notification;
class RulerView;
}

// The notification the canvas posts after every selection change, with the
// canvas as its object; the picture catalogs observe it.
inline const QString kChangeSelectionNotify = QStringLiteral("Change Selection Notification");
// Posted by pictures that finished loading from the internet; the object is
// the picture's address.
inline const QString kImageHasLoadedFromInternet = QStringLiteral("ImageHasLoadedFromInternet");

class CCDocView : public QWidget, public ICanvasView, public CCDropProperties
{
    Q_OBJECT

public:
    explicit CCDocView(QWidget* parent = nullptr);
    ~CCDocView() override;

    // The window the canvas belongs to; not owned, outlives the canvas.
    ICanvasWindow* windowController() const { return m_window; }
    void setWindowController(ICanvasWindow* window);

    // ---- Scale and conversion -------------------------------------------------
    // Screen pixels per point: the window's zoom sets it to the display
    // factor × the zoom percentage / 100. Resizes the widget hint and
    // repaints.
    double viewScale() const { return m_scale; }
    void setViewScale(double scale);
    ViewTransform viewTransform() const;
    // A length in page points in screen pixels; 1.0 gives the scale.
    double convertToPoint(double length) const { return length * m_scale; }
    // The catalog view's placing of dropped shapes asks this; the value
    // comes back unchanged.
    double getPointAfterConvertation(double value) const override { return value; }
    // The size the page takes at the current scale, in widget pixels.
    QSize sizeHint() const override;

    // ---- Display factor ----------------------------------------------------------
    // The screen's resolution divided by 72 dots per inch, so that 100 %
    // shows the card at its physical size; 1.0 when it cannot be read.
    // Computed once, when the canvas is made.
    double displayModeFactor() const { return m_displayModeFactor; }
    void updateDisplayModeFactor();
    // The resolution of a display mode of `pixels` on a screen of
    // `millimetres`: 0 on success, 1000 on failure (no size, a size of 0 or
    // a result that is not finite).
    static int GetDisplayDPI(const QSize& pixels, const QSizeF& millimetres, double* horizontal,
                             double* vertical);
    static int GetDisplayDPI(const QScreen* screen, double* horizontal, double* vertical);

    // The area the canvas is shown in changed size (the window was resized):
    // tells the window that the canvas may need new bounds. The notice is
    // posted as soon as the event loop runs again, coalesced, so the layout
    // it causes sees the area's final size and cannot re-enter itself.
    void resizeWithOldSuperviewSize(const QSize& oldSize);

    // ---- Repaint requests ------------------------------------------------------
    // Marks the whole canvas. Ignored while rejectSetNeedDisplay is set; also
    // refreshes the cursor zones, which follow the objects.
    void setNeedsDisplay(bool needed);
    bool rejectSetNeedDisplay() const { return m_rejectSetNeedDisplay; }
    void setRejectSetNeedDisplay(bool reject) { m_rejectSetNeedDisplay = reject; }
    // Marks what a change of the object alone asks to repaint
    // (damageForObject); otherwise as setNeedsDisplay.
    void invalidateObject(const CQVComponent* object);
    // The widget area to repaint after the object changed: where it was
    // painted last and where it paints now, with its handles. The whole
    // canvas when that cannot be bounded: no object, one not painted yet, a
    // kind whose paint has no bound, several objects selected (their common
    // handles move), or a page with text that flows around other objects.
    QRect damageForObject(const CQVComponent* object) const;
    // Marks the strips of the controller's snap axes, where they were last
    // painted and where they are now.
    void invalidateSnapAxes();
    // The widget area of the snap axes the controller shows now; empty
    // without any.
    QRect snapAxesArea() const;
    void invalidateOperObject();
    // Repaints now and registers itself on the document's undo manager, so
    // that every undo and redo of a text change repaints again; bypasses
    // the reject flag.
    void setNeedsDisplayYESWithUndo() override;
    // Posts "Change Selection Notification" and hands the font of the
    // selected texts to the window's font panel.
    void selectionChanged();
    // The drop target under a drag; setting another repaints.
    CQVComponent* pickedComponent() const { return m_pickedComponent; }
    void setPickedComponent(CQVComponent* component);
    // Repaint counts, for the window's and the tests' bookkeeping.
    int repaintRequests() const { return m_repaintRequests; }
    // The page objects' bitmaps, and whether paints use them (they do
    // unless told otherwise; turned off, every object is drawn in place).
    const ObjectPaintCache& paintCache() const { return m_paintCache; }
    void setKeepObjectBitmaps(bool keep);
    void setPaintCacheCapacity(std::int64_t bytes) { m_paintCache.setCapacityBytes(bytes); }
    int cursorZoneUpdates() const { return m_cursorZoneUpdates; }

    // ---- Gesture scratch (the mouse handling keeps them per gesture) ----------
    const QMouseEvent* previousMouseEvent() const { return m_previousMouseEvent.get(); }
    void setPreviousMouseEvent(const QMouseEvent* event);
    const QVariant& mouseDragCache() const { return m_mouseDragCache; }
    void setMouseDragCache(const QVariant& cache) { m_mouseDragCache = cache; }

    // ---- Services ----------------------------------------------------------------
    // The document's default box style (the style of new shapes); null
    // without a model.
    CQVComponent* getDefComponent() const override;
    // The default size of a new object of the kind (from the window).
    QSizeF getComponentSizeByComponentType(int componentType) const override;
    // The undoable change of a date or time field's format.
    void setDataFormat(const QString& format, CQVComponent* object);
    // Places a field made by the smart-field editor on the page by the
    // editor's position bits and inserts it through the window (which then
    // owns it). Nothing without an editor: the field stays the caller's and
    // false is answered.
    bool insertTextualObject(CQVComponent* object, const ISmartFieldEditor* editor);
    // "ImageHasLoadedFromInternet": repaints when a picture of the page
    // shows that address and lets the inspector see the new picture.
    void updateImage(const platform::Notification& notification);
    // Called while drawing with the page rectangle; draws nothing here.
    virtual void drawBackground(const QRectF& pageRect) {}

    // ---- Drawing -------------------------------------------------------------------
    // Draws the canvas for the dirty rectangle (widget pixels) with the
    // painter, which paints in widget pixels. Nothing at all without a
    // controller or a model.
    void drawRect(QPainter& painter, const QRectF& dirty);
    // The fold lines of the model, one screen pixel wide and dashed 6 by 4
    // screen pixels, turned with a page turned against its layout. The
    // painter paints in page points.
    void drawFoldLines(QPainter& painter) const;

    // ---- ICanvasView -------------------------------------------------------------
    QWidget* canvasWidget() override { return this; }
    QTransform pageToViewTransform() const override { return viewTransform().pageToWidget(); }
    void invalidateObject(ITextComponent* component) override;
    // Hands both rulers back to the canvas's own ruler client (the editor
    // that served them is done).
    void setupRulerView() override;
    platform::RulerView* horizontalRulerView() const override { return m_horizontalRuler; }
    void endEditingFromEditor(int textMovement) override;

    // ---- Mouse (CCDocViewMouse.cpp) ------------------------------------------------
    // Qt hands press, move and release separately: each gesture is a state
    // machine that the press arms and the moves and the release drive.
    // True with a guideline tool, or while the pointer rests on a
    // guideline's cursor zone.
    bool isGuideLineState() const;
    // The press of a gesture with its click count (2 for a double click).
    virtual void mouseDown(QMouseEvent* event, int clickCount);
    // Drag and release of the gestures that the canvas tracks itself: the
    // rotate and text-frame tools.
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);
    // The click count of the press that started the current gesture.
    int clickCount() const { return m_clickCount; }
    // The menu of text categories that a new named text offers; made once.
    static QMenu* categoryMenu();

    // ---- Cursors ----------------------------------------------------------------------
    struct CursorZone
    {
        QRectF rect; // page points
        int type = 7;
    };
    // The cursor zones of the controller's state over the visible part of
    // the page, in the order they are added (later zones win): the tool
    // cursor, the guidelines' zones (select tool, layout elements shown)
    // and the handle zones of the selected objects.
    static std::vector<CursorZone> cursorZonesFor(CQVCoreView& controller, const QRectF& visible,
                                                  bool showLayoutElements);
    // Rebuilds the zones now (they are otherwise rebuilt on the next pointer
    // move after a repaint request).
    void resetCursorRects();
    const std::vector<CursorZone>& cursorZones() const { return m_cursorZones; }
    // The cursor type that the pointer shows now (7 before any move).
    int currentCursorType() const { return m_currentCursorType; }
    void setCurrentCursorType(int type);
    // The type of the last zone that holds the page point.
    int cursorTypeAt(const QPointF& page) const;

    // ---- Rulers -------------------------------------------------------------------------
    // The rulers of the scroll view; the canvas watches presses on them to
    // drag new guidelines out (either may be null).
    void setRulerViews(platform::RulerView* horizontal, platform::RulerView* vertical);
    // What serves the rulers for the canvas itself (the window's), which
    // setupRulerView gives them back to; null to forget it.
    void setRulerClient(platform::IRulerClient* client);
    platform::IRulerClient* rulerClient() const;
    // A left press on a ruler: the guideline tool of the ruler's direction,
    // then the press starts the guideline drag.
    void rulerViewHandleMouseDown(platform::RulerView* ruler, QMouseEvent* event);
    void beginEchoingMoveToRulers(const QRectF& rect);
    void continueEchoingMoveToRulers(const QRectF& rect);
    void stopEchoingMoveToRulers();
    // The six echoed line locations (−1: none) in ruler coordinates.
    const canvasinput::EchoLines& echoLines() const { return m_echoLines; }
    QRectF horizontalRulerLineRect() const { return m_horizontalRulerLineRect; }
    QRectF verticalRulerLineRect() const { return m_verticalRulerLineRect; }
    // The ruler's tab menu: the item's data hold "NSRulerView", "NSRulerMarker"
    // and "QVAddNewMarker"; its tag (the action's "tag" property, else its
    // index in the menu) gives the tab type.
    void changeRulerFromMenu(QAction* item);
    bool validateMenuItem(QAction* item) const;

    // ---- Keys (CCDocViewKeys.cpp) --------------------------------------------------------
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void moveLeftAndModifySelection();
    void moveRightAndModifySelection();
    void moveUpAndModifySelection();
    void moveDownAndModifySelection();
    void deleteForward();
    void deleteBackward();
    // Runs the command of the binding table; false for KeyCommand::None.
    bool performKeyCommand(canvasinput::KeyCommand command);
    // A pinch by the magnification (0 is no change).
    void magnifyWithEvent(double magnification);

    // ---- Drag and drop (CanvasDragAndDrop.cpp) -------------------------------------
    // The drag events call these steps in turn. The drop target (the picked
    // component) is the object under a picture drag that can take the
    // picture; it is set while the drag hovers and cleared when it leaves
    // or drops.
    using DraggingInfo = canvasdnd::DraggingInfo;
    using DragOperation = canvasdnd::DragOperation;
    virtual DragOperation dragOperationForDraggingInfo(const DraggingInfo& info);
    DragOperation draggingEntered(const DraggingInfo& info);
    DragOperation draggingUpdated(const DraggingInfo& info);
    void draggingExited();
    bool prepareForDragOperation(const DraggingInfo& info);
    bool performDragOperation(const DraggingInfo& info);
    // Does the drop: builds the new objects through the window, or sets the
    // colour of the object under the pointer; then takes the focus.
    virtual void concludeDragOperation(const DraggingInfo& info);
    // The object of the current layer under the drag's pointer.
    CQVComponent* objectUnderDrag(const DraggingInfo& info) const;
    // Whether the object is the drop target of a canvas now: the page
    // objects' host answers their question with it.
    static bool isDropTarget(const CQVComponent* object);

    // ---- Context menu (CanvasContextMenu.cpp) -------------------------------------------
    // Lets the editing controller select what the click hits, then builds
    // the menu for what is selected: the guideline menu, or the commands for
    // any object followed by those of the selection's kind. A new menu for
    // each request, a child of this canvas, owned by the caller.
    QMenu* menuForEvent(QContextMenuEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Which gesture the press armed: moves and the release go to it.
    enum class Gesture
    {
        None,
        Guideline, // the canvas's guideline drag
        Tracked,   // rotate and text-frame tools (mouseDragged, mouseUp)
        Loop,      // the product's select, move, resize and create loop
        Swallowed, // a press on a frame's link port: the rest of the click goes
    };
    Gesture gesture() const { return m_gesture; }
    void setGesture(Gesture gesture) { m_gesture = gesture; }
    // The loop's steps; the product's canvas runs them.
    virtual void loopDragged(QMouseEvent* event) { (void)event; }
    virtual void loopUp(QMouseEvent* event) { (void)event; }
    CQVCoreView* controllerForInput() const { return controller(); }
    // Hands the rest of the gesture to the guideline drag: the controller
    // has just picked an unlocked guideline on the press.
    void continueAsGuidelineDrag(int flags);

private:
    CQVCoreView* controller() const;
    CQVCoreDoc* model() const;
    // The guideline drag's move and release.
    void guidelineDragged(QMouseEvent* event);
    void guidelineUp(QMouseEvent* event);
    QRectF visiblePageRect() const;
    // Rotation: one undo step from the start to the end geometry.
    void registerRotationUndo();
    void createTextFrame(const QPointF& p, int mode);
    void createNamedText(const QPointF& p, const QPoint& global);
    // The card surface path for the page (W × H), drawing the disc or media
    // outline behind it first.
    QPainterPath cardSurface(QPainter& painter, CQVCoreDoc& doc, double w, double h,
                             double s) const;
    void drawCardShadow(QPainter& painter, const QPainterPath& card, double s);
    // The widget pixels wholly inside the card outline: a rectangle the
    // outline cuts nothing from. Empty when there is none.
    static QRect cardInterior(const QPainterPath& card, const ViewTransform& t);
    // Drops.
    void setDropTarget(CQVComponent* component);
    void concludeDrop(ICanvasWindow& window, CQVCoreView& qv, const DraggingInfo& info);

    ICanvasWindow* m_window = nullptr;
    double m_scale = 1.0;
    double m_displayModeFactor = 1.0;
    bool m_rejectSetNeedDisplay = false;
    CQVComponent* m_pickedComponent = nullptr;
    int m_repaintRequests = 0;
    int m_cursorZoneUpdates = 0;
    std::unique_ptr<QMouseEvent> m_previousMouseEvent;
    QVariant m_mouseDragCache;
    platform::ObserverToken m_imageLoadedToken;

    // Gestures.
    Gesture m_gesture = Gesture::None;
    int m_clickCount = 0;
    int m_guidelineFlags = 0;
    double m_guidelineStart = 0.0;
    QPointF m_lastDragPoint;
    struct Geometry
    {
        double x, y, w, h, angle;
    };
    // The frame a new frame of the link tools is linked to.
    CQVComponent* m_linkSource = nullptr;
    std::vector<CQVComponent*> m_rotateObjects;
    std::vector<Geometry> m_rotateStart;
    // Cursors.
    std::vector<CursorZone> m_cursorZones;
    int m_cursorZonesBuilt = -1;
    int m_currentCursorType = 7;
    // Rulers.
    platform::RulerView* m_horizontalRuler = nullptr;
    platform::RulerView* m_verticalRuler = nullptr;
    platform::IRulerClient* m_rulerClient = nullptr;
    QPointer<QWidget> m_rulerClientWidget; // the client is alive while this is
    QRectF m_horizontalRulerLineRect;
    QRectF m_verticalRulerLineRect;
    canvasinput::EchoLines m_echoLines;

    // Where each object of the shown page was painted last (page points),
    // for the repaint of a single object's change; rebuilt by every paint.
    using Extents = std::unordered_map<const CQVComponent*, QRectF>;
    Extents currentExtents() const;
    void recordPaintedExtents(const QRectF& dirty, Extents now);
    Extents m_paintedExtents;
    double m_paintedScale = 0.0;
    bool m_pageHasFlowingText = false;

    // The objects of the shown page as bitmaps at the zoom (see
    // canvas/ObjectPaintCache.h); emptied when the zoom changes.
    ObjectPaintCache m_paintCache;
    QRect m_paintedSnapAxes;
    bool m_keepObjectBitmaps = true;

    // The blurred card shadow, kept while the card and the scale stay.
    QImage m_shadowImage;
    QRectF m_shadowRect;
    QPainterPath m_shadowPath;
    double m_shadowScale = 0.0;
};
