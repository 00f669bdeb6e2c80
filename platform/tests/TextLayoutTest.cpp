// The layout manager: lines flowing through containers, line fragments, the
// queries answered from them, invalidation per container, and drawing.

#include "platform/text/LayoutManager.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace attr = platform::text::attr;
using platform::text::LayoutManager;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextContainer;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

TextAttributes dejaVu(double size)
{
    TextAttributes a;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    a.setFont(f);
    return a;
}

struct Chain
{
    TextStorage storage;
    LayoutManager manager;
    std::vector<std::unique_ptr<TextContainer>> containers;

    Chain(const QString& text, const TextAttributes& a) : storage(text, a)
    {
        storage.addLayoutManager(&manager);
    }
    TextContainer* add(QSizeF size, double padding = 0.0)
    {
        containers.push_back(std::make_unique<TextContainer>(size));
        containers.back()->setLineFragmentPadding(padding);
        manager.addTextContainer(containers.back().get());
        return containers.back().get();
    }
};

int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

} // namespace

TEST(TextLayout, LinesOfOneBoxAndTheirGeometry)
{
    Chain c(QStringLiteral("Mmm"), dejaVu(12));
    TextContainer* box = c.add(QSizeF(1000, 1000), 5.0);
    const QFontMetricsF m(dejaVu(12).font(), nullptr);

    const auto lines = c.manager.lineFragmentsForTextContainer(box);
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines.front();
    EXPECT_EQ(line.characters, TextRange(0, 3));
    EXPECT_DOUBLE_EQ(line.rect.x(), 0.0);
    EXPECT_DOUBLE_EQ(line.rect.width(), 1000.0);
    // The used rectangle is the glyphs plus the padding at both ends.
    const QPointF first = c.manager.locationForCharacterIndex(0);
    const QPointF last = c.manager.locationForCharacterIndex(2);
    EXPECT_NEAR(first.x(), 5.0, 1e-6);
    EXPECT_GT(last.x(), first.x());
    EXPECT_NEAR(line.usedRect.width(),
                10.0 + (last.x() - first.x()) +
                    (c.manager.boundingRectForCharacterRange(TextRange(2, 1), box).width()),
                0.01);
    // The baseline lies a font ascent below the top of the line (12 pt
    // DejaVu Sans: about 11.1 points).
    EXPECT_NEAR(first.y(), 11.14, 0.1);
    EXPECT_NEAR(line.rect.height(), 13.97, 0.1);
    EXPECT_TRUE(c.manager.containersHoldAllText());
}

TEST(TextLayout, ContainerRangesAddUpToTheText)
{
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("Paragraph %1 with a few words to wrap\n").arg(i);
    text.chop(1);
    Chain c(text, dejaVu(10));
    for (int i = 0; i < 3; ++i)
        c.add(QSizeF(120, 60), 1.0);

    int expected = 0;
    for (const auto& box : c.containers) {
        const TextRange r = c.manager.characterRangeForTextContainer(box.get());
        EXPECT_EQ(r.location, expected);
        EXPECT_GT(r.length, 0);
        for (const auto& line : c.manager.lineFragmentsForTextContainer(box.get()))
            EXPECT_LE(line.rect.bottom(), 60.0 + 1e-6);
        expected = r.end();
    }
    // Three small boxes cannot hold twelve paragraphs.
    EXPECT_FALSE(c.manager.containersHoldAllText());
    EXPECT_EQ(c.manager.firstUnlaidCharacterIndex(), expected);
    EXPECT_EQ(c.manager.textContainerForCharacterIndex(expected), nullptr);
    EXPECT_TRUE(c.manager.isValidCharacterIndex(expected));

    // A fourth, tall box takes the rest.
    c.add(QSizeF(120, 10000), 1.0);
    const TextRange rest = c.manager.characterRangeForTextContainer(c.containers[3].get());
    EXPECT_EQ(rest.location, expected);
    EXPECT_EQ(rest.end(), c.storage.length());
    EXPECT_TRUE(c.manager.containersHoldAllText());

    // Widening the first box re-flows it and everything after it.
    const TextRange before = c.manager.characterRangeForTextContainer(c.containers[0].get());
    c.containers[0]->setContainerSize(QSizeF(400, 60));
    const TextRange after = c.manager.characterRangeForTextContainer(c.containers[0].get());
    EXPECT_GT(after.length, before.length);
    EXPECT_EQ(c.manager.characterRangeForTextContainer(c.containers[1].get()).location,
              after.end());

    // Editing the text lays out again from the edit on.
    c.storage.replaceCharacters(TextRange(0, 0), QStringLiteral("More words in front. "));
    int sum = 0;
    for (const auto& box : c.containers)
        sum += c.manager.characterRangeForTextContainer(box.get()).length;
    EXPECT_EQ(sum, c.storage.length());

    // A container that goes away leaves its text to the others.
    c.containers.erase(c.containers.begin());
    EXPECT_EQ(c.manager.textContainers().size(), 3u);
    EXPECT_EQ(c.manager.characterRangeForTextContainer(c.containers[0].get()).location, 0);
}

