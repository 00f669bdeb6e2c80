// The attributed storage: runs, attribute changes over ranges, paragraph
// styles that follow the first character of their paragraph, replacement.

#include "platform/text/TextStorage.h"

#include "platform/text/CCTextList.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/TextAttributeNames.h"

#include <gtest/gtest.h>

namespace attr = platform::text::attr;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

QFont font(double size, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

TextAttributes withFont(double size, bool bold = false)
{
    TextAttributes a;
    a.setFont(font(size, bold));
    return a;
}

ParagraphStyle aligned(ParagraphStyle::Alignment a)
{
    ParagraphStyle s;
    s.alignment = a;
    return s;
}

} // namespace

TEST(TextStorage, RunsAndLongestRanges)
{
    TextStorage s(QStringLiteral("Hello world"), withFont(12));
    s.addAttributes(withFont(12, true), TextRange(6, 5));
    s.addAttribute(attr::ForegroundColor, QColor(Qt::red), TextRange(0, 8));

    ASSERT_EQ(s.runs().size(), 3u);
    TextRange r;
    const TextAttributes a = s.attributesAt(7, &r);
    EXPECT_EQ(r, TextRange(6, 2));
    EXPECT_EQ(a.font().weight(), QFont::Bold);
    EXPECT_EQ(a.foregroundColor(), QColor(Qt::red));

    // One attribute's run spans runs that differ in other attributes.
    s.attributeAt(attr::ForegroundColor, 3, &r);
    EXPECT_EQ(r, TextRange(0, 8));
    s.attributeAt(attr::Font, 9, &r, TextRange(7, 3));
    EXPECT_EQ(r, TextRange(7, 3));

    s.removeAttribute(attr::ForegroundColor, TextRange(0, 11));
    EXPECT_FALSE(s.attributesAt(2).contains(attr::ForegroundColor));
    EXPECT_EQ(s.runs().size(), 2u);
    EXPECT_TRUE(s.attributesAt(11).isEmpty()) << "past the end";

    // Every kind of paragraph end reads as one separator.
    EXPECT_EQ(TextStorage(QStringLiteral("a\r\nb\rc\u2029d\ne")).string(),
              QStringLiteral("a\nb\nc\nd\ne"));
}

TEST(TextStorage, EveryAttributeSurvivesTheFormats)
{
    TextAttributes a = withFont(14.5, true);
    a.insert(attr::ForegroundColor, QColor(10, 20, 30));
    a.insert(attr::BackgroundColor, QColor(200, 210, 220));
    a.insert(attr::Kern, 1.25);
    a.insert(attr::BaselineOffset, -2.5);
    a.insert(attr::Underline, 9);
    a.insert(attr::StrokeWidth, 3.0);
    a.insert(attr::StrokeColor, QColor(Qt::blue));
    platform::text::TextShadow shadow;
    shadow.offset = QSizeF(2, 3);
    a.insert(attr::Shadow, QVariant::fromValue(shadow));
    a.insert(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(7)));
    a.insert(attr::TextList, QVariant::fromValue(CCTextList(2)));
    a.insert(attr::AnchorText, true);
    ParagraphStyle ps = aligned(ParagraphStyle::Alignment::Justified);
    ps.lineSpacing = 3;
    ps.headIndent = 35;
    ps.tabStops = {platform::text::TextTab(platform::text::TextTab::Type::Left, 10)};
    ps.tabStops[0].setListTab(true);
    a.setParagraphStyle(ps);

    const TextStorage s(QStringLiteral("ab\ncd"), a);
    EXPECT_EQ(s.string(), QStringLiteral("ab\ncd"));
    for (int i = 0; i < s.length(); ++i)
        EXPECT_EQ(s.attributesAt(i), a) << "at " << i;
    EXPECT_EQ(s.runs().size(), 1u);
}

TEST(TextStorage, ParagraphStyleFollowsTheFirstCharacter)
{
    TextStorage s(QStringLiteral("one\ntwo\nthree"), withFont(12));
    const QVariant centred = QVariant::fromValue(aligned(ParagraphStyle::Alignment::Center));

    // Not from the paragraph's start: nothing changes.
    s.addAttribute(attr::ParagraphStyle, centred, TextRange(5, 2));
    EXPECT_FALSE(s.attributesAt(4).paragraphStyle());
    // From the second paragraph's start: the whole paragraph, separator too.
    s.addAttribute(attr::ParagraphStyle, centred, TextRange(4, 1));
    for (int i : {4, 5, 6, 7})
        EXPECT_TRUE(s.attributesAt(i).paragraphStyle()) << i;
    EXPECT_FALSE(s.attributesAt(3).paragraphStyle());
    EXPECT_FALSE(s.attributesAt(8).paragraphStyle());
    EXPECT_EQ(s.paragraphRange(TextRange(5, 0)), TextRange(4, 4));
    EXPECT_EQ(s.paragraphRange(TextRange(9, 0)), TextRange(8, 5));
    EXPECT_EQ(s.paragraphRange(TextRange(2, 4)), TextRange(0, 8));
}

