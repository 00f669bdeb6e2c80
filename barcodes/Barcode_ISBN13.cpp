#include "barcodes/Barcode_ISBN13.h"

#include "barcodes/BarcodeDigits.h"

Barcode_ISBN13::Barcode_ISBN13(CQVComponent* owner) : Barcode_EAN13(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("978111111111");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_ISBN13::~Barcode_ISBN13() = default;

double Barcode_ISBN13::GetSizeY() const
{
    return imageHeight() + (haveHumanReadableText() ? 2 * textLineTerm() : 5 * moduleWidth());
}

void Barcode_ISBN13::SetSize(double width, double height)
{
    setImageWidth(width);
    setImageHeight(height - (haveHumanReadableText() ? 2 * textLineTerm() : 5 * moduleWidth()));
}

double Barcode_ISBN13::barsTop() const
{
    return haveHumanReadableText() ? textLineTerm() : 0.0;
}

std::vector<Barcode_EAN::TextItem> Barcode_ISBN13::textItems() const
{
    if (!haveHumanReadableText())
        return {};
    const double size = font().pointSizeF();
    std::vector<TextItem> items = digitItems(imageHeight() + textLineTerm() + size);
    const std::string digits = barcodedigits::digitsOfValues(encodedData());
    if (digits.size() == 13)
        items.insert(items.begin(), {"ISBN " + digits.substr(0, 3) + "-" + digits.substr(3, 9) +
                                         "-" + digits.substr(12, 1),
                                     1.0, size, smallFont(0.87)});
    return items;
}
