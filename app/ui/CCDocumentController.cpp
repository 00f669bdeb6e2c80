/*
 * Keeps the open documents and carries them from launch to quit. Opening and creating both end in
 * addDocument(), which stores the document, makes its window and registers a responder for its
 * commands; closeDocument() undoes these steps in reverse care of the pointers involved. Questions
 * to the user come first, in canCloseDocument() and the two save questions, and closeDocument()
 * itself asks nothing. Launchers and quit hooks are shared by the whole process, and m_terminating
 * marks the stretch in which closing no longer asks or ends the application.
 */
#include "app/ui/CCDocumentController.h"


#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "app/CommandLineOptions.h"
#include "app/ScriptingAdaptor.h"
#include "app/SoftwareUpdater.h"
#include "app/ui/CCAboutController.h"
#include "app/ui/CCDocumentSavePanel.h"
#include "app/ui/FloatingPanels.h"
#include "barcodes/ui/BarcodeOutputAlert.h"
#include "barcodes/ui/CBarcodeReaderController.h"
#include "foundation/ui/CCLaunchScriptController.h"
#include "layouts/ui/CCExportAccViewController.h"
#include "layouts/ui/CDocumentLayout.h"
#include "layouts/ui/CDocumentPrinting.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "model/CQVDocument.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/ObjectController.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/FrontWindowTracker.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

// Looks the key up in the "cc" string table; the texts passed to tr() in this file go through Qt's
// translation instead.
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// The list belongs to the process and not to a controller. Being made on first use, it does not
// depend on the order in which static objects are initialized.
std::vector<std::function<void()>>& quitHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// An empty launcher means there is no assistant. The "runAssistant:" validation, assistantStart()
// and openAssistantWithParameters() all test for that before they call it.
CCDocumentController::AssistantLauncher& assistantLauncher()
{
    static CCDocumentController::AssistantLauncher launcher;
    return launcher;
}

// Empty until setWelcomeWindowLauncher() fills it; while it is empty the welcome command is
// disabled and the launch skips the window.
std::function<void()>& welcomeWindowLauncher()
{
    static std::function<void()> launcher;
    return launcher;
}

// Judges the name alone and does not look at the disk. The dot is part of the test: with "bcard"
// as the extension, "a.BCARD" is a package path and "abcard" is not.
bool isPackagePath(const QString& path)
{
    return path.endsWith(QLatin1Char('.') + CCDocumentController::packageExtension(),
                         Qt::CaseInsensitive);
}

// The file dialog's model seen through this proxy shows packages as leaves:
// they have no children to unfold, so they read as files.
class PackageProxyModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    bool hasChildren(const QModelIndex& parent) const override
    {
        if (isPackage(parent))
            return false;
        return QSortFilterProxyModel::hasChildren(parent);
    }

private:
    // The path has to be asked of the file system model with its own index, hence mapToSource().
    // With another source model, or for the invalid root index, the answer is false and the normal
    // behaviour applies.
    bool isPackage(const QModelIndex& index) const
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        return files && index.isValid() && isPackagePath(files->filePath(mapToSource(index)));
    }
};

// The save panel of a design. A package is a document here, never a folder
// to go into: choosing an existing one (typed, picked in the list or
// double-clicked) asks to replace it, as choosing an existing file does, and
// its button keeps saying what it does. The save then replaces the package
// whole.
class PackageSavePanel : public QFileDialog
{
public:
    // The order matters: Qt's own dialog has to be chosen before its name field, views and button
    // box can be looked up, and a native dialog would also ignore the proxy model.
    PackageSavePanel(QWidget* parent, const QString& caption) : QFileDialog(parent, caption)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setProxyModel(new PackageProxyModel(this));
        // "fileNameEdit" is the object name Qt gives the field inside its dialog. If the lookup
        // finds nothing the pointer stays null, and each use checks for that.
        m_name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The panel names its button "Open" while a folder is chosen; once
        // it has done so, a package gets its "Save" back.
        const auto relabelLater = [this] {
            // Queued, so that it runs after the dialog's own slots for the same signal; called
            // directly, its label could be overwritten again by them.
            QMetaObject::invokeMethod(this, [this] { relabel(); }, Qt::QueuedConnection);
        };
        if (m_name)
            connect(m_name, &QLineEdit::textChanged, this, relabelLater);
        // Covers the list and the detail view, because a selection can change in either.
        for (auto* view : findChildren<QAbstractItemView*>()) {
            if (view->selectionModel())
                connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                        relabelLater);
        }
        // A double-click goes into the folder: for a package, come back out
        // and choose it.
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
            if (!isPackagePath(folder))
                return;
            // Queued because the dialog is still busy entering the folder when it emits the
            // signal. Double-clicking "/cards/a.bcard" ends with the folder "/cards", the name
            // "a.bcard" and a call of accept(), which then asks about replacing it.
            QMetaObject::invokeMethod(
                this,
                [this, folder] {
                    const QFileInfo package(folder);
                    setDirectory(package.absolutePath());
                    if (m_name)
                        m_name->setText(package.fileName());
                    accept();
                },
                Qt::QueuedConnection);
        });
    }

    // Only an existing package folder takes the special way with the replace question. A new name,
    // or a plain folder to go into, is left to QFileDialog. Declining the question returns without
    // closing, so the user can pick another name.
    void accept() override
    {
        const QString path = chosenPath();
        if (!isPackagePath(path) || !QFileInfo(path).isDir()) {
            QFileDialog::accept();
            return;
        }
        if (!askReplace(path))
            return;
        // The package alone is the choice, whatever the list still selects.
        selectFile(path);
        // Skips QFileDialog::accept(), which would treat the existing folder as one to enter. The
        // caller reads the choice from selectedFiles(), which selectFile() has just set.
        QDialog::accept();
    }

