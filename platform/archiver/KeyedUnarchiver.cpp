#include "platform/archiver/KeyedUnarchiver.h"

#include "platform/Value.h"
#include "platform/plist/PropertyList.h"

#include <limits>

namespace platform::archiver {

namespace {

UnarchiveResult failure(const QString& message)
{
    UnarchiveResult result;
    result.error = message;
    return result;
}

bool isNumber(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::ULongLong ||
           type == QMetaType::Double || type == QMetaType::Bool;
}

} // namespace

KeyedUnarchiver::KeyedUnarchiver(const QVariantList& objects, const CoderRegistry& registry)
    : objects_(objects), registry_(registry), state_(size_t(objects.size()), State::Unread),
      decoded_(size_t(objects.size()))
{}

UnarchiveResult KeyedUnarchiver::unarchive(const QByteArray& data, const QString& rootKey)
{
    return unarchive(data, CoderRegistry::shared(), rootKey);
}

UnarchiveResult KeyedUnarchiver::unarchive(const QByteArray& data, const CoderRegistry& registry,
                                           const QString& rootKey)
{
    const plist::ReadResult read = plist::read(data, plist::Root::Dictionary);
    if (!read.ok())
        return failure(QStringLiteral("not a keyed archive: %1").arg(read.error));
    return unarchiveTree(read.value, registry, rootKey);
}

UnarchiveResult KeyedUnarchiver::unarchiveFile(const QString& path, const QString& rootKey)
{
    const plist::ReadResult read = plist::readFile(path, plist::Root::Dictionary);
    if (!read.ok())
        return failure(read.error);
    UnarchiveResult result = unarchiveTree(read.value, CoderRegistry::shared(), rootKey);
    if (!result.ok())
        result.error = path + QStringLiteral(": ") + result.error;
    return result;
}

UnarchiveResult KeyedUnarchiver::unarchiveTree(const QVariant& archive,
                                               const CoderRegistry& registry,
                                               const QString& rootKey)
{
    const QVariantMap tree = archive.toMap();
    if (archive.typeId() != QMetaType::QVariantMap ||
        tree.value(QStringLiteral("$archiver")) != QVariant(QStringLiteral("NSKeyedArchiver")))
        return failure(QStringLiteral("not a keyed archive (no \"$archiver\" of NSKeyedArchiver)"));
    if (tree.value(QStringLiteral("$version")).typeId() != QMetaType::LongLong)
        return failure(QStringLiteral("the keyed archive has no \"$version\""));
    const QVariant objects = tree.value(QStringLiteral("$objects"));
    if (objects.typeId() != QMetaType::QVariantList || objects.toList().isEmpty())
        return failure(QStringLiteral("the keyed archive has no \"$objects\""));
    const QVariant top = tree.value(QStringLiteral("$top"));
    if (top.typeId() != QMetaType::QVariantMap)
        return failure(QStringLiteral("the keyed archive has no \"$top\""));

    const QVariantList objectList = objects.toList();
    KeyedUnarchiver unarchiver(objectList, registry);
    quint64 index = 0;
    if (!unarchiver.referenceOf(top.toMap().value(rootKey), &index))
        return failure(
            QStringLiteral("the keyed archive has no object \"%1\" in \"$top\"").arg(rootKey));
    UnarchiveResult result;
    result.value = unarchiver.object(index);
    if (unarchiver.failed())
        return failure(unarchiver.error_);
    return result;
}

// A reference is a UID in binary archives and a dictionary holding only
// "CF$UID" in XML ones.
bool KeyedUnarchiver::referenceOf(const QVariant& value, quint64* index) const
{
    if (isUid(value)) {
        *index = value.value<Uid>().value;
        return true;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const QVariant number = map.value(QStringLiteral("CF$UID"));
        if (map.size() == 1 && number.typeId() == QMetaType::LongLong && number.toLongLong() >= 0) {
            *index = quint64(number.toLongLong());
            return true;
        }
    }
    return false;
}

QString KeyedUnarchiver::where(const QString& key) const
{
    return className().isEmpty() ? key : className() + QLatin1Char('.') + key;
}

QVariant KeyedUnarchiver::object(quint64 index)
{
    if (failed())
        return {};
    if (index == 0)
        return {}; // "$null"
    if (index >= quint64(objects_.size())) {
        fail(QStringLiteral("a reference to object %1 of %2").arg(index).arg(objects_.size()));
        return {};
    }
    const size_t slot = size_t(index);
    if (state_[slot] == State::Read)
        return decoded_[slot];
    if (state_[slot] == State::Reading) {
        fail(QStringLiteral("object %1 contains itself").arg(index));
        return {};
    }

    const QVariant& raw = objects_.at(qsizetype(index));
    QVariant value;
    switch (raw.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        value = raw;
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap fields = raw.toMap();
        if (!fields.contains(QStringLiteral("$class"))) {
            fail(QStringLiteral("object %1 is a dictionary without \"$class\"").arg(index));
            return {};
        }
        state_[slot] = State::Reading;
        value = decodeClassObject(index, fields);
        break;
    }
    default:
        fail(QStringLiteral("object %1 is %2, which no archive holds")
                 .arg(index)
                 .arg(QString::fromLatin1(raw.metaType().name())));
        return {};
    }
    if (failed())
        return {};
    state_[slot] = State::Read;
    decoded_[slot] = value;
    return value;
}

