#pragma once

// What the two matrix symbologies share: a grid of square modules built by
// an encoder library, the symbol's width and height following from the
// module width and the grid's size, no quiet zone, no human-readable text, no
// check value and no bearer bars. The grid is rebuilt lazily, from update(),
// only when the data or the encoding changed since the last grid.
//
// A grid the encoder could not build is absent: the symbol draws nothing
// and is not ready for output. Its size keeps the last grid's dimensions so
// that the page object keeps a usable box to show its placeholder in.

#include "barcodes/Barcode.h"

#include <string>
#include <vector>

class Barcode_Matrix : public Barcode
{
public:
    ~Barcode_Matrix() override;

    double GetSizeY() const override { return imageHeight(); }
    // The height follows the width: the modules stay square.
    void SetSize(double width, double height) override;
    bool canChangeHaveHumanReadableText() const override { return false; }
    bool canChangeConstrainStandard() const override { return false; }
    bool canChangeHaveChecksum() const override { return false; }
    bool canChangeHaveBearerBar() const override { return false; }
    // Rebuilds the grid first when an edit marked it needed.
    void update() const override;
    double minModuleWidth() const override { return 0.72; }
    double moduleWidthNominal() const override { return 2.16; }
    double qtyModuleWidthForLeftQuietZone() const override { return 0; }
    double qtyModuleWidthForRightQuietZone() const override { return 0; }
    double qtyModuleWidthForImageWidth() const override { return mGridWidth; }
    double minImageWidth() const override { return 8 * minModuleWidth(); }
    double minImageHeight() const override { return 8 * minModuleWidth(); }
    double maxImageHeight() const override;
    double imageHeight() const override;
    std::string ascii2code(const std::string& text) const override { return text; }
    std::string code2ascii(const std::string& values) const override { return values; }
    bool dataIsReadyForDisplay(const std::string& value) const override { return !value.empty(); }
    void draw(QPainter& painter) const override;

    virtual double qtyModuleWidthForImageHeight() const { return mGridHeight; }

    int encoding() const { return mEncoding; }
    // Takes effect at the next update.
    void setEncoding(int encoding) { mEncoding = encoding; }

    // Whether the current data has a grid (brings the grid up to date).
    bool hasGrid() const;
    // Why the encoder built no grid for the current data; empty when it did.
    QString outputProblem() const override;
    unsigned gridWidth() const { return mGridWidth; }
    unsigned gridHeight() const { return mGridHeight; }
    // 1 for a dark module; rows in the encoder's order.
    const std::vector<unsigned char>& grid() const { return mGrid; }

protected:
    Barcode_Matrix(CQVComponent* owner, int encoding);
    // The end of a symbology's constructor, once its own operations are in
    // place: the default data and the first grid.
    void start(const char* defaultData);

    // Builds the grid of data() with the encoder. Called only from update().
    virtual void updateGrid() const = 0;
    // Whether grid row 0 is the symbol's bottom row.
    virtual bool gridStartsAtBottom() const = 0;

    int mEncoding;
    // The encoding of the current grid; none before the first.
    mutable int mGridEncoding = -1;
    mutable std::vector<unsigned char> mGrid;
    mutable std::string mGridText;
    // The reason the last try built no grid, for the user.
    mutable QString mGridError;
    mutable unsigned mGridWidth = 8;
    mutable unsigned mGridHeight = 8;
};