private:
    // What the name field says, in the panel's folder, with the design's
    // extension when it has none; the selection when the field is empty.
    QString chosenPath() const
    {
        // Without a name field the typed text counts as empty, so the selection decides; with no
        // selection either, value(0) gives an empty path instead of failing.
        const QString typed = m_name ? m_name->text().trimmed() : QString();
        if (typed.isEmpty())
            return selectedFiles().value(0);
        // A typed absolute path is kept as it is; a relative one is taken from the folder the
        // panel shows.
        QString path = directory().absoluteFilePath(typed);
        // With the suffix "bcard", "Summer" becomes "Summer.bcard". The test here looks for any
        // dot in the file name, so a name that has one is not extended at this point.
        if (!QFileInfo(path).fileName().contains(QLatin1Char('.')) && !defaultSuffix().isEmpty())
            path += QLatin1Char('.') + defaultSuffix();
        return path;
    }

    bool askReplace(const QString& path)
    {
        const QFileInfo package(path);
        QMessageBox box(this);
        box.setObjectName(QStringLiteral("replacePackageQuestion"));
        box.setIcon(QMessageBox::Warning);
        box.setText(tr("\"%1\" already exists. Do you want to replace it?").arg(package.fileName()));
        box.setInformativeText(
            tr("A design with the same name already exists in \"%1\". Replacing it overwrites "
               "it with the design you are saving.")
                .arg(package.dir().dirName()));
        QPushButton* replace = box.addButton(tr("Replace"), QMessageBox::DestructiveRole);
        box.addButton(QMessageBox::Cancel);
        // Return and Escape both leave the existing package alone; replacing takes a deliberate
        // click.
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        // Compares with the one button that agrees, so dismissing the box in any other way counts
        // as no.
        return box.clickedButton() == replace;
    }

    // Runs after each change of name or selection and does nothing unless the choice is a package,
    // which leaves the dialog's own label in force for plain folders.
    void relabel()
    {
        if (!isPackagePath(chosenPath()))
            return;
        if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
            if (QPushButton* save = buttons->button(QDialogButtonBox::Save))
                save->setText(cc("Save"));
        }
    }

    QLineEdit* m_name = nullptr; // the panel's own name field
};

// Save / Open / Close of one document, asked after its window in the chain.
class DocumentResponder : public platform::IResponder
{
public:
    // Holds references and owns neither side. closeDocument() therefore takes the responder out of
    // the router and destroys it before the document goes.
    DocumentResponder(CCDocumentController& controller, CDocument& document)
        : m_controller(controller), m_document(document)
    {}

    // The names here and the branches of performCommand() have to match: a command listed here
    // without a branch would be claimed and then do nothing.
    bool respondsToCommand(const QByteArray& command) const override
    {
        return command == "saveDocument:" || command == "saveDocumentAs:" ||
               command == "saveDocumentAsTemplate:" || command == "saveDocumentTo:" || command == "performClose:" ||
               command == "revertDocumentToSaved:" ||
               command == "printDocument:" || command == "calibratePrinter:";
    }
    bool validateCommand(const QByteArray& command, QAction*) override
    {
        // The document knows its menu items without the trailing colon: "saveDocument:" is asked
        // as "saveDocument".
        return m_document.validateMenuItem(QString::fromLatin1(command.chopped(1)));
    }
    void performCommand(const QByteArray& command, QObject*) override
    {
        if (command == "saveDocument:") {
            m_controller.saveDocument(&m_document);
        } else if (command == "saveDocumentAs:") {
            m_controller.saveDocumentAs(&m_document);
        } else if (command == "saveDocumentAsTemplate:") {
            m_controller.saveDocumentAsTemplate(&m_document);
        } else if (command == "saveDocumentTo:") {
            m_controller.saveDocumentTo(&m_document);
        } else if (command == "performClose:") {
            // Closes the window and not the document, so the close handler set in the controller's
            // constructor asks about unsaved changes, just as for a click on the window's close
            // button.
            if (auto* window = dynamic_cast<CCMainWindowController*>(m_document.windowController()))
                window->close();
        } else if (command == "printDocument:" || command == "calibratePrinter:") {
            // The print and calibration sheets open on the document's window.
            QWidget* window = dynamic_cast<QWidget*>(m_document.windowController());
            // Both sheets get the same parent. It is null when the document has no window
            // controller that is a widget.
            if (command == "printDocument:")
                CDocumentPrinting::printDocument(m_document, window);
            else
                CDocumentPrinting::calibratePrinter(m_document, window);
        } else if (command == "revertDocumentToSaved:") {
            QString error;
            // No error: the user cancelled in a question.
            if (!m_document.revert(&error) && !error.isEmpty())
                m_controller.presentError(cc("The document could not be reverted."), error);
        }
    }

private:
    CCDocumentController& m_controller;
    CDocument& m_document;
};

} // namespace

// Sets up three things: the table of application-wide commands, the questions a save may ask, and
// the handler for closing windows. The last two are set on the classes and capture this
// controller, so the destructor has to take them back.
CCDocumentController::CCDocumentController(QObject* parent) : PropertyHost(parent)
{
    m_commands.add("newDocument:", [this](QObject*) { newDocument(); });
    m_commands.add("openDocument:", [this](QObject*) { openDocument(); });
    // The validation greys the item out while no assistant is set. Should the command be performed
    // all the same, openAssistantWithParameters() starts an untitled document.
    m_commands.add(
        "runAssistant:", [this](QObject*) { openAssistantWithParameters(QVariantMap()); },
        [](QAction*) { return bool(assistantLauncher()); });
    m_commands.add("terminate:", [this](QObject*) { terminate(); });
    m_commands.add("orderFrontFontPanel:", [this](QObject* sender) { orderFrontFontPanel(sender); });
    m_commands.add("aboutWindow:", [this](QObject*) { aboutWindow(); });
    // Window > "Barcode Reader…": the application's one reader, made on
    // first use; without a camera it reads image files.
    m_commands.add("openBarcodeReader:", [](QObject*) {
        CBarcodeReaderController::sharedBarcodeReaderController()->openBarcodeReader();
    });
    m_commands.add("showWellcomeWindow:", [this](QObject*) { showWellcomeWindow(); },
                   [](QAction*) { return bool(welcomeWindowLauncher()); });
    m_commands.add(
        "arrangeInFront:", [this](QObject*) { arrangeInFront(); },
        [this](QAction*) { return !m_documents.empty(); });
    m_commands.add(
        "checkForUpdates:",
        [this](QObject*) {
            // Checked again here because a command can be performed without having been validated
            // first.
            if (m_updater)
                m_updater->checkForUpdates();
        },
        [this](QAction*) { return m_updater != nullptr; });

    // The questions a save asks, on the document's own window.
    platform::Document::setReplacePartialConfirmation([this](platform::Document& document) {
        return askReplacePartial(dynamic_cast<CDocument*>(&document));
    });
    // askChangedOnDisk() returns the choice as an int, which is turned back into the enum here. A
    // document that is no CDocument becomes null in the cast and is answered with Cancel.
    platform::Document::setChangedOnDiskQuestion(
        [this](platform::Document& document, platform::SaveOperation operation) {
            return platform::Document::ChangedOnDiskChoice(
                askChangedOnDisk(dynamic_cast<CDocument*>(&document),
                                 operation == platform::SaveOperation::AutosaveInPlace));
        });

    // A window closed by the user closes its document once it may.
    CCMainWindowController::setCloseHandler([this](CCMainWindowController& window) {
        // Returning true lets the window close. A window without a document in the list has
        // nothing to save, so it may go at once.
        CDocument* document = documentOfWindow(&window);
        if (!document)
            return true;
        // During terminate() the question has already been put for each document, so asking here
        // would put it twice.
        if (!m_terminating && !canCloseDocument(document))
            return false;
        closeDocument(document);
        return true;
    });
}

