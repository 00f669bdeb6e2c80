#include "platform/plist/XmlReader.h"

#include "platform/Value.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/StringCache.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::plist {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Letters, digits and _-.: (the ASCII characters of XML names).
constexpr std::array<bool, 256> kNameChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
    return table;
}();

bool isNameChar(char c)
{
    return kNameChars[static_cast<unsigned char>(c)];
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

QString quoted(QByteArrayView text)
{
    constexpr qsizetype kShown = 40;
    const QString shown = QString::fromUtf8(text.first(std::min(text.size(), kShown)));
    return QLatin1Char('\'') + shown +
           (text.size() > kShown ? QStringLiteral("…'") : QStringLiteral("'"));
}

// An integer element: decimal without leading zeros (some readers take "010"
// as octal), or hexadecimal after "0x". Negative values down to -2^63 read
// as qint64, positive ones up to 2^63 - 1 as qint64 and up to 2^64 - 1 (the
// platform writes unsigned 64-bit values) as quint64. Anything else is
// invalid.
QVariant parseInteger(QByteArrayView text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return {};
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : std::numeric_limits<quint64>::max();
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.sliced(2);
    } else if (text.size() > 1 && text[0] == '0') {
        return {};
    }
    quint64 value = 0;
    for (char c : text) {
        const int digit = base == 16 ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
        if (digit < 0)
            return {};
        if (value > (limit - quint64(digit)) / quint64(base))
            return {};
        value = value * quint64(base) + quint64(digit);
    }
    if (negative)
        return qint64(0 - value); // two's complement; -2^63 included
    if (value > quint64(std::numeric_limits<qint64>::max()))
        return value;
    return qint64(value);
}

