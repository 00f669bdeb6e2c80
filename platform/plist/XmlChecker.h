#pragma once

// A strict pass over an XML property list before libplist reads it.
//
// libplist's XML reader is lenient in ways that lose data silently: "5x"
// reads as 5, "010" as 8, a key without a value disappears, a second root is
// ignored, broken Base64 reads as nothing. It also recurses without a limit.
// This pass accepts exactly the documents that libplist turns into the values
// they spell, and names the first problem of every other one.

#include <QByteArrayView>
#include <QString>

namespace platform::plist {

class XmlChecker
{
public:
    // An empty string when libplist may read the bytes, else what is wrong.
    static QString check(QByteArrayView xml);
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

} // namespace platform::plist
