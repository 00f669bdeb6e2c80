#include "platform/ui/ActionRouter.h"

#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/IResponder.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

const char kCommandProperty[] = "command";

// The line edit that edits for the focus widget, if any.
QLineEdit* fieldOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// Whether the field takes the command (its first refusal).
bool fieldResponds(const QLineEdit* field, const QByteArray& command)
{
    if (command == "undo:")
        return field->isUndoAvailable();
    if (command == "redo:")
        return field->isRedoAvailable();
    return ActionRouter::isFieldEditingCommand(command);
}

bool fieldValidates(const QLineEdit* field, const QByteArray& command)
{
    const bool editable = !field->isReadOnly();
    const bool secret = field->echoMode() != QLineEdit::Normal;
    if (command == "cut:")
        return editable && !secret && field->hasSelectedText();
    if (command == "copy:")
        return !secret && field->hasSelectedText();
    if (command == "paste:" || command == "pasteAsPlainText:") {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return editable && data && data->hasText();
    }
    if (command == "delete:")
        return editable && (field->hasSelectedText() || field->cursorPosition() > 0);
    if (command == "selectAll:")
        return !field->text().isEmpty();
    if (command == "undo:")
        return editable && field->isUndoAvailable();
    if (command == "redo:")
        return editable && field->isRedoAvailable();
    return false;
}

void fieldPerforms(QLineEdit* field, const QByteArray& command)
{
    if (command == "cut:")
        field->cut();
    else if (command == "copy:")
        field->copy();
    else if (command == "paste:" || command == "pasteAsPlainText:")
        field->paste();
    else if (command == "delete:") {
        if (field->hasSelectedText())
            field->del();
        else
            field->backspace();
    } else if (command == "selectAll:")
        field->selectAll();
    else if (command == "undo:")
        field->undo();
    else if (command == "redo:")
        field->redo();
}

} // namespace

ActionRouter::ActionRouter(FrontWindowTracker* tracker, QObject* parent)
    : QObject(parent), m_tracker(tracker ? tracker : FrontWindowTracker::shared())
{
    connect(m_tracker, &FrontWindowTracker::frontChanged, this,
            &ActionRouter::setNeedsValidation);
    connect(qApp, &QApplication::focusChanged, this, &ActionRouter::setNeedsValidation);
}

ActionRouter::~ActionRouter() = default;

ActionRouter* ActionRouter::shared()
{
    static QPointer<ActionRouter> router;
    if (!router)
        router = new ActionRouter(FrontWindowTracker::shared(), qApp);
    return router;
}

QByteArray ActionRouter::commandOf(const QObject* item)
{
    return item ? item->property(kCommandProperty).toByteArray() : QByteArray();
}

void ActionRouter::setCommand(QAction* item, const QByteArray& command)
{
    if (item)
        item->setProperty(kCommandProperty, command);
}

bool ActionRouter::isFieldEditingCommand(const QByteArray& command)
{
    static const QByteArray commands[] = {"cut:",    "copy:",      "paste:", "pasteAsPlainText:",
                                          "delete:", "selectAll:", "undo:",  "redo:"};
    return std::find(std::begin(commands), std::end(commands), command) != std::end(commands);
}

void ActionRouter::setResponder(QObject* object, IResponder* responder)
{
    if (!object)
        return;
    if (!responder) {
        m_responders.remove(object);
        return;
    }
    if (!m_responders.contains(object))
        connect(object, &QObject::destroyed, this,
                [this, object] { m_responders.remove(object); });
    m_responders.insert(object, responder);
}

IResponder* ActionRouter::responderFor(QObject* object) const
{
    if (!object)
        return nullptr;
    if (IResponder* registered = m_responders.value(object))
        return registered;
    return dynamic_cast<IResponder*>(object);
}

void ActionRouter::setApplicationResponder(QObject* object)
{
    m_application = object;
    setNeedsValidation();
}

void ActionRouter::route(QAction* item)
{
    if (!item || commandOf(item).isEmpty())
        return;
    if (item->property("plenwickRouted").toBool())
        return;
    item->setProperty("plenwickRouted", true);
    m_items.append(item);
    connect(item, &QAction::triggered, this, [this, item] { perform(commandOf(item), item); });
    setNeedsValidation();
}

void ActionRouter::routeMenu(QMenu* menu)
{
    if (!menu)
        return;
    if (!menu->property("plenwickRoutedMenu").toBool()) {
        menu->setProperty("plenwickRoutedMenu", true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
    }
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu())
            routeMenu(submenu);
        else
            route(item);
    }
}

