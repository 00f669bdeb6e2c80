#include "platform/document/Document.h"

#include "platform/document/PackageStore.h"
#include "platform/undo/UndoManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace platform {

namespace {

double g_autosaveDelay = 0.0;
Document::ReplacePartialConfirmation g_replacePartial;
Document::ChangedOnDiskQuestion g_changedOnDisk;

} // namespace

Document::Document(QObject* parent)
    : QObject(parent)
    , m_undoManager(std::make_unique<UndoManager>())
{
    m_autosaveTimer.setSingleShot(true);
    connect(&m_autosaveTimer, &QTimer::timeout, this, &Document::autosaveNow);
    connect(m_undoManager.get(), &UndoManager::stateChanged, this,
            &Document::editedStateMayHaveChanged);
}

Document::~Document() = default;

void Document::setFilePath(const QString& path)
{
    m_filePath = path;
}

QString Document::displayName() const
{
    if (m_filePath.isEmpty())
        return tr("Untitled");
    return QFileInfo(m_filePath).completeBaseName();
}

bool Document::isDocumentEdited() const
{
    // Autosaved edits are still edits: the file differs from the last save.
    return m_modified || !m_undoManager->isClean() || !m_lastSavedCopy.isEmpty();
}

void Document::markModified()
{
    m_modified = true;
    m_changedSinceAutosave = true;
    editedStateMayHaveChanged();
}

void Document::updateChangeCountSaved()
{
    m_modified = false;
    m_undoManager->markClean();
    editedStateMayHaveChanged();
}

QString Document::lastSavedCopyPath(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
        QStringLiteral(".last-saved");
}

void Document::noteContentWritten()
{
    m_seenChangeCount = m_undoManager->changeCount();
    m_changedSinceAutosave = false;
}

void Document::noteFileOnDisk()
{
    m_onDisk = PackageWatch::take(m_filePath);
}

void Document::noteOwnWrite(const PackageStore::WriteOutcome& outcome, bool checkedUnchanged)
{
    // Only the files just written need a new stamp, when the package was
    // known to be as stamped right before this write.
    if (checkedUnchanged && outcome.inPlace && m_onDisk.path() == m_filePath &&
        !m_onDisk.isEmpty())
        m_onDisk.noteOwnUpdate(outcome.replaced);
    else
        noteFileOnDisk();
}

bool Document::isFileChangedOnDisk() const
{
    // A file that is gone is written again without a question.
    return !m_filePath.isEmpty() && m_onDisk.isChanged(m_filePath);
}

void Document::dropLastSavedCopy()
{
    if (m_lastSavedCopy.isEmpty())
        return;
    PackageStore::remove(m_lastSavedCopy);
    m_lastSavedCopy.clear();
}

void Document::editedStateMayHaveChanged()
{
    // Any step of the undo history, undoing included, changes the content.
    if (m_undoManager->changeCount() != m_seenChangeCount) {
        m_seenChangeCount = m_undoManager->changeCount();
        m_changedSinceAutosave = true;
    }
    const bool edited = isDocumentEdited();
    if (edited)
        scheduleAutosave();
    else
        m_autosaveTimer.stop();
    if (edited != m_lastEdited) {
        m_lastEdited = edited;
        emit editedChanged(edited);
    }
}

void Document::scheduleAutosave()
{
    if (g_autosaveDelay <= 0.0 || m_filePath.isEmpty() || !isAutosaveInPlaceAllowed() ||
        m_autosaveTimer.isActive() || !m_changedSinceAutosave)
        return;
    m_autosaveTimer.start(int(qMin(g_autosaveDelay * 1000.0, 2.0e9)));
}

void Document::setAutosaveDelay(double seconds)
{
    g_autosaveDelay = seconds > 0.0 ? seconds : 0.0;
}

double Document::autosaveDelay()
{
    return g_autosaveDelay;
}

void Document::suspendAutosaveInPlace()
{
    m_autosaveSuspended = true;
    m_autosaveTimer.stop();
}

void Document::setReplacePartialConfirmation(ReplacePartialConfirmation confirmation)
{
    g_replacePartial = std::move(confirmation);
}

void Document::setChangedOnDiskQuestion(ChangedOnDiskQuestion question)
{
    g_changedOnDisk = std::move(question);
}

void Document::autosaveNow()
{
    if (!isDocumentEdited() || m_filePath.isEmpty() || !isAutosaveInPlaceAllowed())
        return;
    // Written already, unless an undo group still open holds a change.
    if (!m_changedSinceAutosave && m_undoManager->groupingLevel() == 0)
        return;
    QString error;
    if (!autosaveInPlace(&error) && !error.isEmpty()) {
        qWarning().noquote() << tr("Autosaving \"%1\" failed: %2").arg(m_filePath, error);
        emit didAutosaveFail(error);
    }
}

