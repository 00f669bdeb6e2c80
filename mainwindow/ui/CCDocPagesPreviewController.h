#pragma once

// The owner of the two tabs of a window's pages preview panel: the
// document-pages view and the master-page view. The window controller makes
// one when it has the panel, puts the views into the tabs "document_preview"
// and "masterpage_preview", gives them the canvas and subscribes them with
// subscribe(): both to "Pages Changes" and to the window's undo steps, the
// document-pages view to the current page, selection and page content, the
// master-page view to the current master page and master-page content.
//
// The undo manager's steps reach the views as notifications of the names
// below, with the undo manager as object.

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/notifications/ObserverToken.h"
#include "platform/undo/UndoManager.h"

class CCDocMasterPagePreviewView;
class CCDocPagesPreviewView;
class CDocView;

inline const QString UndoManagerDidUndoChangeNotify = QStringLiteral("UndoManagerDidUndoChange");
inline const QString UndoManagerDidRedoChangeNotify = QStringLiteral("UndoManagerDidRedoChange");
inline const QString UndoManagerWillCloseUndoGroupNotify =
    QStringLiteral("UndoManagerWillCloseUndoGroup");

class CCDocPagesPreviewController : public QObject
{
    Q_OBJECT

public:
    // Makes both views; whoever puts them into a widget owns them.
    explicit CCDocPagesPreviewController(QObject* parent = nullptr);
    // Empties both lists (setDocView null) when the views are still there.
    ~CCDocPagesPreviewController() override;

    CCDocPagesPreviewView* documentPreviewView() const;
    CCDocMasterPagePreviewView* masterPagePreviewView() const;

    // Gives both views the canvas and subscribes them to the notifications
    // (any object) and to the steps of the undo manager.
    void subscribe(CDocView* docView, platform::UndoManager* undoManager);

private:
    QPointer<CCDocPagesPreviewView> _documentPreviewView;
    QPointer<CCDocMasterPagePreviewView> _masterPagePreviewView;
    QPointer<platform::UndoManager> m_undoManager;
    std::vector<platform::ObserverToken> m_tokens;
};
