#pragma once

// Reads the platform's keyed-archive format (see KeyedArchiver.h), in binary
// or XML property-list form.
//
// Reading is defensive: a UID out of range, an object that contains itself,
// a field of the wrong type, a class without a coder or a missing part of the
// archive ends the reading with an error naming it; nothing half-read is
// returned. Objects referred to from several places are decoded once.

#include "platform/archiver/CoderRegistry.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace platform::archiver {

struct UnarchiveResult
{
    QVariant value; // the root; invalid when reading failed or the root is nil
    QString error;  // empty on success
    bool ok() const { return error.isEmpty(); }
};

class KeyedUnarchiver
{
public:
    // The object under `rootKey` of "$top" ("root" for archives of one
    // object).
    static UnarchiveResult unarchive(const QByteArray& data,
                                     const QString& rootKey = QStringLiteral("root"));
    static UnarchiveResult unarchive(const QByteArray& data, const CoderRegistry& registry,
                                     const QString& rootKey = QStringLiteral("root"));
    static UnarchiveResult unarchiveFile(const QString& path,
                                         const QString& rootKey = QStringLiteral("root"));
    // From an archive already read as a property list.
    static UnarchiveResult unarchiveTree(const QVariant& archive, const CoderRegistry& registry,
                                         const QString& rootKey = QStringLiteral("root"));

    // For coders: the object being decoded.
    QString className() const { return classChain_.value(0); }
    const QStringList& classChain() const { return classChain_; }
    bool contains(const QString& key) const;

    // The object a field refers to; an invalid QVariant for nil or a missing
    // field.
    QVariant decodeObject(const QString& key);
    // The objects of a field holding an array of references.
    QVariantList decodeObjects(const QString& key);
    // Plain fields; a missing field gives the fallback, one of another type
    // fails the reading.
    qint64 decodeInt(const QString& key, qint64 fallback = 0);
    double decodeDouble(const QString& key, double fallback = 0);
    bool decodeBool(const QString& key, bool fallback = false);
    // Bytes stored inline or as a reference to a data object.
    QByteArray decodeBytes(const QString& key);
    // The field as stored (for fields that classes store inline).
    QVariant decodeRaw(const QString& key) const;

    // Marks the archive as malformed; the first message is reported.
    void fail(const QString& message);
    bool failed() const { return !error_.isEmpty(); }

private:
    KeyedUnarchiver(const QVariantList& objects, const CoderRegistry& registry);

    QVariant object(quint64 index);
    QVariant decodeClassObject(quint64 index, const QVariantMap& fields);
    QStringList classChainOf(const QVariant& classRef);
    bool referenceOf(const QVariant& value, quint64* index) const;
    QString where(const QString& key) const;
    QVariant numberField(const QString& key); // invalid when missing or not a number

    enum class State : quint8
    {
        Unread,
        Reading,
        Read,
    };

    const QVariantList& objects_;
    const CoderRegistry& registry_;
    std::vector<State> state_;
    std::vector<QVariant> decoded_;
    const QVariantMap* current_ = nullptr; // fields of the object being decoded
    QStringList classChain_;
    int depth_ = 0;
    QString error_;
};

} // namespace platform::archiver
