#pragma once

// The page comment panel: one floating tool window for the whole
// application that shows and edits the plain-text comment of the current
// page of the front document window. It follows the front window (through
// the front-window tracker) and the current page (through the page
// notifications), writes every keystroke straight into the page and marks
// the document modified, so the comment is saved and autosaved like any
// other change; comments register no undo.
//
// While master pages are edited, or without a front document window, the
// editor is empty and read-only.
//
// The editor's font and colour are kept in the settings
// ("CommentTextViewTypingAttributesFont", "...Color"); the font panel and
// the colour panel change them while the editor has the focus
// ("changeFont:", "changeColor:").
//
// Main thread only.

#include "platform/notifications/ObserverToken.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class CCMainWindowController;
class QPlainTextEdit;

namespace platform {
class Notification;
}

inline const QString CommentTextViewTypingAttributesColor =
    QStringLiteral("CommentTextViewTypingAttributesColor");
inline const QString CommentTextViewTypingAttributesFont =
    QStringLiteral("CommentTextViewTypingAttributesFont");

class CCPageCommentController : public QWidget
{
    Q_OBJECT

public:
    // A panel of its own (the application uses the shared one); attached to
    // the front document window at once.
    explicit CCPageCommentController(QWidget* parent = nullptr);
    ~CCPageCommentController() override;

    // The one panel of the application, made on first use.
    static CCPageCommentController* sharedPageCommentController();
    // Whether it was made (validation asks without making it).
    static bool hasSharedPageCommentController();

    static QString windowNibName() { return QStringLiteral("DocumentPagesComment"); }
    static QString frameAutosaveName() { return QStringLiteral("DocumentPagesCommentWindowFrame"); }

    CCMainWindowController* mainWindowController() const;
    void setMainWindowController(CCMainWindowController* controller);

    bool windowVisible() const;
    // Shown: in front, with the keyboard focus, and showing the page current now.
    void setWindowVisible(bool visible);
    void toggleWindowVisible();

    // Shows the current page's comment, or an empty read-only editor.
    void updateControls();
    QPlainTextEdit* commentTextView() const { return _commentTextView; }

    // Page notifications ("Current Page Changes", "Pages Changes").
    void processNotifications(const platform::Notification& notification);
    // The editor's text changed: into the current page.
    void textDidChange();
    // The editor's font or colour changed: into the settings.
    void textViewDidChangeTypingAttributes();

private:
    void frontChanged(QObject* controller);

    QPointer<CCMainWindowController> _mainWindowController;
    QPlainTextEdit* _commentTextView = nullptr;
    std::vector<platform::ObserverToken> m_tokens;
    bool m_showing = false;
};
