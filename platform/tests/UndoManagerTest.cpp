#include "platform/undo/UndoManager.h"

#include "platform/strings/StringTable.h"
#include "platform/undo/UndoRegistrationGuard.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::UndoManager;
using platform::UndoRegistrationGuard;

namespace {

// A model value with an undoable setter written the way the wrappers write
// theirs: register the inverse with the old value, then change.
class Property
{
public:
    Property(UndoManager& undo, int value = 0) : m_undo(undo), m_value(value) {}

    void set(int value, const QString& actionName = QString())
    {
        const int old = m_value;
        m_undo.registerUndo([this, old] { set(old); });
        m_value = value;
        if (!actionName.isEmpty())
            m_undo.setActionName(actionName);
    }
    int value() const { return m_value; }

private:
    UndoManager& m_undo;
    int m_value;
};

// Ends the current event-loop turn, which closes the turn's undo group.
void endTurn()
{
    QCoreApplication::processEvents();
}

} // namespace

TEST(UndoManagerTest, UndoAndRedoFollowMixedSequences)
{
    UndoManager undo;
    Property p(undo);
    p.set(1);
    endTurn();
    p.set(2);
    endTurn();
    p.set(3);
    endTurn();

    undo.undo();
    EXPECT_EQ(p.value(), 2);
    undo.undo();
    EXPECT_EQ(p.value(), 1);
    undo.redo();
    EXPECT_EQ(p.value(), 2);
    undo.undo();
    undo.undo();
    EXPECT_EQ(p.value(), 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());
    undo.undo(); // nothing left: no effect
    EXPECT_EQ(p.value(), 0);

    undo.redo();
    undo.redo();
    undo.redo();
    EXPECT_EQ(p.value(), 3);
    EXPECT_FALSE(undo.canRedo());

    // A new edit after undoing throws the redo steps away.
    undo.undo();
    undo.undo();
    EXPECT_EQ(p.value(), 1);
    p.set(7);
    endTurn();
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_EQ(p.value(), 1);
    undo.redo();
    EXPECT_EQ(p.value(), 7);
}

TEST(UndoManagerTest, EachEventLoopTurnIsOneStep)
{
    UndoManager undo;
    Property a(undo), b(undo);
    a.set(1);
    b.set(1);
    a.set(2);
    EXPECT_EQ(undo.groupingLevel(), 1);
    endTurn();
    EXPECT_EQ(undo.groupingLevel(), 0);
    b.set(5);
    endTurn();

    undo.undo(); // the second turn only
    EXPECT_EQ(a.value(), 2);
    EXPECT_EQ(b.value(), 1);
    undo.undo(); // the whole first turn, in reverse order
    EXPECT_EQ(a.value(), 0);
    EXPECT_EQ(b.value(), 0);
    EXPECT_FALSE(undo.canUndo());

    undo.redo();
    EXPECT_EQ(a.value(), 2);
    EXPECT_EQ(b.value(), 1);

    // Undo in the same turn as an edit closes the turn's group first.
    b.set(9);
    undo.undo();
    EXPECT_EQ(b.value(), 1);
    endTurn();
    EXPECT_TRUE(undo.canRedo());
}

TEST(UndoManagerTest, ExplicitGroupsNestInTheTurnsGroup)
{
    UndoManager undo;
    Property p(undo);
    QSignalSpy willClose(&undo, &UndoManager::willCloseUndoGroup);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    p.set(1);
    undo.beginUndoGrouping();
    p.set(2);
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 1);
    p.set(3);
    endTurn();
    EXPECT_EQ(willClose.count(), 3);

    undo.undo();
    EXPECT_EQ(p.value(), 0);

    // Undo refuses to cut through open nested groups.
    undo.redo();
    undo.beginUndoGrouping();
    p.set(4);
    undo.undo();
    EXPECT_EQ(p.value(), 4);
    undo.endUndoGrouping();
    undo.undo();
    EXPECT_EQ(p.value(), 3);

    // Groups left open at the end of a turn are closed with it.
    undo.beginUndoGrouping();
    p.set(5);
    endTurn();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(p.value(), 3);
}

TEST(UndoManagerTest, WithoutGroupingByEventGroupsAreExplicit)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Property p(undo);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 1);
    p.set(1);
    p.set(2);
    endTurn();
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.endUndoGrouping();
    p.set(3); // outside a group: a step of its own
    undo.undo();
    EXPECT_EQ(p.value(), 2);
    undo.undo();
    EXPECT_EQ(p.value(), 0);
}

