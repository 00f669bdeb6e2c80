// Data files of the merge: the first byte picks the encoding, delimiter,
// column and header row a user could choose; the rest is the file.

#include "foundation/QVOpenFileDataOptions.h"
#include "fuzz/FuzzHarness.h"
#include "platform/strings/TextCodec.h"

#include <array>

namespace {

int fuzzDataFile(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    using Encoding = platform::TextCodec::Encoding;
    constexpr std::array<Encoding, 8> kEncodings{
        Encoding::Utf8,   Encoding::MacRoman,         Encoding::Utf16,
        Encoding::ShiftJis, Encoding::WindowsLatin1,  Encoding::Utf16LittleEndian,
        Encoding::MacJapanese, Encoding::Koi8R};
    const char* const kDelimiters[] = {"", ",", ";", "\t"};
    const uint8_t choice = data[0];
    const auto encoding = quint32(kEncodings[choice & 7]);
    const QString delimiter = QString::fromLatin1(kDelimiters[(choice >> 3) & 3]);
    const int column = (choice >> 5) & 3;
    const bool skipFirstRow = (choice & 0x80) != 0;
    const QVOpenFileDataOptions options(QStringLiteral("input.txt"), delimiter, column, encoding,
                                        skipFirstRow);
    const platform::TextCodec codec = *platform::TextCodec::fromNumber(encoding);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    DataFileReport report;
    readDataFromBytes(
        bytes, options, [&codec](QByteArrayView b) { return codec.decode(b); }, &report);
    return 0;
}

} // namespace

PLENWICK_FUZZER(datafile, fuzzDataFile)
