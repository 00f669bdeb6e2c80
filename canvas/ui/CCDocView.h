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

#include "canvas/ui/ViewTransform.h"
#include "platform/notifications/ObserverToken.h"
#include "text/ui/ICanvasView.h"

#include <QImage>
#include <QPainterPath>
#include <QVariant>
#include <QWidget>
#include <memory>

class CQVComponent;
class CQVCoreDoc;
class CQVCoreView;
class ICanvasWindow;
class ISmartFieldEditor;
class QMouseEvent;
class QScreen;

namespace platform {
class Notification;
}

// The notification the canvas posts after every selection change, with the
// canvas as its object; the picture catalogs observe it.
inline const QString kChangeSelectionNotify = QStringLiteral("Change Selection Notification");
// Posted by pictures that finished loading from the internet; the object is
// the picture's address.
inline const QString kImageHasLoadedFromInternet = QStringLiteral("ImageHasLoadedFromInternet");

class CCDocView : public QWidget, public ICanvasView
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
    double getPointAfterConvertation(double value) const { return value; }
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

    // ---- Repaint requests (every request marks the whole canvas) ------------
    // Ignored while rejectSetNeedDisplay is set; also refreshes the cursor
    // zones, which follow the objects.
    void setNeedsDisplay(bool needed);
    bool rejectSetNeedDisplay() const { return m_rejectSetNeedDisplay; }
    void setRejectSetNeedDisplay(bool reject) { m_rejectSetNeedDisplay = reject; }
    void invalidateObject(const CQVComponent* object);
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
    int cursorZoneUpdates() const { return m_cursorZoneUpdates; }

    // ---- Gesture scratch (the mouse handling keeps them per gesture) ----------
    const QMouseEvent* previousMouseEvent() const { return m_previousMouseEvent.get(); }
    void setPreviousMouseEvent(const QMouseEvent* event);
    const QVariant& mouseDragCache() const { return m_mouseDragCache; }
    void setMouseDragCache(const QVariant& cache) { m_mouseDragCache = cache; }

    // ---- Services ----------------------------------------------------------------
    // The document's default box style (the style of new shapes); null
    // without a model.
    CQVComponent* getDefComponent() const;
    // The default size of a new object of the kind (from the window).
    QSizeF getComponentSizeByComponentType(int componentType) const;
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
    void setupRulerView() override {}
    void endEditingFromEditor(int textMovement) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CQVCoreView* controller() const;
    CQVCoreDoc* model() const;
    // The card surface path for the page (W × H), drawing the disc or media
    // outline behind it first.
    QPainterPath cardSurface(QPainter& painter, CQVCoreDoc& doc, double w, double h,
                             double s) const;
    void drawCardShadow(QPainter& painter, const QPainterPath& card, double s);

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

    // The blurred card shadow, kept while the card and the scale stay.
    QImage m_shadowImage;
    QRectF m_shadowRect;
    QPainterPath m_shadowPath;
    double m_shadowScale = 0.0;
};
