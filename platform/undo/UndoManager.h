#pragma once

// The undo history of one document.
//
// An edit registers its inverse as a closure. Registrations are collected in
// groups, and undo runs the inverses of the last group in reverse order:
//
// - Grouping by event (on by default): the first registration while no group
//   is open opens a group, which closes when control returns to the event
//   loop, so everything one event does is one step. Explicit groups
//   (beginUndoGrouping/endUndoGrouping) nest inside it and do not split it.
// - An inverse that registers its own inverse while it is undone makes the
//   redo step; one that registers while it is redone makes the undo step
//   again. A new edit (not undoing or redoing) clears the redo steps.
// - Action names belong to the step being built (or, when none is open, the
//   last step); setActionNameOnlyIfEmpty keeps a name already chosen and does
//   nothing while undoing or redoing.
// - Registration can be disabled with a counter (see UndoRegistrationGuard);
//   while disabled, registrations are dropped.
// - changeCount() is the platform's count for the document's edited state:
//   +1 for each completed step, -1 for each undo, +1 for each redo. isClean()
//   answers whether the document is back at the state marked with markClean(),
//   which also stays right when a new edit throws the marked state away.
//
// Main thread only.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace platform {

class UndoManager : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Records the inverse of a change just made (or, while undoing, of the
    // change the undo made).
    void registerUndo(Action inverse);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return m_level; }
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool on) { m_groupsByEvent = on; }

    bool canUndo() const;
    bool canRedo() const;
    // An open group at grouping level 1 is closed first; with nested groups
    // still open nothing happens.
    void undo();
    void redo();
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    void setActionName(const QString& name);
    void setActionNameOnlyIfEmpty(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo" or "Undo <name>", "Redo" or "Redo <name>", from the "cc" table.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disabled == 0; }

    // Forgets every step, the open group included.
    void removeAllActions();

    qint64 changeCount() const { return m_changeCount; }
    void markClean();
    bool isClean() const;

signals:
    // Something a menu shows changed: whether undo or redo is possible, their
    // names, the change count or the clean state.
    void stateChanged();
    void cleanChanged(bool clean);
    void didUndo();
    void didRedo();
    void willCloseUndoGroup();

protected:
    void customEvent(QEvent* event) override;

private:
    struct Group
    {
        QString name;
        std::vector<Action> actions;
    };

    struct MenuState
    {
        bool canUndo = false;
        bool canRedo = false;
        QString undoName;
        QString redoName;
        qint64 changeCount = 0;
        bool clean = true;
        bool operator==(const MenuState&) const = default;
    };

    void openGroup();
    void closeTopGroup();
    void clearRedo();
    void runGroup(Group group, bool undoing);
    qsizetype currentPosition() const;
    MenuState menuState() const;
    void announce();

    std::vector<Group> m_undoStack;
    std::vector<Group> m_redoStack;
    Group m_open;                // the group being built while m_level > 0
    Group* m_building = nullptr; // the group that undo or redo fills
    int m_level = 0;
    int m_innerLevel = 0; // groups that undo or redo actions open
    int m_disabled = 0;
    bool m_groupsByEvent = true;
    bool m_closeRequested = false;
    bool m_undoing = false;
    bool m_redoing = false;
    qint64 m_changeCount = 0;
    qsizetype m_cleanPosition = 0; // -1: the clean state can no longer be reached
    MenuState m_announced;
};

} // namespace platform
