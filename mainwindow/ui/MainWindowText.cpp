// The text style commands of the Format menu and the colour panel, as the
// document window applies them to the selected objects.

#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CDocView.h"
#include "foundation/IArrayController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/GuessPanel.h"
#include "mainwindow/ui/TextEditorResponder.h"
#include "drawing/ModelNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/notifications/NotificationQueue.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/TextEditingView.h"
#include "text/ui/IInspectorColorState.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QMenu>

using platform::kvc::KeyValueCoding;

namespace {

// The commands that set one key of the selected objects to a fixed value.
struct TextStyleCommand
{
    const char* command;
    const char* key;
    QVariant (*value)();
};

QVariant yes()
{
    return QVariant(true);
}
QVariant zero()
{
    return QVariant(qint64(0));
}
QVariant up4()
{
    return QVariant(qint64(4));
}
QVariant down4()
{
    return QVariant(qint64(-4));
}
QVariant up1()
{
    return QVariant(qint64(1));
}
QVariant down1()
{
    return QVariant(qint64(-1));
}

const TextStyleCommand kTextStyleCommands[] = {
    {"outline:", "textOutline", yes},
    {"underline:", "textUnderline", yes},
    {"useStandardKerning:", "textBetweenCharecter", zero},
    {"turnOffKerning:", "textBetweenCharecter", zero},
    {"tightenKerning:", "textTightenKerning", yes},
    {"loosenKerning:", "textLoosenKerning", yes},
    {"unscript:", "textBaseline", zero},
    {"superscript:", "textChangeBaseline", up4},
    {"subscript:", "textChangeBaseline", down4},
    {"raiseBaseline:", "textChangeBaseline", up1},
    {"lowerBaseline:", "textChangeBaseline", down1},
};

bool inspectorTakesColour()
{
    const IInspectorColorState* inspector = IInspectorColorState::shared();
    return inspector && inspector->isActiveColor();
}

} // namespace

void CCMainWindowController::addTextCommands()
{
    for (const TextStyleCommand& entry : kTextStyleCommands) {
        const QString key = QString::fromLatin1(entry.key);
        const auto value = entry.value;
        m_commands.add(entry.command,
                       [this, key, value](QObject*) { setSelectedComponentsValue(key, value()); });
    }
    m_commands.add("changeFont:", [this](QObject* sender) { changeFont(sender); });
    m_commands.add("addFontTrait:", [this](QObject* sender) { addFontTrait(sender); });
    m_commands.add("checkSpelling:", [this](QObject*) { checkSpelling(); });
    m_commands.add("showGuessPanel:", [this](QObject*) { showGuessPanel(); });
    // The item only shows the preference here; a text view that edits
    // takes the command itself.
    m_commands.add("toggleContinuousSpellChecking:", [](QObject*) {});
    m_commands.add("changeColor:", [this](QObject* sender) { changeColor(sender); });
    m_commands.add("setZoom:", [this](QObject* sender) {
        const auto* item = qobject_cast<QAction*>(sender);
        if (!item)
            return;
        const int tag = item->property("tag").toInt();
        setZoomFromItem(tag, item->text(), tag != 0 && isZoomItemChecked(tag, item->text()));
    });

    // The window's own colour well, in no window: through it the colour
    // panel shows the selected object's colour; while it is active the
    // panel's colours come back through it.
    m_defaultColorWell = new platform::ColorWell(this);
    connect(m_defaultColorWell, &platform::ColorWell::colorPicked, this,
            [this](const QColor& color) { applyPanelColor(color); });

    // A text view of this window that takes the keyboard answers the text
    // commands it has before the window does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        auto* view = qobject_cast<platform::TextEditingView*>(now);
        if (view && view->window() == this)
            TextEditorResponder::attach(view);
    });

    // The percentages of the canvas's zoom pop-up show which one is current.
    if (QMenu* zoomMenu = m_scrollView ? m_scrollView->zoomMenu() : nullptr) {
        connect(zoomMenu, &QMenu::aboutToShow, this, [this, zoomMenu] {
            for (QAction* item : zoomMenu->actions()) {
                if (!item->isSeparator() && !item->text().isEmpty() &&
                    item->property("tag").toInt() == 0)
                    validationRules().value("setZoom:")(*this, item);
            }
        });
    }
}

// ---- Text styles --------------------------------------------------------------------

void CCMainWindowController::setSelectedComponentsValue(const QString& key, const QVariant& value)
{
    if (!m_arrContr)
        return;
    m_arrContr->setValueForKeyPath(value, QStringLiteral("selectedObjects.") + key);
    canvasNeedsDisplay();
    m_docView->update();
}

