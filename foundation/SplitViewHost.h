#pragma once

// What the split-view model needs of the object that shows it: the widget side
// places the panes, repaints, moves the keyboard focus and resizes the
// window, and passes the owner's optional answers on. Every operation has a
// default that does nothing or does not answer, so a headless host overrides
// only what it watches.
//
// A pane talks to its own host; a split view, being a pane as well, also
// sends the layout messages to its host. An answer of std::nullopt means the
// owner does not answer that question.

#include <QRectF>
#include <QSizeF>
#include <optional>

class SplitViewPane;
class SplitViewLayout;

class SplitViewHost
{
public:
    virtual ~SplitViewHost() = default;

    // --- The pane as a view ---------------------------------------------------

    // The pane's frame changed in the model; the view follows it.
    virtual void paneFrameChanged(SplitViewPane& pane) {}
    // The pane was hidden or shown in the model.
    virtual void paneHiddenChanged(SplitViewPane& pane) {}
    // The pane wants to be repainted soon.
    virtual void paneNeedsDisplay(SplitViewPane& pane) {}
    // The pane wants to be repainted now.
    virtual void displayPane(SplitViewPane& pane) {}
    // Takes the keyboard focus away from anything inside the pane.
    virtual void clearResponder(SplitViewPane& pane) {}

    // --- The split view ---------------------------------------------------------

    // The dividers moved; hover regions have to be rebuilt.
    virtual void dividersChanged(SplitViewLayout& splitView) {}
    // Room along the split view's axis for the window to grow (true) or shrink
    // (false) instead of a pane, and the change itself.
    virtual double windowRoom(SplitViewLayout& splitView, bool grow) { return 0.0; }
    virtual void resizeWindowBy(SplitViewLayout& splitView, double change) {}

    // --- The owner's messages ----------------------------------------------------

    virtual void willAdjustSubviews(SplitViewLayout& splitView) {}
    virtual void didAdjustSubviews(SplitViewLayout& splitView) {}
    virtual void wasResized(SplitViewLayout& splitView, float from, float to) {}
    // Answers whether the owner takes frame reports at all; only then does the
    // model remember the last frame it reported.
    virtual bool changedFrameOfSubview(SplitViewLayout& splitView, SplitViewPane& pane,
                                       const QRectF& from, const QRectF& to)
    {
        return false;
    }
    virtual std::optional<bool> canCollapse(SplitViewLayout& splitView, SplitViewPane& pane)
    {
        return std::nullopt;
    }
    // The pane to collapse when a double click could collapse either; a null
    // pointer inside the answer means neither.
    virtual std::optional<SplitViewPane*> collapseLeadingOrTrailing(SplitViewLayout& splitView,
                                                                    SplitViewPane& leading,
                                                                    SplitViewPane& trailing)
    {
        return std::nullopt;
    }
    // The animation's length in seconds.
    virtual std::optional<double> willAnimateSubview(SplitViewLayout& splitView,
                                                     SplitViewPane& pane, float dimension)
    {
        return std::nullopt;
    }
    virtual void didCollapse(SplitViewLayout& splitView, SplitViewPane& pane) {}
    virtual void didExpand(SplitViewLayout& splitView, SplitViewPane& pane) {}
    virtual std::optional<bool> shouldResizeWindowForDivider(SplitViewLayout& splitView,
                                                             int divider, SplitViewPane* leading,
                                                             SplitViewPane* trailing, bool willGrow)
    {
        return std::nullopt;
    }
};
