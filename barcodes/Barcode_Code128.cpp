#include "barcodes/Barcode_Code128.h"

#include "barcodes/BarcodeText.h"

#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcCode128, "plenwick.barcode.code128")

namespace {

// The substitute glyphs of the control and function codes, in the order of
// their bytes below: what the user types and what the value field shows.
const char* const convStrSet[38] = {
    "º", "å", "∫", "ç", "∂", "´", "ƒ", "©", "˙", "ˆ", "∆", "˚", "¬", "µ", "˜", "ø", "π", "œ", "®",
    "ß", "†", "¨", "√", "∑", "≈", "¥", "Ω", "“", "÷", "‘", "§", "¶", "•", "¡", "™", "£", "¢", "∞",
};

// The bytes that stand for those glyphs in a typed value: NUL to US, DEL,
// FNC1, FNC2, FNC3, FNC4 of set B and FNC4 of set A.
const char convCharPosSet[38] = {
    0,  1,  2,  3,  4,  5,  6,   7,         8,         9,         10,        11,        12,
    13, 14, 15, 16, 17, 18, 19,  20,        21,        22,        23,        24,        25,
    26, 27, 28, 29, 30, 31, 127, char(255), char(254), char(253), char(252), char(251),
};

const char* const kStartA = "START A";
const char* const kStartB = "START B";
const char* const kStartC = "START C";

void appendTail(std::vector<std::string>& set, const char* v100, const char* v101)
{
    for (const char* text :
         {"£", "™", "SHIFT", "Code C", v100, v101, "¡", kStartA, kStartB, kStartC, "STOP", "END"})
        set.emplace_back(text);
}

std::vector<std::string> makeSetA()
{
    std::vector<std::string> set;
    for (int c = 32; c <= 95; ++c)
        set.emplace_back(1, char(c));
    for (int i = 0; i < 32; ++i)
        set.emplace_back(convStrSet[i]);
    appendTail(set, "Code B", "∞");
    return set;
}

std::vector<std::string> makeSetB()
{
    std::vector<std::string> set;
    for (int c = 32; c <= 126; ++c)
        set.emplace_back(1, char(c));
    set.emplace_back("•");
    appendTail(set, "¢", "Code A");
    return set;
}

std::vector<std::string> makeSetC()
{
    std::vector<std::string> set;
    for (int v = 0; v < 100; ++v)
        set.push_back(std::string{char('0' + v / 10), char('0' + v % 10)});
    for (const char* text : {"Code B", "Code A", "¡", kStartA, kStartB, kStartC, "STOP", "END"})
        set.emplace_back(text);
    return set;
}

bool isDigit(const std::string& text)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

bool isControlOrFunction(unsigned char byte)
{
    return byte < 32 || byte == 127 || byte >= 251;
}

} // namespace

const std::vector<std::string> Barcode_Code128::charSetA = makeSetA();
const std::vector<std::string> Barcode_Code128::charSetB = makeSetB();
const std::vector<std::string> Barcode_Code128::charSetC = makeSetC();
const std::vector<char> Barcode_Code128::convPosSet(std::begin(convCharPosSet),
                                                    std::end(convCharPosSet));
const std::vector<std::string> Barcode_Code128::convSet(std::begin(convStrSet),
                                                        std::end(convStrSet));

// The bar patterns of the symbol values; the 13-module stop pattern is kept
// as two entries, the second being the closing two-module bar.
const std::vector<std::string> Barcode_Code128::valueEncodings = {
    "11011001100", "11001101100", "11001100110", "10010011000", "10010001100", "10001001100",
    "10011001000", "10011000100", "10001100100", "11001001000", "11001000100", "11000100100",
    "10110011100", "10011011100", "10011001110", "10111001100", "10011101100", "10011100110",
    "11001110010", "11001011100", "11001001110", "11011100100", "11001110100", "11101101110",
    "11101001100", "11100101100", "11100100110", "11101100100", "11100110100", "11100110010",
    "11011011000", "11011000110", "11000110110", "10100011000", "10001011000", "10001000110",
    "10110001000", "10001101000", "10001100010", "11010001000", "11000101000", "11000100010",
    "10110111000", "10110001110", "10001101110", "10111011000", "10111000110", "10001110110",
    "11101110110", "11010001110", "11000101110", "11011101000", "11011100010", "11011101110",
    "11101011000", "11101000110", "11100010110", "11101101000", "11101100010", "11100011010",
    "11101111010", "11001000010", "11110001010", "10100110000", "10100001100", "10010110000",
    "10010000110", "10000101100", "10000100110", "10110010000", "10110000100", "10011010000",
    "10011000010", "10000110100", "10000110010", "11000010010", "11001010000", "11110111010",
    "11000010100", "10001111010", "10100111100", "10010111100", "10010011110", "10111100100",
    "10011110100", "10011110010", "11110100100", "11110010100", "11110010010", "11011011110",
    "11011110110", "11110110110", "10101111000", "10100011110", "10001011110", "10111101000",
    "10111100010", "11110101000", "11110100010", "10111011110", "10111101110", "11101011110",
    "11110101110", "11010000100", "11010010000", "11010011100", "11000111010", "11",
};

