#pragma once

// Drives a Printable onto a paged device: for every page it sets the paper
// (zero margins, points) before the page begins, maps the printable's
// rectangle for the page onto the paper, moves it to the printable's
// location, lets the printable prepare the page and then draw it. A page
// that throws while it is prepared or drawn ends the job as a failure.

#include <QString>
#include <functional>

class Printable;
class QPagedPaintDevice;

class PrintJob
{
public:
    explicit PrintJob(Printable& printable)
        : m_printable(printable)
    {}

    // False, with the reason in lastError(), when the printable has no
    // pages or refuses, or the device cannot be painted on.
    bool run(QPagedPaintDevice& device);
    const QString& lastError() const { return m_error; }
    int pagesPrinted() const { return m_pages; }

    // Asked before each page begins, with the page's number and the range;
    // answering false stops the job there (run() then answers false and
    // wasCancelled() true). Runs on the thread of run().
    using PageGate = std::function<bool(int page, int first, int count)>;
    void setPageGate(PageGate gate) { m_gate = std::move(gate); }
    bool wasCancelled() const { return m_cancelled; }

private:
    Printable& m_printable;
    QString m_error;
    int m_pages = 0;
    bool m_cancelled = false;
    PageGate m_gate;
};
