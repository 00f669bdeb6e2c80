// The old plain-text property-list form, read by our own parser.

#include "platform/plist/PropertyList.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::plist;

namespace {

QVariant mustRead(const QByteArray& text)
{
    const ReadResult result = read(text);
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.format, Format::OpenStep);
    return result.value;
}

QString errorOf(const QByteArray& text)
{
    const ReadResult result = read(text);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.value.isValid());
    return result.error;
}

} // namespace

TEST(PropertyListOpenStepTest, ReadsDictionariesArraysStringsAndData)
{
    const QVariant value =
        mustRead("// a document of an older version\n"
                 "{\n"
                 "    \"Document Type\" = \"Business Card\";\n"
                 "    Version = 1.5;\n"
                 "    Pages = ( front, \"back side\", );\n"
                 "    Thumbnail = <0fbd77 1F>;\n"
                 "    /* nested */ Inner = { Empty = (); None = {}; Nothing = <>; };\n"
                 "}\n");
    const QVariantMap root = value.toMap();
    EXPECT_EQ(root.value(QStringLiteral("Document Type")),
              QVariant(QStringLiteral("Business Card")));
    // The form has no numbers: everything bare is a string.
    EXPECT_EQ(root.value(QStringLiteral("Version")), QVariant(QStringLiteral("1.5")));
    EXPECT_EQ(root.value(QStringLiteral("Pages")),
              QVariant(QVariantList{QStringLiteral("front"), QStringLiteral("back side")}));
    EXPECT_EQ(root.value(QStringLiteral("Thumbnail")).toByteArray(),
              QByteArray("\x0f\xbd\x77\x1f"));
    const QVariantMap inner = root.value(QStringLiteral("Inner")).toMap();
    EXPECT_EQ(inner.value(QStringLiteral("Empty")), QVariant(QVariantList()));
    EXPECT_EQ(inner.value(QStringLiteral("None")), QVariant(QVariantMap()));
    EXPECT_EQ(inner.value(QStringLiteral("Nothing")).typeId(), QMetaType::QByteArray);
}

TEST(PropertyListOpenStepTest, QuotedStringsUnderstandEscapes)
{
    const QVariant value =
        mustRead(R"(( "tab\tquote\"back\\slash", 'single "q"', "\U00e9\101\n", "a\
b" ))");
    const QVariantList list = value.toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(0), QVariant(QStringLiteral("tab\tquote\"back\\slash")));
    EXPECT_EQ(list.at(1), QVariant(QStringLiteral("single \"q\"")));
    EXPECT_EQ(list.at(2), QVariant(QStringLiteral("\u00e9A\n")));
    EXPECT_EQ(list.at(3), QVariant(QStringLiteral("a\nb")));
}

TEST(PropertyListOpenStepTest, ReadsUnicodeText)
{
    EXPECT_EQ(mustRead("{ Name = \"M\xc3\xbcller \xf0\x9f\x98\x80\"; }")
                  .toMap()
                  .value(QStringLiteral("Name")),
              QVariant(QStringLiteral("M\u00fcller \U0001F600")));
}

TEST(PropertyListOpenStepTest, ReadsTheBracelessFormOfStringsFiles)
{
    const QVariant value =
        mustRead("\"Hello\" = \"Hallo\";\n/* comment */\nBye = \"Tsch\xc3\xbcss\";\nAlone;\n");
    const QVariantMap map = value.toMap();
    EXPECT_EQ(map.value(QStringLiteral("Hello")), QVariant(QStringLiteral("Hallo")));
    EXPECT_EQ(map.value(QStringLiteral("Bye")), QVariant(QStringLiteral("Tsch\u00fcss")));
    EXPECT_EQ(map.value(QStringLiteral("Alone")), QVariant(QStringLiteral("Alone")));
}

TEST(PropertyListOpenStepTest, TheLastSemicolonMayBeMissing)
{
    EXPECT_EQ(mustRead("{ a = b }").toMap().value(QStringLiteral("a")),
              QVariant(QStringLiteral("b")));
}

TEST(PropertyListOpenStepTest, ASingleStringIsARoot)
{
    EXPECT_EQ(mustRead("  \"just text\"  "), QVariant(QStringLiteral("just text")));
    EXPECT_EQ(mustRead("<00ff>"), QVariant(QByteArray("\x00\xff", 2)));
}

TEST(PropertyListOpenStepTest, ErrorsSayWhatAndWhere)
{
    EXPECT_TRUE(errorOf("{\n a = b;\n c = ;\n}").startsWith(QStringLiteral("line 3:")));
    EXPECT_NE(errorOf("{ a = b; ").indexOf(QStringLiteral("not closed")), -1);
    EXPECT_NE(errorOf("( a, b").indexOf(QStringLiteral("not closed")), -1);
    EXPECT_NE(errorOf("( a b )").indexOf(QStringLiteral("','")), -1);
    EXPECT_NE(errorOf("{ a b; }").indexOf(QStringLiteral("'='")), -1);
    EXPECT_NE(errorOf("{ a = b c = d; }").indexOf(QStringLiteral("';'")), -1);
    EXPECT_NE(errorOf("<0f1>").indexOf(QStringLiteral("odd")), -1);
    EXPECT_NE(errorOf("<0fzz>").indexOf(QStringLiteral("data")), -1);
    EXPECT_NE(errorOf("\"open string").indexOf(QStringLiteral("not closed")), -1);
    EXPECT_NE(errorOf("/* open comment").indexOf(QStringLiteral("comment")), -1);
    EXPECT_NE(errorOf("( a ) ( b )").indexOf(QStringLiteral("after the root")), -1);
    EXPECT_NE(errorOf("{ (a) = b; }").indexOf(QStringLiteral("unexpected")), -1);
}

TEST(PropertyListOpenStepTest, AbsurdNestingIsRejected)
{
    const int depth = 100000;
    const QByteArray deep = QByteArray("(").repeated(depth) + QByteArray(")").repeated(depth);
    EXPECT_NE(errorOf(deep).indexOf(QStringLiteral("deeper")), -1);
    const QByteArray fine =
        QByteArray("(").repeated(kMaxDepth) + QByteArray(")").repeated(kMaxDepth);
    EXPECT_TRUE(read(fine).ok());
}

TEST(PropertyListOpenStepTest, RootKindCanBeRequired)
{
    EXPECT_FALSE(read(QByteArray("( a )"), Root::Dictionary).ok());
    EXPECT_TRUE(read(QByteArray("{ a = b; }"), Root::Dictionary).ok());
}
