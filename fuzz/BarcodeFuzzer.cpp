// Barcode data as merged from records or typed: the first byte picks the
// symbology, the rest is the value. It is checked, encoded, decoded back
// to text and drawn.

#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "fuzz/FuzzHarness.h"

#include <QImage>
#include <QPainter>
#include <string>

namespace {

int fuzzBarcode(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int type = data[0] % (barcodeTypeQRCode + 1);
    const std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
    CQVBarCode object(barcodeTypes(type), 0, 0);
    Barcode* symbol = object.getBarcode();
    if (!symbol)
        return 0;
    symbol->validStringForData(value);
    symbol->code2ascii(symbol->ascii2code(value));
    symbol->setDataValue(value);
    symbol->update();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double width = symbol->GetSizeX();
    const double height = symbol->GetSizeY();
    if (width > 0 && height > 0)
        painter.scale(64 / width, 64 / height);
    painter.setBrush(Qt::black);
    symbol->draw(painter);
    return 0;
}

} // namespace

PLENWICK_FUZZER(barcode, fuzzBarcode)
