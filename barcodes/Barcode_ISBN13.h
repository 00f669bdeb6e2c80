#pragma once

// ISBN-13: an EAN-13 that prints the ISBN line above the bars, so its box
// has room for a text line above and one below.

#include "barcodes/Barcode_EAN13.h"

class Barcode_ISBN13 : public Barcode_EAN13
{
public:
    explicit Barcode_ISBN13(CQVComponent* owner);
    ~Barcode_ISBN13() override;

    double GetSizeY() const override;
    void SetSize(double width, double height) override;
    std::vector<TextItem> textItems() const override;

protected:
    double barsTop() const override;
};
