#include "foundation/ui/CStepperTableView.h"

#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CStepperTableView, ClickInTheStepperColumnStepsByHalfAndClamps)
{
    struct Case
    {
        int value;
        bool upper;
        int expected;
    };
    for (const Case& c :
         {Case{3, true, 4}, Case{3, false, 2}, Case{10, true, 10}, Case{1, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.value << (c.upper ? " upper" : " lower"));
        QStandardItemModel model(3, 2);
        for (int row = 0; row < 3; ++row) {
            model.setData(model.index(row, 0), QStringLiteral("design %1").arg(row));
            model.setData(model.index(row, 1), 5);
        }
        model.setData(model.index(1, 1), c.value);
        CStepperTableView table;
        table.setModel(&model);
        table.setColumnIdentifier(1, QStringLiteral("stepper"));
        table.setMinValue(1);
        table.setMaxValue(10);
        table.resize(300, 200);
        table.show();

        const QRect cell = table.visualRect(model.index(1, 1));
        const QPoint click(cell.center().x(), c.upper ? cell.top() + 2 : cell.bottom() - 2);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, click);
        EXPECT_EQ(model.data(model.index(1, 1)).toInt(), c.expected);
        EXPECT_EQ(table.selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(table.selectionModel()->isRowSelected(1, QModelIndex()));
        EXPECT_EQ(model.data(model.index(0, 1)).toInt(), 5);
    }
}

TEST(CStepperTableView, OtherColumnsAreLeftToTheTable)
{
    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 0), 3);
    CStepperTableView table;
    table.setModel(&model);
    table.setColumnIdentifier(1, QStringLiteral("stepper"));
    table.show();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.visualRect(model.index(0, 0)).center());
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 3);
}

} // namespace
