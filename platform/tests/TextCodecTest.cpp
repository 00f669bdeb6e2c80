#include "platform/strings/TextCodec.h"

#include <gtest/gtest.h>
#include <iconv.h>

using platform::TextCodec;
using Encoding = platform::TextCodec::Encoding;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// glibc's own Mac OS Roman converter, as an independent reference.
QString glibcMacintosh(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-16LE", "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString();
    char in[1] = {char(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        return QString();
    return QString(reinterpret_cast<const QChar*>(out), qsizetype(sizeof out - outLeft) / 2);
}

} // namespace

TEST(TextCodecTest, MacRomanTableRoundTripsEveryByteAndAgreesWithGlibc)
{
    const TextCodec codec(Encoding::MacRoman);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const auto decoded = codec.decode(all);
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.text.size(), 256);
    const auto encoded = codec.encode(decoded.text);
    ASSERT_TRUE(encoded.ok()) << encoded.error.toStdString();
    EXPECT_EQ(encoded.bytes, all);

    // glibc maps 0xC6 to the Greek capital delta and 0xF0 to a private
    // character of its own; everywhere else the tables must agree.
    for (int b = 0; b < 256; ++b) {
        if (b == 0xC6 || b == 0xF0)
            continue;
        EXPECT_EQ(decoded.text.mid(b, 1), glibcMacintosh(uchar(b))) << "byte " << b;
    }
    EXPECT_EQ(decoded.text[0xC6].unicode(), 0x2206);
    EXPECT_EQ(decoded.text[0xF0].unicode(), 0xF8FF);
}

TEST(TextCodecTest, EncodesOrReportsTheFirstCharacterItCannotWrite)
{
    struct Case
    {
        Encoding encoding;
        QString text;
        QByteArray expected; // ignored when errorIndex >= 0
        qsizetype errorIndex;
    };
    const Case cases[] = {
        {Encoding::MacRoman, QStringLiteral(u"Café €"), bytes({'C', 'a', 'f', 0x8E, ' ', 0xDB}),
         -1},
        // A combining accent is composed first.
        {Encoding::MacRoman, QStringLiteral(u"e\u0301"), bytes({0x8E}), -1},
        // Look-alike Greek letters and the ohm sign have the table's bytes.
        {Encoding::MacRoman, QStringLiteral(u"\u0394\u03BC\u2126"), bytes({0xC6, 0xB5, 0xBD}), -1},
        {Encoding::MacRoman, QStringLiteral(u"a漢"), {}, 1},
        // The position is that of the caller's text, not of the composed one.
        {Encoding::MacRoman, QStringLiteral(u"e\u0301e\u0301漢"), {}, 4},
        {Encoding::MacRoman, QStringLiteral(u"ok\U0001F600"), {}, 2},
        {Encoding::ShiftJis, QStringLiteral(u"漢字"), bytes({0x8A, 0xBF, 0x8E, 0x9A}), -1},
        {Encoding::ShiftJis, QStringLiteral(u"a\\b~"), QByteArray("a\\b~"), -1},
        // iconv would write a backslash for the yen sign: that is no
        // representation of it.
        {Encoding::ShiftJis, QStringLiteral(u"x¥"), {}, 1},
        {Encoding::ShiftJis, QStringLiteral(u"€"), {}, 0},
        {Encoding::WindowsLatin1, QStringLiteral(u"€"), bytes({0x80}), -1},
        {Encoding::IsoLatin1, QStringLiteral(u"é€"), {}, 1},
        {Encoding::Koi8R, QStringLiteral(u"Привет"), bytes({0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4}),
         -1},
        {Encoding::MacChineseTraditional, QStringLiteral(u"中文"), bytes({0xA4, 0xA4, 0xA4, 0xE5}),
         -1},
        {Encoding::MacCyrillic, QStringLiteral(u"Ж"), bytes({0x86}), -1},
        {Encoding::Utf8, QStringLiteral(u"é"), bytes({0xC3, 0xA9}), -1},
        {Encoding::Utf8, QString(u'a') + QChar(0xD800) + u'b', {}, 1},
        {Encoding::Utf16, QStringLiteral(u"A"), bytes({0xFF, 0xFE, 'A', 0}), -1},
        {Encoding::Utf16BigEndian, QStringLiteral(u"Aé"), bytes({0, 'A', 0, 0xE9}), -1},
        {Encoding::Utf16LittleEndian, QStringLiteral(u"\U0001F600"),
         bytes({0x3D, 0xD8, 0x00, 0xDE}), -1},
        {Encoding::Utf16LittleEndian, QString(QChar(0xDC00)), {}, 0},
    };
    for (const Case& c : cases) {
        const TextCodec codec(c.encoding);
        const auto result = codec.encode(c.text);
        SCOPED_TRACE(codec.name().toStdString() + ": " + c.text.toStdString());
        if (c.errorIndex < 0) {
            EXPECT_TRUE(result.ok()) << result.error.toStdString();
            EXPECT_EQ(result.bytes.toHex(' '), c.expected.toHex(' '));
        } else {
            EXPECT_FALSE(result.ok());
            EXPECT_FALSE(result.error.isEmpty());
            EXPECT_TRUE(result.bytes.isEmpty());
            EXPECT_EQ(result.errorIndex, c.errorIndex);
            EXPECT_FALSE(codec.canEncode(c.text));
        }
    }
}

