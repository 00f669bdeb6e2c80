#include "barcodes/Barcode_DataMatrix.h"

#include <QLoggingCategory>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <iec16022/iec16022ecc200.h>
}

Q_LOGGING_CATEGORY(lcDataMatrix, "plenwick.barcode.datamatrix")

namespace {

// The encoder's scheme letters, by encoding number.
const char kSchemes[] = "ACTXEB";
constexpr int kSchemeCount = 6;

struct CFree
{
    void operator()(void* p) const { std::free(p); }
};

} // namespace

Barcode_DataMatrix::Barcode_DataMatrix(CQVComponent* owner) : Barcode_Matrix(owner, kEncodingASCII)
{
    start("DataMatrix");
}

Barcode_DataMatrix::~Barcode_DataMatrix() = default;

int Barcode_DataMatrix::weightOf(const std::string& text)
{
    int weight = 0;
    for (const char c : text)
        weight += (c >= '0' && c <= '9') ? 1 : 2;
    return weight;
}

bool Barcode_DataMatrix::validStringForData(const std::string& value) const
{
    if (value.empty())
        return true;
    return !ascii2code(value).empty() && weightOf(value) <= kMaxWeight;
}

void Barcode_DataMatrix::updateGrid() const
{
    mNeedsUpdate = false;
    const std::string& text = data();
    if (!dataIsReadyForDisplay(text) || (text == mGridText && mEncoding == mGridEncoding)) {
        mNeedsUpdate = true;
        return;
    }

    // The encoder's own check of its parameters: a text it can never take,
    // or a scheme it does not know. The previous grid stays and the text is
    // tried again at the next update.
    const bool forced = mEncoding != kEncodingAuto;
    if (weightOf(text) > kMaxWeight || int(text.size()) > MAXBARCODE ||
        (forced && (mEncoding < 0 || mEncoding >= kSchemeCount))) {
        qCWarning(lcDataMatrix, "Data Matrix parameters refused: %zu bytes, encoding %d",
                  text.size(), mEncoding);
        mNeedsUpdate = true;
        return;
    }

    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    std::vector<char> schemes;
    if (forced) {
        schemes.assign(text.size(), kSchemes[mEncoding]);
        schemes.push_back(0);
    }
    char* encoding = forced ? schemes.data() : nullptr;
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, CFree> grid(iec16022ecc200(
        &width, &height, &encoding, int(text.size()), bytes.data(), nullptr, nullptr, nullptr));
    // The encoding the encoder chose for itself is its allocation.
    if (!forced)
        std::free(encoding);

    mGrid.clear();
    if (grid && width > 0 && height > 0) {
        mGridWidth = unsigned(width);
        mGridHeight = unsigned(height);
        mGrid.assign(grid.get(), grid.get() + std::size_t(width) * std::size_t(height));
    } else {
        qCWarning(lcDataMatrix, "cannot encode %zu bytes in a Data Matrix symbol with scheme %c",
                  text.size(), forced ? kSchemes[mEncoding] : '*');
    }
    mGridText = text;
    mGridEncoding = mEncoding;
    mNeedsUpdate = true;
}
