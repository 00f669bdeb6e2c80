// Undo steps keep the first action name chosen for them.

#include "platform/undo/UndoManager.h"

#include <gtest/gtest.h>

TEST(UndoActionName, SetOnlyOnceWithinAGroup)
{
    platform::UndoManager undo;
    undo.setGroupsByEvent(false);
    int value = 0;
    auto set = [&](int v) {
        const int old = value;
        value = v;
        undo.registerUndo([&, old] { value = old; });
    };

    undo.beginUndoGrouping();
    set(1);
    undo.setActionNameOnlyIfEmpty(QStringLiteral("Fill"));
    set(2);
    undo.setActionNameOnlyIfEmpty(QStringLiteral("Fill Color"));
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Fill"));

    // While undoing or redoing, an inverse that names its step changes
    // nothing, although the step it builds has no name yet.
    platform::UndoManager unnamed;
    unnamed.setGroupsByEvent(false);
    std::function<void()> flip = [&] {
        unnamed.registerUndo(flip);
        unnamed.setActionNameOnlyIfEmpty(QStringLiteral("Late"));
    };
    unnamed.beginUndoGrouping();
    unnamed.registerUndo(flip);
    unnamed.endUndoGrouping();
    unnamed.undo();
    ASSERT_TRUE(unnamed.canRedo());
    EXPECT_TRUE(unnamed.redoActionName().isEmpty());
    unnamed.redo();
    ASSERT_TRUE(unnamed.canUndo());
    EXPECT_TRUE(unnamed.undoActionName().isEmpty());
}
