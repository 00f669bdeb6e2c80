/*
 * Carries a page's comment between the document and a plain-text editor, in both directions.
 * Front-window changes, page notifications and showing the panel lead to updateControls(), which
 * loads the editor from the page. Typing leads to textDidChange(), which stores the text in the
 * page and queues a content notification. The m_showing flag keeps a load from being taken for
 * typing, and both directions find their page through currentPageOf(). Font and colour go another
 * way: the editor applies a panel's change to itself, then the controller writes both to the user
 * defaults, which its constructor reads.
 */
#include "mainwindow/ui/CCPageCommentController.h"

#include "document/CCDocument.h"
#include "environment/UserDefaultsColorSupport.h"
#include "canvas/CQVCoreView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "mainwindow/ui/PageNotifications.h"
#include "model/CQVCoreDoc.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/notifications/NotificationQueue.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/FrameAutosave.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/IResponder.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// The QPointer turns null if the panel is deleted, so the next request makes a new one instead of
// returning a dangling pointer.
QPointer<CCPageCommentController>& sharedController()
{
    static QPointer<CCPageCommentController> controller;
    return controller;
}

// The comment editor: takes the font panel's and the colour panel's changes
// while it has the focus.
class CommentTextView : public QPlainTextEdit, public platform::IResponder
{
public:
    // The owner is a plain pointer: the layout makes the editor a child of the controller, so the
    // editor goes first.
    explicit CommentTextView(CCPageCommentController* owner) : m_owner(owner) {}

    bool respondsToCommand(const QByteArray& command) const override
    {
        return command == "changeFont:" || command == "changeColor:";
    }

    // Without a page the editor is read-only, which disables both commands.
    bool validateCommand(const QByteArray&, QAction*) override { return !isReadOnly(); }

    // The change must reach the widget before the owner is told, because the owner reads font and
    // colour back from the widget. The early returns leave the settings untouched.
    void performCommand(const QByteArray& command, QObject* sender) override
    {
        if (command == "changeFont:") {
            auto* manager = qobject_cast<platform::FontManager*>(sender);
            if (!manager)
                manager = platform::FontManager::sharedFontManager();
            setFont(manager->convertFont(font()));
        } else if (command == "changeColor:") {
            auto* panel = qobject_cast<platform::ColorPanel*>(sender);
            const QColor color = panel ? panel->color() : QColor();
            if (!color.isValid())
                return;
            // Edits a copy of the palette, so the other colour roles keep their values.
            QPalette p = palette();
            p.setColor(QPalette::Text, color);
            setPalette(p);
        } else {
            return;
        }
        m_owner->textViewDidChangeTypingAttributes();
    }

private:
    CCPageCommentController* m_owner;
};

// The current page's side of the window, or null (master pages edited, no
// model, no such page).
CQVCoreDoc::qvSide* currentPageOf(const CCMainWindowController* window)
{
    // The result belongs to the document. Callers look it up afresh each time and do not keep it,
    // since pages can change between calls.
    if (!window || window->editMasterPageMode() || !window->qvView())
        return nullptr;
    const CQVCoreDoc* doc = window->qvDocument();
    return doc ? doc->getPage(window->qvView()->getPage(), false) : nullptr;
}

} // namespace

CCPageCommentController::CCPageCommentController(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(windowNibName());
    setWindowTitle(cc("Page Comment"));
    // Closing only hides the panel, so the shared instance and its connections stay in use.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(280, 200);

    auto* editor = new CommentTextView(this);
    // Must be set before frontChanged() below, which ends in updateControls() and uses the editor
    // unchecked.
    _commentTextView = editor;
    _commentTextView->setObjectName(QStringLiteral("commentTextView"));
    _commentTextView->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_commentTextView);
    platform::FrameAutosave::attach(this, frameAutosaveName());

    // Notifications.
    auto& centre = platform::NotificationCenter::defaultCenter();
    // The content notification that textDidChange() queues is not observed here, so typing does
    // not reload the editor.
    for (const QString& name : {CurrentPageChangesNotify, PagesChangesNotify}) {
        m_tokens.push_back(centre.addObserver(
            name, QVariant(), [this](const platform::Notification& note) { processNotifications(note); }));
    }

    // Typing attributes: the stored font and colour, else the editor's own.
    const platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    if (const std::optional<QColor> color =
            my_colorForKey(defaults, CommentTextViewTypingAttributesColor)) {
        QPalette p = _commentTextView->palette();
        p.setColor(QPalette::Text, *color);
        _commentTextView->setPalette(p);
    }
    if (const std::optional<QFont> font = my_fontForKey(defaults, CommentTextViewTypingAttributesFont))
        _commentTextView->setFont(*font);

    connect(_commentTextView, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            textDidChange();
    });

    // The front document window.
    platform::FrontWindowTracker* tracker = platform::FrontWindowTracker::shared();
    connect(tracker, &platform::FrontWindowTracker::frontChanged, this,
            [this](QObject* controller) { frontChanged(controller); });
    // The signal reports later changes only, so the window already in front is fetched by hand.
    frontChanged(tracker->frontController());
    updateControls();
}

