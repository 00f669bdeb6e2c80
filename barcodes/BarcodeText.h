#pragma once

// Barcode values are byte strings of Mac OS Roman characters; these turn them
// into text and back without losing anything: a text that has no Mac OS
// Roman form gives no bytes at all rather than a changed value.

#include <QString>
#include <string>

namespace barcodetext {

// Empty when a character of the text has no Mac OS Roman byte.
std::string toMacRoman(const QString& text);
QString fromMacRoman(const std::string& bytes);
// The UTF-8 form of one Mac OS Roman byte.
const std::string& utf8OfByte(unsigned char byte);

} // namespace barcodetext
