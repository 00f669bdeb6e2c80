#pragma once

// The fixed-length retail symbologies: EAN-13, ISBN-13, EAN-8, UPC-A and
// UPC-E. The user enters the data digits without the check digit, which is
// always computed and encoded. The size of the human-readable digits and
// the module width are tied: six digits always span 41 modules, so a new
// module width resizes the text and a new text size rescales the symbol.
//
// The symbol is first built as a string of element letters ("b" a bar
// module, "w" a space module, "L" and "H" a bar and a space module of the
// longer guard height) and drawn from it; the digits go at fixed module
// positions below the bars.

#include "barcodes/Barcode.h"

#include <string>
#include <vector>

class Barcode_EAN : public Barcode
{
public:
    explicit Barcode_EAN(CQVComponent* owner);
    ~Barcode_EAN() override;

    // One item of the human-readable text, its baseline starting at (x,
    // baseline).
    struct TextItem
    {
        std::string text;
        double x = 0.0;
        double baseline = 0.0;
        QFont font;
    };

    double GetSizeX() const override { return imageWidth(); }
    // Without text the guard bars still reach 5 modules below the bars.
    double GetSizeY() const override;
    void SetSize(double width, double height) override;
    // Rescales the module width by the new text size over the current one.
    void setFont(const QFont& font) const override;
    double minModuleWidth() const override { return 0.7488; }
    double maxModuleWidth() const override { return 1.872; }
    double moduleWidthNominal() const override { return 0.936; }
    // The text is resized so that six digits span 41 modules.
    void setModuleWidth(double width) const override;
    double minImageHeight() const override { return 70 * moduleWidth(); }
    std::string ascii2code(const std::string& text) const override;
    std::string code2ascii(const std::string& values) const override;
    bool canChangeZerosDigits() const override { return false; }
    bool canChangeHaveChecksum() const override { return false; }
    bool haveChecksum() const override { return true; }
    char checksum(const std::string& values) const override;
    // A value of digits only, shorter than the data digits plus one.
    bool validStringForData(const std::string& value) const override;
    // Exactly the data digits.
    bool dataIsReadyForDisplay(const std::string& value) const override;
    QString lengthProblem(const std::string& value) const override;
    void draw(QPainter& painter) const override;

    // The element letters of the whole symbol, quiet zones left out.
    virtual std::string modulePattern() const = 0;
    // The number set of every encoded digit, "A", "B" or "C".
    virtual std::string parityPattern() const = 0;
    // The human-readable items; empty without text.
    virtual std::vector<TextItem> textItems() const = 0;

    // The 7-module pattern of a digit in number set A, B or C.
    static std::string digitPattern(char set, int digit);

protected:
    // The room below the bars: one text line, or the guard extension.
    double belowBarsTerm() const;
    // The face of the light-margin marks and small digits at a fraction of
    // the main size.
    QFont smallFont(double fraction) const;
    // The bars start this far down (ISBN-13 draws its line above them).
    virtual double barsTop() const { return 0.0; }
    // Element letters from digits in the named sets.
    static std::string encodeDigits(const std::string& values, const std::string& sets);
};
