#pragma once

// Code 39 with its optional modulo-43 check character, drawn with a wide to
// narrow ratio of 2.2. Lowercase letters are encoded as capitals.

#include "barcodes/Barcode.h"

class Barcode_Code39 : public Barcode
{
public:
    explicit Barcode_Code39(CQVComponent* owner);
    ~Barcode_Code39() override;

    double minModuleWidth() const override { return 0.54; }
    double moduleWidthNominal() const override { return 0.72; }
    // The text font follows the module width.
    void setModuleWidth(double width) const override;
    double qtyModuleWidthForLeftQuietZone() const override { return 10; }
    double qtyModuleWidthForRightQuietZone() const override
    {
        return qtyModuleWidthForLeftQuietZone();
    }
    double qtyModuleWidthForImageWidth() const override;
    double minImageHeight() const override;
    // The character values 0 to 42; empty as soon as a byte has none.
    std::string ascii2code(const std::string& text) const override;
    // The characters of the values; empty for a value outside 0 to 42.
    std::string code2ascii(const std::string& values) const override;
    bool validStringForData(const std::string& value) const override;
    bool dataIsReadyForDisplay(const std::string& value) const override { return !value.empty(); }
    bool canChangeHaveChecksum() const override { return true; }
    // The sum of the values modulo 43.
    char checksum(const std::string& values) const override;
    void draw(QPainter& painter) const override;

    // Wide elements are this many modules.
    static constexpr double kWideRatio = 2.2;
};
