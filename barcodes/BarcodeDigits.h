#pragma once

// Digit values shared by the symbologies that encode digits only.

#include <string>

namespace barcodedigits {

// Each byte "0" to "9" as the value 0 to 9; empty as soon as another byte
// occurs.
std::string valuesOfDigits(const std::string& text);
// Each value 0 to 9 as its digit; empty as soon as another value occurs.
std::string digitsOfValues(const std::string& values);
// The modulo-10 check digit of the retail and Interleaved 2 of 5 symbols:
// weights 3, 1, 3, ... from the last value, (10 − sum mod 10) mod 10.
char mod10CheckDigit(const std::string& values);

} // namespace barcodedigits
