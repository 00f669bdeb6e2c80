#include "platform/plist/XmlChecker.h"

#include "platform/plist/PropertyList.h"

#include <QDate>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>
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

// Digits of an integer element: decimal without leading zeros (libplist
// would read "010" as octal), or hexadecimal after "0x"; the magnitude must
// fit a signed 64-bit integer.
bool isValidInteger(QByteArrayView text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return false;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.sliced(2);
    } else if (text.size() > 1 && text[0] == '0') {
        return false;
    }
    quint64 value = 0;
    for (char c : text) {
        const int digit = base == 16 ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
        if (digit < 0)
            return false;
        if (value > (limit - quint64(digit)) / quint64(base))
            return false;
        value = value * quint64(base) + quint64(digit);
    }
    return true;
}

// A decimal real, or one of the spellings of infinity and not-a-number.
bool isValidReal(QByteArrayView text)
{
    text = trimmed(text);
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
    if (i != n)
        return false;
    // A decimal spelling too large for a double is not what it spells: it
    // would read as an infinity.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string copy(text.data(), size_t(text.size()));
    return !std::isinf(strtod_l(copy.c_str(), nullptr, cLocale));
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
// within the range libplist can hand over: it gives dates out as a 32-bit
// count of seconds since 2001-01-01.
QString checkDate(QByteArrayView text)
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
    return {};
}

// Base64 with "=" padding, white space allowed anywhere.
bool isValidBase64(QByteArrayView text)
{
    qsizetype count = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            ++count;
            continue;
        }
        const bool alphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '+' || c == '/';
        if (!alphabet || padding > 0)
            return false;
        ++count;
    }
    return count % 4 == 0 && padding <= 2;
}

enum class Kind : quint8
{
    Plist,
    Array,
    DictKey,   // the next child must be a key
    DictValue, // the next child is the value of lastKey
};

struct Frame
{
    Kind kind;
    bool hasValue = false; // for Plist
    QByteArrayView lastKey;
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

class Checker
{
public:
    explicit Checker(QByteArrayView xml) : begin_(xml.data()), p_(begin_), end_(begin_ + xml.size())
    {}

    QString run();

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
    bool readText(QByteArrayView name, QByteArrayView* rawText, bool allowMarkup);
    bool checkEntity();
    bool checkScalar(Element element, QByteArrayView name, QByteArrayView text);
    void valueDone();

    const char* begin_;
    const char* p_;
    const char* end_;
    const char* errorAt_ = nullptr;
    QString error_;
    std::vector<Frame> stack_;
    int depth_ = 0;
    bool rootDone_ = false;
    bool seenElement_ = false;
};

bool Checker::fail(const QString& message)
{
    if (error_.isEmpty()) {
        errorAt_ = p_;
        error_ = message;
    }
    return false;
}

bool Checker::skipPast(const char* literal)
{
    const QByteArrayView rest(p_, end_ - p_);
    const qsizetype at = rest.indexOf(QByteArrayView(literal));
    if (at < 0)
        return false;
    p_ += at + qsizetype(std::strlen(literal));
    return true;
}

void Checker::skipSpace()
{
    while (p_ < end_ && isSpace(*p_))
        ++p_;
}

QByteArrayView Checker::readName()
{
    const char* start = p_;
    while (p_ < end_ && isNameChar(*p_))
        ++p_;
    return QByteArrayView(start, p_ - start);
}

bool Checker::readTagEnd(bool* selfClosing)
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

bool Checker::skipComment()
{
    p_ += 4;
    if (!skipPast("-->"))
        return fail(QStringLiteral("a comment is not closed"));
    return true;
}

bool Checker::doctype()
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

QString Checker::run()
{
    if (begin_ == end_)
        return QStringLiteral("the property list is empty");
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
    if (error_.isEmpty())
        return {};
    const qsizetype line = QByteArrayView(begin_, errorAt_ - begin_).count('\n') + 1;
    return QStringLiteral("line %1: %2").arg(line).arg(error_);
}

bool Checker::openTag()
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
            stack_.push_back(Frame{Kind::Plist, false, {}});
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
                return fail(QStringLiteral("the key %1 has no value").arg(quoted(top.lastKey)));
            break;
        case Kind::Array:
            break;
        }
    }

    QByteArrayView text;
    switch (element) {
    case Element::Plist:
        return fail(QStringLiteral("<plist> inside a property list"));
    case Element::Key:
        if (stack_.empty() || stack_.back().kind != Kind::DictKey)
            return fail(QStringLiteral("<key> outside of a <dict>"));
        if (!selfClosing && !readText(name, &text, true))
            return false;
        stack_.back().kind = Kind::DictValue;
        stack_.back().lastKey = text;
        return true;
    case Element::Dict:
    case Element::Array:
        if (selfClosing) {
            valueDone();
            return true;
        }
        if (depth_ >= kMaxDepth)
            return fail(QStringLiteral("containers nested deeper than %1 levels").arg(kMaxDepth));
        ++depth_;
        stack_.push_back(Frame{element == Element::Dict ? Kind::DictKey : Kind::Array, false, {}});
        return true;
    case Element::String:
        if (!selfClosing && !readText(name, &text, true))
            return false;
        valueDone();
        return true;
    case Element::Integer:
    case Element::Real:
    case Element::Date:
    case Element::Data:
    case Element::True:
    case Element::False:
        if (!selfClosing && !readText(name, &text, false))
            return false;
        if (!checkScalar(element, name, text))
            return false;
        valueDone();
        return true;
    case Element::Unknown:
        break;
    }
    return fail(QStringLiteral("unknown element <%1>").arg(QLatin1String(name)));
}

