#pragma once

// Code 39 in its full-ASCII form: every byte below 128 is encoded as one or
// two Code 39 characters, and the text under the bars shows the value as
// typed.

#include "barcodes/Barcode_Code39.h"

class Barcode_Code39_Ext : public Barcode_Code39
{
public:
    explicit Barcode_Code39_Ext(CQVComponent* owner);
    ~Barcode_Code39_Ext() override;

    // Empty as soon as a byte is 128 or more.
    std::string ascii2code(const std::string& text) const override;
    // The value of the card, whatever the values.
    std::string code2ascii(const std::string& values) const override;
};
