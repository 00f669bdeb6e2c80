// Damaged and hostile keyed archives: errors, never crashes.

#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/plist/PropertyList.h"

#include <QPointF>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::archiver;

namespace {

QVariantMap arrayClass()
{
    return {{QStringLiteral("$classname"), QStringLiteral("NSArray")},
            {QStringLiteral("$classes"),
             QVariantList{QStringLiteral("NSArray"), QStringLiteral("NSObject")}}};
}

QVariantMap dictionaryClass()
{
    return {{QStringLiteral("$classname"), QStringLiteral("NSDictionary")},
            {QStringLiteral("$classes"),
             QVariantList{QStringLiteral("NSDictionary"), QStringLiteral("NSObject")}}};
}

QVariantMap tree(const QVariantList& objects, const QVariant& root = uid(1))
{
    return {{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
            {QStringLiteral("$version"), qint64(100000)},
            {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), root}}},
            {QStringLiteral("$objects"), objects}};
}

QString errorOf(const QVariantMap& archive)
{
    const QByteArray bytes = plist::write(archive, plist::Format::Binary);
    EXPECT_FALSE(bytes.isEmpty());
    const UnarchiveResult result = KeyedUnarchiver::unarchive(bytes);
    EXPECT_FALSE(result.ok()) << "accepted";
    EXPECT_FALSE(result.value.isValid());
    return result.error;
}

QVariantMap array(const QVariantList& refs, quint64 classIndex)
{
    return {{QStringLiteral("$class"), uid(classIndex)}, {QStringLiteral("NS.objects"), refs}};
}

} // namespace

TEST(KeyedArchiveHostileTest, NotAnArchiveAtAll)
{
    EXPECT_FALSE(KeyedUnarchiver::unarchive(QByteArray("garbage <<<")).ok());
    EXPECT_FALSE(
        KeyedUnarchiver::unarchive(plist::write(QVariantList{qint64(1)}, plist::Format::Binary))
            .ok());
    QVariantMap wrongArchiver = tree({QStringLiteral("$null"), QStringLiteral("x")});
    wrongArchiver.insert(QStringLiteral("$archiver"), QStringLiteral("NSArchiver"));
    EXPECT_NE(errorOf(wrongArchiver).indexOf(QStringLiteral("$archiver")), -1);
}

TEST(KeyedArchiveHostileTest, MissingPartsAreNamed)
{
    for (const char* part : {"$version", "$objects", "$top"}) {
        QVariantMap archive = tree({QStringLiteral("$null"), QStringLiteral("x")});
        archive.remove(QLatin1String(part));
        EXPECT_NE(errorOf(archive).indexOf(QLatin1String(part)), -1) << part;
    }
    EXPECT_NE(errorOf(tree({QStringLiteral("$null")}, QStringLiteral("not a uid")))
                  .indexOf(QStringLiteral("root")),
              -1);
    EXPECT_FALSE(errorOf(tree({})).isEmpty());
}

TEST(KeyedArchiveHostileTest, ReferencesOutOfRangeAreErrors)
{
    EXPECT_NE(errorOf(tree({QStringLiteral("$null")}, uid(5))).indexOf(QStringLiteral("object 5")),
              -1);
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), array({uid(99)}, 2), arrayClass()}))
                  .indexOf(QStringLiteral("99")),
              -1);
    EXPECT_FALSE(errorOf(tree({QStringLiteral("$null"), array({uid(2)}, 77), QStringLiteral("x")}))
                     .isEmpty());
}

TEST(KeyedArchiveHostileTest, CyclesAreErrors)
{
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), array({uid(1)}, 2), arrayClass()}))
                  .indexOf(QStringLiteral("itself")),
              -1);
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), array({uid(2)}, 3), array({uid(1)}, 3),
                            arrayClass()}))
                  .indexOf(QStringLiteral("itself")),
              -1);
}

TEST(KeyedArchiveHostileTest, WrongTypesAreErrors)
{
    // NS.objects that is not an array, or holds plain values.
    EXPECT_FALSE(errorOf(tree({QStringLiteral("$null"),
                               QVariantMap{{QStringLiteral("$class"), uid(2)},
                                           {QStringLiteral("NS.objects"), qint64(1)}},
                               arrayClass()}))
                     .isEmpty());
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), array({qint64(1)}, 2), arrayClass()}))
                  .indexOf(QStringLiteral("references")),
              -1);
    // A class entry without a name, or that is not a dictionary.
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), array({}, 2),
                            QVariantMap{{QStringLiteral("$classes"), QVariantList()}}}))
                  .indexOf(QStringLiteral("$classname")),
              -1);
    EXPECT_FALSE(errorOf(tree({QStringLiteral("$null"), array({}, 2), QStringLiteral("NSArray")}))
                     .isEmpty());
    // "$class" pointing at nil.
    EXPECT_FALSE(errorOf(tree({QStringLiteral("$null"), array({}, 0)})).isEmpty());
    // A dictionary entry without "$class", and an inline array in "$objects".
    EXPECT_NE(
        errorOf(tree({QStringLiteral("$null"), QVariantMap{{QStringLiteral("a"), qint64(1)}}}))
            .indexOf(QStringLiteral("$class")),
        -1);
    EXPECT_FALSE(errorOf(tree({QStringLiteral("$null"), QVariantList{qint64(1)}})).isEmpty());
    // A UID stored where an object belongs.
    EXPECT_FALSE(errorOf(tree({QStringLiteral("$null"), uid(0)})).isEmpty());
}