void ActionRouter::appendWithSuccessors(std::vector<QObject*>& chain, QObject* object) const
{
    // The successors of a responder, each once (a loop of next responders
    // ends at the first repetition).
    while (object && std::find(chain.begin(), chain.end(), object) == chain.end()) {
        chain.push_back(object);
        IResponder* responder = responderFor(object);
        object = responder ? responder->nextResponder() : nullptr;
    }
}

void ActionRouter::appendWindowChain(std::vector<QObject*>& chain, QWidget* start) const
{
    QWidget* top = nullptr;
    for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
        if (widget->isWindow()) {
            top = widget;
            break;
        }
        if (std::find(chain.begin(), chain.end(), widget) == chain.end())
            chain.push_back(widget);
    }
    if (!top)
        return;
    appendWithSuccessors(chain, top);
    if (m_tracker)
        appendWithSuccessors(chain, m_tracker->controllerOf(top));
}

std::vector<QObject*> ActionRouter::responderChain() const
{
    std::vector<QObject*> chain;
    QWidget* focus = QApplication::focusWidget();
    QWidget* keyWindow = focus ? focus->window() : QApplication::activeWindow();
    appendWindowChain(chain, focus ? focus : keyWindow);
    QWidget* front = m_tracker ? m_tracker->frontWindow() : nullptr;
    if (front && front != keyWindow) {
        QWidget* start = front->focusWidget();
        appendWindowChain(chain, start ? start : front);
    }
    appendWithSuccessors(chain, m_application);
    return chain;
}

ActionRouter::Target ActionRouter::findTarget(const QByteArray& command,
                                              const std::vector<QObject*>& chain) const
{
    Target target;
    if (command.isEmpty())
        return target;
    if (isFieldEditingCommand(command)) {
        QLineEdit* field = fieldOf(QApplication::focusWidget());
        if (field && fieldResponds(field, command)) {
            target.object = field;
            target.field = field;
            return target;
        }
    }
    for (QObject* object : chain) {
        IResponder* responder = responderFor(object);
        if (responder && responder->respondsToCommand(command)) {
            target.object = object;
            target.responder = responder;
            return target;
        }
    }
    return target;
}

bool ActionRouter::validateTarget(const Target& target, const QByteArray& command,
                                  QAction* item) const
{
    if (target.field)
        return fieldValidates(target.field, command);
    if (target.responder)
        return target.responder->validateCommand(command, item);
    return false;
}

QObject* ActionRouter::targetForCommand(const QByteArray& command) const
{
    return findTarget(command, responderChain()).object;
}

bool ActionRouter::validate(const QByteArray& command, QAction* item) const
{
    return validateTarget(findTarget(command, responderChain()), command, item);
}

bool ActionRouter::perform(const QByteArray& command, QObject* sender)
{
    const Target target = findTarget(command, responderChain());
    auto* item = qobject_cast<QAction*>(sender);
    if (!validateTarget(target, command, item)) {
        if (item && commandOf(item) == command)
            item->setEnabled(false);
        return false;
    }
    if (target.field)
        fieldPerforms(target.field, command);
    else
        target.responder->performCommand(command, sender);
    setNeedsValidation();
    return true;
}

void ActionRouter::validateItem(QAction* item, const std::vector<QObject*>& chain)
{
    const QByteArray command = commandOf(item);
    if (command.isEmpty())
        return;
    item->setEnabled(validateTarget(findTarget(command, chain), command, item));
}

void ActionRouter::validateItem(QAction* item)
{
    if (item)
        validateItem(item, responderChain());
}

void ActionRouter::validateMenu(QMenu* menu)
{
    if (!menu)
        return;
    const std::vector<QObject*> chain = responderChain();
    for (QAction* item : menu->actions())
        if (!item->menu())
            validateItem(item, chain);
}

void ActionRouter::validateAll()
{
    m_validationQueued = false;
    m_items.removeAll(QPointer<QAction>());
    const std::vector<QObject*> chain = responderChain();
    for (const QPointer<QAction>& item : std::as_const(m_items))
        if (item)
            validateItem(item, chain);
    emit validatedAll();
}

void ActionRouter::setNeedsValidation()
{
    if (m_validationQueued)
        return;
    m_validationQueued = true;
    QTimer::singleShot(0, this, &ActionRouter::validateAll);
}

} // namespace platform
