#include "barcodes/Barcode_EAN.h"

#include "platform/strings/StringTable.h"

#include "barcodes/BarcodeDigits.h"
#include "platform/graphics/PointText.h"
#include "platform/text/FontNames.h"

#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPainter>
#include <cmath>

Q_LOGGING_CATEGORY(lcEAN, "plenwick.barcode.ean")

namespace {

// Set A, the odd-parity left-hand patterns; set C is its complement and set
// B its complement reversed.
const char* const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};

} // namespace

Barcode_EAN::Barcode_EAN(CQVComponent* owner) : Barcode(owner) {}

Barcode_EAN::~Barcode_EAN() = default;

std::string Barcode_EAN::digitPattern(char set, int digit)
{
    if (digit < 0 || digit > 9)
        return {};
    std::string bits = kSetA[digit];
    if (set == 'B' || set == 'C') {
        for (char& b : bits)
            b = b == '1' ? '0' : '1';
        if (set == 'B')
            bits = std::string(bits.rbegin(), bits.rend());
    } else if (set != 'A') {
        return {};
    }
    for (char& b : bits)
        b = b == '1' ? 'b' : 'w';
    return bits;
}

std::string Barcode_EAN::encodeDigits(const std::string& values, const std::string& sets)
{
    std::string letters;
    for (size_t i = 0; i < values.size() && i < sets.size(); ++i)
        letters += digitPattern(sets[i], values[i]);
    return letters;
}

double Barcode_EAN::belowBarsTerm() const
{
    return haveHumanReadableText() ? textLineTerm() : 5 * moduleWidth();
}

double Barcode_EAN::GetSizeY() const
{
    return imageHeight() + belowBarsTerm();
}

void Barcode_EAN::SetSize(double width, double height)
{
    setImageWidth(width);
    setImageHeight(height - belowBarsTerm());
}

void Barcode_EAN::setFont(const QFont& f) const
{
    const double current = font().pointSizeF();
    // Without a size to compare with there is nothing to scale by.
    if (!(current > 0.0) || !(f.pointSizeF() > 0.0))
        return;
    setModuleWidth(f.pointSizeF() * mModuleWidth / current);
}

void Barcode_EAN::setModuleWidth(double width) const
{
    Barcode::setModuleWidth(width);
    const QFont current = font();
    const double target = current.pointSizeF() * 41 * mModuleWidth;
    const double z = QFontMetricsF(current, platform::pointMetricsDevice())
                         .horizontalAdvance(QStringLiteral("000000"));
    // A face without digits has no width to fit: the text keeps its size.
    if (!(z > 0.0) || !std::isfinite(target))
        return;
    const double size = double(float(target / z));
    if (size > 0.0)
        Barcode::setFont(fontOfSize(size));
}

std::string Barcode_EAN::ascii2code(const std::string& text) const
{
    return barcodedigits::valuesOfDigits(text);
}

std::string Barcode_EAN::code2ascii(const std::string& values) const
{
    return barcodedigits::digitsOfValues(values);
}

char Barcode_EAN::checksum(const std::string& values) const
{
    return barcodedigits::mod10CheckDigit(values);
}

bool Barcode_EAN::validStringForData(const std::string& value) const
{
    if (value.empty())
        return true;
    return value.size() < getZerosDigits() + 1 && !ascii2code(value).empty();
}

bool Barcode_EAN::dataIsReadyForDisplay(const std::string& value) const
{
    return value.size() == getZerosDigits() && !ascii2code(value).empty();
}

QString Barcode_EAN::lengthProblem(const std::string& value) const
{
    if (value.size() <= getZerosDigits())
        return QString();
    return platform::localized(QStringLiteral("cc"),
                               QStringLiteral("The value is too long: %1 digits; it may have %2, and "
                                              "one more as the check digit"))
        .arg(value.size())
        .arg(getZerosDigits());
}

QFont Barcode_EAN::smallFont(double fraction) const
{
    return platform::text::FontNames::fontFromName(QStringLiteral("LucidaGrande"),
                                                   font().pointSizeF() * fraction);
}

void Barcode_EAN::draw(QPainter& painter) const
{
    const double w = moduleWidth();
    const double h = imageHeight();
    const double top = barsTop();
    double x = qtyModuleWidthForLeftQuietZone() * w;
    for (const char e : modulePattern()) {
        switch (e) {
        case 'b':
            fillBar(painter, x, top, w, h);
            break;
        case 'L':
            fillBar(painter, x, top, w, h + 5 * w);
            break;
        case 'w':
        case 'H':
            break;
        default:
            qCWarning(lcEAN, "other char %c %i", e, int(e));
            break;
        }
        x += w;
    }
    for (const TextItem& item : textItems())
        drawText(painter, item.text, item.font, item.x, item.baseline);
}