bool Document::readFromPath(const QString& path, const QString& type, QString* error)
{
    const ReadReport previous = m_readReport;
    m_readReport = {};
    // Taken before reading: a change while the file is read counts as one.
    PackageWatch onDisk = PackageWatch::take(path);
    if (!readFromURL(path, type, error)) {
        m_readReport = previous;
        return false;
    }
    m_filePath = path;
    m_fileType = type;
    m_onDisk = std::move(onDisk);
    ++m_fileGeneration;
    m_undoManager->removeAllActions();
    // A copy left by an earlier run that ended before the user saved: the
    // file holds autosaved edits, and that copy is what the user saved.
    m_lastSavedCopy.clear();
    if (QFileInfo(lastSavedCopyPath(path)).isDir())
        m_lastSavedCopy = lastSavedCopyPath(path);
    noteContentWritten();
    updateChangeCountSaved();
    return true;
}

bool Document::save(QString* error)
{
    if (m_filePath.isEmpty()) {
        if (error)
            *error = tr("The document has no file yet; choose where to save it.");
        return false;
    }
    return saveToPath(m_filePath, m_fileType, SaveOperation::Save, error);
}

bool Document::saveAs(const QString& path, const QString& type, QString* error)
{
    return saveToPath(path, type, SaveOperation::SaveAs, error);
}

bool Document::saveTo(const QString& path, const QString& type, QString* error)
{
    return saveToPath(path, type, SaveOperation::SaveTo, error);
}

bool Document::autosaveInPlace(QString* error)
{
    if (m_filePath.isEmpty()) {
        if (error)
            *error = tr("The document has no file to autosave to.");
        return false;
    }
    return saveToPath(m_filePath, m_fileType, SaveOperation::AutosaveInPlace, error);
}

bool Document::saveToPath(const QString& path, const QString& type, SaveOperation operation,
                          QString* error)
{
    const bool replacesOwnFile = !m_filePath.isEmpty() &&
        QFileInfo(path).absoluteFilePath() == QFileInfo(m_filePath).absoluteFilePath();
    if (m_readReport.isPartial() && replacesOwnFile) {
        if (operation == SaveOperation::AutosaveInPlace) {
            if (error)
                *error = tr("\"%1\" was not read completely; it is not autosaved over.")
                             .arg(path);
            return false;
        }
        if (operation != SaveOperation::SaveTo && !g_replacePartial) {
            if (error)
                *error = tr("\"%1\" was not read completely; saving would replace it with "
                            "what could be read. Save it under a new name instead.")
                             .arg(path);
            return false;
        }
        if (operation != SaveOperation::SaveTo && !g_replacePartial(*this)) {
            if (error)
                error->clear(); // the user said no
            return false;
        }
    }

    // Whether the file was found as the document last left it, right before
    // this write.
    bool checkedUnchanged = false;
    if (replacesOwnFile && operation != SaveOperation::SaveTo &&
        operation != SaveOperation::AutosaveElsewhere &&
        !mayReplaceChangedFile(operation, error, &checkedUnchanged))
        return false;

    willWriteToPath(path, operation);
    QString writeError;
    const std::optional<FileWrapper> wrapper = fileWrapperOfType(type, &writeError);
    if (!wrapper) {
        if (error)
            *error = writeError.isEmpty() ? tr("The document could not be written.") : writeError;
        return false;
    }
    // The first autosave over an explicit save keeps that save beside the
    // package, for Revert to Saved.
    QString keepPrevious;
    if (operation == SaveOperation::AutosaveInPlace && replacesOwnFile &&
        m_lastSavedCopy.isEmpty()) {
        keepPrevious = lastSavedCopyPath(path);
        PackageStore::remove(keepPrevious); // a stale one of no open document
    }
    // An autosave need not wait for the disk: a crash leaves this one or
    // the one before it, whole.
    const PackageStore::Durability durability = operation == SaveOperation::AutosaveInPlace
        ? PackageStore::Durability::Atomic
        : PackageStore::Durability::Durable;
    PackageStore::WriteOutcome outcome;
    // Found as this document left it: the stamp says what the package holds.
    const std::optional<QStringList> held =
        checkedUnchanged ? m_onDisk.regularFiles() : std::nullopt;
    if (!PackageStore::write(path, *wrapper, &writeError, keepPrevious, durability, &outcome,
                             held ? &*held : nullptr)) {
        ++m_fileGeneration;
        // A failed update in place touched the folder, not its files. (Over
        // another program's change the old stamp stays: theirs is still
        // there.)
        if (checkedUnchanged && outcome.inPlace)
            noteOwnWrite(outcome, checkedUnchanged);
        if (error)
            *error = writeError;
        return false;
    }

    switch (operation) {
    case SaveOperation::SaveAs:
        if (!replacesOwnFile) {
            // The file the document leaves gets back what the user saved in
            // it, not the edits autosaved there.
            QString ignored;
            if (!discardAutosavedChanges(&ignored))
                qWarning().noquote() << ignored;
            dropLastSavedCopy();
        }
        m_filePath = path;
        m_fileType = type;
        [[fallthrough]];
    case SaveOperation::Save:
        // The user chose to keep what was read: the file now holds it.
        m_readReport = {};
        m_autosaveSuspended = false;
        dropLastSavedCopy();
        noteContentWritten();
        noteOwnWrite(outcome, checkedUnchanged);
        updateChangeCountSaved();
        break;
    case SaveOperation::AutosaveInPlace:
        if (!keepPrevious.isEmpty() && QFileInfo(keepPrevious).isDir())
            m_lastSavedCopy = keepPrevious;
        noteContentWritten();
        noteOwnWrite(outcome, checkedUnchanged);
        editedStateMayHaveChanged();
        break;
    case SaveOperation::SaveTo:
    case SaveOperation::AutosaveElsewhere:
        break;
    }
    didWriteToPath(path, operation);
    emit didSave(operation, path);
    return true;
}

