// RTF and the flat RTFD container: what we write reads back with every
// attribute, and RTF written by another program reads.

#include "platform/text/RtfReader.h"
#include "platform/text/RtfWriter.h"
#include "platform/text/RtfdContainer.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextStorage.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace attr = platform::text::attr;
using platform::text::ParagraphStyle;
using platform::text::RtfdContainer;
using platform::text::RtfReader;
using platform::text::RtfWriter;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;
using platform::text::TextTab;

namespace {

QFont dejaVu(double size, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    return f;
}

// A text with every attribute the RTF form keeps, one kind per run.
TextStorage richText()
{
    TextAttributes base;
    base.setFont(dejaVu(12));
    TextStorage s(QStringLiteral("Plain Bold Italic Red Under Wide Up Down Outline Shadow\n"
                                 "Caf\u00e9 \u20ac \u4e2d \U0001F600\ttab\u2028line\n"
                                 "Right aligned\nJustified last"),
                  base);
    int at = 6;
    auto next = [&](int len) {
        const TextRange r(at, len);
        at += len + 1;
        return r;
    };
    TextAttributes bold;
    bold.setFont(dejaVu(14.5, true));
    s.addAttributes(bold, next(4));
    TextAttributes italic;
    italic.setFont(dejaVu(9, false, true));
    s.addAttributes(italic, next(6));
    s.addAttribute(attr::ForegroundColor, QColor(200, 10, 30), next(3));
    s.addAttribute(attr::Underline, 9, next(5));
    s.addAttribute(attr::Kern, 1.5, next(4));
    s.addAttribute(attr::BaselineOffset, 2.5, next(2));
    s.addAttribute(attr::BaselineOffset, -3.0, next(4));
    s.addAttribute(attr::StrokeWidth, 3.0, next(7));
    platform::text::TextShadow shadow;
    shadow.offset = QSizeF(2, 3);
    shadow.blurRadius = 1;
    s.addAttribute(attr::Shadow, QVariant::fromValue(shadow), next(6));
    s.addAttribute(attr::BackgroundColor, QColor(240, 240, 0), TextRange(56, 4));

    ParagraphStyle first;
    first.alignment = ParagraphStyle::Alignment::Center;
    first.lineSpacing = 2;
    first.paragraphSpacingBefore = 3;
    first.paragraphSpacing = 4.5;
    ParagraphStyle second;
    second.alignment = ParagraphStyle::Alignment::Left;
    second.headIndent = 35;
    second.firstLineHeadIndent = 10;
    second.tailIndent = -12;
    second.tabStops = {TextTab(TextTab::Type::Left, 10), TextTab(TextTab::Type::Right, 150),
                       TextTab(TextTab::Type::Center, 200), TextTab(TextTab::Type::Decimal, 250)};
    ParagraphStyle third;
    third.alignment = ParagraphStyle::Alignment::Right;
    ParagraphStyle fourth;
    fourth.alignment = ParagraphStyle::Alignment::Justified;
    const QString text = s.string();
    int p = 0;
    for (const ParagraphStyle& style : {first, second, third, fourth}) {
        s.addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), TextRange(p, 1));
        p = int(text.indexOf(QLatin1Char('\n'), p)) + 1;
    }
    return s;
}

std::string describe(const TextStorage& s)
{
    std::string out;
    for (const auto& r : s.runs()) {
        out += "[" + std::to_string(r.range.location) + "," + std::to_string(r.range.length) + "]";
        for (const QString& k : r.attributes.keys())
            out += " " + k.toStdString();
        out += "\n";
    }
    return out;
}

} // namespace

TEST(Rtf, RoundTripKeepsEveryAttribute)
{
    const TextStorage original = richText();
    const QByteArray rtf = RtfWriter::write(original);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    QString error;
    const auto back = RtfReader::read(rtf, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->string(), original.string());
    EXPECT_TRUE(*back == original) << describe(original) << "---\n" << describe(*back);

    // The same through the flat RTFD container.
    const auto viaRtfd = RtfReader::readRtfd(RtfWriter::writeRtfd(original), &error);
    ASSERT_TRUE(viaRtfd) << error.toStdString();
    EXPECT_TRUE(*viaRtfd == original);
}

