/*
 * Runs one document window: it owns the editing controller m_qvView, shows the document's model
 * through the canvas m_docView, and answers commands and changes of zoom, side, layer and tool.
 * Many methods do nothing until setqvView() has supplied the editing controller. Selection and
 * geometry changes arrive as notifications posted with notificationObject(), and the observers
 * turn them into new array-controller contents or a new canvas layout. Bound properties are
 * changed between willChangeValueForKey and didChangeValueForKey on m_keys. The scale, canvas size
 * and scroll position are settled together in setupGeometryForDisplayCurrentPage().
 */
#include "mainwindow/ui/CCMainWindowController.h"

#include "document/CCDocument.h"
#include "document/WindowControllerRegistry.h"
#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/ModelNotifications.h"
#include "foundation/IArrayController.h"
#include "mainwindow/ToolPaletteMath.h"
#include "mainwindow/ZoomMath.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "mainwindow/ui/PageNotifications.h"
#include "mainwindow/ui/CanvasRulerClient.h"
#include "mainwindow/ui/CCDocPagesPreviewController.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CCMediaMode.h"
#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/CCToolMode.h"
#include "canvas/ui/CCToolbarItemViewValidate.h"
#include "foundation/ui/CCDSplitSubview.h"
#include "foundation/ui/CCDSplitView.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/QVComponentGeometry.h"
#include "objects/CQVTextExt.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"
#include "platform/text/LayoutManager.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/FrameAutosave.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/undo/UndoManager.h"
#include "text/CCLayoutManager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace {

// Kept inside a function so that the slot exists on first use, whatever the order in which static
// objects are initialised. All windows share it, and it is empty until setWrapperLookup() fills
// it.
CCMainWindowController::WrapperLookup& wrapperLookup()
{
    static CCMainWindowController::WrapperLookup lookup;
    return lookup;
}

// Shared by all windows like the wrapper lookup; closeEvent() takes an empty handler as consent to
// close.
CCMainWindowController::CloseHandler& closeHandler()
{
    static CCMainWindowController::CloseHandler handler;
    return handler;
}

// Turns model components into the objects that the array controllers hold. Without a registered
// lookup, or for no components, the result is an empty list, so callers need no check of their
// own.
QVariantList wrappersOf(const std::vector<CQVComponent*>& objects)
{
    if (!wrapperLookup() || objects.empty())
        return {};
    return wrapperLookup()(objects);
}

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// One tool of the palette. Its value is used in both directions: it is the number passed to
// setToolMode(), and it is compared with the result of ToolPaletteMath::paletteValueForMode() to
// find the cell to check. The command is the name under which the constructor registers the same
// action.
struct ToolCell
{
    int value;
    const char* title;
    const char* icon;
    const char* command;
};

const ToolCell kToolCells[] = {
    {0, "Select", "edit-select", "selectMode:"},
    {1, "Text", "draw-text", "textMode:"},
    {2, "Rectangle", "draw-rectangle", "fieldMode:"},
    {3, "Line", "draw-line", "separatorMode:"},
};

// Tag 0 marks a percentage, whose title is itself parsed for the value; any other tag names a fit
// mode and the title is just shown. Changing a percentage title therefore changes the zoom it
// sets.
struct ZoomItem
{
    const char* title;
    int tag;
};

const ZoomItem kZoomItems[] = {
    {"25%", 0},  {"50%", 0},  {"75%", 0},        {"100%", 0},        {"150%", 0},
    {"200%", 0}, {"400%", 0}, {"Fit Width", 1}, {"Fit Height", 2}, {"Fit Page", 3},
};

// Maps 1 to fit width and 2 to fit height; everything else, 0 included, becomes fit page. Callers
// have to rule out tag 0 first, as the pop-up's handler does.
int fitModeOfTag(int tag)
{
    return tag == 1 ? ZoomFitWidth : tag == 2 ? ZoomFitHeight : ZoomFitPage;
}

} // namespace

// ---- Registration ---------------------------------------------------------------------

void CCMainWindowController::registerWindowController()
{
    // The factory is stored under the class name; each call makes a new window for the document it
    // is given and passes ownership to the caller.
    WindowControllerRegistry::registerFactory(
        registeredClassName(), [](CCDocument& document) -> std::unique_ptr<IDocumentWindowController> {
            return std::make_unique<CCMainWindowController>(document);
        });
}

QVariantList CCMainWindowController::wrappersOfObjects(const std::vector<CQVComponent*>& objects)
{
    return wrappersOf(objects);
}

void CCMainWindowController::setWrapperLookup(WrapperLookup lookup)
{
    wrapperLookup() = std::move(lookup);
}

void CCMainWindowController::setCloseHandler(CloseHandler handler)
{
    closeHandler() = std::move(handler);
}

CCMainWindowController::WindowDecorator& CCMainWindowController::windowDecorator()
{
    static WindowDecorator decorator;
    return decorator;
}

// The decorator runs once for each window, inside windowDidLoad(). It has to be set before a
// window is created to have an effect on it.
void CCMainWindowController::setWindowDecorator(WindowDecorator decorator)
{
    windowDecorator() = std::move(decorator);
}

// ---- Creation -------------------------------------------------------------------------------

