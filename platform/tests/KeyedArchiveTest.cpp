// Keyed archives: the format as the platform writes it, round trips of the
// Foundation values, archives built by hand, and the coder registry.

#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using namespace platform;
using namespace platform::archiver;

namespace {

QVariantMap handArchive(const QVariantList& objects, quint64 root = 1)
{
    return {{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
            {QStringLiteral("$version"), qint64(100000)},
            {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(root)}}},
            {QStringLiteral("$objects"), objects}};
}

QVariantMap classEntry(const QStringList& chain)
{
    return {{QStringLiteral("$classname"), chain.first()}, {QStringLiteral("$classes"), chain}};
}

QByteArray binary(const QVariantMap& tree)
{
    QString error;
    const QByteArray bytes = plist::write(tree, plist::Format::Binary, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    return bytes;
}

QVariant roundTrip(const QVariant& value)
{
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(value, &error);
    EXPECT_FALSE(data.isEmpty()) << error.toStdString();
    const UnarchiveResult result = KeyedUnarchiver::unarchive(data);
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    return result.value;
}

QVariantMap archiveTreeOf(const QVariant& value)
{
    const plist::ReadResult read = plist::read(KeyedArchiver::archivedData(value));
    EXPECT_TRUE(read.ok()) << read.error.toStdString();
    return read.value.toMap();
}

} // namespace

TEST(KeyedArchiveTest, PlainValuesRoundTrip)
{
    EXPECT_EQ(roundTrip(QStringLiteral("Gr\u00fc\u00dfe")),
              QVariant(QStringLiteral("Gr\u00fc\u00dfe")));
    EXPECT_EQ(roundTrip(qint64(-12)), QVariant(qint64(-12)));
    EXPECT_EQ(roundTrip(int(7)), QVariant(qint64(7)));
    EXPECT_EQ(roundTrip(2.5), QVariant(2.5));
    EXPECT_EQ(roundTrip(true), QVariant(true));
    EXPECT_EQ(roundTrip(QByteArray("\x00\x01", 2)), QVariant(QByteArray("\x00\x01", 2)));
    EXPECT_TRUE(isNull(roundTrip(null())));
    const QDateTime when(QDate(2016, 9, 1), QTime(12, 0, 0, 500), Qt::UTC);
    EXPECT_EQ(roundTrip(when), QVariant(when));
    EXPECT_EQ(roundTrip(QStringLiteral("$null")), QVariant(QStringLiteral("$null")));
}

