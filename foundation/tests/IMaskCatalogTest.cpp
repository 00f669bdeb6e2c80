#include "foundation/ui/IMaskCatalog.h"

#include "FakeMaskWellEnvironment.h"
#include "foundation/ui/IImageCell.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

namespace {

void writePicture(const QString& path, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(FakeMaskWellEnvironment::picture(colour).save(path)) << qPrintable(path);
}

TEST(IMaskCatalogSetup, FilesThatGiveNoPictureTakeNoCellAndTheirRowGoes)
{
    FakeMaskWellEnvironment environment;
    const QString root = plenwick::test::tempDir();
    environment.masks = root + QStringLiteral("/Images");
    environment.thumbnails = root + QStringLiteral("/Thumbnails");
    // Seven files: five masks with thumbnails, one whose picture is
    // registered by name instead, and a note that is no picture at all.
    for (const char* name : {"Circle", "Heart", "Oval", "Square", "Star"}) {
        writePicture(environment.masks + QStringLiteral("/%1.png").arg(QLatin1String(name)),
                     Qt::white);
        writePicture(environment.thumbnails + QStringLiteral("/%1.jpg").arg(QLatin1String(name)),
                     Qt::gray);
    }
    writePicture(environment.masks + QStringLiteral("/frames/Wave.bmp"), Qt::white);
    environment.named[QStringLiteral("frames/Wave.bmp")] =
        FakeMaskWellEnvironment::picture(Qt::blue);
    QFile note(environment.masks + QStringLiteral("/Read me.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a mask");
    note.close();

    IMaskCatalog catalog;
    catalog.awakeFromNib();
    EXPECT_EQ(catalog.rows(), 2) << "(7 + 2) / 3 rows made, the third one left empty";
    EXPECT_EQ(catalog.filledCells(), 6);
    EXPECT_EQ(catalog.cell(6), nullptr);
    const QStringList expected{"Circle.png", "Heart.png", "Oval.png",
                               "Square.png", "Star.png",  "frames/Wave.bmp"};
    for (int i = 0; i < 6; ++i) {
        IImageCell* cell = catalog.cell(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->imageName(), expected.at(i));
        EXPECT_EQ(cell->toolTip(), QFileInfo(expected.at(i)).completeBaseName());
        EXPECT_EQ(cell->size(), QSize(IMaskCatalog::cellWidth, IMaskCatalog::cellHeight));
    }
    EXPECT_EQ(catalog.cellAt(1, 2), catalog.cell(5));
    // The thumbnail is registered under the mask's path.
    // (a JPEG: grey within its loss, not the white of the mask)
    EXPECT_NEAR(environment.named.value(QStringLiteral("Star.png")).pixelColor(0, 0).red(), 160, 8);
    EXPECT_EQ(catalog.cell(5)->image().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(catalog.selectedCell(), nullptr);

    // A mask of the catalog is found by its name; its full-size picture is
    // read from the masks folder.
    EXPECT_TRUE(catalog.setMaskImage(FakeMaskWellEnvironment::picture(Qt::white),
                                     QStringLiteral("FULLSIZE_Oval.png")));
    EXPECT_EQ(catalog.selectedCell(), catalog.cell(2));
    QString name;
    EXPECT_FALSE(catalog.maskImage(&name).isNull());
    EXPECT_EQ(name, QStringLiteral("FULLSIZE_Oval.png"));
}

TEST(IMaskCatalogSetup, WithoutMasksTheGridIsEmpty)
{
    FakeMaskWellEnvironment environment;
    IMaskCatalog catalog;
    catalog.awakeFromNib();
    EXPECT_EQ(catalog.rows(), 0);
    EXPECT_EQ(catalog.cell(0), nullptr);
}

} // namespace
