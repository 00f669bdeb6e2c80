/*
 * Makes the two page-list views and routes what happens in the application into them. The
 * constructor creates both without a parent; subscribe() then hands them the canvas and sends
 * notification-centre messages and undo-manager signals to each view's processingNotication(). The
 * views are held as QPointer because a widget that adopts them may destroy them first, so the code
 * tests them before each use. A later subscribe() replaces the earlier subscriptions.
 */
#include "mainwindow/ui/CCDocPagesPreviewController.h"

#include "mainwindow/ui/CCDocMasterPagePreviewView.h"
#include "mainwindow/ui/CCDocPagesPreviewView.h"
#include "mainwindow/ui/PageNotifications.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/undo/UndoManager.h"

CCDocPagesPreviewController::CCDocPagesPreviewController(QObject* parent)
    : QObject(parent),
      _documentPreviewView(new CCDocPagesPreviewView),
      _masterPagePreviewView(new CCDocMasterPagePreviewView)
{
    _documentPreviewView->setObjectName(QStringLiteral("documentPreviewView"));
    _masterPagePreviewView->setObjectName(QStringLiteral("masterPagePreviewView"));
}

// The tokens go first, so that no notification reaches a view during the teardown. A view that has
// a parent is left to that parent; one that was never put into a widget is deleted here.
CCDocPagesPreviewController::~CCDocPagesPreviewController()
{
    m_tokens.clear();
    if (_documentPreviewView) {
        _documentPreviewView->setDocView(nullptr);
        if (!_documentPreviewView->parent())
            delete _documentPreviewView.data();
    }
    if (_masterPagePreviewView) {
        _masterPagePreviewView->setDocView(nullptr);
        if (!_masterPagePreviewView->parent())
            delete _masterPagePreviewView.data();
    }
}

CCDocPagesPreviewView* CCDocPagesPreviewController::documentPreviewView() const
{
    return _documentPreviewView;
}

CCDocMasterPagePreviewView* CCDocPagesPreviewController::masterPagePreviewView() const
{
    return _masterPagePreviewView;
}

void CCDocPagesPreviewController::subscribe(CDocView* docView, platform::UndoManager* undoManager)
{
    m_tokens.clear();
    auto& centre = platform::NotificationCenter::defaultCenter();
    // The empty QVariant asks for the name with any object, which leaves the filtering by window
    // to the view. The guard turns the callback into a no-op once the view is gone.
    const auto observe = [&](auto* view, const QString& name) {
        QPointer guard(view);
        m_tokens.push_back(centre.addObserver(name, QVariant(),
                                              [guard](const platform::Notification& note) {
                                                  if (guard)
                                                      guard->processingNotication(note);
                                              }));
    };
    if (_documentPreviewView) {
        _documentPreviewView->setDocView(docView);
        for (const QString& name : {PagesChangesNotify, CurrentPageChangesNotify,
                                    ContentOfPagesChangesNotify, ListOfSelectedPagesChangesNotify})
            observe(_documentPreviewView.data(), name);
    }
    if (_masterPagePreviewView) {
        _masterPagePreviewView->setDocView(docView);
        for (const QString& name : {PagesChangesNotify, CurrentMasterPageChangesNotify,
                                    ContentOfMasterPagesChangesNotify})
            observe(_masterPagePreviewView.data(), name);
    }
    // The old connections are dropped before the new manager is stored; without this a second call
    // with the same manager would deliver each undo step twice. A null manager ends the method
    // with the centre's subscriptions in place.
    if (m_undoManager)
        disconnect(m_undoManager, nullptr, this, nullptr);
    m_undoManager = undoManager;
    if (!undoManager)
        return;
    // The undo steps, as notifications of the undo manager.
    const QVariant object = platform::Notification::objectRef(undoManager);
    const auto relay = [this, object](const QString& name) {
        return [this, object, name] {
            const platform::Notification note(name, object);
            if (_documentPreviewView)
                _documentPreviewView->processingNotication(note);
            if (_masterPagePreviewView)
                _masterPagePreviewView->processingNotication(note);
        };
    };
    connect(undoManager, &platform::UndoManager::didUndo, this,
            relay(UndoManagerDidUndoChangeNotify));
    connect(undoManager, &platform::UndoManager::didRedo, this,
            relay(UndoManagerDidRedoChangeNotify));
    connect(undoManager, &platform::UndoManager::willCloseUndoGroup, this,
            relay(UndoManagerWillCloseUndoGroupNotify));
}
