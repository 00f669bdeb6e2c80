// Damaged and hostile property lists: every one gives a clear error and no
// value, and none crashes or hangs.

#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::plist;

namespace {

// A binary property list assembled object by object, as the format
// describes it: header, objects, offset table, trailer.
struct BinaryList
{
    // An object's position here is the number by which other objects refer to it.
    QList<QByteArray> objects;
    quint64 top = 0;
    // Goes into the trailer only. The objects must already hold their references in this width,
    // most significant byte first.
    int refSize = 1;

    QByteArray bytes() const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& object : objects) {
            // Taken before the object is appended, so the first offset is 8, just past the header.
            offsets.append(quint64(out.size()));
            out.append(object);
        }
        const quint64 tableAt = quint64(out.size());
        for (quint64 offset : offsets) {
            // Offsets take two bytes, high byte first, so every object has to start below 65536.
            // Offset 300 is written as 01 2C.
            out.append(char(offset >> 8));
            out.append(char(offset & 0xFF));
        }
        QByteArray trailer(32, '\0');
        trailer[6] = 2; // offset size
        trailer[7] = char(refSize);
        // Writes an eight-byte number, most significant byte first, as the trailer's last three
        // fields need.
        const auto put = [&](int at, quint64 value) {
            for (int i = 0; i < 8; ++i)
                trailer[at + i] = char((value >> (8 * (7 - i))) & 0xFF);
        };
        put(8, quint64(objects.size()));
        put(16, top);
        put(24, tableAt);
        return out + trailer;
    }
};

// The low half of the marker is the power of two of the byte count: 0x10 means one byte, 0x14
// sixteen.
QByteArray integerObject(quint8 value)
{
    return QByteArray("\x10", 1) + char(value);
}

// The low half of the marker is the length, so "Name" starts with 0x54. It holds at most 14,
// because 15 announces a separate length object.
QByteArray stringObject(const QByteArray& ascii)
{
    return QByteArray(1, char(0x50 | ascii.size())) + ascii;
}

// One byte for each reference, which fits the default refSize, and at most 14 elements for the
// same reason as in stringObject.
QByteArray arrayObject(const QList<int>& refs)
{
    QByteArray out(1, char(0xA0 | refs.size()));
    for (int ref : refs)
        out.append(char(ref));
    return out;
}

// All key references come first, then all values: keys {1, 2} with values {3, 4} give D2 01 02 03
// 04. The marker counts the keys alone, so both lists need the same length.
QByteArray dictObject(const QList<int>& keys, const QList<int>& values)
{
    QByteArray out(1, char(0xD0 | keys.size()));
    for (int ref : keys)
        out.append(char(ref));
    for (int ref : values)
        out.append(char(ref));
    return out;
}

// The body starts on the third line of the document.
QByteArray xmlPlist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// Expects a failure whose message contains `needle` (when given).
void expectRejected(const QByteArray& bytes, const char* needle = nullptr)
{
    // A rejected input must leave all three signs together: not ok, an invalid value and a
    // message. The needle ties the failure to its expected cause, so that another error does not
    // pass for it.
    const ReadResult result = read(bytes);
    EXPECT_FALSE(result.ok()) << "accepted: " << bytes.left(200).constData();
    EXPECT_FALSE(result.value.isValid());
    EXPECT_FALSE(result.error.isEmpty());
    if (needle) {
        EXPECT_NE(result.error.indexOf(QLatin1String(needle)), -1) << result.error.toStdString();
    }
}

} // namespace

TEST(PropertyListHostileTest, EmptyInputIsAnError)
{
    expectRejected(QByteArray(), "empty");
    expectRejected(QByteArray("   \n "), "empty");
}

TEST(PropertyListHostileTest, MalformedXmlIsRejected)
{
    expectRejected(xmlPlist("<dict><key>a</key><string>x</string>"));
    expectRejected(xmlPlist("<array></dict>"), "</dict>");
    expectRejected("<?xml version=\"1.0\"?><plist><string>unclosed</plist>");
    // The first 60 bytes end exactly after the opening plist tag, so the document stops before any
    // value.
    expectRejected(xmlPlist("<dict><key>a</key><string>x</string></dict>").left(60));
    expectRejected(xmlPlist("<array><string>a</string><string>b</strin></array>"));
}

