#pragma once

// The document of one open card design: it owns the model document, writes
// and reads the native directory package, autosaves in place, reverts,
// remembers the last save and export folders, keeps the window controllers
// that show it and the open live links of its linked objects, and performs
// the geometry edits of page objects with undo.
//
// Package: a directory holding the root archive dictionary as the XML
// property list "doc.thread" and one data file per embedded picture or
// linked-object data. File names inside are plain names: reading never looks
// outside the package.
//
// Reading reports what it could not read (readReport()): a design of which
// some objects or data files could not be read still opens, the document is
// not autosaved in place until the user saves it, and that save asks first.
// A package without a readable "doc.thread" does not open.
//
// Teardown order (destruction): both undo stacks cleared, wrappers purged,
// live links closed, model document deleted.

#include "document/PackageEntries.h"
#include "platform/document/Document.h"
#include "platform/plist/XmlReader.h"

#include <QByteArray>
#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDDArchive;
class CQVComponent;
struct PrintSettings;
class CQVCoreDoc;
class IComponentWrapperHooks;
class IDocumentWindowController;
class ILiveLink;

namespace platform {
class UndoManager;
}

class CCDocument : public platform::Document
{
    Q_OBJECT

public:
    // No model document yet (the product document makes its own); layout
    // elements shown; ordinary save mode.
    CCDocument();
    ~CCDocument() override;

    static bool autosavesInPlace() { return true; }

    // ---- The model document ------------------------------------------------------
    CQVCoreDoc* qvDocument() const { return m_qvDoc.get(); }
    // Deletes the previous model document, then keeps the new one.
    void setqvDocument(std::unique_ptr<CQVCoreDoc> document);

    // The document's undo history (the base's).
    platform::UndoManager* undoManager() const { return platform::Document::undoManager(); }

    // ---- Window controllers --------------------------------------------------------
    // The last of the document's window controllers; null when it has none.
    IDocumentWindowController* windowController() const;
    const std::vector<std::unique_ptr<IDocumentWindowController>>& windowControllers() const
    {
        return m_windowControllers;
    }
    void addWindowController(std::unique_ptr<IDocumentWindowController> controller);
    // Takes the controller out; the caller gets it (null when not there).
    std::unique_ptr<IDocumentWindowController>
    removeWindowController(IDocumentWindowController* controller);
    // The product document makes its windows; the base raises
    // NotCorrectSubclassing.
    virtual void makeWindowControllers();

    // Queues "QVDocViewBoundsMayBeChanged" for the window controller, as soon
    // as possible.
    void updateDocView() const;

    // ---- Live links -------------------------------------------------------------------
    void addActiveLink(std::shared_ptr<ILiveLink> link);
    void removeActiveLink(const ILiveLink* link);
    const std::vector<std::shared_ptr<ILiveLink>>& activeLinks() const { return m_activeLinks; }

    // ---- Package ----------------------------------------------------------------------
    // The model's serialisation, then "Show Layout Elements".
    virtual void serialize(const CDDArchive& archive);
    // Hooks with the root dictionary; empty here.
    virtual void beforeSaveDocumentDictionary(QVariantMap& root);
    virtual void afterOpenDocumentDictionary(const QVariantMap& root);
    // Reads "doc.thread" data (the type is not examined).
    bool readFromData(const QByteArray& data, const QString& type, QString* error);
    QString loadingFilePath() const { return m_loadingFilePath; }
    void setLoadingFilePath(const QString& path) { m_loadingFilePath = path; }

    // The root dictionary the package writer would store, and its data files
    // (name, bytes) in package order; the writer's first steps, for the
    // pasteboard and the benchmarks.
    std::optional<platform::FileWrapper> packageWrapper(QString* error);

    // ---- Menus ------------------------------------------------------------------------
    // The revert command ("revertDocumentToSaved") is enabled only for an
    // edited document that has a file; every other command is.
    bool validateMenuItem(const QString& commandId) const;

    // ---- Save panel state -------------------------------------------------------------
    // Set while the save panel runs for an export (save-to operation).
    bool isExport() const { return m_export; }
    void setExport(bool value) { m_export = value; }
    // 0 ordinary save, 1 while saveDocumentAsTemplate runs.
    int saveMode() const { return m_saveMode; }
    // The save panel reads the mode while it runs (the templates folder).
    void setSaveMode(int mode) { m_saveMode = mode; }
    bool saveDocumentAsTemplate(const QString& path, QString* error);