CCPageCommentController::~CCPageCommentController()
{
    // The observers capture this, so their tokens go before any member is destroyed.
    m_tokens.clear();
}

CCPageCommentController* CCPageCommentController::sharedPageCommentController()
{
    QPointer<CCPageCommentController>& shared = sharedController();
    if (!shared)
        shared = new CCPageCommentController;
    return shared;
}

bool CCPageCommentController::hasSharedPageCommentController()
{
    return !sharedController().isNull();
}

void CCPageCommentController::frontChanged(QObject* controller)
{
    // A null controller, or one that is not a MainWindowKeys, counts as no window and empties the
    // editor.
    auto* keys = qobject_cast<MainWindowKeys*>(controller);
    setMainWindowController(keys ? keys->window() : nullptr);
}

void CCPageCommentController::setMainWindowController(CCMainWindowController* controller)
{
    // Null is let through even when nothing seems to change: after a window is destroyed the
    // QPointer already reads null, yet the editor may still show its comment.
    if (controller == _mainWindowController && controller)
        return;
    if (_mainWindowController)
        disconnect(_mainWindowController, &QObject::destroyed, this, nullptr);
    // The connection below is queued, so the refresh runs from the event loop, after the window's
    // destructor has finished.
    _mainWindowController = controller;
    // A window that closes leaves the editor empty and read-only.
    if (controller)
        connect(controller, &QObject::destroyed, this, [this] { updateControls(); },
                Qt::QueuedConnection);
    updateControls();
}

CCMainWindowController* CCPageCommentController::mainWindowController() const
{
    return _mainWindowController;
}

bool CCPageCommentController::windowVisible() const
{
    return isVisible();
}

void CCPageCommentController::setWindowVisible(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
    updateControls();
}

void CCPageCommentController::toggleWindowVisible()
{
    setWindowVisible(!windowVisible());
}

void CCPageCommentController::updateControls()
{
    const CQVCoreDoc::qvSide* page = currentPageOf(_mainWindowController);
    const QString text = page ? page->getComment().getData() : QString();
    // Read-only stops the user, not setPlainText(), so the old comment can still be cleared when
    // there is no page.
    _commentTextView->setReadOnly(!page);
    // Showing a comment is no edit of it; the same text keeps the caret.
    if (_commentTextView->toPlainText() != text) {
        // setPlainText() emits textChanged before it returns, so the flag need only span this
        // call. Without it, merely turning from a page with comment "a" to one with "b" would
        // queue a content notification.
        m_showing = true;
        _commentTextView->setPlainText(text);
        m_showing = false;
    }
}

void CCPageCommentController::processNotifications(const platform::Notification& note)
{
    if (note.name() == CurrentPageChangesNotify || note.name() == PagesChangesNotify)
        updateControls();
}

void CCPageCommentController::textDidChange()
{
    CCMainWindowController* window = _mainWindowController;
    if (!window)
        return;
    const QString text = _commentTextView->toPlainText();
    CQVCoreDoc::qvSide* page = currentPageOf(window);
    if (!page)
        return;
    // textChanged can also come from a formatting change. The text is then equal, so the document
    // is not marked, though the notification below is still queued.
    if (page->getComment().getData() != text) {
        page->setComment(CDDString(text));
        // No undo step records it: the document is marked by hand, so the
        // comment is not lost at close and is autosaved.
        if (CCDocument* document = window->document())
            document->markModified();
    }
    // currentPageOf() returned a page, so qvView() is not null here.
    const int current = int(window->qvView()->getPage());
    platform::NotificationQueue::defaultQueue().enqueue(
        platform::Notification(ContentOfPagesChangesNotify, QVariantList{QVariant(qint64(current))}),
        platform::NotificationQueue::PostASAP);
}

// Stores both attributes whichever one changed: picking a colour also writes the current font.
void CCPageCommentController::textViewDidChangeTypingAttributes()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    my_setColor(defaults, _commentTextView->palette().color(QPalette::Text),
                CommentTextViewTypingAttributesColor);
    // The editor took the font panel's change already (changeFont:).
    my_setFont(defaults, _commentTextView->font(), CommentTextViewTypingAttributesFont);
    defaults.synchronize();
}