TEST(UndoManagerTest, UndoingAndRedoingAreVisibleToTheActions)
{
    UndoManager undo;
    std::vector<std::pair<bool, bool>> states;
    std::function<void()> step = [&] {
        states.emplace_back(undo.isUndoing(), undo.isRedoing());
        undo.registerUndo(step);
    };
    undo.registerUndo(step);
    endTurn();
    undo.undo();
    undo.redo();
    undo.undo();
    EXPECT_EQ(states,
              (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, false}}));
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_FALSE(undo.isRedoing());
    // Registrations made while undoing did not open a group of the turn.
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST(UndoManagerTest, ActionNamesAndMenuTitles)
{
    const QString savedFolder = platform::StringTable::folder();
    platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));

    UndoManager undo;
    Property p(undo);
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));

    // Plain names replace: the last one of a step wins.
    p.set(1, QStringLiteral("Move"));
    undo.setActionName(QStringLiteral("Change Size"));
    endTurn();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Size"));

    // "Only if empty" keeps the first name of the step.
    p.set(2);
    undo.setActionNameOnlyIfEmpty(QStringLiteral("CONNECT_TEXT_EXT"));
    undo.setActionNameOnlyIfEmpty(QStringLiteral("Delete"));
    endTurn();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("CONNECT_TEXT_EXT"));
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo CONNECT_TEXT_EXT"));

    // The redo step carries the name of the step undone; while undoing or
    // redoing "only if empty" changes nothing, even for a step without name.
    std::function<void()> unnamed = [&] {
        undo.setActionNameOnlyIfEmpty(QStringLiteral("Hyphenation"));
        undo.registerUndo(unnamed);
    };
    undo.registerUndo(unnamed);
    endTurn();
    EXPECT_EQ(undo.undoActionName(), QString());
    undo.undo();
    EXPECT_EQ(undo.redoActionName(), QString());
    undo.redo();
    EXPECT_EQ(undo.undoActionName(), QString());
    undo.undo();
    undo.undo();
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("CONNECT_TEXT_EXT"));
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo CONNECT_TEXT_EXT"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Size"));

    platform::StringTable::setFolder(savedFolder);
}

TEST(UndoManagerTest, DisabledRegistrationIsCountedAndDropsActions)
{
    UndoManager undo;
    Property p(undo);
    {
        UndoRegistrationGuard outer(&undo);
        {
            UndoRegistrationGuard inner(&undo);
            p.set(1);
        }
        EXPECT_FALSE(undo.isUndoRegistrationEnabled());
        p.set(2);
    }
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    endTurn();
    EXPECT_FALSE(undo.canUndo());

    // An undo that runs with registration off leaves nothing to redo.
    p.set(3);
    endTurn();
    {
        UndoRegistrationGuard guard(&undo);
        undo.undo();
    }
    EXPECT_EQ(p.value(), 2);
    EXPECT_FALSE(undo.canRedo());

    // Unbalanced enabling does not make the counter negative.
    undo.enableUndoRegistration();
    undo.disableUndoRegistration();
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    UndoRegistrationGuard noManager(nullptr);
}

TEST(UndoManagerTest, ChangeCountCleanStateAndSignals)
{
    UndoManager undo;
    Property p(undo);
    QSignalSpy state(&undo, &UndoManager::stateChanged);
    QSignalSpy clean(&undo, &UndoManager::cleanChanged);
    QSignalSpy undone(&undo, &UndoManager::didUndo);
    QSignalSpy redone(&undo, &UndoManager::didRedo);
    EXPECT_TRUE(undo.isClean());

    p.set(1);
    EXPECT_GE(state.count(), 1); // the menu can offer undo at once
    EXPECT_FALSE(undo.isClean());
    endTurn();
    p.set(2);
    endTurn();
    EXPECT_EQ(undo.changeCount(), 2);
    undo.markClean();
    EXPECT_TRUE(undo.isClean());

    undo.undo();
    EXPECT_EQ(undo.changeCount(), 1);
    EXPECT_FALSE(undo.isClean());
    undo.redo();
    EXPECT_EQ(undo.changeCount(), 2);
    EXPECT_TRUE(undo.isClean());
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(redone.count(), 1);
    EXPECT_GE(clean.count(), 3);

    // Undo past the saved state and edit: the saved state is gone for good.
    undo.undo();
    p.set(9);
    endTurn();
    EXPECT_EQ(undo.changeCount(), 2);
    EXPECT_FALSE(undo.isClean());
    undo.undo();
    EXPECT_FALSE(undo.isClean());

    const int before = state.count();
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_FALSE(undo.isClean());
    EXPECT_GT(state.count(), before);
    undo.markClean();
    EXPECT_TRUE(undo.isClean());
}

TEST(UndoManagerTest, RemoveAllActionsDropsTheOpenGroup)
{
    UndoManager undo;
    Property p(undo);
    p.set(1);
    undo.removeAllActions();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_FALSE(undo.isClean()); // the change stays made, its step is gone
    endTurn();
    EXPECT_FALSE(undo.canUndo());
    p.set(2);
    endTurn();
    undo.undo();
    EXPECT_EQ(p.value(), 1);
}

TEST(UndoManagerTest, AnActionThatThrowsLeavesTheManagerUsable)
{
    UndoManager undo;
    Property p(undo);
    p.set(1);
    undo.registerUndo([] { throw std::runtime_error("broken inverse"); });
    endTurn();
    EXPECT_THROW(undo.undo(), std::runtime_error);
    EXPECT_FALSE(undo.isUndoing());
    p.set(5);
    endTurn();
    undo.undo();
    EXPECT_EQ(p.value(), 1);
}
