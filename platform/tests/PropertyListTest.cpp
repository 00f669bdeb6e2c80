// Reading and writing property lists: value mapping, type fidelity, both
// written forms, files, and libplist as the reader of what we write.

#include "platform/plist/PropertyList.h"
#include "platform/plist/XmlReader.h"

#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTimeZone>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <locale.h>
#include <plist/plist.h>

using namespace platform;
using namespace platform::plist;

namespace {

QVariantMap sampleTree()
{
    QVariantMap inner;
    inner.insert(QStringLiteral("Zero"), qint64(0));
    inner.insert(QStringLiteral("One Real"), 1.0);
    inner.insert(QStringLiteral("Empty Array"), QVariantList());
    inner.insert(QStringLiteral("Empty Dictionary"), QVariantMap());
    inner.insert(QStringLiteral("Empty String"), QString());
    inner.insert(QStringLiteral("Empty Data"), QByteArray());

    QVariantMap root;
    root.insert(QStringLiteral("Card Width"), qint64(252));
    root.insert(QStringLiteral("Negative"), qint64(-17));
    root.insert(QStringLiteral("Largest"), std::numeric_limits<qint64>::max());
    root.insert(QStringLiteral("Smallest"), std::numeric_limits<qint64>::min());
    root.insert(QStringLiteral("Scale"), 0.1);
    root.insert(QStringLiteral("Third"), 1.0 / 3.0);
    root.insert(QStringLiteral("Huge Real"), 1e300);
    root.insert(QStringLiteral("Yes"), true);
    root.insert(QStringLiteral("No"), false);
    root.insert(QStringLiteral("Name"),
                QStringLiteral("Caf\u00e9 \U0001F600 <&> \"quoted\" 'single'"));
    root.insert(QStringLiteral("Controls"), QStringLiteral("tab\tnew line\nreturn\r"));
    root.insert(QStringLiteral("Bytes"), QByteArray("\x00\x01\xfe\xff binary", 12));
    root.insert(QStringLiteral("Saved"), QDateTime(QDate(2009, 3, 1), QTime(12, 30, 15), Qt::UTC));
    root.insert(QStringLiteral("Before 2001"),
                QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    root.insert(QStringLiteral("List"), QVariantList{qint64(1), QStringLiteral("two"), 3.5, false,
                                                     QVariantList{qint64(4)}});
    root.insert(QStringLiteral("Inner"), inner);
    root.insert(QStringLiteral("\u00dcnicode Key"), QStringLiteral("value"));
    return root;
}

// Compares trees key by key so that a failure names the first difference.
void expectSameTree(const QVariant& expected, const QVariant& actual,
                    const QString& where = QString())
{
    ASSERT_EQ(expected.metaType(), actual.metaType())
        << "at " << where.toStdString() << ": " << expected.metaType().name() << " became "
        << actual.metaType().name();
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap e = expected.toMap();
        const QVariantMap a = actual.toMap();
        ASSERT_EQ(e.keys(), a.keys()) << "at " << where.toStdString();
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            expectSameTree(it.value(), a.value(it.key()), where + QLatin1Char('/') + it.key());
    } else if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList e = expected.toList();
        const QVariantList a = actual.toList();
        ASSERT_EQ(e.size(), a.size()) << "at " << where.toStdString();
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSameTree(e.at(i), a.at(i), where + QLatin1Char('/') + QString::number(i));
    } else {
        EXPECT_EQ(expected, actual)
            << "at " << where.toStdString() << ": " << expected.toString().toStdString() << " vs "
            << actual.toString().toStdString();
    }
}

QByteArray mustWrite(const QVariant& root, Format format)
{
    QString error;
    const QByteArray bytes = write(root, format, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

} // namespace

TEST(PropertyListTest, XmlRoundTripKeepsEveryValueAndItsType)
{
    const QVariantMap tree = sampleTree();
    const QByteArray xml = mustWrite(tree, Format::Xml);
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const ReadResult result = read(xml);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.format, Format::Xml);
    expectSameTree(tree, result.value);
}

TEST(PropertyListTest, BinaryRoundTripKeepsEveryValueAndItsType)
{
    const QVariantMap tree = sampleTree();
    const QByteArray binary = mustWrite(tree, Format::Binary);
    ASSERT_TRUE(binary.startsWith("bplist00"));
    const ReadResult result = read(binary);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.format, Format::Binary);
    expectSameTree(tree, result.value);
}

