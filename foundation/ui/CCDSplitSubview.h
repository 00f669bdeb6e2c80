#pragma once

// A pane of a CCDSplitView: the widget that shows one SplitViewPane. The
// split view places it; its own content (its child widgets) follows its size
// while the pane is within its limits and keeps its layout otherwise, so a
// pane thinner than its minimum (while it animates, say) clips its content
// instead of squeezing it.
//
// Hiding the widget (hide(), setVisible(false)) hides the pane: it takes no
// space and has no divider until shown again.
//
// A press inside the pane may move a divider that the split view's delegate
// places there (splitViewDividerForPoint); releasing it records whether the
// first pane is showing under "QVShowClipartPanel". A press that no child
// takes drags the window when the window's "movableByWindowBackground"
// property is set and the split view has no background colour.

#include "foundation/SplitViewHost.h"
#include "foundation/SplitViewPane.h"

#include <QPoint>
#include <QWidget>
#include <memory>

class CCDSplitView;

class CCDSplitSubview : public QWidget, public SplitViewHost
{
    Q_OBJECT

public:
    // A pane added to the parent when that is a split view.
    explicit CCDSplitSubview(QWidget* parent = nullptr);
    explicit CCDSplitSubview(const QRect& frame, QWidget* parent = nullptr);
    ~CCDSplitSubview() override;

    SplitViewPane& pane() { return *m_pane; }
    const SplitViewPane& pane() const { return *m_pane; }
    // The widget that shows a pane; null for a pane no widget shows.
    static CCDSplitSubview* forPane(const SplitViewPane* pane);

    CCDSplitView* splitView() const;
    virtual CCDSplitView* couplingSplitView() const;
    virtual CCDSplitView* asSplitView() { return nullptr; }
    virtual CCDSplitView* coupledSplitView() { return nullptr; }
    CCDSplitView* outermostSplitView() const;
    bool splitViewIsHorizontal() const { return m_pane->splitViewIsHorizontal(); }

    QString identifier() const { return m_pane->identifier(); }
    void setIdentifier(const QString& identifier) { m_pane->setIdentifier(identifier); }
    qint32 tag() const { return m_pane->tag(); }
    void setTag(qint32 tag) { m_pane->setTag(tag); }
    int position() const { return m_pane->position(); }
    void setPosition(int position);

    float minDimension() const { return m_pane->minDimension(); }
    float maxDimension() const { return m_pane->maxDimension(); }
    void setMinDimension(float minDimension, float maxDimension)
    {
        m_pane->setMinDimension(minDimension, maxDimension);
    }
    float dimension() const { return m_pane->dimension(); }
    void setDimension(float dimension) { m_pane->setDimension(dimension); }

    bool canCollapse() const { return m_pane->canCollapse(); }
    void setCanCollapse(bool canCollapse) { m_pane->setCanCollapse(canCollapse); }
    bool isCollapsed() const { return m_pane->isCollapsed(); }
    bool canShrink() const { return m_pane->canShrink(); }
    bool canExpand() const { return m_pane->canExpand(); }
    int status() const { return m_pane->status(); }
    float collapse() { return m_pane->collapse(); }
    float expand() { return m_pane->expand(); }
    bool collapseWithAnimation(bool animate = true, bool resize = true)
    {
        return m_pane->collapseWithAnimation(animate, resize);
    }
    bool expandWithAnimation(bool animate = true, bool resize = true)
    {
        return m_pane->expandWithAnimation(animate, resize);
    }
    float changeDimensionBy(float increment, bool mayCollapse, bool move)
    {
        return m_pane->changeDimensionBy(increment, mayCollapse, move);
    }
    static bool animating() { return SplitViewPane::animating(); }

    bool isOpaque() const { return m_pane->isOpaque(); }
    // Repaints, laying the split view out first when one is due.
    virtual void display() { m_pane->display(); }
    QString description() const;

    void setVisible(bool visible) override;

    // Whether a press at the point (in the split view's coordinates) lands on
    // a divider the delegate places in this pane; remembers that divider.
    bool hitTest(const QPointF& point);
    // The drag of that divider, point by point in the split view's
    // coordinates.
    void beginDividerDrag(const QPointF& point);
    void continueDividerDrag(const QPointF& point);
    void endDividerDrag();
    bool isDraggingDivider() const { return m_draggingDivider; }

protected:
    // For split views, which show a pane of their own kind. The factory gets
    // the widget's frame.
    using PaneFactory = std::unique_ptr<SplitViewPane> (*)(const QRectF& frame);
    CCDSplitSubview(PaneFactory makePane, const QRect& frame, QWidget* parent);
    // Joins the parent when that is a split view; the most derived
    // constructor calls it once the widget is complete.
    void addToParentSplitView();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    void paneFrameChanged(SplitViewPane& pane) override;
    void paneHiddenChanged(SplitViewPane& pane) override;
    void paneNeedsDisplay(SplitViewPane& pane) override;
    void displayPane(SplitViewPane& pane) override;
    void clearResponder(SplitViewPane& pane) override;

    // The model's frame as a widget rectangle; false for one no widget can take.
    static bool widgetRect(const QRectF& frame, QRect* rect);

private:
    std::unique_ptr<SplitViewPane> m_pane;
    bool m_draggingDivider = false;
    double m_dragStart = 0.0;
    double m_dragOrigin = 0.0;
    bool m_draggingWindow = false;
    QPoint m_lastGlobal;
};
