#include "foundation/ui/CCSplitViewWithDivider.h"

#include <gtest/gtest.h>

namespace {

TEST(CCSplitViewWithDivider, DividerHasNoThicknessUntilAWidthIsSet)
{
    CCSplitViewWithDivider splitter;
    auto* first = new QWidget;
    auto* second = new QWidget;
    splitter.addWidget(first);
    splitter.addWidget(second);
    splitter.resize(301, 100);
    splitter.show();
    EXPECT_EQ(splitter.dividerThickness(), 0.0f);
    EXPECT_EQ(second->x(), first->width());

    splitter.setDividerWidth(1.0f);
    splitter.setSizes({150, 150});
    EXPECT_EQ(splitter.dividerThickness(), 1.0f);
    EXPECT_EQ(second->x(), first->width() + 1);
}

} // namespace