    // ---- Properties ---------------------------------------------------------------------
    bool isShowLayoutElements() const { return m_showLayoutElements; }
    void setShowLayoutElements(bool show) { m_showLayoutElements = show; }
    // The model's document type as a number; invalid without a model.
    QVariant documentType() const;
    void setDocumentType(const QVariant& type);
    QString layoutID() const;
    void setLayoutID(const QString& layoutID);
    // {"id", "lname"} for "Label" (0), "Envelope" (1) and "Postcard" (45).
    static const QVariantList& documentTypes();

    // ---- Flat archive of page objects (the clipboard and drags) -------------------------
    // The objects (the whole model document for null) written into a flat
    // archive (pictures inside the dictionary) as the array "Components",
    // as XML property-list data; empty when it cannot be written.
    QByteArray documentDataForComponents(const std::vector<CQVComponent*>* objects) const;
    // Reads such data (from this or another program) and appends the
    // objects it holds to the list, which owns them from then on. False when
    // the data is no such archive or any record could not be read (the
    // others are still appended); *problems then says what was wrong. Data
    // without "Components" reads as true with no objects.
    static bool listObjectsWithData(const QByteArray& data, std::vector<CQVComponent*>& list,
                                    QStringList* problems = nullptr);
    // Archives of page objects above this size are refused unread.
    static constexpr qsizetype kMaxComponentsDataBytes = 64 * 1024 * 1024;

    // Flat archive of the page objects last put on the pasteboard.
    const QByteArray& cacheOfCompsForPasteBoard() const { return m_cacheOfCompsForPasteBoard; }
    void setCacheOfCompsForPasteBoard(const QByteArray& cache)
    {
        m_cacheOfCompsForPasteBoard = cache;
    }
    // Another owner took the pasteboard: the cache goes.
    void pasteboardChangedOwner() { m_cacheOfCompsForPasteBoard.clear(); }

    // ---- Pasteboard flavours -----------------------------------------------------------------
    // What copied page objects offer other programs besides their archive,
    // in order of preference; each is rendered only when a reader asks.
    static inline const QString kPasteboardPDFType = QStringLiteral("application/pdf");
    static inline const QString kPasteboardTIFFType = QStringLiteral("image/tiff");
    // Stands in for the old platform's picture type: the bitmap on white.
    static inline const QString kPasteboardPNGType = QStringLiteral("image/png");
    static const QStringList& pasteboardRenderedTypes();
    // The data of the type for the page objects of a flat archive: PDF (at
    // 600 dpi for the pictures inside), TIFF at 150 dpi keeping
    // transparency, PNG at 150 dpi on white. Empty, with the reason in
    // *error, for other types, unreadable data or a refused size.
    static QByteArray provideDataForType(const QByteArray& archive, const QString& type,
                                         QString* error = nullptr);
    // The same for the objects of the pasteboard cache.
    QByteArray pasteboardProvideDataForType(const QString& type, QString* error = nullptr) const
    {
        return provideDataForType(m_cacheOfCompsForPasteBoard, type, error);
    }

    // ---- Export -----------------------------------------------------------------------------
    // The file data of an export type (the format identifiers of
    // ExportOptions): TIFF, JPEG and EPS of the window's current side with
    // the format's stored options while an export runs (isExport), else at
    // 600 dpi without bleed; the flat archive of the whole design for the
    // product type. Empty, with the reason in *error, for PDF (written by
    // writeToURL alone) and for any other type, or when rendering failed.
    QByteArray dataOfType(const QString& type, QString* error);
    // Writes the export of the type to the file. PDF goes through the PDF
    // write operation (a worker drawing a private copy of the design) and
    // its workflow when one is chosen (a failing workflow is told in
    // *workflowError; the file is still written); every other type through
    // the save-to road and dataOfType. Either way the data goes to a
    // temporary name beside the file and replaces it only when complete.
    bool writeToURL(const QString& path, const QString& type, QString* error,
                    QString* workflowError = nullptr, const PrintSettings* printInfo = nullptr);
    // The side the window shows; 0 without a window.
    int currentSide() const;
    // A model document of the design's own class holding a copy of it
    // (pictures inside); null with the reason in *error.
    std::unique_ptr<CQVCoreDoc> copyOfModel(QString* error) const;
    // A new, empty model document of the design's class; none in the base.
    virtual std::unique_ptr<CQVCoreDoc> makeModelDocument() const;

