// Where a template cell draws its preview and its swap button, and which
// side it shows.

#include "layouts/ui/CTemplateCell.h"

#include <gtest/gtest.h>

namespace {

QImage image(int w, int h)
{
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(Qt::white);
    return i;
}

TEST(TemplateCell, PreviewsFitTheirBoxKeepingProportionsInWholeUnits)
{
    // A drawing rectangle of 165 × 183 gives a box of 155 × 155.
    const QRectF box = CTemplateCell::previewBox(QRectF(0.5, 0, 165, 183));
    // The left edge comes to 0.5 + 5 = 5.5 and goes up to 6. The drawing rectangle starts at a
    // fraction so that this rounding shows.
    EXPECT_EQ(box, QRectF(6, 5, 155, 155)) << "the left edge is rounded up to a whole unit";
    struct Case
    {
        QSizeF image;
        QRectF expected;
    };
    // For 350 × 200 the scale is 155/350, so the height 200 becomes 88.57 and is cut to 88. The
    // remaining 67 is split evenly, which gives the offset of 33.5. An image without width yields
    // an empty rectangle.
    const Case cases[] = {
        {{350, 200}, {6, 5 + 33.5, 155, 88}},   // wider: by the width, truncated
        {{200, 350}, {6 + 33.5, 5, 88, 155}},   // taller: by the height
        {{100, 100}, {6, 5, 155, 155}},         // small images grow to the box
        {{0, 100}, {}},                         // no image
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTemplateCell::fitImage(c.image, box), c.expected) << c.image.width();
}

TEST(TemplateCell, TheSwapButtonSitsOnThePreviewAndTurnsOnlyTwoSides)
{
    CTemplateCell cell;
    cell.setTemplateReference(QStringLiteral("/t/Classic.bcard"));
    const QRectF frame(175, 193, 175, 193);
    EXPECT_TRUE(cell.changeSidesRectForBounds(frame, QSizeF(24, 24)).isEmpty()) << "no preview yet";

    int asked = 0;
    // The cell asks for images in its frame less a strip of 5 at the top, so y 193 becomes 198 and
    // the height 193 becomes 188.
    const auto provider = [&](const QString& path, const QRectF& rect) {
        ++asked;
        EXPECT_EQ(path, QStringLiteral("/t/Classic.bcard"));
        EXPECT_EQ(rect, QRectF(175, 198, 175, 188));
        return std::vector<QImage>{image(350, 200), image(350, 200)};
    };
    cell.loadPreviews(provider, frame);
    cell.loadPreviews(provider, frame);
    EXPECT_EQ(asked, 1) << "previews are fetched once";
    ASSERT_TRUE(cell.isDoubleSided());

    // Box (180, 203, 165, 160); preview 165 × 94 centred: y 236 to 330.
    EXPECT_EQ(cell.previewRectForFrame(frame), QRectF(180, 236, 165, 94));
    // The button is centred across the preview and ends 10 above its lower edge: left 262.5 - 12 =
    // 250.5, top 330 - 34 = 296.
    EXPECT_EQ(cell.changeSidesRectForBounds(frame, QSizeF(24, 24)),
              QRectF(180 + 82.5 - 12, 330 - 10 - 24, 24, 24));

    const QImage front = cell.currentImage();
    cell.switchSide();
    EXPECT_FALSE(cell.isFrontSide());
    // Both sides are plain white, so their pixels could not tell them apart. The cache key differs
    // between images that were created separately.
    EXPECT_NE(cell.currentImage().cacheKey(), front.cacheKey());
    // A new template starts on its front and fetches anew.
    cell.setTemplateReference(QStringLiteral("/t/Classic.bcard"));
    EXPECT_TRUE(cell.isFrontSide());
    EXPECT_TRUE(cell.currentImage().isNull());

    CTemplateCell single;
    single.setTemplateReference(QStringLiteral("/t/One.bcard"));
    single.loadPreviews([](const QString&, const QRectF&) { return std::vector<QImage>{image(10, 5)}; },
                        frame);
    EXPECT_FALSE(single.isDoubleSided());
    single.switchSide();
    EXPECT_TRUE(single.isFrontSide()) << "a one-sided template has no back to show";
}

TEST(TemplateCell, ATemplateWithoutPreviewsIsNotRenderedAgainAtEveryDraw)
{
    CTemplateCell cell;
    cell.setTemplateReference(QStringLiteral("/t/Broken.bcard"));
    int asked = 0;
    const auto none = [&](const QString&, const QRectF&) {
        ++asked;
        return std::vector<QImage>{};
    };
    // An empty answer still counts as an answer, so the second call must not reach the provider.
    cell.loadPreviews(none, QRectF(0, 0, 175, 193));
    cell.loadPreviews(none, QRectF(0, 0, 175, 193));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(cell.currentImage().isNull());
}

} // namespace
