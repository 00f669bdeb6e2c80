/*
 * Shows a document's master pages as a scrolling list with buttons and a context menu, and turns
 * user actions into commands on the main window controller. setDocView comes first: it hands the
 * document view to the list, and from then on the controller is looked up through that list.
 * Buttons go through send, which asks for the controller at each click, while the context menu
 * uses the target stored when the document view was set. In the other direction,
 * processingNotication reloads or redraws list rows after changes and refreshes the buttons when
 * the set of pages changes.
 */
#include "mainwindow/ui/CCDocMasterPagePreviewView.h"

#include "canvas/ui/CDocView.h"
#include "foundation/ui/MenuItemBuilders.h"
#include "mainwindow/PagesPreviewMath.h"
#include "mainwindow/ui/CCDocPagesPreviewCatalog.h"
#include "mainwindow/ui/CCDocPagesPreviewController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/PageNotifications.h"
#include "model/CQVCoreDoc.h"
#include "platform/notifications/Notification.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks a key up in the "cc" string table; button tool tips, menu titles and warning texts below
// all pass through here.
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// Returns a button without a parent, so the caller must put it in a layout, which then gives it
// one. The tool tip is a string table key, but the fallback text is shown as passed.
QToolButton* toolButton(const char* name, const char* themeIcon, const QString& fallback,
                        const char* toolTip)
{
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(themeIcon)));
    // Without an icon theme the button shows its text.
    button->setText(fallback);
    button->setToolTip(cc(toolTip));
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Builds the widgets, wires them to commands and ends with updateButtons, so the enabled states
// are right before a document view is set.
CCDocMasterPagePreviewView::CCDocMasterPagePreviewView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(4);

    _masterPagesPreview = new CCDocPagesPreviewCatalog;
    _masterPagesPreview->setObjectName(QStringLiteral("masterPagesPreview"));
    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(QStringLiteral("masterPagesScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the viewport, which is why the horizontal scroll bar can stay
    // off.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the list here, so the list must not be deleted
    // separately.
    m_scrollArea->setWidget(_masterPagesPreview);
    column->addWidget(m_scrollArea, 1);

    // Tool tips and titles.
    _rotatePageLeftButton = toolButton("rotatePageLeftButton", "object-rotate-left",
                                       QStringLiteral("\u21B6"), "Rotate Page Left");
    _rotatePageRightButton = toolButton("rotatePageRightButton", "object-rotate-right",
                                        QStringLiteral("\u21B7"), "Rotate Page Right");
    _addPageButton = toolButton("addPageButton", "list-add", QStringLiteral("+"), "Add Master Page");
    _removePageButton = toolButton("removePageButton", "list-remove", QStringLiteral("\u2212"),
                                   "Remove Master Page");
    _removePageButton->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 0);
    buttons->setSpacing(2);
    buttons->addWidget(_rotatePageLeftButton);
    buttons->addWidget(_rotatePageRightButton);
    buttons->addStretch(1);
    buttons->addWidget(_addPageButton);
    buttons->addWidget(_removePageButton);
    column->addLayout(buttons);

    _returnToPagesButton = new QPushButton(cc("Return to Pages"));
    _returnToPagesButton->setObjectName(QStringLiteral("returnToPagesButton"));
    _returnToPagesButton->setToolTip(cc("Apply changes to Master Pages and return to document."));
    column->addWidget(_returnToPagesButton, 0, Qt::AlignHCenter);

    connect(_rotatePageLeftButton, &QToolButton::clicked, this, [this] { rotateCurrentSide(); });
    connect(_rotatePageRightButton, &QToolButton::clicked, this, [this] { rotateCurrentSide(); });
    connect(_addPageButton, &QToolButton::clicked, this,
            [this] { send("addMasterPage:", _addPageButton); });
    connect(_removePageButton, &QToolButton::clicked, this,
            [this] { send("removeMasterPage:", _removePageButton); });
    connect(_returnToPagesButton, &QPushButton::clicked, this,
            [this] { send("switchToDocumentPreview:", _returnToPagesButton); });

    // The list's context menu.
    _masterPagesPreviewContextMenu = new QMenu(this);
    _masterPagesPreviewContextMenu->setObjectName(QStringLiteral("masterPagesPreviewContextMenu"));
    const struct
    {
        const char* title;
        const char* action;
    } items[] = {{"Add Page", "addMasterPage:"},
                 {"Delete Page", "removeMasterPage:"},
                 {"Duplicate Page", "duplicateMasterPage:"}};
    for (const auto& item : items) {
        QAction* action = MenuItem(cc(item.title), item.action, nullptr, QString(), 0, false, 0,
                                   _masterPagesPreviewContextMenu);
        _masterPagesPreviewContextMenu->addAction(action);
        // The lambda outlives both the loop and the local items array, so it captures its own copy
        // of the command instead of a reference to item.
        const QByteArray command(item.action);
        connect(action, &QAction::triggered, this, [this, command, action] {
            // Only a menu pointed at a window sends anything.
            if (m_menuTarget && m_menuTarget->validateCommand(command, action))
                m_menuTarget->performCommand(command, action);
        });
    }
    connect(_masterPagesPreviewContextMenu, &QMenu::aboutToShow, this,
            [this] { validateContextMenu(); });
    _masterPagesPreview->setMenu(_masterPagesPreviewContextMenu);
    updateButtons();
}

CCDocMasterPagePreviewView::~CCDocMasterPagePreviewView() = default;

// The list must receive the view before updateButtons runs, because isReady finds the controller
// through the list. A null view also clears the menu target.
void CCDocMasterPagePreviewView::setDocView(CDocView* docView)
{
    m_docView = docView;
    _masterPagesPreview->setDocView(docView);
    assignContextMenu(docView);
    updateButtons();
}

