// RTF and the flat RTFD container: what we write reads back with every
// attribute, and RTF written by another program reads.

#include "platform/text/RtfReader.h"
#include "platform/text/RtfWriter.h"
#include "platform/text/RtfdContainer.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextStorage.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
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

namespace {

QString plainOf(const QByteArray& rtf)
{
    QString error;
    const auto text = RtfReader::read(rtf, &error);
    EXPECT_TRUE(text) << error.toStdString();
    return text ? text->string() : QString();
}

QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 wordAt(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

// Blanks between a group's brace and its destination are no text; before
// anything else they are.
TEST(Rtf, BlanksAfterABraceBeforeTheDestination)
{
    const auto text = RtfReader::read("{\\rtf1\\ansi{ \\fonttbl\\f0\\fswiss DejaVu Sans;}"
                                      "{  \\colortbl;\\red255\\green0\\blue0;}"
                                      "{ \\*\\generator Writer 1;}\\f0\\cf1 Hi{ \\b there}}");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Hi there"));
    EXPECT_EQ(text->attributesAt(0).foregroundColor(), QColor(255, 0, 0));
    EXPECT_EQ(text->attributesAt(0).font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(text->attributesAt(4).font().weight(), QFont::Bold);
}

TEST(Rtf, CodePagesAndFontCharacterSets)
{
    struct Case
    {
        const char* rtf;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}", u"\u4f60\u597d"},
        {"{\\rtf1\\ansi\\ansicpg949 \\'be\\'c8\\'b3\\'e7}", u"\uc548\ub155"},
        // Trail bytes in the ASCII range may come as plain characters.
        {"{\\rtf1\\ansi\\ansicpg950 \\'a7A\\'a6n}", u"\u4f60\u597d"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8}", u"\u0161\u010d"},
        {"{\\rtf1\\ansi\\ansicpg874 \\'ca\\'c7}", u"\u0e2a\u0e27"},
        {"{\\rtf1\\ansi\\ansicpg1252 \\'e8}", u"\u00e8"},
        {"{\\rtf1\\mac \\'8e}", u"\u00e9"},
        // A font's character set overrides the document's code page.
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fnil Arial;\\f1\\fnil\\fcharset204 Arial;}"
         "\\f1 \\'cf\\'f0\\'e8\\f0 \\'e8}",
         u"\u041f\u0440\u0438\u00e8"},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fnil\\fcharset238 Arial;}\\f0 \\'9a}",
         u"\u0161"},
        {"{\\rtf1\\ansi{\\fonttbl\\f0\\fnil\\fcharset134 SimSun;}\\f0 \\'c4\\'e3}", u"\u4f60"},
        // A code page that cannot be converted reads as Windows Latin 1
        // (and says so in the log).
        {"{\\rtf1\\ansi\\ansicpg12345 \\'e8}", u"\u00e8"},
        // Font names in their own character set, and non-ASCII ones as \u.
        {"{\\rtf1\\ansi{\\fonttbl\\f0\\fnil\\fcharset204 \\'cf;}\\f0 x}", u"x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainOf(c.rtf), QString::fromUtf16(c.expected)) << c.rtf;
}

TEST(Rtf, OptionalHyphenIsKept)
{
    EXPECT_EQ(plainOf("{\\rtf1 hy\\-phen}"), QStringLiteral("hy\u00adphen"));
}