// The handlers go first, since they capture this controller and destroying the documents below
// might still reach them. The responders go before the documents, because each holds a reference
// to its document.
CCDocumentController::~CCDocumentController()
{
    CCMainWindowController::setCloseHandler({});
    platform::Document::setReplacePartialConfirmation({});
    platform::Document::setChangedOnDiskQuestion({});
    m_documentResponders.clear();
    m_documents.clear();
}

const platform::kvc::PropertyTable& CCDocumentController::propertyTable() const
{
    // Built once, on the first call, and shared by all instances; the functions in it must
    // therefore not capture a particular controller.
    static const platform::kvc::PropertyTable table = [] {
        platform::kvc::PropertyTable t;
        t.add(QStringLiteral("mainWCController"),
              [](const platform::kvc::PropertyHost&) {
                  return platform::kvc::KeyValueCoding::fromObject(
                      platform::FrontWindowTracker::shared()->mainWCController());
              },
              // Fixed for the controller's life: writes are ignored.
              [](platform::kvc::PropertyHost&, const QVariant&) {});
        return t;
    }();
    return table;
}

void CCDocumentController::presentError(const QString& title, const QString& text) const
{
    // A presenter that is set takes the place of the box. The self test relies on this: its
    // messages go to stderr, and no modal box waits for a click.
    if (m_alert) {
        m_alert(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, frontWindow());
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

// The text is shown as rich text so that links work. Callers have to escape whatever they insert
// into it, as attachUpdater() does with the version and the notes.
void CCDocumentController::presentUpdateNotice(const QString& title, const QString& text) const
{
    if (m_alert) {
        m_alert(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, frontWindow());
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.exec();
}

// The controller can live on the stack because showPanel() returns only when the panel is closed.
// Each call therefore starts with fresh credits and a fresh panel.
void CCDocumentController::aboutWindow()
{
    CCAboutController about;
    about.showPanel();
}

// One function for the whole process, empty until setPrintInfoSetup() is called;
// resetDocumentsPrintInfo() then has nothing to do.
static std::function<void(CDocument&)>& printInfoSetup()
{
    static std::function<void(CDocument&)> setup;
    return setup;
}

void CCDocumentController::setPrintInfoSetup(std::function<void(CDocument& document)> setup)
{
    printInfoSetup() = std::move(setup);
}

// Runs the setup on the documents open at the moment of the call; it does nothing for documents
// opened later.
void CCDocumentController::resetDocumentsPrintInfo()
{
    if (!printInfoSetup())
        return;
    for (const auto& document : m_documents)
        if (document)
            printInfoSetup()(*document);
}

// Makes each document window take up its selection again and redraw. Documents whose window
// controller is of another class, or null, are passed over.
void CCDocumentController::validateDocumentsView()
{
    for (const auto& document : m_documents) {
        if (auto* window = dynamic_cast<CCMainWindowController*>(document->windowController())) {
            window->selectionChanged();
            window->canvasNeedsDisplay();
        }
    }
}

// Null detaches the present updater, after which the validation of "checkForUpdates:" fails. The
// old connections are cut first; otherwise attaching twice would show each notice twice.
void CCDocumentController::attachUpdater(SoftwareUpdater* updater)
{
    if (m_updater)
        disconnect(m_updater, nullptr, this, nullptr);
    m_updater = updater;
    if (!updater)
        return;
    // The second argument is ignored here: a newer version is announced after a scheduled check as
    // well, while the two results below stay silent unless the user asked.
    connect(updater, &SoftwareUpdater::newerVersionAvailable, this,
            [this](const SoftwareUpdater::Release& release, bool) {
                QString text = QStringLiteral("Plenwick %1 is available; you have %2.")
                                   .arg(release.version.toHtmlEscaped(),
                                        m_updater->currentVersion().toHtmlEscaped());
                // The link needs the address twice: fully encoded for the href and in display form
                // for the reader. Both are escaped, because quotes or angle brackets would break
                // the markup.
                if (release.notes.isValid())
                    text += QStringLiteral("<br>Read about it at <a href=\"%1\">%2</a>.")
                                .arg(release.notes.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                     release.notes.toDisplayString().toHtmlEscaped());
                presentUpdateNotice(QStringLiteral("A newer version of Plenwick is available"), text);
            });
    connect(updater, &SoftwareUpdater::upToDate, this, [this](bool userInitiated) {
        if (userInitiated)
            presentUpdateNotice(QStringLiteral("You're up to date!"),
                                QStringLiteral("Plenwick %1 is the newest version.")
                                    .arg(m_updater->currentVersion().toHtmlEscaped()));
    });
    connect(updater, &SoftwareUpdater::checkFailed, this, [this](const QString& error, bool userInitiated) {
        if (userInitiated)
            presentError(QStringLiteral("The check for updates failed."), error);
    });
    // Comes last, so the results of a check find the three connections in place.
    updater->startScheduledChecks();
}

QWidget* CCDocumentController::frontWindow() const
{
    return platform::FrontWindowTracker::shared()->frontWindow();
}

// ---- Launch -------------------------------------------------------------------------------------

void CCDocumentController::applicationDidFinishLaunching(const CommandLineOptions& options)
{
    // Files come first, because the test for an empty document list below must see which of them
    // opened. If all fail, the launch goes on as if none had been named.
    openFiles(options.files);
    if (options.assistant) {
        // The assistant asked for on the command line counts as its launch.
        m_bAssistantLaunched = true;
        // A type without a category gives an empty map, and the assistant then starts without a
        // preset category.
        const QString category = ScriptingAdaptor::categoryForAssistantType(options.assistantType);
        openAssistantWithParameters(category.isEmpty() ? QVariantMap()
                                                       : QVariantMap{{QStringLiteral("catName"), category}});
    }
    // "--new" adds an untitled document even beside opened files. Otherwise the conditions are
    // tried from left to right, and the last one has effects of its own: it can start the
    // assistant and show the welcome window. It must stay last, so that an opened file or a
    // requested assistant keeps it from running.
    if (options.newDocument
        || (m_documents.empty() && !options.assistant && applicationShouldOpenUntitledFile()))
        newDocument();
    platform::Document::setAutosaveDelay(double(CCEnvironment::autosavingDelay()));
}

void CCDocumentController::setAssistantLauncher(AssistantLauncher launcher)
{
    assistantLauncher() = std::move(launcher);
}

void CCDocumentController::setWelcomeWindowLauncher(std::function<void()> launcher)
{
    welcomeWindowLauncher() = std::move(launcher);
}

// A preference that was never set counts as yes. Without a launcher the answer is no, whatever is
// stored, which lets applicationShouldOpenUntitledFile() call the launcher without testing it
// again.
bool CCDocumentController::assistantStart()
{
    if (!assistantLauncher())
        return false;
    const QVariant value =
        platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("QVAssistantStart"));
    return !value.isValid() || platform::kvc::KeyValueCoding::boolValue(value);
}

void CCDocumentController::showWellcomeWindow()
{
    if (welcomeWindowLauncher())
        welcomeWindowLauncher()();
}

// True tells the caller to open an untitled document. False means either that the assistant has
// been started here in its place or that the question about autosaved copies is showing. Example:
// with the assistant wanted, the first request starts it and returns false, and the second returns
// true.
bool CCDocumentController::applicationShouldOpenUntitledFile()
{
    // The assistant stands in for the first untitled document of a run only;
    // later requests open untitled documents. Nothing opens while the
    // question about autosaved copies is on screen.
    const bool wanted = assistantStart();
    const bool questionShown = CAEnvironment::sharedEnvironment().isAutoSavedDialogRunning();
    bool answer = false;
    if ((!wanted || m_bAssistantLaunched) && !questionShown) {
        answer = true;
    } else if (wanted && !m_bAssistantLaunched && !questionShown) {
        // Set before the call, so that a request coming in while the assistant runs gets an
        // untitled document and not a second assistant.
        m_bAssistantLaunched = true;
        assistantLauncher()(QVariantMap());
    }
    // The welcome window shows once per run, whichever way the launch went.
    if (welcomeWindowLauncher() && CCEnvironment::isNeedShowWellcomeWindow() && !m_bWelcomeLaunched) {
        // The flag goes up before the window is shown, for the same reason as with the assistant.
        m_bWelcomeLaunched = true;
        showWellcomeWindow();
    }
    return answer;
}

// Empty functions are dropped here, because calling one in applicationWillTerminate() would throw.
// The hooks later run in the order they were added.
void CCDocumentController::addQuitHook(std::function<void()> hook)
{
    if (hook)
        quitHooks().push_back(std::move(hook));
}

// synchronize() has to come last, so that settings written by the panels and the hooks are
// included. It runs before the documents are closed, both in terminate() and in the self test.
void CCDocumentController::applicationWillTerminate()
{
    FloatingPanels::storeVisibility();
    for (const auto& hook : quitHooks())
        hook();
    platform::UserDefaults::standardUserDefaults().synchronize();
}

// ---- Documents ---------------------------------------------------------------------------------------

CDocument* CCDocumentController::addDocument(std::unique_ptr<CDocument> document)
{
    // Taken before the move, after which the unique_ptr is empty. The list owns the document from
    // here on.
    CDocument* raw = document.get();
    m_documents.push_back(std::move(document));
    raw->makeWindowControllers();
    // The router gets a plain pointer while the map owns the responder, so the map entry must not
    // be erased before the router has been told.
    auto responder = std::make_unique<DocumentResponder>(*this, *raw);
    platform::ActionRouter::shared()->setResponder(raw, responder.get());
    m_documentResponders[raw] = std::move(responder);
    // An autosave that fails is told, not swallowed.
    connect(raw, &platform::Document::didAutosaveFail, this, [this](const QString& error) {
        presentError(cc("The document could not be autosaved."), error);
    });
    showWindowOf(raw);
    return raw;
}

// Also used to bring forward a document that is already open. A document without a main window is
// left alone and does not use up the first-window step.
void CCDocumentController::showWindowOf(CDocument* document)
{
    auto* window = dynamic_cast<CCMainWindowController*>(document->windowController());
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
    // Static, so the panels are restored once per run and not again when a later document opens.
    static bool firstWindow = true;
    if (firstWindow) {
        firstWindow = false;
        // The panels shown at the last quit come back with the first window.
        QTimer::singleShot(0, [] { FloatingPanels::restoreVisibility(); });
    }
}

// Starts without a file path, which is how saveDocument() knows to ask for a name.
CDocument* CCDocumentController::newDocument()
{
    return addDocument(std::make_unique<CDocument>());
}

// Someone may pick the file inside a package: "/c/a.bcard/doc.thread" gives "/c/a.bcard". A
// "doc.thread" in any other folder is taken as a flat file and keeps its own path.
QString CCDocumentController::packagePathForSelection(const QString& path)
{
    const QFileInfo info(path);
    if (info.fileName() == QLatin1String("doc.thread") && isPackagePath(info.absolutePath()))
        return info.absolutePath();
    return info.absoluteFilePath();
}

// Returns the opened document, or null with the reason in error, which may itself be null. The
// path is first checked against the open documents and then for its form; only then is it read.
CDocument* CCDocumentController::openDocumentWithContentsOfPath(const QString& path,
                                                                QString* error)
{
    const QString package = packagePathForSelection(path);
    const QFileInfo info(package);
    for (const auto& document : m_documents) {
        // Canonical paths resolve links and "..", so one file reached by two routes is one
        // document. Documents never saved have no path and are skipped.
        if (!document->filePath().isEmpty() &&
            QFileInfo(document->filePath()).canonicalFilePath() == info.canonicalFilePath()) {
            // Brings the existing window forward instead of reading the file again, so edits in it
            // are kept.
            showWindowOf(document.get());
            return document.get();
        }
    }
    if (!info.exists()) {
        if (error)
            *error = tr("The file does not exist.");
        return nullptr;
    }
    // A package folder, or a flat file holding what a package's "doc.thread"
    // holds (the reader checks its content).
    if (info.isDir() ? !QFileInfo::exists(package + QStringLiteral("/doc.thread")) : !info.isFile()) {
        if (error)
            *error = tr("It is no Plenwick card package (a folder \"*.bcard\" with a \"doc.thread\") "
                        "nor a flat card file.");
        return nullptr;
    }
    // Read before it is added: if reading fails, the unique_ptr frees the document and no window,
    // responder or recent entry has been made.
    auto document = std::make_unique<CDocument>();
    QString reason;
    if (!document->readFromPath(package, CAEnvironment::productDocumentType(), &reason)) {
        if (error)
            *error = reason.isEmpty() ? tr("The document could not be read.") : reason;
        return nullptr;
    }
    noteRecentDocument(package);
    CDocument* opened = addDocument(std::move(document));
    // A partly read document opens all the same, and the list of failures is shown. Saving over
    // its file later brings up askReplacePartial().
    if (opened->readReport().isPartial()) {
        presentError(tr("Parts of \"%1\" could not be read.").arg(info.fileName()),
                     opened->readReport().failures.join(QLatin1Char('\n')));
    }
    return opened;
}

// open() returns at once, so the outcome arrives through the signals below and the dialog deletes
// itself when closed.
void CCDocumentController::openDocument()
{
    auto* dialog = new QFileDialog(frontWindow(), cc("Open"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setProxyModel(new PackageProxyModel(dialog));
    // "doc.thread" is in the filter so that the file inside a package can be chosen too;
    // packagePathForSelection() turns it into the package.
    dialog->setNameFilters({tr("Plenwick cards (*.%1 doc.thread)").arg(packageExtension())});
    if (const QStringList recent = recentDocuments(); !recent.isEmpty())
        dialog->setDirectory(QFileInfo(recent.first()).absolutePath());
    // Entering a package (double-click or Open on it) opens it instead.
    connect(dialog, &QFileDialog::directoryEntered, dialog, [this, dialog](const QString& folder) {
        if (!isPackagePath(folder))
            return;
        // Hiding alone would not trigger the deletion on close, so it is asked for explicitly, and
        // deferred because the dialog is still emitting this signal. It is hidden first so that it
        // does not stand in front of the new window or an error box.
        dialog->hide();
        dialog->deleteLater();
        openFiles({folder});
    });
    connect(dialog, &QFileDialog::filesSelected, this,
            [this](const QStringList& files) { openFiles(files); });
    dialog->open();
}

// True means the document has been written. canCloseDocument() passes this on as its permission to
// close, so a cancelled or failed save has to return false.
bool CCDocumentController::saveDocument(CDocument* document)
{
    if (!document)
        return false;
    if (document->filePath().isEmpty())
        return saveDocumentAs(document);
    QString error;
    if (!document->save(&error)) {
        // No error: the user cancelled in a question.
        if (!error.isEmpty())
            presentError(
                tr("The document \"%1\" could not be saved.").arg(document->displayName()), error);
        return false;
    }
    return true;
}

// The panel runs modally, and false covers cancelling as well as failing. Only a failure with a
// text is reported, and only a successful save enters the recent list.
bool CCDocumentController::saveDocumentAs(CDocument* document)
{
    if (!document)
        return false;
    QWidget* parent = dynamic_cast<CCMainWindowController*>(document->windowController());
    PackageSavePanel dialog(parent, cc("Save As"));
    CCDocumentSavePanel::prepareSavePanel(*document, dialog);
    // These three follow prepareSavePanel(), so they have the last word on filter, suffix and
    // proposed name. The panel also uses the default suffix to complete a typed name.
    dialog.setNameFilter(tr("Plenwick cards (*.%1)").arg(packageExtension()));
    dialog.setDefaultSuffix(packageExtension());
    dialog.selectFile(document->displayName() + QLatin1Char('.') + packageExtension());
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().first();
    // A choice with another ending gets the extension added, not exchanged: "notes.txt" is saved
    // as "notes.txt.bcard".
    if (!isPackagePath(path))
        path += QLatin1Char('.') + packageExtension();
    QString error;
    if (!document->saveAs(path, CAEnvironment::productDocumentType(), &error)) {
        if (!error.isEmpty())
            presentError(
                tr("The document \"%1\" could not be saved.").arg(document->displayName()), error);
        return false;
    }
    noteRecentDocument(path);
    return true;
}

// The save mode is 1 for the length of an ordinary Save As. The guard sets it back to 0 on
// success, failure and cancelling alike, so the next plain save is not taken for a template.
bool CCDocumentController::saveDocumentAsTemplate(CDocument* document)
{
    if (!document)
        return false;
    document->setSaveMode(1);
    const auto endTemplateMode = qScopeGuard([document] { document->setSaveMode(0); });
    return saveDocumentAs(document);
}

// Exports a copy in a chosen format. It calls neither saveAs() nor noteRecentDocument(), so an
// export does not appear under Open Recent.
bool CCDocumentController::saveDocumentTo(CDocument* document)
{
    if (!document)
        return false;
    QWidget* parent = dynamic_cast<CCMainWindowController*>(document->windowController());
    // Asked before the export flag is set and the panel built, so declining leaves nothing to
    // undo. A document without a model skips the question.
    if (const CQVDocument* model = document->qvDocument();
        model && !BarcodeOutputAlert::confirm(parent, *model, BarcodeOutputAlert::Job::Export))
        return false;
    // The export flag holds while the panel and the writing run: the
    // document reads the format's options then.
    document->setExport(true);
    // Clears the flag on each of the returns below, the early ones included.
    const auto endExport = qScopeGuard([document] { document->setExport(false); });
    QFileDialog dialog(parent, cc("Export"));
    dialog.setObjectName(QStringLiteral("exportPanel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // If the panel cannot be prepared, a beep is the only answer and no panel appears.
    if (!CCDocumentSavePanel::prepareSavePanel(*document, dialog)) {
        QApplication::beep();
        return false;
    }
    CCExportAccViewController& accessory = CCDocumentSavePanel::accessoryController(*document);
    // Serves only the proposed name. With a display name "Card" and an extension "pdf" it is
    // "Card.pdf"; a format without an extension leaves "Card".
    const QString extension = CCDocumentSavePanel::extensionForFormat(accessory.chosenFormat());
    dialog.selectFile(extension.isEmpty() ? document->displayName()
                                          : document->displayName() + QLatin1Char('.') + extension);
    dialog.setWindowModality(Qt::WindowModal);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Read again after the panel has closed, because the user can choose another format while it
    // is open.
    const QString format = accessory.chosenFormat();
    // Done before the test for acceptance, so cancelling drops the handler as well, and while the
    // dialog still exists.
    accessory.setSaveTypeHandler({});
    if (!accepted)
        return false;
    QString path = dialog.selectedFiles().first();
    const QString suffix = CCDocumentSavePanel::extensionForFormat(format);
    // The extension is added only to a name without one: "card" becomes "card.pdf" for that
    // format, while a typed ending is left alone.
    if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    if (format.isEmpty()) {
        presentError(tr("The document \"%1\" could not be exported.").arg(document->displayName()),
                     tr("Choose a format to export to."));
        return false;
    }
    // A copy for this one export, so the title put into it does not change the document's own
    // settings.
    PrintSettings printInfo = CDocumentLayout::printInfo(*document);
    printInfo.dictionary.insert(PrintSettings::kDocumentTitle, document->displayName());
    QString error;
    QString workflowError;
    // There are two kinds of failure. False means no export; a workflow error after success means
    // the file was written and only the step after it failed, which is reported while the result
    // stays true.
    if (!document->writeToURL(path, format, &error, &workflowError, &printInfo)) {
        presentError(tr("The document \"%1\" could not be exported.").arg(document->displayName()),
                     error);
        return false;
    }
    if (!workflowError.isEmpty())
        presentError(tr("The PDF workflow did not complete."),
                     tr("\"%1\" was exported, but the PDF workflow failed: %2")
                         .arg(QFileInfo(path).fileName(), workflowError));
    return true;
}

// True means the caller may close: nothing was edited, the save worked, or the edits were given
// up. Cancelling, a failed save and a failed return to the saved version all give false and keep
// the document open.
bool CCDocumentController::canCloseDocument(CDocument* document)
{
    if (!document || !document->isDocumentEdited())
        return true;
    auto* window = dynamic_cast<CCMainWindowController*>(document->windowController());
    // Brings the window up first, so the user sees which document is meant when terminate() goes
    // through several.
    if (window) {
        window->show();
        window->raise();
    }
    QMessageBox box(window);
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("Do you want to save the changes made to the document \"%1\"?")
                    .arg(document->displayName()));
    box.setInformativeText(tr("Your changes will be lost if you don't save them."));
    QPushButton* save = box.addButton(cc("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    if (box.clickedButton() == save)
        return saveDocument(document);
    // Cancel and any other way of dismissing the box end here, so edits are given up only on an
    // explicit "Don't Save".
    if (box.clickedButton() != dontSave)
        return false;
    // Autosave wrote the edits into the file: what the user saved last goes
    // back in its place.
    QString error;
    if (!document->discardAutosavedChanges(&error)) {
        // No error: the user cancelled in a question.
        if (!error.isEmpty())
            presentError(tr("The last saved version of \"%1\" could not be put back.")
                             .arg(document->displayName()),
                         error);
        return false;
    }
    return true;
}

// True lets the running save replace the file. "Save As" returns false, which stops that save, and
// opens the panel afterwards.
bool CCDocumentController::askReplacePartial(CDocument* document)
{
    if (!document)
        return false;
    auto* window = dynamic_cast<CCMainWindowController*>(document->windowController());
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("replacePartialQuestion"));
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("\"%1\" was not read completely. Do you want to save it anyway?")
                    .arg(document->displayName()));
    box.setInformativeText(
        tr("Saving replaces the file with what could be read; the parts that could not be "
           "read are lost from it. Save As keeps the file as it is."));
    box.setDetailedText(document->readReport().failures.join(QLatin1Char('\n')));
    QPushButton* replace = box.addButton(tr("Save Anyway"), QMessageBox::DestructiveRole);
    QPushButton* saveAs = box.addButton(tr("Save As…"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // The default is the choice that keeps the incompletely read file.
    box.setDefaultButton(saveAs);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    if (box.clickedButton() == saveAs) {
        // After this save has returned: the panel runs a save of its own.
        QTimer::singleShot(0, this, [this, target = QPointer<CDocument>(document)] {
            // The document may have been closed before the timer fires; the QPointer is null then
            // and nothing happens.
            if (target)
                saveDocumentAs(target);
        });
    }
    return box.clickedButton() == replace;
}

// Answers for a save that found the file altered. Whether it is an autosave changes only the
// wording, which then explains why a question appears without the user having saved.
int CCDocumentController::askChangedOnDisk(CDocument* document, bool autosave)
{
    using Choice = platform::Document::ChangedOnDiskChoice;
    if (!document)
        return int(Choice::Cancel);
    auto* window = dynamic_cast<CCMainWindowController*>(document->windowController());
    if (window) {
        window->show();
        window->raise();
    }
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("changedOnDiskQuestion"));
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("The file \"%1\" was changed by another program.")
                    .arg(QFileInfo(document->filePath()).fileName()));
    box.setInformativeText(
        (autosave ? tr("Your changes were about to be saved automatically. ") : QString()) +
        tr("Keep your version and save it over the other one, take the other version and "
           "drop your changes, or save your version under another name."));
    QPushButton* mine = box.addButton(tr("Keep Mine"), QMessageBox::DestructiveRole);
    QPushButton* theirs = box.addButton(tr("Take Theirs"), QMessageBox::ResetRole);
    QPushButton* saveAs = box.addButton(tr("Save As…"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // The default keeps both versions; dismissing the box counts as Cancel.
    box.setDefaultButton(saveAs);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    if (box.clickedButton() == mine)
        return int(Choice::KeepMine);
    if (box.clickedButton() == theirs)
        return int(Choice::TakeTheirs);
    if (box.clickedButton() == saveAs) {
        // Deferred as in askReplacePartial(): the answer goes back to the save that asked, and the
        // panel opens once control returns to the event loop.
        QTimer::singleShot(0, this, [this, target = QPointer<CDocument>(document)] {
            if (target)
                saveDocumentAs(target);
        });
        return int(Choice::SaveElsewhere);
    }
    return int(Choice::Cancel);
}

// Closes without asking; callers that care about edits call canCloseDocument() first. A document
// that is not in the list is not touched.
void CCDocumentController::closeDocument(CDocument* document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() != document)
            continue;
        // Moved out of the list before the entry is erased, because erasing would otherwise
        // destroy the document while the steps below still use it.
        std::unique_ptr<CDocument> closing = std::move(*it);
        m_documents.erase(it);
        // The router holds a plain pointer to the responder, so it is cleared before the map
        // destroys the responder.
        platform::ActionRouter::shared()->setResponder(document, nullptr);
        m_documentResponders.erase(document);
        if (auto* window = dynamic_cast<CCMainWindowController*>(closing->windowController()))
            window->hide();
        // The window is deleted with its document, after its close event.
        closing.release()->deleteLater();
        // erase() has made the iterator invalid, so the loop must not go on.
        break;
    }
    // While terminating, the list is emptied on purpose, and a second terminate() must not be
    // queued.
    if (m_documents.empty() && !m_terminating) {
        // No document window is left: the application ends.
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires: a document opened in the meantime keeps the
            // application running.
            if (m_documents.empty())
                terminate();
        });
    }
}

// Works in two passes: first each document is asked about, then all are closed. Cancelling at the
// third of five thus leaves all five open, although a save already made for the first stays made.
// False means the application goes on.
bool CCDocumentController::terminate()
{
    for (const auto& document : m_documents) {
        if (!canCloseDocument(document.get()))
            return false;
    }
    // Has to be set before the closing loop; it stops the close handler from asking and
    // closeDocument() from queuing another end.
    m_terminating = true;
    applicationWillTerminate();
    // Ends because closeDocument() takes the document it is given out of the list. It would run
    // forever if that function ever kept one.
    while (!m_documents.empty())
        closeDocument(m_documents.back().get());
    QCoreApplication::quit();
    return true;
}

// Compares window pointers. Null, a dialog or any other window that is no document's main window
// gives null.
CDocument* CCDocumentController::documentOfWindow(const QWidget* window) const
{
    for (const auto& document : m_documents) {
        const auto* controller = dynamic_cast<const CCMainWindowController*>(document->windowController());
        if (controller && controller == window)
            return document.get();
    }
    return nullptr;
}

// Null also when a panel or dialog is in front, so callers have to check the result.
CDocument* CCDocumentController::frontDocument() const
{
    return documentOfWindow(frontWindow());
}

// Finds the document an edit failed in, then stops its autosave, so that a half-made change is not
// written over the file without the user's doing.
void CCDocumentController::suspendAutosaveAfterException(QObject* receiver)
{
    CDocument* document = nullptr;
    // Climbs from the receiver through its parents. A widget leads to the document through its
    // window; another object matches when it is itself an open document. The loop ends at the
    // first hit or at the top.
    for (QObject* object = receiver; object && !document; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            document = documentOfWindow(widget->window());
        for (const auto& open : m_documents)
            if (open.get() == object)
                document = open.get();
    }
    // A receiver outside any document, such as a menu action's owner, falls back to the document
    // in front.
    if (!document)
        document = frontDocument();
    // Once suspended, further failures add no second warning.
    if (!document || document->isAutosaveInPlaceSuspended())
        return;
    document->suspendAutosaveInPlace();
    qWarning().noquote() << QStringLiteral("\"%1\" is not autosaved until it is saved: an edit failed.")
                                .arg(document->displayName());
}

// ---- Open Recent ------------------------------------------------------------------------------------

QStringList CCDocumentController::recentDocuments() const
{
    const QVariant stored =
        platform::UserDefaults::standardUserDefaults().objectForKey(recentDocumentsKey());
    QStringList paths;
    // Entries that are not strings, or are empty, are skipped, so a damaged preference gives a
    // shorter list and not an error. A missing preference gives an empty one.
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
            paths << entry.toString();
    }
    return paths;
}

void CCDocumentController::noteRecentDocument(const QString& path)
{
    // Made absolute, so that a relative and a full path to one file count as the same entry when
    // duplicates are removed.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentDocuments();
    // Removing before prepending moves a known path to the front: noting c in a, b, c gives c, a,
    // b. The length is unchanged then, and a new path can push the oldest off the end.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    while (paths.size() > kMaximumRecentDocuments)
        paths.removeLast();
    QVariantList list;
    for (const QString& p : paths)
        list << p;
    platform::UserDefaults::standardUserDefaults().setObject(list, recentDocumentsKey());
}

void CCDocumentController::clearRecentDocuments()
{
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(recentDocumentsKey());
}

// The items are built anew each time the menu opens, so changes to the list need no notice to the
// menu.
void CCDocumentController::attachOpenRecentMenu(QMenu* menu)
{
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const QString& path : recentDocuments()) {
            // A file that is gone is left out of the menu but stays in the stored list, so it
            // shows again if, say, its drive comes back.
            if (!QFileInfo::exists(path))
                continue;
            // Drops only the last extension: "my.card.bcard" is shown as "my.card". The tooltip
            // gives the full path to tell equal names apart.
            QAction* item = menu->addAction(QFileInfo(path).completeBaseName());
            item->setToolTip(path);
            connect(item, &QAction::triggered, this, [this, path] { openFiles({path}); });
        }
        menu->addSeparator();
        QAction* clear = menu->addAction(tr("Clear Menu"));
        // Follows the stored list and not the items shown, so the list can be cleared even when
        // none of its files exists.
        clear->setEnabled(!recentDocuments().isEmpty());
        connect(clear, &QAction::triggered, this, [this] { clearRecentDocuments(); });
    });
    // A disabled menu could not be opened, and then aboutToShow would not come to fill it.
    menu->setEnabled(true);
}

