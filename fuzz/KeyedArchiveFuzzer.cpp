// Keyed archives (fonts, colours, attributed strings, images, clip-art
// indexes) as documents and the clipboard carry them.

#include "fuzz/FuzzHarness.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"

namespace {

int fuzzKeyedArchive(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::archiver::UnarchiveResult result =
        platform::archiver::KeyedUnarchiver::unarchive(bytes);
    if (result.ok())
        platform::archiver::KeyedArchiver::archivedData(result.value);
    return 0;
}

} // namespace

PLENWICK_FUZZER(archive, fuzzKeyedArchive)
