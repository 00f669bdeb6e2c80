#include "barcodes/Barcode_EAN13.h"

#include "barcodes/BarcodeDigits.h"

std::string Barcode_EAN13::setsForLeadingDigit(int digit)
{
    static const char* const foo[10] = {
        "AAAAAACCCCCC", "AABABBCCCCCC", "AABBABCCCCCC", "AABBBACCCCCC", "ABAABBCCCCCC",
        "ABBAABCCCCCC", "ABBBAACCCCCC", "ABABABCCCCCC", "ABABBACCCCCC", "ABBABACCCCCC",
    };
    return digit >= 0 && digit <= 9 ? foo[digit] : std::string();
}

Barcode_EAN13::Barcode_EAN13(CQVComponent* owner) : Barcode_EAN(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("111111111111");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_EAN13::~Barcode_EAN13() = default;

std::string Barcode_EAN13::parityPattern() const
{
    const std::string values = encodedData();
    return values.size() == 13 ? setsForLeadingDigit(values[0]) : std::string();
}

std::string Barcode_EAN13::modulePattern() const
{
    const std::string values = encodedData();
    if (values.size() != 13)
        return {};
    const std::string sets = setsForLeadingDigit(values[0]);
    return "LHL" + encodeDigits(values.substr(1, 6), sets.substr(0, 6)) + "HLHLH" +
           encodeDigits(values.substr(7, 6), "CCCCCC") + "LHL";
}

std::vector<Barcode_EAN::TextItem> Barcode_EAN13::digitItems(double baseline) const
{
    const std::string digits = barcodedigits::digitsOfValues(encodedData());
    if (digits.size() != 13)
        return {};
    const QFont main = font();
    const double w = moduleWidth();
    return {
        {digits.substr(0, 1), 1.0, baseline, main},
        {digits.substr(1, 6), 14.5 * w, baseline, main},
        {digits.substr(7, 6), 60.5 * w, baseline, main},
    };
}

std::vector<Barcode_EAN::TextItem> Barcode_EAN13::textItems() const
{
    if (!haveHumanReadableText())
        return {};
    const double baseline = imageHeight() + font().pointSizeF();
    std::vector<TextItem> items = digitItems(baseline);
    if (!items.empty())
        items.push_back({">", 105.5 * moduleWidth(), baseline, font()});
    return items;
}
