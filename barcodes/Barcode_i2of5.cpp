#include "barcodes/Barcode_i2of5.h"

#include "barcodes/BarcodeDigits.h"

#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcI2of5, "plenwick.barcode.i2of5")

Barcode_i2of5::Barcode_i2of5(CQVComponent* owner) : Barcode(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("111111111");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_i2of5::~Barcode_i2of5() = default;

void Barcode_i2of5::setModuleWidth(double width) const
{
    const double old = mModuleWidth;
    Barcode::setModuleWidth(width);
    scaleFontWithModuleWidth(old);
}

double Barcode_i2of5::qtyModuleWidthForImageWidth() const
{
    size_t n = encodedData().size();
    if (n % 2)
        ++n;
    return double(n) * (2 * kWideRatio + 3) + qtyModuleWidthForLeftQuietZone() +
           qtyModuleWidthForRightQuietZone() + 4.0 + 2.2 + 2.0;
}

double Barcode_i2of5::minImageHeight() const
{
    const double floor = std::nextafter(18.0, 19.0);
    const double quiet = qtyModuleWidthForLeftQuietZone() + qtyModuleWidthForRightQuietZone();
    return std::max(0.15 * (imageWidth() - moduleWidth() * quiet), floor);
}

std::string Barcode_i2of5::ascii2code(const std::string& text) const
{
    return barcodedigits::valuesOfDigits(text);
}

std::string Barcode_i2of5::code2ascii(const std::string& values) const
{
    return barcodedigits::digitsOfValues(values);
}

bool Barcode_i2of5::validStringForData(const std::string& value) const
{
    return value.empty() || !ascii2code(value).empty();
}

char Barcode_i2of5::checksum(const std::string& values) const
{
    return barcodedigits::mod10CheckDigit(values);
}

void Barcode_i2of5::draw(QPainter& painter) const
{
    static const char* const START_PATTERN = "bsbs";
    static const char* const STOP_PATTERN = "Bsb";
    static const char* const CODEI2OF5_TO_DRAWPATTERN[10] = {
        "NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW", "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN",
    };

    std::string values = encodedData();
    if (values.size() % 2)
        values.insert(values.begin(), char(0));
    std::string elements = START_PATTERN;
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        const auto d1 = static_cast<unsigned char>(values[i]);
        const auto d2 = static_cast<unsigned char>(values[i + 1]);
        if (d1 > 9 || d2 > 9)
            continue;
        for (int k = 0; k < 5; ++k) {
            elements += CODEI2OF5_TO_DRAWPATTERN[d1][k];
            elements += CODEI2OF5_TO_DRAWPATTERN[d2][k];
        }
    }
    elements += STOP_PATTERN;

    const double w = moduleWidth();
    const double h = imageHeight();
    const double b = 3 * w;
    const double top = mHaveBearerBar ? b : 0.0;
    const double bottom = mHaveBearerBar ? h - b : h;
    double x = qtyModuleWidthForLeftQuietZone() * w;
    for (size_t j = 0; j < elements.size(); ++j) {
        const char e = elements[j];
        const bool paint = j % 2 == 0;
        switch (e) {
        case 'b':
            fillBar(painter, x, top, w, bottom - top);
            x += w;
            break;
        case 's':
            x += w;
            break;
        case 'B':
            fillBar(painter, x, top, kWideRatio * w, bottom - top);
            x += kWideRatio * w;
            break;
        case 'N':
            if (paint)
                fillBar(painter, x, top, w, bottom - top);
            x += w;
            break;
        case 'W':
            if (paint)
                fillBar(painter, x, top, kWideRatio * w, bottom - top);
            x += kWideRatio * w;
            break;
        default:
            qCWarning(lcI2of5, "other char %c %i", e, int(e));
            break;
        }
    }
    if (haveBearerBar() && h - b > 0) {
        const double modules = qtyModuleWidthForImageWidth();
        const double width = modules * w;
        fillBar(painter, 0, 0, b, h);
        fillBar(painter, (modules - 3) * w, 0, b, h);
        fillBar(painter, 0, 0, width, b);
        fillBar(painter, 0, h - b, width, b);
    }
    if (haveHumanReadableText())
        drawCentredText(painter, code2ascii(values));
}
