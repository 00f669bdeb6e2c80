/*
 * Presents one or two passes of a view as a single page range, mapping back pages onto the view's
 * own numbers. knowsPageRange must run first, since it stores the first page and pass length used
 * by the mapping. rectForPage steers the run: it asks for the paper turn, switches the view to the
 * backs and stops with an empty rectangle.
 */
#include "layouts/PrintPassPrintable.h"

#include "layouts/CPrintingView.h"

PrintPassPrintable::PrintPassPrintable(CPrintingView& view, bool backsFollow)
    : m_view(view), m_backsFollow(backsFollow)
{}

bool PrintPassPrintable::knowsPageRange(int& first, int& count)
{
    if (!m_view.knowsPageRange(first, count))
        return false;
    m_first = first;
    m_passPages = count;
    if (m_backsFollow)
        count *= 2;
    return true;
}

QString PrintPassPrintable::pageRangeError() const
{
    return m_view.pageRangeError();
}

int PrintPassPrintable::viewPage(int page) const
{
    // With first page 1 and 3 pages a pass, page 5 is view page 2.
    return m_backsFollow && page >= m_first + m_passPages ? page - m_passPages : page;
}

QRectF PrintPassPrintable::stop()
{
    // An empty page ends the run before anything more is drawn.
    if (!m_stopped && m_stop)
        m_stop();
    m_stopped = true;
    return QRectF();
}

QRectF PrintPassPrintable::rectForPage(int page)
{
    if (m_stopped || m_cancelled)
        return stop();
    if (m_backsFollow && page == m_first + m_passPages) {
        const bool goOn = m_turnPaper ? m_turnPaper() : true;
        if (!goOn) {
            // Declining marks the run stopped without calling the stop handler.
            m_declined = true;
            m_stopped = true;
            return QRectF();
        }
        // cancel() may have come from another thread while the question was open.
        if (m_cancelled)
            return stop();
        m_view.setBackSidePrinting(true);
    }
    const int count = m_backsFollow ? 2 * m_passPages : m_passPages;
    if (m_progress)
        m_progress(page - m_first + 1, count);
    return m_view.rectForPage(viewPage(page));
}

QPointF PrintPassPrintable::locationOfPrintRect(const QRectF& rect)
{
    return m_view.locationOfPrintRect(rect);
}

std::optional<QSizeF> PrintPassPrintable::paperSizeForPage(int page) const
{
    return m_view.paperSizeForPage(viewPage(page));
}

void PrintPassPrintable::preparePage(int page)
{
    m_view.preparePage(viewPage(page));
}

void PrintPassPrintable::drawRect(QPainter& painter, const QRectF& rect)
{
    m_view.drawRect(painter, rect);
}
