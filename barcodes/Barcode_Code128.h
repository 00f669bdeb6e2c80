#pragma once

// Code 128: printable ASCII, the 32 control codes, DEL and the four function
// codes. Values are typed into an ordinary text field, so the control and
// function codes are entered as substitute glyphs of Mac OS Roman (º for
// NUL, ¡ for FNC1, ...); the typed value keeps them as the raw bytes 0 to 31,
// 127 and 251 to 255, rows of a data file keep the glyphs. The class chooses
// the start set and the switches between sets A, B and C itself and always
// appends the modulo-103 check character.

#include "barcodes/Barcode.h"

#include <string>
#include <vector>

class Barcode_Code128 : public Barcode
{
public:
    explicit Barcode_Code128(CQVComponent* owner);
    ~Barcode_Code128() override;

    double minModuleWidth() const override { return 0.54; }
    double moduleWidthNominal() const override { return 0.72; }
    // The text font follows the module width.
    void setModuleWidth(double width) const override;
    double qtyModuleWidthForLeftQuietZone() const override { return 10; }
    double qtyModuleWidthForRightQuietZone() const override { return 10; }
    double qtyModuleWidthForImageWidth() const override;
    double minImageHeight() const override;
    // A validity test only: "ok!" when every character is in set A or B.
    std::string ascii2code(const std::string& text) const override;
    // Substitute glyphs become their control and function bytes.
    std::string code2ascii(const std::string& text) const override;
    bool validStringForData(const std::string& value) const override;
    // The typed value with its control and function codes as glyphs.
    const std::string& dataValue() const override;
    // Stores the value with the glyphs turned into their bytes.
    void setDataValue(const std::string& value) override;
    // The module pattern of the whole symbol: "1" a bar module, "0" a space.
    std::string encodedData() const override;
    bool dataIsReadyForDisplay(const std::string& value) const override { return !value.empty(); }
    // The check character is always part of the symbol.
    bool canChangeHaveChecksum() const override { return false; }
    void draw(QPainter& painter) const override;

    // The text under the bars: control, function and non-ASCII bytes shown
    // as spaces.
    virtual std::string visualDataLabel() const;
    // Control and function bytes replaced by their glyphs.
    virtual std::string ascii2MacOSEncoding(const std::string& text) const;
    // The symbol values (start, data, switches, check, the two stop parts)
    // of characters that are each in set A or B, as UTF-8 texts.
    virtual std::string convertUTF8ToCode128(const std::vector<std::string>& chars) const;
    // Symbol values decoded back to text, for checking the encoder.
    virtual std::string codeASCIIToUTF8(const std::string& values) const;

    // Every byte as its character in UTF-8, leaving out what neither set A
    // nor set B holds.
    std::vector<std::string> getUTF8Data(const std::string& text) const;

    static size_t find(const std::vector<char>& table, char value);
    static size_t find(const std::vector<std::string>& table, const std::string& text);
    static bool has_key(const std::vector<std::string>& table, const std::string& text)
    {
        return find(table, text) != table.size();
    }

    static const std::vector<std::string> charSetA;
    static const std::vector<std::string> charSetB;
    static const std::vector<std::string> charSetC;
    static const std::vector<std::string> valueEncodings;
    static const std::vector<char> convPosSet;
    static const std::vector<std::string> convSet;

private:
    mutable std::string mDisplayValue;
    // The last symbol and the data it encodes: every size query of the
    // symbol encodes the data, and the data rarely changes between them.
    mutable std::string mEncodedFor;
    mutable std::string mEncoded;
    mutable bool mHasEncoded = false;
};
