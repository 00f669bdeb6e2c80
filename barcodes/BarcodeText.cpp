#include "barcodes/BarcodeText.h"

#include "platform/strings/TextCodec.h"

#include <array>

namespace barcodetext {

namespace {

const platform::TextCodec& macRoman()
{
    static const platform::TextCodec codec(platform::TextCodec::Encoding::MacRoman);
    return codec;
}

const platform::TextCodec& shiftJis()
{
    static const platform::TextCodec codec(platform::TextCodec::Encoding::ShiftJis);
    return codec;
}

const platform::TextCodec& utf8()
{
    static const platform::TextCodec codec(platform::TextCodec::Encoding::Utf8);
    return codec;
}

constexpr int kTypeQRCodeKanji = 10;
constexpr int kTypeQRCode = 11;

} // namespace

std::string toMacRoman(const QString& text)
{
    const platform::TextCodec::Encoded encoded = macRoman().encode(text);
    if (!encoded.ok())
        return {};
    return encoded.bytes.toStdString();
}

QString fromMacRoman(const std::string& bytes)
{
    // Every byte has a character in Mac OS Roman, so this cannot fail.
    return macRoman().decode(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).text;
}

const std::string& utf8OfByte(unsigned char byte)
{
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = fromMacRoman(std::string(1, char(b))).toStdString();
        return t;
    }();
    return table[byte];
}

std::optional<std::string> encodeTextForType(const QString& text, int barcodeType)
{
    const platform::TextCodec* codec = &macRoman();
    if (barcodeType == kTypeQRCodeKanji)
        codec = &shiftJis();
    else if (barcodeType == kTypeQRCode)
        codec = &utf8();
    const platform::TextCodec::Encoded encoded = codec->encode(text);
    if (!encoded.ok())
        return std::nullopt;
    return encoded.bytes.toStdString();
}

std::string bytesOfTextForType(const QString& text, int barcodeType)
{
    return encodeTextForType(text, barcodeType).value_or(std::string());
}

QString textOfBytesForType(const std::string& bytes, int barcodeType)
{
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    switch (barcodeType) {
    case kTypeQRCodeKanji:
        return shiftJis().decode(view).text;
    case kTypeQRCode:
        return QString::fromUtf8(view);
    default:
        return fromMacRoman(bytes);
    }
}

} // namespace barcodetext