bool Checker::closeTag()
{
    p_ += 2;
    const QByteArrayView name = readName();
    skipSpace();
    if (p_ == end_ || *p_ != '>')
        return fail(QStringLiteral("malformed closing tag"));
    ++p_;
    if (stack_.empty())
        return fail(QStringLiteral("</%1> closes nothing").arg(QString::fromLatin1(name)));
    const Frame top = stack_.back();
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
        return fail(QStringLiteral("the key %1 has no value").arg(quoted(top.lastKey)));
    if (top.kind == Kind::Plist && !top.hasValue)
        return fail(QStringLiteral("<plist> holds no value"));
    stack_.pop_back();
    if (top.kind == Kind::Plist) {
        rootDone_ = true;
    } else {
        --depth_;
        valueDone();
    }
    return true;
}

// Reads the content of a scalar element up to its closing tag. Strings and
// keys may hold entities, character sections and comments; the other
// elements only plain characters.
bool Checker::readText(QByteArrayView name, QByteArrayView* rawText, bool allowMarkup)
{
    const char* start = p_;
    const QLatin1String shown(name);
    while (p_ < end_) {
        // Plain characters up to the next markup, found a block at a time.
        const auto* lt = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
        const char* stop = lt ? lt : end_;
        while (const auto* amp =
                   static_cast<const char*>(std::memchr(p_, '&', size_t(stop - p_)))) {
            p_ = amp;
            if (!allowMarkup)
                return fail(QStringLiteral("an entity inside <%1>").arg(shown));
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
                if (!skipPast("]]>"))
                    return fail(QStringLiteral("a character section is not closed"));
                continue;
            }
            if (allowMarkup && startsWith("<!--")) {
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

bool Checker::checkEntity()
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

bool Checker::checkScalar(Element element, QByteArrayView name, QByteArrayView text)
{
    switch (element) {
    case Element::True:
    case Element::False:
        if (!trimmed(text).isEmpty())
            return fail(QStringLiteral("<%1> must be empty").arg(QLatin1String(name)));
        return true;
    case Element::Data:
        if (!isValidBase64(text))
            return fail(QStringLiteral("<data> holds no valid Base64 text"));
        return true;
    case Element::Integer:
        if (!isValidInteger(text))
            return fail(QStringLiteral("%1 is not an integer that fits 64 bits")
                            .arg(quoted(trimmed(text))));
        return true;
    case Element::Real:
        if (!isValidReal(text))
            return fail(QStringLiteral("%1 is not a real number").arg(quoted(trimmed(text))));
        return true;
    default: {
        const QString dateError = checkDate(text);
        if (!dateError.isEmpty())
            return fail(dateError);
        return true;
    }
    }
}

void Checker::valueDone()
{
    if (stack_.empty()) {
        rootDone_ = true;
        return;
    }
    Frame& top = stack_.back();
    if (top.kind == Kind::Plist)
        top.hasValue = true;
    else if (top.kind == Kind::DictValue)
        top.kind = Kind::DictKey;
}

} // namespace

QString XmlChecker::check(QByteArrayView xml)
{
    if (!isValidUtf8(xml))
        return QStringLiteral("the XML text is not valid UTF-8");
    return Checker(xml).run();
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