TEST(KeyedArchiveTest, CollectionsRoundTrip)
{
    QVariantMap inner{{QStringLiteral("Zero"), qint64(0)},
                      {QStringLiteral("Empty"), QVariantList()}};
    QVariantMap root;
    root.insert(QStringLiteral("values"),
                QVariantList{QStringLiteral("a"), qint64(2), 3.0, false, inner, null()});
    root.insert(QStringLiteral("strings"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
    root.insert(QStringLiteral("none"), QVariantMap());
    const QVariant back = roundTrip(root);
    QVariantMap expected = root;
    expected.insert(QStringLiteral("strings"),
                    QVariantList{QStringLiteral("x"), QStringLiteral("y")});
    ASSERT_EQ(back.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(back.toMap().keys(), expected.keys());
    EXPECT_EQ(back.toMap().value(QStringLiteral("strings")),
              expected.value(QStringLiteral("strings")));
    const QVariantList values = back.toMap().value(QStringLiteral("values")).toList();
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values.at(1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(values.at(2).typeId(), QMetaType::Double);
    EXPECT_EQ(values.at(3).typeId(), QMetaType::Bool);
    EXPECT_EQ(values.at(4), QVariant(inner));
    EXPECT_TRUE(isNull(values.at(5)));
}

TEST(KeyedArchiveTest, TheArchiveHasThePlatformsShape)
{
    const QVariantMap tree = archiveTreeOf(QVariantList{
        QStringLiteral("same"), QStringLiteral("same"), QVariantList{QStringLiteral("same")}});
    EXPECT_EQ(tree.value(QStringLiteral("$archiver")), QVariant(QStringLiteral("NSKeyedArchiver")));
    EXPECT_EQ(tree.value(QStringLiteral("$version")), QVariant(qint64(100000)));
    const QVariant root = tree.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root"));
    ASSERT_TRUE(isUid(root));
    const QVariantList objects = tree.value(QStringLiteral("$objects")).toList();
    ASSERT_FALSE(objects.isEmpty());
    EXPECT_EQ(objects.at(0), QVariant(QStringLiteral("$null")));

    const QVariantMap array = objects.at(qsizetype(root.value<Uid>().value)).toMap();
    const QVariantList refs = array.value(QStringLiteral("NS.objects")).toList();
    ASSERT_EQ(refs.size(), 3);
    // Equal strings are stored once.
    EXPECT_EQ(refs.at(0), refs.at(1));
    EXPECT_EQ(objects.at(qsizetype(refs.at(0).value<Uid>().value)),
              QVariant(QStringLiteral("same")));
    // Both arrays share one class entry.
    const QVariant classRef = array.value(QStringLiteral("$class"));
    const QVariantMap innerArray = objects.at(qsizetype(refs.at(2).value<Uid>().value)).toMap();
    EXPECT_EQ(innerArray.value(QStringLiteral("$class")), classRef);
    const QVariantMap entry = objects.at(qsizetype(classRef.value<Uid>().value)).toMap();
    EXPECT_EQ(entry.value(QStringLiteral("$classname")), QVariant(QStringLiteral("NSArray")));
    EXPECT_EQ(entry.value(QStringLiteral("$classes")),
              QVariant(QVariantList{QStringLiteral("NSArray"), QStringLiteral("NSObject")}));
}

TEST(KeyedArchiveTest, DictionariesAreWrittenWithKeysAndObjects)
{
    const QVariantMap tree =
        archiveTreeOf(QVariantMap{{QStringLiteral("name"), QStringLiteral("cat.eps")}});
    const QVariantList objects = tree.value(QStringLiteral("$objects")).toList();
    const quint64 root =
        tree.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root")).value<Uid>().value;
    const QVariantMap dict = objects.at(qsizetype(root)).toMap();
    const QVariantList keys = dict.value(QStringLiteral("NS.keys")).toList();
    const QVariantList values = dict.value(QStringLiteral("NS.objects")).toList();
    ASSERT_EQ(keys.size(), 1);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(objects.at(qsizetype(keys.at(0).value<Uid>().value)),
              QVariant(QStringLiteral("name")));
    EXPECT_EQ(objects.at(qsizetype(values.at(0).value<Uid>().value)),
              QVariant(QStringLiteral("cat.eps")));
    const QVariantMap entry =
        objects.at(qsizetype(dict.value(QStringLiteral("$class")).value<Uid>().value)).toMap();
    EXPECT_EQ(entry.value(QStringLiteral("$classname")), QVariant(QStringLiteral("NSDictionary")));
}

TEST(KeyedArchiveTest, AnEmptyRootIsTheArchiveOfNil)
{
    const QVariantMap tree = archiveTreeOf(QVariant());
    EXPECT_EQ(tree.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root")), uid(0));
    EXPECT_EQ(tree.value(QStringLiteral("$objects")),
              QVariant(QVariantList{QStringLiteral("$null")}));
    const UnarchiveResult result =
        KeyedUnarchiver::unarchive(KeyedArchiver::archivedData(QVariant()));
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_FALSE(result.value.isValid());
}

TEST(KeyedArchiveTest, ReadsAClipArtCategoryIndex)
{
    const UnarchiveResult result = KeyedUnarchiver::unarchiveFile(
        plenwick::test::dataPath(QStringLiteral("archiver/Animals.idx")));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantList values = result.value.toMap().value(QStringLiteral("values")).toList();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0).toMap().value(QStringLiteral("name")),
              QVariant(QStringLiteral("Animals/cat01.eps")));
    EXPECT_EQ(values.at(0).toMap().value(QStringLiteral("hint")),
              QVariant(QStringLiteral("Sleeping cat")));
    EXPECT_EQ(values.at(1).toMap().value(QStringLiteral("name")),
              QVariant(QStringLiteral("Animals/dog02.eps")));
    EXPECT_EQ(values.at(1).toMap().value(QStringLiteral("hint")),
              QVariant(QStringLiteral("Dog & ball")));
}

TEST(KeyedArchiveTest, ReadsHandBuiltBinaryArchives)
{
    // An NSDate and boxed data beside plain objects.
    const QVariantList objects{
        QStringLiteral("$null"),
        QVariantMap{{QStringLiteral("$class"), uid(5)},
                    {QStringLiteral("NS.objects"), QVariantList{uid(2), uid(3), uid(4)}}},
        QVariantMap{{QStringLiteral("$class"), uid(6)}, {QStringLiteral("NS.time"), 0.5}},
        QVariantMap{{QStringLiteral("$class"), uid(7)},
                    {QStringLiteral("NS.data"), QByteArray("xy")}},
        QVariantMap{{QStringLiteral("$class"), uid(8)}},
        classEntry({QStringLiteral("NSArray"), QStringLiteral("NSObject")}),
        classEntry({QStringLiteral("NSDate"), QStringLiteral("NSObject")}),
        classEntry({QStringLiteral("NSMutableData"), QStringLiteral("NSData"),
                    QStringLiteral("NSObject")}),
        classEntry({QStringLiteral("NSNull"), QStringLiteral("NSObject")})};
    const UnarchiveResult result = KeyedUnarchiver::unarchive(binary(handArchive(objects)));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantList list = result.value.toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0), QVariant(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 500), Qt::UTC)));
    EXPECT_EQ(list.at(1), QVariant(QByteArray("xy")));
    EXPECT_TRUE(isNull(list.at(2)));
}

