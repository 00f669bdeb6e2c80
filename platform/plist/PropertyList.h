#pragma once

// Property lists as QVariant trees.
//
// Value mapping (type fidelity matters: an integer never reads back as a real,
// a bool never as an integer):
//   integer    qint64; quint64 for values from 2^63 to 2^64 - 1, which the
//              platform writes as unsigned (every integer type is accepted
//              when writing, and an unsigned value stays unsigned)
//   real       double
//   boolean    bool
//   string     QString
//   data       QByteArray
//   date       QDateTime (UTC)
//   array      QVariantList
//   dictionary QVariantMap
//   UID        platform::Uid (binary lists only; keyed archives use them)
// platform::Null and invalid QVariants cannot be stored: writing them fails.
// Writing also takes the other integer types, float and QStringList. Dates
// lie between December 1932 and January 2069 (libplist hands them over as a
// 32-bit count of seconds since 2001); the XML form keeps whole seconds, the
// binary form milliseconds. Strings cannot hold U+0000. Reading a string
// that is not valid UTF-8, or a number or date that is not what it spells,
// is an error.

#include "platform/Value.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform::plist {

enum class Format
{
    Xml,
    Binary,
    OpenStep, // the old plain-text form; read only
};

// Limits that protect the readers from hostile input.
inline constexpr qsizetype kMaxInputBytes = 256 * 1024 * 1024;
inline constexpr int kMaxDepth = 512;
// A binary list may refer to one object from many places; this bounds the
// number of values the tree has once every reference is expanded.
inline constexpr qint64 kMaxExpandedObjects = 16 * 1000 * 1000;

// Dates in property lists and keyed archives count from 2001-01-01 00:00 UTC;
// this is that moment in milliseconds since the Unix epoch.
inline constexpr qint64 kReferenceDateMSecs = 978307200000LL;

struct ReadResult
{
    QVariant value; // the root; invalid when reading failed
    Format format = Format::Xml;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads any of the three forms, detected from the bytes. On failure the
// result holds no value and a message saying what was wrong.
ReadResult read(const QByteArray& bytes);
ReadResult readFile(const QString& path);

// The same, for callers that need a certain kind of root: any other root is
// an error.
enum class Root
{
    Any,
    Dictionary,
    Array,
};
ReadResult read(const QByteArray& bytes, Root expected);
ReadResult readFile(const QString& path, Root expected);

// Writes XML or binary. Returns an empty array and sets *error on failure.
QByteArray write(const QVariant& root, Format format, QString* error = nullptr);

// Writes atomically: the old file stays untouched unless the new one was
// written completely.
bool writeFile(const QString& path, const QVariant& root, Format format, QString* error = nullptr);

} // namespace platform::plist
