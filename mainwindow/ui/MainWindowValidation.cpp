// Menu validation of the document window: for each command with a rule, whether it
// is enabled now, and the check mark or title its item shows. Rules read
// only the selection, the current side and layer and the window's state, so
// that validating every item after each selection change stays cheap.
//
// A new command's rule is one line of the table in validationRules().

#include "environment/CAEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "drawing/CDDPicture.h"
#include "foundation/IArrayController.h"
#include "mainwindow/ZoomMath.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CCatalogTabView.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVPicture.h"
#include "objects/CQVSmartField.h"
#include "objects/CQVTextExt.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/SpellChecker.h"
#include "platform/ui/ToolbarModel.h"

#include <QAction>
#include <QDebug>
#include <QStatusBar>
#include <cmath>

using platform::kvc::KeyValueCoding;

namespace {

using Window = CCMainWindowController;

// The English text itself is the key into the "cc" string table, so changing a literal passed here
// also changes which entry is looked up.
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

void setChecked(QAction* item, bool checked)
{
    if (!item)
        return;
    // An item becomes checkable only when it first needs a check mark, and stays so afterwards.
    // Items that are never checked keep their plain look.
    if (checked)
        item->setCheckable(true);
    item->setChecked(checked);
}

void setTitle(QAction* item, const char* title)
{
    if (item)
        item->setText(cc(title));
}

bool hasSelection(const Window& w)
{
    return w.qvView() && !w.qvView()->selection().empty();
}

// Stops at the first match and skips null entries. Without a view or with an empty selection the
// answer is false, which disables the command.
template <typename Predicate> bool anySelected(const Window& w, Predicate predicate)
{
    if (!w.qvView())
        return false;
    for (const CQVComponent* object : w.qvView()->selection()) {
        if (object && predicate(object))
            return true;
    }
    return false;
}

// At least one of the wrappers in selectedComponentsController can change
// its text style.
bool canChangeTextStyle(const Window& w)
{
    if (!w.selectedComponentsController())
        return false;
    for (const QVariant& wrapper : w.selectedComponentsController()->selectedObjects()) {
        const QVariant can =
            KeyValueCoding::valueForKey(wrapper, QStringLiteral("canChangeTextStyle"));
        // A wrapper may answer with something that is not a number; that counts as no, and the
        // search goes on with the next wrapper.
        if (KeyValueCoding::isNumber(can) && KeyValueCoding::boolValue(can))
            return true;
    }
    return false;
}

// The spelling commands need a dictionary; its absence is told once, in
// the log and in the window's status bar.
bool hasDictionary(Window& w, QAction* item)
{
    if (Window::spellChecker())
        return true;
    const QString notice = cc("No spelling dictionary is installed.");
    // The flag is shared by all windows, so the message appears for 10 seconds only in the window
    // that is validated first. The status tip below is still set on each item that comes through
    // here.
    static bool told = false;
    if (!told) {
        told = true;
        qWarning().noquote() << "No spelling dictionary (hunspell) is installed: spelling is off.";
        w.statusBar()->showMessage(notice, 10000);
    }
    if (item)
        item->setStatusTip(notice);
    return false;
}

bool isTextStyleRule(Window& w, QAction*)
{
    return canChangeTextStyle(w);
}

bool selectionRule(Window& w, QAction*)
{
    return hasSelection(w);
}

} // namespace