// Faces are written as their family with \b and \i, so that the name reads
// back as the family it is, and PostScript-style names read as family and
// face.
TEST(Rtf, FontFacesAndNames)
{
    // (A face no other test reads by name, whose name would be kept.)
    TextStorage text(QStringLiteral("bold italic"));
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(12);
    serif.setWeight(QFont::Bold);
    serif.setItalic(true);
    text.addAttribute(attr::Font, QVariant::fromValue(serif), TextRange(0, 11));
    const QByteArray rtf = RtfWriter::write(text);
    EXPECT_NE(rtf.indexOf(" DejaVu Serif;"), -1) << rtf.constData();
    EXPECT_EQ(rtf.indexOf("DejaVuSerif-"), -1) << rtf.constData();
    EXPECT_NE(rtf.indexOf("\\b\\i"), -1) << rtf.constData();
    const auto back = RtfReader::read(rtf);
    ASSERT_TRUE(back);
    const QFont font = back->attributesAt(0).font();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());

    const auto named = RtfReader::read("{\\rtf1{\\fonttbl\\f0 DejaVuSans-BoldOblique;}\\f0 x}");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->attributesAt(0).font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(named->attributesAt(0).font().weight(), QFont::Bold);
    EXPECT_TRUE(named->attributesAt(0).font().italic());

    // A name outside ASCII survives the round trip.
    TextStorage foreign(QStringLiteral("x"));
    QFont grotesk(QStringLiteral("M\u00fcller Grotesk \u4e2d"));
    grotesk.setPointSizeF(10);
    foreign.addAttribute(attr::Font, QVariant::fromValue(grotesk), TextRange(0, 1));
    const auto foreignBack = RtfReader::read(RtfWriter::write(foreign));
    ASSERT_TRUE(foreignBack);
    EXPECT_EQ(foreignBack->attributesAt(0).font().family(),
              QStringLiteral("M\u00fcller Grotesk \u4e2d"));
}

TEST(Rtf, LineHeightMultipleRoundTrips)
{
    TextStorage text(QStringLiteral("one\ntwo"));
    ParagraphStyle style;
    style.lineHeightMultiple = 1.5;
    text.addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), TextRange(0, 4));
    const QByteArray rtf = RtfWriter::write(text);
    EXPECT_NE(rtf.indexOf("\\sl360\\slmult1"), -1) << rtf.constData();
    const auto back = RtfReader::read(rtf);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->attributesAt(0).paragraphStyle());
    EXPECT_DOUBLE_EQ(back->attributesAt(0).paragraphStyle()->lineHeightMultiple, 1.5);
    const auto second = back->attributesAt(5).paragraphStyle();
    EXPECT_TRUE(!second || second->lineHeightMultiple == 0);
}

// Parameters as large as a word can spell, negated where they are read,
// must not overflow (the sanitizers of the test build would say so); the
// same bytes come through RTFD and pasted text.
TEST(Rtf, ExtremeParametersAreClamped)
{
    const QByteArray rtf =
        "{\\rtf1\\pard\\sl-2147483648\\slmult0\\ri-2147483648\\li-2147483648\\fi-2147483648"
        "\\sb-2147483648\\tx-2147483648 \\dn-2147483648\\up-2147483648\\expndtw-2147483648"
        "\\fs-2147483648\\uc0\\u-2147483648 x\\dn-2147483647 y\\sl-2147483647 z}";
    for (const auto& text : {RtfReader::read(rtf), RtfReader::readRtfd(RtfdContainer::flatten(rtf))}) {
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->string().endsWith(QStringLiteral("xyz"))) << text->string().toStdString();
    }
}

