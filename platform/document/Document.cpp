#include "platform/document/Document.h"

#include "platform/document/PackageStore.h"
#include "platform/undo/UndoManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace platform {

namespace {

double g_autosaveDelay = 0.0;
Document::ReplacePartialConfirmation g_replacePartial;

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
    return m_modified || !m_undoManager->isClean();
}

void Document::markModified()
{
    m_modified = true;
    editedStateMayHaveChanged();
}

void Document::updateChangeCountSaved()
{
    m_modified = false;
    m_undoManager->markClean();
    editedStateMayHaveChanged();
}

void Document::editedStateMayHaveChanged()
{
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
        m_autosaveTimer.isActive())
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

void Document::autosaveNow()
{
    if (!isDocumentEdited() || m_filePath.isEmpty() || !isAutosaveInPlaceAllowed())
        return;
    QString error;
    if (!autosaveInPlace(&error)) {
        qWarning().noquote() << tr("Autosaving \"%1\" failed: %2").arg(m_filePath, error);
        emit didAutosaveFail(error);
    }
}

bool Document::readFromPath(const QString& path, const QString& type, QString* error)
{
    m_readReport = {};
    if (!readFromURL(path, type, error))
        return false;
    m_filePath = path;
    m_fileType = type;
    m_undoManager->removeAllActions();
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
        if (operation != SaveOperation::SaveTo &&
            (!g_replacePartial || !g_replacePartial(*this))) {
            if (error)
                *error = tr("\"%1\" was not read completely; saving would replace it with "
                            "what could be read. Save it under a new name instead.")
                             .arg(path);
            return false;
        }
    }

    willWriteToPath(path, operation);
    QString writeError;
    const std::optional<FileWrapper> wrapper = fileWrapperOfType(type, &writeError);
    if (!wrapper) {
        if (error)
            *error = writeError.isEmpty() ? tr("The document could not be written.") : writeError;
        return false;
    }
    if (!PackageStore::write(path, *wrapper, &writeError)) {
        if (error)
            *error = writeError;
        return false;
    }

    switch (operation) {
    case SaveOperation::SaveAs:
        m_filePath = path;
        m_fileType = type;
        [[fallthrough]];
    case SaveOperation::Save:
        // The user chose to keep what was read: the file now holds it.
        m_readReport = {};
        m_autosaveSuspended = false;
        updateChangeCountSaved();
        break;
    case SaveOperation::AutosaveInPlace:
        updateChangeCountSaved();
        break;
    case SaveOperation::SaveTo:
    case SaveOperation::AutosaveElsewhere:
        break;
    }
    emit didSave(operation, path);
    return true;
}

bool Document::revert(QString* error)
{
    if (m_filePath.isEmpty()) {
        if (error)
            *error = tr("The document has never been saved.");
        return false;
    }
    m_readReport = {};
    if (!revertToContentsOfURL(m_filePath, m_fileType, error))
        return false;
    m_undoManager->removeAllActions();
    updateChangeCountSaved();
    return true;
}

bool Document::revertToContentsOfURL(const QString& path, const QString& type, QString* error)
{
    m_undoManager->removeAllActions();
    return readFromURL(path, type, error);
}

} // namespace platform