// Adds one item per document window below whatever the menu already holds. The added ones carry a
// property, by which the next opening finds and removes them and leaves the fixed items in place.
void CCDocumentController::attachWindowsMenu(QMenu* menu)
{
    if (!menu)
        return;
    static const char* const kWindowItem = "pwWindowListItem";
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const QList<QAction*> items = menu->actions();
        for (QAction* item : items) {
            if (item->property(kWindowItem).toBool()) {
                menu->removeAction(item);
                // removeAction() takes the item out of the menu but does not delete it; without
                // this, old items would pile up with each opening.
                item->deleteLater();
            }
        }
        QWidget* front = frontWindow();
        bool first = true;
        for (const auto& document : m_documents) {
            auto* window = dynamic_cast<CCMainWindowController*>(document->windowController());
            if (!window)
                continue;
            // The separator appears only if there is at least one window, and it is marked too, so
            // it is removed with the others.
            if (first) {
                QAction* separator = menu->addSeparator();
                separator->setProperty(kWindowItem, true);
                first = false;
            }
            QString title = window->windowTitle();
            // "[*]" is Qt's placeholder for the modified mark in a window title and would show up
            // as plain text in a menu.
            title.remove(QStringLiteral("[*]"));
            // An ampersand in a file name is text, not a mnemonic.
            title.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* item = menu->addAction(title);
            item->setProperty(kWindowItem, true);
            item->setCheckable(true);
            item->setChecked(window == front);
            // The window can be closed between the filling of the menu and the choice of an item,
            // hence the guarded pointer.
            QPointer<CCMainWindowController> target(window);
            connect(item, &QAction::triggered, this, [target] {
                if (!target)
                    return;
                if (target->isMinimized())
                    target->showNormal();
                target->raise();
                target->activateWindow();
            });
        }
    });
}