TEST(PropertyListHostileTest, EntityDeclarationsAreRejected)
{
    // The "billion laughs": ten nested entities of ten references each.
    QByteArray doctype = "<!DOCTYPE plist [\n<!ENTITY lol \"lol\">\n";
    // lol1 refers to lol ten times, lol2 to lol1 ten times and so on, so expanding lol9 would give
    // 10^9 copies of "lol".
    for (int i = 1; i < 10; ++i) {
        doctype += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doctype += "&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";";
        doctype += "\">\n";
    }
    doctype += "]>\n";
    expectRejected("<?xml version=\"1.0\"?>\n" + doctype + "<plist><string>&lol9;</string></plist>",
                   "entity");
    // Without a declaration only XML's predefined entities have a meaning. Character references
    // must also name a character XML allows, which neither 0 nor the surrogate D800 is.
    expectRejected(xmlPlist("<string>&custom;</string>"), "&custom;");
    expectRejected(xmlPlist("<string>&#0;</string>"));
    expectRejected(xmlPlist("<string>&#xD800;</string>"));
    expectRejected(xmlPlist("<string>AT&T</string>"));
}

// A comment ends at the first "--", which must be its "-->" (so "<!-->"
// only opens one); every mix of comments, character sections and entities
// in a string reads as the checking pass took it, or fails with a message.
TEST(PropertyListHostileTest, CommentsEndWhereXmlSaysInEveryPass)
{
    // The comment is "<!-->&-->" with the text ">&", so its ampersand is no entity and the error
    // left is the unclosed dictionary.
    expectRejected("<dict><key><!-->&--></key>", "the document ends");
    expectRejected("<plist version=\"1.0\"><string><!-->&x</string></plist>", "comment");
    expectRejected(xmlPlist("<string><!-- a -- b --></string>"), "--");
    // The first "--" after the opening is followed by another dash instead of ">", so "--->" does
    // not end a comment.
    expectRejected(xmlPlist("<string>a<!--- x ---></string>"), "--");
    expectRejected(xmlPlist("<string><!--></string>"), "comment is not closed");
    expectRejected(xmlPlist("<string><![CDATA[x]]</string>"), "character section");
    expectRejected(xmlPlist("<!-- x -- y -->\n<true/>"), "--");

    const struct
    {
        QByteArray xml;
        // A null string marks an input that must fail; an empty but non-null one would be an
        // expected value.
        QString text;
    } read[] = {
        {"<plist version=\"1.0\"><string><!-->&-->x</string></plist>", QStringLiteral("x")},
        {xmlPlist("<string>a<!---->b</string>"), QStringLiteral("ab")},
        {xmlPlist("<string><!--<![CDATA[-->&amp;<![CDATA[<!--&]]></string>"),
         QStringLiteral("&<!--&")},
        {xmlPlist("<string><![CDATA[]]>&lt;<!-- ]]> -->&#x41;</string>"), QStringLiteral("<A")},
        {xmlPlist("<dict><key><!-->&;--->k</key><string/></dict>"), QString()},
    };
    for (const auto& c : read) {
        // Qualified because the array named read hides the function here.
        const ReadResult result = platform::plist::read(c.xml);
        if (c.text.isNull()) {
            EXPECT_FALSE(result.ok()) << c.xml.constData();
            continue;
        }
        ASSERT_TRUE(result.ok()) << c.xml.constData() << ": " << result.error.toStdString();
        EXPECT_EQ(result.value.toString(), c.text) << c.xml.constData();
    }
}

TEST(PropertyListHostileTest, AbsurdXmlNestingIsRejectedWithoutCrashing)
{
    // Far beyond kMaxDepth. The second input never closes its arrays, so the depth has to be
    // noticed on the way in, before any closing tag is met.
    const int depth = 100000;
    const QByteArray deep =
        QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
    expectRejected(xmlPlist(deep), "deeper");
    const QByteArray open = QByteArray("<array>").repeated(depth);
    expectRejected(xmlPlist(open), "deeper");
}

TEST(PropertyListHostileTest, NestingUpToTheLimitIsRead)
{
    // Exactly kMaxDepth arrays are read and one more is refused, so the limit is inclusive and the
    // plist element does not count towards it.
    const QByteArray deep =
        QByteArray("<array>").repeated(kMaxDepth) + QByteArray("</array>").repeated(kMaxDepth);
    const ReadResult result = read(xmlPlist(deep));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QByteArray tooDeep = "<array>" + deep + "</array>";
    expectRejected(xmlPlist(tooDeep), "deeper");
}