    // ---- Geometry edits ------------------------------------------------------------------
    // Sets x, y, width and height of the objects (each value none = keep),
    // optionally keeping the aspect ratio, with its inverse registered on
    // the undo manager when withUndo is set. With several objects the values
    // are those of their common bounds.
    void setX(std::optional<double> x, std::optional<double> y, std::optional<double> w,
              std::optional<double> h, bool fixAspectRatio,
              const std::vector<CQVComponent*>& objects, bool withUndo);
    // Moves every top-level object of every side by the offset (width =
    // horizontal); no undo, nothing posted.
    void setOffsetForAllObjects(const QSizeF& offset);
    // Where a top-level object lies: pages first, then master pages; within
    // a side the foreground layer, then the background, each from the top.
    // Outputs may be null; they are untouched when the object is not found.
    bool component(const CQVComponent* object, int* side, bool* onBackLayer,
                   bool* onMaster) const;

    // ---- Links to the layers above ---------------------------------------------------------
    static void setComponentWrapperHooks(IComponentWrapperHooks* hooks);
    static IComponentWrapperHooks* componentWrapperHooks();
    // The controller of the window in front, for revert's deselection;
    // without a provider the document's own controller is used.
    static void setMainWindowControllerProvider(std::function<IDocumentWindowController*()> provider);
    // Hands the environment's autosave delay to every document.
    static void installAutosavingDelayHandler();

protected:
    std::optional<platform::FileWrapper> fileWrapperOfType(const QString& type,
                                                           QString* error) override;
    bool readFromURL(const QString& path, const QString& type, QString* error) override;
    bool revertToContentsOfURL(const QString& path, const QString& type, QString* error) override;
    void willWriteToPath(const QString& path, platform::SaveOperation operation) override;
    void didWriteToPath(const QString& path, platform::SaveOperation operation) override;

    // Gives every top-level object its wrapper (masters first).
    void attachWrappers();
    void purgeWrappers();
    void closeActiveLinks();
    void refreshWindowsAfterRevert();

private:
    // The bytes of "doc.thread" of a package (or of a flat file).
    bool readPackageBytes(const QString& path, QByteArray* bytes, QString* error) const;
    // The root dictionary of those bytes; none, with the reason, when they
    // are no readable design.
    std::optional<QVariantMap> parseRoot(const QByteArray& data, QString* error) const;
    // Reads the design from a parsed root dictionary (never fails; what
    // could not be read goes to the read report).
    void readFromRoot(const QVariantMap& root);

    std::unique_ptr<CQVCoreDoc> m_qvDoc;
    std::vector<std::shared_ptr<ILiveLink>> m_activeLinks;
    QByteArray m_cacheOfCompsForPasteBoard;
    QString m_loadingFilePath;
    bool m_export = false;
    bool m_showLayoutElements = true;
    int m_saveMode = 0;
    // The destination of the save under way, and the picture files it
    // writes from their copies in the temporary folder (copy, package name).
    QString m_writingTo;
    platform::SaveOperation m_writingOperation = platform::SaveOperation::Save;
    std::vector<std::pair<QString, QString>> m_savedPictureFiles;
    // The package a save writes, and what this document knows of it: while
    // that stays the same, what the last save wrote there is still there,
    // and the picture copies it was written from hold the same bytes.
    struct PackageState
    {
        QString package;
        std::uint64_t fileGeneration = 0;
        std::uint64_t copiesGeneration = 0;
        bool operator==(const PackageState&) const = default;
    };
    PackageState packageStateOf(const QString& package) const;
    // The picture files of the package the last save wrote, by package name,
    // each with the copy in the temporary folder whose bytes it holds. An
    // autosave over that package links them without looking at them again
    // while its state did not change since.
    struct KeptFiles
    {
        PackageState state;
        QHash<QString, QString> sources;
    };
    KeptFiles m_keptFiles;
    QHash<QString, QString> m_writingFiles;
    // What the records an autosave writes again depend on besides their
    // objects, and the number given to the design for it.
    struct RecordInputs
    {
        PackageState state;
        bool asTemplate = false;
        bool operator==(const RecordInputs&) const = default;
    };
    RecordInputs m_recordInputs;
    std::uint64_t m_recordContext = 0;
    // The XML of the records of the last save: the default styles at the
    // root, the page objects in "Document Contents" or the master pages >
    // side > layer > record.
    platform::plist::XmlRenderCache m_renderings{1, 4};
    // The package entries of the last save made of its content, kept while
    // they are files on disk none of which had to be renamed.
    std::optional<QVariantList> m_resolvedContent;
    std::vector<PackageEntry> m_resolvedEntries;
    std::vector<std::unique_ptr<IDocumentWindowController>> m_windowControllers;
};