QStringList KeyedUnarchiver::classChainOf(const QVariant& classRef)
{
    quint64 index = 0;
    if (!referenceOf(classRef, &index) || index == 0 || index >= quint64(objects_.size())) {
        fail(QStringLiteral("\"$class\" does not refer to a class entry"));
        return {};
    }
    const QVariant& entry = objects_.at(qsizetype(index));
    const QVariantMap map = entry.toMap();
    const QVariant name = map.value(QStringLiteral("$classname"));
    if (entry.typeId() != QMetaType::QVariantMap || name.typeId() != QMetaType::QString) {
        fail(QStringLiteral("class entry %1 has no \"$classname\"").arg(index));
        return {};
    }
    QStringList chain{name.toString()};
    const QVariant classes = map.value(QStringLiteral("$classes"));
    if (classes.isValid()) {
        if (classes.typeId() != QMetaType::QVariantList) {
            fail(QStringLiteral("class entry %1 has a malformed \"$classes\"").arg(index));
            return {};
        }
        for (const QVariant& c : classes.toList()) {
            if (c.typeId() != QMetaType::QString) {
                fail(QStringLiteral("class entry %1 has a malformed \"$classes\"").arg(index));
                return {};
            }
            if (c.toString() != chain.first())
                chain.append(c.toString());
        }
    }
    return chain;
}

QVariant KeyedUnarchiver::decodeClassObject(quint64 index, const QVariantMap& fields)
{
    const QStringList chain = classChainOf(fields.value(QStringLiteral("$class")));
    if (failed())
        return {};
    const std::shared_ptr<const ClassCoder> coder = registry_.decoderFor(chain);
    if (!coder) {
        fail(QStringLiteral("object %1 is of class %2, which cannot be read")
                 .arg(index)
                 .arg(chain.first()));
        return {};
    }
    if (depth_ >= plist::kMaxDepth) {
        fail(QStringLiteral("objects nested deeper than %1 levels").arg(plist::kMaxDepth));
        return {};
    }
    const QVariantMap* outer = current_;
    const QStringList outerChain = classChain_;
    current_ = &fields;
    classChain_ = chain;
    ++depth_;
    QVariant value = coder->decode(*this);
    --depth_;
    current_ = outer;
    classChain_ = outerChain;
    return value;
}

bool KeyedUnarchiver::contains(const QString& key) const
{
    return current_ && current_->contains(key);
}

