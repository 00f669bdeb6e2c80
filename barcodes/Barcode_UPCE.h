#pragma once

// UPC-E: the six digits of a zero-suppressed UPC-A number of number system
// 0. The check digit is that of the expanded UPC-A number; it is not drawn
// as bars but chooses the number sets of the six digits.
//
// Data-file values of seven digits are read as a number-system 0 followed
// by the six digits (or, not starting with 0, as the six digits followed by
// the check digit) and values of eight digits starting with 0 as number
// system, six digits and check digit; so six data digits that start with 0,
// followed by their check digit, are read as the other form. The check digit
// is never taken from the data.

#include "barcodes/Barcode_EAN.h"

class Barcode_UPCE : public Barcode_EAN
{
public:
    explicit Barcode_UPCE(CQVComponent* owner);
    ~Barcode_UPCE() override;

    double qtyModuleWidthForLeftQuietZone() const override { return 9; }
    double qtyModuleWidthForRightQuietZone() const override { return 7; }
    double qtyModuleWidthForImageWidth() const override { return 67; }
    unsigned getZerosDigits() const override { return 6; }
    std::string modulePattern() const override;
    std::string parityPattern() const override;
    std::vector<TextItem> textItems() const override;

    // The eleven values of the UPC-A number that six values stand for; empty
    // for anything but six values 0 to 9.
    static std::string expandToUPCA(const std::string& values);
    // The UPC-A check digit of the expanded number; -1 without six digits.
    int checkDigit() const;
    // The UPC-A check digit of the expanded number.
    char checkCharacterFor(const std::string& value) const override;

protected:
    bool readsZeroSuppressedFileForms() const override { return true; }
};
