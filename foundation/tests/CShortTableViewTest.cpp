#include "foundation/ui/CShortTableView.h"

#include "foundation/ui/CTextDataSource.h"

#include <gtest/gtest.h>

namespace {

TEST(CShortTableView, DisabledTableShowsNoRowsUntilEnabledAgain)
{
    CShortTableView table;
    CTextDataSource* source = table.dataSource();
    ASSERT_EQ(table.model(), source);
    EXPECT_EQ(source->rowCount(), 0);

    table.setDataStrings({QStringLiteral("One"), QStringLiteral("Two")});
    source->setColumnCount(2);
    EXPECT_EQ(source->rowCount(), 2);
    EXPECT_EQ(source->data(source->index(1, 1)).toString(), QStringLiteral("Two"));

    table.setEnabled(false);
    EXPECT_EQ(source->rowCount(), 0);
    EXPECT_TRUE(table.dataStrings().isEmpty());
    table.setEnabled(true);
    EXPECT_EQ(source->rowCount(), 2);
    EXPECT_EQ(source->data(source->index(0, 0)).toString(), QStringLiteral("One"));
}

} // namespace
