#pragma once

// The product's canvas: the document view with the product's own mouse
// tracking and drops. It remembers where the last press that its tracking
// handled happened (window coordinates), the start of an Option-drag.
//
// Its loop selects, moves, resizes and creates objects through the editing
// controller: the press arms the controller's operation, each drag is one
// step, the release ends it, and a finished operation becomes one named undo
// step. While the button is held with the pointer outside the scroll view's
// viewport, a timer keeps stepping and scrolling.

#include "canvas/ui/CCDocView.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <memory>
#include <vector>

class QDrag;
class QMimeData;
class QPixmap;
class QTimer;

class CDocView : public CCDocView
{
    Q_OBJECT

public:
    explicit CDocView(QWidget* parent = nullptr);
    ~CDocView() override;

    QPointF mouseDragLoc() const { return m_mouseDragLoc; }
    void setMouseDragLoc(const QPointF& location) { m_mouseDragLoc = location; }

    void mouseDown(QMouseEvent* event, int clickCount) override;
    // Turns a finished operation (the controller's result bits) into undo
    // registrations with an action name.
    void endOperation(int result);
    // The undo targets of moves and resizes, and of crops (pictures only:
    // other objects are only repainted).
    void setObject(CQVComponent* object, const QRectF& bound);
    void setObject(CQVComponent* object, const QRectF& crop, const QRectF& bounds);

    // The autoscroll timer, running while the loop's pointer is outside the
    // viewport with the button held.
    QTimer* autoscrollTimer() const { return m_autoscrollTimer; }
    // Scrolls the enclosing scroll area towards the widget point when it
    // lies outside its viewport; true when it scrolled.
    bool autoscroll(const QPoint& widgetPoint);

    // ---- Drops and the Option-drag (CanvasDragAndDrop.cpp) ------------------------
    // A vCard makes the merged person; everything else as the base canvas.
    DragOperation dragOperationForDraggingInfo(const DraggingInfo& info) override;
    void concludeDragOperation(const DraggingInfo& info) override;
    using ComponentList = std::vector<CQVComponent*>;
    // What an Option-drag of the objects carries: their archive, PDF and
    // TIFF (from the window's document) and the press location.
    std::unique_ptr<QMimeData> dragOutData(const ComponentList& objects) const;
    // The objects' drawn bounds in widget pixels.
    QRectF dragOutRect(const ComponentList& objects) const;
    // The drag image: the TIFF drawn over a transparent image of the size
    // at 0.8 opacity.
    static QPixmap dragOutPixmap(const QByteArray& tiff, const QSize& size);
    // The drag of the selection with its image over the objects, the
    // pointer (widget pixels) as the hot spot; null without a selection.
    QDrag* makeDragOut(const QPointF& pointer);

protected:
    void loopDragged(QMouseEvent* event) override;
    void loopUp(QMouseEvent* event) override;

private:
    // One turn of the loop, after its event: undo, repaints, invalidation.
    void afterTurn(int result, bool ended);
    void loopStep(const QPointF& widgetPoint, int modifiers);
    void autoscrollTick();

    QPointF m_mouseDragLoc;
    QTimer* m_autoscrollTimer = nullptr;
    QPointF m_loopGlobal; // where the pointer of the loop rests, on the screen
    int m_loopModifiers = 0;
};