bool Document::mayReplaceChangedFile(SaveOperation operation, QString* error,
                                     bool* unchanged)
{
    *unchanged = !isFileChangedOnDisk();
    if (*unchanged)
        return true;
    // Whatever the answer, the file no longer holds what the last save left.
    ++m_fileGeneration;
    const QString changed =
        tr("\"%1\" was changed by another program since it was opened or saved here.")
            .arg(m_filePath);
    if (!g_changedOnDisk || m_asking) {
        if (error)
            *error = changed + QLatin1Char(' ') +
                tr("It is not written over; save the document under another name.");
        return false;
    }
    ChangedOnDiskChoice choice;
    {
        // A timer's autosave while the question is open asks nothing more.
        const QScopedValueRollback asking(m_asking, true);
        m_autosaveTimer.stop();
        choice = g_changedOnDisk(*this, operation);
    }
    switch (choice) {
    case ChangedOnDiskChoice::KeepMine:
        return true;
    case ChangedOnDiskChoice::TakeTheirs:
        if (takeVersionOnDisk(error) && error)
            error->clear();
        return false;
    case ChangedOnDiskChoice::SaveElsewhere:
    case ChangedOnDiskChoice::Cancel:
        break;
    }
    if (error)
        error->clear();
    return false;
}

bool Document::takeVersionOnDisk(QString* error)
{
    // What another program wrote is now the saved version: the copy of our
    // own last save goes.
    const ReadReport previous = m_readReport;
    m_readReport = {};
    PackageWatch onDisk = PackageWatch::take(m_filePath);
    if (!revertToContentsOfURL(m_filePath, m_fileType, error)) {
        m_readReport = previous;
        return false;
    }
    dropLastSavedCopy();
    m_onDisk = std::move(onDisk);
    ++m_fileGeneration;
    m_undoManager->removeAllActions();
    noteContentWritten();
    updateChangeCountSaved();
    return true;
}

bool Document::revert(QString* error)
{
    if (m_filePath.isEmpty()) {
        if (error)
            *error = tr("The document has never been saved.");
        return false;
    }
    if (m_lastSavedCopy.isEmpty())
        return takeVersionOnDisk(error);
    if (const std::optional<bool> answered = askBeforePuttingLastSaveBack(error))
        return *answered;

    // The last explicit save goes back in place; the autosaved package is
    // kept aside until the save has been read, and put back when it cannot.
    const QString autosaved = m_lastSavedCopy;
    if (!PackageStore::exchange(m_lastSavedCopy, m_filePath, error))
        return false;
    if (!takeVersionOnDisk(error)) {
        QString ignored;
        PackageStore::exchange(autosaved, m_filePath, &ignored);
        return false;
    }
    PackageStore::remove(autosaved);
    return true;
}

bool Document::discardAutosavedChanges(QString* error)
{
    if (m_lastSavedCopy.isEmpty())
        return true;
    if (const std::optional<bool> answered = askBeforePuttingLastSaveBack(error))
        return *answered;
    if (!PackageStore::exchange(m_lastSavedCopy, m_filePath, error))
        return false;
    PackageStore::remove(m_lastSavedCopy);
    m_lastSavedCopy.clear();
    ++m_fileGeneration;
    noteFileOnDisk();
    editedStateMayHaveChanged();
    return true;
}

std::optional<bool> Document::askBeforePuttingLastSaveBack(QString* error)
{
    // Putting the kept save back replaces the package: a version another
    // program wrote since the autosave is not thrown away unasked.
    bool unchanged = false;
    if (mayReplaceChangedFile(SaveOperation::Save, error, &unchanged))
        return std::nullopt;
    // Taking theirs read it and dropped the kept save: nothing to put back.
    return m_lastSavedCopy.isEmpty() && (!error || error->isEmpty());
}

bool Document::revertToContentsOfURL(const QString& path, const QString& type, QString* error)
{
    return readFromURL(path, type, error);
}

} // namespace platform
