/*
 * Lets a text view that is being edited take menu, inspector and panel commands for its own text.
 * attach() gives the view a responder; respondsToCommand() then claims the names in a fixed table
 * while a text is being edited, validateCommand() decides whether a command is enabled at the
 * moment, and performCommand() translates the name into a call on the view. Find commands are
 * passed to TextFindPanel, with the action read from the item's tag. The responder holds no state
 * but its pointer to the view.
 */
#include "mainwindow/ui/TextEditorResponder.h"

#include "mainwindow/ui/TextFindPanel.h"
#include "platform/ui/ActionRouter.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/TextEditingView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Each name here has its branch in performCommand(). A name added only here would be claimed by
// the text view and then do nothing; a branch added only there would not be claimed. Names are
// compared whole, including the colon.
const char* const kEditorCommands[] = {
    "checkSpelling:",        "toggleContinuousSpellChecking:",
    "useStandardKerning:",   "turnOffKerning:",
    "tightenKerning:",       "loosenKerning:",
    "useStandardLigatures:", "turnOffLigatures:",
    "useAllLigatures:",      "changeColor:",
    // Format > Font > Bold and Italic and the font panel, through the font
    // manager.
    "changeFont:",
    "underline:",            "outline:",
    "unscript:",             "superscript:",
    "subscript:",            "raiseBaseline:",
    "lowerBaseline:",
    "performFindPanelAction:", "centerSelectionInVisibleArea:",
    // The Edit menu acts on the characters, exactly as the keys do.
    "cut:",                  "copy:",
    "paste:",                "pasteAsPlainText:",
    "delete:",               "selectAll:",
    // The inspector's alignment buttons while the text is edited.
    "alignLeft:",            "alignCenter:",
    "alignRight:",           "alignJustified:",
};

// The Find menu's items carry their action in the tag.
int findActionOf(const QObject* item)
{
    // Without an item, or without a tag that reads as a number, the action is 0.
    return item ? item->property("tag").toInt() : 0;
}

} // namespace

TextEditorResponder::TextEditorResponder(platform::TextEditingView* view)
    : QObject(view), m_view(view)
{}

void TextEditorResponder::attach(platform::TextEditingView* view)
{
    // The responder is a child of its view, which both ends its life with the view and marks the
    // view as attached. Only direct children count, so the responder of a text view nested deeper
    // does not prevent this one.
    if (!view || view->findChild<TextEditorResponder*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    platform::ActionRouter::shared()->setResponder(view, new TextEditorResponder(view));
}

bool TextEditorResponder::isEditing() const
{
    // A view that stays alive but is hidden, or has lost its text storage, claims no commands.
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

// Uses m_view and its text storage unchecked, so it may be called only for a command that
// respondsToCommand() has just accepted. Commands without a condition below, such as kerning and
// alignment, are enabled even when nothing is selected.
bool TextEditorResponder::validateCommand(const QByteArray& command, QAction* item)
{
    // Only brings the menu item's check mark up to date; the command itself then falls through to
    // the final true.
    if (item && command == "toggleContinuousSpellChecking:") {
        item->setCheckable(true);
        item->setChecked(m_view->isContinuousSpellCheckingEnabled());
    }
    if (command == "checkSpelling:")
        return m_view->spellChecker() != nullptr;
    // The same test is made again by TextFindPanel::perform(), so the menu and the action agree.
    if (command == "performFindPanelAction:")
        return TextFindPanel::canPerform(findActionOf(item), m_view);
    const bool selected = m_view->selectedRange().length > 0;
    if (command == "cut:" || command == "delete:")
        return selected && m_view->isEditable();
    // Copying leaves the text unchanged, so unlike cut and delete it is also allowed in a
    // read-only view.
    if (command == "copy:")
        return selected;
    if (command == "paste:" || command == "pasteAsPlainText:") {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Any format on the clipboard enables both paste commands; it is not checked for being
        // text.
        return m_view->isEditable() && data && !data->formats().isEmpty();
    }
    if (command == "selectAll:")
        return m_view->textStorage()->length() > 0;
    return true;
}

// Does not repeat the checks of validateCommand(): beyond a view that is gone, what a command does
// without a selection or in a read-only text is left to the view. An unknown name is ignored.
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
    else if (command == "changeFont:") {
        // The sender may be a menu item and not a font manager; the shared manager then does the
        // conversion.
        auto* manager = qobject_cast<platform::FontManager*>(sender);
        if (!manager)
            manager = platform::FontManager::sharedFontManager();
        // The view receives a conversion and not one finished font, so the result can depend on
        // the font each piece of text already has.
        view->convertFontsOfSelection([manager](const QFont& font) { return manager->convertFont(font); });
    } else if (command == "underline:")
        view->underline();
    else if (command == "outline:")
        view->outline();
    else if (command == "unscript:")
        view->unscript();
    else if (command == "superscript:")
        view->superscript();
    else if (command == "subscript:")
        view->subscript();
    else if (command == "raiseBaseline:")
        view->raiseBaseline();
    else if (command == "lowerBaseline:")
        view->lowerBaseline();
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
    else if (command == "cut:")
        view->cut();
    else if (command == "copy:")
        view->copy();
    else if (command == "paste:")
        view->paste();
    else if (command == "pasteAsPlainText:")
        view->pasteAsPlainText();
    else if (command == "delete:")
        view->deleteSelection();
    else if (command == "selectAll:")
        view->selectAll();
    else if (command == "alignLeft:")
        view->alignLeft();
    else if (command == "alignCenter:")
        view->alignCenter();
    else if (command == "alignRight:")
        view->alignRight();
    else if (command == "alignJustified:")
        view->alignJustified();
    else if (command == "changeColor:") {
        // As with fonts, a sender that is not a colour panel, or none at all, means the shared
        // panel's colour.
        auto* panel = qobject_cast<platform::ColorPanel*>(sender);
        view->changeColor((panel ? panel : platform::ColorPanel::shared())->color());
    }
}

QObject* TextEditorResponder::nextResponder() const
{
    // Names no successor of its own.
    return nullptr;
}