TEST(PropertyListHostileTest, NumbersMustBeWhatTheySpell)
{
    expectRejected(xmlPlist("<integer>5x</integer>"), "'5x'");
    expectRejected(xmlPlist("<integer>010</integer>"));
    // Unsigned values reach 2^64 - 1, negative ones -2^63.
    expectRejected(xmlPlist("<integer>18446744073709551616</integer>"), "64 bits");
    // One below the smallest signed 64-bit value, which itself is read further down.
    expectRejected(xmlPlist("<integer>-9223372036854775809</integer>"), "64 bits");
    expectRejected(xmlPlist("<integer></integer>"));
    expectRejected(xmlPlist("<integer/>"));
    expectRejected(xmlPlist("<real>2,5</real>"), "real");
    expectRejected(xmlPlist("<real>0x1p3</real>"));
    expectRejected(xmlPlist("<real/>"));
    // Finite spellings too large for a double would read as infinities.
    expectRejected(xmlPlist("<real>1e309</real>"), "real");
    // The largest finite double is about 1.797e308, so this is just beyond it.
    expectRejected(xmlPlist("<real>-1.8e308</real>"), "real");

    // Blanks around a number and hexadecimal integers are accepted, and so is an infinity that is
    // spelled out, unlike one reached by overflow.
    const ReadResult fine =
        read(xmlPlist("<array><integer> -42 </integer><integer>0x1F</integer>"
                      "<integer>-9223372036854775808</integer><real>-1.5e3</real>"
                      "<real>+infinity</real><real>.5</real><real>1e308</real></array>"));
    ASSERT_TRUE(fine.ok()) << fine.error.toStdString();
    const QVariantList values = fine.value.toList();
    EXPECT_EQ(values.at(0), QVariant(qint64(-42)));
    EXPECT_EQ(values.at(1), QVariant(qint64(31)));
    EXPECT_EQ(values.at(2), QVariant(std::numeric_limits<qint64>::min()));
    EXPECT_EQ(values.at(3), QVariant(-1500.0));
    EXPECT_EQ(values.at(4), QVariant(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(values.at(5), QVariant(0.5));
    EXPECT_EQ(values.at(6), QVariant(1e308));
}

TEST(PropertyListHostileTest, DatesAndDataMustBeWellFormed)
{
    expectRejected(xmlPlist("<date>garbage</date>"), "date");
    // It has the right shape, but February has no 30th day, so matching the pattern is not enough.
    expectRejected(xmlPlist("<date>2009-02-30T12:00:00Z</date>"), "not a valid date");
    expectRejected(xmlPlist("<date>2009-03-01T12:00:00+01:00</date>"));
    expectRejected(xmlPlist("<date>2100-01-01T00:00:00Z</date>"), "range");
    // Base64 comes in groups of four: "QUJD" is "ABC", and three characters leave the group
    // unfinished. Padding ends the data, so nothing may follow "QQ==".
    expectRejected(xmlPlist("<data>QUJ</data>"), "Base64");
    expectRejected(xmlPlist("<data>QU!D</data>"), "Base64");
    expectRejected(xmlPlist("<data>QQ==QUJD</data>"), "Base64");
}

TEST(PropertyListHostileTest, DictionariesMustPairKeysWithValues)
{
    expectRejected(xmlPlist("<dict><key>Lonely</key></dict>"), "'Lonely'");
    // The second key stands where the value of 'a' belongs, and the message must name the key left
    // without one.
    expectRejected(xmlPlist("<dict><key>a</key><key>b</key><true/></dict>"), "'a'");
    expectRejected(xmlPlist("<dict><string>a</string><true/></dict>"), "<key>");
    expectRejected(xmlPlist("<array><key>a</key></array>"), "<key>");
}

TEST(PropertyListHostileTest, OnlyOneRootIsAccepted)
{
    expectRejected(xmlPlist("<string>a</string><string>b</string>"), "more than one");
    expectRejected("<plist><true/></plist><plist><true/></plist>");
    expectRejected("<plist><true/></plist>trailing words", "outside");
}

TEST(PropertyListHostileTest, StrayTextAndUnknownElementsAreRejected)
{
    expectRejected(xmlPlist("<array>junk<true/></array>"), "text");
    expectRejected(xmlPlist("<true>yes</true>"), "empty");
    expectRejected(xmlPlist("<uid>5</uid>"), "<uid>");
    expectRejected(xmlPlist("<string>a<b/>c</string>"));
    expectRejected(xmlPlist("<plist><true/></plist>"), "inside");
}

TEST(PropertyListHostileTest, InvalidUtf8IsRejected)
{
    // E9 opens a three-byte sequence in UTF-8, but "<" follows. The next input puts the same byte
    // in the brace syntax, which must be checked as well.
    expectRejected(xmlPlist("<string>caf\xe9</string>"), "UTF-8");
    expectRejected(QByteArray("{ a = \"caf\xe9\"; }"), "UTF-8");
}

TEST(PropertyListHostileTest, ErrorsNameTheLine)
{
    const ReadResult result =
        read(QByteArray("<plist>\n<dict>\n<key>a</key>\n<integer>x</integer>\n</dict>\n</plist>"));
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("line 4:"))) << result.error.toStdString();
}