TEST(KeyedArchiveTest, ReadsAnotherTopKey)
{
    QVariantMap tree = handArchive({QStringLiteral("$null"), QStringLiteral("hello")});
    tree.insert(QStringLiteral("$top"), QVariantMap{{QStringLiteral("values"), uid(1)}});
    const UnarchiveResult result =
        KeyedUnarchiver::unarchive(binary(tree), CoderRegistry::shared(), QStringLiteral("values"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value, QVariant(QStringLiteral("hello")));
    EXPECT_FALSE(KeyedUnarchiver::unarchive(binary(tree)).ok());
}

TEST(KeyedArchiveTest, AnUnknownSubclassReadsAsItsNearestKnownClass)
{
    const QVariantList objects{
        QStringLiteral("$null"),
        QVariantMap{{QStringLiteral("$class"), uid(3)},
                    {QStringLiteral("NS.objects"), QVariantList{uid(2)}}},
        QStringLiteral("item"),
        classEntry({QStringLiteral("CCSortedArray"), QStringLiteral("NSMutableArray"),
                    QStringLiteral("NSArray"), QStringLiteral("NSObject")})};
    const UnarchiveResult result = KeyedUnarchiver::unarchive(binary(handArchive(objects)));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value, QVariant(QVariantList{QStringLiteral("item")}));
}

namespace {

struct Tag
{
    int value = 0;
    bool operator==(const Tag&) const = default;
};

} // namespace

Q_DECLARE_METATYPE(Tag)

TEST(KeyedArchiveTest, LaterLibrariesAddCodersThroughTheRegistry)
{
    CoderRegistry registry;
    CoderRegistry::addBuiltInCoders(registry);
    int decodes = 0;
    registry.add({QStringLiteral("CCTextTagAttribute"),
                  {QStringLiteral("CCTextTagAttribute"), QStringLiteral("NSObject")},
                  {},
                  QMetaType::fromType<Tag>(),
                  [&decodes](KeyedUnarchiver& coder) {
                      ++decodes;
                      return QVariant::fromValue(Tag{int(coder.decodeInt(QStringLiteral("tag")))});
                  },
                  [](KeyedArchiver& coder, const QVariant& value) {
                      coder.encodeInt(QStringLiteral("tag"), value.value<Tag>().value);
                  }});

    const Tag tag{42};
    const QVariantList list{QVariant::fromValue(tag), QVariant::fromValue(Tag{7})};
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(list, registry, &error);
    ASSERT_FALSE(data.isEmpty()) << error.toStdString();
    const UnarchiveResult result = KeyedUnarchiver::unarchive(data, registry);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.toList().at(0).value<Tag>(), tag);
    EXPECT_EQ(decodes, 2);

    // The shared registry does not know the class or the type.
    const UnarchiveResult unknown = KeyedUnarchiver::unarchive(data);
    EXPECT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error.indexOf(QStringLiteral("CCTextTagAttribute")), -1)
        << unknown.error.toStdString();
    EXPECT_TRUE(KeyedArchiver::archivedData(list, &error).isEmpty());
    EXPECT_NE(error.indexOf(QStringLiteral("Tag")), -1) << error.toStdString();
}

