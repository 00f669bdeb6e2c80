#include "barcodes/Barcode_DataMatrix.h"

#include "platform/strings/StringTable.h"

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

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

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

QString Barcode_DataMatrix::lengthProblem(const std::string& value) const
{
    if (weightOf(value) <= kMaxWeight)
        return QString();
    return cc("The value is too long: a Data Matrix holds at most %1 digits, or %2 other characters")
        .arg(kMaxWeight)
        .arg(kMaxWeight / 2);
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
    mGridError.clear();
    if (grid && width > 0 && height > 0) {
        mGridWidth = unsigned(width);
        mGridHeight = unsigned(height);
        mGrid.assign(grid.get(), grid.get() + std::size_t(width) * std::size_t(height));
    } else {
        qCWarning(lcDataMatrix, "cannot encode %zu bytes in a Data Matrix symbol with scheme %c",
                  text.size(), forced ? kSchemes[mEncoding] : '*');
        // The schemes that take only some characters say which; any other
        // failure is the encoder's, and ASCII or Auto still work.
        if (forced && mEncoding == 3)
            mGridError = cc("The ANSI X12 encoding holds only capital letters, digits, the space, * and >: "
                            "choose ASCII or Auto for this value");
        else if (forced && mEncoding == 4)
            mGridError = cc("The EDIFACT encoding holds only capital letters, digits and the signs from the "
                            "space to ^, no small or accented letters: choose ASCII or Auto for this value");
        else
            mGridError = cc("The Data Matrix encoder cannot make a symbol of the value (%1 bytes) in this "
                            "encoding: choose ASCII or Auto")
                             .arg(text.size());
    }
    mGridText = text;
    mGridEncoding = mEncoding;
    mNeedsUpdate = true;
}
