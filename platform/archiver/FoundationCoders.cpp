#include "platform/archiver/FoundationCoders.h"

#include "platform/Value.h"
#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace platform::archiver {

namespace {

QStringList chain(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    list.append(QStringLiteral("NSObject"));
    return list;
}

QVariant decodeArray(KeyedUnarchiver& coder)
{
    if (!coder.contains(QStringLiteral("NS.objects"))) {
        coder.fail(QStringLiteral("%1 without NS.objects").arg(coder.className()));
        return {};
    }
    const QVariantList items = coder.decodeObjects(QStringLiteral("NS.objects"));
    for (const QVariant& item : items) {
        if (!item.isValid() && !coder.failed()) {
            coder.fail(QStringLiteral("%1 holds nil").arg(coder.className()));
            return {};
        }
    }
    return items;
}

// Sets read as arrays of their members. Plain sets store "NS.objects";
// ordered sets number their members ("NS.object.0", "NS.object.1", ...), and
// counted sets pair each member with its count ("NS.object0", "NS.count0",
// ...), which reads as the member repeated that often. A set without members
// stores none of these keys.
QVariant decodeSet(KeyedUnarchiver& coder)
{
    if (coder.contains(QStringLiteral("NS.objects")))
        return decodeArray(coder);
    QVariantList items;
    const auto member = [&](const QString& key) -> QVariant {
        const QVariant item = coder.decodeObject(key);
        if (!item.isValid() && !coder.failed())
            coder.fail(QStringLiteral("%1 holds nil").arg(coder.className()));
        return item;
    };
    for (qint64 i = 0;; ++i) {
        const QString key = QStringLiteral("NS.object.%1").arg(i);
        if (!coder.contains(key))
            break;
        items.append(member(key));
        if (coder.failed())
            return {};
    }
    qint64 total = 0;
    for (qint64 i = 0;; ++i) {
        const QString key = QStringLiteral("NS.object%1").arg(i);
        if (!coder.contains(key))
            break;
        const QVariant item = member(key);
        const QString countKey = QStringLiteral("NS.count%1").arg(i);
        const qint64 count =
            coder.contains(countKey) ? coder.decodeInt(countKey) : qint64(1);
        if (coder.failed())
            return {};
        // Every repetition is a value of the tree, so the counts share the
        // bound of a property list's expanded size.
        if (count < 1 || count > plist::kMaxExpandedObjects - total) {
            coder.fail(QStringLiteral("%1 counts a member %2 times")
                           .arg(coder.className())
                           .arg(count));
            return {};
        }
        total += count;
        for (qint64 n = 0; n < count; ++n)
            items.append(item);
    }
    return items;
}

void encodeArray(KeyedArchiver& coder, const QVariant& value)
{
    coder.encodeObjects(QStringLiteral("NS.objects"), value.toList());
}

// Our dictionaries have string keys; a number key (the platform allows any
// object) reads as its decimal text, the way the number prints.
QString dictionaryKey(const QVariant& key)
{
    switch (key.typeId()) {
    case QMetaType::QString:
        return key.toString();
    case QMetaType::LongLong:
        return QString::number(key.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(key.toULongLong());
    case QMetaType::Double:
        return QString::number(key.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return key.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

QVariant decodeDictionary(KeyedUnarchiver& coder)
{
    if (!coder.contains(QStringLiteral("NS.keys")) ||
        !coder.contains(QStringLiteral("NS.objects"))) {
        coder.fail(QStringLiteral("%1 without NS.keys and NS.objects").arg(coder.className()));
        return {};
    }
    const QVariantList keys = coder.decodeObjects(QStringLiteral("NS.keys"));
    const QVariantList values = coder.decodeObjects(QStringLiteral("NS.objects"));
    if (coder.failed())
        return {};
    if (keys.size() != values.size()) {
        coder.fail(QStringLiteral("%1 has %2 keys for %3 values")
                       .arg(coder.className())
                       .arg(keys.size())
                       .arg(values.size()));
        return {};
    }
    QVariantMap map;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = dictionaryKey(keys.at(i));
        if (key.isNull()) {
            coder.fail(QStringLiteral("%1 has a key that is neither a string nor a number")
                           .arg(coder.className()));
            return {};
        }
        if (!values.at(i).isValid()) {
            coder.fail(QStringLiteral("%1 holds nil").arg(coder.className()));
            return {};
        }
        map.insert(key, values.at(i));
    }
    return map;
}

void encodeDictionary(KeyedArchiver& coder, const QVariant& value)
{
    const QVariantMap map = value.toMap();
    QVariantList keys;
    QVariantList values;
    keys.reserve(map.size());
    values.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        keys.append(it.key());
        values.append(it.value());
    }
    coder.encodeObjects(QStringLiteral("NS.keys"), keys);
    coder.encodeObjects(QStringLiteral("NS.objects"), values);
}

// The boxed string: "NS.string" holds the text itself (or, from some
// writers, a reference to it); "NS.bytes" holds it as UTF-8.
QVariant decodeString(KeyedUnarchiver& coder)
{
    const QVariant text = coder.decodeRaw(QStringLiteral("NS.string"));
    if (text.typeId() == QMetaType::QString)
        return text;
    if (text.isValid()) {
        const QVariant object = coder.decodeObject(QStringLiteral("NS.string"));
        if (object.typeId() != QMetaType::QString && !coder.failed())
            coder.fail(QStringLiteral("%1.NS.string is not a string").arg(coder.className()));
        return object;
    }
    if (coder.contains(QStringLiteral("NS.bytes")))
        return QString::fromUtf8(coder.decodeBytes(QStringLiteral("NS.bytes")));
    coder.fail(QStringLiteral("%1 without its text").arg(coder.className()));
    return {};
}

QVariant decodeData(KeyedUnarchiver& coder)
{
    const QVariant bytes = coder.decodeRaw(QStringLiteral("NS.data"));
    if (bytes.typeId() == QMetaType::QByteArray)
        return bytes;
    if (bytes.isValid()) {
        const QVariant object = coder.decodeObject(QStringLiteral("NS.data"));
        if (object.typeId() != QMetaType::QByteArray && !coder.failed())
            coder.fail(QStringLiteral("%1.NS.data is not data").arg(coder.className()));
        return object;
    }
    coder.fail(QStringLiteral("%1 without NS.data").arg(coder.className()));
    return {};
}

QVariant decodeDate(KeyedUnarchiver& coder)
{
    if (!coder.contains(QStringLiteral("NS.time"))) {
        coder.fail(QStringLiteral("NSDate without NS.time"));
        return {};
    }
    const double seconds = coder.decodeDouble(QStringLiteral("NS.time"));
    // About ±280,000 years around 2001: beyond, QDateTime has no place.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9e12) {
        coder.fail(QStringLiteral("NSDate out of range"));
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(
        plist::kReferenceDateMSecs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

void encodeDate(KeyedArchiver& coder, const QVariant& value)
{
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        return coder.fail(QStringLiteral("an invalid date cannot be archived"));
    coder.encodeDouble(QStringLiteral("NS.time"),
                       double(date.toMSecsSinceEpoch() - plist::kReferenceDateMSecs) / 1000.0);
}

} // namespace

void addFoundationCoders(CoderRegistry& registry)
{
    registry.add({QStringLiteral("NSArray"),
                  chain({"NSArray"}),
                  {QStringLiteral("NSMutableArray")},
                  QMetaType::fromType<QVariantList>(),
                  decodeArray,
                  encodeArray});
    registry.add({QStringLiteral("NSSet"),
                  chain({"NSSet"}),
                  {QStringLiteral("NSMutableSet"), QStringLiteral("NSOrderedSet"),
                   QStringLiteral("NSMutableOrderedSet"), QStringLiteral("NSCountedSet")},
                  QMetaType(),
                  decodeSet,
                  nullptr});
    registry.add({QStringLiteral("NSDictionary"),
                  chain({"NSDictionary"}),
                  {QStringLiteral("NSMutableDictionary")},
                  QMetaType::fromType<QVariantMap>(),
                  decodeDictionary,
                  encodeDictionary});
    registry.add({QStringLiteral("NSString"),
                  chain({"NSString"}),
                  {QStringLiteral("NSMutableString")},
                  QMetaType(),
                  decodeString,
                  nullptr});
    registry.add({QStringLiteral("NSData"),
                  chain({"NSData"}),
                  {QStringLiteral("NSMutableData")},
                  QMetaType(),
                  decodeData,
                  nullptr});
    registry.add({QStringLiteral("NSDate"),
                  chain({"NSDate"}),
                  {},
                  QMetaType::fromType<QDateTime>(),
                  decodeDate,
                  encodeDate});
    registry.add({QStringLiteral("NSNull"),
                  chain({"NSNull"}),
                  {},
                  QMetaType::fromType<Null>(),
                  [](KeyedUnarchiver&) { return null(); },
                  [](KeyedArchiver&, const QVariant&) {}});
}

} // namespace platform::archiver
