/*
 * Admits one export at a time through a mutex-guarded slot and writes its pages to a PDF on a
 * worker thread. operationWithView() claims the slot; runOperation() starts the worker and waits
 * in the progress object's loop while performExport() draws through a PrintJob into a QSaveFile.
 * Page changes and the end of the export reach the main thread as queued calls, and a cancel
 * travels back through the progress object's flag. Failures are kept as text for lastError().
 * performExport() frees the slot as it finishes, and the destructor does so for an operation that
 * still holds it.
 */
#include "layouts/CCPDFWriteOperation.h"

#include "environment/ApplicationBundle.h"
#include "layouts/CCPDFExportProgress.h"
#include "layouts/PrintJob.h"
#include "layouts/Printable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>
#include <QXmlStreamWriter>
#include <exception>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CCPDFWriteOperation", text);
}

// The one slot of the application's running export and its factory of
// progress windows.
std::mutex& slotMutex()
{
    static std::mutex m;
    return m;
}

// Does not own the operation; callers hold slotMutex() while they use the reference.
CCPDFWriteOperation*& slot()
{
    static CCPDFWriteOperation* current = nullptr;
    return current;
}

CCPDFWriteOperation::ProgressFactory& progressFactory()
{
    static CCPDFWriteOperation::ProgressFactory factory;
    return factory;
}

QString creatorName()
{
    QString name = ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleName"));
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    return name;
}

// A missing key or a value of another type gives an empty string, and performExport() then leaves
// that entry out.
QString stringValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

void CCPDFWriteOperation::setProgressFactory(ProgressFactory factory)
{
    std::lock_guard lock(slotMutex());
    progressFactory() = std::move(factory);
}

std::unique_ptr<CCPDFWriteOperation>
CCPDFWriteOperation::operationWithView(Printable& view, const QString& path,
                                       const PrintSettings& printInfo)
{
    std::lock_guard lock(slotMutex());
    // Tested and claimed under one lock, so two callers cannot both find the slot empty.
    if (slot())
        throw CCPDFWriteOperationExistsException();
    std::unique_ptr<CCPDFWriteOperation> operation(new CCPDFWriteOperation(view, path, printInfo));
    slot() = operation.get();
    return operation;
}

CCPDFWriteOperation* CCPDFWriteOperation::currentOperation()
{
    std::lock_guard lock(slotMutex());
    return slot();
}

void CCPDFWriteOperation::setCurrentOperation(CCPDFWriteOperation* operation)
{
    std::lock_guard lock(slotMutex());
    slot() = operation;
}

CCPDFWriteOperation::CCPDFWriteOperation(Printable& view, const QString& path,
                                         const PrintSettings& printInfo)
    : _printView(view)
    , _printInfo(printInfo)
    , _outputPath(path)
{}

CCPDFWriteOperation::~CCPDFWriteOperation()
{
    // An operation that never ran (or is dropped) no longer blocks exports.
    std::lock_guard lock(slotMutex());
    // performExport() empties the slot when it ends, so by now it may hold a newer operation,
    // which must stay.
    if (slot() == this)
        slot() = nullptr;
}

QString CCPDFWriteOperation::lastError() const
{
    std::lock_guard lock(m_errorMutex);
    return _lastError;
}

void CCPDFWriteOperation::setLastError(const QString& error)
{
    std::lock_guard lock(m_errorMutex);
    _lastError = error;
}

bool CCPDFWriteOperation::runOperation()
{
    ProgressFactory factory;
    {
        std::lock_guard lock(slotMutex());
        // Copied so that the factory runs without the lock: one that called currentOperation()
        // would otherwise lock a non-recursive mutex twice on one thread.
        factory = progressFactory();
    }
    std::unique_ptr<CCPDFExportProgress> progress =
        factory ? factory() : std::make_unique<CCPDFExportProgress>();
    if (!progress)
        progress = std::make_unique<CCPDFExportProgress>();
    return runOperation(*progress);
}

bool CCPDFWriteOperation::runOperation(CCPDFExportProgress& progress)
{
    if (m_ran) {
        setLastError(tr("The export has already run."));
        return false;
    }
    // Stays set after a failure too, so a retry needs a new operation.
    m_ran = true;
    setLastError(QString());

    // Lives on the main thread; the worker's queued calls are delivered to
    // it inside the modal loop. Destroying it drops calls still pending.
    QObject mainThread;
    bool completed = false;
    // The lambdas hold this frame's locals by reference, so the worker must be joined before any
    // of them goes out of scope.
    QThread* worker = QThread::create([&] {
        const auto changed = [&] {
            QMetaObject::invokeMethod(
                &mainThread, [&progress] { progress.pageNumbersChanged(); }, Qt::QueuedConnection);
        };
        completed = performExport(progress, changed);
        // The file is complete (or gone): only now may the loop end.
        QMetaObject::invokeMethod(
            &mainThread, [&progress] { progress.endModal(); }, Qt::QueuedConnection);
    });
    worker->setObjectName(QStringLiteral("PDF export"));
    worker->start();
    // An export that finishes before the loop starts loses nothing: its endModal() call waits in
    // the main thread's queue until the loop runs.
    const bool notCancelled = progress.showModal();
    // The join also makes the worker's plain write to completed visible here, without a lock or an
    // atomic.
    worker->wait();
    delete worker;
    if (!notCancelled && lastError().isEmpty())
        setLastError(tr("The export was cancelled."));
    return completed && notCancelled;
}

