#pragma once

// The document base of the application: where a document lives on disk, what
// type it is stored as, whether it has unsaved changes, and the save, revert
// and autosave operations around the subclass's own reading and writing.
//
// - Edited state: the undo manager's clean mark (isClean) plus an explicit
//   markModified() for changes that bypass undo, measured against the user's
//   last explicit save. An explicit save (Save, Save As) marks the document
//   clean; save-to writes a copy and an autosave keeps the document edited.
// - Saves go through PackageStore, so a failed save never replaces the file
//   or package on disk.
// - Autosave in place: while the document is edited and has a file, a timer
//   writes it to its own file after the delay set with setAutosaveDelay()
//   (0 turns autosaving off), so the edits survive a crash. The package the
//   user last saved explicitly is kept beside it (lastSavedCopyPath()) until
//   the next explicit save: Revert to Saved and closing without saving put
//   it back. A document whose last read was partial does not autosave in
//   place until the user saved it explicitly, and that save asks first (see
//   setReplacePartialConfirmation), so an incomplete reading never silently
//   replaces the stored file.
// - The document remembers what its file looked like on disk when it read
//   or wrote it. When another program changed it since, a save or autosave
//   over it asks first (see setChangedOnDiskQuestion).
//
// Main thread only.

#include "platform/document/FileWrapper.h"
#include "platform/document/PackageStore.h"
#include "platform/document/PackageWatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class UndoManager;

enum class SaveOperation
{
    Save,              // to the document's own file
    SaveAs,            // to a new file, which becomes the document's file
    SaveTo,            // a copy elsewhere (export); the document stays as it is
    AutosaveInPlace,   // to the document's own file, by the autosave timer
    AutosaveElsewhere, // a safety copy of a document without a file of its own
};

// What the last read found.
struct ReadReport
{
    // Parts of the file that could not be read (one line each); the rest was.
    QStringList failures;
    bool isPartial() const { return !failures.isEmpty(); }
};

class Document : public QObject
{
    Q_OBJECT

public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path);
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    // The file's name without its extension, or "Untitled" for a new document.
    QString displayName() const;

    UndoManager* undoManager() const { return m_undoManager.get(); }

    bool isDocumentEdited() const;
    // Marks a change that registered no undo.
    void markModified();

    // Reads the document from the file; on success it becomes the document's
    // file and type and the document is clean.
    bool readFromPath(const QString& path, const QString& type, QString* error);

    // Saves and reverts answer false with an empty *error when the user
    // cancelled them in a question.
    bool save(QString* error);
    bool saveAs(const QString& path, const QString& type, QString* error);
    bool saveTo(const QString& path, const QString& type, QString* error);
    bool autosaveInPlace(QString* error);
    // The one road of every save.
    bool saveToPath(const QString& path, const QString& type, SaveOperation operation,
                    QString* error);

    // Returns to the user's last explicit save, dropping every change since
    // (also those autosaved); on failure the document stays as it was, with
    // its undo history.
    bool revert(QString* error);
    // Closing without saving: the package the user last saved explicitly
    // takes the place of the autosaved one. False (nothing changed) when it
    // cannot.
    bool discardAutosavedChanges(QString* error);

    // Where an autosave keeps the package the user last saved explicitly: a
    // hidden folder beside it.
    static QString lastSavedCopyPath(const QString& path);
    // Whether such a copy is kept now (the file holds autosaved edits).
    bool hasLastSavedCopy() const { return !m_lastSavedCopy.isEmpty(); }
    // Whether the file on disk was changed by someone else since the
    // document read or wrote it.
    bool isFileChangedOnDisk() const;

    const ReadReport& readReport() const { return m_readReport; }
    // Whether the autosave timer may write the document to its own file.
    bool isAutosaveInPlaceAllowed() const { return !m_readReport.isPartial() && !m_autosaveSuspended; }
    // Stops autosaving in place until the user saves the document: its state
    // may be damaged (an edit of it failed half way), and the stored file is
    // kept as it is until the user decides.
    void suspendAutosaveInPlace();
    bool isAutosaveInPlaceSuspended() const { return m_autosaveSuspended; }

    // The delay of the autosave timer of every document, in seconds; 0 (the
    // start value) turns autosaving off.
    static void setAutosaveDelay(double seconds);
    static double autosaveDelay();
    bool isAutosaveScheduled() const { return m_autosaveTimer.isActive(); }
    // What the timer does when it fires; public for tests.
    void autosaveNow();

    // Asked before an explicit save replaces the file of a document whose
    // last read was partial; answering false cancels the save. Without a
    // handler such a save is refused (Save As still works).
    using ReplacePartialConfirmation = std::function<bool(Document& document)>;
    static void setReplacePartialConfirmation(ReplacePartialConfirmation confirmation);

    // Asked before a save or autosave replaces a file another program
    // changed since the document read or wrote it. KeepMine writes over it;
    // TakeTheirs drops the document's changes and reads the file as it is
    // now; SaveElsewhere and Cancel write nothing (the asker offers the save
    // under another name itself). Without a handler such a save is refused.
    enum class ChangedOnDiskChoice
    {
        KeepMine,
        TakeTheirs,
        SaveElsewhere,
        Cancel,
    };
    using ChangedOnDiskQuestion =
        std::function<ChangedOnDiskChoice(Document& document, SaveOperation operation)>;
    static void setChangedOnDiskQuestion(ChangedOnDiskQuestion question);

