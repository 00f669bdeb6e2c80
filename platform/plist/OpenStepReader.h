#pragma once

// Reader of the old plain-text property-list form:
//
//   { key = value; "quoted key" = ( item, "item", <0fbd 7713> ); }
//
// Strings (quoted with " or ', or bare words of letters, digits and _$+/:.-),
// arrays, dictionaries and hexadecimal data, with // and /* */ comments. A
// text that goes on as "key = value;" after its first string is the
// brace-less dictionary of strings files. Every value reads as a string,
// array, dictionary or data: the form has no numbers or booleans.

#include <QString>
#include <QVariant>

namespace platform::plist {

class OpenStepReader
{
public:
    // The root value, or an invalid QVariant with *error saying what is wrong
    // and on which line.
    static QVariant read(const QString& text, QString* error);
};

} // namespace platform::plist
