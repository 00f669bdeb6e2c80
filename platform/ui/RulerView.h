#pragma once

// A ruler along the top or the side of a scroll area: hash marks in the
// current measurement unit counted from the client's origin and, on a
// horizontal ruler, the markers its client shows (tab stops and indents of
// the paragraph being edited). The user drags markers along the ruler, and off
// it to remove them; the ruler reports every such change to its client and
// leaves the change itself to it.
//
// Layout of a horizontal ruler, from the top: the marker area, whose bottom
// edge is the marker line (baselineLocation()), then the rule with the hash
// marks, then the accessory view when there is one.

#include "platform/ui/RulerMarker.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QContextMenuEvent;
class QMenu;

namespace platform {

class IRulerClient;

class RulerView : public QWidget
{
    Q_OBJECT

public:
    enum class Orientation
    {
        Horizontal,
        Vertical,
    };

    explicit RulerView(Orientation orientation = Orientation::Horizontal,
                       QWidget* parent = nullptr);
    ~RulerView() override;

    Orientation orientation() const { return m_orientation; }

    // The view the ruler serves; null when none, or when its widget is gone.
    // A new client starts with no markers.
    IRulerClient* clientView() const;
    void setClientView(IRulerClient* client);

    const QList<RulerMarker>& markers() const { return m_markers; }
    void setMarkers(const QList<RulerMarker>& markers);
    void addMarker(const RulerMarker& marker);
    void removeMarker(const RulerMarker& marker);

    // Lines across the rule that follow an object the client moves, at
    // client locations; an empty list removes them.
    const QList<double>& echoLocations() const { return m_echoLocations; }
    void setEchoLocations(const QList<double>& locations);

    virtual QWidget* accessoryView() const;
    virtual void setAccessoryView(QWidget* view);

    // Length in client units of one unit of the hash marks (72 for inches
    // over points).
    double unitLength() const { return m_unitLength; }
    void setUnitLength(double length);

    static constexpr double kMarkerThickness = 14.0;
    static constexpr double kRuleThickness = 16.0;
    double ruleThickness() const { return kRuleThickness; }
    // Distance of the marker line from the ruler's top (or left) edge.
    double baselineLocation() const;

    // Conversions along the ruler between the client's coordinates and the
    // ruler's own pixels.
    double rulerLocationForClientLocation(double location) const;
    double clientLocationForRulerLocation(double location) const;
    // Where the marker's image lies on the ruler; empty for a marker without
    // an image.
    QRectF imageRectInRuler(const RulerMarker& marker) const;

    // Draws the hash marks again (after the client scrolled or zoomed).
    void invalidateHashMarks() { update(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The menu to show for a context-menu request; the plain ruler has none.
    virtual QMenu* menuForEvent(QContextMenuEvent* event);
    // The index of the marker under a point of the ruler, or -1.
    int markerIndexAt(const QPointF& point) const;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutAccessory();
    double rulerExtent() const;
    bool isOffRuler(const QPointF& point) const;

    Orientation m_orientation;
    IRulerClient* m_client = nullptr;
    QList<double> m_echoLocations;
    QPointer<QWidget> m_clientWidget;
    QList<RulerMarker> m_markers;
    QPointer<QWidget> m_accessory;
    double m_unitLength = 72.0;

    // The marker being dragged.
    int m_dragIndex = -1;
    RulerMarker m_dragStart;
    double m_dragGrabOffset = 0.0;
    bool m_dragOff = false;
};

} // namespace platform
