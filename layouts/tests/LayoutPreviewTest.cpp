/*
 * Draws layout previews in two ways and checks them against each other: layoutPreview() gives an
 * image for pixel probes, and drawLayoutPreview() paints on a recording device that keeps each
 * shape with its pen. The recording device gets the image's size, so coordinates agree between the
 * two. Further tests feed in grids that fit no sheet, to see that layoutSheetProblem() reports
 * them and that drawing them still ends.
 */
#include "layouts/CPageSizeFormats.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/LayoutSheetCheck.h"

#include "environment/ApplicationBundle.h"
#include "tests/support/RecordingPaintEngine.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

using plenwick::test::PaintRecord;
using plenwick::test::RecordingPaintDevice;

class LayoutPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is set before the reset, so page sizes loaded from here on cannot come from an
        // earlier path.
        ApplicationBundle::setResourcesPath(QStringLiteral(PLENWICK_SOURCE_DIR "/resources"));
        CPageSizeFormats::reset();
    }
    void TearDown() override
    {
        ApplicationBundle::setResourcesPath(QString());
        CPageSizeFormats::reset();
    }

    // A sheet that fills A4 exactly: 20 + 2 * 85 + 20 = 210 mm across and 13.5 + 5 * 54 + 13.5 =
    // 297 mm down. The fold line runs down the middle of a card, at 42.5 mm. Tests change one
    // value of it to get a bad layout.
    static CTemplateFormat a4Cards()
    {
        const double mm = 72.0 / 25.4;
        CTemplateFormat l;
        l.addLabel(CLabelFormat());
        l.setPageSize(QStringLiteral("A4"));
        l.setLeftMargin(20 * mm);
        l.setTopMargin(13.5 * mm);
        l.setWidth(85 * mm);
        l.setHeight(54 * mm);
        l.setColumns(2);
        l.setRows(5);
        l.setFoldLines({{42.5 * mm, 0, 42.5 * mm, 54 * mm}});
        return l;
    }
};

TEST_F(LayoutPreview, GridOfOutlines)
{
    const CTemplateFormat l = a4Cards();
    const QImage image = CTemplateFormat::layoutPreview(l, QSizeF(100, 100));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.height(), 100);
    // The height sets the scale: 100 / 841.89 = 0.1188, and 595.28 * 0.1188 is about 70.7 pixels.
    EXPECT_NEAR(image.width(), 70, 1);

    RecordingPaintDevice device(image.size());
    QPainter painter(&device);
    CTemplateFormat::drawLayoutPreview(painter, l, image.size());
    painter.end();
    // The frame, then ten card outlines.
    const auto paths = device.recordsOf(PaintRecord::Kind::Path);
    const auto rects = device.recordsOf(PaintRecord::Kind::Rect);
    // Adds both kinds up, since a card outline may be recorded as a path or as a rectangle.
    EXPECT_EQ(paths.size() + rects.size(), 10u + 2u); // + the white fill and the frame
    const auto lines = device.recordsOf(PaintRecord::Kind::Line);
    // One fold line for each of the ten cards, dashed and half transparent.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].pen.dashOffset(), 4.0);
    EXPECT_EQ(lines[0].pen.dashPattern(), (QList<qreal>{6.0, 4.0}));
    EXPECT_EQ(lines[0].pen.color().alpha(), 128);

    // The first card's corner: trunc(p * left margin) + 0.5.
    const double p = 100.0 / 841.8897705078125;
    // The margin is 56.69 points, times 0.1188 gives 6.73, cut to 6 and moved to 6.5. The half
    // puts a line one pixel wide on the centre of column 6, so it fills that column instead of
    // smearing over two.
    const double x = std::trunc(p * 20 * 72 / 25.4) + 0.5;
    QRectF firstCard;
    for (const PaintRecord& r : device.records()) {
        // Finds the first black solid outline clearly narrower than the image, which passes over
        // the frame. If nothing matches, the rectangle stays empty and the position check below
        // fails.
        if (r.pen.color() == Qt::black && r.pen.style() == Qt::SolidLine
            && (r.kind == PaintRecord::Kind::Path || r.kind == PaintRecord::Kind::Rect)
            && r.devicePath().boundingRect().width() < image.width() - 2) {
            firstCard = r.devicePath().boundingRect();
            break;
        }
    }
    EXPECT_DOUBLE_EQ(firstCard.left(), x);

    // A pixel probe: the first card's left edge is drawn in black.
    const int column = static_cast<int>(x);
    const QColor edge = image.pixelColor(column, static_cast<int>(firstCard.center().y()));
    EXPECT_LT(edge.red(), 64);
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0), QColor(Qt::black)) << "the frame";
    // Three pixels in from the corner is clear of the outline and well before the fold line, which
    // lies about 14 pixels in.
    EXPECT_EQ(image.pixelColor(column + 3, static_cast<int>(firstCard.top()) + 3),
              QColor(Qt::white));
}

