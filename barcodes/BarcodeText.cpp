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

} // namespace barcodetext
