// The single-frame text: default attributes, alignment, the justify kern,
// field looks, measuring, drawing with overflow, and its archive values.

#include "text/CDDText.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/TextAttributeNames.h"
#include "text/CDDTextArchiveCoder.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace attr = platform::text::attr;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

QFont dejaVu(double size, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return TextAttributes::normalizedFont(f);
}

TextAttributes look(double size, const QColor& color, bool bold = false)
{
    TextAttributes a;
    a.setFont(dejaVu(size, bold));
    a.insert(attr::ForegroundColor, color);
    return a;
}

int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++n;
    return n;
}

} // namespace

TEST(CDDText, NewAndEmptiedTextsAnswerTheDefaultAttributes)
{
    CDDText text;
    EXPECT_TRUE(text.isNewText());
    EXPECT_EQ(text.defaultText().string(), QStringLiteral("M"));
    EXPECT_EQ(text.GetFontAttr(), text.defaultText().attributesAt(0));
    EXPECT_EQ(text.GetAlignment(), textAlignmentLeft);
    EXPECT_EQ(text.getTextColor()->getData(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(text.getContSizeX(), 4.0);
    bool mixed = true;
    text.GetFontAttr(&mixed);
    EXPECT_FALSE(mixed);

    const TextAttributes red = look(18, Qt::red, true);
    text.SetFontAttr(&red, false);
    text.setString(CDDString(QStringLiteral("Hello")), &red);
    EXPECT_FALSE(text.isNewText());
    EXPECT_EQ(text.GetFont(), dejaVu(18, true));
    // Emptied, the text keeps the look it had.
    text.setString(CDDString(), nullptr);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text.GetFontAttr(), red);
    EXPECT_EQ(text.getTextColor()->getData(), QColor(Qt::red));
    EXPECT_GT(text.getContSizeY(), 18.0);
    EXPECT_GT(text.GetBaseLineOffset(), 15.0);

    // Mixed looks are reported.
    text.setString(CDDString(QStringLiteral("ab")), &red);
    text.contents().addAttribute(attr::Kern, 1.0, TextRange(1, 1));
    text.GetFontAttr(&mixed);
    EXPECT_TRUE(mixed);
    EXPECT_FALSE(text.IsEqualFontAttr(red));

    // Outline and underline leave the default look alone.
    text.outline();
    text.underline();
    EXPECT_DOUBLE_EQ(text.contents().attributesAt(0).strokeWidth(), 3.0);
    EXPECT_EQ(text.contents().attributesAt(1).underlineStyle(), 1);
    text.setString(CDDString(), nullptr);
    EXPECT_DOUBLE_EQ(text.GetFontAttr().strokeWidth(), 0.0);
}

TEST(CDDText, AlignmentBits)
{
    struct Case
    {
        textAlignment in;
        ParagraphStyle::Alignment platform;
        textAlignment back;
    };
    const Case table[] = {
        {0, ParagraphStyle::Alignment::Left, 0},    {1, ParagraphStyle::Alignment::Center, 1},
        {2, ParagraphStyle::Alignment::Right, 2},   {4, ParagraphStyle::Alignment::Justified, 4},
        {3, ParagraphStyle::Alignment::Natural, 0}, {0x21, ParagraphStyle::Alignment::Natural, 0},
    };
    for (const Case& c : table) {
        EXPECT_EQ(getNSTextAlignment(c.in), c.platform) << c.in;
        EXPECT_EQ(getTextAlignment(unsigned(c.platform)), c.back) << c.in;
    }

    // SetAlignment tests bit by bit: right wins over centre, centre over
    // justified; circle direction bits do not matter.
    struct Bits
    {
        textAlignment in;
        textAlignment answer;
    };
    for (const Bits& b :
         {Bits{3, 2}, Bits{5, 1}, Bits{6, 2}, Bits{0x41, 1}, Bits{0x24, 4}, Bits{0x20, 0}}) {
        CDDText text;
        text.setString(CDDString(QStringLiteral("one\ntwo")), nullptr);
        EXPECT_TRUE(text.SetAlignment(b.in));
        EXPECT_EQ(text.GetAlignment(), b.answer) << b.in;
        EXPECT_EQ(
            getTextAlignment(unsigned(text.contents().attributesAt(5).paragraphStyle()->alignment)),
            b.answer);
    }
    CDDText empty;
    EXPECT_TRUE(empty.SetAlignment(2));
    EXPECT_EQ(empty.GetAlignment(), textAlignmentRight) << "the default look takes it";
}

TEST(CDDText, ChangingTheAlignmentKeepsTheSpacing)
{
    CDDText text;
    text.setString(CDDString(QStringLiteral("one\ntwo")), nullptr);
    text.SetSpacingLine(4);
    text.SetSpacingBeforeParagraph(2);
    text.SetSpacingAfterParagraph(6);
    text.SetAlignment(textAlignmentCenter);
    EXPECT_EQ(text.GetAlignment(), textAlignmentCenter);
    EXPECT_FLOAT_EQ(text.GetSpacingLine(), 4.f);
    EXPECT_FLOAT_EQ(text.GetSpacingBeforeParagraph(), 2.f);
    EXPECT_FLOAT_EQ(text.GetSpacingAfterParagraph(), 6.f);
    const ParagraphStyle second = *text.contents().attributesAt(5).paragraphStyle();
    EXPECT_DOUBLE_EQ(second.lineSpacing, 4.0);
    EXPECT_EQ(second.alignment, ParagraphStyle::Alignment::Center);
}

TEST(CDDText, JustifyKern)
{
    const TextAttributes a = look(12, Qt::black);
    CDDText one;
    one.setString(CDDString(QStringLiteral("W")), &a);
    EXPECT_DOUBLE_EQ(one.getCharacterSpacingForJustifyAligment(200), 0.0);

    CDDText word;
    word.setString(CDDString(QStringLiteral("Justify")), &a);
    const double natural = word.getContSizeX();
    EXPECT_DOUBLE_EQ(word.getCharacterSpacingForJustifyAligment(natural - 10), 0.0)
        << "already wider than the target";
    const double k = word.getCharacterSpacingForJustifyAligment(natural + 60);
    EXPECT_NEAR(k, 10.0, 0.05) << "60 points over six gaps";
    word.SetJustifiedSpacingCharacter(float(k));
    EXPECT_NEAR(word.getContSizeX(), natural + 60, 0.1);
    EXPECT_DOUBLE_EQ(word.contents().attributesAt(6).kern(), 0.0) << "the last keeps none";

    CDDText two;
    two.setString(CDDString(QStringLiteral("AB")), &a);
    const double target = two.getContSizeX() + 30;
    two.getCharacterSpacingForJustifyAligment(target);
    EXPECT_NEAR(two.getContSizeX(), target, 0.1);

    // Trailing blanks do not widen the line, so the kern barely helps: the
    // search still ends.
    CDDText blanks;
    blanks.setString(CDDString(QStringLiteral("a") + QString(300, QLatin1Char(' '))), &a);
    const double kb = blanks.getCharacterSpacingForJustifyAligment(blanks.getContSizeX() + 500);
    EXPECT_TRUE(std::isfinite(kb));
    EXPECT_GT(kb, 0.0);
}

TEST(CDDText, CopyAttributesToString)
{
    CDDText text;
    text.setString(CDDString(QStringLiteral("To: John Doe")), nullptr);
    TextStorage& c = text.contents();
    c.setAttributes(look(10, Qt::darkGray), TextRange(0, 4));
    TextAttributes first = look(14, Qt::red, true);
    first.insert(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(1)));
    c.setAttributes(first, TextRange(4, 4));
    TextAttributes last = look(16, Qt::blue);
    last.insert(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(2)));
    c.setAttributes(last, TextRange(8, 4));

    TextStorage target(QStringLiteral("xxYYzzWW"));
    target.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(1)), TextRange(2, 2));
    target.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(2)), TextRange(4, 2));
    target.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(9)), TextRange(6, 2));
    target.addAttribute(attr::ParagraphStyle, QVariant::fromValue(ParagraphStyle()),
                        TextRange(0, 1));
    text.copyAttributesToString(&target);

    EXPECT_EQ(target.attributesAt(0).font(), dejaVu(10));
    EXPECT_EQ(target.attributesAt(2).font(), dejaVu(14, true));
    EXPECT_EQ(target.attributesAt(3).foregroundColor(), QColor(Qt::red));
    EXPECT_EQ(target.attributesAt(5).font(), dejaVu(16));
    // A field the text does not have takes the default look, keeping its tag.
    EXPECT_EQ(target.attributesAt(6).font(), dejaVu(10));
    EXPECT_EQ(target.attributesAt(6).value(attr::TextTag).value<CCTextTagAttribute>().tag(), 9);
    EXPECT_FALSE(target.attributesAt(0).paragraphStyle());

    // Without an untagged run the default is the first run without its tag.
    CDDText fieldsOnly;
    fieldsOnly.setString(CDDString(QStringLiteral("John")), &first);
    TextStorage plain(QStringLiteral("Jane"));
    fieldsOnly.copyAttributesToString(&plain);
    EXPECT_EQ(plain.attributesAt(0).font(), dejaVu(14, true));
    EXPECT_FALSE(plain.attributesAt(0).contains(attr::TextTag));
}

