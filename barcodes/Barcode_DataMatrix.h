#pragma once

// Data Matrix ECC200 through the iec16022 encoder. The encoding forces one
// encodation scheme for every character, by the encoder's letters "ACTXEB"
// (0 ASCII, 1 C40, 2 Text, 3 ANSI X12, 4 EDIFACT, 5 Base 256), or with
// kEncodingAuto lets the encoder choose.

#include "barcodes/Barcode_Matrix.h"

class Barcode_DataMatrix : public Barcode_Matrix
{
public:
    static constexpr int kEncodingASCII = 0;
    static constexpr int kEncodingAuto = 6;
    // The largest symbol's capacity in digits; other bytes weigh two.
    static constexpr int kMaxWeight = 3116;

    explicit Barcode_DataMatrix(CQVComponent* owner);
    ~Barcode_DataMatrix() override;

    // Up to kMaxWeight, a digit weighing 1 and every other byte 2.
    bool validStringForData(const std::string& value) const override;
    QString lengthProblem(const std::string& value) const override;

    // The weight of a text against kMaxWeight.
    static int weightOf(const std::string& text);

protected:
    void updateGrid() const override;
    bool gridStartsAtBottom() const override { return true; }
};
