#pragma once

// Barcode values are byte strings of Mac OS Roman characters; these turn them
// into text and back without losing anything: a text that has no Mac OS
// Roman form gives no bytes at all rather than a changed value.

#include <QString>
#include <optional>
#include <string>

namespace barcodetext {

// Empty when a character of the text has no Mac OS Roman byte.
std::string toMacRoman(const QString& text);
QString fromMacRoman(const std::string& bytes);
// The UTF-8 form of one Mac OS Roman byte.
const std::string& utf8OfByte(unsigned char byte);

// The stored bytes of a typed text for a barcode type: Shift JIS for QR Code
// with Kanji (type 10), UTF-8 for QR Code (type 11), Mac OS Roman for every
// other type. Empty when the text has no form in that encoding. The inspector
// and the properties sheet both go through this pair.
std::string bytesOfTextForType(const QString& text, int barcodeType);
// The same, telling an empty text (empty bytes) from one that has no form in
// the encoding (none). A lone surrogate has no UTF-8 form either.
std::optional<std::string> encodeTextForType(const QString& text, int barcodeType);
QString textOfBytesForType(const std::string& bytes, int barcodeType);

} // namespace barcodetext