QVariant KeyedUnarchiver::decodeRaw(const QString& key) const
{
    return current_ ? current_->value(key) : QVariant();
}

QVariant KeyedUnarchiver::decodeObject(const QString& key)
{
    const QVariant raw = decodeRaw(key);
    if (!raw.isValid() || failed())
        return {};
    quint64 index = 0;
    if (!referenceOf(raw, &index)) {
        fail(QStringLiteral("%1 is not a reference to an object").arg(where(key)));
        return {};
    }
    return object(index);
}

QVariantList KeyedUnarchiver::decodeObjects(const QString& key)
{
    const QVariant raw = decodeRaw(key);
    if (!raw.isValid() || failed())
        return {};
    if (raw.typeId() != QMetaType::QVariantList) {
        fail(QStringLiteral("%1 is not an array of references").arg(where(key)));
        return {};
    }
    QVariantList values;
    const QVariantList refs = raw.toList();
    values.reserve(refs.size());
    for (const QVariant& ref : refs) {
        quint64 index = 0;
        if (!referenceOf(ref, &index)) {
            fail(QStringLiteral("%1 holds something other than references").arg(where(key)));
            return {};
        }
        values.append(object(index));
        if (failed())
            return {};
    }
    return values;
}

QVariant KeyedUnarchiver::numberField(const QString& key)
{
    const QVariant raw = decodeRaw(key);
    if (raw.isValid() && !isNumber(raw)) {
        fail(QStringLiteral("%1 is not a number").arg(where(key)));
        return {};
    }
    return raw;
}

qint64 KeyedUnarchiver::decodeInt(const QString& key, qint64 fallback)
{
    const QVariant raw = numberField(key);
    if (!raw.isValid())
        return fallback;
    if (raw.typeId() == QMetaType::Double) {
        const double value = raw.toDouble();
        if (!(value > -9.2e18 && value < 9.2e18)) {
            fail(QStringLiteral("%1 is out of range").arg(where(key)));
            return fallback;
        }
        return qint64(value);
    }
    if (raw.typeId() == QMetaType::ULongLong &&
        raw.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
        fail(QStringLiteral("%1 is out of range").arg(where(key)));
        return fallback;
    }
    return raw.toLongLong();
}

double KeyedUnarchiver::decodeDouble(const QString& key, double fallback)
{
    const QVariant raw = numberField(key);
    return raw.isValid() ? raw.toDouble() : fallback;
}

bool KeyedUnarchiver::decodeBool(const QString& key, bool fallback)
{
    const QVariant raw = decodeRaw(key);
    if (!raw.isValid())
        return fallback;
    if (raw.typeId() != QMetaType::Bool && raw.typeId() != QMetaType::LongLong) {
        fail(QStringLiteral("%1 is not a boolean").arg(where(key)));
        return fallback;
    }
    return raw.toLongLong() != 0;
}

QByteArray KeyedUnarchiver::decodeBytes(const QString& key)
{
    const QVariant raw = decodeRaw(key);
    if (!raw.isValid())
        return {};
    // The platform stores some byte fields inline and others (the run table
    // of an attributed string, the profile of a colour space) as a reference
    // to an NSData or NSMutableData object.
    quint64 index = 0;
    if (referenceOf(raw, &index)) {
        const QVariant object = this->object(index);
        if (failed())
            return {};
        if (object.typeId() != QMetaType::QByteArray) {
            fail(QStringLiteral("%1 does not refer to data").arg(where(key)));
            return {};
        }
        return object.toByteArray();
    }
    if (raw.typeId() != QMetaType::QByteArray) {
        fail(QStringLiteral("%1 is not data").arg(where(key)));
        return {};
    }
    return raw.toByteArray();
}

void KeyedUnarchiver::fail(const QString& message)
{
    if (error_.isEmpty())
        error_ = message;
}

} // namespace platform::archiver