bool CCPDFWriteOperation::performExport(CCPDFExportProgress& progress,
                                        const std::function<void()>& pageNumbersChanged)
{
    bool completed = false;
    m_pagesWritten = 0;
    try {
        // Without a commit() the target stays as it was, so an exception that unwinds past this
        // object leaves the old file in place.
        QSaveFile file(_outputPath);
        if (!file.open(QIODevice::WriteOnly)) {
            // The two-argument arg() fills both places in one pass, so a file name that contains
            // %2 is not itself substituted.
            setLastError(tr("The PDF file “%1” cannot be written: %2")
                             .arg(QFileInfo(_outputPath).fileName(), file.errorString()));
        } else {
            bool written = false;
            QString error;
            {
                // Lives in an inner block so that the writer is gone before the file under it is
                // committed or cancelled.
                QPdfWriter writer(&file);
                // One unit is one point.
                writer.setResolution(72);
                const QString title = stringValue(_printInfo.dictionary, PrintSettings::kDocumentTitle);
                const QString author =
                    stringValue(_printInfo.dictionary, PrintSettings::kDocumentAuthor);
                const QString creator = creatorName();
                if (!title.isEmpty())
                    writer.setTitle(title);
                if (!creator.isEmpty())
                    writer.setCreator(creator);
                // The writer has no author entry; the metadata carries it.
                if (!author.isEmpty())
                    writer.setDocumentXmpMetadata(xmpMetadata(title, author, creator));

                PrintJob job(_printView);
                // Runs on the worker. False tells the job of a cancel; otherwise the page range is
                // published first: first 3 and count 4 give pages 3 to 6 (3 + 4 - 1).
                job.setPageGate([&](int page, int first, int count) {
                    if (progress.operationCanceled())
                        return false;
                    progress.setLowPageNumber(first);
                    progress.setHighPageNumber(first + count - 1);
                    progress.setCurrentPageNumber(page);
                    if (pageNumbersChanged)
                        pageNumbersChanged();
                    return true;
                });
                written = job.run(writer);
                // Set after run() returns, so an exception thrown in it leaves the count at 0.
                m_pagesWritten = job.pagesPrinted();
                if (!written)
                    error = job.wasCancelled() ? tr("The export was cancelled.")
                                               : job.lastError();
            }
            // Catches a Cancel that came after the gate last looked, while the file can still be
            // dropped.
            if (written && progress.operationCanceled()) {
                written = false;
                error = tr("The export was cancelled.");
            }
            if (!written) {
                file.cancelWriting();
                setLastError(error);
            } else if (!file.commit()) {
                setLastError(tr("The PDF file “%1” cannot be written: %2")
                                 .arg(QFileInfo(_outputPath).fileName(), file.errorString()));
            } else {
                completed = true;
            }
        }
    } catch (const std::exception& e) {
        setLastError(tr("The PDF file cannot be written: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        setLastError(tr("The PDF file cannot be written."));
    }
    if (!completed)
        qWarning().noquote() << "PDF export failed:" << lastError();
    // Reached on success, failure and exception alike. It comes before the queued endModal(), so a
    // new operation can be created once runOperation() returns, even while this one still exists.
    setCurrentOperation(nullptr);
    return completed;
}

// Builds the packet through a stream writer, which escapes the texts, so an ampersand or angle
// bracket in a title cannot break the XML.
QByteArray CCPDFWriteOperation::xmpMetadata(const QString& title, const QString& author,
                                            const QString& creator)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeProcessingInstruction(QStringLiteral("xpacket"),
                                 QStringLiteral("begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\""));
    const QString x = QStringLiteral("adobe:ns:meta/");
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    // Declared before the first element, so the four prefixes land on xmpmeta and hold for
    // everything inside it.
    w.writeNamespace(x, QStringLiteral("x"));
    w.writeNamespace(rdf, QStringLiteral("rdf"));
    w.writeNamespace(dc, QStringLiteral("dc"));
    w.writeNamespace(xmp, QStringLiteral("xmp"));
    w.writeStartElement(x, QStringLiteral("xmpmeta"));
    w.writeStartElement(rdf, QStringLiteral("RDF"));
    w.writeStartElement(rdf, QStringLiteral("Description"));
    w.writeAttribute(rdf, QStringLiteral("about"), QString());
    if (!title.isEmpty()) {
        w.writeStartElement(dc, QStringLiteral("title"));
        // XMP keeps a title as language alternatives; x-default marks this one text as the
        // default.
        w.writeStartElement(rdf, QStringLiteral("Alt"));
        w.writeStartElement(rdf, QStringLiteral("li"));
        w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
        w.writeCharacters(title);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    if (!author.isEmpty()) {
        w.writeStartElement(dc, QStringLiteral("creator"));
        w.writeStartElement(rdf, QStringLiteral("Seq"));
        w.writeTextElement(rdf, QStringLiteral("li"), author);
        w.writeEndElement();
        w.writeEndElement();
    }
    if (!creator.isEmpty())
        w.writeTextElement(xmp, QStringLiteral("CreatorTool"), creator);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    return xml;
}
