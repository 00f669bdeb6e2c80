#include "barcodes/Barcode_UPCE.h"

#include "barcodes/BarcodeDigits.h"

Barcode_UPCE::Barcode_UPCE(CQVComponent* owner) : Barcode_EAN(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("111111");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_UPCE::~Barcode_UPCE() = default;

std::string Barcode_UPCE::expandToUPCA(const std::string& d)
{
    if (d.size() != 6 || barcodedigits::digitsOfValues(d).empty())
        return {};
    static const int pattern[4][5] = {
        {1, 2, 8, 9, 10}, {1, 2, 3, 9, 10}, {1, 2, 3, 4, 10}, {1, 2, 3, 4, 5}};
    std::string expanded(11, char(0));
    const int last = d[5];
    const int row = last <= 2 ? 0 : last == 3 ? 1 : last == 4 ? 2 : 3;
    if (row == 0)
        expanded[3] = char(last);
    else if (row == 3)
        expanded[10] = char(last);
    for (int i = 0; i < 5; ++i)
        expanded[size_t(pattern[row][i])] = d[size_t(i)];
    return expanded;
}

char Barcode_UPCE::checkCharacterFor(const std::string& value) const
{
    const std::string expanded = expandToUPCA(ascii2code(value));
    return expanded.empty() ? 0 : char('0' + checksum(expanded));
}

int Barcode_UPCE::checkDigit() const
{
    const std::string expanded = expandToUPCA(ascii2code(data()));
    return expanded.empty() ? -1 : checksum(expanded);
}

std::string Barcode_UPCE::parityPattern() const
{
    static const char* const foo[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                        "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
    const int c = checkDigit();
    return c >= 0 ? foo[c] : "";
}

std::string Barcode_UPCE::modulePattern() const
{
    const std::string sets = parityPattern();
    if (sets.empty())
        return {};
    return "LHL" + encodeDigits(ascii2code(data()), sets) + "HLHLHL";
}

std::vector<Barcode_EAN::TextItem> Barcode_UPCE::textItems() const
{
    const int c = checkDigit();
    if (!haveHumanReadableText() || c < 0)
        return {};
    const QFont main = font();
    const double w = moduleWidth();
    const double baseline = imageHeight() + main.pointSizeF();
    return {
        {"0", 1.0, baseline, main},
        {data(), 13.5 * w, baseline, main},
        {std::to_string(c), 60.5 * w, baseline, main},
    };
}