// Brings all document windows above those of other applications, restoring minimized ones on the
// way. The front window is left out of the loop and raised after it, so it ends on top.
void CCDocumentController::arrangeInFront()
{
    QWidget* front = frontWindow();
    for (const auto& document : m_documents) {
        auto* window = dynamic_cast<CCMainWindowController*>(document->windowController());
        if (window && window != front) {
            if (window->isMinimized())
                window->showNormal();
            window->raise();
        }
    }
    // The window that was in front stays in front.
    if (front) {
        front->raise();
        front->activateWindow();
    }
}

// ---- Self test -----------------------------------------------------------------------------------------

int CCDocumentController::runSelfTestScript(const QString& scriptPath)
{
    // Carries out one step per script line and returns the process's exit code: 0 when all went
    // well, 1 at the first failing step or when the script cannot be read. Blank lines and those
    // starting with "#" are skipped but counted, so reported numbers match the file.
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "plenwick: cannot read the self-test script %s\n",
                     qPrintable(scriptPath));
        return 1;
    }
    // Replaces the message boxes, which would otherwise wait for someone to dismiss them.
    setAlertPresenter([](const QString& title, const QString& text) {
        std::fprintf(stderr, "plenwick: %s %s\n", qPrintable(title), qPrintable(text));
    });
    QTextStream in(&file);
    CDocument* current = nullptr;
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        // Splits at the first space only, so paths may contain spaces: "open my card.bcard" has
        // the verb "open" and the argument "my card.bcard".
        const QString verb = text.section(QLatin1Char(' '), 0, 0);
        const QString argument = text.section(QLatin1Char(' '), 1).trimmed();
        QString error;
        bool ok = true;
        if (verb == QLatin1String("open")) {
            current = openDocumentWithContentsOfPath(argument, &error);
            ok = current != nullptr;
        } else if (verb == QLatin1String("new")) {
            current = newDocument();
        } else if (verb == QLatin1String("save-as")) {
            // Without a current document the step fails, with an empty reason.
            ok = current && current->saveAs(argument, CAEnvironment::productDocumentType(), &error);
        } else if (verb == QLatin1String("close")) {
            // Closing with nothing open counts as done. No question is asked, so unsaved edits are
            // dropped.
            if (current)
                closeDocument(current);
            current = nullptr;
        } else if (verb == QLatin1String("quit")) {
            break;
        } else {
            ok = false;
            error = QStringLiteral("unknown step");
        }
        // Lets work queued by the step, such as window events and timers that are due, run before
        // the next one.
        QCoreApplication::processEvents();
        if (!ok) {
            std::fprintf(stderr, "plenwick: self-test line %d (%s) failed: %s\n", line,
                         qPrintable(text), qPrintable(error));
            return 1;
        }
    }
    // The same end as in terminate(), but without the questions and without quit(), since the
    // caller receives the exit code.
    m_terminating = true;
    applicationWillTerminate();
    while (!m_documents.empty())
        closeDocument(m_documents.back().get());
    QCoreApplication::processEvents();
    return 0;
}

