#include "foundation/ui/CCTableHeaderView.h"

#include <QImage>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

TEST(CCTableHeaderView, HighlightsTheTopOfEveryColumnAndMarksTheClickedOne)
{
    QStandardItemModel model(1, 3);
    CCTableHeaderView header;
    header.setModel(&model);
    header.resize(150, 24);
    for (int column = 0; column < 3; ++column) {
        header.resizeSection(column, 50);
    }
    header.setLastClickedColumn(1);
    header.show();
    const QImage drawn = header.grab().toImage();

    struct Case
    {
        int x;
        QColor colour;
    };
    for (const Case& c : {Case{0, Qt::white}, Case{48, Qt::white}, Case{49, QColor(179, 179, 179)},
                          Case{50, QColor(191, 213, 234)}, Case{98, QColor(191, 213, 234)},
                          Case{99, QColor(143, 160, 203)}, Case{120, Qt::white},
                          Case{149, QColor(179, 179, 179)}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(drawn.pixelColor(c.x, 0), c.colour);
    }
}

} // namespace