TEST(PropertyListHostileTest, OversizedFilesAreRefusedBeforeParsing)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("huge.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is enough for refusal.
    ASSERT_TRUE(file.resize(kMaxInputBytes + 1)); // sparse: no disk space used
    file.close();
    const ReadResult result = readFile(path);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.indexOf(QStringLiteral("MiB")), -1) << result.error.toStdString();
}

TEST(PropertyListHostileTest, HandBuiltBinaryListIsRead)
{
    BinaryList list;
    // Object 0 is the root. Its keys are objects 1 and 2 and its values 3 and 4, so "Size" (2)
    // goes with 42 (4).
    list.objects = {dictObject({1, 2}, {3, 4}), stringObject("Name"), stringObject("Size"),
                    stringObject("Card"), integerObject(42)};
    const ReadResult result = read(list.bytes());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value.toMap().value(QStringLiteral("Name")), QVariant(QStringLiteral("Card")));
    EXPECT_EQ(result.value.toMap().value(QStringLiteral("Size")), QVariant(qint64(42)));
}

TEST(PropertyListHostileTest, BinaryCyclesAreRejected)
{
    BinaryList list;
    // Object 0 holds object 1, which holds object 0 again. Each reference is in range, so only
    // following them shows the loop.
    list.objects = {arrayObject({1}), arrayObject({0})};
    expectRejected(list.bytes(), "contains itself");
}

TEST(PropertyListHostileTest, BinaryReferencesOutOfRangeAreRejected)
{
    BinaryList list;
    list.objects = {arrayObject({1, 7}), integerObject(1)};
    expectRejected(list.bytes(), "reference");
    // The bad reference 7 is still in the list, but the root number is checked first, so the
    // message is about the trailer.
    list.top = 9;
    expectRejected(list.bytes(), "trailer");
}

TEST(PropertyListHostileTest, TruncatedBinaryListsAreRejected)
{
    BinaryList list;
    list.objects = {arrayObject({1, 2}), stringObject("abc"), integerObject(5)};
    const QByteArray good = list.bytes();
    // Shows that the uncut list is readable, so the failures below come from the cuts.
    ASSERT_TRUE(read(good).ok());
    for (qsizetype cut = 1; cut <= good.size() - 6; ++cut) // keep "bplist"
        expectRejected(good.left(good.size() - cut));
    expectRejected(QByteArray("bplist00"));
    // A string claiming more characters than there are.
    list.objects[1] = QByteArray("\x5E", 1) + "abc";
    // 0x5E claims 14 characters. The string's text starts at byte 12 and would run to byte 25,
    // across the offset table at byte 17; the file does hold that many bytes, so checking against
    // its end alone would not catch this.
    expectRejected(list.bytes());
}

TEST(PropertyListHostileTest, DeepBinaryNestingIsRejected)
{
    BinaryList list;
    const int depth = 5000;
    // References up to 5000 do not fit in one byte, so the arrays are built here by hand instead
    // of with arrayObject. Three bytes each keep all offsets within the table's two bytes.
    list.refSize = 2;
    for (int i = 0; i < depth; ++i) {
        QByteArray array("\xA1", 1);
        array.append(char((i + 1) >> 8));
        array.append(char((i + 1) & 0xFF));
        list.objects.append(array);
    }
    list.objects.append(integerObject(1));
    expectRejected(list.bytes(), "deeper");
}

TEST(PropertyListHostileTest, BinaryListsThatExpandExponentiallyAreRejected)
{
    // Each array holds the next one twice: 40 small objects, 2^40 values.
    BinaryList list;
    // Few enough levels to stay clear of the depth limit, so the refusal has to come from counting
    // the values. The whole list is only 244 bytes.
    const int levels = 40;
    for (int i = 0; i < levels; ++i)
        list.objects.append(arrayObject({i + 1, i + 1}));
    list.objects.append(integerObject(7));
    expectRejected(list.bytes(), "expands");
}

TEST(PropertyListHostileTest, SharedBinaryObjectsWithinBoundsAreRead)
{
    BinaryList list;
    // The inner array is used three times and the string six. Sharing is allowed as long as the
    // expanded result stays small, and each use yields a full copy of the value.
    list.objects = {arrayObject({1, 1, 1}), arrayObject({2, 2}), stringObject("x")};
    const ReadResult result = read(list.bytes());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantList inner{QStringLiteral("x"), QStringLiteral("x")};
    EXPECT_EQ(result.value, QVariant(QVariantList{inner, inner, inner}));
}

