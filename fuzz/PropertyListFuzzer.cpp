// Property lists in all three forms, as documents, settings and downloaded
// lists arrive; what reads must also write back.

#include "fuzz/FuzzHarness.h"
#include "platform/plist/PropertyList.h"

namespace {

int fuzzPropertyList(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::plist::ReadResult result = platform::plist::read(bytes);
    if (result.ok()) {
        platform::plist::write(result.value, platform::plist::Format::Xml);
        platform::plist::write(result.value, platform::plist::Format::Binary);
    }
    return 0;
}

} // namespace

PLENWICK_FUZZER(plist, fuzzPropertyList)
