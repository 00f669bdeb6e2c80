#include "platform/strings/TextCodec.h"

#include <algorithm>

#include <QSysInfo>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

// Mac OS Roman, bytes 0x80 to 0xFF, in its current form (0xDB is the euro
// sign, 0xF0 the maker's logo in the private use area). Bytes below 0x80 are
// ASCII.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8
};

// Characters that have a byte of their own in the other direction only: the
// Greek letters that look like the mathematical signs of the table.
constexpr std::array<std::pair<char16_t, char>, 2> kMacRomanExtra = {{
    {0x0394, char(0xC6)}, // GREEK CAPITAL LETTER DELTA -> INCREMENT
    {0x03BC, char(0xB5)}, // GREEK SMALL LETTER MU -> MICRO SIGN
}};

struct Info
{
    TextCodec::Encoding encoding;
    const char* name;
    const char* iconvName; // null: converted by our own code
};

constexpr std::array<Info, 16> kInfos = {{
    {TextCodec::Encoding::Utf16, "Unicode (UTF-16)", nullptr},
    {TextCodec::Encoding::Utf8, "Unicode (UTF-8)", nullptr},
    {TextCodec::Encoding::MacRoman, "Western (Mac OS Roman)", nullptr},
    {TextCodec::Encoding::WindowsLatin1, "Western (Windows Latin 1)", "CP1252"},
    {TextCodec::Encoding::IsoLatin1, "Western (ISO Latin 1)", "ISO-8859-1"},
    {TextCodec::Encoding::IsoLatin3, "Western (ISO Latin 3)", "ISO-8859-3"},
    {TextCodec::Encoding::IsoLatin9, "Western (ISO Latin 9)", "ISO-8859-15"},
    {TextCodec::Encoding::MacJapanese, "Japanese (Mac OS)", "SHIFT_JIS"},
    {TextCodec::Encoding::DosJapanese, "Japanese (Windows, DOS)", "CP932"},
    // The Windows form decodes 0x5C as the backslash, so ASCII text survives
    // a round trip, which QR codes of typed text rely on.
    {TextCodec::Encoding::ShiftJis, "Japanese (Shift JIS)", "CP932"},
    {TextCodec::Encoding::MacChineseTraditional, "Traditional Chinese (Mac OS)", "BIG5"},
    {TextCodec::Encoding::MacCyrillic, "Cyrillic (Mac OS)", "MACCYRILLIC"},
    {TextCodec::Encoding::WindowsCyrillic, "Cyrillic (Windows)", "CP1251"},
    {TextCodec::Encoding::Koi8R, "Cyrillic (KOI8-R)", "KOI8-R"},
    {TextCodec::Encoding::Utf16BigEndian, "Unicode (UTF-16BE)", nullptr},
    {TextCodec::Encoding::Utf16LittleEndian, "Unicode (UTF-16LE)", nullptr},
}};

const Info& infoFor(TextCodec::Encoding encoding)
{
    for (const Info& info : kInfos) {
        if (info.encoding == encoding)
            return info;
    }
    return kInfos[1]; // unreachable for a valid enumerator
}

QString codePointText(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

TextCodec::Encoded encodeFailure(QStringView text, qsizetype index, const Info& info)
{
    TextCodec::Encoded result;
    result.errorIndex = index;
    const char32_t c = codePointAt(text, index);
    if (QChar::isSurrogate(c)) {
        result.error = QStringLiteral("The text holds an unpaired surrogate (%1) at %2.")
                           .arg(codePointText(c))
                           .arg(index);
    } else {
        result.error = QStringLiteral("The character %1 at %2 cannot be written in %3.")
                           .arg(codePointText(c))
                           .arg(index)
                           .arg(QLatin1String(info.name));
    }
    return result;
}

TextCodec::Decoded decodeFailure(qsizetype offset, const Info& info)
{
    TextCodec::Decoded result;
    result.errorIndex = offset;
    result.error = QStringLiteral("The bytes at offset %1 are not valid %2 text.")
                       .arg(offset)
                       .arg(QLatin1String(info.name));
    return result;
}

// Index of the first unpaired surrogate, or -1.
qsizetype firstUnpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            return i;
        }
        if (c.isLowSurrogate())
            return i;
    }
    return -1;
}

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (overlong forms, surrogates and values above U+10FFFF included), or -1.
qsizetype firstInvalidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return i;
        }
        if (i + length > n)
            return i;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return i;
        for (int k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return -1;
}

TextCodec::Encoded encodeMacRoman(QStringView text, const Info& info)
{
    TextCodec::Encoded result;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        int byte = -1;
        for (int k = 0; k < 128; ++k) {
            if (kMacRomanHigh[k] == c) {
                byte = 0x80 + k;
                break;
            }
        }
        if (byte < 0) {
            for (const auto& [extra, b] : kMacRomanExtra) {
                if (extra == c)
                    byte = static_cast<unsigned char>(b);
            }
        }
        if (byte < 0)
            return encodeFailure(text, i, info);
        out.append(char(byte));
    }
    result.bytes = out;
    return result;
}