// The table is built once and shared by all windows, which is why the rules capture nothing and
// receive the window as an argument. The "setZoom:" entry must stay: addTextCommands() fetches it
// for the zoom pop-up and calls it without testing for an empty rule.
const QHash<QByteArray, CCMainWindowController::ValidationRule>&
CCMainWindowController::validationRules()
{
    // Lambdas in a member function may use the window's private state.
    static const QHash<QByteArray, ValidationRule> rules = {
        {"editTethraItems:",
         [](Window& w, QAction*) {
             // One matching picture in the selection is enough. The data pointer is tested before
             // tethraData() is read through it.
             return anySelected(w, [](const CQVComponent* o) {
                 const auto* picture = dynamic_cast<const CQVPicture*>(o);
                 return picture && o->getClassID() == 6 && picture->getData() &&
                        !picture->getData()->tethraData().isEmpty();
             });
         }},
        {"clipartCollection:",
         [](Window& w, QAction* item) {
             setChecked(item,
                        w._catalogTabView &&
                            w._catalogTabView->selectedIdentifier() == QLatin1String("clipart") &&
                            !w.isSidePanelCollapsed());
             return true;
         }},
        {"smartShapesCollection:",
         [](Window& w, QAction* item) {
             // This state includes the one tested for "clipartCollection:", so with the "smart
             // shapes" sub view open in an expanded panel both items carry a check mark.
             setChecked(item,
                        w._catalogTabView &&
                            w._catalogTabView->selectedIdentifier() == QLatin1String("clipart") &&
                            w._catalogTabView->clipartSubViewWithIdentifier() ==
                                QLatin1String("smart shapes") &&
                            !w.isSidePanelCollapsed());
             return true;
         }},
        {"setZoom:",
         [](Window& w, QAction* item) {
             // The test is needed although setChecked() accepts null, because the tag and text are
             // read from the item before that call.
             if (item)
                 setChecked(item, w.isZoomItemChecked(item->property("tag").toInt(), item->text()));
             return true;
         }},
        {"selectedStepBack:", selectionRule},
        {"selectedStepFront:", selectionRule},
        {"selectedOrderBack:", selectionRule},
        {"selectedOrderFront:", selectionRule},
        {"copy:", selectionRule},
        {"cut:", selectionRule},
        {"delete:", selectionRule},
        {"duplicate:", selectionRule},
        {"selectAll:",
         [](Window& w, QAction*) {
             if (!w.qvView())
                 return false;
             // Only the counts are compared: with 5 current objects and 3 selected the command is
             // enabled, with 5 of 5 or with none at all it is not.
             const std::size_t current = w.qvView()->GetCurrentComponents().size();
             return current > 0 && current != w.qvView()->selection().size();
         }},
        {"sendToOtherLayer:",
         [](Window& w, QAction* item) {
             // The title names the layer the objects would go to, the opposite of the one being
             // edited. It is set before the selection is looked at, so a disabled item reads
             // correctly too.
             setTitle(item, w.editBackgroundMode() ? "Move to Foreground" : "Move to Background");
             return hasSelection(w);
         }},
        // The font manager's changes (Bold, Italic, the font panel) apply
        // to the selected text objects only.
        {"changeFont:", isTextStyleRule},
        {"outline:", isTextStyleRule},
        {"underline:", isTextStyleRule},
        {"useStandardKerning:", isTextStyleRule},
        {"turnOffKerning:", isTextStyleRule},
        {"tightenKerning:", isTextStyleRule},
        {"loosenKerning:", isTextStyleRule},
        {"unscript:", isTextStyleRule},
        {"superscript:", isTextStyleRule},
        {"subscript:", isTextStyleRule},
        {"raiseBaseline:", isTextStyleRule},
        {"lowerBaseline:", isTextStyleRule},
        {"showRuler:",
         [](Window& w, QAction* item) {
             setTitle(item, w.rulersVisible() ? "Hide Rulers" : "Show Rulers");
             return true;
         }},
        {"toggleContinuousSpellChecking:",
         [](Window&, QAction* item) {
             // The check mark follows the preference, but the window itself keeps the item
             // disabled, since its own handler for this command does nothing.
             setChecked(item, CAEnvironment::sharedEnvironment().checkSpellingAsYouTypeOnDefault());
             return false;
         }},
        {"checkSpelling:", hasDictionary},
        {"showGuessPanel:", hasDictionary},
        {"convertTextToImage:",
         [](Window& w, QAction*) {
             return anySelected(w, [](const CQVComponent* o) {
                 return dynamic_cast<const CQVAddressText*>(o) ||
                        dynamic_cast<const CQVTextExt*>(o) || dynamic_cast<const CQVSmartField*>(o);
             });
         }},
        {"selectMasterPageMenu:",
         [](Window& w, QAction* item) {
             const CQVCoreDoc* doc = w.qvDocument();
             if (!item || !w.qvView() || !doc)
                 return true;
             // The selected pages all use one master page ...
             int shared = -2;
             // Here -2 means no page seen yet and -3 means the pages differ. Masters 1, 1 leave 1;
             // masters 1, 2, 2 give 1, then -3, and it stays -3 because a later 2 no longer
             // matches. With no selected pages -2 remains, and the current page alone decides.
             for (int page : w.m_selectedPages) {
                 const int master = doc->getMasterPageIndexForPage(unsigned(page));
                 shared = shared == -2 || shared == master ? master : -3;
             }
             // ... and it is the item's: the current page's, or the master
             // page being edited.
             const int current = w.editMasterPageMode()
                                     ? w.currentSide()
                                     : doc->getMasterPageIndexForPage(unsigned(w.currentSide()));
             const int tag = item->property("tag").toInt();
             // An item's tag is kMasterPageTagBase plus a master page index, so base + 2 is
             // checked when current is 2. While a master page is edited, currentSide() already is
             // that index and needs no lookup.
             setChecked(item, shared != -3 && current == tag - kMasterPageTagBase);
             return true;
         }},
        {"togglePagesPreviewPanel:",
         [](Window& w, QAction* item) {
             // A toolbar button keeps its own label.
             if (item && !qobject_cast<platform::ToolbarItem*>(item))
                 setTitle(item, w.isPagesPreviewPanelVisible() ? "Hide Pages Preview"
                                                               : "Show Pages Preview");
             return true;
         }},
    };
    return rules;
}

// A command that is not registered in m_commands is refused even if the table has a rule for it.
bool CCMainWindowController::validate(const QByteArray& command, QAction* item)
{
    if (!m_commands.contains(command))
        return false;
    // A rule in the table takes precedence over a predicate given to m_commands.add(). value()
    // returns an empty rule for an unknown command, which fails this test and leads to the
    // fallback below.
    if (const ValidationRule rule = validationRules().value(command))
        return rule(*this, item);
    return m_commands.validate(command, item);
}

bool CCMainWindowController::isZoomItemChecked(int tag, const QString& title) const
{
    switch (tag) {
    case 0:
        // Tag 0 marks the percentage items, which are told apart by their text alone. A zoom of
        // 66.7 rounds to 67 and matches only the title "67%", and nothing matches while a fit mode
        // is on.
        return m_fitSizeMode == ZoomFitNone &&
               title == QString::asprintf("%d%%", int(std::lround(zoomPercent())));
    case 1:
        return m_fitSizeMode == ZoomFitWidth;
    case 2:
        return m_fitSizeMode == ZoomFitHeight;
    case 3:
        return m_fitSizeMode == ZoomFitPage;
    default:
        // Other tags count as checked whenever no fit mode is on, whatever the percentage. The
        // "setZoom:" command passes this answer on to setZoomFromItem() for tags other than 0.
        return m_fitSizeMode == ZoomFitNone;
    }
}
