#pragma once

// QR Code through libqrencode, at error correction level M and the smallest
// version that holds the data. The encoding is the encoder's mode hint:
// kEncoding8Bit for byte data (UTF-8 text) and kEncodingKanji for Shift JIS
// text, whose Kanji the encoder packs in its Kanji mode.

#include "barcodes/Barcode_Matrix.h"

class Barcode_QRCode : public Barcode_Matrix
{
public:
    static constexpr int kEncoding8Bit = 2;
    static constexpr int kEncodingKanji = 3;

    explicit Barcode_QRCode(CQVComponent* owner);
    ~Barcode_QRCode() override;

    // Up to 1817 bytes with the Kanji hint, 2953 otherwise.
    bool validStringForData(const std::string& value) const override;
    QString lengthProblem(const std::string& value) const override;
    // The most bytes of 8-bit data a symbol holds at level M.
    static constexpr std::size_t kMaxBytesAtLevelM = 2331;

protected:
    void updateGrid() const override;
    bool gridStartsAtBottom() const override { return false; }
};