TEST(PropertyListTest, IntegersOfEveryWidthReadBackAsInteger)
{
    const QVariantList written{int(-5), uint(7), qint64(-9), quint64(1) << 62, short(3), 'A'};
    for (Format format : {Format::Xml, Format::Binary}) {
        const ReadResult result = read(mustWrite(written, format));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const QVariantList values = result.value.toList();
        ASSERT_EQ(values.size(), written.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values.at(i).typeId(), QMetaType::LongLong) << i;
            EXPECT_EQ(values.at(i).toLongLong(), written.at(i).toLongLong()) << i;
        }
    }
}

TEST(PropertyListTest, RealsWithWholeValuesStayReal)
{
    for (Format format : {Format::Xml, Format::Binary}) {
        const ReadResult result = read(mustWrite(QVariantList{2.0, 0.0, -1.0}, format));
        ASSERT_TRUE(result.ok());
        for (const QVariant& v : result.value.toList())
            EXPECT_EQ(v.typeId(), QMetaType::Double);
    }
}

// The platform writes unsigned 64-bit values; they read as quint64 and are
// written back the same, in both forms, and libplist reads them as such.
TEST(PropertyListTest, UnsignedIntegersAbove2To63RoundTrip)
{
    const quint64 largest = std::numeric_limits<quint64>::max();
    const QVariantList written{largest, quint64(1) << 63, qint64(-1),
                               std::numeric_limits<qint64>::min(), quint64(5)};
    for (Format format : {Format::Xml, Format::Binary}) {
        const QByteArray bytes = mustWrite(written, format);
        const ReadResult result = read(bytes);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const QVariantList values = result.value.toList();
        ASSERT_EQ(values.size(), written.size());
        EXPECT_EQ(values.at(0).typeId(), QMetaType::ULongLong);
        EXPECT_EQ(values.at(0).toULongLong(), largest);
        EXPECT_EQ(values.at(1).typeId(), QMetaType::ULongLong);
        EXPECT_EQ(values.at(1).toULongLong(), quint64(1) << 63);
        EXPECT_EQ(values.at(2), QVariant(qint64(-1)));
        EXPECT_EQ(values.at(3), QVariant(std::numeric_limits<qint64>::min()));
        EXPECT_EQ(values.at(4), QVariant(qint64(5))); // small values stay signed
        EXPECT_EQ(mustWrite(result.value, format), bytes);

        // libplist prints what it read: the unsigned value, and -1 as -1.
        plist_t root = nullptr;
        plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
        ASSERT_NE(root, nullptr);
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        const QByteArray text(xml, qsizetype(length));
        plist_to_xml_free(xml);
        plist_free(root);
        EXPECT_NE(text.indexOf("<integer>18446744073709551615</integer>"), -1) << text.constData();
        EXPECT_NE(text.indexOf("<integer>-1</integer>"), -1) << text.constData();
    }
    const ReadResult tooLarge = read(QByteArray("<plist><integer>18446744073709551616</integer></plist>"));
    EXPECT_FALSE(tooLarge.ok());
    const ReadResult hex = read(QByteArray("<plist><integer>0xFFFFFFFFFFFFFFFF</integer></plist>"));
    ASSERT_TRUE(hex.ok()) << hex.error.toStdString();
    EXPECT_EQ(hex.value.toULongLong(), largest);
}

// Documents written before are byte for byte what libplist wrote; our own
// writer keeps that layout, so saved files do not change for nothing.
TEST(PropertyListTest, XmlLayoutIsTheOneLibplistWrites)
{
    QVariantMap tree = sampleTree();
    // Base64 lines narrow with depth down to a floor.
    QVariantList nested;
    for (int depth = 10; depth >= 0; --depth)
        nested = QVariantList{QByteArray(100 + depth, char('a' + depth)), nested};
    tree.insert(QStringLiteral("Nested Data"), nested);
    tree.insert(QStringLiteral("Reals"), QVariantList{2.0, -0.0, 1e21, 5e-324, 0.25, 123456789.125,
                                                      std::numeric_limits<double>::infinity()});
    const QByteArray ours = mustWrite(tree, Format::Xml);

    // The same tree through libplist, by way of our binary form.
    const QByteArray binary = mustWrite(tree, Format::Binary);
    plist_t root = nullptr;
    plist_from_bin(binary.constData(), uint32_t(binary.size()), &root);
    ASSERT_NE(root, nullptr);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const QByteArray theirs(xml, qsizetype(length));
    plist_to_xml_free(xml);
    plist_free(root);
    EXPECT_EQ(QString::fromUtf8(ours).toStdString(), QString::fromUtf8(theirs).toStdString());
}