TEST(KeyedArchiveHostileTest, DictionariesMustBeConsistent)
{
    const auto dict = [](const QVariantList& keys, const QVariantList& values) {
        return QVariantMap{{QStringLiteral("$class"), uid(2)},
                           {QStringLiteral("NS.keys"), keys},
                           {QStringLiteral("NS.objects"), values}};
    };
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), dict({uid(3)}, {}), dictionaryClass(),
                            QStringLiteral("k")}))
                  .indexOf(QStringLiteral("keys")),
              -1);
    // Keys are strings or numbers (read as their decimal text).
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), dict({uid(3)}, {uid(3)}), dictionaryClass(),
                            QByteArray("key")}))
                  .indexOf(QStringLiteral("neither a string nor a number")),
              -1);
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"), dict({uid(3)}, {uid(0)}), dictionaryClass(),
                            QStringLiteral("k")}))
                  .indexOf(QStringLiteral("nil")),
              -1);
    EXPECT_FALSE(errorOf(tree({QStringLiteral("$null"),
                               QVariantMap{{QStringLiteral("$class"), uid(2)},
                                           {QStringLiteral("NS.keys"), QVariantList()}},
                               dictionaryClass()}))
                     .isEmpty());
}

TEST(KeyedArchiveHostileTest, UnknownClassesAreNamed)
{
    const QVariantMap unknown{
        {QStringLiteral("$classname"), QStringLiteral("NSBezierPath")},
        {QStringLiteral("$classes"),
         QVariantList{QStringLiteral("NSBezierPath"), QStringLiteral("NSObject")}}};
    EXPECT_NE(errorOf(tree({QStringLiteral("$null"),
                            QVariantMap{{QStringLiteral("$class"), uid(2)}}, unknown}))
                  .indexOf(QStringLiteral("NSBezierPath")),
              -1);
}

TEST(KeyedArchiveHostileTest, DeepChainsAreRejectedWithoutCrashing)
{
    QVariantList objects{QStringLiteral("$null")};
    const int length = 20000;
    const quint64 classIndex = quint64(length) + 2;
    for (int i = 0; i < length; ++i)
        objects.append(array({uid(quint64(i) + 2)}, classIndex));
    objects.append(QStringLiteral("end"));
    objects.append(arrayClass());
    EXPECT_NE(errorOf(tree(objects)).indexOf(QStringLiteral("deeper")), -1);
}

TEST(KeyedArchiveHostileTest, RandomDamageNeverCrashes)
{
    QVariantMap value;
    value.insert(QStringLiteral("values"),
                 QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("a.eps")},
                                          {QStringLiteral("hint"), QStringLiteral("A")}},
                              qint64(3), 2.5, true, null()});
    const QByteArray good = KeyedArchiver::archivedData(value);
    ASSERT_FALSE(good.isEmpty());
    quint32 seed = 777;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = good;
        for (int flips = 0; flips < 2; ++flips) {
            seed = seed * 1664525u + 1013904223u;
            damaged[qsizetype(seed % quint32(damaged.size()))] = char(seed >> 24);
        }
        const UnarchiveResult result = KeyedUnarchiver::unarchive(damaged);
        if (!result.ok()) {
            EXPECT_FALSE(result.value.isValid());
        }
    }
}

TEST(KeyedArchiveHostileTest, ValuesWithoutACoderCannotBeArchived)
{
    QString error;
    EXPECT_TRUE(
        KeyedArchiver::archivedData(QVariantList{QVariant::fromValue(QPointF(1, 2))}, &error)
            .isEmpty());
    EXPECT_NE(error.indexOf(QStringLiteral("QPointF")), -1) << error.toStdString();
    EXPECT_TRUE(KeyedArchiver::archivedData(QVariantList{QVariant()}, &error).isEmpty());
    EXPECT_TRUE(KeyedArchiver::archivedData(QVariantMap{{QStringLiteral("k"), QVariant()}}, &error)
                    .isEmpty());
}
