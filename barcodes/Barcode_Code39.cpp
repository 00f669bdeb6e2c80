#include "barcodes/Barcode_Code39.h"

#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcCode39, "plenwick.barcode.code39")

namespace {

const char CODE39_TO_ASCII[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kCharacterCount = 43;

// Nine elements a character: "b" narrow bar, "w" narrow space, "B" wide bar,
// "W" wide space.
const char* const CODE39_TO_DRAWPATTERN[kCharacterCount] = {
    "bwbWBwBwb", "BwbWbwbwB", "bwBWbwbwB", "BwBWbwbwb", "bwbWBwbwB", "BwbWBwbwb", "bwBWBwbwb",
    "bwbWbwBwB", "BwbWbwBwb", "bwBWbwBwb", "BwbwbWbwB", "bwBwbWbwB", "BwBwbWbwb", "bwbwBWbwB",
    "BwbwBWbwb", "bwBwBWbwb", "bwbwbWBwB", "BwbwbWBwb", "bwBwbWBwb", "bwbwBWBwb", "BwbwbwbWB",
    "bwBwbwbWB", "BwBwbwbWb", "bwbwBwbWB", "BwbwBwbWb", "bwBwBwbWb", "bwbwbwBWB", "BwbwbwBWb",
    "bwBwbwBWb", "bwbwBwBWb", "BWbwbwbwB", "bWBwbwbwB", "BWBwbwbwb", "bWbwBwbwB", "BWbwBwbwb",
    "bWBwBwbwb", "bWbwbwBwB", "BWbwbwBwb", "bWBwbwBwb", "bWbWbWbwb", "bWbWbwbWb", "bWbwbWbWb",
    "bwbWbWbWb",
};

const char* const STAR_PATTERN = "bWbwBwBwb";

// The character value of a byte, 255 when Code 39 has none; lowercase letters
// take the values of the capitals.
int valueOfByte(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        byte = static_cast<unsigned char>(byte - 'a' + 'A');
    if (byte == 0)
        return 255;
    const char* at = std::strchr(CODE39_TO_ASCII, char(byte));
    return at ? int(at - CODE39_TO_ASCII) : 255;
}

} // namespace

Barcode_Code39::Barcode_Code39(CQVComponent* owner) : Barcode(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("Code39");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_Code39::~Barcode_Code39() = default;

void Barcode_Code39::setModuleWidth(double width) const
{
    const double old = mModuleWidth;
    Barcode::setModuleWidth(width);
    scaleFontWithModuleWidth(old);
}

double Barcode_Code39::qtyModuleWidthForImageWidth() const
{
    const double n = double(encodedData().size());
    return (n + 2) * (3 * kWideRatio + 6) + (n + 1) + qtyModuleWidthForLeftQuietZone() +
           qtyModuleWidthForRightQuietZone();
}

double Barcode_Code39::minImageHeight() const
{
    const double floor = std::nextafter(18.0, 19.0);
    const double quiet = qtyModuleWidthForLeftQuietZone() + qtyModuleWidthForRightQuietZone();
    return std::max(0.15 * (imageWidth() - moduleWidth() * quiet), floor);
}

std::string Barcode_Code39::ascii2code(const std::string& text) const
{
    std::string values;
    values.reserve(text.size());
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        const int value = b < 128 ? valueOfByte(b) : 255;
        if (value == 255)
            return {};
        values.push_back(char(value));
    }
    return values;
}

std::string Barcode_Code39::code2ascii(const std::string& values) const
{
    std::string text;
    text.reserve(values.size());
    for (const char v : values) {
        const auto value = static_cast<unsigned char>(v);
        if (value >= kCharacterCount)
            return {};
        text.push_back(CODE39_TO_ASCII[value]);
    }
    return text;
}

bool Barcode_Code39::validStringForData(const std::string& value) const
{
    return value.empty() || !ascii2code(value).empty();
}

char Barcode_Code39::checksum(const std::string& values) const
{
    int sum = 0;
    for (const char v : values)
        sum += static_cast<unsigned char>(v);
    return char(sum % kCharacterCount);
}

void Barcode_Code39::draw(QPainter& painter) const
{
    std::string elements = STAR_PATTERN;
    elements += 'w';
    for (const char v : encodedData()) {
        const auto value = static_cast<unsigned char>(v);
        if (value < kCharacterCount)
            elements += CODE39_TO_DRAWPATTERN[value];
        elements += 'w';
    }
    elements += STAR_PATTERN;

    const double w = moduleWidth();
    const double h = imageHeight();
    double x = qtyModuleWidthForLeftQuietZone() * w;
    for (const char e : elements) {
        switch (e) {
        case 'B':
            fillBar(painter, x, 0, kWideRatio * w, h);
            x += kWideRatio * w;
            break;
        case 'W':
            x += kWideRatio * w;
            break;
        case 'b':
            fillBar(painter, x, 0, w, h);
            x += w;
            break;
        case 'w':
            x += w;
            break;
        default:
            qCWarning(lcCode39, "other char %c %i", e, int(e));
            break;
        }
    }
    if (haveHumanReadableText())
        drawCentredText(painter, code2ascii(ascii2code(data())));
}
