#include "barcodes/Barcode_EAN8.h"

#include "barcodes/BarcodeDigits.h"

Barcode_EAN8::Barcode_EAN8(CQVComponent* owner) : Barcode_EAN(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("1111111");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_EAN8::~Barcode_EAN8() = default;

std::string Barcode_EAN8::parityPattern() const
{
    return encodedData().size() == 8 ? "AAAACCCC" : "";
}

std::string Barcode_EAN8::modulePattern() const
{
    const std::string values = encodedData();
    if (values.size() != 8)
        return {};
    return "LHL" + encodeDigits(values.substr(0, 4), "AAAA") + "HLHLH" +
           encodeDigits(values.substr(4, 4), "CCCC") + "LHL";
}

std::vector<Barcode_EAN::TextItem> Barcode_EAN8::textItems() const
{
    const std::string digits = barcodedigits::digitsOfValues(encodedData());
    if (!haveHumanReadableText() || digits.size() != 8)
        return {};
    const QFont main = font();
    const QFont small = smallFont(0.9);
    const double w = moduleWidth();
    const double baseline = imageHeight() + main.pointSizeF();
    return {
        {"<", 0.0, baseline, small},
        {digits.substr(0, 4), 10.5 * w, baseline, main},
        {digits.substr(4, 4), 42.5 * w, baseline, main},
        {">", 73.5 * w, baseline, small},
    };
}