TEST(Rtfd, AttachmentsInTheFlatFormAndInFolders)
{
    const QByteArray png = pngBytes();
    TextStorage text(QStringLiteral("a\ufffcb"));
    platform::text::TextAttachment picture{QStringLiteral("dot.png"), png};
    text.addAttribute(attr::Attachment, QVariant::fromValue(picture), TextRange(1, 1));

    const QByteArray flat = RtfWriter::writeRtfd(text);
    QString error;
    const auto back = RtfReader::readRtfd(flat, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->string(), QStringLiteral("a\ufffcb"));
    EXPECT_EQ(back->attributesAt(1).value(attr::Attachment).value<platform::text::TextAttachment>(),
              picture);
    EXPECT_FALSE(back->attributesAt(0).contains(attr::Attachment));

    // The platform's own RTF for an attachment, with its placeholder byte,
    // in a folder beside the file.
    const QString folder = plenwick::test::tempPath(QStringLiteral("note.rtfd"));
    QDir().mkpath(folder);
    QFile rtf(folder + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2580\n{\\fonttbl\\f0\\fswiss Helvetica;}\n"
              "\\f0 a{{\\NeXTGraphic dot.png \\width60 \\height40 \\appleattachmentpadding0 "
              "\\appleembedtype0 \\appleaqc\n}\xac}b}");
    rtf.close();
    QFile image(folder + QStringLiteral("/dot.png"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(png);
    image.close();
    const auto fromFolder = RtfReader::readRtfdFolder(folder, &error);
    ASSERT_TRUE(fromFolder) << error.toStdString();
    EXPECT_EQ(fromFolder->string(), QStringLiteral("a\ufffcb"));
    EXPECT_EQ(
        fromFolder->attributesAt(1).value(attr::Attachment).value<platform::text::TextAttachment>(),
        picture);

    // A name that leaves the folder names nothing.
    const auto escaping = RtfReader::readRtfd(
        RtfdContainer::flatten("{\\rtf1 {{\\NeXTGraphic ../secret \\width1 \\height1\n}\xac}}"));
    ASSERT_TRUE(escaping);
    EXPECT_TRUE(escaping->attributesAt(0)
                    .value(attr::Attachment)
                    .value<platform::text::TextAttachment>()
                    .contents.isEmpty());
}

// The platform's flattened layout: header, the names ("." first, naming the
// files), the lengths, then each file as a record of type and length.
TEST(Rtfd, FlatLayoutIsThePlatforms)
{
    const QByteArray rtf = "{\\rtf1 x}";
    const QByteArray flat = RtfdContainer::flatten(rtf, {{QStringLiteral("a.png"), "PNG"}});
    ASSERT_TRUE(flat.startsWith("rtfd"));
    EXPECT_EQ(wordAt(flat, 4), 0u);
    EXPECT_EQ(wordAt(flat, 8), 3u);
    ASSERT_EQ(wordAt(flat, 12), 3u);
    qsizetype at = 16;
    QList<QByteArray> names;
    for (int i = 0; i < 3; ++i) {
        const quint32 length = wordAt(flat, at);
        names.append(flat.mid(at + 4, length));
        at += 4 + length;
    }
    EXPECT_EQ(names, (QList<QByteArray>{".", "TXT.rtf", "a.png"}));
    const quint32 sizes[3] = {wordAt(flat, at), wordAt(flat, at + 4), wordAt(flat, at + 8)};
    at += 12;
    const auto recordOf = [](const QByteArray& bytes) -> QByteArray {
        QByteArray out(8, '\0');
        qToLittleEndian<quint32>(1, out.data());
        qToLittleEndian<quint32>(quint32(bytes.size()), out.data() + 4);
        return out + bytes;
    };
    EXPECT_EQ(flat.mid(at, sizes[0]), QByteArray(recordOf("TXT.rtf") + recordOf("a.png")));
    at += sizes[0];
    EXPECT_EQ(flat.mid(at, sizes[1]), recordOf(rtf));
    at += sizes[1];
    EXPECT_EQ(flat.mid(at, sizes[2]), recordOf("PNG"));
    EXPECT_EQ(at + sizes[2], flat.size());

    // Our earlier layout, without the records, still reads.
    QByteArray old("rtfd");
    for (quint32 word : {0u, 3u, 1u, 7u})
        old.append(QByteArray(reinterpret_cast<const char*>(&word), 4));
    old.append("TXT.rtf");
    const quint32 length = quint32(rtf.size());
    old.append(QByteArray(reinterpret_cast<const char*>(&length), 4));
    old.append(rtf);
    EXPECT_EQ(RtfdContainer::rtfOf(old).value_or(QByteArray()), rtf);
}