TEST(KeyedArchiveTest, AnObjectReferredToTwiceIsDecodedOnce)
{
    CoderRegistry registry;
    CoderRegistry::addBuiltInCoders(registry);
    int decodes = 0;
    registry.add({QStringLiteral("CCTag"),
                  {},
                  {},
                  QMetaType(),
                  [&decodes](KeyedUnarchiver&) {
                      ++decodes;
                      return QVariant(qint64(1));
                  },
                  nullptr});
    const QVariantList objects{
        QStringLiteral("$null"),
        QVariantMap{{QStringLiteral("$class"), uid(3)},
                    {QStringLiteral("NS.objects"), QVariantList{uid(2), uid(2)}}},
        QVariantMap{{QStringLiteral("$class"), uid(4)}},
        classEntry({QStringLiteral("NSArray"), QStringLiteral("NSObject")}),
        classEntry({QStringLiteral("CCTag"), QStringLiteral("NSObject")})};
    const UnarchiveResult result =
        KeyedUnarchiver::unarchive(binary(handArchive(objects)), registry);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value, QVariant(QVariantList{qint64(1), qint64(1)}));
    EXPECT_EQ(decodes, 1);
}

TEST(KeyedArchiveTest, SharedObjectsDoNotMultiplyTheWork)
{
    // Each array holds the next one twice: a tree of 2^40 leaves in 42 objects.
    QVariantList objects{QStringLiteral("$null")};
    const int levels = 40;
    const quint64 classIndex = quint64(levels) + 2;
    for (int i = 0; i < levels; ++i)
        objects.append(QVariantMap{{QStringLiteral("$class"), uid(classIndex)},
                                   {QStringLiteral("NS.objects"),
                                    QVariantList{uid(quint64(i) + 2), uid(quint64(i) + 2)}}});
    objects.append(QStringLiteral("leaf"));
    objects.append(classEntry({QStringLiteral("NSArray"), QStringLiteral("NSObject")}));
    const UnarchiveResult result = KeyedUnarchiver::unarchive(binary(handArchive(objects)));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    QVariant walk = result.value;
    int depth = 0;
    while (walk.typeId() == QMetaType::QVariantList) {
        walk = walk.toList().at(1);
        ++depth;
    }
    EXPECT_EQ(depth, levels);
    EXPECT_EQ(walk, QVariant(QStringLiteral("leaf")));
}

TEST(KeyedArchiveTest, XmlAndBinaryFormsReadTheSame)
{
    const QVariantList objects{QStringLiteral("$null"),
                               QVariantMap{{QStringLiteral("$class"), uid(3)},
                                           {QStringLiteral("NS.objects"), QVariantList{uid(2)}}},
                               QStringLiteral("x"),
                               classEntry({QStringLiteral("NSArray"), QStringLiteral("NSObject")})};
    // The XML form spells each UID as a dictionary holding "CF$UID".
    QByteArray xml = R"(<plist version="1.0"><dict>
<key>$archiver</key><string>NSKeyedArchiver</string><key>$version</key><integer>100000</integer>
<key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>
<key>$objects</key><array><string>$null</string>
<dict><key>$class</key><dict><key>CF$UID</key><integer>3</integer></dict>
<key>NS.objects</key><array><dict><key>CF$UID</key><integer>2</integer></dict></array></dict>
<string>x</string>
<dict><key>$classname</key><string>NSArray</string><key>$classes</key><array><string>NSArray</string><string>NSObject</string></array></dict>
</array></dict></plist>)";
    const UnarchiveResult fromXml = KeyedUnarchiver::unarchive(xml);
    const UnarchiveResult fromBinary = KeyedUnarchiver::unarchive(binary(handArchive(objects)));
    ASSERT_TRUE(fromXml.ok()) << fromXml.error.toStdString();
    ASSERT_TRUE(fromBinary.ok()) << fromBinary.error.toStdString();
    EXPECT_EQ(fromXml.value, fromBinary.value);
}