TextCodec::Decoded decodeMacRoman(QByteArrayView bytes)
{
    TextCodec::Decoded result;
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b < 0x80 ? QChar(b) : QChar(kMacRomanHigh[b - 0x80]);
    }
    result.text = text;
    return result;
}

void appendUtf16(QByteArray& out, char16_t unit, bool bigEndian)
{
    if (bigEndian) {
        out.append(char(unit >> 8));
        out.append(char(unit & 0xFF));
    } else {
        out.append(char(unit & 0xFF));
        out.append(char(unit >> 8));
    }
}

TextCodec::Encoded encodeUtf16(QStringView text, const Info& info, bool bigEndian, bool withBom)
{
    const qsizetype bad = firstUnpairedSurrogate(text);
    if (bad >= 0)
        return encodeFailure(text, bad, info);
    TextCodec::Encoded result;
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    if (withBom)
        appendUtf16(out, 0xFEFF, bigEndian);
    for (QChar c : text)
        appendUtf16(out, c.unicode(), bigEndian);
    result.bytes = out;
    return result;
}

TextCodec::Decoded decodeUtf16(QByteArrayView bytes, const Info& info, bool bigEndian,
                               bool honourBom)
{
    qsizetype start = 0;
    if (honourBom && bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            start = 2;
        } else if (b0 == 0xFF && b1 == 0xFE) {
            bigEndian = false;
            start = 2;
        }
    }
    if ((bytes.size() - start) % 2 != 0)
        return decodeFailure(bytes.size() - 1, info);
    QString text((bytes.size() - start) / 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = start, k = 0; i < bytes.size(); i += 2, ++k) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        out[k] = QChar(char16_t(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
    }
    const qsizetype bad = firstUnpairedSurrogate(text);
    if (bad >= 0)
        return decodeFailure(start + bad * 2, info);
    TextCodec::Decoded result;
    result.text = text;
    return result;
}

// The UTF-16 form of QString in memory, for iconv.
const char* hostUtf16()
{
    return QSysInfo::ByteOrder == QSysInfo::BigEndian ? "UTF-16BE" : "UTF-16LE";
}

class Iconv
{
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input. Answers the output, or the input offset at
    // which conversion stopped. *irreversible counts characters that iconv
    // replaced by a look-alike instead of failing.
    struct Result
    {
        QByteArray output;
        qsizetype failedAt = -1;
        size_t irreversible = 0;
    };

    Result run(const char* input, size_t length)
    {
        Result result;
        QByteArray out(qMax<qsizetype>(64, qsizetype(length) * 2 + 16), Qt::Uninitialized);
        char* in = const_cast<char*>(input);
        size_t inLeft = length;
        size_t produced = 0;
        bool flushing = false;
        for (;;) {
            char* outPtr = out.data() + produced;
            size_t outLeft = size_t(out.size()) - produced;
            const size_t rc = flushing ? iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft)
                                       : iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            produced = size_t(out.size()) - outLeft;
            if (rc == size_t(-1)) {
                if (errno == E2BIG) {
                    out.resize(out.size() * 2);
                    continue;
                }
                result.failedAt = qsizetype(length - inLeft);
                return result;
            }
            result.irreversible += rc;
            if (flushing)
                break;
            flushing = true; // a stateful encoding may still owe its closing sequence
        }
        out.resize(qsizetype(produced));
        result.output = out;
        return result;
    }

private:
    iconv_t m_cd;
};

// Converts text to the encoding and checks that the bytes read back as the
// same text: iconv writes look-alikes for some characters without an error
// (the yen sign becomes a backslash in the Windows form of Shift JIS).
bool iconvEncodesExactly(QStringView text, const Info& info, QByteArray* out)
{
    Iconv to(info.iconvName, hostUtf16());
    Iconv back(hostUtf16(), info.iconvName);
    if (!to.ok() || !back.ok())
        return false;
    const auto encoded =
        to.run(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2);
    if (encoded.failedAt >= 0 || encoded.irreversible > 0)
        return false;
    const auto decoded = back.run(encoded.output.constData(), size_t(encoded.output.size()));
    if (decoded.failedAt >= 0 ||
        QStringView(reinterpret_cast<const QChar*>(decoded.output.constData()),
                    decoded.output.size() / 2) != text)
        return false;
    if (out)
        *out = encoded.output;
    return true;
}

TextCodec::Encoded encodeIconv(QStringView text, const Info& info)
{
    const qsizetype bad = firstUnpairedSurrogate(text);
    if (bad >= 0)
        return encodeFailure(text, bad, info);
    if (!Iconv(info.iconvName, hostUtf16()).ok() || !Iconv(hostUtf16(), info.iconvName).ok()) {
        TextCodec::Encoded result;
        result.error = QStringLiteral("The encoding %1 is not available on this system.")
                           .arg(QLatin1String(info.name));
        return result;
    }
    TextCodec::Encoded result;
    if (iconvEncodesExactly(text, info, &result.bytes))
        return result;
    // Find the first character that cannot be written.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        if (!iconvEncodesExactly(text.sliced(i, len), info, nullptr))
            return encodeFailure(text, i, info);
        i += len;
    }
    // Every character alone is fine but the whole is not (a stateful
    // encoding); report the start.
    return encodeFailure(text, 0, info);
}

