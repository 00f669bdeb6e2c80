#pragma once

// Conversion between text and the byte encodings that documents, barcodes and
// data files use.
//
// Conversion is strict in both directions: a character the encoding cannot
// represent, or bytes that are not valid in it, make the whole conversion fail
// with the position of the first offender. Nothing is replaced or dropped
// silently, because a barcode or a stored value that silently changed would
// be worse than a refused one.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace platform {

class TextCodec
{
public:
    // The numbers are the platform's string-encoding numbers: documents store
    // them (for instance as the encoding of a data file), so they must not
    // change.
    enum class Encoding : quint32
    {
        Utf8 = 4,
        IsoLatin1 = 5,
        ShiftJis = 8,
        // Reading honours a byte-order mark and takes big-endian without one;
        // writing puts a mark and little-endian units, as most tools expect.
        Utf16 = 10,
        WindowsCyrillic = 11,
        WindowsLatin1 = 12,
        MacRoman = 30,
        MacJapanese = 0x80000001,
        MacChineseTraditional = 0x80000002,
        MacCyrillic = 0x80000007,
        IsoLatin3 = 0x80000203,
        IsoLatin9 = 0x8000020F,
        DosJapanese = 0x80000420,
        Koi8R = 0x80000A02,
        Utf16BigEndian = 0x90000100,
        Utf16LittleEndian = 0x94000100,
    };

    struct Encoded
    {
        QByteArray bytes;          // empty when the conversion failed
        qsizetype errorIndex = -1; // index into the text of the first character that failed
        QString error;             // empty on success
        bool ok() const { return error.isEmpty(); }
    };

    struct Decoded
    {
        QString text;              // empty when the conversion failed
        qsizetype errorIndex = -1; // byte offset of the first invalid sequence
        QString error;             // empty on success
        bool ok() const { return error.isEmpty(); }
    };

    explicit TextCodec(Encoding encoding = Encoding::Utf8) : m_encoding(encoding) {}

    // The codec of a stored encoding number; none for a number we do not know.
    static std::optional<TextCodec> fromNumber(quint64 number);

    // The byte order of UTF-16 text that has no byte-order mark, told by where
    // its NUL bytes fall (the high bytes of ASCII characters are zero, so
    // such text has them in every other position): Utf16LittleEndian or
    // Utf16BigEndian, or none when the bytes do not look like UTF-16.
    static std::optional<Encoding> unmarkedUtf16(QByteArrayView bytes);

    // Every encoding this codec serves, in a stable order.
    static QList<Encoding> encodings();

    Encoding encoding() const { return m_encoding; }
    quint32 number() const { return static_cast<quint32>(m_encoding); }

    // A name to show to the user, such as "Western (Mac OS Roman)".
    QString name() const;

    Encoded encode(QStringView text) const;
    Decoded decode(QByteArrayView bytes) const;

    bool canEncode(QStringView text) const { return encode(text).ok(); }

    bool operator==(const TextCodec& other) const { return m_encoding == other.m_encoding; }

private:
    Encoding m_encoding;
};

} // namespace platform