CCMainWindowController::CCMainWindowController(CCDocument& document, QWidget* parent)
    : QMainWindow(parent), m_document(&document)
{
    setObjectName(QStringLiteral("DocumentWindow"));
    // The key-value object and both array controllers come before the canvas, toolbar and
    // observers, because handlers such as the one for toolbar visibility use them without a null
    // check.
    m_keys = new MainWindowKeys(this);
    m_arrContr = new IArrayController(this);
    m_arrContr2 = new IArrayController(this);

    // The canvas in its scroll view (with the rulers), inside the split
    // view with the side panel and the pages preview panel.
    m_docView = new CDocView;
    m_docView->setObjectName(QStringLiteral("DocView"));
    m_docView->setWindowController(this);
    m_docView->setFocusPolicy(Qt::StrongFocus);
    buildLayout();

    // windowDidLoad(), at the end of the constructor, loads m_toolbarModel and sets the media
    // cells without null checks, so the toolbar has to be complete by then.
    buildToolbar();
    buildZoomPopUp();
    addLayoutCommands();

    // The commands this window takes; the rest stay with later parts of
    // the window, the document or the application.
    const auto hasView = [this](QAction*) { return m_qvView != nullptr; };
    // hasView reads m_qvView at the time of validation, so these commands become available after
    // setqvView() without being registered again, and unavailable once the editing controller is
    // gone.
    m_commands.add("zoomIn:", [this](QObject*) { zoomIn(); }, hasView);
    m_commands.add("zoomOut:", [this](QObject*) { zoomOut(); }, hasView);
    m_commands.add("setZoom100:", [this](QObject*) { setZoom100(); }, hasView);
    m_commands.add("selectAll:", [this](QObject*) { selectAllFromMenu(); }, [this](QAction*) {
        return m_qvView && !m_qvView->GetCurrentComponents().empty();
    });
    m_commands.add("showLayoutElements:",
                   [this](QObject*) { setShowLayoutElements(!isShowLayoutElements()); }, hasView);
    // The items name the step they undo ("Undo Move"); "&" in a name is
    // shown as itself, not as a mnemonic.
    const auto menuText = [](const QString& title) {
        return QString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
    };
    // canUndo() is asked again when the command runs, as the stack may have changed since the last
    // validation. The validator accepts a null item; it then leaves the title alone and just
    // reports whether there is a step to undo.
    m_commands.add("undo:", [this](QObject*) {
        if (platform::UndoManager* undo = undoManager(); undo && undo->canUndo())
            undo->undo();
    }, [this, menuText](QAction* item) {
        platform::UndoManager* undo = undoManager();
        if (item && undo)
            item->setText(menuText(undo->undoMenuItemTitle()));
        return undo && undo->canUndo();
    });
    m_commands.add("redo:", [this](QObject*) {
        if (platform::UndoManager* undo = undoManager(); undo && undo->canRedo())
            undo->redo();
    }, [this, menuText](QAction* item) {
        platform::UndoManager* undo = undoManager();
        if (item && undo)
            item->setText(menuText(undo->redoMenuItemTitle()));
        return undo && undo->canRedo();
    });
    m_commands.add("performMiniaturize:", [this](QObject*) { showMinimized(); });
    // The number is copied out of the table and captured by value, so each command keeps its own
    // mode: "textMode:" ends in setToolMode(1), "separatorMode:" in setToolMode(3).
    for (const ToolCell& cell : kToolCells) {
        const int value = cell.value;
        m_commands.add(cell.command, [this, value](QObject*) { setToolMode(value); }, hasView);
    }
    m_commands.add("bindSelectedToolMode:", [this](QObject*) { bindSelectedToolMode(); }, hasView);
    addPageCommands();
    registerEditingCommands();
    addSmartFieldCommands();
    addTextCommands();
    registerPictureCommands();

    // The window's title follows the document's name and edited state.
    connect(m_document, &platform::Document::editedChanged, this,
            [this](bool) { updateEditedState(); });
    connect(m_document, &platform::Document::didSave, this,
            [this] { synchronizeWindowTitleWithDocumentName(); });
    synchronizeWindowTitleWithDocumentName();

    windowDidLoad();
}

// Cuts every tie by which something could call back into a half-destroyed window. Notifications
// stop first. The main-window slot is cleared just when it holds this window, so another window's
// entry survives. The child widgets are destroyed later, in the base class, which is why the
// canvas and the split view lose their back pointers here. The editing controller goes last,
// through setqvView(nullptr), so that the pages preview hears of it.
CCMainWindowController::~CCMainWindowController()
{
    m_tokens.clear();
    if (ITextEditingWindow::mainWindow() == this)
        ITextEditingWindow::setMainWindow(nullptr);
    if (auto* tracker = platform::FrontWindowTracker::shared())
        tracker->removeDocumentWindow(this);
    if (m_document && m_document->qvDocument())
        m_document->qvDocument()->setObserver(nullptr);
    m_docView->setWindowController(nullptr);
    if (_splitView)
        _splitView->setDelegate(nullptr);
    // The toolbar's items go before the palettes they show.
    delete m_toolbarModel;
    m_toolbarModel = nullptr;
    setqvView(nullptr);
}

void CCMainWindowController::buildToolbar()
{
    m_toolbar = new QToolBar(tr("Toolbar"), this);
    m_toolbar->setObjectName(toolbarIdentifier());
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // The tool palette's state: one cell per tool, the current one checked;
    // the toolbar shows it through the palette below.
    m_otlMatrix = new QActionGroup(this);
    // The optional policy permits a state with no checked cell, which a mode without a cell of its
    // own needs; shownToolPaletteValue() then returns -1. It also lets a click uncheck the current
    // cell, and setToolMode() puts the mark back through updateToolModeMatrix().
    m_otlMatrix->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ToolCell& cell : kToolCells) {
        auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(cell.icon)),
                                   cc(cell.title), m_otlMatrix);
        action->setCheckable(true);
        action->setData(cell.value);
        action->setProperty("bindLook", false);
        const int value = cell.value;
        connect(action, &QAction::triggered, this, [this, value] { setToolMode(value); });
        m_toolCells.append(action);
    }
    m_toolCells.first()->setChecked(true);

    // The media palette follows the catalog pane of the side panel.
    auto* media = new QActionGroup(this);
    media->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const char* const panes[][2] = {{"contacts", "Contacts"}, {"picture", "Pictures"},
                                    {"clipart", "Clip Art"}};
    // The order is a contract: the index in m_mediaCells is the column that updateMediaMatrix()
    // checks, and the connections below rely on 0 being contacts, 1 pictures and 2 clip art. The
    // first string is the pane's identifier, the second its title.
    for (const auto& pane : panes) {
        auto* action = new QAction(cc(pane[1]), media);
        action->setCheckable(true);
        action->setData(QString::fromLatin1(pane[0]));
        m_mediaCells.append(action);
    }
    connect(m_mediaCells[0], &QAction::triggered, this, [this] { contactsCollection(); });
    connect(m_mediaCells[1], &QAction::triggered, this, [this] { pictureCollection(); });
    connect(m_mediaCells[2], &QAction::triggered, this, [this] { clipartCollection(); });

    // The palettes are built before the toolbar model because the toolbar's items show them; the
    // destructor deletes the model first for the same reason.
    buildToolbarPalettes();
    m_toolbarModel = new platform::ToolbarModel(toolbarIdentifier(), this, m_toolbar, this);
    m_toolbarModel->setAllowsUserCustomization(true);
    m_toolbarModel->setAutosavesConfiguration(true);

    // "window.toolbar.visible" follows the toolbar.
    connect(m_toolbar, &QToolBar::visibilityChanged, this, [this] {
        // Qt reports the visibility after it has changed, so the two halves of the change notice
        // are sent back to back. Announcing the whole "window" key makes observers of a path below
        // it read the path anew.
        m_keys->willChangeValueForKey(QStringLiteral("window"));
        m_keys->didChangeValueForKey(QStringLiteral("window"));
    });
}

