#pragma once

// The application's document controller and delegate: it makes, opens,
// saves and closes the documents and their windows, keeps Open Recent,
// answers "mainWCController" (the front document window's object controller)
// to the bindings, takes the application-wide commands of the menu bar and
// serves the scripting interface.
//
// - New documents are untitled product documents (CDocument) with their
//   window; a package (a "*.bcard" folder, or the "doc.thread" inside one)
//   opens as a document, at most once: opening it again brings its window
//   to the front.
// - Closing a window with unsaved changes asks Save / Don't Save / Cancel;
//   quitting asks so for every edited document. Don't Save puts the user's
//   last explicit save back in place of what autosave wrote. When the last
//   document window is closed the application quits, as Linux desktops
//   expect.
// - A save over a file another program changed asks Keep Mine / Take
//   Theirs / Save As; a save over a design that was read only in part asks
//   whether to replace it with what could be read.
// - Errors of open and save reach the user as alerts (the presenter can be
//   replaced; the self-test prints them).
//
// Main thread only.

#include "app/IApplicationScripting.h"
#include "platform/kvc/PropertyHost.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/IResponder.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDocument;
class CCMainWindowController;
class FloatingPanels;
class QMenu;
class QWidget;
class SoftwareUpdater;
struct CommandLineOptions;

