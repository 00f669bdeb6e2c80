#include "mainwindow/ui/TextEditorResponder.h"

#include "mainwindow/ui/TextFindPanel.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/TextEditingView.h"

#include <QAction>

namespace {

const char* const kEditorCommands[] = {
    "checkSpelling:",        "toggleContinuousSpellChecking:",
    "useStandardKerning:",   "turnOffKerning:",
    "tightenKerning:",       "loosenKerning:",
    "useStandardLigatures:", "turnOffLigatures:",
    "useAllLigatures:",      "changeColor:",
    "performFindPanelAction:", "centerSelectionInVisibleArea:",
};

// The Find menu's items carry their action in the tag.
int findActionOf(const QObject* item)
{
    return item ? item->property("tag").toInt() : 0;
}

} // namespace

TextEditorResponder::TextEditorResponder(platform::TextEditingView* view)
    : QObject(view), m_view(view)
{}

void TextEditorResponder::attach(platform::TextEditingView* view)
{
    if (!view || view->findChild<TextEditorResponder*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    platform::ActionRouter::shared()->setResponder(view, new TextEditorResponder(view));
}

bool TextEditorResponder::isEditing() const
{
    return m_view && m_view->textStorage() && m_view->isVisible();
}

bool TextEditorResponder::respondsToCommand(const QByteArray& command) const
{
    if (!isEditing())
        return false;
    for (const char* own : kEditorCommands) {
        if (command == own)
            return true;
    }
    return false;
}

bool TextEditorResponder::validateCommand(const QByteArray& command, QAction* item)
{
    if (item && command == "toggleContinuousSpellChecking:") {
        item->setCheckable(true);
        item->setChecked(m_view->isContinuousSpellCheckingEnabled());
    }
    if (command == "checkSpelling:")
        return m_view->spellChecker() != nullptr;
    if (command == "performFindPanelAction:")
        return TextFindPanel::canPerform(findActionOf(item), m_view);
    return true;
}

void TextEditorResponder::performCommand(const QByteArray& command, QObject* sender)
{
    platform::TextEditingView* view = m_view;
    if (!view)
        return;
    if (command == "checkSpelling:")
        view->checkSpelling();
    else if (command == "toggleContinuousSpellChecking:")
        view->toggleContinuousSpellChecking();
    else if (command == "useStandardKerning:")
        view->useStandardKerning();
    else if (command == "turnOffKerning:")
        view->turnOffKerning();
    else if (command == "tightenKerning:")
        view->tightenKerning();
    else if (command == "loosenKerning:")
        view->loosenKerning();
    else if (command == "useStandardLigatures:")
        view->useStandardLigatures();
    else if (command == "turnOffLigatures:")
        view->turnOffLigatures();
    else if (command == "useAllLigatures:")
        view->useAllLigatures();
    else if (command == "performFindPanelAction:")
        TextFindPanel::shared()->perform(findActionOf(sender), view);
    else if (command == "centerSelectionInVisibleArea:")
        view->scrollRangeToVisible(view->selectedRange());
    else if (command == "changeColor:") {
        auto* panel = qobject_cast<platform::ColorPanel*>(sender);
        view->changeColor((panel ? panel : platform::ColorPanel::shared())->color());
    }
}

QObject* TextEditorResponder::nextResponder() const
{
    return nullptr;
}
