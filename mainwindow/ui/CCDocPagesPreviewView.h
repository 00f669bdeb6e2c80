#pragma once

// The document-pages tab of the pages preview panel: the window's pages as
// a thumbnail list that selects, reorders and takes pages from other
// windows, and under it the current page's comment with the button that
// shows the page comment panel.
//
// It follows the page notifications of its window (processingNotication):
// the list reloads on "Pages Changes", shows the selection on "Current Page
// Changes" and "List Of Selected Pages Changes", redraws the pages named by
// "Content Of Pages Changes", and redraws the current page after every undo,
// redo and closed undo group. Notifications that arrive before the window
// has an editing controller and a model are ignored.

#include <QPointer>
#include <QWidget>

class CCDocPagesPreviewCatalog;
class CCMainWindowController;
class CDocView;
class QLabel;
class QScrollArea;
class QToolButton;

namespace platform {
class Notification;
}

class CCDocPagesPreviewView : public QWidget
{
    Q_OBJECT

public:
    explicit CCDocPagesPreviewView(QWidget* parent = nullptr);
    ~CCDocPagesPreviewView() override;

    void setDocView(CDocView* docView);
    CDocView* docView() const;
    void processingNotication(const platform::Notification& notification);
    // Shows the current page's comment (nothing while master pages are edited).
    void updatePageComment();

    CCDocPagesPreviewCatalog* documentPagesPreview() const { return _documentPagesPreview; }
    QLabel* commentLabel() const { return m_commentLabel; }
    QToolButton* commentButton() const { return m_commentButton; }

private:
    CCMainWindowController* windowController() const;
    bool isReady() const;

    QPointer<CDocView> m_docView;
    QScrollArea* m_scrollArea = nullptr;
    CCDocPagesPreviewCatalog* _documentPagesPreview = nullptr;
    QLabel* m_commentLabel = nullptr;
    QToolButton* m_commentButton = nullptr;
};
