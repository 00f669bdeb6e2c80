// The spelling pass of a document window: object by object, each text
// checking itself and reporting back with "QVNextStepForCheckSpelling" when
// it holds no further misspelt word.

#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/ModelNotifications.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/GuessPanel.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVTextExt.h"
#include "platform/notifications/Notification.h"
#include "platform/ui/SpellChecker.h"
#include "platform/ui/TextEditingView.h"

#include <QApplication>
#include <algorithm>

namespace {

std::function<platform::SpellChecker*()>& spellCheckerProvider()
{
    static std::function<platform::SpellChecker*()> provider;
    return provider;
}

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

void beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

} // namespace

platform::SpellChecker* CCMainWindowController::spellChecker()
{
    return spellCheckerProvider() ? spellCheckerProvider()() : platform::SpellChecker::shared();
}

void CCMainWindowController::setSpellCheckerProvider(
    std::function<platform::SpellChecker*()> provider)
{
    spellCheckerProvider() = std::move(provider);
}

void CCMainWindowController::setBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

std::vector<CQVComponent*> CCMainWindowController::spellingOrder() const
{
    std::vector<CQVComponent*> order;
    const CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return order;
    const int pages = doc->getSidesCount(false);
    for (int side = 0; side < pages; ++side) {
        for (const bool background : {false, true}) {
            for (CQVComponent* object : doc->GetComponents(side, background, false, 0)) {
                if (auto* frame = dynamic_cast<CQVTextExt*>(object)) {
                    // A chain is entered once, at its first frame.
                    if (frame->textExtIndex() > 0)
                        continue;
                    const int count = std::max(frame->textExtCount(), 1);
                    for (int i = 0; i < count; ++i) {
                        CQVTextExt* next = count > 1 ? frame->textExtAtIndex(i) : frame;
                        if (next && std::find(order.begin(), order.end(), next) == order.end())
                            order.push_back(next);
                    }
                } else if (dynamic_cast<CQVAddressText*>(object)) {
                    order.push_back(object);
                }
            }
        }
    }
    return order;
}

CQVComponent*
CCMainWindowController::nextForCheckSpellingAfterComponent(const CQVComponent* object) const
{
    const std::vector<CQVComponent*> order = spellingOrder();
    if (order.empty())
        return nullptr;
    if (!object)
        return order.front();
    const auto it = std::find(order.begin(), order.end(), object);
    if (it == order.end())
        return nullptr;
    return std::next(it) == order.end() ? order.front() : *std::next(it);
}

void CCMainWindowController::checkSpelling()
{
    // Without a dictionary the commands are disabled; a pass is never
    // started that would find every word misspelt or none.
    if (!spellChecker())
        return;
    postQVNextStepForCheckSpelling(nullptr, notificationObject());
}

void CCMainWindowController::handlerQVNextStepForCheckSpelling(
    const platform::Notification& notification)
{
    if (!m_qvView || !qvDocument())
        return;
    const void* checkedAddress =
        platform::Notification::pointerOf(notification.userInfo().value(QStringLiteral("checked")));
    const CQVComponent* checked = nullptr;
    if (checkedAddress) {
        // The address only counts when it is still one of the pass's objects.
        for (CQVComponent* object : spellingOrder()) {
            if (static_cast<const void*>(object) == checkedAddress)
                checked = object;
        }
        if (!checked) {
            // Gone meanwhile: the pass stops, without a beep.
            m_firstCheckSpelling = nullptr;
            return;
        }
    }
    CQVComponent* next = nextForCheckSpellingAfterComponent(checked);
    if (!next)
        return;
    if (next != m_firstCheckSpelling) {
        if (!m_firstCheckSpelling)
            m_firstCheckSpelling = next;
        showSpellingObject(next);
        next->spellCheckingForNextSubComponent();
        if (m_guessPanel)
            m_guessPanel->refresh();
        return;
    }
    // Round the whole document: back where the pass started.
    int side = 0;
    bool isBack = false;
    bool isMaster = false;
    endAnyEditing();
    if (componentLaysOnSide(next, &side, &isBack, &isMaster) && !isMaster) {
        setCurrentSide(side);
        setEditBackgroundMode(isBack);
    }
    deselectAll();
    selectionChanged();
    m_firstCheckSpelling = nullptr;
    if (m_guessPanel)
        m_guessPanel->refresh();
    beep();
}

void CCMainWindowController::showSpellingObject(CQVComponent* object)
{
    // The object is shown where it lies and selected, so that its text is
    // edited in place and its editor reports back for it.
    int side = 0;
    bool isBack = false;
    bool isMaster = false;
    if (componentLaysOnSide(object, &side, &isBack, &isMaster) && !isMaster) {
        if (editMasterPageMode())
            setEditMasterPageMode(false);
        if (side != currentSide())
            setCurrentSide(side);
        if (isBack != editBackgroundMode())
            setEditBackgroundMode(isBack);
    }
    if (!isSelected(object) || m_qvView->selection().size() != 1) {
        endAnyEditing();
        selectOnly(object);
        selectionChanged();
    }
}

platform::TextEditingView* CCMainWindowController::editingTextView() const
{
    // The window's focus stays on the edited text while a panel is in front.
    auto* view = qobject_cast<platform::TextEditingView*>(focusWidget());
    if (view && view->textStorage() && view->isVisible())
        return view;
    for (auto* child : m_docView->findChildren<platform::TextEditingView*>()) {
        if (child->textStorage() && child->isVisible())
            return child;
    }
    return nullptr;
}

void CCMainWindowController::showGuessPanel()
{
    if (!m_guessPanel) {
        GuessPanel::Hooks hooks;
        hooks.editor = [this] { return editingTextView(); };
        hooks.checker = [] { return spellChecker(); };
        hooks.startPass = [this] { checkSpelling(); };
        m_guessPanel = new GuessPanel(std::move(hooks), this);
    }
    m_guessPanel->refresh();
    m_guessPanel->show();
    m_guessPanel->raise();
}