TEST(TextCodecTest, DecodesStrictlyAndReportsTheOffsetOfBadBytes)
{
    struct Case
    {
        Encoding encoding;
        QByteArray bytes;
        QString expected; // ignored when errorIndex >= 0
        qsizetype errorIndex;
    };
    const Case cases[] = {
        {Encoding::Utf8, QByteArray("\xEF\xBB\xBFname"), QStringLiteral("name"), -1},
        {Encoding::Utf8, QByteArray("ab\xC3\x28"), {}, 2},
        {Encoding::Utf8, QByteArray("\xC0\xAF"), {}, 0},         // overlong "/"
        {Encoding::Utf8, QByteArray("x\xED\xA0\x80"), {}, 1},    // encoded surrogate
        {Encoding::Utf8, QByteArray("\xF4\x90\x80\x80"), {}, 0}, // above U+10FFFF
        {Encoding::Utf8, QByteArray("abc\xE2\x82"), {}, 3},      // cut short
        {Encoding::Utf16, bytes({0xFE, 0xFF, 0, 'A'}), QStringLiteral("A"), -1},
        {Encoding::Utf16, bytes({0xFF, 0xFE, 'A', 0}), QStringLiteral("A"), -1},
        {Encoding::Utf16, bytes({0, 'A', 0, 'B'}), QStringLiteral("AB"), -1},
        {Encoding::Utf16, bytes({0, 'A', 0}), {}, 2},
        {Encoding::Utf16LittleEndian, bytes({'A', 0, 0x00, 0xD8}), {}, 2},
        {Encoding::ShiftJis, bytes({0x8A, 0xBF, 0x8E, 0x9A, '\\'}), QStringLiteral(u"漢字\\"), -1},
        {Encoding::ShiftJis, bytes({'a', 0x8A}), {}, 1},
        {Encoding::IsoLatin3, bytes({'a', 0xA5}), {}, 1}, // unassigned in ISO 8859-3
        {Encoding::IsoLatin9, bytes({0xA4}), QStringLiteral(u"€"), -1},
        {Encoding::WindowsCyrillic, bytes({0xC6}), QStringLiteral(u"Ж"), -1},
        {Encoding::MacJapanese, bytes({0x8A, 0xBF}), QStringLiteral(u"漢"), -1},
        {Encoding::DosJapanese, bytes({0x8E, 0x9A}), QStringLiteral(u"字"), -1},
    };
    for (const Case& c : cases) {
        const TextCodec codec(c.encoding);
        const auto result = codec.decode(c.bytes);
        SCOPED_TRACE(codec.name().toStdString() + ": " + c.bytes.toHex(' ').toStdString());
        if (c.errorIndex < 0) {
            EXPECT_TRUE(result.ok()) << result.error.toStdString();
            EXPECT_EQ(result.text, c.expected);
        } else {
            EXPECT_FALSE(result.ok());
            EXPECT_TRUE(result.text.isEmpty());
            EXPECT_EQ(result.errorIndex, c.errorIndex);
        }
    }
}

TEST(TextCodecTest, EveryEncodingIsAvailableAndKnownByItsStoredNumber)
{
    const QString sample = QStringLiteral("Name, Street 12; city");
    for (Encoding encoding : TextCodec::encodings()) {
        const TextCodec codec(encoding);
        SCOPED_TRACE(codec.name().toStdString());
        const auto found = TextCodec::fromNumber(codec.number());
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->encoding(), encoding);

        const auto encoded = codec.encode(sample);
        ASSERT_TRUE(encoded.ok()) << encoded.error.toStdString();
        const auto decoded = codec.decode(encoded.bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.text, sample);
        EXPECT_TRUE(codec.decode(QByteArray()).ok());
    }
    // The numbers documents store.
    EXPECT_EQ(TextCodec::fromNumber(4)->encoding(), Encoding::Utf8);
    EXPECT_EQ(TextCodec::fromNumber(30)->encoding(), Encoding::MacRoman);
    EXPECT_EQ(TextCodec::fromNumber(0x80000A02)->encoding(), Encoding::Koi8R);
    EXPECT_EQ(TextCodec::fromNumber(0x80000420)->encoding(), Encoding::DosJapanese);
    EXPECT_FALSE(TextCodec::fromNumber(0).has_value());
    EXPECT_FALSE(TextCodec::fromNumber(0x100000004ULL).has_value());
}
