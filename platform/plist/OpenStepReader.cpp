#include "platform/plist/OpenStepReader.h"

#include "platform/plist/PropertyList.h"

namespace platform::plist {

namespace {

bool isBareChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u == '+' || u == '/' || u == ':' || u == '.' || u == '-';
}

int hexValue(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

class Parser
{
public:
    explicit Parser(const QString& text) : text_(text), p_(text.constData()), end_(p_ + text.size())
    {}

    QVariant run(QString* error);

private:
    bool fail(const QString& message);
    bool skipSpaceAndComments();
    bool atEnd() const { return p_ == end_; }
    QChar peek() const { return *p_; }

    bool value(QVariant* out, int depth);
    bool string(QString* out);
    bool quotedString(QString* out);
    bool escape(QString* out);
    bool data(QVariant* out);
    bool array(QVariant* out, int depth);
    bool dictionary(QVariant* out, int depth, bool braced);

    const QString& text_;
    const QChar* p_;
    const QChar* end_;
    const QChar* errorAt_ = nullptr;
    QString error_;
};

bool Parser::fail(const QString& message)
{
    if (error_.isEmpty()) {
        errorAt_ = p_;
        error_ = message;
    }
    return false;
}

bool Parser::skipSpaceAndComments()
{
    while (p_ < end_) {
        if (p_->isSpace()) {
            ++p_;
            continue;
        }
        if (*p_ == u'/' && p_ + 1 < end_ && p_[1] == u'/') {
            while (p_ < end_ && *p_ != u'\n' && *p_ != u'\r')
                ++p_;
            continue;
        }
        if (*p_ == u'/' && p_ + 1 < end_ && p_[1] == u'*') {
            const QChar* start = p_;
            p_ += 2;
            while (p_ + 1 < end_ && !(*p_ == u'*' && p_[1] == u'/'))
                ++p_;
            if (p_ + 1 >= end_) {
                p_ = start;
                return fail(QStringLiteral("a comment is not closed"));
            }
            p_ += 2;
            continue;
        }
        break;
    }
    return true;
}

QVariant Parser::run(QString* error)
{
    QVariant root;
    bool ok = skipSpaceAndComments();
    if (ok && atEnd())
        ok = fail(QStringLiteral("the property list is empty"));
    if (ok)
        ok = value(&root, 0);
    if (ok)
        ok = skipSpaceAndComments();
    if (ok && !atEnd()) {
        // A strings file: "key" = "value"; pairs without braces.
        if (root.typeId() == QMetaType::QString && (peek() == u'=' || peek() == u';')) {
            p_ = text_.constData();
            ok = dictionary(&root, 0, false);
        } else {
            ok = fail(QStringLiteral("unexpected text after the root value"));
        }
    }
    if (ok)
        return root;
    const qsizetype line =
        QStringView(text_.constData(), errorAt_ - text_.constData()).count(u'\n') + 1;
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(error_);
    return {};
}

bool Parser::value(QVariant* out, int depth)
{
    if (!skipSpaceAndComments())
        return false;
    if (atEnd())
        return fail(QStringLiteral("the text ends where a value was expected"));
    const QChar c = peek();
    if (c == u'{' || c == u'(') {
        if (depth >= kMaxDepth)
            return fail(QStringLiteral("containers nested deeper than %1 levels").arg(kMaxDepth));
        return c == u'{' ? dictionary(out, depth + 1, true) : array(out, depth + 1);
    }
    if (c == u'<')
        return data(out);
    QString s;
    if (!string(&s))
        return false;
    *out = s;
    return true;
}

bool Parser::string(QString* out)
{
    if (atEnd())
        return fail(QStringLiteral("the text ends where a string was expected"));
    if (peek() == u'"' || peek() == u'\'')
        return quotedString(out);
    const QChar* start = p_;
    while (p_ < end_ && isBareChar(*p_))
        ++p_;
    if (p_ == start)
        return fail(QStringLiteral("unexpected character '%1'").arg(peek()));
    *out = QString(start, p_ - start);
    return true;
}

bool Parser::quotedString(QString* out)
{
    const QChar quote = *p_;
    const QChar* start = p_++;
    QString result;
    const QChar* run = p_;
    while (p_ < end_) {
        const QChar c = *p_;
        if (c == quote) {
            result.append(run, p_ - run);
            ++p_;
            *out = result;
            return true;
        }
        if (c == u'\\') {
            result.append(run, p_ - run);
            ++p_;
            if (!escape(&result))
                return false;
            run = p_;
            continue;
        }
        ++p_;
    }
    p_ = start;
    return fail(QStringLiteral("a quoted string is not closed"));
}

// After a backslash: the C escapes, up to three octal digits, or \U with up
// to four hexadecimal digits of a UTF-16 code unit.
bool Parser::escape(QString* out)
{
    if (atEnd())
        return fail(QStringLiteral("a quoted string is not closed"));
    const char16_t c = p_->unicode();
    ++p_;
    switch (c) {
    case 'a':
        out->append(QChar(0x07));
        return true;
    case 'b':
        out->append(QChar(0x08));
        return true;
    case 'f':
        out->append(QChar(0x0C));
        return true;
    case 'n':
        out->append(QChar(0x0A));
        return true;
    case 'r':
        out->append(QChar(0x0D));
        return true;
    case 't':
        out->append(QChar(0x09));
        return true;
    case 'v':
        out->append(QChar(0x0B));
        return true;
    case 'U':
    case 'u': {
        char16_t unit = 0;
        int digits = 0;
        while (digits < 4 && p_ < end_ && hexValue(p_->unicode()) >= 0) {
            unit = char16_t(unit * 16 + hexValue(p_->unicode()));
            ++p_;
            ++digits;
        }
        if (digits == 0)
            return fail(QStringLiteral("\\U without hexadecimal digits"));
        out->append(QChar(unit));
        return true;
    }
    default:
        break;
    }
    if (c >= '0' && c <= '7') {
        int code = c - '0';
        for (int i = 0; i < 2 && p_ < end_ && p_->unicode() >= '0' && p_->unicode() <= '7'; ++i) {
            code = code * 8 + (p_->unicode() - '0');
            ++p_;
        }
        // Octal escapes name bytes; above ASCII they are read as Latin-1.
        out->append(QChar(char16_t(code & 0xFF)));
        return true;
    }
    out->append(QChar(c));
    return true;
}

bool Parser::data(QVariant* out)
{
    const QChar* start = p_++;
    QByteArray bytes;
    int high = -1;
    while (p_ < end_) {
        const char16_t c = p_->unicode();
        if (c == '>') {
            if (high >= 0) {
                p_ = start;
                return fail(QStringLiteral("data has an odd number of hexadecimal digits"));
            }
            ++p_;
            *out = bytes;
            return true;
        }
        if (QChar(c).isSpace()) {
            ++p_;
            continue;
        }
        const int digit = hexValue(c);
        if (digit < 0)
            return fail(QStringLiteral("unexpected character '%1' in data").arg(QChar(c)));
        if (high < 0) {
            high = digit;
        } else {
            bytes.append(char(high * 16 + digit));
            high = -1;
        }
        ++p_;
    }
    p_ = start;
    return fail(QStringLiteral("data is not closed with '>'"));
}

bool Parser::array(QVariant* out, int depth)
{
    ++p_; // (
    QVariantList list;
    for (;;) {
        if (!skipSpaceAndComments())
            return false;
        if (atEnd())
            return fail(QStringLiteral("an array is not closed with ')'"));
        if (peek() == u')') {
            ++p_;
            *out = list;
            return true;
        }
        QVariant item;
        if (!value(&item, depth))
            return false;
        list.append(item);
        if (!skipSpaceAndComments())
            return false;
        if (atEnd())
            return fail(QStringLiteral("an array is not closed with ')'"));
        if (peek() == u',') {
            ++p_;
            continue;
        }
        if (peek() != u')')
            return fail(QStringLiteral("expected ',' or ')' in an array"));
    }
}

// Entries "key = value;". Either form may leave out the last ';'; the
// brace-less form of strings files also accepts "key;" for key = key.
bool Parser::dictionary(QVariant* out, int depth, bool braced)
{
    if (braced)
        ++p_; // {
    QVariantMap map;
    for (;;) {
        if (!skipSpaceAndComments())
            return false;
        if (atEnd()) {
            if (braced)
                return fail(QStringLiteral("a dictionary is not closed with '}'"));
            *out = map;
            return true;
        }
        if (braced && peek() == u'}') {
            ++p_;
            *out = map;
            return true;
        }
        QString key;
        if (!string(&key))
            return false;
        if (!skipSpaceAndComments())
            return false;
        if (!braced && !atEnd() && peek() == u';') {
            ++p_;
            map.insert(key, key);
            continue;
        }
        if (atEnd() || peek() != u'=')
            return fail(QStringLiteral("expected '=' after the key \"%1\"").arg(key));
        ++p_;
        QVariant item;
        if (!value(&item, depth))
            return false;
        map.insert(key, item);
        if (!skipSpaceAndComments())
            return false;
        if (!atEnd() && peek() == u';') {
            ++p_;
            continue;
        }
        if (braced ? (!atEnd() && peek() == u'}') : atEnd())
            continue;
        return fail(QStringLiteral("expected ';' after the value of \"%1\"").arg(key));
    }
}

} // namespace

QVariant OpenStepReader::read(const QString& text, QString* error)
{
    return Parser(text).run(error);
}

} // namespace platform::plist
