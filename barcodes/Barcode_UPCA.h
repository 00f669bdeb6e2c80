#pragma once

// UPC-A: eleven data digits and the check digit. The first and the last
// digit are printed small outside the bars, and their bars reach as low as
// the guard bars.

#include "barcodes/Barcode_EAN.h"

class Barcode_UPCA : public Barcode_EAN
{
public:
    explicit Barcode_UPCA(CQVComponent* owner);
    ~Barcode_UPCA() override;

    double qtyModuleWidthForLeftQuietZone() const override { return 9; }
    double qtyModuleWidthForRightQuietZone() const override { return 9; }
    double qtyModuleWidthForImageWidth() const override { return 113; }
    unsigned getZerosDigits() const override { return 11; }
    std::string modulePattern() const override;
    std::string parityPattern() const override;
    std::vector<TextItem> textItems() const override;
};
