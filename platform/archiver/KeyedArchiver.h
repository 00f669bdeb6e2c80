#pragma once

// Writes the platform's keyed-archive format: a binary property list
//
//   { "$archiver" = "NSKeyedArchiver"; "$version" = 100000;
//     "$top" = { root = UID(1); }; "$objects" = ( "$null", ... ); }
//
// where every object is one entry of "$objects" and refers to others by UID.
// Strings, numbers, booleans and data stand in "$objects" as they are; every
// other object is a dictionary of its fields with "$class" referring to an
// entry { "$classname" = ...; "$classes" = (...); }. Equal strings and the
// class entries are stored once.
//
// Values map to archived classes as follows: QString NSString, bool and the
// integer types NSNumber (integer), double NSNumber (real), QByteArray NSData,
// QVariantList and QStringList NSArray, QVariantMap NSDictionary, QDateTime
// NSDate, platform::Null NSNull, and every type with a coder in the registry
// (colours, fonts, ...). An invalid QVariant is nil: as the root it gives the
// archive of an empty root.

#include "platform/archiver/CoderRegistry.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace platform::archiver {

class KeyedArchiver
{
public:
    explicit KeyedArchiver(const CoderRegistry& registry = CoderRegistry::shared());

    // The archive of `root` as binary property-list bytes; empty with
    // *error set when a value cannot be archived.
    static QByteArray archivedData(const QVariant& root, QString* error = nullptr);
    static QByteArray archivedData(const QVariant& root, const CoderRegistry& registry,
                                   QString* error = nullptr);

    // The archive as a property-list tree (before it is written out).
    QVariantMap archive(const QVariant& root, QString* error = nullptr);

    // For coders: the fields of the object being encoded.
    void encodeObject(const QString& key, const QVariant& value);       // nil for an invalid value
    void encodeObjects(const QString& key, const QVariantList& values); // an array of references
    void encodeInt(const QString& key, qint64 value);
    void encodeDouble(const QString& key, double value);
    void encodeBool(const QString& key, bool value);
    void encodeBytes(const QString& key, const QByteArray& value);
    // A plain property-list value (for fields that classes store inline,
    // such as the text of an NSMutableString).
    void encodeRaw(const QString& key, const QVariant& value);

    // Marks the archive as failed; the first message is reported.
    void fail(const QString& message);
    bool failed() const { return !error_.isEmpty(); }

private:
    QVariant reference(const QVariant& value);
    quint64 classEntry(const ClassCoder& coder);

    const CoderRegistry& registry_;
    QVariantList objects_;
    QHash<QString, quint64> strings_;
    QHash<QString, quint64> classes_;
    QVariantMap* current_ = nullptr; // fields of the object being encoded
    QString currentClass_;
    int depth_ = 0;
    QString error_;
};

} // namespace platform::archiver
