#pragma once

// One pane of a split view, as a model: its frame in the split view's
// coordinates (origin top left), its limits, whether it may collapse, and what
// it remembers while collapsed. A split view is itself a pane
// (SplitViewLayout), so split views nest.
//
// The dimension of a pane is its size along the split view's axis: the width
// when the panes lie side by side (a vertical split view), the height when
// they lie one above the other. A pane whose frame has no size along the axis
// is collapsed; `fraction` then keeps the share of the split view it had, so
// that expanding gives it back. While visible, `fraction` is what the last
// layout could not put into the whole-point frame (between -0.5 and 0.5).
//
// Collapsing and expanding can be animated. Only one pane of the whole
// process animates at a time; the animation runs on one shared
// QVariantAnimation whose duration is the animation's length.
//
// The view that shows the pane registers as its host and follows the frame
// and hidden state the model sets. Everything runs on the main thread.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QVariantAnimation;
class SplitViewHost;
class SplitViewLayout;

class SplitViewPane
{
public:
    // No divider index.
    static constexpr int notFound = -1;

    // The one running animation of the process.
    struct animationData
    {
        SplitViewPane* owner = nullptr;
        float dimension = 0.0f; // full dimension: before collapsing, after expanding
        int stepsDone = 0;
        double elapsedTime = 0.0; // seconds spent drawing the steps
        double finishTime = 0.0;  // seconds on the animation's timeline
        double totalTime = 0.0;
        bool collapsing = false;
        bool resizing = false; // the pane's own content follows its size meanwhile
    };

    explicit SplitViewPane(const QRectF& frame = QRectF());
    virtual ~SplitViewPane();
    SplitViewPane(const SplitViewPane&) = delete;
    SplitViewPane& operator=(const SplitViewPane&) = delete;

    SplitViewHost* host() const { return m_host; }
    void setHost(SplitViewHost* host) { m_host = host; }

    // --- Place in a split view --------------------------------------------------

    SplitViewLayout* splitView() const { return m_splitView; }
    // The split view whose divider image, background and opacity this pane
    // uses: a plain pane's split view.
    virtual SplitViewLayout* couplingSplitView() const { return m_splitView; }
    virtual SplitViewLayout* asSplitView() { return nullptr; }
    virtual const SplitViewLayout* asSplitView() const { return nullptr; }
    virtual SplitViewLayout* coupledSplitView() { return nullptr; }
    virtual bool isCoupled() const { return false; }
    virtual void setCoupled(bool coupled) {}
    // The outermost of the split views around this pane; null outside one.
    SplitViewLayout* outermostSplitView() const;
    bool splitViewIsHorizontal() const;

    // Index among the split view's subviews, hidden ones included.
    int position() const;
    // Moves the pane in front of the subview now at that index (counted
    // without the pane), or to the end.
    void setPosition(int position);

    // --- Settings ---------------------------------------------------------------

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier);
    qint32 tag() const { return m_tag; }
    void setTag(qint32 tag) { m_tag = tag; }

    float minDimension() const { return m_minDimension; }
    float maxDimension() const { return m_maxDimension; }
    // Whole points; the minimum at least 1, a maximum below 1 means none.
    void setMinDimension(float minDimension, float maxDimension);

    bool canCollapse() const;
    void setCanCollapse(bool canCollapse) { m_canCollapse = canCollapse; }

    // --- Geometry ------------------------------------------------------------------

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    void setFrameOrigin(const QPointF& origin);
    virtual void setFrameSize(const QSizeF& size);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }

    // Visible: the frame's size along the axis. Collapsed: the dimension it
    // would expand to, within its limits.
    float dimension() const;
    void setDimension(float dimension);

    QRectF previous() const { return m_previous; }
    QSizeF savedSize() const { return m_savedSize; }
    bool notInLimits() const { return m_notInLimits; }

    int actDivider() const { return m_actDivider; }
    void setActDivider(int divider) { m_actDivider = divider; }
    bool canDragWindow() const { return m_canDragWindow; }
    void setCanDragWindow(bool canDrag) { m_canDragWindow = canDrag; }

    virtual bool isOpaque() const;

    bool isHidden() const { return m_hidden; }
    // Hides or shows the pane and lays the split view out; a shown pane keeps
    // its dimension.
    void setHidden(bool hidden);

    // Repaints, laying the split view out first when one is due.
    virtual void display();

    // Decides whether the pane's own content follows a change of its size:
    // answers the size to resize the content from, or nothing when the pane is
    // outside its limits (its content then keeps its layout and is clipped).
    std::optional<QSizeF> resizeSubviewsWithOldSize(const QSizeF& oldSize);

    // --- Collapsing and expanding ------------------------------------------------------

    bool isCollapsed() const;
    bool canShrink() const;
    bool canExpand() const;
    // 0 expanded, 1 collapsed, -1 collapsing, -2 expanding.
    int status() const;

    // At once; the change of dimension (negative for a collapse), 0 when
    // nothing happened.
    float collapse();
    float expand();
    // Answers whether an animation started; without one the change happens at
    // once (and the answer is NO).
    bool collapseWithAnimation(bool animate = true, bool resize = true);
    bool expandWithAnimation(bool animate = true, bool resize = true);

    // Grows or shrinks the pane by the increment within its limits, collapsing
    // or expanding it at the thresholds; answers the change made.
    float changeDimensionBy(float increment, bool mayCollapse, bool move);

    static bool animating();
    static const animationData* currentAnimation();
    // The shared timeline of the animations.
    static QVariantAnimation* CCD___animation();

    // --- Internal to the split view machinery ------------------------------------------

    float CCD___collapse();
    float CCD___expandAndSetToMinimum(bool toMinimum);
    void CCD___finishCollapse(const QRectF& frame, double fraction);
    void CCD___finishExpand(const QRectF& frame, double fraction);
    // The end of a collapse or an expansion, animated or not.
    void finishResizing(const QRectF& frame, double fraction, bool collapsed);
    void CCD___setFrame(const QRectF& frame, double fraction, bool notify);
    void CCD___setFrameSize(const QSizeF& size, double fraction);
    void CCD___clearResponder();
    void CCD___setMinAndMaxTo(float value, float* savedMin, float* savedMax);
    animationData* CCD___animationData(bool grant, bool resize);
    void CCD___stepAnimation();
    bool CCD___stopAnimation();
    float CCD___visibleDimension() const;
    double CCD___fraction() const { return m_fraction; }
    void CCD___setHidden(bool hidden);

protected:
    // Size along or across the axis of a rectangle or size.
    static double along(const QSizeF& size, bool horizontal);
    static void setAlong(QSizeF& size, bool horizontal, double value);

private:
    friend class SplitViewLayout;

    // The fraction of a collapsed pane as a share of the split view that the
    // expansion can use.
    double collapsedShare() const;
    bool isAnimating() const;

    SplitViewHost* m_host = nullptr;
    SplitViewLayout* m_splitView = nullptr;

    QString m_identifier;
    qint32 m_tag = 0;
    float m_minDimension = 1.0f;
    float m_maxDimension = 1000000.0f;
    double m_fraction = 0.0;
    QRectF m_frame;
    QRectF m_previous;
    QSizeF m_savedSize;
    int m_actDivider = notFound;
    bool m_canDragWindow = false;
    bool m_canCollapse = false;
    bool m_notInLimits = false;
    bool m_hidden = false;
};
