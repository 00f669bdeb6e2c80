#pragma once

// Base64 as the album files of photo libraries carry it. Decoding is lenient
// in the way those files need: blanks and line breaks may stand anywhere, an
// "=" ends the input, and an incomplete last group is dropped rather than
// guessed at. Encoding is the standard form with padding and no line breaks.

#include <QByteArray>
#include <QString>

class Base64
{
public:
    Base64() = delete;

    // initWithBase64EncodedString() on new data.
    static QByteArray dataWithBase64EncodedString(const QString& string);

    // The decoded bytes. A null string, or one holding any character outside
    // ASCII, gives empty data. Characters outside the alphabet other than
    // "=" are skipped. An "=" ends the input: at the first place of a group
    // nothing more is added, at the second or third one byte, at the fourth
    // two. Without "=", a last group of one to three characters is dropped.
    static QByteArray initWithBase64EncodedString(const QString& string);

    // The bytes as Base64 with the standard alphabet, "=" padding and no
    // line breaks.
    static QByteArray base64Encoding(const QByteArray& data);
};