TEST(CDDText, ClippedOverflowDrawsThePartialLastLine)
{
    const TextAttributes a = look(20, Qt::black);
    CDDText text;
    text.setString(CDDString(QStringLiteral("MMMM\nMMMM\nMMMM")), &a);
    const double lineHeight = text.getContSizeY() / 3.0;
    const double boxHeight = 2.5 * lineHeight;
    const QRect box(10, 10, 200, int(boxHeight));
    // The band of the third line that lies inside the box, and the part of
    // it below the box.
    const QRect inside(box.left(), int(10 + 2 * lineHeight + 1), box.width(),
                       int(boxHeight - 2 * lineHeight - 2));
    const QRect outside(box.left(), int(std::ceil(box.top() + boxHeight)) + 2, box.width(), 40);

    for (bool clip : {false, true}) {
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
            text.draw(box.x(), box.y(), box.width(), boxHeight, false, false, nullptr, 0, false,
                      &drawer, 0.0, nullptr, nullptr, nullptr, false, false, clip);
        }
        EXPECT_GT(darkPixels(image, QRect(box.left(), box.top(), box.width(), 20)), 50) << clip;
        if (clip)
            EXPECT_GT(darkPixels(image, inside), 20) << "the cut last line shows";
        else
            EXPECT_EQ(darkPixels(image, inside), 0) << "an overflowing line is not drawn";
        EXPECT_EQ(darkPixels(image, outside), 0) << clip;
    }

    // Drawn as glyph outlines, the text lands in the same place.
    QImage paths(300, 200, QImage::Format_ARGB32_Premultiplied);
    paths.fill(Qt::white);
    {
        CDDDrawer drawer(&paths, CDDDrawer::Target::Bitmap, false);
        text.draw(box.x(), box.y(), box.width(), boxHeight, false, false, nullptr, 0, false,
                  &drawer, 0.0, nullptr, nullptr, nullptr, true, false, true);
    }
    EXPECT_GT(darkPixels(paths, inside), 20);
    EXPECT_EQ(darkPixels(paths, outside), 0);
}

