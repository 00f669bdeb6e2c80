#pragma once

// EAN-8: seven data digits and the check digit, framed by the light-margin
// marks "<" and ">".

#include "barcodes/Barcode_EAN.h"

class Barcode_EAN8 : public Barcode_EAN
{
public:
    explicit Barcode_EAN8(CQVComponent* owner);
    ~Barcode_EAN8() override;

    double qtyModuleWidthForLeftQuietZone() const override { return 7; }
    double qtyModuleWidthForRightQuietZone() const override { return 7; }
    double qtyModuleWidthForImageWidth() const override { return 81; }
    unsigned getZerosDigits() const override { return 7; }
    std::string modulePattern() const override;
    std::string parityPattern() const override;
    std::vector<TextItem> textItems() const override;
};