// A decimal real, or one of the spellings of infinity and not-a-number.
bool isValidReal(QByteArrayView text)
{
    QByteArrayView body = text;
    if (!body.isEmpty() && (body.front() == '-' || body.front() == '+'))
        body = body.sliced(1);
    if (body.compare("inf", Qt::CaseInsensitive) == 0 ||
        body.compare("infinity", Qt::CaseInsensitive) == 0 ||
        body.compare("nan", Qt::CaseInsensitive) == 0)
        return true;
    qsizetype i = 0;
    const qsizetype n = body.size();
    qsizetype digits = 0;
    while (i < n && isDigit(body[i])) {
        ++i;
        ++digits;
    }
    if (i < n && body[i] == '.') {
        ++i;
        while (i < n && isDigit(body[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < n && (body[i] == '-' || body[i] == '+'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(body[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

bool parseReal(QByteArrayView text, double* value)
{
    text = trimmed(text);
    if (!isValidReal(text))
        return false;
    // from_chars is independent of the locale but takes no "+".
    if (!text.isEmpty() && text.front() == '+')
        text = text.sliced(1);
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, *value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero, as strtod gives. A decimal
        // spelling too large for one is not what it spells: it would read
        // as an infinity, so it is refused.
        const bool negative = text.front() == '-';
        const qsizetype e = std::max(text.indexOf('e'), text.indexOf('E'));
        const bool tiny = e >= 0 && e + 1 < text.size() && text[e + 1] == '-';
        if (!tiny)
            return false;
        *value = negative ? -0.0 : 0.0;
        return true;
    }
    return r.ec == std::errc() && r.ptr == end;
}

int fixedNumber(QByteArrayView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SSZ" (the "Z" may be missing), a real calendar date,
// within the range the binary form and the other readers can hold: a 32-bit
// count of seconds since 2001-01-01.
QString parseDate(QByteArrayView text, qint64* seconds)
{
    text = trimmed(text);
    if (text.size() == 20 && text.back() == 'Z')
        text.chop(1);
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return QStringLiteral("a date must read YYYY-MM-DDTHH:MM:SSZ, not %1").arg(quoted(text));
    const int year = fixedNumber(text, 0, 4);
    const int month = fixedNumber(text, 5, 2);
    const int day = fixedNumber(text, 8, 2);
    const int hour = fixedNumber(text, 11, 2);
    const int minute = fixedNumber(text, 14, 2);
    const int second = fixedNumber(text, 17, 2);
    const QDate date(year, month, day);
    if (year < 0 || !date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return QStringLiteral("%1 is not a valid date").arg(quoted(text));
    const qint64 appleSeconds =
        QDate(2001, 1, 1).daysTo(date) * 86400 + hour * 3600 + minute * 60 + second;
    if (appleSeconds < std::numeric_limits<qint32>::min() ||
        appleSeconds > std::numeric_limits<qint32>::max())
        return QStringLiteral("the date %1 lies outside the range that can be stored "
                              "(December 1932 to January 2069)")
            .arg(quoted(text));
    *seconds = appleSeconds;
    return {};
}

constexpr std::array<qint8, 256> kBase64Values = [] {
    std::array<qint8, 256> table{};
    for (auto& v : table)
        v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[size_t(static_cast<unsigned char>(alphabet[i]))] = qint8(i);
    return table;
}();

// Base64 with "=" padding, white space allowed anywhere; false for anything
// else.
bool decodeBase64(QByteArrayView text, QByteArray* out)
{
    out->resize(text.size() / 4 * 3 + 3);
    char* o = out->data();
    quint32 group = 0;
    int have = 0;
    int padding = 0;
    qsizetype count = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        ++count;
        if (c == '=') {
            ++padding;
            continue;
        }
        const qint8 v = kBase64Values[size_t(static_cast<unsigned char>(c))];
        if (v < 0 || padding > 0)
            return false;
        group = (group << 6) | quint32(v);
        if (++have == 4) {
            *o++ = char(group >> 16);
            *o++ = char(group >> 8);
            *o++ = char(group);
            group = 0;
            have = 0;
        }
    }
    if (count % 4 != 0 || padding > 2 || (padding > 0 && have + padding != 4))
        return false;
    if (have == 2) {
        *o++ = char(group >> 4);
    } else if (have == 3) {
        *o++ = char(group >> 10);
        *o++ = char(group >> 2);
    }
    out->truncate(o - out->constData());
    return true;
}

void appendUtf8(QByteArray& out, quint32 code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// The length of the comment that `from` starts with ("<!--"), up to and
// with its "-->": XML's rule, under which "--" may stand only in that
// closing "-->", so "<!-->" opens a comment rather than being one. -1 when
// the comment is not closed, -2 when it holds "--" elsewhere. Both passes
// over a string use it, so they cannot disagree on where a comment ends.
qsizetype commentLength(QByteArrayView from)
{
    const qsizetype dashes = from.indexOf("--", 4);
    if (dashes < 0 || dashes + 2 >= from.size())
        return -1;
    if (from[dashes + 2] != '>')
        return -2;
    return dashes + 3;
}

// The length of the character section that `from` starts with
// ("<![CDATA["), up to and with its "]]>"; -1 when it is not closed.
qsizetype characterSectionLength(QByteArrayView from)
{
    const qsizetype close = from.indexOf("]]>", 9);
    return close < 0 ? -1 : close + 3;
}

enum class Kind : quint8
{
    Plist,
    Array,
    DictKey,   // the next child must be a key
    DictValue, // the next child is the value of `key`
};

struct Frame
{
    Kind kind;
    bool hasValue = false; // for Plist
    QByteArrayView rawKey; // for messages
    QString key;
    QVariantList list;
    // Filled as a std::map and handed over whole, which saves QMap's
    // per-insertion checks and copies.
    std::map<QString, QVariant> map;
};

enum class Element : quint8
{
    Unknown,
    Plist,
    Dict,
    Array,
    Key,
    String,
    Integer,
    Real,
    Date,
    Data,
    True,
    False,
};

template <size_t N> bool is(QByteArrayView name, const char (&literal)[N])
{
    return name.size() == qsizetype(N - 1) && std::memcmp(name.data(), literal, N - 1) == 0;
}

Element elementOf(QByteArrayView name)
{
    if (name.isEmpty())
        return Element::Unknown;
    switch (name.front()) {
    case 'a':
        return is(name, "array") ? Element::Array : Element::Unknown;
    case 'd':
        return is(name, "dict")   ? Element::Dict
               : is(name, "date") ? Element::Date
               : is(name, "data") ? Element::Data
                                  : Element::Unknown;
    case 'f':
        return is(name, "false") ? Element::False : Element::Unknown;
    case 'i':
        return is(name, "integer") ? Element::Integer : Element::Unknown;
    case 'k':
        return is(name, "key") ? Element::Key : Element::Unknown;
    case 'p':
        return is(name, "plist") ? Element::Plist : Element::Unknown;
    case 'r':
        return is(name, "real") ? Element::Real : Element::Unknown;
    case 's':
        return is(name, "string") ? Element::String : Element::Unknown;
    case 't':
        return is(name, "true") ? Element::True : Element::Unknown;
    default:
        return Element::Unknown;
    }
}

class Reader
{
public:
    explicit Reader(QByteArrayView xml) : begin_(xml.data()), p_(begin_), end_(begin_ + xml.size())
    {}

    QVariant run(QString* error);

private:
    bool fail(const QString& message);
    template <size_t N> bool startsWith(const char (&literal)[N]) const
    {
        return size_t(end_ - p_) >= N - 1 && std::memcmp(p_, literal, N - 1) == 0;
    }
    char next() const { return p_ + 1 < end_ ? p_[1] : '\0'; }
    bool skipPast(const char* literal);
    void skipSpace();
    QByteArrayView readName();
    bool readTagEnd(bool* selfClosing);
    bool skipComment();
    bool doctype();
    bool openTag();
    bool closeTag();
    bool readText(QByteArrayView name, QByteArrayView* rawText, bool allowMarkup, bool* markup);
    bool checkEntity();
    QString textOf(QByteArrayView raw, bool markup, StringCache* cache);
    bool scalar(Element element, QByteArrayView name, QByteArrayView text);
    void deliver(QVariant&& value);

    const char* begin_;
    const char* p_;
    const char* end_;
    const char* errorAt_ = nullptr;
    QString error_;
    std::vector<Frame> stack_;
    QVariant root_;
    int depth_ = 0;
    bool rootDone_ = false;
    bool seenElement_ = false;
    StringCache keys_;
    StringCache shortValues_;
    static constexpr qsizetype kSharedValueLength = 24;
};

bool Reader::fail(const QString& message)
{
    if (error_.isEmpty()) {
        errorAt_ = p_;
        error_ = message;
    }
    return false;
}

bool Reader::skipPast(const char* literal)
{
    const QByteArrayView rest(p_, end_ - p_);
    const qsizetype at = rest.indexOf(QByteArrayView(literal));
    if (at < 0)
        return false;
    p_ += at + qsizetype(std::strlen(literal));
    return true;
}

void Reader::skipSpace()
{
    while (p_ < end_ && isSpace(*p_))
        ++p_;
}

QByteArrayView Reader::readName()
{
    const char* start = p_;
    while (p_ < end_ && isNameChar(*p_))
        ++p_;
    return QByteArrayView(start, p_ - start);
}

bool Reader::readTagEnd(bool* selfClosing)
{
    while (p_ < end_) {
        const char c = *p_;
        if (c == '>') {
            ++p_;
            *selfClosing = false;
            return true;
        }
        if (c == '/' && p_ + 1 < end_ && p_[1] == '>') {
            p_ += 2;
            *selfClosing = true;
            return true;
        }
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(p_ + 1, c, size_t(end_ - p_ - 1));
            if (!close)
                break;
            p_ = static_cast<const char*>(close) + 1;
            continue;
        }
        if (c == '<' || c == '&')
            return fail(QStringLiteral("a tag is not closed"));
        ++p_;
    }
    return fail(QStringLiteral("the document ends inside a tag"));
}

bool Reader::skipComment()
{
    const qsizetype length = commentLength(QByteArrayView(p_, end_ - p_));
    if (length == -2)
        return fail(QStringLiteral("a comment holds \"--\" before its end"));
    if (length < 0)
        return fail(QStringLiteral("a comment is not closed"));
    p_ += length;
    return true;
}

bool Reader::doctype()
{
    if (seenElement_)
        return fail(QStringLiteral("a document type declaration after the first element"));
    p_ += 9;
    while (p_ < end_) {
        const char c = *p_;
        if (c == '>') {
            ++p_;
            return true;
        }
        if (c == '[')
            return fail(QStringLiteral("document type declarations with an internal subset (entity "
                                       "declarations) are not accepted"));
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(p_ + 1, c, size_t(end_ - p_ - 1));
            if (!close)
                break;
            p_ = static_cast<const char*>(close) + 1;
            continue;
        }
        ++p_;
    }
    return fail(QStringLiteral("the document type declaration is not closed"));
}

QVariant Reader::run(QString* error)
{
    const auto finish = [&]() -> QVariant {
        const qsizetype line = QByteArrayView(begin_, errorAt_ - begin_).count('\n') + 1;
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(error_);
        return {};
    };
    if (begin_ == end_) {
        if (error)
            *error = QStringLiteral("the property list is empty");
        return {};
    }
    // XML has no place for NUL, and strings cannot hold it.
    if (const void* nul = std::memchr(begin_, '\0', size_t(end_ - begin_))) {
        p_ = static_cast<const char*>(nul);
        fail(QStringLiteral("a NUL character"));
        return finish();
    }
    stack_.reserve(16);
    for (;;) {
        skipSpace();
        if (p_ == end_)
            break;
        if (*p_ != '<') {
            fail(stack_.empty() ? QStringLiteral("text outside of the property list")
                                : QStringLiteral("text between elements"));
            break;
        }
        bool ok = true;
        const char second = next();
        if (second != '!' && second != '?' && second != '/') {
            ok = openTag();
        } else if (second == '/') {
            ok = closeTag();
        } else if (startsWith("<!--")) {
            ok = skipComment();
        } else if (startsWith("<?")) {
            if (seenElement_)
                ok = fail(QStringLiteral("a processing instruction inside the document"));
            else if (!skipPast("?>"))
                ok = fail(QStringLiteral("a processing instruction is not closed"));
        } else if (startsWith("<!DOCTYPE")) {
            ok = doctype();
        } else if (startsWith("<!")) {
            ok = fail(startsWith("<!ENTITY")
                          ? QStringLiteral("entity declarations are not accepted")
                          : QStringLiteral("unexpected markup outside of a string"));
        }
        if (!ok)
            break;
    }
    if (error_.isEmpty() && !stack_.empty())
        fail(QStringLiteral("the document ends before its elements are closed"));
    if (error_.isEmpty() && !rootDone_)
        fail(QStringLiteral("the document holds no property-list value"));
    if (!error_.isEmpty())
        return finish();
    return std::move(root_);
}

void Reader::deliver(QVariant&& value)
{
    if (stack_.empty()) {
        root_ = std::move(value);
        rootDone_ = true;
        return;
    }
    Frame& top = stack_.back();
    switch (top.kind) {
    case Kind::Plist:
        root_ = std::move(value);
        top.hasValue = true;
        break;
    case Kind::Array:
        top.list.append(std::move(value));
        break;
    case Kind::DictValue: {
        // Writers usually sort their keys, so the end is the right hint; a
        // repeated key keeps its last value.
        const auto at = top.map.emplace_hint(top.map.end(), std::move(top.key), QVariant());
        at->second = std::move(value);
        top.key = QString();
        top.kind = Kind::DictKey;
        break;
    }
    case Kind::DictKey:
        break; // openTag lets only keys through here
    }
}

bool Reader::openTag()
{
    ++p_;
    const QByteArrayView name = readName();
    if (name.isEmpty())
        return fail(QStringLiteral("malformed tag"));
    bool selfClosing = false;
    if (!readTagEnd(&selfClosing))
        return false;
    seenElement_ = true;
    const Element element = elementOf(name);

    if (stack_.empty()) {
        if (rootDone_)
            return fail(QStringLiteral("a second value after the root"));
        if (element == Element::Plist) {
            if (selfClosing)
                return fail(QStringLiteral("<plist> holds no value"));
            stack_.push_back(Frame{Kind::Plist});
            return true;
        }
    } else {
        Frame& top = stack_.back();
        switch (top.kind) {
        case Kind::Plist:
            if (top.hasValue)
                return fail(QStringLiteral("<plist> holds more than one value"));
            break;
        case Kind::DictKey:
            if (element != Element::Key)
                return fail(
                    QStringLiteral("<%1> where a <dict> needs a <key>").arg(QLatin1String(name)));
            break;
        case Kind::DictValue:
            if (element == Element::Key)
                return fail(QStringLiteral("the key %1 has no value").arg(quoted(top.rawKey)));
            break;
        case Kind::Array:
            break;
        }
    }

    QByteArrayView text;
    bool markup = false;
    switch (element) {
    case Element::Plist:
        return fail(QStringLiteral("<plist> inside a property list"));
    case Element::Key: {
        if (stack_.empty() || stack_.back().kind != Kind::DictKey)
            return fail(QStringLiteral("<key> outside of a <dict>"));
        if (!selfClosing && !readText(name, &text, true, &markup))
            return false;
        Frame& top = stack_.back();
        top.kind = Kind::DictValue;
        top.rawKey = text;
        top.key = textOf(text, markup, &keys_);
        return true;
    }
    case Element::Dict:
    case Element::Array:
        if (selfClosing) {
            deliver(element == Element::Dict ? QVariant(QVariantMap()) : QVariant(QVariantList()));
            return true;
        }
        if (depth_ >= kMaxDepth)
            return fail(QStringLiteral("containers nested deeper than %1 levels").arg(kMaxDepth));
        ++depth_;
        stack_.push_back(Frame{element == Element::Dict ? Kind::DictKey : Kind::Array});
        return true;
    case Element::String:
        if (!selfClosing && !readText(name, &text, true, &markup))
            return false;
        deliver(textOf(text, markup, text.size() <= kSharedValueLength ? &shortValues_ : nullptr));
        return true;
    case Element::Integer:
    case Element::Real:
    case Element::Date:
    case Element::Data:
    case Element::True:
    case Element::False:
        if (!selfClosing && !readText(name, &text, false, &markup))
            return false;
        return scalar(element, name, text);
    case Element::Unknown:
        break;
    }
    return fail(QStringLiteral("unknown element <%1>").arg(QLatin1String(name)));
}

bool Reader::closeTag()
{
    p_ += 2;
    const QByteArrayView name = readName();
    skipSpace();
    if (p_ == end_ || *p_ != '>')
        return fail(QStringLiteral("malformed closing tag"));
    ++p_;
    if (stack_.empty())
        return fail(QStringLiteral("</%1> closes nothing").arg(QString::fromLatin1(name)));
    Frame& top = stack_.back();
    const Element expected = top.kind == Kind::Plist   ? Element::Plist
                             : top.kind == Kind::Array ? Element::Array
                                                       : Element::Dict;
    if (elementOf(name) != expected)
        return fail(QStringLiteral("</%1> where </%2> was expected")
                        .arg(QString::fromLatin1(name),
                             QLatin1String(expected == Element::Plist   ? "plist"
                                           : expected == Element::Array ? "array"
                                                                        : "dict")));
    if (top.kind == Kind::DictValue)
        return fail(QStringLiteral("the key %1 has no value").arg(quoted(top.rawKey)));
    if (top.kind == Kind::Plist && !top.hasValue)
        return fail(QStringLiteral("<plist> holds no value"));
    if (top.kind == Kind::Plist) {
        stack_.pop_back();
        rootDone_ = true;
        return true;
    }
    QVariant value = top.kind == Kind::Array ? QVariant(std::move(top.list))
                                             : QVariant(QVariantMap(std::move(top.map)));
    stack_.pop_back();
    --depth_;
    deliver(std::move(value));
    return true;
}

// Finds the content of a scalar element up to its closing tag. Strings and
// keys may hold entities, character sections and comments (*markup tells
// whether they do); the other elements only plain characters.
bool Reader::readText(QByteArrayView name, QByteArrayView* rawText, bool allowMarkup,
                      bool* markup)
{
    const char* start = p_;
    const QLatin1String shown(name);
    *markup = false;
    while (p_ < end_) {
        // Plain characters up to the next markup, found a block at a time.
        const auto* lt = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
        const char* stop = lt ? lt : end_;
        while (const auto* amp =
                   static_cast<const char*>(std::memchr(p_, '&', size_t(stop - p_)))) {
            p_ = amp;
            if (!allowMarkup)
                return fail(QStringLiteral("an entity inside <%1>").arg(shown));
            *markup = true;
            if (!checkEntity())
                return false;
            if (p_ > stop) // the entity ran past the next '<'
                return fail(QStringLiteral("a malformed entity inside <%1>").arg(shown));
        }
        p_ = stop;
        if (!lt)
            break;
        const char* contentEnd = p_;
        if (next() != '/') {
            if (allowMarkup && startsWith("<![CDATA[")) {
                *markup = true;
                const qsizetype length = characterSectionLength(QByteArrayView(p_, end_ - p_));
                if (length < 0)
                    return fail(QStringLiteral("a character section is not closed"));
                p_ += length;
                continue;
            }
            if (allowMarkup && startsWith("<!--")) {
                *markup = true;
                if (!skipComment())
                    return false;
                continue;
            }
            return fail(QStringLiteral("an element inside <%1>").arg(shown));
        }
        p_ += 2;
        const QByteArrayView closing = readName();
        skipSpace();
        if (closing.size() != name.size() ||
            std::memcmp(closing.data(), name.data(), size_t(name.size())) != 0 || p_ == end_ ||
            *p_ != '>')
            return fail(QStringLiteral("<%1> is not closed by </%1>").arg(shown));
        ++p_;
        *rawText = QByteArrayView(start, contentEnd - start);
        return true;
    }
    return fail(QStringLiteral("the document ends inside <%1>").arg(shown));
}

bool Reader::checkEntity()
{
    const char* start = p_;
    const qsizetype room = std::min<qsizetype>(end_ - p_, 12);
    const void* semicolon = std::memchr(p_, ';', size_t(room));
    if (!semicolon)
        return fail(QStringLiteral("a lone '&' (write &amp;)"));
    const QByteArrayView entity(start + 1, static_cast<const char*>(semicolon) - start - 1);
    p_ = static_cast<const char*>(semicolon) + 1;
    if (entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" || entity == "apos")
        return true;
    if (entity.size() >= 2 && entity[0] == '#') {
        QByteArrayView digits = entity.sliced(1);
        int base = 10;
        if (digits.front() == 'x') {
            base = 16;
            digits = digits.sliced(1);
        }
        qint64 code = 0;
        bool valid = !digits.isEmpty();
        for (char c : digits) {
            const int digit = base == 16 ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
            if (digit < 0) {
                valid = false;
                break;
            }
            code = code * base + digit;
        }
        if (valid && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            return true;
        p_ = start;
        return fail(QStringLiteral("the character reference &%1; names no character")
                        .arg(QString::fromLatin1(entity)));
    }
    p_ = start;
    return fail(QStringLiteral("the entity &%1; is not one of XML's own (entity declarations are "
                               "not accepted)")
                    .arg(QString::fromLatin1(entity)));
}

// The text of a string or key whose raw content readText has checked.
QString Reader::textOf(QByteArrayView raw, bool markup, StringCache* cache)
{
    if (!markup) {
        if (cache)
            return cache->get(std::string_view(raw.data(), size_t(raw.size())));
        return QString::fromUtf8(raw);
    }
    QByteArray out;
    out.reserve(raw.size());
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p < end) {
        const char c = *p;
        if (c == '&') {
            const char* semicolon = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
            if (!semicolon) { // never, after readText; kept as text rather than read past
                out.append(p, end - p);
                break;
            }
            const QByteArrayView entity(p + 1, semicolon - p - 1);
            p = semicolon + 1;
            if (entity == "amp")
                out.append('&');
            else if (entity == "lt")
                out.append('<');
            else if (entity == "gt")
                out.append('>');
            else if (entity == "quot")
                out.append('"');
            else if (entity == "apos")
                out.append('\'');
            else {
                const bool hex = entity.size() > 1 && entity[1] == 'x';
                quint32 code = 0;
                for (char d : entity.sliced(hex ? 2 : 1))
                    code = code * (hex ? 16 : 10) + quint32(hexValue(d));
                appendUtf8(out, code);
            }
            continue;
        }
        if (c == '<') {
            // readText let only character sections and comments through.
            const QByteArrayView rest(p, end - p);
            const bool section = rest.startsWith("<![CDATA[");
            const qsizetype length = section ? characterSectionLength(rest) : commentLength(rest);
            if (length < 0) { // never, after readText
                out.append(rest);
                break;
            }
            if (section)
                out.append(rest.sliced(9, length - 12));
            p += length;
            continue;
        }
        const char* stop = p;
        while (stop < end && *stop != '&' && *stop != '<')
            ++stop;
        out.append(p, stop - p);
        p = stop;
    }
    return QString::fromUtf8(out);
}

bool Reader::scalar(Element element, QByteArrayView name, QByteArrayView text)
{
    switch (element) {
    case Element::True:
    case Element::False:
        if (!trimmed(text).isEmpty())
            return fail(QStringLiteral("<%1> must be empty").arg(QLatin1String(name)));
        deliver(element == Element::True);
        return true;
    case Element::Data: {
        QByteArray bytes;
        if (!decodeBase64(text, &bytes))
            return fail(QStringLiteral("<data> holds no valid Base64 text"));
        deliver(std::move(bytes));
        return true;
    }
    case Element::Integer: {
        QVariant value = parseInteger(text);
        if (!value.isValid())
            return fail(QStringLiteral("%1 is not an integer that fits 64 bits")
                            .arg(quoted(trimmed(text))));
        deliver(std::move(value));
        return true;
    }
    case Element::Real: {
        double value = 0;
        if (!parseReal(text, &value))
            return fail(QStringLiteral("%1 is not a real number").arg(quoted(trimmed(text))));
        deliver(value);
        return true;
    }
    default: {
        qint64 seconds = 0;
        const QString dateError = parseDate(text, &seconds);
        if (!dateError.isEmpty())
            return fail(dateError);
        deliver(QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + seconds * 1000, Qt::UTC));
        return true;
    }
    }
}

// --- writing -------------------------------------------------------------

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(qint64 days, int* year, int* month, int* day)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 doe = days - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

class Writer
{
public:
    XmlRenderCache* cache = nullptr;

    bool document(const QVariant& root)
    {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n");
        if (!value(root, 0))
            return false;
        put("</plist>\n");
        return true;
    }
    bool value(const QVariant& value, int depth);
    // The document, in a block of its own size.
    QByteArray take() const { return QByteArray(out_.constData(), size_); }
    void release()
    {
        // The scratch buffer stays for the next document, unless it is one
        // of the rare large ones.
        if (out_.size() > kKeptScratchBytes)
            out_ = QByteArray();
    }
    QString error() const
    {
        if (path_.isEmpty())
            return message_;
        QStringList outerFirst(path_.crbegin(), path_.crend());
        return QStringLiteral("at /%1: %2").arg(outerFirst.join(QLatin1Char('/')), message_);
    }

private:
    char* room(qsizetype n)
    {
        if (size_ + n > out_.size())
            out_.resize(std::max<qsizetype>(out_.size() * 2, size_ + n + 4096));
        char* at = out_.data() + size_;
        size_ += n;
        return at;
    }
    void put(const char* text, qsizetype n) { std::memcpy(room(n), text, size_t(n)); }
    template <size_t N> void put(const char (&literal)[N]) { put(literal, N - 1); }
    void indent(int depth) { std::memset(room(depth), '\t', size_t(depth)); }
    bool fail(const QString& message)
    {
        message_ = message;
        return false;
    }
    bool text(const QString& text);
    bool integer(const QVariant& value);
    void real(double value);
    bool date(const QDateTime& value);
    void data(const QByteArray& bytes, int depth);
    bool array(const QVariantList& list, int depth);
    bool dictionary(const QVariantMap& map, int depth);
    bool renderDictionary(const QVariantMap& map, int depth);

    // Documents are written into one buffer per thread that is kept from one
    // document to the next: growing a fresh buffer costs more than writing
    // the document, since every page of it is new to the process.
    static constexpr qsizetype kKeptScratchBytes = 64 * 1024 * 1024;
    static QByteArray& scratch()
    {
        thread_local QByteArray buffer;
        return buffer;
    }

    QByteArray& out_ = scratch();
    qsizetype size_ = 0;
    QString message_;
    QStringList path_; // innermost first, filled while unwinding
};

// UTF-8 with &, < and > escaped. A lone surrogate becomes U+FFFD, as in
// QString::toUtf8.
bool Writer::text(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();
    char* o = room(text.size() * 5); // the worst case is "&amp;" per unit
    char* const start = o;
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            switch (u) {
            case 0:
                size_ -= text.size() * 5;
                return fail(QStringLiteral("a string holds a NUL character"));
            case '&':
                std::memcpy(o, "&amp;", 5);
                o += 5;
                break;
            case '<':
                std::memcpy(o, "&lt;", 4);
                o += 4;
                break;
            case '>':
                std::memcpy(o, "&gt;", 4);
                o += 4;
                break;
            default:
                *o++ = char(u);
            }
            continue;
        }
        quint32 code = u;
        if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p))
            code = QChar::surrogateToUcs4(u, *p++);
        else if (QChar::isSurrogate(u))
            code = 0xFFFD;
        if (code < 0x800) {
            *o++ = char(0xC0 | (code >> 6));
            *o++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *o++ = char(0xE0 | (code >> 12));
            *o++ = char(0x80 | ((code >> 6) & 0x3F));
            *o++ = char(0x80 | (code & 0x3F));
        } else {
            *o++ = char(0xF0 | (code >> 18));
            *o++ = char(0x80 | ((code >> 12) & 0x3F));
            *o++ = char(0x80 | ((code >> 6) & 0x3F));
            *o++ = char(0x80 | (code & 0x3F));
        }
    }
    size_ -= text.size() * 5 - (o - start);
    return true;
}

bool Writer::integer(const QVariant& value)
{
    char buffer[24];
    std::to_chars_result r;
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong ||
        value.typeId() == QMetaType::UInt)
        r = std::to_chars(buffer, buffer + sizeof buffer, value.toULongLong());
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value.toLongLong());
    put("<integer>");
    put(buffer, r.ptr - buffer);
    put("</integer>\n");
    return true;
}

// Seventeen significant digits, so every double reads back the same.
void Writer::real(double value)
{
    put("<real>");
    if (value == 0) {
        put("0.0");
    } else if (std::isnan(value)) {
        put("nan");
    } else if (std::isinf(value)) {
        if (value > 0)
            put("+infinity");
        else
            put("-infinity");
    } else {
        char buffer[32];
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
        put(buffer, r.ptr - buffer);
    }
    put("</real>\n");
}

bool Writer::date(const QDateTime& value)
{
    if (!value.isValid())
        return fail(QStringLiteral("an invalid date cannot be stored"));
    const qint64 msecs = value.toMSecsSinceEpoch();
    // Whole seconds, rounded down.
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    const qint64 appleSeconds = seconds - kReferenceDateMSecs / 1000;
    if (appleSeconds < std::numeric_limits<qint32>::min() ||
        appleSeconds > std::numeric_limits<qint32>::max())
        return fail(QStringLiteral("the date %1 lies outside the range that can be stored "
                                   "(December 1932 to January 2069)")
                        .arg(value.toString(Qt::ISODate)));
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 inDay = seconds - days * 86400;
    int year = 0, month = 0, day = 0;
    civilFromDays(days, &year, &month, &day);
    char buffer[32];
    const int hour = int(inDay / 3600), minute = int(inDay / 60 % 60), second = int(inDay % 60);
    const auto two = [](char* at, int v) {
        at[0] = char('0' + v / 10);
        at[1] = char('0' + v % 10);
    };
    buffer[0] = char('0' + year / 1000);
    buffer[1] = char('0' + year / 100 % 10);
    buffer[2] = char('0' + year / 10 % 10);
    buffer[3] = char('0' + year % 10);
    buffer[4] = '-';
    two(buffer + 5, month);
    buffer[7] = '-';
    two(buffer + 8, day);
    buffer[10] = 'T';
    two(buffer + 11, hour);
    buffer[13] = ':';
    two(buffer + 14, minute);
    buffer[16] = ':';
    two(buffer + 17, second);
    buffer[19] = 'Z';
    put("<date>");
    put(buffer, 20);
    put("</date>\n");
    return true;
}

// Base64 lines narrow with depth, as the common writers lay them out.
void Writer::data(const QByteArray& bytes, int depth)
{
    put("<data>\n");
    const int lineIndent = std::min(depth, 8);
    const qsizetype width = 76 - 8 * lineIndent;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    const qsizetype encoded = (n + 2) / 3 * 4;
    for (qsizetype lineStart = 0; lineStart < encoded; lineStart += width) {
        indent(lineIndent);
        const qsizetype lineEnd = std::min(encoded, lineStart + width);
        char* o = room(lineEnd - lineStart);
        for (qsizetype at = lineStart / 4 * 3; at < lineEnd / 4 * 3 && at < n; at += 3) {
            const quint32 b0 = in[at];
            const quint32 b1 = at + 1 < n ? in[at + 1] : 0;
            const quint32 b2 = at + 2 < n ? in[at + 2] : 0;
            const quint32 group = (b0 << 16) | (b1 << 8) | b2;
            *o++ = kBase64Alphabet[(group >> 18) & 63];
            *o++ = kBase64Alphabet[(group >> 12) & 63];
            *o++ = at + 1 < n ? kBase64Alphabet[(group >> 6) & 63] : '=';
            *o++ = at + 2 < n ? kBase64Alphabet[group & 63] : '=';
        }
        put("\n");
    }
    indent(depth);
    put("</data>\n");
}

bool Writer::array(const QVariantList& list, int depth)
{
    if (list.isEmpty()) {
        put("<array/>\n");
        return true;
    }
    put("<array>\n");
    for (qsizetype i = 0; i < list.size(); ++i) {
        indent(depth + 1);
        if (!value(list.at(i), depth + 1)) {
            path_.append(QString::number(i));
            return false;
        }
    }
    indent(depth);
    put("</array>\n");
    return true;
}

bool Writer::dictionary(const QVariantMap& map, int depth)
{
    if (map.isEmpty()) {
        put("<dict/>\n");
        return true;
    }
    if (cache && cache->holdsDepth(depth)) {
        if (const QByteArray* xml = cache->rendered(map)) {
            put(xml->constData(), xml->size());
            return true;
        }
        const qsizetype start = size_;
        if (!renderDictionary(map, depth))
            return false;
        cache->keep(map, QByteArray(out_.constData() + start, size_ - start));
        return true;
    }
    return renderDictionary(map, depth);
}

bool Writer::renderDictionary(const QVariantMap& map, int depth)
{
    put("<dict>\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        indent(depth + 1);
        put("<key>");
        if (!text(it.key())) {
            path_.append(it.key());
            return fail(QStringLiteral("a key holds a NUL character"));
        }
        put("</key>\n");
        indent(depth + 1);
        if (!value(it.value(), depth + 1)) {
            path_.append(it.key());
            return false;
        }
    }
    indent(depth);
    put("</dict>\n");
    return true;
}

bool Writer::value(const QVariant& value, int depth)
{
    if (depth > kMaxDepth)
        return fail(QStringLiteral("containers nested deeper than %1 levels").arg(kMaxDepth));
    switch (value.typeId()) {
    case QMetaType::Bool:
        if (value.toBool())
            put("<true/>\n");
        else
            put("<false/>\n");
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return integer(value);
    case QMetaType::Double:
    case QMetaType::Float:
        real(value.toDouble());
        return true;
    case QMetaType::QString: {
        put("<string>");
        if (!text(*static_cast<const QString*>(value.constData())))
            return false;
        put("</string>\n");
        return true;
    }
    case QMetaType::QByteArray:
        data(*static_cast<const QByteArray*>(value.constData()), depth);
        return true;
    case QMetaType::QDateTime:
        return date(value.toDateTime());
    case QMetaType::QVariantList:
        return array(*static_cast<const QVariantList*>(value.constData()), depth);
    case QMetaType::QStringList: {
        const QStringList strings = value.toStringList();
        return array(QVariantList(strings.cbegin(), strings.cend()), depth);
    }
    case QMetaType::QVariantMap:
        return dictionary(*static_cast<const QVariantMap*>(value.constData()), depth);
    case QMetaType::UnknownType:
        return fail(QStringLiteral("an empty value cannot be stored"));
    default:
        break;
    }
    if (isUid(value))
        return fail(QStringLiteral("a UID can only be stored in a binary property list"));
    if (isNull(value))
        return fail(QStringLiteral("a null cannot be stored in a property list"));
    return fail(QStringLiteral("a value of type %1 cannot be stored in a property list")
                    .arg(QString::fromLatin1(value.metaType().name())));
}

} // namespace