TEST(TextLayout, ParagraphSpacingAndIndents)
{
    TextAttributes a = dejaVu(12);
    ParagraphStyle ps;
    ps.lineSpacing = 4;
    ps.paragraphSpacingBefore = 6;
    ps.paragraphSpacing = 10;
    ps.firstLineHeadIndent = 20;
    ps.headIndent = 8;
    ps.alignment = ParagraphStyle::Alignment::Left;
    a.setParagraphStyle(ps);
    Chain plain(QStringLiteral("word word word word word\nnext"), dejaVu(12));
    Chain spaced(QStringLiteral("word word word word word\nnext"), a);
    plain.add(QSizeF(100, 1000));
    TextContainer* box = spaced.add(QSizeF(100, 1000));

    const auto p = plain.manager.lineFragmentsForTextContainer(plain.containers[0].get());
    const auto s = spaced.manager.lineFragmentsForTextContainer(box);
    ASSERT_GE(s.size(), 3u);
    const double h = p[0].rect.height();
    EXPECT_NEAR(s[0].rect.height(), 6 + h + 4, 1e-6) << "before and line spacing";
    EXPECT_NEAR(s[0].baseline, 6 + p[0].baseline, 1e-6);
    EXPECT_NEAR(spaced.manager.locationForCharacterIndex(0).x(), 20.0, 1e-6);
    EXPECT_NEAR(spaced.manager.locationForCharacterIndex(s[1].characters.location).x(), 8.0, 1e-6);
    const size_t last = s.size() - 2; // the last line of the first paragraph
    EXPECT_NEAR(s[last].rect.height(), h + 4 + 10, 1e-6) << "spacing after";
    // The spacing after makes the line taller, never its slot narrower.
    EXPECT_DOUBLE_EQ(s[last].rect.width(), 100.0);
}

TEST(TextLayout, DrawsGlyphsAndOutlines)
{
    TextAttributes a = dejaVu(20);
    Chain c(QStringLiteral("Hi"), a);
    TextContainer* box = c.add(QSizeF(200, 100), 0.0);
    const TextRange all(0, 2);

    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        c.manager.drawGlyphsForCharacterRange(all, QPointF(0, 0), &p);
    }
    const QRectF used = c.manager.usedRectForTextContainer(box);
    EXPECT_GT(darkPixels(image, used.toAlignedRect()), 20);
    EXPECT_EQ(darkPixels(image, QRect(0, int(used.bottom()) + 2, 200, 50)), 0);

    const QPainterPath outlines = c.manager.glyphOutlinesForCharacterRange(all, QPointF(0, 0));
    ASSERT_FALSE(outlines.isEmpty());
    EXPECT_TRUE(used.adjusted(-1, -1, 1, 1).contains(outlines.boundingRect()));

    // A raised run is drawn above its baseline by its offset. A line raised
    // as a whole keeps its baseline, so it shows higher; a line raised in
    // part makes room above for the raised run.
    const double baseline = c.manager.locationForCharacterIndex(0).y();
    EXPECT_NEAR(outlines.boundingRect().bottom(), baseline, 0.5);
    c.storage.addAttribute(attr::BaselineOffset, 5.0, all);
    const QPainterPath raised = c.manager.glyphOutlinesForCharacterRange(all, QPointF(0, 0));
    EXPECT_NEAR(c.manager.locationForCharacterIndex(0).y(), baseline, 1e-6);
    EXPECT_NEAR(raised.boundingRect().bottom(), baseline - 5.0, 0.5);

    c.storage.addAttribute(attr::BaselineOffset, 0.0, TextRange(0, 1));
    const double roomy = c.manager.locationForCharacterIndex(0).y();
    EXPECT_NEAR(roomy, baseline + 5.0, 1e-6);
    EXPECT_NEAR(c.manager.glyphOutlinesForCharacterRange(TextRange(1, 1), QPointF(0, 0))
                    .boundingRect()
                    .bottom(),
                roomy - 5.0, 0.5);
}

TEST(TextLayout, ARunWithoutLigaturesIsLaidOutUnshaped)
{
    auto glyphCount = [](std::optional<int> ligature) {
        TextAttributes a;
        a.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        if (ligature)
            a.insert(attr::Ligature, *ligature);
        EXPECT_EQ(TextAttributes::fromCharFormat(a.charFormat()).ligature(), ligature.value_or(1));
        QTextLayout layout(QStringLiteral("fifl"), a.charFormat().font(),
                           TextAttributes::layoutDevice());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype n = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            n += run.glyphIndexes().size();
        return n;
    };
    const qsizetype shaped = glyphCount(std::nullopt);
    ASSERT_LT(shaped, 4) << "the pinned font joins fi and fl";
    EXPECT_EQ(glyphCount(1), shaped);
    EXPECT_EQ(glyphCount(2), shaped) << "all ligatures shows at least the standard ones";
    EXPECT_EQ(glyphCount(0), 4);
}
