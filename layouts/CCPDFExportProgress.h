#pragma once

// What a PDF export reports while its worker writes: the page range and the
// page being written (atomics the worker writes and the window reads), the
// user's Cancel (an atomic flag the worker reads before each page), and the
// modal loop the main thread waits in until the worker ends it.
//
// This base runs a plain event loop and shows nothing, so the writer works
// and is tested without widgets; the progress window of the interface
// derives from it. showModal() and endModal() run on the main thread only.

#include <atomic>
#include <memory>

class QEventLoop;

class CCPDFExportProgress
{
public:
    CCPDFExportProgress();
    virtual ~CCPDFExportProgress();

    CCPDFExportProgress(const CCPDFExportProgress&) = delete;
    CCPDFExportProgress& operator=(const CCPDFExportProgress&) = delete;

    // Any thread.
    int lowPageNumber() const { return m_low.load(); }
    int highPageNumber() const { return m_high.load(); }
    int currentPageNumber() const { return m_current.load(); }
    void setLowPageNumber(int page) { m_low.store(page); }
    void setHighPageNumber(int page) { m_high.store(page); }
    void setCurrentPageNumber(int page) { m_current.store(page); }
    void cancel() { m_canceled.store(true); }
    bool operationCanceled() const { return m_canceled.load(); }

    // Runs the modal loop until endModal(); true unless the export was
    // cancelled. Returns at once when the loop was already ended.
    bool showModal();
    // Ends the modal loop (also before it started).
    void endModal();
    // The worker's page numbers changed (queued to the main thread).
    virtual void pageNumbersChanged() {}

protected:
    // The loop itself; endLoop() stops it. The base runs a QEventLoop.
    virtual void runLoop();
    virtual void endLoop();

private:
    std::atomic<int> m_low{1};
    std::atomic<int> m_high{1};
    std::atomic<int> m_current{1};
    std::atomic<bool> m_canceled{false};
    bool m_ended = false;
    QEventLoop* m_loop = nullptr;
};
