/*
 * Searches the text of an editing view for a string shared by the whole program, with a small tool
 * window to type it in. Menu actions enter through perform(), which checks them with canPerform()
 * and remembers the view; the window's buttons and the Return key call find() directly and work on
 * that remembered view. The string is kept outside the window, so it can be set and tested before
 * a window exists, and the field and the string are kept equal in both directions.
 */
#include "mainwindow/ui/TextFindPanel.h"

#include "platform/strings/StringTable.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/TextEditingView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

QString& sharedFindString()
{
    static QString text;
    return text;
}

// A QPointer, so a destroyed panel reads as null and shared() builds a new one.
QPointer<TextFindPanel>& sharedPanel()
{
    static QPointer<TextFindPanel> panel;
    return panel;
}

} // namespace

TextFindPanel* TextFindPanel::shared()
{
    if (!sharedPanel())
        sharedPanel() = new TextFindPanel;
    return sharedPanel();
}

bool TextFindPanel::hasShared()
{
    return !sharedPanel().isNull();
}

QString TextFindPanel::findString()
{
    return sharedFindString();
}

void TextFindPanel::setFindString(const QString& text)
{
    sharedFindString() = text;
    // The comparison leaves the field alone when it already shows the text, as setText() would
    // move the cursor. When it does differ, textChanged writes the same string back, which ends
    // the exchange.
    if (hasShared() && sharedPanel()->m_field->text() != text)
        sharedPanel()->m_field->setText(text);
}

TextFindPanel::TextFindPanel() : QWidget(nullptr, Qt::Tool)
{
    setObjectName(QStringLiteral("TextFindPanel"));
    // Closing only hides the window, so the same panel and its remembered view serve the next
    // time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(cc("Find"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // Starts with a string that may have been set before the panel existed.
    m_field = new QLineEdit(sharedFindString(), this);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setClearButtonEnabled(true);
    auto* previous = new QPushButton(cc("Previous"), this);
    previous->setObjectName(QStringLiteral("findPrevious"));
    auto* next = new QPushButton(cc("Next"), this);
    next->setObjectName(QStringLiteral("findNext"));
    next->setDefault(true);
    row->addWidget(m_field, 1);
    row->addWidget(previous);
    row->addWidget(next);
    layout->addLayout(row);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    layout->addWidget(m_status);

    connect(m_field, &QLineEdit::textChanged, this, [](const QString& text) {
        sharedFindString() = text;
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { find(false); });
    connect(next, &QPushButton::clicked, this, [this] { find(false); });
    connect(previous, &QPushButton::clicked, this, [this] { find(true); });
}

bool TextFindPanel::canPerform(int action, const platform::TextEditingView* view)
{
    if (!view || !view->textStorage())
        return false;
    switch (action) {
    case ShowPanel:
        return true;
    case FindNext:
    case FindPrevious:
        return !sharedFindString().isEmpty();
    case UseSelection:
        // An empty selection would wipe the search string.
        return !view->selectedRange().isEmpty();
    default:
        return false;
    }
}

bool TextFindPanel::perform(int action, platform::TextEditingView* view)
{
    if (!canPerform(action, view))
        return false;
    // Stored only after the check, so a refused action leaves the previous view in place for the
    // buttons.
    m_view = view;
    switch (action) {
    case ShowPanel:
        m_status->clear();
        show();
        raise();
        activateWindow();
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->selectAll();
        return true;
    case FindNext:
        return find(false);
    case FindPrevious:
        return find(true);
    case UseSelection: {
        const platform::text::TextRange range = view->selectedRange();
        // Only takes over the string; searching waits for the next find action.
        setFindString(view->textStorage()->string().mid(range.location, range.length));
        return true;
    }
    default:
        return false;
    }
}

bool TextFindPanel::find(bool backwards)
{
    platform::TextEditingView* view = m_view;
    const QString needle = sharedFindString();
    if (!view || !view->textStorage() || needle.isEmpty()) {
        // An empty search string merely clears the status; the message is for a missing view.
        m_status->setText(view ? QString() : cc("No text is being edited."));
        return false;
    }
    const QString text = view->textStorage()->string();
    const platform::text::TextRange selection = view->selectedRange();
    qsizetype found = -1;
    if (backwards) {
        // Before the selection, then round from the end.
        if (selection.location > 0)
            found = text.lastIndexOf(needle, selection.location - 1, Qt::CaseInsensitive);
        if (found < 0)
            found = text.lastIndexOf(needle, -1, Qt::CaseInsensitive);
    } else {
        // Starting behind the selection steps past the current match. In "abcabc" with 0 to 3
        // selected it finds 3, and the next call wraps to 0. A sole match is found again and
        // counts as success.
        found = text.indexOf(needle, selection.end(), Qt::CaseInsensitive);
        if (found < 0)
            found = text.indexOf(needle, 0, Qt::CaseInsensitive);
    }
    if (found < 0) {
        m_status->setText(cc("Not found"));
        return false;
    }
    m_status->clear();
    const platform::text::TextRange match(int(found), int(needle.size()));
    // The new selection is also the starting point of the next search, so repeated calls walk
    // through the matches.
    view->setSelectedRange(match);
    view->scrollRangeToVisible(match);
    return true;
}
