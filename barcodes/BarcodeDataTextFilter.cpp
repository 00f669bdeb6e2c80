#include "barcodes/BarcodeDataTextFilter.h"

#include "barcodes/Barcode.h"
#include "barcodes/BarcodeText.h"
#include "barcodes/CQVBarCode.h"

#include <optional>
#include <string>

namespace {

constexpr int kFirstType = barcodeTypeCode128;
constexpr int kLastType = barcodeTypeQRCode;

} // namespace

bool BarcodeDataTextFilter(const QString& resultingText, const QList<int>& types)
{
    QList<int> judged;
    for (const int type : types) {
        if (type < kFirstType || type > kLastType || judged.contains(type))
            continue;
        judged.append(type);
        const std::optional<std::string> bytes =
            barcodetext::encodeTextForType(resultingText, type);
        if (!bytes)
            return false;
        // What a symbology takes depends on its type alone (its encoding
        // mode, its fixed digit count), so a fresh barcode of the type
        // answers as the selected one would.
        const CQVBarCode prototype(static_cast<barcodeTypes>(type), 0.0, 0.0);
        if (!prototype.barcode()->validStringForData(*bytes))
            return false;
    }
    return true;
}
