// The pictures the registry keeps alive for loaders that read a file once for
// the run, within a pixel budget.

#include "platform/image/Image.h"
#include "platform/image/ImageRegistry.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using platform::Image;
using platform::ImageRegistry;

Image named(int side, const QString& name)
{
    QImage pixels(side, side, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    const Image image = Image::fromBitmap(pixels);
    image.setName(name);
    return image;
}

class Retention : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ImageRegistry::releaseRetained();
        budget = ImageRegistry::retainedPixelBudget();
    }
    void TearDown() override
    {
        ImageRegistry::releaseRetained();
        ImageRegistry::setRetainedPixelBudget(budget);
    }
    qint64 budget = 0;
};

TEST_F(Retention, RetainedImagesOutliveTheirHoldersUntilTheBudgetIsSpent)
{
    ImageRegistry::setRetainedPixelBudget(3 * 100 * 100);
    ImageRegistry::retain(named(100, QStringLiteral("retain-a")));
    ImageRegistry::retain(named(100, QStringLiteral("retain-b")));
    ImageRegistry::retain(named(100, QStringLiteral("retain-c")));
    EXPECT_EQ(ImageRegistry::retainedPixels(), 3 * 100 * 100);
    for (const char* name : {"retain-a", "retain-b", "retain-c"})
        EXPECT_TRUE(ImageRegistry::contains(QString::fromLatin1(name))) << name;

    // Looking "a" up makes "b" the least recently used: "b" goes first.
    EXPECT_TRUE(ImageRegistry::imageNamed(QStringLiteral("retain-a")).isValid());
    ImageRegistry::retain(named(100, QStringLiteral("retain-d")));
    EXPECT_FALSE(ImageRegistry::contains(QStringLiteral("retain-b")));
    for (const char* name : {"retain-a", "retain-c", "retain-d"})
        EXPECT_TRUE(ImageRegistry::contains(QString::fromLatin1(name))) << name;
    EXPECT_LE(ImageRegistry::retainedPixels(), ImageRegistry::retainedPixelBudget());

    // Retaining the same image twice counts it once.
    ImageRegistry::retain(ImageRegistry::imageNamed(QStringLiteral("retain-a")));
    EXPECT_EQ(ImageRegistry::retainedPixels(), 3 * 100 * 100);
}

TEST_F(Retention, AnImageADocumentHoldsKeepsItsNameWhenLetGo)
{
    const Image held = named(200, QStringLiteral("retain-held"));
    ImageRegistry::retain(held);
    ImageRegistry::retain(named(10, QStringLiteral("retain-small")));

    // A budget below both lets both go; only the one somebody holds stays.
    ImageRegistry::setRetainedPixelBudget(50);
    EXPECT_EQ(ImageRegistry::retainedPixels(), 0);
    EXPECT_TRUE(ImageRegistry::imageNamed(QStringLiteral("retain-held")).isSameImage(held));
    EXPECT_FALSE(ImageRegistry::contains(QStringLiteral("retain-small")));
}

TEST_F(Retention, AnImageLargerThanTheBudgetIsNotKept)
{
    ImageRegistry::setRetainedPixelBudget(100);
    ImageRegistry::retain(named(20, QStringLiteral("retain-large")));
    EXPECT_FALSE(ImageRegistry::contains(QStringLiteral("retain-large")));
    EXPECT_EQ(ImageRegistry::retainedPixels(), 0);
    ImageRegistry::retain(Image());
    EXPECT_EQ(ImageRegistry::retainedPixels(), 0);
}

} // namespace
