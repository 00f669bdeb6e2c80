#include "foundation/ui/IImageView.h"

#include "FakeMaskWellEnvironment.h"
#include "foundation/PictureHelpers.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<QMimeData> named(const QString& name, bool own = true)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(IImageView::namedImagePasteboardType, name.toUtf8());
    if (own)
        markAsOwnPasteboardData(data.get());
    return data;
}

class IImageViewTest : public testing::Test
{
protected:
    FakeMaskWellEnvironment environment;
    IImageView view;
};

TEST_F(IImageViewTest, TakesCatalogPicturesByName)
{
    QSignalSpy triggered(&view, &IImageView::triggered);
    const QString file = plenwick::test::tempPath(QStringLiteral("mask.png"));
    ASSERT_TRUE(FakeMaskWellEnvironment::picture(Qt::blue, 20).save(file, "PNG"));
    environment.named[QStringLiteral("FULLSIZE_Oval")] = FakeMaskWellEnvironment::picture(Qt::red);
    environment.fullSized[QStringLiteral("Tree")] = FakeMaskWellEnvironment::picture(Qt::green, 24);

    struct Case
    {
        QString dropped;
        QString name;
        QSize size;
    };
    for (const Case& c :
         {Case{QStringLiteral("FULLSIZE_Oval"), QStringLiteral("FULLSIZE_Oval"), QSize(16, 16)},
          Case{QStringLiteral("PREFIX_FILE") + file, QStringLiteral("PREFIX_MASK") + file,
               QSize(20, 20)},
          Case{QStringLiteral("Tree"), QStringLiteral("FULLSIZE_Tree"), QSize(24, 24)}}) {
        SCOPED_TRACE(c.dropped.toStdString());
        const int before = int(triggered.count());
        EXPECT_TRUE(view.concludeDragOperation(named(c.dropped).get()));
        EXPECT_EQ(view.imageName(), c.name);
        EXPECT_EQ(view.image().size(), c.size);
        EXPECT_EQ(triggered.count(), before + 1);
    }
    EXPECT_TRUE(environment.named.contains(QStringLiteral("PREFIX_MASK") + file));
}

TEST_F(IImageViewTest, ADropWithoutPictureChangesNothing)
{
    view.setImage(FakeMaskWellEnvironment::picture(Qt::yellow), QStringLiteral("PREFIX_MASK/kept"));
    QSignalSpy triggered(&view, &IImageView::triggered);
    for (const QString& dropped :
         {QStringLiteral("FULLSIZE_Unknown"), QStringLiteral("PREFIX_URL_LOADEDhttps://x/y"),
          QStringLiteral("PREFIX_FILE/no/such/file.png"), QStringLiteral("Unknown")}) {
        EXPECT_FALSE(view.concludeDragOperation(named(dropped).get())) << dropped.toStdString();
    }
    QMimeData empty;
    EXPECT_FALSE(view.concludeDragOperation(&empty));
    // A file that exists, named by a drag from another program.
    const QString file = plenwick::test::tempPath(QStringLiteral("elsewhere.png"));
    ASSERT_TRUE(FakeMaskWellEnvironment::picture(Qt::blue, 20).save(file, "PNG"));
    EXPECT_FALSE(
        view.concludeDragOperation(named(QStringLiteral("PREFIX_FILE") + file, false).get()));
    EXPECT_EQ(view.imageName(), QStringLiteral("PREFIX_MASK/kept"));
    EXPECT_EQ(triggered.count(), 0);
}

TEST_F(IImageViewTest, DroppedPictureIsNamedAfterItsFile)
{
    view.resize(60, 60);
    view.show();
    QSignalSpy triggered(&view, &IImageView::triggered);
    QMimeData data;
    data.setImageData(FakeMaskWellEnvironment::picture(Qt::black, 30));
    data.setData(IImageView::dataRefPasteboardType, QByteArrayLiteral("/pictures/leaf.tif"));

    // The drag enters the well, then drops.
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(view.image().size(), QSize(30, 30));
    EXPECT_EQ(view.imageName(), QStringLiteral("PREFIX_MASK/pictures/leaf.tif"));
    EXPECT_EQ(triggered.count(), 1);
}

} // namespace