TEST(PropertyListHostileTest, BinaryKeysMustBeStrings)
{
    BinaryList list;
    // The single reference serves as key and value; the integer would do as a value but not as a
    // key.
    list.objects = {dictObject({1}, {1}), integerObject(3)};
    expectRejected(list.bytes(), "key");
}

TEST(PropertyListHostileTest, BinaryObjectsWithoutAValueTypeAreRejected)
{
    BinaryList list;
    // A zero byte is the format's null object, which is refused even though the reference to it is
    // in range.
    list.objects = {arrayObject({1}), QByteArray(1, '\0')};
    expectRejected(list.bytes(), "null");
    list.objects[1] = QByteArray("\xC0", 1); // an empty set
    expectRejected(list.bytes(), "set");
    list.objects[1] = QByteArray("\x70", 1);
    expectRejected(list.bytes(), "unknown");
}

TEST(PropertyListHostileTest, BinaryIntegersBeyond64BitsAreRejected)
{
    BinaryList list;
    QByteArray wide("\x14", 1);
    // The 1 is the eighth of sixteen bytes, with eight more after it, so the number is 2^64, one
    // more than an unsigned 64-bit value can hold.
    wide.append(QByteArray(7, '\0') + '\x01' + QByteArray(8, '\0'));
    list.objects = {wide};
    expectRejected(list.bytes(), "64 bits");

    // 2^63 - 1 written in 16 bytes, as some writers do for unsigned values.
    QByteArray fits("\x14", 1);
    fits.append(QByteArray(8, '\0') + '\x7f' + QByteArray(7, '\xff'));
    list.objects = {fits};
    const ReadResult result = read(list.bytes());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value, QVariant(std::numeric_limits<qint64>::max()));
}

TEST(PropertyListHostileTest, BinaryStringsMustBeValidText)
{
    BinaryList list;
    list.objects = {QByteArray("\x61\xD8\x00", 3)}; // a lone high surrogate
    expectRejected(list.bytes(), "surrogate");
    // The literal is split so that the "a" is not taken as another hexadecimal digit of the
    // escape. The marker announces two characters, "a" and a zero byte.
    list.objects = {QByteArray("\x52"
                               "a\0",
                               3)};
    expectRejected(list.bytes(), "NUL");
    list.objects = {QByteArray("\x62\x00\x41\xD8\x3D\xDE\x00", 7)}; // "A😀" in UTF-16
    // The count is in UTF-16 units, not characters: 0041 for the letter and the pair D83D DE00 for
    // U+1F600 make three.
    list.objects[0][0] = char(0x63);
    const ReadResult result = read(list.bytes());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value, QVariant(QStringLiteral("A\U0001F600")));
}

TEST(PropertyListHostileTest, RandomDamageNeverCrashes)
{
    QVariantMap tree;
    tree.insert(QStringLiteral("List"), QVariantList{qint64(1), QStringLiteral("two"), 3.0, true});
    tree.insert(QStringLiteral("Data"), QByteArray(40, 'x'));
    tree.insert(QStringLiteral("Nested"),
                QVariantMap{{QStringLiteral("k"), QVariantList{QVariantMap()}}});
    for (Format format : {Format::Binary, Format::Xml}) {
        const QByteArray good = write(tree, format);
        // A fixed seed makes every run do the same damage, so a failure can be repeated.
        quint32 seed = 12345;
        for (int round = 0; round < 2000; ++round) {
            QByteArray damaged = good;
            for (int flips = 0; flips < 3; ++flips) {
                seed = seed * 1664525u + 1013904223u;
                // The top byte of the generator gives the new value, as its low bits repeat after
                // short periods. A draw can hit the same place twice or write the byte already
                // there.
                damaged[qsizetype(seed % quint32(damaged.size()))] = char(seed >> 24);
            }
            const ReadResult result = read(damaged);
            // Some damage still leaves a readable list, so success is allowed; what must hold is
            // that a value is present exactly when the read succeeded.
            EXPECT_EQ(result.ok(), result.value.isValid());
        }
    }
}

TEST(PropertyListHostileTest, DuplicateBinaryKeysKeepTheLastValue)
{
    BinaryList list;
    // Both key references point to the same string, with the values 1 and then 2, so the later
    // pair replaces the earlier and no error is raised.
    list.objects = {dictObject({1, 1}, {2, 3}), stringObject("Key"), integerObject(1),
                    integerObject(2)};
    const ReadResult result = read(list.bytes());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.value, QVariant(QVariantMap{{QStringLiteral("Key"), qint64(2)}}));
}
