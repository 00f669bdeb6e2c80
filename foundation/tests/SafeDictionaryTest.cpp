#include "foundation/Base64.h"
#include "foundation/SafeDictionary.h"
#include "foundation/tests/BindingTestSupport.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using bindingtest::LogCapture;

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

QByteArray plist(const QByteArray& body)
{
    return kHeader + "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

std::optional<QVariantMap> readBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return SafeDictionary::dictionaryWithDevice(buffer, QStringLiteral("test.plist"));
}

QString writeTemp(const QByteArray& bytes)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("album.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

int countContaining(const QStringList& lines, const QString& text)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

TEST(SafeDictionary, UnknownValueElementLosesOnlyItsEntryWithOneLogLine)
{
    LogCapture log;
    const auto dict = SafeDictionary::initSafeWithContentsOfFile(writeTemp(plist(
        "<dict><key>A</key><string>a</string>"
        "<key>Odd</key><custom>x</custom>"
        "<key>B</key><integer>2</integer></dict>")));
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, (QVariantMap{{"A", "a"}, {"B", qint64(2)}}));
    EXPECT_EQ(log.messages.size(), 1);
    EXPECT_EQ(countContaining(log.messages,
                              QStringLiteral("Could not read value of type custom for key Odd")),
              1);
}

TEST(SafeDictionary, StrayElementInKeyPositionLosesThatPairOnly)
{
    LogCapture log;
    const auto dict = readBytes(plist("<dict><key>A</key><true/>"
                                      "<string>stray</string><string>lost</string>"
                                      "<key>B</key><false/>"
                                      "<key>C</key><real>2.5</real>"
                                      "<key>Unpaired</key></dict>"));
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, (QVariantMap{{"A", true}, {"B", false}, {"C", 2.5}}));
    EXPECT_EQ(countContaining(log.messages, QStringLiteral("Dictionary key is not found: string")),
              1);
}

TEST(SafeDictionary, DocumentsWithoutExactlyOneTopLevelDictionaryGiveNothing)
{
    struct Case
    {
        QByteArray bytes;
        QString logged;
    };
    const Case cases[] = {
        {plist("<dict/><dict><key>A</key><string>a</string></dict>"),
         QStringLiteral("Malformed plist at  test.plist. It has 2 top level dictionaries.")},
        {plist("<array/>"), QStringLiteral("It has 0 top level dictionaries.")},
        {kHeader + "<other><dict/></other>", QStringLiteral("It has 0 top level dictionaries.")},
        {plist("<dict><key>A</key><string>a</dict>"), QStringLiteral("test.plist: line")},
        {QByteArray("not xml at all"), QStringLiteral("test.plist: line")},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(readBytes(c.bytes)) << c.bytes.toStdString();
        EXPECT_EQ(countContaining(log.messages, c.logged), 1) << c.bytes.toStdString();
    }
}