TEST(Rtf, ReadsRtfOfAnotherProgram)
{
    QFile f(plenwick::test::dataPath(QStringLiteral("text/foreign.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    const auto text = RtfReader::read(f.readAll(), &error);
    ASSERT_TRUE(text) << error.toStdString();
    const QString s = text->string();
    EXPECT_EQ(s, QStringLiteral("Caf\u00e9 bold italic under\nPrice\t\u20ac42\n"
                                "wide  normal link\nup down\u2028next\n"));

    const TextAttributes cafe = text->attributesAt(0);
    EXPECT_EQ(cafe.font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(cafe.font().pointSizeF(), 14.0);
    ASSERT_TRUE(cafe.paragraphStyle());
    EXPECT_EQ(cafe.paragraphStyle()->alignment, ParagraphStyle::Alignment::Center);
    EXPECT_DOUBLE_EQ(cafe.paragraphStyle()->paragraphSpacing, 10.0);
    EXPECT_DOUBLE_EQ(cafe.paragraphStyle()->lineHeightMultiple, 276.0 / 240.0);
    EXPECT_EQ(text->attributesAt(int(s.indexOf(QStringLiteral("bold")))).font().weight(),
              QFont::Bold);
    EXPECT_TRUE(text->attributesAt(int(s.indexOf(QStringLiteral("italic")))).font().italic());
    EXPECT_EQ(text->attributesAt(int(s.indexOf(QStringLiteral("under")))).underlineStyle(), 1);
    EXPECT_EQ(text->attributesAt(int(s.indexOf(QStringLiteral(" under")))).underlineStyle(), 0);

    const TextAttributes price = text->attributesAt(int(s.indexOf(QStringLiteral("Price"))));
    EXPECT_EQ(price.foregroundColor(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(price.font().pointSizeF(), 10.0);
    const ParagraphStyle ps = *price.paragraphStyle();
    EXPECT_DOUBLE_EQ(ps.headIndent, 36.0);
    EXPECT_DOUBLE_EQ(ps.firstLineHeadIndent, 18.0);
    ASSERT_EQ(ps.tabStops.size(), 2);
    EXPECT_EQ(ps.tabStops[1], TextTab(TextTab::Type::Right, 216.0));
    EXPECT_FALSE(text->attributesAt(int(s.indexOf(QStringLiteral("42"))) + 2)
                     .contains(attr::ForegroundColor));

    const int wide = int(s.indexOf(QStringLiteral("wide")));
    EXPECT_DOUBLE_EQ(text->attributesAt(wide).kern(), 2.0);
    EXPECT_EQ(text->attributesAt(wide).paragraphStyle()->alignment,
              ParagraphStyle::Alignment::Right);
    EXPECT_DOUBLE_EQ(text->attributesAt(int(s.indexOf(QStringLiteral("up")))).baselineOffset(),
                     3.0);
    EXPECT_DOUBLE_EQ(text->attributesAt(int(s.indexOf(QStringLiteral("down")))).baselineOffset(),
                     -2.0);
    EXPECT_EQ(
        text->attributesAt(int(s.indexOf(QStringLiteral("next")))).paragraphStyle()->alignment,
        ParagraphStyle::Alignment::Justified);
}

TEST(Rtf, RefusesWhatIsNoRtf)
{
    QString error;
    EXPECT_FALSE(RtfReader::read("plain words", &error));
    EXPECT_FALSE(error.isEmpty());
    // Unbalanced and deeply nested input ends without harm.
    const QByteArray deep = "{\\rtf1 " + QByteArray(5000, '{') + "x";
    const auto text = RtfReader::read(deep, &error);
    ASSERT_TRUE(text);
    EXPECT_LE(text->length(), 1);
    const auto cut = RtfReader::read("{\\rtf1\\ansi {\\b bold", &error);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->string(), QStringLiteral("bold"));
}

TEST(Rtfd, FlatContainer)
{
    const QByteArray rtf = "{\\rtf1 hi}";
    const QByteArray flat = RtfdContainer::flatten(rtf);
    EXPECT_TRUE(flat.startsWith("rtfd"));
    EXPECT_EQ(RtfdContainer::rtfOf(flat).value_or(QByteArray()), rtf);
    EXPECT_EQ(RtfdContainer::rtfOf(rtf).value_or(QByteArray()), rtf) << "plain RTF is taken";

    QString error;
    EXPECT_FALSE(RtfdContainer::rtfOf(flat.left(flat.size() - 3), &error));
    EXPECT_FALSE(error.isEmpty());
    QByteArray huge = flat;
    huge[12] = char(0xff); // the entry count
    huge[13] = char(0xff);
    EXPECT_FALSE(RtfdContainer::rtfOf(huge, &error));
    EXPECT_FALSE(RtfdContainer::rtfOf(QByteArray("GIF89a"), &error));
}
