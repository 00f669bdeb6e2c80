#pragma once

// The split view as a model: an ordered list of panes placed side by side
// (vertical split view) or one above the other (horizontal), separated by
// dividers of a fixed thickness.
//
// The layout shares the space among the visible panes in proportion to their
// present dimensions, keeping each within its limits. Dimensions are whole
// points; the part of a share that does not fit into whole points stays with
// the pane as its fraction and counts again in the next layout, so that
// repeated resizing does not drift. When the minimums do not fit, collapsible
// panes held at their minimum collapse in order; when space is left over,
// collapsed panes get their minimum back.
//
// Layouts are lazy: changes set `mustAdjust` and ask the host for a repaint;
// the layout runs on display(), on a change of size, or when asked.
//
// The split view keeps its panes' dimensions in the user defaults under its
// autosave name ("CCDSplitView V <name>" or "CCDSplitView H <name>") as a
// state string such as "2 190.25 -600": the number of panes, then each pane's
// dimension plus fraction, negative for a collapsed pane (the dimension it
// would expand to), with "H" appended for a hidden one.
//
// A split view inside a split view is always perpendicular to its parent and,
// while coupled, uses its parent's divider image and background.

#include "foundation/SplitViewPane.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantList>

class SplitViewLayout : public SplitViewPane
{
public:
    explicit SplitViewLayout(const QRectF& frame = QRectF());
    ~SplitViewLayout() override;

    // --- Subviews -------------------------------------------------------------------

    // Every subview in order, hidden ones included. The split view does not own
    // them; a pane that is destroyed leaves its split view.
    const QList<SplitViewPane*>& subviews() const { return m_subviews; }
    void addSubview(SplitViewPane* pane);
    // In front of the subview at that index, or at the end.
    void addSubview(SplitViewPane* pane, int position);
    void removeSubview(SplitViewPane* pane);
    SplitViewPane* subviewAtPosition(int position) const;
    SplitViewPane* subviewWithIdentifier(const QString& identifier) const;

    // --- Settings ---------------------------------------------------------------------

    bool isHorizontal() const;
    bool isVertical() const { return !isHorizontal(); }
    void setVertical(bool vertical);

    QImage divider() const;
    void setDivider(const QImage& image);
    // Whole points; 0 means the thickness of the divider image.
    float dividerThickness() const;
    void setDividerThickness(float thickness);

    QColor background() const;
    void setBackground(const QColor& colour);
    bool isOpaque() const override;

    bool isCoupled() const override;
    void setCoupled(bool coupled) override;
    SplitViewLayout* couplingSplitView() const override;
    SplitViewLayout* coupledSplitView() override;
    SplitViewLayout* asSplitView() override { return this; }
    const SplitViewLayout* asSplitView() const override { return this; }

    // --- Layout -------------------------------------------------------------------------

    void adjustSubviews();
    void adjustSubviewsExcepting(SplitViewPane* pane);
    void setMustAdjust();
    bool mustAdjust() const { return m_mustAdjust; }
    bool isAdjusting() const { return m_isAdjusting; }
    bool isDragging() const { return m_isDragging; }
    bool isInScrollView() const { return m_isInScrollView; }
    void setFrameSize(const QSizeF& size) override;
    void display() override;

    // One rectangle per gap between two visible subviews, in this split view's
    // coordinates; empty while fewer than two are visible.
    const QList<QRectF>& dividers() const { return m_dividers; }

    // --- Saved state ------------------------------------------------------------------------

    QString autosaveName() const { return m_autosaveName; }
    // Removes the state saved under the old name first. Recursively, the nested
    // split view at index i is named "<name>[i]".
    void setAutosaveName(const QString& name, bool recursively);
    void saveState(bool recursively);
    bool restoreState(bool recursively);
    QString stringWithSavedState() const;
    // Rejects a string whose counts do not match before any pane changes.
    bool setStateFromString(const QString& state);
    // The state string followed by one entry per subview: a nested split view's
    // own list, or the platform's null for a plain pane.
    QVariantList arrayWithStates() const;
    bool setStatesFromArray(const QVariantList& states);
    static QString defaultsKeyForName(const QString& name, bool isHorizontal);
    static void removeStateUsingName(const QString& name);

    // --- Divider interaction -------------------------------------------------------------------

    // Moves divider i by the mouse: location and from are coordinates along
    // the axis in this split view, base an offset.
    void CCD___trackMouseEvent(double location, double from, double base, int divider);
    // A double click on divider i collapses or expands one of its neighbours.
    void collapseOrExpandAtDivider(int divider);

    // --- Internal to the split view machinery
    // -----------------------------------------------------

    QList<SplitViewPane*> CCD___subviews() const;
    int CCD___numberOfSubviews() const { return int(m_subviews.size()); }
    float CCD___dividerThickness() const { return m_dividerThickness; }
    double CCD___dividerOrigin(int divider) const;
    float CCD___dimensionWithoutDividers() const;
    void CCD___setDragging(bool dragging);
    void CCD___setMustClearFractions() { m_mustClearFractions = true; }
    QRectF CCD___dividerRect(int divider) const;
    int CCD___dividerHitBy(const QPointF& point, float thickness) const;
    void CCD___adjustSubviewsExcepting(SplitViewPane* excepted);
    void CCD___adjustOutermostIfNeeded();
    void CCD___setInScrollView(bool inScrollView) { m_isInScrollView = inScrollView; }

    void CCD___tryToShortenLeading(SplitViewPane* shrinking, int divider, SplitViewPane* trailing,
                                   double delta, bool always);
    void CCD___tryToShortenTrailing(SplitViewPane* shrinking, int divider, SplitViewPane* leading,
                                    double delta, bool always);
    void CCD___tryToExpandLeading(SplitViewPane* leading, int divider, SplitViewPane* shrinking,
                                  double delta);
    void CCD___tryToExpandTrailing(SplitViewPane* trailing, SplitViewPane* leading, double delta);
    bool CCD___shouldResizeWindowForDivider(int divider, SplitViewPane* leading,
                                            SplitViewPane* trailing, bool willGrow);

private:
    struct subviewCache
    {
        QRectF rect;
        double fraction = 0.0;
        SplitViewPane* sub = nullptr;
        double dimension = 0.0;
        bool constrained = false;
    };

    void CCD___copyIntoCache(subviewCache& cache, SplitViewPane* pane) const;
    void CCD___updateFromCache(SplitViewPane* pane, const subviewCache& cache,
                               double totalDimension);
    void resizeWindowBy(double change);
    double windowRoom(bool grow);
    void detachSubview(SplitViewPane* pane);

    QList<SplitViewPane*> m_subviews;
    QString m_autosaveName;
    QColor m_background;
    QImage m_divider;
    QList<QRectF> m_dividers;
    float m_dividerThickness = 0.0f;
    bool m_mustAdjust = false;
    bool m_mustClearFractions = false;
    bool m_isHorizontal = false;
    bool m_canSaveState = false;
    bool m_isCoupled = true;
    bool m_isAdjusting = false;
    bool m_isDragging = false;
    bool m_isInScrollView = false;
};
