#pragma once

// The spelling panel of a document window: the misspelt word that the text
// view being edited has selected, the checker's guesses for it, and the
// buttons that replace the word (one undo step), accept it for the rest of
// the session (Ignore) and find the next misspelt word, in this text or in
// the next object of the window's spelling pass (Find Next).

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class SpellChecker;
class TextEditingView;
} // namespace platform

class GuessPanel : public QDialog
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The text view that edits now; null when nothing is edited.
        std::function<platform::TextEditingView*()> editor;
        // The checker; null without a dictionary.
        std::function<platform::SpellChecker*()> checker;
        // Find Next with nothing edited: the window starts its pass.
        std::function<void()> startPass;
    };

    GuessPanel(Hooks hooks, QWidget* parent);

    // Shows the editor's selection and the guesses for it.
    void refresh();
    QString word() const;
    QStringList guesses() const;
    QLineEdit* replacementField() const { return m_replacement; }

    // The buttons' actions.
    void replace();
    void ignore();
    void findNext();

private:
    Hooks m_hooks;
    QLabel* m_word;
    QLineEdit* m_replacement;
    QListWidget* m_guesses;
    QPushButton* m_replace;
    QPushButton* m_ignore;
    QPushButton* m_findNext;
    QLabel* m_notice;
};