Barcode_Code128::Barcode_Code128(CQVComponent* owner) : Barcode(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("Code 128");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_Code128::~Barcode_Code128() = default;

size_t Barcode_Code128::find(const std::vector<char>& table, char value)
{
    return size_t(std::find(table.begin(), table.end(), value) - table.begin());
}

size_t Barcode_Code128::find(const std::vector<std::string>& table, const std::string& text)
{
    return size_t(std::find(table.begin(), table.end(), text) - table.begin());
}

void Barcode_Code128::setModuleWidth(double width) const
{
    const double old = mModuleWidth;
    Barcode::setModuleWidth(width);
    scaleFontWithModuleWidth(old);
}

double Barcode_Code128::qtyModuleWidthForImageWidth() const
{
    return double(encodedData().size()) + qtyModuleWidthForLeftQuietZone() +
           qtyModuleWidthForRightQuietZone();
}

double Barcode_Code128::minImageHeight() const
{
    // 6.35 mm at the least; the constant is the double just above 18.
    const double floor = std::nextafter(18.0, 19.0);
    const double quiet = qtyModuleWidthForLeftQuietZone() + qtyModuleWidthForRightQuietZone();
    return std::max(0.15 * (imageWidth() - moduleWidth() * quiet), floor);
}

std::string Barcode_Code128::ascii2code(const std::string& text) const
{
    for (const char byte : text) {
        const std::string& c = barcodetext::utf8OfByte(static_cast<unsigned char>(byte));
        if (!has_key(charSetA, c) && !has_key(charSetB, c))
            return {};
    }
    return "ok!";
}

std::string Barcode_Code128::code2ascii(const std::string& text) const
{
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const size_t at = find(convSet, barcodetext::utf8OfByte(static_cast<unsigned char>(byte)));
        out.push_back(at != convSet.size() ? convPosSet[at] : byte);
    }
    return out;
}

bool Barcode_Code128::validStringForData(const std::string& value) const
{
    return value.empty() || !ascii2code(value).empty();
}

const std::string& Barcode_Code128::dataValue() const
{
    mDisplayValue = ascii2MacOSEncoding(mDataValue);
    return mDisplayValue;
}

void Barcode_Code128::setDataValue(const std::string& value)
{
    if (validStringForData(value))
        mDataValue = code2ascii(value);
}

std::string Barcode_Code128::ascii2MacOSEncoding(const std::string& text) const
{
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const size_t at = find(convPosSet, byte);
        if (at != convPosSet.size())
            out += barcodetext::toMacRoman(QString::fromUtf8(convSet[at].c_str()));
        else
            out.push_back(byte);
    }
    return out;
}

std::vector<std::string> Barcode_Code128::getUTF8Data(const std::string& text) const
{
    std::vector<std::string> chars;
    chars.reserve(text.size());
    for (const char byte : text) {
        const std::string& c = barcodetext::utf8OfByte(static_cast<unsigned char>(byte));
        if (has_key(charSetA, c) || has_key(charSetB, c))
            chars.push_back(c);
    }
    return chars;
}