void CCMainWindowController::buildZoomPopUp()
{
    m_zoomPopUp = new QComboBox(this);
    m_zoomPopUp->setObjectName(QStringLiteral("zoomPopUp"));
    m_zoomPopUp->setEditable(true);
    m_zoomPopUp->setInsertPolicy(QComboBox::NoInsert);
    m_zoomPopUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const ZoomItem& item : kZoomItems) {
        const QString title =
            item.tag == 0 ? QString::fromLatin1(item.title) : cc(item.title);
        m_zoomPopUp->addItem(title, item.tag);
    }
    // The activated signal comes from the user's choice, not from setEditText(), so refreshing the
    // text cannot set the zoom again. The flag tells zoomFit() whether the chosen fit item was
    // already in force: with fit width active, choosing tag 1 passes true, while choosing 2 passes
    // false.
    connect(m_zoomPopUp, &QComboBox::activated, this, [this](int index) {
        const int tag = m_zoomPopUp->itemData(index).toInt();
        const bool checked = tag != 0 && m_fitSizeMode == fitModeOfTag(tag);
        setZoomFromItem(tag, m_zoomPopUp->itemText(index), checked);
        refreshZoomPopUp();
    });
    // A typed zoom value: a number is clamped, anything else is ignored.
    connect(m_zoomPopUp->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (const auto value = ZoomMath::zoomValueForTitle(m_zoomPopUp->lineEdit()->text()))
            setZoomByValue(*value);
        refreshZoomPopUp();
    });

    m_statusText = new QLabel(this);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(m_zoomPopUp);
    statusBar()->setSizeGripEnabled(true);
}

// Brings the finished window to life, in an order that matters. Observers are in place before the
// first fit is requested, as that request posts a bounds notice. The default size is set before
// the frame autosave is attached, so that a stored frame is not overwritten by it. m_loaded is set
// last, when the panels, the tracker and the focus are done.
void CCMainWindowController::windowDidLoad()
{
    observeNotifications();
    windowDidLoadPagesPreview();
    m_toolbarModel->load();

    // The window's frame, kept across runs under "Document".
    resize(900, 640);
    platform::FrameAutosave::attach(this, QStringLiteral("Document"));

    // The panels and rulers as the user left them.
    windowDidLoadLayout();

    // This window takes part in the front-window bookkeeping.
    auto* tracker = platform::FrontWindowTracker::shared();
    // The tracker knows this window by m_keys, the object given to addDocumentWindow(), so that is
    // what the front object is compared with. When another object is in front, the main-window
    // slot is cleared just if it still holds this window; otherwise the order in which windows
    // hear the signal could wipe out the new front window's entry.
    connect(tracker, &platform::FrontWindowTracker::frontChanged, this, [this](QObject* front) {
        if (front == m_keys)
            ITextEditingWindow::setMainWindow(this);
        else if (ITextEditingWindow::mainWindow() == this)
            ITextEditingWindow::setMainWindow(nullptr);
        platform::ActionRouter::shared()->setNeedsValidation();
        // On the next turn, as the menus are: the window that went away may
        // be going away with its document right now.
        QTimer::singleShot(0, this, [this] { validateVisibleItems(); });
    });
    tracker->addDocumentWindow(this, m_keys);
    platform::ActionRouter::shared()->setResponder(this, this);

    if (windowDecorator())
        windowDecorator()(*this);

    updateMediaMatrix();
    // setFitSizeMode() returns at once when the mode does not change. Resetting the member
    // directly makes sure that the following call runs in full, whatever value it held before.
    m_fitSizeMode = ZoomFitNone;
    setFitSizeMode(ZoomFitPage);
    // The keys act on the card when the window opens, not on the first
    // widget of the tab order (the side panel's tabs took the arrow keys).
    m_docView->setFocus(Qt::OtherFocusReason);
    m_loaded = true;
}

void CCMainWindowController::observeNotifications()
{
    auto& centre = platform::NotificationCenter::defaultCenter();
    // Each observer is registered with this window as object, so the same notification posted for
    // another document window does not arrive here. The tokens keep the registrations alive until
    // the destructor clears them.
    const QVariant me = notificationObject();
    m_tokens.push_back(centre.addObserver(kQVSelectionOfObjectsChanged, me,
                                          [this](const platform::Notification&) {
                                              handlerQVSelectionOfObjectsChanged();
                                          }));
    m_tokens.push_back(centre.addObserver(kQVDocViewBoundsMayBeChanged, me,
                                          [this](const platform::Notification&) {
                                              setupGeometryForDisplayCurrentPage();
                                          }));
    m_tokens.push_back(centre.addObserver(kQVMaybeChangeTextWrapping, me,
                                          [this](const platform::Notification&) {
                                              handlerQVMaybeChangeTextWrapping();
                                          }));
    m_tokens.push_back(centre.addObserver(kQVNextStepForCheckSpelling, me,
                                          [this](const platform::Notification& notification) {
                                              handlerQVNextStepForCheckSpelling(notification);
                                          }));
    // The colour panel has its own observer on the selection notice, apart from the one that
    // refills the array controllers. It therefore must not count on a particular order between the
    // two.
    m_tokens.push_back(centre.addObserver(kQVSelectionOfObjectsChanged, me,
                                          [this](const platform::Notification&) {
                                              updateColorPanel();
                                          }));
}

// ---- Editing controller and model ------------------------------------------------------------

void CCMainWindowController::setqvView(std::unique_ptr<CQVCoreView> view)
{
    // Replaces the editing controller; the previous one is destroyed by the assignment. The pages
    // preview is told even when the new one is null, so that it can let go of the window's
    // content. The palette, the layout and the selection follow just for a real controller, in
    // that order, once the model reports to this window.
    m_qvView = std::move(view);
    pagesPreviewDidGetView();
    if (!m_qvView)
        return;
    if (CQVCoreDoc* doc = qvDocument())
        doc->setObserver(this);
    updateToolModeMatrix();
    setupGeometryForDisplayCurrentPage();
    handlerQVSelectionOfObjectsChanged();
}

// The model is fetched from the document on each call and not kept, so a model that was replaced,
// for instance by a revert, is seen at once. The result is null without a document or model.
CQVCoreDoc* CCMainWindowController::qvDocument() const
{
    return m_document ? m_document->qvDocument() : nullptr;
}

platform::UndoManager* CCMainWindowController::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

// The explicit cast fixes the address: with several base classes, a pointer to one of them can
// differ from the pointer to the controller, and receivers compare raw pointers to tell windows
// apart, as the page list does.
QVariant CCMainWindowController::notificationObject() const
{
    // One pointer for every interface of the window: the controller itself.
    return platform::Notification::objectRef(static_cast<const CCMainWindowController*>(this));
}

QObject* CCMainWindowController::toolbarObject() const
{
    return m_toolbar;
}

// ---- Title --------------------------------------------------------------------------------------

QString CCMainWindowController::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    if (CCEnvironment::saveAsTemplate())
        return cc("[Template Maker Mode] %@").replace(QStringLiteral("%@"), displayName);
    return displayName;
}