TEST(TextStorage, ReplacementKeepsLooksAndParagraphs)
{
    TextStorage s(QStringLiteral("abcdef"), withFont(12));
    s.addAttributes(withFont(20, true), TextRange(3, 3));
    s.addAttribute(attr::ParagraphStyle,
                   QVariant::fromValue(aligned(ParagraphStyle::Alignment::Right)), TextRange(0, 6));

    // Typed text takes the look of the character before it...
    s.replaceCharacters(TextRange(6, 0), QStringLiteral("gh"));
    EXPECT_EQ(s.attributesAt(7).font().pointSizeF(), 20.0);
    // ...or of the first replaced one, and joins its paragraph.
    s.replaceCharacters(TextRange(1, 1), QStringLiteral("XY"));
    EXPECT_EQ(s.string(), QStringLiteral("aXYcdefgh"));
    EXPECT_EQ(s.attributesAt(2).font().pointSizeF(), 12.0);
    EXPECT_EQ(s.attributesAt(2).paragraphStyle()->alignment, ParagraphStyle::Alignment::Right);

    // An attributed insertion that breaks the paragraph: the part before
    // keeps its style, the new paragraph takes the inserted one's.
    TextStorage inserted(QStringLiteral("1\n2"), withFont(9));
    inserted.addAttribute(attr::ParagraphStyle,
                          QVariant::fromValue(aligned(ParagraphStyle::Alignment::Center)),
                          TextRange(2, 1));
    s.replaceCharacters(TextRange(3, 0), inserted);
    EXPECT_EQ(s.string(), QStringLiteral("aXY1\n2cdefgh"));
    EXPECT_EQ(s.attributesAt(0).paragraphStyle()->alignment, ParagraphStyle::Alignment::Right);
    EXPECT_EQ(s.attributesAt(8).paragraphStyle()->alignment, ParagraphStyle::Alignment::Center);
    EXPECT_EQ(s.attributesAt(5).font().pointSizeF(), 9.0);
    EXPECT_EQ(s.attributesAt(7).font().pointSizeF(), 20.0);

    const TextStorage copy = s;
    EXPECT_EQ(copy, s);
    EXPECT_EQ(s.attributedSubstring(TextRange(4, 3)).string(), QStringLiteral("\n2c"));
    EXPECT_EQ(s.attributedSubstring(TextRange(5, 2)).attributesAt(0).paragraphStyle()->alignment,
              ParagraphStyle::Alignment::Center);

    s.setAttributedString(TextStorage());
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(s.runs().empty());
}

TEST(TextAttributeValues, TagsAndLists)
{
    EXPECT_EQ(CCTextTagAttribute::textTagAttributeWithKey(QStringLiteral("42")).tag(), 42);
    EXPECT_EQ(CCTextTagAttribute::textTagAttributeWithKey(QStringLiteral("x")).tag(), 0);
    EXPECT_EQ(CCTextTagAttribute(5).description(), QStringLiteral("5"));

    struct Case
    {
        int type;
        int item;
        const char* marker;
    };
    const Case cases[] = {
        {1, 0, "\t1.\t"},   {1, 11, "\t12.\t"},  {2, 0, "\tA.\t"},     {2, 24, "\tY.\t"},
        {2, 25, "\tZ.\t"},  {2, 26, "\tAA.\t"},  {2, 27, "\tAB.\t"},   {2, 51, "\tAZ.\t"},
        {2, 52, "\tBA.\t"}, {2, 701, "\tZZ.\t"}, {2, 702, "\tAAA.\t"}, {3, 4, "\t\u2022\t"},
        {4, 0, "\t-\t"},    {0, 0, ""},          {7, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCTextList(c.type).bulletMarkerForLineNumber(c.item), QString::fromUtf8(c.marker))
            << "type " << c.type << " item " << c.item;
    }

    // Two lists of one type stay apart; copies are the same list.
    const CCTextList a(1);
    const CCTextList b(1);
    const CCTextList a2 = a;
    EXPECT_TRUE(a.isSameList(a2));
    EXPECT_FALSE(a.isSameList(b));
}
