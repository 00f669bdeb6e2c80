// The list of online print shops, downloaded from the network: read as the
// download reads it, then passed through the filter that keeps only shops
// whose addresses are https, as the list window gets them. A card with
// personal data is uploaded to what the filter lets through, so an address it
// keeps that is no https address with a host, or that becomes another address
// once encoded for the request, stops the run.

#include "environment/CAEnvironment.h"
#include "fuzz/FuzzHarness.h"
#include "mainwindow/ui/PrintshopListFetch.h"

#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

// Read as the upload reads a shop's address.
bool isSafeAddress(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

[[noreturn]] void unsafe(const char* key, const QString& text)
{
    fprintf(stderr, "The filter kept a shop whose %s is not a safe https address: %s\n", key,
            qPrintable(text));
    std::abort();
}

int fuzzPrintshopList(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariant list = CAEnvironment::parsePrintshopDictionary(bytes);
    if (list.metaType() != QMetaType::fromType<QVariantList>())
        return 0;
    const QVariantList usable = PrintshopListFetch::usableShops(list.toList());
    for (const QVariant& entry : usable) {
        if (entry.metaType() != QMetaType::fromType<QVariantMap>())
            unsafe("entry", entry.toString());
        const QVariantMap shop = entry.toMap();
        for (const char* key : {"URL", "ErrorURL"}) {
            const QVariant value = shop.value(QLatin1String(key));
            if (!value.isValid())
                continue;
            const QString text = value.toString();
            const QUrl url(text, QUrl::StrictMode);
            if (!isSafeAddress(url))
                unsafe(key, text);
            // What the network request is made from.
            const QUrl sent = QUrl::fromEncoded(url.toEncoded(), QUrl::StrictMode);
            if (!isSafeAddress(sent) || sent.host() != url.host() || sent.port() != url.port())
                unsafe(key, text);
        }
        shop.value(QStringLiteral("Description")).toString();
    }
    return 0;
}

} // namespace

PLENWICK_FUZZER(printshops, fuzzPrintshopList)
