#pragma once

// The application's split view: panes side by side (vertical) or one above
// the other (horizontal), separated by dividers drawn with an image. The
// layout, the limits and collapse rules and the saved state are those of
// SplitViewLayout; this widget places the panes, draws the dividers, shows
// the resize cursors over them and turns presses, drags and double clicks
// into divider moves, collapses and expansions.
//
// Panes are CCDSplitSubview widgets; any other widget added is wrapped in a
// pane of its own size. A split view is itself a pane, so split views nest; a
// nested one runs across its parent and, while coupled, uses its parent's
// divider image and background, the parent drawing the ends of the nested
// dividers into its own.
//
// The owner restores the saved state once the panes are in place
// (restoreState(true)); from then on every finished layout and drag saves it.

#include "foundation/SplitViewLayout.h"
#include "foundation/ui/CCDSplitSubview.h"

#include <QCursor>
#include <QList>
#include <QPointer>

class CCDSplitViewDelegate;
class QPainter;

class CCDSplitView : public CCDSplitSubview
{
    Q_OBJECT

public:
    explicit CCDSplitView(QWidget* parent = nullptr);
    // With that many new panes, each of the split view's size.
    CCDSplitView(const QRect& frame, int subviews, QWidget* parent = nullptr);
    ~CCDSplitView() override;

    SplitViewLayout& splitLayout() { return *m_layout; }
    const SplitViewLayout& splitLayout() const { return *m_layout; }

    CCDSplitViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(CCDSplitViewDelegate* delegate);

    bool isHorizontal() const { return m_layout->isHorizontal(); }
    bool isVertical() const { return m_layout->isVertical(); }
    void setVertical(bool vertical) { m_layout->setVertical(vertical); }
    QImage divider() const { return m_layout->divider(); }
    void setDivider(const QImage& image) { m_layout->setDivider(image); }
    float dividerThickness() const { return m_layout->dividerThickness(); }
    void setDividerThickness(float thickness) { m_layout->setDividerThickness(thickness); }
    QColor background() const { return m_layout->background(); }
    void setBackground(const QColor& colour) { m_layout->setBackground(colour); }
    bool isCoupled() const { return m_layout->isCoupled(); }
    void setCoupled(bool coupled) { m_layout->setCoupled(coupled); }
    CCDSplitView* couplingSplitView() const override;
    CCDSplitView* asSplitView() override { return this; }
    CCDSplitView* coupledSplitView() override { return isCoupled() ? this : nullptr; }

    // Subviews in order, hidden ones included.
    QList<CCDSplitSubview*> subviews() const;
    void addSubview(QWidget* view);
    // In front of the subview at that index, or at the end.
    void addSubview(QWidget* view, int position);
    // In front of (below) or after (above) another subview.
    void addSubview(QWidget* view, bool above, QWidget* relativeTo);
    CCDSplitSubview* subviewAtPosition(int position) const;
    CCDSplitSubview* subviewWithIdentifier(const QString& identifier) const;

    void adjustSubviews() { m_layout->adjustSubviews(); }
    void adjustSubviewsExcepting(CCDSplitSubview* subview);
    void setMustAdjust() { m_layout->setMustAdjust(); }
    bool mustAdjust() const { return m_layout->mustAdjust(); }
    bool isDragging() const { return m_layout->isDragging(); }
    bool isInScrollView() const { return m_layout->isInScrollView(); }
    void display() override { m_layout->display(); }

    QString autosaveName() const { return m_layout->autosaveName(); }
    void setAutosaveName(const QString& name, bool recursively)
    {
        m_layout->setAutosaveName(name, recursively);
    }
    void saveState(bool recursively) { m_layout->saveState(recursively); }
    bool restoreState(bool recursively) { return m_layout->restoreState(recursively); }
    QString stringWithSavedState() const { return m_layout->stringWithSavedState(); }
    bool setStateFromString(const QString& state) { return m_layout->setStateFromString(state); }
    QVariantList arrayWithStates() const { return m_layout->arrayWithStates(); }
    bool setStatesFromArray(const QVariantList& states)
    {
        return m_layout->setStatesFromArray(states);
    }
    static QString defaultsKeyForName(const QString& name, bool isHorizontal)
    {
        return SplitViewLayout::defaultsKeyForName(name, isHorizontal);
    }
    static void removeStateUsingName(const QString& name)
    {
        SplitViewLayout::removeStateUsingName(name);
    }