// "[*]" is Qt's placeholder for the modified mark: Qt shows it there while setWindowModified(true)
// holds and hides it otherwise, so the title must contain it for updateEditedState() to have a
// visible effect. An empty path is not passed on; an unsaved document leaves the window's file
// path as it is.
void CCMainWindowController::synchronizeWindowTitleWithDocumentName()
{
    const QString name = m_document ? m_document->displayName() : QString();
    setWindowTitle(windowTitleForDocumentDisplayName(name) + QStringLiteral("[*]"));
    if (m_document && !m_document->filePath().isEmpty())
        setWindowFilePath(m_document->filePath());
    updateEditedState();
}

void CCMainWindowController::updateEditedState()
{
    setWindowModified(m_document && m_document->isDocumentEdited());
}

// The mode belongs to the application, not to a window, so the titles of all document windows are
// rebuilt and not just this one's.
void CCMainWindowController::toggleTemplateMakerMode()
{
    CCEnvironment::setSaveAsTemplate(!CCEnvironment::saveAsTemplate());
    for (QWidget* window : platform::FrontWindowTracker::shared()->documentWindows()) {
        if (auto* controller = qobject_cast<CCMainWindowController*>(window))
            controller->synchronizeWindowTitleWithDocumentName();
    }
}

void CCMainWindowController::keyReleaseEvent(QKeyEvent* event)
{
    // Shift+Ctrl+Alt with a function key (Ctrl+Alt+F-keys alone switch
    // consoles on Linux, so the Meta key joins them), or Shift+Ctrl+Alt+T
    // where the desktop does not deliver that chord.
    const Qt::KeyboardModifiers chord = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    const bool functionKey = event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35;
    // Further modifiers are tolerated, as just the three bits of the chord are compared.
    // Shift+Ctrl+Alt+T passes without Meta, Shift+Ctrl+Alt+F5 needs it. Auto-repeat is left out
    // because a held key can send a series of releases, each of which would flip the mode again.
    if ((event->modifiers() & chord) == chord && !event->isAutoRepeat() &&
        ((functionKey && (event->modifiers() & Qt::MetaModifier)) || event->key() == Qt::Key_T))
        toggleTemplateMakerMode();
    QMainWindow::keyReleaseEvent(event);
}

// ---- Window events ---------------------------------------------------------------------------------

