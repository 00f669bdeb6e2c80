#pragma once

// The optional owner of a CCDSplitView. Every message has a default that does
// nothing or does not answer (std::nullopt), so an owner overrides only the
// questions it has an answer to. The split view does not own its delegate.

#include <QPointF>
#include <QRectF>
#include <optional>

class CCDSplitSubview;
class CCDSplitView;
class QMouseEvent;

class CCDSplitViewDelegate
{
public:
    virtual ~CCDSplitViewDelegate() = default;

    // A layout starts (after its size checks) and ends.
    virtual void willAdjustSubviews(CCDSplitView* sender) {}
    virtual void didAdjustSubviews(CCDSplitView* sender) {}
    // The split view's own dimension changed (whole points).
    virtual void splitViewWasResized(CCDSplitView* sender, float from, float to) {}
    // A layout set a pane's frame to one other than the last reported. Answer
    // true when the report is taken; the next report then starts from `to`.
    virtual bool splitViewChangedFrameOfSubview(CCDSplitView* sender, CCDSplitSubview* subview,
                                                const QRectF& from, const QRectF& to)
    {
        return false;
    }
    // A pane has filled its background.
    virtual void splitViewWillDrawSubview(CCDSplitView* sender, CCDSplitSubview* subview,
                                          const QRectF& rect)
    {}
    // The rectangle to draw the divider image in, instead of the proposed one.
    virtual std::optional<QRectF> splitViewWillDrawDivider(CCDSplitView* sender,
                                                           const QRectF& dividerRect,
                                                           CCDSplitSubview* leading,
                                                           CCDSplitSubview* trailing,
                                                           const QRectF& proposedRect)
    {
        return std::nullopt;
    }
    // The hover region of a divider, instead of its rectangle. A split view
    // without divider image asks once with an empty rectangle and divider 0,
    // so that the owner can set cursors of its own.
    virtual std::optional<QRectF> splitViewCursorRect(CCDSplitView* sender, const QRectF& rect,
                                                      int divider)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> splitViewCanCollapse(CCDSplitView* sender, CCDSplitSubview* subview)
    {
        return std::nullopt;
    }
    // Which pane a double click collapses when both could; a null pointer
    // inside the answer means neither.
    virtual std::optional<CCDSplitSubview*>
    splitViewCollapseLeadingOrTrailing(CCDSplitView* sender, CCDSplitSubview* leading,
                                       CCDSplitSubview* trailing)
    {
        return std::nullopt;
    }
    // The length of a collapse or expansion animation, in seconds.
    virtual std::optional<double>
    splitViewWillAnimateSubview(CCDSplitView* sender, CCDSplitSubview* subview, float dimension)
    {
        return std::nullopt;
    }
    virtual void splitViewDidCollapse(CCDSplitView* sender, CCDSplitSubview* subview) {}
    virtual void splitViewDidExpand(CCDSplitView* sender, CCDSplitSubview* subview) {}
    // A divider that the owner places inside a pane: the index of the divider
    // that a press at the point (in the split view's coordinates) moves.
    virtual std::optional<int> splitViewDividerForPoint(CCDSplitView* sender, const QPointF& point,
                                                        CCDSplitSubview* subview)
    {
        return std::nullopt;
    }
    // Whether a press on a divider starts a drag or double-click action.
    virtual std::optional<bool> splitViewShouldHandleEvent(CCDSplitView* sender, QMouseEvent* event,
                                                           int divider, CCDSplitSubview* leading,
                                                           CCDSplitSubview* trailing)
    {
        return std::nullopt;
    }
    // Whether the window grows or shrinks instead of the pane on the far side
    // of the divider.
    virtual std::optional<bool> splitViewShouldResizeWindowForDivider(CCDSplitView* sender,
                                                                      int divider,
                                                                      CCDSplitSubview* leading,
                                                                      CCDSplitSubview* trailing,
                                                                      bool willGrow)
    {
        return std::nullopt;
    }
};