// ---- Commands -------------------------------------------------------------------------------------------

bool CCDocumentController::respondsToCommand(const QByteArray& command) const
{
    // Answers from the table filled in the constructor, so a command added there needs no change
    // here or in the two methods below.
    return m_commands.contains(command);
}

bool CCDocumentController::validateCommand(const QByteArray& command, QAction* item)
{
    return m_commands.validate(command, item);
}

void CCDocumentController::performCommand(const QByteArray& command, QObject* sender)
{
    m_commands.perform(command, sender);
}

QObject* CCDocumentController::nextResponder() const
{
    return m_next;
}

// Works as a toggle: performing the command again hides the panel.
void CCDocumentController::orderFrontFontPanel(QObject*)
{
    platform::FontManager::sharedFontManager()->toggleFontPanel();
}

// ---- Scripting -------------------------------------------------------------------------------------------

void CCDocumentController::openAssistantWithParameters(const QVariantMap& parameters)
{
    // Without the new-document assistant a new design starts untitled.
    if (!assistantLauncher()) {
        newDocument();
        return;
    }
    assistantLauncher()(parameters);
}

void CCDocumentController::openBlankDocument()
{
    newDocument();
}

// A path that fails is reported and the rest are still tried, so one bad file does not keep the
// others from opening.
void CCDocumentController::openFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        QString error;
        if (!openDocumentWithContentsOfPath(path, &error))
            reportUnopenablePath(path, error);
    }
}

// The title gives only the file name to stay short; the reason comes from the attempt to open it.
void CCDocumentController::reportUnopenablePath(const QString& path, const QString& reason)
{
    presentError(tr("The document \"%1\" could not be opened.").arg(QFileInfo(path).fileName()),
                 reason);
}

// The three progress methods keep no state here and pass straight to the shared launch script
// controller, so all callers see the same progress.
bool CCDocumentController::isProgressLaunching() const
{
    return CCLaunchScriptController::sharedLaunchScriptController()->isProgressLaunching();
}

void CCDocumentController::setProgressCount(unsigned count)
{
    CCLaunchScriptController::sharedLaunchScriptController()->setProgressCount(count);
}

void CCDocumentController::setProgressIndex(unsigned index)
{
    CCLaunchScriptController::sharedLaunchScriptController()->setProgressIndex(index);
}
