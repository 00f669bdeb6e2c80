// The update feed, downloaded from the network: read, and its version
// compared with ours.

#include "app/SoftwareUpdater.h"
#include "fuzz/FuzzHarness.h"

namespace {

int fuzzUpdateFeed(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    if (const auto release = SoftwareUpdater::parseFeed(bytes, &error)) {
        SoftwareUpdater::isNewer(release->version, QStringLiteral("1.0"));
        SoftwareUpdater::isNewer(QStringLiteral("1.0"), release->version);
    }
    return 0;
}

} // namespace

PLENWICK_FUZZER(updatefeed, fuzzUpdateFeed)
