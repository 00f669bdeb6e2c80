#include "platform/archiver/FoundationCoders.h"

#include "platform/Value.h"
#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/plist/PropertyList.h"

#include <QDateTime>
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

void encodeArray(KeyedArchiver& coder, const QVariant& value)
{
    coder.encodeObjects(QStringLiteral("NS.objects"), value.toList());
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
        if (keys.at(i).typeId() != QMetaType::QString) {
            coder.fail(QStringLiteral("%1 has a key that is not a string").arg(coder.className()));
            return {};
        }
        if (!values.at(i).isValid()) {
            coder.fail(QStringLiteral("%1 holds nil").arg(coder.className()));
            return {};
        }
        map.insert(keys.at(i).toString(), values.at(i));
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
                   QStringLiteral("NSMutableOrderedSet")},
                  QMetaType(),
                  decodeArray,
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