// Ordered and counted sets number their members instead of listing them
// under "NS.objects"; a set without members stores no member keys at all.
TEST(KeyedArchiveTest, ReadsOrderedAndCountedSets)
{
    const auto set = [](const char* className, QVariantMap fields) {
        fields.insert(QStringLiteral("$class"), uid(2));
        return handArchive({QStringLiteral("$null"), fields,
                            classEntry({QString::fromLatin1(className), QStringLiteral("NSObject")}),
                            QStringLiteral("first"), QStringLiteral("second")});
    };
    struct Case
    {
        const char* what;
        QVariantMap archive;
        QVariantList expected;
    };
    const Case cases[] = {
        {"ordered set",
         set("NSOrderedSet", {{QStringLiteral("NS.object.0"), uid(3)},
                              {QStringLiteral("NS.object.1"), uid(4)}}),
         {QStringLiteral("first"), QStringLiteral("second")}},
        {"mutable ordered set",
         set("NSMutableOrderedSet", {{QStringLiteral("NS.object.0"), uid(4)}}),
         {QStringLiteral("second")}},
        {"counted set",
         set("NSCountedSet", {{QStringLiteral("NS.object0"), uid(3)},
                              {QStringLiteral("NS.count0"), qint64(2)},
                              {QStringLiteral("NS.object1"), uid(4)},
                              {QStringLiteral("NS.count1"), qint64(1)}}),
         {QStringLiteral("first"), QStringLiteral("first"), QStringLiteral("second")}},
        {"empty ordered set", set("NSOrderedSet", {}), {}},
        {"empty counted set", set("NSCountedSet", {{QStringLiteral("NS.count"), qint64(0)}}), {}},
        {"plain set", set("NSSet", {{QStringLiteral("NS.objects"), QVariantList{uid(4)}}}),
         {QStringLiteral("second")}},
    };
    for (const Case& c : cases) {
        const UnarchiveResult result = KeyedUnarchiver::unarchive(binary(c.archive));
        ASSERT_TRUE(result.ok()) << c.what << ": " << result.error.toStdString();
        EXPECT_EQ(result.value.typeId(), QMetaType::QVariantList) << c.what;
        EXPECT_EQ(result.value.toList(), c.expected) << c.what;
    }

    // A count that is no count, or one beyond any real list, is malformed.
    for (qint64 count : {qint64(0), qint64(-3), qint64(1) << 40}) {
        const UnarchiveResult result = KeyedUnarchiver::unarchive(
            binary(set("NSCountedSet", {{QStringLiteral("NS.object0"), uid(3)},
                                        {QStringLiteral("NS.count0"), count}})));
        EXPECT_FALSE(result.ok()) << count;
    }
}

TEST(KeyedArchiveTest, NumberKeysOfDictionariesReadAsTheirDecimalText)
{
    const QVariantList objects{
        QStringLiteral("$null"),
        QVariantMap{{QStringLiteral("$class"), uid(2)},
                    {QStringLiteral("NS.keys"), QVariantList{uid(3), uid(4), uid(5)}},
                    {QStringLiteral("NS.objects"), QVariantList{uid(6), uid(6), uid(6)}}},
        classEntry({QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"),
                    QStringLiteral("NSObject")}),
        qint64(-12),
        2.5,
        QStringLiteral("name"),
        QStringLiteral("value")};
    const UnarchiveResult result = KeyedUnarchiver::unarchive(binary(handArchive(objects)));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantMap expected{{QStringLiteral("-12"), QStringLiteral("value")},
                               {QStringLiteral("2.5"), QStringLiteral("value")},
                               {QStringLiteral("name"), QStringLiteral("value")}};
    EXPECT_EQ(result.value.toMap(), expected);
}

// The platform writes unsigned 64-bit numbers; they read as such, and what
// we write of them reads back the same.
TEST(KeyedArchiveTest, UnsignedNumbersAbove2To63Survive)
{
    const quint64 largest = std::numeric_limits<quint64>::max();
    const UnarchiveResult result = KeyedUnarchiver::unarchive(
        binary(handArchive({QStringLiteral("$null"), largest})));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.typeId(), QMetaType::ULongLong);
    EXPECT_EQ(result.value.toULongLong(), largest);
    EXPECT_EQ(roundTrip(largest), QVariant(largest));
}