TEST(PropertyListTest, BinaryKeepsMillisecondsOfDates)
{
    const QDateTime when(QDate(2015, 6, 1), QTime(8, 0, 0, 250), Qt::UTC);
    const QDateTime before(QDate(1990, 6, 1), QTime(8, 0, 0, 750), Qt::UTC);
    const ReadResult result = read(mustWrite(QVariantList{when, before}, Format::Binary));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value.toList().at(0).toDateTime(), when);
    EXPECT_EQ(result.value.toList().at(1).toDateTime(), before);
}

TEST(PropertyListTest, DatesBeyondTheStorableRangeAreRefused)
{
    QString error;
    const QDateTime far(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_TRUE(
        write(QVariantMap{{QStringLiteral("When"), far}}, Format::Binary, &error).isEmpty());
    EXPECT_NE(error.indexOf(QStringLiteral("/When")), -1) << error.toStdString();
}

TEST(PropertyListTest, DatesComeBackInUtc)
{
    const QDateTime local(QDate(2020, 2, 2), QTime(10, 0), QTimeZone(3600));
    const ReadResult result = read(mustWrite(local, Format::Xml));
    ASSERT_TRUE(result.ok());
    const QDateTime back = result.value.toDateTime();
    EXPECT_EQ(back, local);
    EXPECT_EQ(back.timeSpec(), Qt::UTC);
}

TEST(PropertyListTest, UidsAreWrittenOnlyInBinary)
{
    const QVariantList withUid{uid(3)};
    const ReadResult result = read(mustWrite(withUid, Format::Binary));
    ASSERT_TRUE(result.ok());
    ASSERT_TRUE(isUid(result.value.toList().at(0)));
    EXPECT_EQ(result.value.toList().at(0).value<Uid>().value, 3u);

    QString error;
    EXPECT_TRUE(write(withUid, Format::Xml, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PropertyListTest, NullsAndEmptyValuesAreRefusedWithTheirPlace)
{
    QVariantMap root;
    root.insert(QStringLiteral("Items"),
                QVariantList{qint64(1), QVariantMap{{QStringLiteral("Name"), null()}}});
    QString error;
    EXPECT_TRUE(write(root, Format::Xml, &error).isEmpty());
    EXPECT_NE(error.indexOf(QStringLiteral("/Items/1/Name")), -1) << error.toStdString();

    EXPECT_TRUE(write(QVariant(), Format::Binary, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(
        write(QVariantList{QVariant::fromValue(QPointF(1, 2))}, Format::Xml, &error).isEmpty());
    EXPECT_NE(error.indexOf(QStringLiteral("QPointF")), -1) << error.toStdString();
}

TEST(PropertyListTest, StringsWithNulAreRefusedRatherThanCut)
{
    QString error;
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_TRUE(write(withNul, Format::Xml, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PropertyListTest, OldPlainTextFormCannotBeWritten)
{
    QString error;
    EXPECT_TRUE(write(QVariantMap(), Format::OpenStep, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PropertyListTest, StringListsAreWrittenAsArrays)
{
    const ReadResult result =
        read(mustWrite(QStringList{QStringLiteral("a"), QStringLiteral("b")}, Format::Xml));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value, QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(PropertyListTest, ReadsTheXmlThePlatformWrites)
{
    const ReadResult result =
        readFile(plenwick::test::dataPath(QStringLiteral("plist/doc-thread.plist")));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantMap root = result.value.toMap();
    EXPECT_EQ(root.value(QStringLiteral("Bundle Version")), QVariant(QStringLiteral("441")));
    EXPECT_EQ(root.value(QStringLiteral("Document Type")),
              QVariant(QStringLiteral("Business Card")));
    EXPECT_EQ(root.value(QStringLiteral("Page Count")), QVariant(qint64(2)));
    EXPECT_EQ(root.value(QStringLiteral("Scale")), QVariant(0.75));
    EXPECT_EQ(root.value(QStringLiteral("Printed")), QVariant(true));
    EXPECT_EQ(root.value(QStringLiteral("Saved")),
              QVariant(QDateTime(QDate(2011, 5, 17), QTime(9, 41, 0), Qt::UTC)));
    EXPECT_EQ(root.value(QStringLiteral("Thumbnail")).toByteArray(), QByteArray("ABCD"));
    const QVariantList components = root.value(QStringLiteral("Components")).toList();
    ASSERT_EQ(components.size(), 2);
    EXPECT_EQ(components.at(0).toMap().value(QStringLiteral("Class ID")),
              QVariant(QStringLiteral("Text")));
    EXPECT_EQ(components.at(1).toMap().value(QStringLiteral("Text")),
              QVariant(QStringLiteral("M\u00fcller & S\u00f6hne <GmbH>")));
}

TEST(PropertyListTest, RootKindCanBeRequired)
{
    const QByteArray array = mustWrite(QVariantList{qint64(1)}, Format::Xml);
    const ReadResult asDictionary = read(array, Root::Dictionary);
    EXPECT_FALSE(asDictionary.ok());
    EXPECT_FALSE(asDictionary.value.isValid());
    EXPECT_NE(asDictionary.error.indexOf(QStringLiteral("an array, not a dictionary")), -1)
        << asDictionary.error.toStdString();
    EXPECT_TRUE(read(array, Root::Array).ok());
    EXPECT_TRUE(read(array, Root::Any).ok());
    EXPECT_FALSE(read(mustWrite(QStringLiteral("text"), Format::Binary), Root::Array).ok());
}

TEST(PropertyListTest, FilesAreWrittenAndRead)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("settings.plist"));
    QString error;
    ASSERT_TRUE(writeFile(path, sampleTree(), Format::Xml, &error)) << error.toStdString();
    const ReadResult result = readFile(path, Root::Dictionary);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    expectSameTree(sampleTree(), result.value);
}

TEST(PropertyListTest, AFailedWriteLeavesTheOldFileUntouched)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("keep.plist"));
    ASSERT_TRUE(writeFile(path, QVariantMap{{QStringLiteral("Old"), true}}, Format::Binary));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QString error;
    EXPECT_FALSE(
        writeFile(path, QVariantMap{{QStringLiteral("New"), null()}}, Format::Binary, &error));
    EXPECT_NE(error.indexOf(QStringLiteral("keep.plist")), -1) << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(PropertyListTest, WritingIntoAMissingFolderFails)
{
    QString error;
    EXPECT_FALSE(writeFile(plenwick::test::tempPath(QStringLiteral("no/such/folder/x.plist")),
                           QVariantMap(), Format::Xml, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PropertyListTest, ReadingAMissingFileNamesIt)
{
    const ReadResult result = readFile(plenwick::test::tempPath(QStringLiteral("absent.plist")));
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.indexOf(QStringLiteral("absent.plist")), -1);
}

TEST(PropertyListTest, LibplistReadsWhatWeWrite)
{
    const QByteArray xml = mustWrite(sampleTree(), Format::Xml);
    const QByteArray binary = mustWrite(sampleTree(), Format::Binary);
    for (const QByteArray& bytes : {xml, binary}) {
        plist_t root = nullptr;
        plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(plist_get_node_type(root), PLIST_DICT);
        plist_t width = plist_dict_get_item(root, "Card Width");
        ASSERT_NE(width, nullptr);
        uint64_t value = 0;
        plist_get_uint_val(width, &value);
        EXPECT_EQ(value, 252u);
        plist_t name = plist_dict_get_item(root, "Name");
        ASSERT_NE(name, nullptr);
        char* text = nullptr;
        plist_get_string_val(name, &text);
        EXPECT_EQ(QString::fromUtf8(text), sampleTree().value(QStringLiteral("Name")).toString());
        std::free(text);
        plist_free(root);
    }
}

TEST(PropertyListTest, ByteOrderMarksAreAccepted)
{
    const QByteArray xml = mustWrite(QVariantMap{{QStringLiteral("A"), qint64(1)}}, Format::Xml);
    const ReadResult utf8 = read(QByteArray("\xEF\xBB\xBF") + xml);
    ASSERT_TRUE(utf8.ok()) << utf8.error.toStdString();
    EXPECT_EQ(utf8.value.toMap().value(QStringLiteral("A")), QVariant(qint64(1)));

    const QString text = QString::fromUtf8(xml);
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const ReadResult wide = read(utf16);
    ASSERT_TRUE(wide.ok()) << wide.error.toStdString();
    EXPECT_EQ(wide.format, Format::Xml);
    EXPECT_EQ(wide.value.toMap().value(QStringLiteral("A")), QVariant(qint64(1)));
}

// libplist reads and writes reals with the C library, which follows the
// locale: under a locale with a decimal comma, "2.5" must still be 2.5.
TEST(PropertyListTest, RealsIgnoreTheLocale)
{
    const QString localeDir = plenwick::test::tempPath(QStringLiteral("locales"));
    QDir().mkpath(localeDir);
    const QString command =
        QStringLiteral("localedef -i de_DE -f UTF-8 '%1/de_DE.UTF-8' >/dev/null 2>&1")
            .arg(localeDir);
    if (std::system(command.toLocal8Bit().constData()) != 0)
        GTEST_SKIP() << "localedef cannot build a German locale here";
    qputenv("LOCPATH", localeDir.toLocal8Bit());
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
    qunsetenv("LOCPATH");
    if (!german)
        GTEST_SKIP() << "the German locale cannot be loaded";
    const locale_t previous = uselocale(german);
    const QByteArray xml = write(QVariantList{2.5}, Format::Xml);
    const ReadResult result = read(QByteArray("<plist><array><real>0.25</real></array></plist>"));
    uselocale(previous);
    freelocale(german);

    EXPECT_NE(xml.indexOf("<real>2.5</real>"), -1) << xml.constData();
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.toList().value(0), QVariant(0.25));
}

// A tree written again with a cache of its records' XML comes out as a
// fresh write does, whatever changed in it since.
TEST(PropertyListTest, KeptRenderingsOfUnchangedDictionariesWriteTheSameDocument)
{
    const auto record = [](int n) {
        return QVariantMap{{QStringLiteral("Name"), QStringLiteral("record %1").arg(n)},
                           {QStringLiteral("Size"), n},
                           {QStringLiteral("Part"), QVariantMap{{QStringLiteral("Inner"), n}}}};
    };
    QVariantList records;
    for (int n = 0; n < 5; ++n)
        records << record(n);
    QVariantMap root{{QStringLiteral("Records"), QVariantList{QVariantMap{
                                                     {QStringLiteral("Layer"), records}}}}};
    // Records sit at depth 4: root, list, side, layer, record.
    XmlRenderCache cache{4};
    QString error;
    const auto fresh = [](const QVariantMap& tree) { return write(tree, Format::Xml); };
    ASSERT_EQ(XmlWriter::write(root, &error, &cache), fresh(root)) << error.toStdString();

    const struct
    {
        const char* name;
        std::function<void(QVariantList&)> change;
    } changes[] = {
        {"nothing", [](QVariantList&) {}},
        {"a value of one record", [](QVariantList& list) {
             QVariantMap changed = list[2].toMap();
             changed.insert(QStringLiteral("Size"), 99);
             list[2] = changed;
         }},
        {"a value nested in a record", [](QVariantList& list) {
             QVariantMap changed = list[1].toMap();
             QVariantMap part = changed.value(QStringLiteral("Part")).toMap();
             part.insert(QStringLiteral("Inner"), -1);
             changed.insert(QStringLiteral("Part"), part);
             list[1] = changed;
         }},
        {"a record with the same values made anew", [&](QVariantList& list) { list[0] = record(0); }},
        {"a record removed and one added", [&](QVariantList& list) {
             list.removeAt(3);
             list << record(7);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        QVariantMap side = root.value(QStringLiteral("Records")).toList().value(0).toMap();
        QVariantList layer = side.value(QStringLiteral("Layer")).toList();
        change.change(layer);
        side.insert(QStringLiteral("Layer"), layer);
        root.insert(QStringLiteral("Records"), QVariantList{side});
        EXPECT_EQ(XmlWriter::write(root, &error, &cache), fresh(root));
    }
    // A document that cannot be written leaves nothing behind to be taken
    // for the next one.
    QVariantMap broken = root;
    broken.insert(QStringLiteral("Empty"), QVariant());
    EXPECT_TRUE(XmlWriter::write(broken, &error, &cache).isEmpty());
    EXPECT_EQ(XmlWriter::write(root, &error, &cache), fresh(root));
}
