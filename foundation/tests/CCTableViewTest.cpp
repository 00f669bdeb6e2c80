#include "foundation/ui/CCTableView.h"
#include "tests/support/Waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CCTableView, ReturnAndTabEndEditingWithoutMoving)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key);
        QStandardItemModel model(3, 2);
        CCTableView table;
        table.setModel(&model);
        table.resize(300, 200);
        table.show();
        QApplication::setActiveWindow(&table);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&table, plenwick::test::kEventTimeoutMs))
            << "the table did not become active";

        const QModelIndex cell = model.index(1, 0);
        table.setCurrentIndex(cell);
        table.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("edited"));
        QTest::keyClick(editor, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents(); // Return commits on the next turn

        EXPECT_EQ(model.data(cell).toString(), QStringLiteral("edited"));
        EXPECT_EQ(table.currentIndex(), cell);
        EXPECT_EQ(QApplication::focusWidget(), &table); // no other cell edits
    }
}

TEST(CCTableView, EscapeStillCancelsTheEdit)
{
    QStandardItemModel model(3, 2);
    model.setData(model.index(0, 0), QStringLiteral("kept"));
    CCTableView table;
    table.setModel(&model);
    table.show();
    QApplication::setActiveWindow(&table);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table, plenwick::test::kEventTimeoutMs))
        << "the table did not become active";
    table.edit(model.index(0, 0));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("kept"));
}

} // namespace
