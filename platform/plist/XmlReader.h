#pragma once

// The XML form of property lists, read and written by our own code.
//
// Reading is one strict pass straight into the QVariant tree. Lenient readers
// lose data silently ("5x" read as 5, "010" as 8, a key without a value
// dropped, a second root ignored, broken Base64 read as nothing); this one
// accepts exactly the documents whose every value is what it spells, and
// names the first problem of every other one. Entity declarations are
// refused, nesting is bounded, and nothing is recursive.
//
// Writing produces the layout the common tools write (tab indentation, the
// standard declaration and document type, Base64 lines that narrow with
// depth), so files compare and diff with those written before.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace platform::plist {

class XmlReader
{
public:
    // The root value; an invalid QVariant with *error set when the bytes are
    // not a property list.
    static QVariant read(QByteArrayView xml, QString* error);
};

class XmlWriter
{
public:
    // The document of `root`; empty with *error set when a value cannot be
    // stored (see PropertyList.h for what can).
    static QByteArray write(const QVariant& root, QString* error);
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

} // namespace platform::plist