CDocView* CCDocMasterPagePreviewView::docView() const
{
    return m_docView;
}

// The target becomes null without a view or when its window controller is of another class; the
// menu then opens with its items disabled. It changes only when this is called again.
void CCDocMasterPagePreviewView::assignContextMenu(CDocView* docView)
{
    m_menuTarget =
        docView ? dynamic_cast<CCMainWindowController*>(docView->windowController()) : nullptr;
}

CCMainWindowController* CCDocMasterPagePreviewView::windowController() const
{
    return _masterPagesPreview->windowController();
}

// True only when the controller, its view and its document all exist; callers rely on this before
// they dereference any of them.
bool CCDocMasterPagePreviewView::isReady() const
{
    const CCMainWindowController* window = windowController();
    return window && window->qvView() && window->qvDocument();
}

// Does nothing unless a controller exists, responds to the command and validates it. Validation
// gets null because a button click has no menu action to update.
void CCDocMasterPagePreviewView::send(const QByteArray& command, QObject* sender)
{
    CCMainWindowController* window = windowController();
    if (window && window->respondsToCommand(command) && window->validateCommand(command, nullptr))
        window->performCommand(command, sender);
}

// Runs just before the menu opens, so the items reflect the state at that moment. Each command is
// read back from its action, so a new item needs no extra code here.
void CCDocMasterPagePreviewView::validateContextMenu()
{
    for (QAction* action : _masterPagesPreviewContextMenu->actions()) {
        const QByteArray command = platform::ActionRouter::commandOf(action);
        action->setEnabled(m_menuTarget && m_menuTarget->respondsToCommand(command) &&
                           m_menuTarget->validateCommand(command, action));
    }
}

// Serves both rotate buttons and works only while master pages are being edited.
void CCDocMasterPagePreviewView::rotateCurrentSide()
{
    CCMainWindowController* window = windowController();
    if (!isReady() || !window->editMasterPageMode())
        return;
    // A quarter turn either way swaps portrait and landscape.
    const QVariant orientation = window->currentPageOrientation();
    // Orientation 1 becomes 0 and any other value becomes 1; an invalid variant leaves the page
    // unchanged.
    if (orientation.isValid())
        window->setCurrentPageOrientation(QVariant(qint64(orientation.toInt() == 1 ? 0 : 1)));
}

void CCDocMasterPagePreviewView::updateButtons()
{
    const bool ready = isReady();
    const CQVCoreDoc* doc = ready ? windowController()->qvDocument() : nullptr;
    // The last master page cannot be removed: with one master the button is disabled, with two it
    // is enabled.
    _removePageButton->setEnabled(doc && doc->getSidesCount(true) > 1);
    // The casts give the list a single element type, since tool buttons and push buttons are
    // different classes.
    for (QWidget* button : {static_cast<QWidget*>(_rotatePageLeftButton),
                            static_cast<QWidget*>(_rotatePageRightButton),
                            static_cast<QWidget*>(_addPageButton),
                            static_cast<QWidget*>(_returnToPagesButton)})
        button->setEnabled(ready);
}

void CCDocMasterPagePreviewView::processingNotication(const platform::Notification& note)
{
    if (!isReady())
        return;
    CCMainWindowController* window = windowController();
    const QString& name = note.name();
    const void* about = note.objectPointer();
    // A notification without an object counts as meant for every window; otherwise its object must
    // be the one this window posts with.
    const bool mine = !about || about == platform::Notification::pointerOf(window->notificationObject());
    if (name == PagesChangesNotify) {
        if (!mine)
            return;
        // Rows are reloaded first so that the selection and the scrolling apply to the new set of
        // pages.
        _masterPagesPreview->loadPages();
        _masterPagesPreview->updatePageSelection();
        _masterPagesPreview->scrollRowToVisible(window->currentSide());
        updateButtons();
    } else if (name == ContentOfMasterPagesChangesNotify) {
        // Here the object is the list of changed page numbers rather than a sender, so the
        // ownership test is not used. Any other type is logged and ignored.
        if (note.object().typeId() != QMetaType::QVariantList) {
            qWarning().noquote()
                << cc("%@ must have object is NSArray's type").replace(QStringLiteral("%@"), name);
            return;
        }
        const int masters = window->qvDocument()->getSidesCount(true);
        for (const QVariant& entry : note.object().toList()) {
            const std::optional<qint64> master = pagespreview::sideNumberOf(entry);
            if (!master) {
                qWarning().noquote() << cc("%@ must have object is NSArray containing NSNumbers")
                                            .replace(QStringLiteral("%@"), name);
                // One bad entry is skipped with a warning, and the remaining numbers are still
                // handled.
                continue;
            }
            // Numbers are zero-based: with two masters, 0 and 1 are redrawn, while -1 and 2 are
            // dropped silently.
            if (*master >= 0 && *master < masters)
                _masterPagesPreview->updatePageWithNumber(int(*master));
        }
    } else if (name == CurrentMasterPageChangesNotify) {
        if (!mine)
            return;
        _masterPagesPreview->updatePageSelection();
        _masterPagesPreview->scrollRowToVisible(window->currentSide());
    } else if (name == UndoManagerDidUndoChangeNotify || name == UndoManagerDidRedoChangeNotify ||
               name == UndoManagerWillCloseUndoGroupNotify) {
        // No page number is read from undo notifications, so the current side is the one redrawn.
        _masterPagesPreview->updatePageWithNumber(window->currentSide());
    }
}
