// The list of online print shops, downloaded from the network: read as the
// list window reads it, every shop's addresses taken apart.

#include "environment/CAEnvironment.h"
#include "fuzz/FuzzHarness.h"

#include <QUrl>

namespace {

int fuzzPrintshopList(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariant list = CAEnvironment::parsePrintshopDictionary(bytes);
    for (const QVariant& entry : list.toList()) {
        const QVariantMap shop = entry.toMap();
        for (const char* key : {"URL", "ErrorURL"})
            QUrl(shop.value(QLatin1String(key)).toString(), QUrl::StrictMode).scheme();
        shop.value(QStringLiteral("Description")).toString();
    }
    return 0;
}

} // namespace

PLENWICK_FUZZER(printshops, fuzzPrintshopList)
