// The document window's side of smart fields: the commands and the key that
// open the smart-field editor, which a library above the window provides.

#include "canvas/CQVCoreView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVComponent.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/PropertyTable.h"

using platform::kvc::BindingMarker;
using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

namespace {

constexpr int kSmartFieldClass = 18;
constexpr int kDateTimeCategory = 129;
constexpr int kPagesCategory = 133;

// One hook serves all windows. As a function-local static it is built at the first call, so it can
// be set even while other static objects are still being constructed.
CCMainWindowController::SmartFieldEditorOpener& opener()
{
    static CCMainWindowController::SmartFieldEditorOpener hook;
    return hook;
}

} // namespace

void CCMainWindowController::setSmartFieldEditorOpener(SmartFieldEditorOpener hook)
{
    opener() = std::move(hook);
}

bool CCMainWindowController::hasSmartFieldEditorOpener()
{
    return bool(opener());
}

// Reading the key only answers whether the editor can open for the selection: a marker means no,
// an empty QVariant means yes and carries nothing else.
QVariant CCMainWindowController::openSmartFieldEditor() const
{
    if (!opener() || !m_qvView)
        return BindingMarker::notApplicable();
    const auto& selection = m_qvView->selection();
    // The size is tested first because front() of an empty selection is undefined, and the null
    // test must come before getClassID().
    if (selection.size() != 1 || !selection.front() || selection.front()->getClassID() != kSmartFieldClass)
        return BindingMarker::notApplicable();
    return QVariant();
}

void CCMainWindowController::setOpenSmartFieldEditor()
{
    // Anything but a marker proves that the hook, the view and exactly one non-null smart field
    // are there, so the lines below use them untested.
    if (BindingMarker::isMarker(openSmartFieldEditor()))
        return;
    CQVComponent* field = m_qvView->selection().front();
    opener()(*this, field, int(field->GetTextCategory()));
}

void CCMainWindowController::openSmartFieldEditorForDateTime()
{
    // No field is passed here, so the fixed category takes the place of the one a selected field
    // would supply.
    if (opener() && m_qvView)
        opener()(*this, nullptr, kDateTimeCategory);
}

void CCMainWindowController::openSmartFieldEditorForPages()
{
    if (opener() && m_qvView)
        opener()(*this, nullptr, kPagesCategory);
}

void CCMainWindowController::addSmartFieldCommands()
{
    // validationRules() has no entry for these two commands, so validate() leaves them to
    // m_commands, which was given this predicate.
    const auto canOpen = [this](QAction*) {
        return m_qvView != nullptr && hasSmartFieldEditorOpener();
    };
    m_commands.add(
        "openSmartFieldEditorForDateTime", [this](QObject*) { openSmartFieldEditorForDateTime(); },
        canOpen);
    m_commands.add(
        "openSmartFieldEditorForPages", [this](QObject*) { openSmartFieldEditorForPages(); },
        canOpen);
}

void CCMainWindowController::addSmartFieldKeys(PropertyTable& table)
{
    // The cast is unchecked, so the table may only be used with MainWindowKeys hosts. Their window
    // can be null, which both accessors test.
    const auto windowOf = [](const PropertyHost& host) -> CCMainWindowController* {
        return static_cast<const MainWindowKeys&>(host).window();
    };
    table.add(
        QStringLiteral("openSmartFieldEditor"),
        [windowOf](const PropertyHost& h) {
            const CCMainWindowController* w = windowOf(h);
            return w ? w->openSmartFieldEditor() : BindingMarker::notApplicable();
        },
        [windowOf](PropertyHost& h, const QVariant&) {
            // The written value is ignored: any write asks for the editor.
            if (CCMainWindowController* w = windowOf(h))
                w->setOpenSmartFieldEditor();
        });
}
