#pragma once

// Writes every page of a printable (the rendering view of an export) into a
// PDF file on a worker thread, while the main thread waits in the modal
// loop of a progress window that shows the page being written and offers
// Cancel. One export runs at a time in the application: the operation that
// exists is kept in one slot, and asking for a second one throws
// CCPDFWriteOperationExistsException until the first has finished (or is
// destroyed without running).
//
// The file is complete or absent: the pages go into a temporary file in the
// target's folder that replaces the target only after the last page. A
// cancelled or failed export leaves the target as it was, and runOperation()
// answers false with the reason in lastError().
//
// Threads. The worker draws the printable and the document behind it: the
// caller hands over a private copy of the model that no other thread
// touches while the operation runs (the document's archive data read into a
// new document), and keeps the printable, its document and its drawer alive
// until runOperation() returns. A copy serves one operation: text laid out
// on a worker keeps fonts that belong to that thread and end with it. runOperation() runs on the main thread; the
// worker ends the modal loop with a queued call once the file is complete,
// and the main thread joins the worker after the loop.
//
// Document information: "Title" from the print information's
// "QVDocumentTitle", the author ("QVDocumentAuthor") in the XMP metadata,
// "Creator" the application's name; absent values are left out.

#include "layouts/PrintSettings.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class CCPDFExportProgress;
class Printable;

class CCPDFWriteOperationExistsException : public std::runtime_error
{
public:
    CCPDFWriteOperationExistsException()
        : std::runtime_error("CCPDFWriteOperationExistsException")
    {}
};

class CCPDFWriteOperation
{
public:
    // The progress window of an export; the interface registers its own at
    // start-up. Without one, exports show nothing and wait in an event loop.
    using ProgressFactory = std::function<std::unique_ptr<CCPDFExportProgress>()>;
    static void setProgressFactory(ProgressFactory factory);

    // Throws CCPDFWriteOperationExistsException while another operation
    // exists; otherwise a new operation, which becomes the current one.
    static std::unique_ptr<CCPDFWriteOperation>
    operationWithView(Printable& view, const QString& path, const PrintSettings& printInfo);
    // The current operation, or null.
    static CCPDFWriteOperation* currentOperation();
    static void setCurrentOperation(CCPDFWriteOperation* operation);

    ~CCPDFWriteOperation();
    CCPDFWriteOperation(const CCPDFWriteOperation&) = delete;
    CCPDFWriteOperation& operator=(const CCPDFWriteOperation&) = delete;

    // Main thread. Writes the file behind a progress window made by the
    // registered factory (or the one given); true when every page was
    // written and the file is in place. Runs once.
    bool runOperation();
    bool runOperation(CCPDFExportProgress& progress);

    const PrintSettings& printInfo() const { return _printInfo; }
    void setPrintInfo(const PrintSettings& printInfo) { _printInfo = printInfo; }
    QString outputPath() const { return _outputPath; }
    // Why the last run failed; empty after a run that succeeded.
    QString lastError() const;
    void setLastError(const QString& error);
    // Pages written by the last run.
    int pagesWritten() const { return m_pagesWritten; }

    // The worker's body (worker thread only); answers whether the file was
    // completed.
    bool performExport(CCPDFExportProgress& progress,
                       const std::function<void()>& pageNumbersChanged);

    // The XMP packet that carries the document's title, author and creator.
    static QByteArray xmpMetadata(const QString& title, const QString& author,
                                  const QString& creator);

private:
    CCPDFWriteOperation(Printable& view, const QString& path, const PrintSettings& printInfo);

    Printable& _printView;
    PrintSettings _printInfo;
    QString _outputPath;
    mutable std::mutex m_errorMutex;
    QString _lastError;
    int m_pagesWritten = 0;
    bool m_ran = false;
};
