// RTFD (the flat container of RTF and its attachments), the form documents
// store texts in.

#include "fuzz/FuzzHarness.h"
#include "platform/text/RtfReader.h"
#include "platform/text/RtfWriter.h"
#include "platform/text/RtfdContainer.h"

namespace {

int fuzzRtfd(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    platform::text::RtfdContainer::rtfOf(bytes);
    const auto text = platform::text::RtfReader::readRtfd(bytes);
    if (text)
        platform::text::RtfReader::readRtfd(platform::text::RtfWriter::writeRtfd(*text));
    return 0;
}

} // namespace

PLENWICK_FUZZER(rtfd, fuzzRtfd)
