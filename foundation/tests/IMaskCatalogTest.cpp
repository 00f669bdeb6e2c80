#include "foundation/ui/IMaskCatalog.h"

#include "FakeMaskWellEnvironment.h"
#include "foundation/ui/IImageCell.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class IMaskCatalogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        environment.masks = plenwick::test::tempDir();
        catalog.resize(150, 50);
        const char* names[] = {"Oval", "Star", "Heart"};
        for (int i = 0; i < IMaskCatalog::columns; ++i) {
            catalog.cell(i)->setImage(FakeMaskWellEnvironment::picture(Qt::gray),
                                      QString::fromLatin1(names[i]));
        }
        catalog.show();
    }

    FakeMaskWellEnvironment environment;
    IMaskCatalog catalog;
};

TEST_F(IMaskCatalogTest, SetMaskImageSelectsTheCellOfThatName)
{
    const QImage mask = FakeMaskWellEnvironment::picture(Qt::white);
    EXPECT_TRUE(catalog.setMaskImage(mask, QStringLiteral("FULLSIZE_Star")));
    EXPECT_EQ(catalog.selectedCell(), catalog.cell(1));
    EXPECT_TRUE(catalog.setMaskImage(mask, QStringLiteral("Heart")));
    EXPECT_EQ(catalog.selectedCell(), catalog.cell(2));

    // Every cell is deselected first, whatever the answer.
    for (const QString& name :
         {QStringLiteral("FULLSIZE_star"), QStringLiteral("FULLSIZE_"), QStringLiteral("Moon")}) {
        catalog.setMaskImage(mask, QStringLiteral("Oval"));
        EXPECT_FALSE(catalog.setMaskImage(mask, name)) << name.toStdString();
        EXPECT_EQ(catalog.selectedCell(), nullptr);
    }
    catalog.setMaskImage(mask, QStringLiteral("Oval"));
    EXPECT_FALSE(catalog.setMaskImage(QImage(), QStringLiteral("FULLSIZE_Oval")));
    EXPECT_EQ(catalog.selectedCell(), nullptr);
}

TEST_F(IMaskCatalogTest, ReleasingOverAThumbnailSelectsItAlone)
{
    QSignalSpy triggered(&catalog, &IMaskCatalog::triggered);
    QTest::mouseClick(catalog.cell(0), Qt::LeftButton);
    QTest::mouseClick(catalog.cell(2), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 2);
    EXPECT_EQ(catalog.selectedCell(), catalog.cell(2));
    EXPECT_FALSE(catalog.cell(0)->state());

    // Let go outside the cell, or over one without a picture: nothing.
    QTest::mousePress(catalog.cell(1), Qt::LeftButton);
    QTest::mouseRelease(catalog.cell(1), Qt::LeftButton, {}, QPoint(-5, -5));
    catalog.cell(0)->setImage(QImage());
    QTest::mouseClick(catalog.cell(0), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 2);
    EXPECT_EQ(catalog.selectedCell(), catalog.cell(2));
}

TEST_F(IMaskCatalogTest, MaskImageIsTheFullSizeMaskTurnedIntoTransparency)
{
    EXPECT_TRUE(catalog.maskImage().isNull()); // nothing selected

    // From the named images first, else from the masks folder.
    environment.named[QStringLiteral("FULLSIZE_Oval")] = FakeMaskWellEnvironment::picture(Qt::red);
    catalog.setMaskImage(FakeMaskWellEnvironment::picture(Qt::white), QStringLiteral("Oval"));
    QString name;
    QImage mask = catalog.maskImage(&name);
    EXPECT_EQ(mask.format(), QImage::Format_Alpha8);
    EXPECT_EQ(name, QStringLiteral("FULLSIZE_Oval"));

    ASSERT_TRUE(FakeMaskWellEnvironment::picture(Qt::white, 32)
                    .save(plenwick::test::tempPath(QStringLiteral("Star")), "PNG"));
    catalog.setMaskImage(FakeMaskWellEnvironment::picture(Qt::white), QStringLiteral("Star"));
    mask = catalog.maskImage(&name);
    EXPECT_EQ(mask.size(), QSize(32, 32));
    EXPECT_EQ(mask.format(), QImage::Format_Alpha8);
    EXPECT_EQ(environment.named.value(QStringLiteral("FULLSIZE_Star")), mask);

    catalog.setMaskImage(FakeMaskWellEnvironment::picture(Qt::white), QStringLiteral("Heart"));
    EXPECT_TRUE(catalog.maskImage().isNull()); // in neither place
}

} // namespace
