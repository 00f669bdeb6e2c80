#pragma once

// EAN-13: twelve data digits and the check digit; the leading digit has no
// bars of its own and chooses the number sets of the left half.

#include "barcodes/Barcode_EAN.h"

class Barcode_EAN13 : public Barcode_EAN
{
public:
    explicit Barcode_EAN13(CQVComponent* owner);
    ~Barcode_EAN13() override;

    double qtyModuleWidthForLeftQuietZone() const override { return 11; }
    double qtyModuleWidthForRightQuietZone() const override { return 7; }
    double qtyModuleWidthForImageWidth() const override { return 113; }
    unsigned getZerosDigits() const override { return 12; }
    std::string modulePattern() const override;
    std::string parityPattern() const override;
    std::vector<TextItem> textItems() const override;

    // The number sets of the twelve encoded digits for a leading digit.
    static std::string setsForLeadingDigit(int digit);

protected:
    // The digits' items with their baseline.
    std::vector<TextItem> digitItems(double baseline) const;
};
