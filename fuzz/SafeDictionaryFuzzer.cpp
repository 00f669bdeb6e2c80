// Album files of photo libraries, read by the lenient property-list reader
// that keeps what it can of a damaged file.

#include "foundation/SafeDictionary.h"
#include "fuzz/FuzzHarness.h"

#include <QBuffer>

namespace {

int fuzzSafeDictionary(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    SafeDictionary::dictionaryWithDevice(buffer, QStringLiteral("input"));
    return 0;
}

} // namespace

PLENWICK_FUZZER(albumplist, fuzzSafeDictionary)
