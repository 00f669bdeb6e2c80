#include "barcodes/Barcode_UPCA.h"

#include "barcodes/BarcodeDigits.h"

Barcode_UPCA::Barcode_UPCA(CQVComponent* owner) : Barcode_EAN(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("11111111111");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_UPCA::~Barcode_UPCA() = default;

std::string Barcode_UPCA::parityPattern() const
{
    return encodedData().size() == 12 ? "AAAAAACCCCCC" : "";
}

std::string Barcode_UPCA::modulePattern() const
{
    const std::string values = encodedData();
    if (values.size() != 12)
        return {};
    std::string letters = "LHL" + encodeDigits(values.substr(0, 6), "AAAAAA") + "HLHLH" +
                          encodeDigits(values.substr(6, 6), "CCCCCC") + "LHL";
    // The first and the last digit are drawn at the height of the guards.
    for (const size_t first : {size_t(3), size_t(85)}) {
        for (size_t i = first; i < first + 7; ++i)
            letters[i] = letters[i] == 'b' ? 'L' : 'H';
    }
    return letters;
}

std::vector<Barcode_EAN::TextItem> Barcode_UPCA::textItems() const
{
    const std::string digits = barcodedigits::digitsOfValues(encodedData());
    if (!haveHumanReadableText() || digits.size() != 12)
        return {};
    const QFont main = font();
    const QFont small = smallFont(0.8);
    const double w = moduleWidth();
    const double baseline = imageHeight() + main.pointSizeF();
    return {
        {digits.substr(0, 1), 1.0, baseline, small},
        {digits.substr(1, 5), 20.0 * w, baseline, main},
        {digits.substr(6, 5), 59.0 * w, baseline, main},
        {digits.substr(11, 1), 105.5 * w, baseline, small},
    };
}
