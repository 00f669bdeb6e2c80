// The old plain-text form we write for people (mail bodies), read back by
// our own parser of that form.

#include "platform/plist/OpenStepWriter.h"
#include "platform/plist/PropertyList.h"

#include <gtest/gtest.h>

using namespace platform::plist;

namespace {

QVariant readBack(const QString& text)
{
    const ReadResult result = read(text.toUtf8());
    EXPECT_TRUE(result.ok()) << result.error.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(result.format, Format::OpenStep);
    return result.value;
}

} // namespace

TEST(PropertyListOpenStepWriterTest, StringsArraysDictionariesAndDataReadBackUnchanged)
{
    const QVariantMap tree{
        {QStringLiteral("ID"), QStringLiteral("Avery 5371")},
        {QStringLiteral("bare"), QStringLiteral("A4")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("quotes \"and\" \\"), QStringLiteral("line\nbreak\ttab \"q\" back\\slash")},
        {QStringLiteral("unicode"), QStringLiteral("Gr\u00fc\u00dfe \u2014 \u65e5\u672c")},
        {QStringLiteral("control"), QString(QString(QChar(0x01)) + QStringLiteral("x;y=z"))},
        {QStringLiteral("Models"), QVariantList{QStringLiteral("5371"), QStringLiteral("8371 / 5911")}},
        {QStringLiteral("emptyList"), QVariantList{}},
        {QStringLiteral("nested"),
         QVariantList{QVariantMap{{QStringLiteral("X1"), QStringLiteral("a")}}, QVariantList{}}},
        {QStringLiteral("data"), QByteArray("\x00\x0f\xbd", 3)},
    };
    EXPECT_EQ(readBack(OpenStepWriter::write(tree)), QVariant(tree));
}

TEST(PropertyListOpenStepWriterTest, NumbersAndBooleansBecomeTheirText)
{
    const QVariantMap tree{{QStringLiteral("Width"), 240.9448818897638},
                           {QStringLiteral("Columns"), qint64(2)},
                           {QStringLiteral("Negative"), -0.5},
                           {QStringLiteral("Flag"), true}};
    const QString text = OpenStepWriter::write(tree);
    EXPECT_TRUE(text.contains(QStringLiteral("Columns = 2;"))) << text.toStdString();
    const QVariantMap back = readBack(text).toMap();
    EXPECT_EQ(back.value("Width").toString(), QStringLiteral("240.9448818897638"));
    EXPECT_EQ(back.value("Columns").toString(), QStringLiteral("2"));
    EXPECT_EQ(back.value("Negative").toString(), QStringLiteral("-0.5"));
    EXPECT_EQ(back.value("Flag").toString(), QStringLiteral("1"));
}
