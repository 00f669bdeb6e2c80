#include "platform/undo/UndoManager.h"

#include "platform/strings/StringTable.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtDebug>

namespace platform {
namespace {

QEvent::Type closeGroupEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QString menuTitle(const QString& verb, const QString& name)
{
    const QString title = localized(QStringLiteral("cc"), verb);
    return name.isEmpty() ? title : title + u' ' + name;
}

} // namespace

UndoManager::UndoManager(QObject* parent) : QObject(parent)
{
    m_announced = menuState();
}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(Action inverse)
{
    if (!inverse || m_disabled > 0)
        return;
    if (m_undoing || m_redoing) {
        m_building->actions.push_back(std::move(inverse));
        return;
    }
    if (m_level == 0) {
        if (!m_groupsByEvent) {
            qWarning() << "UndoManager: an undo action was registered outside a group;"
                          " it becomes a step of its own";
            clearRedo();
            m_undoStack.push_back(Group{QString(), {std::move(inverse)}});
            ++m_changeCount;
            announce();
            return;
        }
        openGroup();
    }
    clearRedo();
    m_open.actions.push_back(std::move(inverse));
    announce();
}

void UndoManager::beginUndoGrouping()
{
    if (m_undoing || m_redoing) {
        ++m_innerLevel;
        return;
    }
    if (m_level == 0) {
        // With grouping by event, explicit groups nest in the event's group.
        openGroup();
        if (!m_groupsByEvent)
            return;
    }
    ++m_level;
}

void UndoManager::endUndoGrouping()
{
    if (m_undoing || m_redoing) {
        if (m_innerLevel > 0)
            --m_innerLevel;
        else
            qWarning() << "UndoManager: endUndoGrouping without a matching beginUndoGrouping";
        return;
    }
    if (m_level == 0) {
        qWarning() << "UndoManager: endUndoGrouping without an open group";
        return;
    }
    emit willCloseUndoGroup();
    if (m_level == 1)
        closeTopGroup();
    else
        --m_level;
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.empty() || (m_level > 0 && !m_open.actions.empty());
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    if (m_undoing || m_redoing) {
        qWarning() << "UndoManager: undo while undoing or redoing is ignored";
        return;
    }
    if (m_level > 1) {
        qWarning() << "UndoManager: undo is not possible while nested undo groups are open";
        return;
    }
    if (m_level == 1) {
        emit willCloseUndoGroup();
        closeTopGroup();
    }
    if (m_undoStack.empty())
        return;
    Group group = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    runGroup(std::move(group), true);
}

void UndoManager::redo()
{
    if (m_undoing || m_redoing) {
        qWarning() << "UndoManager: redo while undoing or redoing is ignored";
        return;
    }
    if (m_level > 1) {
        qWarning() << "UndoManager: redo is not possible while nested undo groups are open";
        return;
    }
    if (m_level == 1) {
        emit willCloseUndoGroup();
        closeTopGroup();
    }
    if (m_redoStack.empty())
        return;
    Group group = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    runGroup(std::move(group), false);
}

void UndoManager::runGroup(Group group, bool undoing)
{
    Group built;
    built.name = group.name;
    m_building = &built;
    (undoing ? m_undoing : m_redoing) = true;

    // Whatever an action throws, the manager must leave the undoing state
    // and keep the inverses registered so far.
    auto finish = [&] {
        m_building = nullptr;
        m_undoing = m_redoing = false;
        m_innerLevel = 0;
        if (undoing) {
            --m_changeCount;
            if (!built.actions.empty())
                m_redoStack.push_back(std::move(built));
            else if (m_cleanPosition > qsizetype(m_undoStack.size()))
                m_cleanPosition = -1; // the redo steps no longer line up with the states
        } else {
            ++m_changeCount;
            if (!built.actions.empty())
                m_undoStack.push_back(std::move(built));
            else if (m_cleanPosition >= qsizetype(m_undoStack.size()))
                m_cleanPosition = -1;
        }
    };
    try {
        for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
            (*it)();
    } catch (...) {
        finish();
        announce();
        throw;
    }
    finish();
    if (undoing)
        emit didUndo();
    else
        emit didRedo();
    announce();
}

void UndoManager::setActionName(const QString& name)
{
    if (m_undoing || m_redoing) {
        m_building->name = name;
        return;
    }
    if (m_level > 0)
        m_open.name = name;
    else if (!m_undoStack.empty())
        m_undoStack.back().name = name;
    announce();
}

void UndoManager::setActionNameOnlyIfEmpty(const QString& name)
{
    if (m_undoing || m_redoing || !undoActionName().isEmpty())
        return;
    setActionName(name);
}

QString UndoManager::undoActionName() const
{
    if (m_level > 0)
        return m_open.name;
    return m_undoStack.empty() ? QString() : m_undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().name;
}

QString UndoManager::undoMenuItemTitle() const
{
    return menuTitle(QStringLiteral("Undo"), undoActionName());
}

QString UndoManager::redoMenuItemTitle() const
{
    return menuTitle(QStringLiteral("Redo"), redoActionName());
}

void UndoManager::disableUndoRegistration()
{
    ++m_disabled;
}

void UndoManager::enableUndoRegistration()
{
    if (m_disabled == 0) {
        qWarning() << "UndoManager: enableUndoRegistration without a matching disable";
        return;
    }
    --m_disabled;
}

void UndoManager::removeAllActions()
{
    const bool clean = isClean();
    m_undoStack.clear();
    m_redoStack.clear();
    m_open = Group();
    m_level = 0;
    m_cleanPosition = clean ? 0 : -1;
    announce();
}

void UndoManager::markClean()
{
    m_cleanPosition = currentPosition();
    announce();
}

bool UndoManager::isClean() const
{
    return m_cleanPosition == currentPosition();
}

void UndoManager::customEvent(QEvent* event)
{
    if (event->type() != closeGroupEventType()) {
        QObject::customEvent(event);
        return;
    }
    m_closeRequested = false;
    if (m_undoing || m_redoing) {
        // An action ran a nested event loop; close after it is done.
        m_closeRequested = true;
        QCoreApplication::postEvent(this, new QEvent(closeGroupEventType()));
        return;
    }
    if (m_level == 0)
        return;
    if (m_level > 1) {
        qWarning() << "UndoManager: undo groups left open at the end of an event:" << m_level - 1
                   << "- closing them";
        while (m_level > 1) {
            emit willCloseUndoGroup();
            --m_level;
        }
    }
    emit willCloseUndoGroup();
    closeTopGroup();
}

void UndoManager::openGroup()
{
    m_open = Group();
    m_level = 1;
    if (m_groupsByEvent && !m_closeRequested) {
        m_closeRequested = true;
        QCoreApplication::postEvent(this, new QEvent(closeGroupEventType()));
    }
}

void UndoManager::closeTopGroup()
{
    m_level = 0;
    Group group = std::move(m_open);
    m_open = Group();
    if (!group.actions.empty()) {
        m_undoStack.push_back(std::move(group));
        ++m_changeCount;
    }
    announce();
}

void UndoManager::clearRedo()
{
    if (m_redoStack.empty())
        return;
    // The states the redo steps led to are gone, the marked one among them.
    if (m_cleanPosition > qsizetype(m_undoStack.size()))
        m_cleanPosition = -1;
    m_redoStack.clear();
}

qsizetype UndoManager::currentPosition() const
{
    return qsizetype(m_undoStack.size()) + (m_level > 0 && !m_open.actions.empty() ? 1 : 0);
}

UndoManager::MenuState UndoManager::menuState() const
{
    return MenuState{canUndo(),        canRedo(),     undoActionName(),
                     redoActionName(), m_changeCount, isClean()};
}

void UndoManager::announce()
{
    const MenuState state = menuState();
    if (state == m_announced)
        return;
    const bool cleanFlipped = state.clean != m_announced.clean;
    m_announced = state;
    emit stateChanged();
    if (cleanFlipped)
        emit cleanChanged(state.clean);
}

} // namespace platform
