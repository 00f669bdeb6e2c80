#pragma once

// Interleaved 2 of 5 for digit strings: pairs of digits, one in the bars and
// one in the spaces, with an optional modulo-10 check digit and optional
// bearer bars drawn as a frame around the whole symbol. An odd number of
// digits gets a leading 0.

#include "barcodes/Barcode.h"

class Barcode_i2of5 : public Barcode
{
public:
    explicit Barcode_i2of5(CQVComponent* owner);
    ~Barcode_i2of5() override;

    double minModuleWidth() const override { return 0.54; }
    double moduleWidthNominal() const override { return 0.72; }
    // The text font follows the module width.
    void setModuleWidth(double width) const override;
    // Wider with bearer bars, which take three modules of each side.
    double qtyModuleWidthForLeftQuietZone() const override { return mHaveBearerBar ? 13 : 10; }
    double qtyModuleWidthForRightQuietZone() const override { return mHaveBearerBar ? 13 : 10; }
    double qtyModuleWidthForImageWidth() const override;
    double minImageHeight() const override;
    // The digits as values 0 to 9; empty as soon as another byte occurs.
    std::string ascii2code(const std::string& text) const override;
    std::string code2ascii(const std::string& values) const override;
    bool validStringForData(const std::string& value) const override;
    bool dataIsReadyForDisplay(const std::string& value) const override { return !value.empty(); }
    bool canChangeHaveChecksum() const override { return true; }
    bool canChangeHaveBearerBar() const override { return true; }
    // Weights 3, 1, 3, ... from the last value.
    char checksum(const std::string& values) const override;
    void draw(QPainter& painter) const override;

    static constexpr double kWideRatio = 2.2;
};
