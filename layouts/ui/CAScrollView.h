#pragma once

// The preview area of the print sheet: a plain area holding one document
// view (the subview tagged 27) that the user drags by hand. The area has a
// zoom factor (its unit square's scale): the subview's frame is kept in the
// area's unscaled coordinates and shown scaled, so zooming keeps the
// point at the top-left corner in place. After every move or zoom the
// subview is centred along an axis where it is smaller than the area, and
// kept from showing past its edges where it is larger.

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class CAScrollView : public QWidget
{
    Q_OBJECT

public:
    // The tag of the subview that is dragged.
    static constexpr int kDocumentViewTag = 27;

    explicit CAScrollView(QWidget* parent = nullptr);

    // Takes the subview (reparented; the area does not delete a subview it
    // lets go of). Null removes the shown one.
    void setDocumentView(QWidget* view);
    QWidget* documentView() const { return m_view; }
    // The subview's frame in the area's unscaled coordinates.
    void setDocumentFrame(const QRectF& frame);
    QRectF documentFrame() const { return m_frame; }

    // The area's scale: 1 for 100 %.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The area's bounds in its unscaled coordinates.
    QSizeF boundsSize() const;

    // Centres or clamps the subview (see above) and shows it there.
    void checkBounds();
    // Fills the area with white behind the subview when on.
    void drawBackground(bool draw);
    bool drawsBackground() const { return m_bDrawBackground; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resetCursorRects();
    void placeView();
    void beginDrag(const QPointF& globalPos);
    void dragTo(const QPointF& globalPos);
    void endDrag();

    bool m_bDrawBackground = false;
    QPointer<QWidget> m_view;
    QRectF m_frame;
    double m_zoom = 1.0;
    bool m_dragging = false;
    QPointF m_lastPos;
};
