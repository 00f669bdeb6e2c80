/*
 * Shows the word selected in the current editor with the checker's guesses, and acts on it through
 * the hooks. refresh() rebuilds the display from the editor's selection. Nothing here watches that
 * selection, so a completed action ends with a refresh, and whoever moves the selection from
 * outside must call it. Editor and checker are asked for anew on each call and not kept, since
 * either may be gone by the next click.
 */
#include "mainwindow/ui/GuessPanel.h"

#include "platform/strings/StringTable.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/SpellChecker.h"
#include "platform/ui/TextEditingView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

} // namespace

GuessPanel::GuessPanel(Hooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("GuessPanel"));
    setWindowTitle(cc("Spelling"));
    setModal(false);

    m_word = new QLabel(this);
    m_word->setObjectName(QStringLiteral("misspeltWord"));
    QFont bold = m_word->font();
    bold.setBold(true);
    m_word->setFont(bold);
    m_word->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("replacement"));
    m_guesses = new QListWidget(this);
    m_guesses->setObjectName(QStringLiteral("guesses"));
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->hide();

    m_replace = new QPushButton(cc("Replace"), this);
    m_ignore = new QPushButton(cc("Ignore"), this);
    m_findNext = new QPushButton(cc("Find Next"), this);
    m_findNext->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_replace);
    buttons->addWidget(m_ignore);
    buttons->addWidget(m_findNext);
    buttons->addStretch(1);
    auto* list = new QHBoxLayout;
    list->addWidget(m_guesses, 1);
    list->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_word);
    layout->addWidget(m_replacement);
    layout->addLayout(list, 1);
    layout->addWidget(m_notice);

    connect(m_guesses, &QListWidget::currentTextChanged, this, [this](const QString& guess) {
        // An empty text means that no row is current; the replacement field keeps its content
        // then.
        if (!guess.isEmpty())
            m_replacement->setText(guess);
    });
    connect(m_guesses, &QListWidget::itemDoubleClicked, this, [this] { replace(); });
    connect(m_replace, &QPushButton::clicked, this, [this] { replace(); });
    connect(m_ignore, &QPushButton::clicked, this, [this] { ignore(); });
    connect(m_findNext, &QPushButton::clicked, this, [this] { findNext(); });
    resize(360, 260);
    // This calls the editor and checker hooks already, so they must work before the panel is
    // built.
    refresh();
}

QString GuessPanel::word() const
{
    return m_word->text();
}

QStringList GuessPanel::guesses() const
{
    QStringList out;
    for (int i = 0; i < m_guesses->count(); ++i)
        out << m_guesses->item(i)->text();
    return out;
}

void GuessPanel::refresh()
{
    platform::SpellChecker* checker = m_hooks.checker ? m_hooks.checker() : nullptr;
    platform::TextEditingView* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    QString word;
    // A selection of blanks alone trims to nothing and counts as no word, which leaves Replace and
    // Ignore disabled.
    if (editor && editor->textStorage())
        word = editor->textStorage()->substring(editor->selectedRange()).trimmed();
    m_word->setText(word);
    m_guesses->clear();
    m_replacement->clear();
    if (checker && !word.isEmpty() && !checker->isCorrect(word)) {
        const QStringList guesses = checker->suggestions(word);
        m_guesses->addItems(guesses);
        // The first guess is proposed, or the word itself when there is none, ready to be
        // corrected by hand: "teh" with the guesses "the" and "ten" gives "the", with no guesses
        // "teh".
        m_replacement->setText(guesses.value(0, word));
        if (!guesses.isEmpty())
            m_guesses->setCurrentRow(0);
    }
    m_notice->setVisible(!checker);
    m_notice->setText(checker ? QString() : cc("No spelling dictionary is installed."));
    // A correctly spelt word enables the buttons too; only the guesses depend on the spelling.
    m_replace->setEnabled(checker && editor && !word.isEmpty());
    m_ignore->setEnabled(checker && editor && !word.isEmpty());
    m_findNext->setEnabled(checker != nullptr);
}

void GuessPanel::replace()
{
    platform::TextEditingView* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    const QString replacement = m_replacement->text();
    // A double click on a guess comes here past the state of the Replace button, so the conditions
    // are tested again.
    if (!editor || !editor->textStorage() || editor->selectedRange().length == 0 ||
        replacement.isEmpty())
        return;
    // One undo step, apart from what was typed before.
    editor->breakUndoCoalescing();
    editor->insertText(replacement);
    editor->breakUndoCoalescing();
    refresh();
}

void GuessPanel::ignore()
{
    platform::SpellChecker* checker = m_hooks.checker ? m_hooks.checker() : nullptr;
    // The word is the one shown at the last refresh, not a new reading of the selection.
    const QString misspelt = word();
    if (checker && !misspelt.isEmpty())
        checker->ignoreWord(misspelt);
    findNext();
}

void GuessPanel::findNext()
{
    platform::TextEditingView* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    if (editor)
        editor->checkSpelling();
    else if (m_hooks.startPass)
        m_hooks.startPass();
    // The editor hook is asked again here, so the panel shows the editor that is current after the
    // search.
    refresh();
}