TEST_F(LayoutPreview, UnknownPaperAndEmptyGrid)
{
    CTemplateFormat l = a4Cards();
    l.setPageSize(QStringLiteral("No such paper"));
    // An unknown paper name is drawn as Letter, 612 by 792 points. The box is exactly that wide,
    // so the scale is 1 and the image size equals the paper size.
    const QImage letter = CTemplateFormat::layoutPreview(l, QSizeF(612, 1000));
    EXPECT_EQ(letter.size(), QSize(612, 792));

    l.setPageSize(QStringLiteral("A4"));
    // With no rows there is nothing to repeat, neither outlines nor fold lines; the inside of the
    // frame must stay white.
    l.setRows(0);
    const QImage image = CTemplateFormat::layoutPreview(l, QSizeF(100, 100));
    RecordingPaintDevice device(image.size());
    QPainter painter(&device);
    CTemplateFormat::drawLayoutPreview(painter, l, image.size());
    painter.end();
    EXPECT_TRUE(device.recordsOf(PaintRecord::Kind::Line).empty());
    EXPECT_TRUE(device.recordsOf(PaintRecord::Kind::Path).empty());
    // Samples every seventh pixel and starts one in from the edge, to keep off the frame.
    for (int y = 1; y < image.height() - 1; y += 7)
        for (int x = 1; x < image.width() - 1; x += 7)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;

    // A damaged grid count does not make the preview run away.
    l.setRows(2000000000);
    // Each count fits an int, but their product does not, so a loop or total over all cards must
    // not depend on it.
    l.setColumns(2000000000);
    EXPECT_FALSE(CTemplateFormat::layoutPreview(l, QSizeF(50, 50)).isNull());
}

// Grids no sheet holds are refused by every reader; the preview of one
// that reaches it anyway draws at most one card per pixel and ends.
TEST_F(LayoutPreview, GridsNoSheetHoldsAreRefusedAndDrawnBounded)
{
    // Each case starts from a fresh good layout and spoils it in one respect, so a refusal can be
    // put down to that change.
    const auto with = [&](const std::function<void(CTemplateFormat&)>& change) {
        CTemplateFormat l = a4Cards();
        change(l);
        return l;
    };
    // The cases break different rules. A vertical space of minus the height makes the step from
    // row to row 0, so all rows fall on one another. Three columns need 20 + 3 * 85 = 275 mm on
    // paper 210 mm wide.
    const struct
    {
        const char* name;
        CTemplateFormat layout;
    } refused[] = {
        {"huge grid of empty cards", with([](CTemplateFormat& l) {
             // Cards of no size take up no room however many there are, so the extent of the grid
             // alone would not give this one away.
             l.setColumns(99999999);
             l.setRows(99999999);
             l.setWidth(0);
             l.setHeight(0);
         })},
        {"spacing out of range", with([](CTemplateFormat& l) { l.setHSpace(-1e300); })},
        {"step of nothing", with([](CTemplateFormat& l) { l.setVSpace(-l.getHeight()); })},
        {"cards beyond the paper", with([](CTemplateFormat& l) { l.setColumns(3); })},
        {"cards left of the paper", with([](CTemplateFormat& l) { l.setLeftMargin(-20); })},
        {"paper of no size", with([](CTemplateFormat& l) {
             // "Other" has no measures of its own and relies on the page width and height, so a
             // width of 0 leaves no paper.
             l.setPageSize(QStringLiteral("Other"));
             l.setPageWidth(0);
         })},
    };
    EXPECT_TRUE(layoutSheetProblem(a4Cards()).isEmpty());
    EXPECT_TRUE(layoutSheetProblem(with([](CTemplateFormat& l) {
                    l.setColumns(0);
                    l.setRows(0);
                })).isEmpty())
        << "a layout without a grid of its own is placed automatically";
    for (const auto& c : refused) {
        const QString problem = layoutSheetProblem(c.layout);
        EXPECT_TRUE(problem.contains(QLatin1String("is not used"))) << c.name;
    }

    // Step 0 puts all cards on one spot. Step 1e-9 moves them by next to nothing across, and far
    // off the sheet from row to row.
    for (const double step : {0.0, 1e-9}) {
        CTemplateFormat l = a4Cards();
        l.setColumns(99999999);
        l.setRows(99999999);
        l.setWidth(step);
        l.setHeight(step);
        l.setHSpace(step);
        // The factor keeps the spacing at 0 for the first step, so that run tests a step of
        // nothing in both directions.
        l.setVSpace(-1e300 * (step > 0 ? 1 : 0));
        const QSize size(70, 100);
        RecordingPaintDevice device(size);
        QPainter painter(&device);
        CTemplateFormat::drawLayoutPreview(painter, l, size);
        painter.end();
        // 71 * 101 = 7171 is one card for each pixel position of a 70 by 100 image, both edges
        // counted. Drawing card by card would need about 10^16.
        EXPECT_LE(device.recordsOf(PaintRecord::Kind::Path).size(), size_t(71 * 101)) << step;
    }
}

TEST_F(LayoutPreview, DiscCardsShowTheHole)
{
    const double mm = 72.0 / 25.4;
    CTemplateFormat l = a4Cards();
    // Fold lines are removed to leave the discs alone. The ten paths are then the ten cards.
    l.setFoldLines({});
    l.setOuterDiameter(80 * mm);
    l.setInnerDiameter(15 * mm);
    const QImage image = CTemplateFormat::layoutPreview(l, QSizeF(400, 400));
    RecordingPaintDevice device(image.size());
    QPainter painter(&device);
    CTemplateFormat::drawLayoutPreview(painter, l, image.size());
    painter.end();
    const auto paths = device.recordsOf(PaintRecord::Kind::Path);
    ASSERT_EQ(paths.size(), 10u);
    for (const PaintRecord& r : paths) {
        const QPainterPath outline = r.devicePath();
        // The centre of the bounds lies in the 15 mm hole. It counts as outside just when the hole
        // is part of the outline itself, and not white paint laid over a full disc.
        EXPECT_FALSE(outline.contains(outline.boundingRect().center())) << "the hole";
    }
}

} // namespace