void CCMainWindowController::changeFont(QObject* sender)
{
    auto* manager = qobject_cast<platform::FontManager*>(sender);
    if (!manager)
        manager = platform::FontManager::sharedFontManager();
    setSelectedComponentsValue(QStringLiteral("textFont"),
                               QVariant(manager->convertFont(manager->selectedFont())));
}

void CCMainWindowController::addFontTrait(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    // The wrapper toggles the trait from the current font; the value is
    // only the sender.
    if (tag == platform::FontManager::ItalicTrait)
        setSelectedComponentsValue(QStringLiteral("textItalic"), QVariant(true));
    else if (tag == platform::FontManager::BoldTrait)
        setSelectedComponentsValue(QStringLiteral("textBold"), QVariant(true));
}

void CCMainWindowController::updateDefaultFont()
{
    if (CQVCoreDoc* doc = qvDocument())
        doc->getDefText().SetFont(CCEnvironment::defaultFont());
}

// ---- Colour panel ---------------------------------------------------------------------

void CCMainWindowController::changeColor(QObject* sender)
{
    auto* panel = qobject_cast<platform::ColorPanel*>(sender);
    if (!panel)
        panel = platform::ColorPanel::shared();
    applyPanelColor(panel->color());
}

void CCMainWindowController::applyPanelColor(const QColor& color)
{
    if (inspectorTakesColour() || !isVisible() || !m_qvView || !color.isValid())
        return;
    const ComponentList responding = selectedComponents();
    if (responding.size() != 1 && m_defaultColorWell->isActive())
        return;
    if (responding.empty())
        return;
    // One edit of all of them: the selection controller brackets it for
    // the groups the objects belong to.
    setSelectedComponentsValue(QStringLiteral("fillDefaultColor"), QVariant(color));
}

void CCMainWindowController::updateColorPanel()
{
    platform::ColorPanel* panel = platform::ColorPanel::shared();
    if (!m_qvView || !panel->isVisible() || ITextEditingWindow::mainWindow() != this ||
        inspectorTakesColour())
        return;
    const ComponentList responding = selectedComponents();
    CQVComponent* only = responding.size() == 1 ? responding.front() : nullptr;
    if (only && !dynamic_cast<CQVGroup*>(only) && !only->isEditing()) {
        const QVariantList wrappers = wrappersOfObjects({only});
        const QVariant colour =
            wrappers.isEmpty()
                ? QVariant()
                : KeyValueCoding::valueForKey(wrappers.front(), QStringLiteral("fillDefaultColor"));
        if (colour.metaType() == QMetaType::fromType<QColor>() &&
            colour.value<QColor>().isValid()) {
            m_defaultColorWell->setColor(colour.value<QColor>());
            m_defaultColorWell->activate();
        }
        return;
    }
    // None, several, a group or a text being edited: the panel shows the
    // well's colour and its later colours go along the command chain.
    if (!responding.empty() && responding.front()->isEditing())
        m_defaultColorWell->setColor(QColor::fromRgbF(0, 0, 0, 1));
    m_defaultColorWell->activate();
    m_defaultColorWell->deactivate();
}

// ---- What the page objects' wrappers send ------------------------------------------------

void CCMainWindowController::sendAction(const QString& action)
{
    const QByteArray command = action.toLatin1();
    platform::ActionRouter* router = platform::ActionRouter::shared();
    // The wrapper's own window answers, even while a panel is in front:
    // first the text it edits, then the window itself.
    if (platform::TextEditingView* view = editingTextView()) {
        TextEditorResponder::attach(view);
        if (platform::IResponder* editor = router->responderFor(view);
            editor && editor->respondsToCommand(command)) {
            if (editor->validateCommand(command, nullptr))
                editor->performCommand(command, nullptr);
            return;
        }
    }
    if (respondsToCommand(command)) {
        if (validateCommand(command, nullptr))
            performCommand(command, nullptr);
        return;
    }
    router->perform(command, nullptr);
}

void CCMainWindowController::sendActionWithArgument(const QString& action,
                                                    const QVariant& argument)
{
    platform::TextEditingView* view = editingTextView();
    if (!view)
        return;
    if (action == QLatin1String("changeColor:"))
        view->changeColor(argument.value<QColor>());
    else if (action == QLatin1String("modifyFontViaPanel:"))
        view->changeFontOfSelection(argument.value<QFont>());
    else if (action == QLatin1String("modifyFont:")) {
        // The tags of the font manager's size items: 3 bigger, 4 smaller.
        const qint64 tag = argument.toLongLong();
        if (tag == 3 || tag == 4)
            view->changeFontSizeBy(tag == 3 ? 1.0 : -1.0);
    } else {
        qWarning() << "The edited text takes no" << action;
    }
    m_docView->update();
}

void CCMainWindowController::postDocViewBoundsMayBeChanged()
{
    ::postDocViewBoundsMayBeChanged(notificationObject(), platform::NotificationQueue::PostNow);
}
