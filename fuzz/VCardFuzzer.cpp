// vCard files of the user's contacts and the merge person stored in
// documents: read, written back and read again.

#include "fuzz/FuzzHarness.h"
#include "platform/contacts/VCard.h"

namespace {

int fuzzVCard(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::VCardReader::Result result = platform::VCardReader::read(bytes, QStringLiteral("fuzz"));
    if (!result.persons.isEmpty())
        platform::VCardReader::read(platform::VCardWriter::write(result.persons));
    return 0;
}

} // namespace

PLENWICK_FUZZER(vcard, fuzzVCard)
