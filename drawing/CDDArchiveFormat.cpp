#include "drawing/CDDArchiveFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

qsizetype skipSpace(QStringView text, qsizetype i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// Length of the decimal real number that starts at i: sign, digits, an
// optional fraction and an optional exponent; 0 when no digit is there.
qsizetype realLength(QStringView text, qsizetype i)
{
    const qsizetype n = text.size();
    qsizetype j = i;
    if (j < n && isSign(text[j]))
        ++j;
    qsizetype digits = 0;
    while (j < n && isDigit(text[j])) {
        ++j;
        ++digits;
    }
    if (j < n && text[j] == u'.') {
        ++j;
        while (j < n && isDigit(text[j])) {
            ++j;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (j < n && (text[j] == u'e' || text[j] == u'E')) {
        qsizetype k = j + 1;
        if (k < n && isSign(text[k]))
            ++k;
        qsizetype exponentDigits = 0;
        while (k < n && isDigit(text[k])) {
            ++k;
            ++exponentDigits;
        }
        if (exponentDigits > 0)
            j = k;
    }
    return j - i;
}

// Length of the integer (sign and digits) that starts at i; 0 when none.
qsizetype integerLength(QStringView text, qsizetype i)
{
    const qsizetype n = text.size();
    qsizetype j = i;
    if (j < n && isSign(text[j]))
        ++j;
    const qsizetype first = j;
    while (j < n && isDigit(text[j]))
        ++j;
    return j == first ? 0 : j - i;
}

// The characters as ASCII, without a leading '+' (from_chars takes none).
std::string ascii(QStringView text)
{
    if (!text.isEmpty() && text[0] == u'+')
        text = text.mid(1);
    return text.toLatin1().toStdString();
}

// Whether a real number that does not fit its type is too large (rather than
// too small): the position of its first significant digit decides.
bool overflows(const std::string& number)
{
    std::size_t i = number[0] == '-' ? 1 : 0;
    long long magnitude = 0;
    bool seenPoint = false;
    bool found = false;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if (!found && c == '0') {
            if (seenPoint)
                --magnitude;
            continue;
        }
        if (!found) {
            found = true;
            if (seenPoint)
                --magnitude;
        } else if (!seenPoint) {
            ++magnitude;
        }
    }
    if (!found)
        return false;
    long long exponent = 0;
    if (i < number.size()) {
        const char* begin = number.data() + i + 1;
        if (*begin == '+')
            ++begin;
        if (std::from_chars(begin, number.data() + number.size(), exponent).ec != std::errc())
            exponent = *begin == '-' ? std::numeric_limits<long long>::min() / 2
                                     : std::numeric_limits<long long>::max() / 2;
    }
    return magnitude + exponent > 0;
}

template <typename Real> Real realValue(QStringView text)
{
    const qsizetype start = skipSpace(text, 0);
    const qsizetype length = realLength(text, start);
    if (length == 0)
        return Real(0);
    const std::string number = ascii(text.mid(start, length));
    Real value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = number[0] == '-';
        if (overflows(number))
            return negative ? -std::numeric_limits<Real>::infinity()
                            : std::numeric_limits<Real>::infinity();
        return negative ? -Real(0) : Real(0);
    }
    return result.ec == std::errc() ? value : Real(0);
}

QString fromChars(const char* begin, const char* end)
{
    return QString::fromLatin1(begin, qsizetype(end - begin));
}

QString shortest(float value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return fromChars(buffer.data(), result.ptr);
}

} // namespace

QString CDDArchiveFormat::integer(long long value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return fromChars(buffer.data(), result.ptr);
}

QString CDDArchiveFormat::unsignedInteger(unsigned long long value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return fromChars(buffer.data(), result.ptr);
}

QString CDDArchiveFormat::fixed(double value, int decimals)
{
    // Room for the largest double written out in full.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QStringLiteral("0");
    return fromChars(buffer.data(), result.ptr);
}

QString CDDArchiveFormat::point(float x, float y)
{
    return u'{' + shortest(x) + u", " + shortest(y) + u'}';
}

QString CDDArchiveFormat::rect(float x, float y, float width, float height)
{
    return u'{' + point(x, y) + u", " + point(width, height) + u'}';
}

bool CDDArchiveFormat::parseNumbers(QStringView text, float* out, int count)
{
    // Braces, commas and blanks separate the numbers; anything that does not
    // start a number is skipped, as the platform's scanner does.
    qsizetype i = 0;
    int found = 0;
    float values[4] = {};
    if (count < 0 || count > 4)
        return false;
    while (found < count && i < text.size()) {
        const qsizetype length = realLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        values[found++] = realValue<float>(text.mid(i, length));
        i += length;
    }
    if (found < count)
        return false;
    for (int k = 0; k < count; ++k)
        out[k] = values[k];
    return true;
}

long long CDDArchiveFormat::longLongValue(QStringView text)
{
    const qsizetype start = skipSpace(text, 0);
    const qsizetype length = integerLength(text, start);
    if (length == 0)
        return 0;
    const std::string number = ascii(text.mid(start, length));
    long long value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return number[0] == '-' ? std::numeric_limits<long long>::min()
                                : std::numeric_limits<long long>::max();
    return result.ec == std::errc() ? value : 0;
}

int CDDArchiveFormat::intValue(QStringView text)
{
    const long long value = longLongValue(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

unsigned long long CDDArchiveFormat::unsignedLongLongValue(QStringView text)
{
    const qsizetype start = skipSpace(text, 0);
    const qsizetype length = integerLength(text, start);
    if (length == 0)
        return 0;
    if (text[start] == u'-')
        return static_cast<unsigned long long>(longLongValue(text));
    const std::string number = ascii(text.mid(start, length));
    unsigned long long value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return std::numeric_limits<unsigned long long>::max();
    return result.ec == std::errc() ? value : 0;
}

double CDDArchiveFormat::doubleValue(QStringView text)
{
    return realValue<double>(text);
}

float CDDArchiveFormat::floatValue(QStringView text)
{
    return realValue<float>(text);
}