// A text drawn in a box of its own measured size, as a page object sizes
// itself to its text, shows whatever its size: the default size is no
// lower bound.
TEST(CDDText, ABoxOfTheMeasuredSizeShowsTheTextAtEverySize)
{
    for (double size : {6.0, 8.0, 9.5, 12.0, 18.0}) {
        SCOPED_TRACE(testing::Message() << size << " points");
        // Typed without a look and given its size afterwards, as a new text is.
        CDDText text;
        text.setString(CDDString(QStringLiteral("Card text")), nullptr);
        text.SetFontSize(size);
        const double w = text.getContSizeX();
        const double h = text.getContSizeY();
        ASSERT_GT(h, size);

        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
            text.draw(10, 10, w, h, false, false, nullptr, 0, false, &drawer, 0.0, nullptr,
                      nullptr, nullptr, false, false, false);
        }
        const QRect box(10, 10, int(std::ceil(w)), int(std::ceil(h)));
        EXPECT_GT(darkPixels(image, box), int(2 * size)) << "the text is drawn";
        EXPECT_EQ(darkPixels(image, QRect(0, box.bottom() + 2, 200, 60)), 0);
    }
}

TEST(CDDText, ArchiveValues)
{
    CDDTextArchiveCoder::install();
    auto written = [](const CDDText& text, const char* key) {
        CDDArchive archive(true, packageTypeFlat, CDDString());
        EXPECT_TRUE(archive.SetData(key, text));
        return archive.dictionary();
    };
    auto read = [](const QVariantMap& dictionary, const char* key, CDDText& text) {
        CDDArchive archive(false, packageTypeFlat, CDDString());
        archive.Attach(dictionary);
        return archive.GetData(key, text);
    };

    const TextAttributes a = look(15, QColor(0, 128, 0));
    CDDText empty;
    empty.SetFontAttr(&a, false);
    const QVariantMap defaults = written(empty, "Label");
    EXPECT_EQ(defaults.keys(), QStringList{QStringLiteral("Label::DefValue")});
    EXPECT_TRUE(defaults.value(QStringLiteral("Label::DefValue")).toByteArray().startsWith("rtfd"));
    CDDText restored;
    ASSERT_TRUE(read(defaults, "Label", restored));
    EXPECT_TRUE(restored.isEmpty());
    EXPECT_EQ(restored.GetFont(), dejaVu(15));
    EXPECT_EQ(restored.getTextColor()->getData(), QColor(0, 128, 0));

    CDDText full;
    full.setString(CDDString(QStringLiteral("Card text\nsecond")), &a);
    full.SetAlignment(textAlignmentCenter);
    full.contents().addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(5)),
                                 TextRange(0, 4));
    for (const char* key : {"Text Storage", "Label"}) {
        const QVariantMap d = written(full, key);
        ASSERT_EQ(d.value(QString::fromLatin1(key)).typeId(), QMetaType::QByteArray) << key;
        CDDText back;
        ASSERT_TRUE(read(d, key, back)) << key;
        EXPECT_EQ(back.getString(), full.getString());
        EXPECT_EQ(back.GetAlignment(), textAlignmentCenter);
        EXPECT_EQ(back.GetFont(), dejaVu(15));
        // RTFD keeps no data fields; the keyed archive does.
        EXPECT_EQ(back.contents().attributesAt(0).contains(attr::TextTag),
                  std::string(key) == "Label");
    }

    // The readers leave the text alone when the data is damaged.
    CDDText bad;
    bad.setString(CDDString(QStringLiteral("kept")), &a);
    QString error;
    EXPECT_FALSE(bad.setTextFromKeyedArchive(QByteArray("not an archive"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(bad.setTextFromRTFD(QByteArray("rtfd\0\0")));
    EXPECT_FALSE(bad.setFontAttributesFromRTFD(QByteArray()));
    EXPECT_EQ(bad.getString().getData(), QStringLiteral("kept"));
}

// The measures the editor and the objects size themselves by, against the
// font they come from.
TEST(CDDText, MeasuresFollowTheFont)
{
    CDDText text;
    // An empty text measures with its default look; "M" is its default text.
    EXPECT_GT(text.getDefXSpacing(), 0.0);
    EXPECT_LE(text.getDefXSpacing(), text.getSpaceXSpacing("M") + 0.5);
    EXPECT_EQ(text.getLineOffsetX(), 0.0);

    text.setAttributedString(TextStorage(QStringLiteral("Hello"), look(12, Qt::black)));
    const double m12 = text.getSpaceXSpacing("M");
    const double h12 = text.minSizeY();
    EXPECT_GT(m12, 6.0);
    EXPECT_NEAR(text.getSpaceXSpacing("MMMM"), 4 * m12, 0.05);
    EXPECT_EQ(text.getSpaceXSpacing(""), 0.0);
    EXPECT_EQ(text.getSpaceXSpacing(nullptr), 0.0);
    // One line of a 12-point font: more than its size, less than one and a half.
    EXPECT_GT(h12, 12.0);
    EXPECT_LT(h12, 18.0);

    text.SetFontSize(24);
    EXPECT_NEAR(text.minSizeY(), 2 * h12, 0.1 * h12);
    EXPECT_NEAR(text.getSpaceXSpacing("M"), 2 * m12, 0.05 * m12);

    // Where the first glyph sits in its line: at the start when left-aligned,
    // pushed in when centred in a wide box.
    QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
    auto drawIn = [&](double width) {
        image.fill(Qt::white);
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        text.draw(0, 0, width, 60, false, false, nullptr, 0, false, &drawer, 0.0, nullptr,
                  nullptr, nullptr, false, false, false);
    };
    drawIn(300);
    EXPECT_LT(text.getLineOffsetX(), 6.0);
    text.SetAlignment(textAlignmentCenter);
    drawIn(300);
    const double word = text.getSpaceXSpacing("Hello");
    EXPECT_NEAR(text.getLineOffsetX(), (300 - word) / 2, 8.0);
}

// Every writer of the look changes the text and the default look together,
// so that a text emptied afterwards still shows what was chosen.
TEST(CDDText, WritersChangeTheTextAndItsDefaultLook)
{
    struct Case
    {
        const char* name;
        std::function<void(CDDText&)> write;
        std::function<bool(const TextAttributes&)> holds;
    };
    const std::vector<Case> cases = {
        {"SetFont", [](CDDText& t) { t.SetFont(dejaVu(20, true)); },
         [](const TextAttributes& a) { return a.font() == dejaVu(20, true); }},
        {"SetFontSize", [](CDDText& t) { t.SetFontSize(30); },
         [](const TextAttributes& a) { return a.font().pointSizeF() == 30; }},
        {"ChangeFontSize", [](CDDText& t) { t.ChangeFontSize(2); },
         [](const TextAttributes& a) { return a.font().pointSizeF() == 14; }},
        {"setTextColor", [](CDDText& t) { t.setTextColor(CDDColor(0.f, 0.f, 1.f, 1.f)); },
         [](const TextAttributes& a) { return a.foregroundColor() == QColor(Qt::blue); }},
        {"setBaseline", [](CDDText& t) { t.setBaseline(3.f); },
         [](const TextAttributes& a) { return a.baselineOffset() == 3.0; }},
        {"changeBaseline",
         [](CDDText& t) {
             t.setBaseline(1.f);
             t.changeBaseline(-2.0);
         },
         [](const TextAttributes& a) { return a.baselineOffset() == -1.0; }},
        {"SetSpacingCharacter", [](CDDText& t) { t.SetSpacingCharacter(1.5f); },
         [](const TextAttributes& a) { return a.kern() == 1.5; }},
        {"loosenKerning", [](CDDText& t) { t.loosenKerning(); },
         [](const TextAttributes& a) { return std::abs(a.kern() - 0.1) < 1e-9; }},
    };
    const TextAttributes plain = look(12, Qt::black);
    for (const Case& c : cases) {
        CDDText text;
        text.SetFontAttr(&plain, false);
        text.setString(CDDString(QStringLiteral("Hello")), &plain);
        c.write(text);
        EXPECT_TRUE(c.holds(text.contents().attributesAt(0))) << c.name << ": the text";
        EXPECT_TRUE(c.holds(text.contents().attributesAt(4))) << c.name << ": the whole text";
        EXPECT_TRUE(c.holds(text.defaultText().attributesAt(0))) << c.name << ": the default look";
        text.setString(CDDString(), nullptr);
        EXPECT_TRUE(c.holds(text.GetFontAttr())) << c.name << ": emptied";
    }
}