void CCMainWindowController::closeEvent(QCloseEvent* event)
{
    // A handler that returns false keeps the window open: the event is ignored and Qt does not go
    // on closing. Without a handler the window closes in the normal way.
    if (closeHandler() && !closeHandler()(*this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CCMainWindowController::changeEvent(QEvent* event)
{
    // Qt sends this event after the state has changed, so both calls come together. It also covers
    // switches made by the desktop, which do not pass through setFullScreenMode().
    if (event->type() == QEvent::WindowStateChange) {
        m_keys->willChangeValueForKey(QStringLiteral("fullScreenMode"));
        m_keys->didChangeValueForKey(QStringLiteral("fullScreenMode"));
    }
    QMainWindow::changeEvent(event);
}

bool CCMainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // A resized window refits through the canvas's bounds notice.
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The first click of the pair has already chosen the tool through setToolMode(), so the
        // double-click just has to bind it. Returning true keeps the event from the button:
        // otherwise the button would treat it as a second press, and the click on its release
        // would call setToolMode() again and clear the binding.
        if (auto* button = qobject_cast<QToolButton*>(watched);
            button && m_toolCells.contains(button->defaultAction())) {
            bindSelectedToolMode();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CCMainWindowController::fullScreenMode() const
{
    return isFullScreen();
}

void CCMainWindowController::setFullScreenMode(bool on)
{
    if (on == fullScreenMode())
        return;
    if (on)
        showFullScreen();
    else
        showNormal();
}

// ---- Selection -------------------------------------------------------------------------------------

void CCMainWindowController::handlerQVSelectionOfObjectsChanged()
{
    if (!m_qvView)
        return;
    // One selection fills two array controllers: the first gets the components resolved with
    // qvSituationMembers, the second those resolved with qvSituationItself. Both also get the
    // wrappers of the selection itself through setSuperComps(). Each controller is refilled inside
    // its own change notice, so observers of that key do not act on a half-updated state.
    const std::vector<CQVComponent*> selection = m_qvView->selection();
    const QVariantList superComps = wrappersOf(selection);

    m_keys->willChangeValueForKey(QStringLiteral("selectedComponentsController"));
    const QVariantList responding =
        wrappersOf(GetRespondingComponentsFromComponents(selection, qvSituationMembers));
    // The same list is given as content and as selected objects, so the whole content counts as
    // selected. The content goes first, since the selection refers to it.
    m_arrContr->setContent(responding);
    m_arrContr->setSelectedObjects(responding);
    m_arrContr->setSuperComps(superComps);
    m_keys->didChangeValueForKey(QStringLiteral("selectedComponentsController"));

    m_keys->willChangeValueForKey(QStringLiteral("selectedComponents2Controller"));
    const QVariantList whole =
        wrappersOf(GetRespondingComponentsFromComponents(selection, qvSituationItself));
    m_arrContr2->setContent(whole);
    m_arrContr2->setSelectedObjects(whole);
    m_arrContr2->setSuperComps(superComps);
    m_keys->didChangeValueForKey(QStringLiteral("selectedComponents2Controller"));

    m_statusText->setText(selection.empty() ? QString()
                                            : tr("%n object(s) selected", nullptr,
                                                 int(selection.size())));
    // Whether a command is available can depend on the selection, so the menus and toolbar are
    // asked to validate again.
    platform::ActionRouter::shared()->setNeedsValidation();
}

// Returns the components resolved with qvSituationMembers, the same set that fills the first array
// controller. selectedComponents2() gives the selection unresolved.
ICanvasWindow::ComponentList CCMainWindowController::selectedComponents() const
{
    if (!m_qvView)
        return {};
    return GetRespondingComponentsFromComponents(m_qvView->selection(), qvSituationMembers);
}

ICanvasWindow::ComponentList CCMainWindowController::selectedComponents2() const
{
    return m_qvView ? m_qvView->selection() : ComponentList{};
}

void CCMainWindowController::selectAll()
{
    if (!m_qvView)
        return;
    m_qvView->selectAll();
    for (CQVComponent* object : m_qvView->selection())
        invalidateObject(object);
}

// selectAll() marks the objects for redrawing but tells nobody about the new selection. The menu
// command adds that notice, and leaves it out when nothing ended up selected.
void CCMainWindowController::selectAllFromMenu()
{
    selectAll();
    if (m_qvView && !m_qvView->selection().empty())
        m_docView->selectionChanged();
}

void CCMainWindowController::deselectAll()
{
    if (!m_qvView)
        return;
    // The selection is copied and its objects are marked for redrawing before it is cleared;
    // afterwards the editing controller could no longer tell which objects had been selected.
    const std::vector<CQVComponent*> selection = m_qvView->selection();
    for (CQVComponent* object : selection)
        invalidateObject(object);
    m_qvView->deselectAll();
}

void CCMainWindowController::select(CQVComponent* object)
{
    if (!m_qvView || !object)
        return;
    m_qvView->select(object);
    invalidateObject(object);
}

void CCMainWindowController::deselect(CQVComponent* object)
{
    if (!m_qvView || !object)
        return;
    m_qvView->deselect(object);
    invalidateObject(object);
}

// Unlike select() and deselect(), a null object is not refused here but passed on to the editing
// controller; invalidateObject() ignores it.
void CCMainWindowController::selectOnly(CQVComponent* object)
{
    if (!m_qvView)
        return;
    m_qvView->selectOnly(object);
    invalidateObject(object);
}

bool CCMainWindowController::isSelected(const CQVComponent* object) const
{
    return m_qvView && m_qvView->isSelected(object);
}

void CCMainWindowController::setSelectedPages(const QSet<int>& pages)
{
    // The current side always stays selected.
    QSet<int> selected = pages;
    selected.insert(currentSide());
    // A request that changes nothing sends no notice. With side 2 current and {2} stored, an empty
    // request becomes {2} and ends here; a request for {4} becomes {2, 4}, is stored and
    // announced.
    if (pages == m_selectedPages || selected == m_selectedPages)
        return;
    m_selectedPages = selected;
    listOfSelectedPagesChanges();
}

void CCMainWindowController::invalidateObject(const CQVComponent* object)
{
    if (object)
        m_docView->invalidateObject(object);
}

void CCMainWindowController::selectionChanged()
{
    m_docView->selectionChanged();
}

void CCMainWindowController::documentContentReplaced()
{
    if (m_qvView)
        m_qvView->documentContentReplaced();
    canvasNeedsDisplay();
}

// Ends text editing in the current components and marks each edited one for redrawing. The content
// notice at the end is sent even if nothing was being edited. Methods that switch the layer or
// enter master pages call this first, while the components being edited are still the current
// ones.
void CCMainWindowController::endAnyEditing()
{
    if (!m_qvView)
        return;
    for (CQVComponent* object : m_qvView->GetCurrentComponents()) {
        if (object && object->isEditing()) {
            object->endEditText();
            invalidateObject(object);
        }
    }
    contentOfPageChangesNotify();
}

void CCMainWindowController::setSelectedFont(const QFont& font, bool multiple)
{
    platform::FontManager::sharedFontManager()->setSelectedFont(font, multiple);
}

void CCMainWindowController::setSelectedAttributes(const platform::text::TextAttributes&, bool)
{
    // The font panel of this platform shows no text attributes.
}

// Makes text frames lay out their text again by reporting each of their containers as changed.
// Components that are not CQVTextExt, or have no layout manager yet, are passed over.
void CCMainWindowController::handlerQVMaybeChangeTextWrapping()
{
    if (!m_qvView)
        return;
    for (CQVComponent* object : m_qvView->GetCurrentComponents()) {
        auto* frame = dynamic_cast<CQVTextExt*>(object);
        if (!frame || !frame->layoutManager())
            continue;
        CCLayoutManager* manager = frame->layoutManager();
        // The containers are held in a local copy, so a relayout that alters the manager's list
        // cannot invalidate the loop.
        const auto containers = manager->textContainers();
        for (platform::text::TextContainer* container : containers)
            manager->textContainerChangedGeometry(container);
    }
}


// A coordinate that is invalid or null goes to the document as an absent value, not as 0. With x =
// 10 and the others null, setX() receives 10 and three empty optionals, so it can tell "not given"
// from a real zero.
void CCMainWindowController::setGeometry(const QVariant& x, const QVariant& y, const QVariant& w,
                                         const QVariant& h, bool fixAspectRatio,
                                         const ComponentList& objects, bool withUndo)
{
    if (!m_document)
        return;
    const auto value = [](const QVariant& v) -> std::optional<double> {
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toDouble();
    };
    m_document->setX(value(x), value(y), value(w), value(h), fixAspectRatio, objects, withUndo);
}

bool CCMainWindowController::componentLaysOnSide(const CQVComponent* object, int* side,
                                                 bool* isBack, bool* isMaster) const
{
    return m_document && m_document->component(object, side, isBack, isMaster);
}

QVariant CCMainWindowController::valueForKey(const QString& key) const
{
    return m_keys->valueForKey(key);
}

void CCMainWindowController::setValueForKey(const QString& key, const QVariant& value)
{
    m_keys->setValueForKey(value, key);
}

// The rectangle is first moved inwards by innerBleed on each side: 100 × 60 with a bleed of 5
// gives 90 × 50, and a negative bleed enlarges it. An ellipse takes precedence over a corner
// radius, and a null model gives a plain rectangle.
QPainterPath CCMainWindowController::documentSurfacePathForRect(const QRectF& rect,
                                                                const CQVCoreDoc* model,
                                                                double innerBleed) const
{
    QPainterPath path;
    const QRectF r = rect.adjusted(innerBleed, innerBleed, -innerBleed, -innerBleed);
    if (model && model->isEllipse())
        path.addEllipse(r);
    else if (model && model->getCornerRadius() > 0)
        path.addRoundedRect(r, model->getCornerRadius(), model->getCornerRadius());
    else
        path.addRect(r);
    return path;
}

// ---- Zoom and fit -------------------------------------------------------------------------------------

double CCMainWindowController::displayModeFactor() const
{
    return m_docView->displayModeFactor();
}

double CCMainWindowController::zoomPercent() const
{
    return ZoomMath::zoomForViewScale(m_docView->viewScale(), displayModeFactor());
}

// Steps from the canvas's current scale to the boundary value that ZoomMath picks, with true
// asking for the upward direction and zoomOut() passing false. As the result goes through
// setZoomByValue(), stepping also ends an active fit mode.
void CCMainWindowController::zoomIn()
{
    setZoomByValue(ZoomMath::zoomValueBoundaryTo(m_docView->convertToPoint(1) * 100, true,
                                                 displayModeFactor()));
}

void CCMainWindowController::zoomOut()
{
    setZoomByValue(ZoomMath::zoomValueBoundaryTo(m_docView->convertToPoint(1) * 100, false,
                                                 displayModeFactor()));
}

void CCMainWindowController::setZoom(double percent)
{
    setZoomByValue(percent);
}

// For tag 0 the value is read from the title, and a title that gives no number leaves the zoom
// unchanged. Other tags select a fit mode and do not look at the title.
void CCMainWindowController::setZoomFromItem(int tag, const QString& title, bool itemChecked)
{
    if (tag != 0) {
        zoomFit(tag, itemChecked);
        return;
    }
    if (const auto value = ZoomMath::zoomValueForTitle(title))
        setZoomByValue(*value);
}

void CCMainWindowController::zoomFit(int tag, bool itemChecked)
{
    setFitSizeMode(ZoomMath::fitModeForItem(tag, itemChecked));
}

// Sets a fixed zoom and keeps the page point in the middle of the window where it is. Infinite and
// NaN values are dropped before they can reach the scale.
void CCMainWindowController::setZoomByValue(double percent)
{
    if (!std::isfinite(percent))
        return;
    // The fit mode has to go first: while one is set, the layout works out the scale from the
    // window size and would overwrite the requested zoom. The centre is read after that and before
    // the new scale, because it is converted with the scale then in force.
    setFitSizeMode(ZoomFitNone);
    const QPointF centre = visibleCentre();
    const double scale = ZoomMath::viewScaleForZoom(percent, displayModeFactor());
    m_docView->setViewScale(scale);
    if (m_qvView)
        m_qvView->setScale(scale);
    ::postDocViewBoundsMayBeChanged(notificationObject(), 3);
    scrollToCentre(centre);
    refreshZoomPopUp();
    emit zoomChanged();
}

// Does nothing for the mode already in force, so a caller that needs a new layout in the same mode
// must ask for it in another way. Otherwise the bounds notice leads to the layout, and a real fit
// mode then centres the page: for a 240 × 150 page the point is (120, 75). Without an editing
// controller the origin is used.
void CCMainWindowController::setFitSizeMode(int mode)
{
    if (mode == m_fitSizeMode)
        return;
    m_keys->willChangeValueForKey(QStringLiteral("fitSizeMode"));
    m_fitSizeMode = mode;
    m_keys->didChangeValueForKey(QStringLiteral("fitSizeMode"));
    ::postDocViewBoundsMayBeChanged(notificationObject(), 3);
    if (mode != ZoomFitNone) {
        const QPointF centre = m_qvView ? QPointF(m_qvView->getDocumentSizeX() / 2,
                                                  m_qvView->getDocumentSizeY() / 2)
                                        : QPointF();
        scrollToCentre(centre);
    }
    refreshZoomPopUp();
    emit zoomChanged();
}

// Goes from the middle of the viewport to the canvas's own coordinates, which include the scroll
// offset, and from there to page coordinates. The result does not depend on the scale, so it can
// be kept across a zoom and given to scrollToCentre().
QPointF CCMainWindowController::visibleCentre() const
{
    const QWidget* viewport = m_scrollView->viewport();
    const QPoint centre = m_docView->mapFrom(viewport, viewport->rect().center());
    return m_docView->viewTransform().toPage(QPointF(centre));
}

// The inverse of visibleCentre(): a point at x = 500 on the canvas in a viewport 400 wide sets the
// scroll bar to 300. The scroll bars limit the value to their range, so a point near an edge may
// not reach the middle.
void CCMainWindowController::scrollToCentre(const QPointF& pageCentre)
{
    const QPointF widget = m_docView->viewTransform().toWidget(pageCentre);
    const QWidget* viewport = m_scrollView->viewport();
    m_scrollView->horizontalScrollBar()->setValue(qRound(widget.x() - viewport->width() / 2.0));
    m_scrollView->verticalScrollBar()->setValue(qRound(widget.y() - viewport->height() / 2.0));
}

// Derives the scale, the canvas size and the scroll position from the window, the page and the
// objects' bounds. It runs on each bounds notice for this window and needs both an editing
// controller and a model.
void CCMainWindowController::setupGeometryForDisplayCurrentPage()
{
    if (!m_qvView || !qvDocument() || m_layingOut)
        return;
    // Resizing the canvas below can raise another bounds notice that leads back here. The flag
    // makes such a nested call return at once; it is cleared again before the rulers and the zoom
    // pop-up are refreshed.
    m_layingOut = true;
    // A revert may have replaced the model: it reports to this window again.
    qvDocument()->setObserver(this);

    // Taken before the scale and size change, as it is the point that a layout without a fit mode
    // has to bring back to the middle.
    const QPointF centre = visibleCentre();
    const QSize content = m_scrollView->viewport()->size();
    const QSizeF page(m_qvView->getDocumentSizeX(), m_qvView->getDocumentSizeY());
    double scale = m_docView->viewScale();
    if (m_fitSizeMode != ZoomFitNone)
        scale = ZoomMath::fitScale(m_fitSizeMode, QSizeF(content), page, scale);
    const CanvasGeometry geometry =
        ZoomMath::canvasGeometry(QSizeF(content), page, m_qvView->GetObjectsBound(), scale);

    // The canvas and the editing controller each keep a scale and must get the same one, or
    // drawing and editing would work with different page coordinates.
    m_docView->setViewScale(geometry.scale);
    m_qvView->setScale(geometry.scale);
    // The frame never overshoots the visible area by a rounding pixel.
    const auto pixels = [](double size, int available) {
        // A size of 800.6 in 800 available pixels rounds to 801 but is cut to 800, which avoids a
        // scroll range of a single pixel. At 801.4 the excess is more than a pixel, so 801 stays
        // and the canvas scrolls.
        const int rounded = int(std::lround(size));
        return rounded > available && size - available < 1.0 ? available : rounded;
    };
    m_docView->setFixedSize(pixels(geometry.frameSize.width(), content.width()),
                            pixels(geometry.frameSize.height(), content.height()));
    // With a fixed zoom the user's position is kept. A fit mode ignores it and shows the middle of
    // the page.
    if (m_fitSizeMode == ZoomFitNone)
        scrollToCentre(centre);
    else
        scrollToCentre(QPointF(page.width() / 2, page.height() / 2));
    m_docView->setNeedsDisplay(true);
    m_docView->update();
    m_layingOut = false;
    if (m_rulerClient)
        m_rulerClient->update();
    refreshZoomPopUp();
}

// The text is left alone while the field has the focus, so a layout during typing does not replace
// the user's input. Otherwise the zoom is shown as a whole number: 66.7 becomes "67%". The null
// check covers calls made before the pop-up is built.
void CCMainWindowController::refreshZoomPopUp()
{
    if (!m_zoomPopUp || m_zoomPopUp->lineEdit()->hasFocus())
        return;
    const QString text = QString::number(qRound(zoomPercent())) + QLatin1Char('%');
    if (m_zoomPopUp->currentText() != text)
        m_zoomPopUp->setEditText(text);
}

// ---- Sides and layers ----------------------------------------------------------------------------------

int CCMainWindowController::currentSide() const
{
    // The master page while master pages are edited, else the page.
    return m_qvView ? m_qvView->currentSideIndex() : 0;
}

void CCMainWindowController::setCurrentSide(int side)
{
    setCurrentSide(side, false);
}

bool CCMainWindowController::editBackgroundMode() const
{
    return m_qvView && m_qvView->getEditBackground();
}

// Editing is ended and the selection cleared while the old layer is still active, since the
// components belong to it. After the switch the layout is queued, the selection reported and the
// canvas marked for redrawing.
void CCMainWindowController::setEditBackgroundMode(bool background)
{
    if (!m_qvView || background == editBackgroundMode())
        return;
    endAnyEditing();
    deselectAll();
    m_keys->willChangeValueForKey(QStringLiteral("editBackgroundMode"));
    m_qvView->setEditBackground(background);
    m_keys->didChangeValueForKey(QStringLiteral("editBackgroundMode"));
    queueBoundsMayBeChanged();
    selectionChanged();
    canvasNeedsDisplay();
}

bool CCMainWindowController::editMasterPageMode() const
{
    return m_qvView && m_qvView->getEditMasterPage();
}

// Switches between pages and master pages. currentSide() means an index in the one or the other,
// so its key is announced together with the mode although no side was set explicitly.
void CCMainWindowController::setEditMasterPageMode(bool master)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc || master == editMasterPageMode())
        return;
    // Leaving returns to the page that was current before entering.
    const int remembered = currentSide();
    endAnyEditing();
    deselectAll();
    m_keys->willChangeValueForKey(QStringLiteral("editMasterPageMode"));
    m_keys->willChangeValueForKey(QStringLiteral("currentSide"));
    m_qvView->setEditMasterPage(master);
    m_keys->didChangeValueForKey(QStringLiteral("currentSide"));
    m_keys->didChangeValueForKey(QStringLiteral("editMasterPageMode"));
    setSelectedPages({});
    if (master) {
        // A page without a master page leaves the current master page as it was.
        if (const int index = doc->getMasterPageIndexForPage(unsigned(remembered)); index >= 0)
            setCurrentSide(index);
    } else {
        platform::NotificationCenter::defaultCenter().post(MasterPagesChangesNotify,
                                                           notificationObject());
    }
    queueBoundsMayBeChanged();
    selectionChanged();
    postPagesChanges(false);
    // Either direction ends in the foreground layer. The call returns at once if the background
    // was not being edited.
    setEditBackgroundMode(false);
}

QVariant CCMainWindowController::showForegroundObjects() const
{
    // The switch has a meaning just while the background is edited; elsewhere bindings get the
    // marker for "not applicable" in place of a yes or no.
    if (!editBackgroundMode())
        return platform::kvc::BindingMarker::notApplicable();
    // The member has three states: negative means not read yet, 0 no and 1 yes. After the first
    // read the stored preference is not consulted again; setShowForegroundObjects() keeps the
    // member and the preference in step.
    if (m_doesShowForegroundObjects < 0) {
        // Read once; absent means no.
        const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(
            QStringLiteral("QVShowForegroundObjects"));
        const_cast<CCMainWindowController*>(this)->m_doesShowForegroundObjects =
            stored.isValid() && platform::kvc::KeyValueCoding::boolValue(stored) ? 1 : 0;
    }
    return QVariant(m_doesShowForegroundObjects == 1);
}

void CCMainWindowController::setShowForegroundObjects(bool show)
{
    // While the preference is unread the member is negative and equals neither 0 nor 1, so a first
    // call is stored and announced even if it repeats the stored value.
    if (m_doesShowForegroundObjects == int(show))
        return;
    m_keys->willChangeValueForKey(QStringLiteral("showForegroundObjects"));
    m_doesShowForegroundObjects = int(show);
    platform::UserDefaults::standardUserDefaults().setObject(QVariant(show),
                                                             QStringLiteral("QVShowForegroundObjects"));
    m_keys->didChangeValueForKey(QStringLiteral("showForegroundObjects"));
    queueBoundsMayBeChanged();
    canvasNeedsDisplay();
}

// ---- ICoreViewOwner and IDocumentObserver ------------------------------------------------------------

bool CCMainWindowController::isShowLayoutElements() const
{
    return m_document && m_document->isShowLayoutElements();
}

void CCMainWindowController::setShowLayoutElements(bool show)
{
    if (!m_document)
        return;
    // Leaving here for an unchanged value matters because the code below marks the document as
    // modified.
    if (show == m_document->isShowLayoutElements())
        return;
    m_keys->willChangeValueForKey(QStringLiteral("isShowLayoutElements"));
    m_document->setShowLayoutElements(show);
    m_keys->didChangeValueForKey(QStringLiteral("isShowLayoutElements"));
    // The switch is stored with the document but registers no undo.
    m_document->markModified();
    ::postDocViewBoundsMayBeChanged(notificationObject(), 3);
    canvasNeedsDisplay();
}

void CCMainWindowController::canvasNeedsDisplay()
{
    m_docView->setNeedsDisplay(true);
}

void CCMainWindowController::willChangeValueForKey(const QString& key)
{
    m_keys->willChangeValueForKey(key);
}

void CCMainWindowController::didChangeValueForKey(const QString& key)
{
    m_keys->didChangeValueForKey(key);
}

// The model argument is not needed, as the window observes a single model. The notice is passed to
// m_keys, so bindings see a change in the model as a change of the window's key.
void CCMainWindowController::willChangeValueForKey(const CQVCoreDoc*, const QString& key)
{
    m_keys->willChangeValueForKey(key);
}

void CCMainWindowController::didChangeValueForKey(const CQVCoreDoc*, const QString& key)
{
    m_keys->didChangeValueForKey(key);
}

// Gives the model the window's own identity as notification object, so that what it posts for
// itself passes the object filter set up in observeNotifications().
QVariant CCMainWindowController::notificationObject(const CQVCoreDoc*)
{
    return std::as_const(*this).notificationObject();
}

// ---- ITextEditingWindow ----------------------------------------------------------------------------

ICanvasView* CCMainWindowController::docView()
{
    return m_docView;
}

// Keeps just the current components that also implement ITextComponent, in their original order;
// without an editing controller the list is empty.
std::vector<ITextComponent*> CCMainWindowController::currentComponents()
{
    std::vector<ITextComponent*> result;
    if (!m_qvView)
        return result;
    for (CQVComponent* object : m_qvView->GetCurrentComponents()) {
        if (auto* text = dynamic_cast<ITextComponent*>(object))
            result.push_back(text);
    }
    return result;
}

// Looks at the first selected component alone. If that one holds no text the result is null, even
// when a later one in the selection does.
ITextComponent* CCMainWindowController::firstSelectedComponent()
{
    if (!m_qvView || m_qvView->selection().empty())
        return nullptr;
    return dynamic_cast<ITextComponent*>(m_qvView->selection().front());
}

// ---- Commands ---------------------------------------------------------------------------------------------

bool CCMainWindowController::respondsToCommand(const QByteArray& command) const
{
    return m_commands.contains(command);
}

bool CCMainWindowController::validateCommand(const QByteArray& command, QAction* item)
{
    return validate(command, item);
}

void CCMainWindowController::performCommand(const QByteArray& command, QObject* sender)
{
    m_commands.perform(command, sender);
}

// Commands that the window does not take are offered to the document next.
QObject* CCMainWindowController::nextResponder() const
{
    return m_document;
}

// ---- Tool modes ----------------------------------------------------------------------------------------------

void CCMainWindowController::setToolMode(int mode)
{
    if (!m_qvView)
        return;
    // Choosing a tool ends both the binding of the former tool and the crop mode. The flags are
    // cleared before the palette is updated, so the cells and the flags agree when toolModeChanged
    // is emitted.
    m_qvView->setToolMode(toolMode(mode));
    m_qvView->setBindToolMode(false);
    m_qvView->setCropMode(false);
    // The cursor follows the tool.
    m_docView->setNeedsDisplay(true);
    updateToolModeMatrix();
    emit toolModeChanged();
}

void CCMainWindowController::selectMode() { setToolMode(toolModeSelect); }
void CCMainWindowController::textMode() { setToolMode(toolModeTextField); }
void CCMainWindowController::fieldMode() { setToolMode(toolModeRectangle); }
void CCMainWindowController::separatorMode() { setToolMode(toolModeLine); }
void CCMainWindowController::textExtMode() { setToolMode(toolModeTextFrame); }
void CCMainWindowController::textExtNextMode() { setToolMode(toolModeLinkNext); }
void CCMainWindowController::textExtPrevMode() { setToolMode(toolModeLinkPrevious); }
void CCMainWindowController::guidelineHMode() { setToolMode(toolModeHorizontalGuideline); }
void CCMainWindowController::guidelineVMode() { setToolMode(toolModeVerticalGuideline); }
void CCMainWindowController::rotateMode() { setToolMode(toolModeRotate); }
void CCMainWindowController::verticalTextExtMode() { setToolMode(toolModeVerticalTextFrame); }

// Binds the current tool and shows this in the palette. With the select tool the flag is set as
// well, but no cell changes its look. The mark lasts until updateToolModeMatrix() runs, which
// setToolMode() brings about.
void CCMainWindowController::bindSelectedToolMode()
{
    if (!m_qvView)
        return;
    m_qvView->setBindToolMode(true);
    if (m_qvView->getToolMode() != toolModeSelect) {
        const int shown = ToolPaletteMath::paletteValueForMode(m_qvView->getToolMode());
        for (QAction* cell : m_toolCells) {
            if (cell->data().toInt() == shown) {
                if (_otlMatrix && _otlMatrix->selectedCell())
                    _otlMatrix->selectedCell()->setBindToolMode(true);
                // The property is what toolCellHasBindLook() reports; the bold and underlined font
                // is the visible part. Both are undone together in updateToolModeMatrix().
                cell->setProperty("bindLook", true);
                QFont font = cell->font();
                font.setBold(true);
                font.setUnderline(true);
                cell->setFont(font);
            }
        }
    }
    emit toolModeChanged();
}

// Rebuilds the palette's look from the tool mode. It removes the bound look from the cells but
// does not touch the editing controller's bind flag; setToolMode() clears that one itself.
void CCMainWindowController::updateToolModeMatrix()
{
    if (!m_qvView)
        return;
    if (_otlMatrix) {
        for (CCModeCell* cell : _otlMatrix->cells())
            cell->setBindToolMode(false);
    }
    if (m_toolPaletteItem)
        m_toolPaletteItem->validate();
    const int shown = ToolPaletteMath::paletteValueForMode(m_qvView->getToolMode());
    for (QAction* cell : m_toolCells) {
        // setChecked() does not emit triggered, so updating the cells does not lead back into
        // setToolMode().
        cell->setChecked(cell->data().toInt() == shown);
        cell->setProperty("bindLook", false);
        QFont font = cell->font();
        font.setBold(false);
        font.setUnderline(false);
        cell->setFont(font);
    }
}

// Reads the value from the checked cell, not from the editing controller, and returns -1 when no
// cell is checked.
int CCMainWindowController::shownToolPaletteValue() const
{
    for (QAction* cell : m_toolCells) {
        if (cell->isChecked())
            return cell->data().toInt();
    }
    return -1;
}

bool CCMainWindowController::toolCellHasBindLook(int value) const
{
    for (QAction* cell : m_toolCells) {
        if (cell->data().toInt() == value)
            return cell->property("bindLook").toBool();
    }
    return false;
}

QList<QAction*> CCMainWindowController::toolPaletteCells() const
{
    return m_toolCells;
}

QList<QAction*> CCMainWindowController::mediaPaletteCells() const
{
    return m_mediaCells;
}

// Takes the tab view and the panel that contains it; from then on a change of tab updates the
// media palette. Null tabs are accepted and make updateMediaMatrix() treat the panel as collapsed.
void CCMainWindowController::setCatalogTabView(QTabWidget* tabs, QWidget* leftSplit)
{
    m_catalogTabView = tabs;
    m_viewLeftSplit = leftSplit;
    if (tabs)
        connect(tabs, &QTabWidget::currentChanged, this, [this] { updateMediaMatrix(); });
    updateMediaMatrix();
}

void CCMainWindowController::updateMediaMatrix()
{
    for (QAction* cell : m_mediaCells)
        cell->setChecked(false);
    // The panel counts as collapsed if it is absent, hidden or of width 0, or if there are no
    // tabs. isSidePanelCollapsed() speaks for the window's own panel _viewLeftSplit, so it is
    // asked just when that is the one in use. The test for tabs also protects the access to
    // m_catalogTabView below.
    const bool collapsed = !m_viewLeftSplit || m_viewLeftSplit->isHidden() ||
                           m_viewLeftSplit->width() == 0 || !m_catalogTabView ||
                           (m_viewLeftSplit == _viewLeftSplit && isSidePanelCollapsed());
    QByteArray pane;
    if (!collapsed && m_catalogTabView->currentWidget())
        pane = m_catalogTabView->currentWidget()->objectName().toLatin1();
    // The pane is recognised by the object name of the current tab's widget, so renaming such a
    // widget breaks the match. A negative column leaves the media cells unchecked and deselects
    // the toolbar's matrix.
    const int column = ToolPaletteMath::mediaColumnForPane(pane.constData(), collapsed);
    if (column >= 0 && column < m_mediaCells.size())
        m_mediaCells[column]->setChecked(true);
    if (_mediaMatrix) {
        if (column >= 0)
            _mediaMatrix->selectCellAtColumn(column);
        else
            _mediaMatrix->deselectAllCells();
    }
}