QVariant XmlReader::read(QByteArrayView xml, QString* error)
{
    if (!isValidUtf8(xml)) {
        if (error)
            *error = QStringLiteral("the XML text is not valid UTF-8");
        return {};
    }
    return Reader(xml).run(error);
}

namespace {

// A dictionary's identity: the address of its first value, which is the
// same in every copy that shares the dictionary's data and in no other
// while one copy lives. Empty dictionaries are not cached.
const void* identityOf(const QVariantMap& map)
{
    return &*map.cbegin();
}

} // namespace

const QByteArray* XmlRenderCache::rendered(const QVariantMap& map)
{
    const auto found = m_entries.find(identityOf(map));
    if (found == m_entries.end() || !found->dictionary.isSharedWith(map))
        return nullptr;
    found->document = m_document;
    return &found->xml;
}

void XmlRenderCache::keep(const QVariantMap& map, QByteArray xml)
{
    m_entries.insert(identityOf(map), Entry{map, std::move(xml), m_document});
}

void XmlRenderCache::endDocument(bool written)
{
    m_entries.removeIf([&](const auto& entry) {
        return !written || entry.value().document != m_document;
    });
}

QByteArray XmlWriter::write(const QVariant& root, QString* error, XmlRenderCache* cache)
{
    Writer writer;
    writer.cache = cache;
    if (cache)
        cache->beginDocument();
    const bool ok = writer.document(root);
    if (cache)
        cache->endDocument(ok);
    QByteArray bytes = ok ? writer.take() : QByteArray();
    if (!ok && error)
        *error = writer.error();
    writer.release();
    return bytes;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        quint32 code;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

} // namespace platform::plist
