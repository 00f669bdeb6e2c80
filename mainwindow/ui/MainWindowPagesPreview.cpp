// The pages preview panel of a document window: its two thumbnail views in
// the panel's tabs, wired to the page notifications and the undo steps of
// the window, and the command that shows the page comment panel.

#include "canvas/ui/CDocView.h"
#include "mainwindow/ui/CCDocMasterPagePreviewView.h"
#include "mainwindow/ui/CCDocPagesPreviewController.h"
#include "mainwindow/ui/CCDocPagesPreviewView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CCPageCommentController.h"
#include "mainwindow/ui/PageNotifications.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fills the pages preview panel of a document window and keeps its page comments current. Loading
// registers the menu command first, then builds the preview controller, places its two views in
// tabs and adds the observers. Without a tab widget only the command exists and the controller
// stays null, which the later handlers check before touching a view. Page notifications end in a
// comment refresh on the document preview, while pagesPreviewDidGetView also makes both lists
// process a page change directly.
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// Puts the view into the panel's tab of that name.
void putIntoTab(QTabWidget* tabs, const QString& name, QWidget* view)
{
    // Tabs are matched by the page widget's object name, not by the visible tab title, and the
    // first match wins. With no match the view is added to no layout.
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        if (!page || page->objectName() != name)
            continue;
        auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
        if (!layout) {
            layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        // Adding the view to the layout also makes the page its Qt parent.
        layout->addWidget(view);
        return;
    }
}

} // namespace

void CCMainWindowController::windowDidLoadPagesPreview()
{
    m_commands.add(
        "togglePageCommentWindowVisible:", [this](QObject*) { togglePageCommentWindowVisible(); },
        [](QAction* item) {
            if (item) {
                // The existence test comes first and short-circuits, so refreshing the menu text
                // does not ask for the shared controller before there is one.
                const bool shown = CCPageCommentController::hasSharedPageCommentController() &&
                                   CCPageCommentController::sharedPageCommentController()->windowVisible();
                item->setText(shown ? cc("Hide Page Comment Panel") : cc("Show Page Comment Panel"));
            }
            return true;
        });

    if (!_pagesPreviewTabView)
        return;
    _documentPagesPreviewController = std::make_unique<CCDocPagesPreviewController>();
    putIntoTab(_pagesPreviewTabView, QStringLiteral("document_preview"),
               _documentPagesPreviewController->documentPreviewView());
    putIntoTab(_pagesPreviewTabView, QStringLiteral("masterpage_preview"),
               _documentPagesPreviewController->masterPagePreviewView());
    _pagesPreviewTabView->setCurrentIndex(0);

    auto& centre = platform::NotificationCenter::defaultCenter();
    const QVariant me = notificationObject();
    for (const QString& name :
         {PagesChangesNotify, CurrentPageChangesNotify, CurrentMasterPageChangesNotify}) {
        // These three names share one handler and are registered with this window's notification
        // object, so page changes in another document do not refresh this preview.
        m_tokens.push_back(centre.addObserver(
            name, me, [this](const platform::Notification& note) { pagesChanged(note); }));
    }
    // Registered with an empty object, and the handler does not compare senders, unlike
    // pagesChanged.
    m_tokens.push_back(centre.addObserver(
        ContentOfPagesChangesNotify, QVariant(),
        [this](const platform::Notification& note) { contentPagesChanged(note); }));
    _documentPagesPreviewController->subscribe(m_docView, undoManager());

    // Posted last, once the observers and the controller's subscriptions are in place to receive
    // it.
    centre.post(PagesChangesNotify, me);
    centre.post(MasterPagesChangesNotify, me);
}

void CCMainWindowController::pagesPreviewDidGetView()
{
    if (!_documentPagesPreviewController)
        return;
    // The lists ignored the notifications of the load, which came before
    // the editing controller: they fill themselves now.
    const platform::Notification note(PagesChangesNotify, notificationObject());
    if (CCDocPagesPreviewView* pages = _documentPagesPreviewController->documentPreviewView()) {
        pages->processingNotication(note);
        pages->updatePageComment();
    }
    if (CCDocMasterPagePreviewView* masters = _documentPagesPreviewController->masterPagePreviewView())
        masters->processingNotication(note);
}

void CCMainWindowController::pagesChanged(const platform::Notification& note)
{
    if (!_documentPagesPreviewController ||
        !platform::Notification::sameObject(note.object(), notificationObject()))
        return;
    if (CCDocPagesPreviewView* pages = _documentPagesPreviewController->documentPreviewView())
        pages->updatePageComment();
}

void CCMainWindowController::contentPagesChanged(const platform::Notification&)
{
    if (!_documentPagesPreviewController)
        return;
    if (CCDocPagesPreviewView* pages = _documentPagesPreviewController->documentPreviewView())
        pages->updatePageComment();
}

void CCMainWindowController::togglePageCommentWindowVisible()
{
    CCPageCommentController* panel = CCPageCommentController::sharedPageCommentController();
    // The command comes from the window the user works in: shown, the panel
    // edits its page.
    if (!panel->windowVisible())
        panel->setMainWindowController(this);
    panel->toggleWindowVisible();
}