TextCodec::Decoded decodeIconv(QByteArrayView bytes, const Info& info)
{
    Iconv cd(hostUtf16(), info.iconvName);
    if (!cd.ok()) {
        TextCodec::Decoded result;
        result.error = QStringLiteral("The encoding %1 is not available on this system.")
                           .arg(QLatin1String(info.name));
        return result;
    }
    const auto run = cd.run(bytes.data(), size_t(bytes.size()));
    if (run.failedAt >= 0)
        return decodeFailure(run.failedAt, info);
    TextCodec::Decoded result;
    result.text =
        QString(reinterpret_cast<const QChar*>(run.output.constData()), run.output.size() / 2);
    return result;
}

// Legacy encodings have one byte for "é" but none for "e" followed by a
// combining accent; the composed form gives such text its bytes.
QString composed(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return text.toString().normalized(QString::NormalizationForm_C);
    }
    return text.toString();
}

TextCodec::Encoded encodeComposed(QStringView text, const Info& info)
{
    return info.iconvName ? encodeIconv(text, info) : encodeMacRoman(text, info);
}

// Encodes the composed form of the text. A failure is reported at the
// position of the offending character in the caller's own text, which may
// differ from its position in the composed form.
TextCodec::Encoded encodeLegacy(QStringView text, const Info& info)
{
    const QString source = composed(text);
    TextCodec::Encoded result = encodeComposed(source, info);
    if (result.ok() || result.errorIndex < 0 || source == text)
        return result;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i + 1;
        if (text[i].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
            ++end;
        while (end < text.size() && text[end].isMark())
            ++end;
        if (!encodeComposed(composed(text.sliced(i, end - i)), info).ok())
            return encodeFailure(text, i, info);
        i = end;
    }
    return result;
}

} // namespace

std::optional<TextCodec::Encoding> TextCodec::unmarkedUtf16(QByteArrayView bytes)
{
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (sample < 4)
        return std::nullopt;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    // Text of other scripts has fewer zero bytes, but still only on one side.
    const qsizetype units = sample / 2;
    if (oddZeros * 2 >= units && evenZeros * 16 < units)
        return Encoding::Utf16LittleEndian;
    if (evenZeros * 2 >= units && oddZeros * 16 < units)
        return Encoding::Utf16BigEndian;
    return std::nullopt;
}

std::optional<TextCodec> TextCodec::fromNumber(quint64 number)
{
    for (const Info& info : kInfos) {
        if (static_cast<quint64>(info.encoding) == number)
            return TextCodec(info.encoding);
    }
    return std::nullopt;
}

QList<TextCodec::Encoding> TextCodec::encodings()
{
    QList<Encoding> list;
    for (const Info& info : kInfos)
        list.append(info.encoding);
    return list;
}

QString TextCodec::name() const
{
    return QLatin1String(infoFor(m_encoding).name);
}

TextCodec::Encoded TextCodec::encode(QStringView text) const
{
    const Info& info = infoFor(m_encoding);
    switch (m_encoding) {
    case Encoding::Utf8: {
        const qsizetype bad = firstUnpairedSurrogate(text);
        if (bad >= 0)
            return encodeFailure(text, bad, info);
        Encoded result;
        result.bytes = text.toUtf8();
        return result;
    }
    case Encoding::Utf16:
        return encodeUtf16(text, info, false, true);
    case Encoding::Utf16BigEndian:
        return encodeUtf16(text, info, true, false);
    case Encoding::Utf16LittleEndian:
        return encodeUtf16(text, info, false, false);
    default:
        return encodeLegacy(text, info);
    }
}

TextCodec::Decoded TextCodec::decode(QByteArrayView bytes) const
{
    const Info& info = infoFor(m_encoding);
    switch (m_encoding) {
    case Encoding::Utf8: {
        const qsizetype bad = firstInvalidUtf8(bytes);
        if (bad >= 0)
            return decodeFailure(bad, info);
        // A byte-order mark is no part of the text (editors on other systems
        // like to write one).
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        Decoded result;
        result.text = QString::fromUtf8(bytes);
        return result;
    }
    case Encoding::Utf16:
        return decodeUtf16(bytes, info, true, true);
    case Encoding::Utf16BigEndian:
        return decodeUtf16(bytes, info, true, false);
    case Encoding::Utf16LittleEndian:
        return decodeUtf16(bytes, info, false, false);
    case Encoding::MacRoman:
        return decodeMacRoman(bytes);
    default:
        return decodeIconv(bytes, info);
    }
}

} // namespace platform
