#pragma once

// The imposition view as one print run sees it: the pages of the first
// pass and, when the backs follow in the same run, the pages of the back
// pass after them, with a pause before the first back page in which the
// user is asked to turn the paper. Each page is announced before it is
// drawn; a run that was cancelled, or whose back pass the user declined,
// stops before its next page.
//
// The run may draw on a worker thread: the callbacks run on that thread,
// cancel() may be called from any thread.

#include "layouts/Printable.h"

#include <atomic>
#include <functional>

class CPrintingView;

class PrintPassPrintable : public Printable
{
public:
    // Page i (1-based) of n is about to be drawn.
    using ProgressHandler = std::function<void(int page, int count)>;
    // Asked once before the first back page; true goes on with the backs.
    using TurnPaperHandler = std::function<bool()>;
    // Called on the drawing thread when the run stops early, while the
    // output is still open (where an abandoned printer job is aborted).
    using StopHandler = std::function<void()>;

    // With backsFollow the view's back pass is added to the run; the view
    // is switched to it before its first page.
    PrintPassPrintable(CPrintingView& view, bool backsFollow);

    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }
    void setTurnPaperHandler(TurnPaperHandler handler) { m_turnPaper = std::move(handler); }
    void setStopHandler(StopHandler handler) { m_stop = std::move(handler); }

    void cancel() { m_cancelled = true; }
    bool wasCancelled() const { return m_cancelled; }
    // The user declined the back pass: the fronts are the whole run.
    bool backsDeclined() const { return m_declined; }
    // Pages of the first pass, known once the run asked for its pages.
    int passPages() const { return m_passPages; }

    bool knowsPageRange(int& first, int& count) override;
    QString pageRangeError() const override;
    QRectF rectForPage(int page) override;
    QPointF locationOfPrintRect(const QRectF& rect) override;
    std::optional<QSizeF> paperSizeForPage(int page) const override;
    void preparePage(int page) override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    int viewPage(int page) const;
    QRectF stop();

    CPrintingView& m_view;
    bool m_backsFollow;
    int m_first = 1;
    int m_passPages = 0;
    std::atomic<bool> m_cancelled{false};
    bool m_declined = false;
    bool m_stopped = false;
    ProgressHandler m_progress;
    TurnPaperHandler m_turnPaper;
    StopHandler m_stop;
};