class CCDocumentController : public platform::kvc::PropertyHost,
                             public platform::IResponder,
                             public IApplicationScripting
{
    Q_OBJECT

public:
    explicit CCDocumentController(QObject* parent = nullptr);
    ~CCDocumentController() override;

    // The package extension and the settings key of Open Recent.
    static QString packageExtension() { return QStringLiteral("bcard"); }
    static QString recentDocumentsKey() { return QStringLiteral("PWRecentDocumentPaths"); }
    static constexpr int kMaximumRecentDocuments = 10;

    // How alerts are shown (title, text); the default is a message box on
    // the front window.
    using AlertPresenter = std::function<void(const QString& title, const QString& text)>;
    void setAlertPresenter(AlertPresenter presenter) { m_alert = std::move(presenter); }
    void presentError(const QString& title, const QString& text) const;

    // ---- Launch ----------------------------------------------------------------------
    // Opens the files of the command line; opens an untitled document when
    // none opened (or --new was given); then sets the autosave delay.
    void applicationDidFinishLaunching(const CommandLineOptions& options);
    // Whether an untitled document is to open when the application starts
    // without documents (the assistant and welcome window, when they exist,
    // are asked first).
    bool applicationShouldOpenUntitledFile();
    // At quit: panel visibility and the quit hooks.
    void applicationWillTerminate();
    // Code run at quit by the layers above (the inspector's saveDefaults).
    static void addQuitHook(std::function<void()> hook);

    // The new-document assistant and the welcome window, registered by the
    // layers that make them. The assistant takes the parameters of
    // openAssistantWithParameters (an empty map for its own choice).
    using AssistantLauncher = std::function<void(const QVariantMap& parameters)>;
    static void setAssistantLauncher(AssistantLauncher launcher);
    static void setWelcomeWindowLauncher(std::function<void()> launcher);
    // "QVAssistantStart" (on when absent), and only when an assistant exists.
    static bool assistantStart();
    void setAssistantLaunched(bool launched) { m_bAssistantLaunched = launched; }
    bool isAssistantLaunched() const { return m_bAssistantLaunched; }
    bool isWelcomeLaunched() const { return m_bWelcomeLaunched; }
    // Help > "Video Tutorials" and the launch logic.
    void showWellcomeWindow();

    // ---- Documents ---------------------------------------------------------------------
    const std::vector<std::unique_ptr<CDocument>>& documents() const { return m_documents; }
    CDocument* newDocument();
    // Takes a document made elsewhere (the assistant's), makes and shows its
    // window.
    CDocument* addDocument(std::unique_ptr<CDocument> document);
    // Opens the package at the path (or brings its window to the front);
    // null with the reason in error.
    CDocument* openDocumentWithContentsOfPath(const QString& path, QString* error);
    // The open panel: a non-native file dialog in which packages are files.
    void openDocument();
    bool saveDocument(CDocument* document);
    bool saveDocumentAs(CDocument* document);
    // Save As in the template mode: the panel opens on the user's templates
    // folder, where the assistant lists the saved design under
    // "My Templates".
    bool saveDocumentAsTemplate(CDocument* document);
    // File > "Export…": the save panel with the export accessory, then the
    // export in the chosen format; failures are told.
    bool saveDocumentTo(CDocument* document);
    // Asks to save when edited; true when the document may close.
    bool canCloseDocument(CDocument* document);
    // The questions a save asks (see platform::Document), on the document's
    // window.
    bool askReplacePartial(CDocument* document);
    int askChangedOnDisk(CDocument* document, bool autosave);
    // Closes the document and its window (no question).
    void closeDocument(CDocument* document);
    // Quits after asking for every edited document; false when cancelled.
    bool terminate();
    CDocument* documentOfWindow(const QWidget* window) const;
    // The document of the front window; null when none.
    CDocument* frontDocument() const;

    // An event sent to the receiver threw: the document of its window (or
    // else the front document) stops autosaving in place until it is saved.
    void suspendAutosaveAfterException(QObject* receiver);

    // The path a chosen file stands for: the package of a "doc.thread".
    static QString packagePathForSelection(const QString& path);

    // ---- Open Recent -------------------------------------------------------------------
    QStringList recentDocuments() const;
    void noteRecentDocument(const QString& path);
    void clearRecentDocuments();
    // Fills the menu whenever it is about to show.
    void attachOpenRecentMenu(QMenu* menu);
    // Lists the document windows at the end of the Window menu whenever it
    // is about to show, the front one checked; choosing one brings it front.
    void attachWindowsMenu(QMenu* menu);
    // Window > "Bring All to Front".
    void arrangeInFront();

    // ---- Self test --------------------------------------------------------------------------
    // Runs a script of lines "open PATH", "save-as PATH", "close", "quit";
    // answers the process exit code (0 when every step succeeded).
    int runSelfTestScript(const QString& scriptPath);

    // ---- IResponder -------------------------------------------------------------------------
    bool respondsToCommand(const QByteArray& command) const override;
    bool validateCommand(const QByteArray& command, QAction* item) override;
    void performCommand(const QByteArray& command, QObject* sender) override;
    QObject* nextResponder() const override;
    void setNextResponder(QObject* next) { m_next = next; }

    // The software updater whose findings this controller tells the user,
    // and which "checkForUpdates:" asks. Starts its daily check.
    void attachUpdater(SoftwareUpdater* updater);
    // What the updater found, told to the user (through the alert presenter).
    void presentUpdateNotice(const QString& title, const QString& text) const;

    // The application menu's "About Plenwick": a new About panel each time.
    void aboutWindow();
    // Every open document's page setup done again, through the hook the
    // printing layer registers (the page-size preference changed).
    void resetDocumentsPrintInfo();
    static void setPrintInfoSetup(std::function<void(CDocument& document)> setup);
    // Every open document's canvas shows the selection again and redraws.
    void validateDocumentsView();

    // Window > "Fonts".
    Q_INVOKABLE void orderFrontFontPanel(QObject* sender = nullptr);

    // ---- IApplicationScripting -------------------------------------------------------------
    void openAssistantWithParameters(const QVariantMap& parameters) override;
    void openBlankDocument() override;
    void openFiles(const QStringList& paths) override;
    void reportUnopenablePath(const QString& path, const QString& reason) override;
    bool isProgressLaunching() const override;
    void setProgressCount(unsigned count) override;
    void setProgressIndex(unsigned index) override;

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;

private:
    void showWindowOf(CDocument* document);
    QWidget* frontWindow() const;

    std::vector<std::unique_ptr<CDocument>> m_documents;
    std::map<const CDocument*, std::unique_ptr<platform::IResponder>> m_documentResponders;
    platform::CommandTable m_commands;
    AlertPresenter m_alert;
    QPointer<QObject> m_next;
    QPointer<SoftwareUpdater> m_updater;
    bool m_bAssistantLaunched = false;
    bool m_bWelcomeLaunched = false;
    bool m_terminating = false;
};