std::string Barcode_Code128::convertUTF8ToCode128(const std::vector<std::string>& c) const
{
    std::string out;
    const size_t n = c.size();
    if (n == 0)
        return out;
    const std::vector<std::string>* current = nullptr;
    long long p = 0;
    long long sum = 0;
    bool skip = false;

    auto emitSwitch = [&](const std::vector<std::string>& target) {
        const char* start = &target == &charSetA   ? kStartA
                            : &target == &charSetB ? kStartB
                                                   : kStartC;
        const char* code = &target == &charSetA   ? "Code A"
                           : &target == &charSetB ? "Code B"
                                                  : "Code C";
        if (p == 0) {
            const long long value = static_cast<long long>(find(charSetA, start));
            out.push_back(char(value));
            sum = value;
        } else {
            const long long value = static_cast<long long>(find(*current, code));
            out.push_back(char(value));
            sum += p * value;
        }
        p += 1;
        current = &target;
    };

    for (size_t i = 0; i < n; ++i) {
        if (skip) {
            skip = false;
            continue;
        }
        const size_t r = n - i;
        bool pair = false;
        if (r >= 4 && isDigit(c[i]) && isDigit(c[i + 1]) && isDigit(c[i + 2]) &&
            isDigit(c[i + 3]) && current != &charSetC) {
            emitSwitch(charSetC);
            pair = true;
        } else if (r >= 2 && isDigit(c[i]) && isDigit(c[i + 1]) && current == &charSetC) {
            pair = true;
        } else {
            const bool inA = has_key(charSetA, c[i]);
            const bool inB = has_key(charSetB, c[i]);
            if (inB && current != &charSetB && !(inA && current == &charSetA))
                emitSwitch(charSetB);
            else if (inA && current != &charSetA && !(inB && current == &charSetB))
                emitSwitch(charSetA);
            else
                pair = current == &charSetC;
        }
        long long value;
        if (pair) {
            value = static_cast<long long>(find(charSetC, c[i] + c[i + 1]));
            skip = true;
        } else {
            value = static_cast<long long>(find(*current, c[i]));
        }
        out.push_back(char(value));
        sum += p * value;
        p += 1;
    }
    out.push_back(char(sum % 103));
    out.push_back(char(106));
    out.push_back(char(107));
    return out;
}

std::string Barcode_Code128::encodedData() const
{
    const std::string& source = data();
    if (mHasEncoded && source == mEncodedFor)
        return mEncoded;
    const std::string values = convertUTF8ToCode128(getUTF8Data(ascii2MacOSEncoding(source)));
    std::string pattern;
    pattern.reserve(values.size() * 11);
    for (const char v : values) {
        const auto value = static_cast<unsigned char>(v);
        if (value > 107) {
            qCWarning(lcCode128, "Invalid data \"%i\" in Barcode_Code128::_dataValue", int(value));
            continue;
        }
        pattern += valueEncodings[value];
    }
    mEncodedFor = source;
    mEncoded = pattern;
    mHasEncoded = true;
    return pattern;
}

std::string Barcode_Code128::visualDataLabel() const
{
    std::string label = data();
    for (char& byte : label) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 32 || b >= 127)
            byte = ' ';
    }
    return label;
}

std::string Barcode_Code128::codeASCIIToUTF8(const std::string& values) const
{
    if (values.empty())
        return {};
    const std::vector<std::string>* set = nullptr;
    switch (static_cast<unsigned char>(values[0])) {
    case 103:
        set = &charSetA;
        break;
    case 104:
        set = &charSetB;
        break;
    case 105:
        set = &charSetC;
        break;
    default:
        qCWarning(lcCode128, "Invalid START code (Barcode_Code128::codeASCIIToUTF8)");
        return {};
    }
    if (values.size() < 2 || static_cast<unsigned char>(values[values.size() - 2]) != 106)
        qCWarning(lcCode128, "Invalid STOP code (Barcode_Code128::codeASCIIToUTF8)");
    std::string text;
    // Between the start and the check character, which precedes the two
    // parts of the stop pattern.
    for (size_t i = 1; i + 3 < values.size(); ++i) {
        const auto value = static_cast<unsigned char>(values[i]);
        if (value > 107) {
            qCWarning(lcCode128, "Invalid code data (Barcode_Code128::codeASCIIToUTF8)");
            continue;
        }
        const std::string& t = (*set)[value];
        if (t == "Code A")
            set = &charSetA;
        else if (t == "Code B")
            set = &charSetB;
        else if (t == "Code C")
            set = &charSetC;
        else
            text += t;
    }
    return barcodetext::toMacRoman(QString::fromUtf8(text.c_str()));
}

void Barcode_Code128::draw(QPainter& painter) const
{
    const double w = moduleWidth();
    const double h = imageHeight();
    double x = qtyModuleWidthForLeftQuietZone() * w;
    for (const char c : encodedData()) {
        if (c == '1')
            fillBar(painter, x, 0, w, h);
        else if (c != '0')
            qCWarning(lcCode128, "Invalid char: \"%c\" with code: %i", c, int(c));
        x += w;
    }
    if (haveHumanReadableText())
        drawCentredText(painter, visualDataLabel());
}