signals:
    void editedChanged(bool edited);
    void didSave(platform::SaveOperation operation, const QString& path);
    void didAutosaveFail(const QString& error);

protected:
    // What the subclass writes for the type.
    virtual std::optional<FileWrapper> fileWrapperOfType(const QString& type, QString* error) = 0;
    // Reads the document from the file; fills the read report.
    virtual bool readFromURL(const QString& path, const QString& type, QString* error) = 0;
    // Reads the document's file again; the base forgets the undo history and
    // reads.
    virtual bool revertToContentsOfURL(const QString& path, const QString& type,
                                       QString* error);
    // Called before a save writes, once the destination is known.
    virtual void willWriteToPath(const QString& /*path*/, SaveOperation /*operation*/) {}
    // Called after a save wrote the destination.
    virtual void didWriteToPath(const QString& /*path*/, SaveOperation /*operation*/) {}

    // A number that changes whenever the document's file may hold other
    // than what the document's last save through it wrote (it was read, put
    // back, taken as changed elsewhere, or a write failed). While it stays
    // the same, a save over the document's own file finds there what the
    // last save left, and a subclass may rely on what it knows of that.
    std::uint64_t fileOnDiskGeneration() const { return m_fileGeneration; }

    void setReadReport(const ReadReport& report) { m_readReport = report; }
    // Marks the document clean (the state on disk).
    void updateChangeCountSaved();

private:
    void editedStateMayHaveChanged();
    void scheduleAutosave();
    // Asks about a file changed on disk; false when the save must not go on.
    // *unchanged tells whether the file was as the document last left it.
    bool mayReplaceChangedFile(SaveOperation operation, QString* error, bool* unchanged);
    bool takeVersionOnDisk(QString* error);
    // Asks, when the package changed on disk, before the kept last save
    // replaces it. Empty when the save may go back; otherwise what putting
    // it back comes to: true when the user took the other version (no kept
    // save is left), false when it must not go on (the error is empty when
    // the user cancelled).
    std::optional<bool> askBeforePuttingLastSaveBack(QString* error);
    // Stamps the file afresh.
    void noteFileOnDisk();
    // After the document wrote its own file.
    void noteOwnWrite(const PackageStore::WriteOutcome& outcome, bool checkedUnchanged);
    // The file holds the content as it is now.
    void noteContentWritten();
    void dropLastSavedCopy();

    std::unique_ptr<UndoManager> m_undoManager;
    QString m_filePath;
    QString m_fileType;
    bool m_modified = false;
    bool m_lastEdited = false;
    ReadReport m_readReport;
    QTimer m_autosaveTimer;
    bool m_autosaveSuspended = false;
    // What the file looked like when the document last read or wrote it.
    PackageWatch m_onDisk;
    std::uint64_t m_fileGeneration = 0;
    // The kept package of the last explicit save; empty when the file is it.
    QString m_lastSavedCopy;
    // Whether the content changed since the last autosave or save, so that
    // an unchanged document is not written again.
    qint64 m_seenChangeCount = 0;
    bool m_changedSinceAutosave = true;
    bool m_asking = false;
};

} // namespace platform
