// String tables and 8-bit texts: the ".strings" tables of the resources and
// the text encodings stored in documents and data files.

#include "fuzz/FuzzHarness.h"
#include "platform/strings/StringTable.h"
#include "platform/strings/TextCodec.h"

namespace {

int fuzzStrings(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList errors;
    platform::StringTable::parse(bytes, &errors);
    // The first byte chooses an encoding, the rest is decoded and encoded
    // back with it.
    if (size > 0) {
        const QList<platform::TextCodec::Encoding> encodings = platform::TextCodec::encodings();
        const platform::TextCodec codec(encodings.at(data[0] % encodings.size()));
        const platform::TextCodec::Decoded decoded = codec.decode(bytes.sliced(1));
        if (decoded.ok())
            codec.encode(decoded.text);
    }
    return 0;
}

} // namespace

PLENWICK_FUZZER(strings, fuzzStrings)
