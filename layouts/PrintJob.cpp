/*
 * Prints a page range by letting a printable draw each page with one painter that stays open on
 * the device for the whole job. Each page passes the gate, gets its rectangle and paper, sets the
 * layout, starts on the device and is drawn under a fresh transform. A failure leaves its text in
 * m_error, which also decides the result.
 */
#include "layouts/PrintJob.h"

#include "layouts/Printable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <exception>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PrintJob", text);
}

QPageLayout layoutFor(const QSizeF& paper)
{
    // A named size would round to whole points; the paper is what the
    // printable asks for.
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    // The orientation stays portrait because the size already has its final width and height;
    // landscape would exchange them.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

} // namespace

bool PrintJob::run(QPagedPaintDevice& device)
{
    m_error.clear();
    m_pages = 0;
    m_cancelled = false;
    int first = 1;
    int count = 0;
    if (!m_printable.knowsPageRange(first, count)) {
        m_error = m_printable.pageRangeError();
        if (m_error.isEmpty())
            m_error = tr("The pages to print cannot be made.");
        return false;
    }
    if (count <= 0) {
        m_error = tr("There is nothing to print.");
        return false;
    }

    QPainter painter;
    for (int i = 0; i < count; ++i) {
        const int page = first + i;
        if (m_gate && !m_gate(page, first, count)) {
            m_cancelled = true;
            m_error = tr("The job was cancelled.");
            break;
        }
        // The rectangle is asked for before the paper because this call makes the page current. An
        // empty one ends the job below.
        const QRectF rect = m_printable.rectForPage(page);
        const QSizeF paper = m_printable.paperSizeForPage(page).value_or(rect.size());
        if (paper.isEmpty() || rect.isEmpty()) {
            m_error = tr("Page %1 has no size.").arg(page);
            break;
        }
        device.setPageLayout(layoutFor(paper));
        // begin() starts the first page itself, so newPage() is needed only from the second page
        // on.
        if (i == 0) {
            if (!painter.begin(&device)) {
                m_error = tr("The output cannot be written.");
                return false;
            }
        } else if (!device.newPage()) {
            m_error = tr("Page %1 cannot be started.").arg(page);
            break;
        }
        const QPointF location = m_printable.locationOfPrintRect(rect);

        painter.save();
        try {
            m_printable.preparePage(page);
            // The last transform acts on a point first. With a 200 x 100 rectangle at (200, 0), a
            // 400 x 200 paper, location (0, 0) and 144 dpi, the point (300, 50) moves to (100,
            // 50), stretches to (200, 100) points and lands on (400, 200) device units.
            painter.resetTransform();
            // The device's units per point, then the paper's place, then the
            // printable's rectangle stretched onto the paper.
            painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
            painter.translate(location);
            painter.scale(paper.width() / rect.width(), paper.height() / rect.height());
            painter.translate(-rect.topLeft());
            m_printable.drawRect(painter, rect);
        } catch (const std::exception& e) {
            m_error = tr("Page %1 could not be drawn: %2").arg(page).arg(QString::fromUtf8(e.what()));
        } catch (...) {
            m_error = tr("Page %1 could not be drawn.").arg(page);
        }
        painter.restore();
        if (!m_error.isEmpty()) {
            qWarning().noquote() << m_error;
            break;
        }
        ++m_pages;
    }
    // This also closes the output after a break; an earlier error keeps its message.
    if (painter.isActive() && !painter.end() && m_error.isEmpty())
        m_error = tr("The output cannot be completed.");
    return m_error.isEmpty();
}