TEST(SafeDictionary, ValuesOfEveryElement)
{
    const auto dict = readBytes(plist(
        "<dict>"
        "<key>iso</key><date>2009-03-01T12:00:00Z</date>"
        "<key>older</key><date>2009-03-01 13:30:00 +0130</date>"
        "<key>badDate</key><date>yesterday</date>"
        "<key>big</key><integer>1099511627776</integer>"
        "<key>negative</key><integer> -42</integer>"
        "<key>huge</key><integer>99999999999999999999</integer>"
        "<key>prefix</key><integer>12abc</integer>"
        "<key>garbage</key><integer>abc</integer>"
        "<key>real</key><real>-1.5e3</real>"
        "<key>data</key><data>\n\tTWFu\n\tTWE=\n</data>"
        "<key>text</key><string>a &amp; b</string>"
        "<key>list</key><array><integer>1</integer><date>never</date>"
        "<dict><key>x</key><string>y</string></dict><unknown/></array>"
        "<key>dup</key><string>first</string><key>dup</key><string>second</string>"
        "</dict>"));
    ASSERT_TRUE(dict);
    const QDateTime noon(QDate(2009, 3, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(dict->value("iso").toDateTime(), noon);
    EXPECT_EQ(dict->value("older").toDateTime(), noon);
    EXPECT_FALSE(dict->contains("badDate"));
    EXPECT_EQ(dict->value("big").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(dict->value("big").toLongLong(), qint64(1) << 40);
    EXPECT_EQ(dict->value("negative").toLongLong(), -42);
    EXPECT_EQ(dict->value("huge").toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(dict->value("prefix").toLongLong(), 12);
    EXPECT_EQ(dict->value("garbage").toLongLong(), 0);
    EXPECT_EQ(dict->value("real").metaType().id(), QMetaType::Double);
    EXPECT_EQ(dict->value("real").toDouble(), -1500.0);
    EXPECT_EQ(dict->value("data").toByteArray(), QByteArray("ManMa"));
    EXPECT_EQ(dict->value("text").toString(), QStringLiteral("a & b"));
    EXPECT_EQ(dict->value("list").toList(),
              (QVariantList{qint64(1), QVariantMap{{"x", "y"}}}));
    EXPECT_EQ(dict->value("dup").toString(), QStringLiteral("second"));
}

TEST(SafeDictionary, ReadsWhatTheStrictWriterWrites)
{
    const QVariantMap original{
        {"Master Image List",
         QVariantMap{{"12", QVariantMap{{"ImagePath", "/p/a.jpg"}, {"Rating", qint64(5)}}}}},
        {"Application Version", "9.6"},
        {"flags", QVariantList{true, false, 0.25, qint64(-7)}},
        {"blob", QByteArray(300, '\x7f')},
        {"when", QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58), QTimeZone::utc())},
        {"empty", QVariantMap()},
    };
    const QString path = plenwick::test::tempPath(QStringLiteral("written.plist"));
    QString error;
    ASSERT_TRUE(platform::plist::writeFile(path, original, platform::plist::Format::Xml, &error))
        << error.toStdString();
    const auto dict = SafeDictionary::initSafeWithContentsOfURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, original);
}

TEST(SafeDictionary, HostileDocumentsAreRefused)
{
    QByteArray deep = "<dict><key>k</key>";
    for (int i = 0; i < SafeDictionary::kMaxDepth + 5; ++i)
        deep += "<array>";
    for (int i = 0; i < SafeDictionary::kMaxDepth + 5; ++i)
        deep += "</array>";
    deep += "</dict>";
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">]>\n"
        "<plist><dict><key>A</key><string>&a;&a;</string></dict></plist>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>\n"
        "<plist><dict><key>A</key><string>&ext;</string></dict></plist>",
        plist(deep),
    };
    for (const QByteArray& bytes : cases) {
        LogCapture log;
        EXPECT_FALSE(readBytes(bytes)) << bytes.left(80).toStdString();
        EXPECT_FALSE(log.messages.isEmpty());
    }
    // Just inside the bound still reads.
    QByteArray nested;
    for (int i = 0; i < SafeDictionary::kMaxDepth - 1; ++i)
        nested += "<array>";
    for (int i = 0; i < SafeDictionary::kMaxDepth - 1; ++i)
        nested += "</array>";
    EXPECT_TRUE(readBytes(plist("<dict><key>k</key>" + nested + "</dict>")));
}

TEST(SafeDictionary, MissingOrNonLocalSourcesGiveNothing)
{
    LogCapture log;
    EXPECT_FALSE(SafeDictionary::initSafeWithContentsOfFile(QString()));
    EXPECT_FALSE(SafeDictionary::initSafeWithContentsOfFile(
        plenwick::test::tempPath(QStringLiteral("missing.xml"))));
    EXPECT_FALSE(SafeDictionary::initSafeWithContentsOfURL(QUrl("https://example.com/a.plist")));
    EXPECT_EQ(log.messages.size(), 2);
}

TEST(Base64, DecodesByTheLenientRules)
{
    struct Case
    {
        const char* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"TW\nFu", "Man"},           // a line break inside a group
        {" T W F u T W F u ", "ManMan"},
        {"TWE=", "Ma"},              // padding completes the group
        {"TWE", ""},                 // an incomplete last group is dropped
        {"TWFuTQ", "Man"},
        {"TQ==", "M"},
        {"TQ=garbage", "M"},         // "=" ends the input
        {"T===", QByteArray(1, char(0x4c))},
        {"TWFu=TWFu", "Man"},        // "=" at a group's first place stops
        {"", ""},
        {"*!TWFu?", "Man"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64::dataWithBase64EncodedString(QString::fromLatin1(c.text)), c.bytes)
            << c.text;
    EXPECT_TRUE(Base64::initWithBase64EncodedString(QStringLiteral("TWFu\u00e9")).isEmpty());
    EXPECT_TRUE(Base64::initWithBase64EncodedString(QString()).isEmpty());
}

TEST(Base64, EncodesStandardBase64ThatDecodesBack)
{
    EXPECT_EQ(Base64::base64Encoding(""), QByteArray());
    EXPECT_EQ(Base64::base64Encoding("f"), QByteArray("Zg=="));
    EXPECT_EQ(Base64::base64Encoding("fo"), QByteArray("Zm8="));
    EXPECT_EQ(Base64::base64Encoding("foo"), QByteArray("Zm9v"));
    QRandomGenerator random(7);
    for (int size : {1, 2, 3, 57, 100, 1000}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        const QByteArray text = Base64::base64Encoding(bytes);
        EXPECT_FALSE(text.contains('\n'));
        EXPECT_EQ(QByteArray::fromBase64(text, QByteArray::AbortOnBase64DecodingErrors), bytes);
        EXPECT_EQ(Base64::initWithBase64EncodedString(QString::fromLatin1(text)), bytes);
    }
}

} // namespace
