#include "foundation/Base64.h"

namespace {

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

QByteArray Base64::dataWithBase64EncodedString(const QString& string)
{
    return initWithBase64EncodedString(string);
}

QByteArray Base64::initWithBase64EncodedString(const QString& string)
{
    QByteArray out;
    if (string.isNull())
        return out;
    for (const QChar c : string) {
        if (c.unicode() > 0x7f)
            return out;
    }
    out.reserve(string.size() / 4 * 3 + 3);
    int group[4] = {0, 0, 0, 0};
    int filled = 0;
    for (const QChar qc : string) {
        const char c = char(qc.unicode());
        if (c == '=') {
            // Padding completes the group with zero bits: an "=" in the second
            // or third place gives one byte, in the fourth two.
            if (filled == 0)
                return out;
            for (int i = filled; i < 4; ++i)
                group[i] = 0;
            out.append(char((group[0] << 2) | (group[1] >> 4)));
            if (filled == 3)
                out.append(char(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
            return out;
        }
        const int value = sextet(c);
        if (value < 0)
            continue;
        group[filled++] = value;
        if (filled == 4) {
            out.append(char((group[0] << 2) | (group[1] >> 4)));
            out.append(char(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
            out.append(char(((group[2] & 0x03) << 6) | group[3]));
            filled = 0;
        }
    }
    return out;
}

QByteArray Base64::base64Encoding(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64Encoding);
}
