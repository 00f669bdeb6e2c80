#pragma once

// The master-page tab of the pages preview panel: the thumbnail list of the
// window's sides (its master pages whenever the tab is in front), buttons to
// turn the current master page, add and remove master pages and return to
// the pages, and a context menu that adds, deletes and duplicates master
// pages. The buttons and the menu send the window controller's master-page
// commands.
//
// The remove button is enabled exactly while the document has more than one
// master page. Notifications that arrive before the window has an editing
// controller and a model are ignored.

#include <QPointer>
#include <QWidget>

class CCDocPagesPreviewCatalog;
class CCMainWindowController;
class CDocView;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace platform {
class Notification;
}

class CCDocMasterPagePreviewView : public QWidget
{
    Q_OBJECT

public:
    explicit CCDocMasterPagePreviewView(QWidget* parent = nullptr);
    ~CCDocMasterPagePreviewView() override;

    void setDocView(CDocView* docView);
    CDocView* docView() const;
    // Points every context-menu item at the canvas's window controller
    // (none for a null canvas).
    void assignContextMenu(CDocView* docView);
    void processingNotication(const platform::Notification& notification);

    CCDocPagesPreviewCatalog* masterPagesPreview() const { return _masterPagesPreview; }
    QMenu* masterPagesPreviewContextMenu() const { return _masterPagesPreviewContextMenu; }
    QToolButton* rotatePageLeftButton() const { return _rotatePageLeftButton; }
    QToolButton* rotatePageRightButton() const { return _rotatePageRightButton; }
    QToolButton* addPageButton() const { return _addPageButton; }
    QToolButton* removePageButton() const { return _removePageButton; }
    QPushButton* returnToPagesButton() const { return _returnToPagesButton; }

private:
    CCMainWindowController* windowController() const;
    bool isReady() const;
    void send(const QByteArray& command, QObject* sender);
    void validateContextMenu();
    void rotateCurrentSide();
    void updateButtons();

    QPointer<CDocView> m_docView;
    QPointer<CCMainWindowController> m_menuTarget;
    QScrollArea* m_scrollArea = nullptr;
    CCDocPagesPreviewCatalog* _masterPagesPreview = nullptr;
    QToolButton* _rotatePageLeftButton = nullptr;
    QToolButton* _rotatePageRightButton = nullptr;
    QToolButton* _addPageButton = nullptr;
    QToolButton* _removePageButton = nullptr;
    QPushButton* _returnToPagesButton = nullptr;
    QMenu* _masterPagesPreviewContextMenu = nullptr;
};
