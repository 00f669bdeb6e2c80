// RTF as pasted and dropped text and as stored inside documents; what reads
// is written back and read again.

#include "fuzz/FuzzHarness.h"
#include "platform/text/RtfReader.h"
#include "platform/text/RtfWriter.h"

namespace {

int fuzzRtf(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto text = platform::text::RtfReader::read(bytes);
    if (text)
        platform::text::RtfReader::read(platform::text::RtfWriter::write(*text));
    return 0;
}

} // namespace

PLENWICK_FUZZER(rtf, fuzzRtf)