    // Cursor kinds: 0 over a horizontal divider, 1 over a vertical one, 2 over
    // the junction with a nested divider, 3 while a divider is dragged. The
    // system's resize cursors unless one is set; any other kind answers the
    // cursor showing now.
    static QCursor cursor(int kind);
    static void setCursor(int kind, const QCursor& cursor);
    using QWidget::cursor;
    using QWidget::setCursor;

    // A divider's rectangle in another widget's coordinates (this split
    // view's when null); empty for no such divider.
    QRectF CCD___dividerRect(int divider, const QWidget* relativeTo) const;
    // The first divider containing the point (in the given widget's
    // coordinates), lengthened by the thickness at both ends; notFound when
    // none does.
    int CCD___dividerHitBy(const QPointF& point, const QWidget* relativeTo, float thickness) const;

    // Looks again whether the split view is the document of a scroll area.
    void viewDidMoveToSuperview();
    QString description() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void drawDivider(QPainter& painter, const QImage& image, const QRectF& rect,
                     CCDSplitSubview* leading, CCDSplitSubview* trailing);

    // SplitViewHost, for this split view and for its layout.
    void paneFrameChanged(SplitViewPane& pane) override;
    void paneNeedsDisplay(SplitViewPane& pane) override;
    void dividersChanged(SplitViewLayout& splitView) override;
    double windowRoom(SplitViewLayout& splitView, bool grow) override;
    void resizeWindowBy(SplitViewLayout& splitView, double change) override;
    void willAdjustSubviews(SplitViewLayout& splitView) override;
    void didAdjustSubviews(SplitViewLayout& splitView) override;
    void wasResized(SplitViewLayout& splitView, float from, float to) override;
    bool changedFrameOfSubview(SplitViewLayout& splitView, SplitViewPane& pane, const QRectF& from,
                               const QRectF& to) override;
    std::optional<bool> canCollapse(SplitViewLayout& splitView, SplitViewPane& pane) override;
    std::optional<SplitViewPane*> collapseLeadingOrTrailing(SplitViewLayout& splitView,
                                                            SplitViewPane& leading,
                                                            SplitViewPane& trailing) override;
    std::optional<double> willAnimateSubview(SplitViewLayout& splitView, SplitViewPane& pane,
                                             float dimension) override;
    void didCollapse(SplitViewLayout& splitView, SplitViewPane& pane) override;
    void didExpand(SplitViewLayout& splitView, SplitViewPane& pane) override;
    std::optional<bool> shouldResizeWindowForDivider(SplitViewLayout& splitView, int divider,
                                                     SplitViewPane* leading,
                                                     SplitViewPane* trailing,
                                                     bool willGrow) override;

private:
    struct CursorRect
    {
        QRectF rect;
        int kind;
    };
    // A nested divider dragged along with one of this split view's.
    struct NestedDrag
    {
        QPointer<CCDSplitView> view;
        int divider = SplitViewPane::notFound;
        double offset = 0.0;
        double start = 0.0;
    };

    void resetCursorRects();
    void CCD___addCursorRectsTo(CCDSplitView* parent, const QRectF& dividerRect, float thickness);
    void CCD___drawDividersIn(QPainter& painter, CCDSplitView* parent, const QRectF& dividerRect,
                              float thickness);
    // The nested dividers, in the parent's coordinates, clipped to one of the
    // parent's dividers.
    QList<QRectF> junctionsWith(const CCDSplitView* parent, const QRectF& dividerRect,
                                float thickness) const;
    int dividerAt(const QPointF& point) const;
    double along(const QPointF& point) const;
    // The pane of this split view that holds the widget, or null.
    CCDSplitSubview* paneHolding(QWidget* widget) const;
    void scheduleLayout();

    SplitViewLayout* m_layout;
    CCDSplitViewDelegate* m_delegate = nullptr;
    QList<CursorRect> m_cursorRects;
    bool m_layoutScheduled = false;

    bool m_draggingDivider = false;
    int m_dragDivider = SplitViewPane::notFound;
    double m_dragStart = 0.0;
    double m_dragOffset = 0.0;
    QList<NestedDrag> m_nestedDrags;
    QPointer<CCDSplitSubview> m_paneDrag;
};
