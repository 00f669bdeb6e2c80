#include "barcodes/BarcodeDigits.h"

namespace barcodedigits {

std::string valuesOfDigits(const std::string& text)
{
    std::string values;
    values.reserve(text.size());
    for (const char c : text) {
        if (c < '0' || c > '9')
            return {};
        values.push_back(char(c - '0'));
    }
    return values;
}

std::string digitsOfValues(const std::string& values)
{
    std::string text;
    text.reserve(values.size());
    for (const char v : values) {
        if (v < 0 || v > 9)
            return {};
        text.push_back(char('0' + v));
    }
    return text;
}

char mod10CheckDigit(const std::string& values)
{
    int sum = 0;
    int weight = 3;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += weight * static_cast<unsigned char>(*it);
        weight = weight == 3 ? 1 : 3;
    }
    return char((10 - sum % 10) % 10);
}

} // namespace barcodedigits
