#include "foundation/QVOpenFileDataOptions.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using plenwick::test::tempPath;

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

struct TextCase
{
    const char* name;
    const char* text;
    const char* delimiter;
    int column;
    bool skip;
    QStringList expected;
};

class DataFileText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(DataFileText, RecordsFollowTheRules)
{
    const TextCase& c = GetParam();
    const QVOpenFileDataOptions options(QStringLiteral("unused"), QString::fromUtf8(c.delimiter), c.column, 4,
                                        c.skip);
    EXPECT_EQ(readDataFromText(QString::fromUtf8(c.text), options), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileText,
    ::testing::Values(
        TextCase{"SecondColumn", "a,b,c\n\nd,e", ",", 2, false, {"b", "e"}},
        TextCase{"MissingColumnIsEmpty", "a,b,c\n\nd,e", ",", 4, false, {"", ""}},
        TextCase{"LeadingBreaksGiveOneEmptyRecord", "\n\nx\ny", "", 0, false, {"", "x", "y"}},
        TextCase{"SkipRemovesThatEmptyRecord", "\n\nx\ny", "", 0, true, {"x", "y"}},
        TextCase{"ColumnZeroGivesLines", "a,b\nc,d", ",", 0, false, {"a,b", "c,d"}},
        TextCase{"EmptyDelimiterGivesLines", "a,b\nc,d", "", 3, false, {"a,b", "c,d"}},
        TextCase{"TwoCharacterDelimiter", "a;b;;c;;d", ";;", 2, false, {"c"}},
        TextCase{"CrLfAndOtherBreaksCountOnce", "a\r\nb\x0b\x0c" "c\xc2\x85" "d\r", "", 0, false,
                 {"a", "b", "c", "d"}},
        TextCase{"EmptyValueBetweenDelimiters", "a,,c", ",", 2, false, {""}},
        TextCase{"EmptyText", "", ",", 1, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFile, NoFileGivesNoList)
{
    EXPECT_FALSE(readDataFromFile(QVOpenFileDataOptions()).has_value());
}

TEST(DataFile, ReadsInTheStoredEncoding)
{
    // "Müller" and "Ærø" in Mac OS Roman (30) and in UTF-16 with a mark (10).
    const QString mac = writeFile("mac.txt", QByteArray("M\x9f" "ller\n\xae" "r\xbf"));
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(mac, QString(), 0, 30, false)),
              QStringList({QStringLiteral("Müller"), QStringLiteral("Ærø")}));

    const QString text = QStringLiteral("x\ty\nz\tw");
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QString wide = writeFile("wide.txt", utf16);
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(wide, QStringLiteral("\t"), 2, 10, false)),
              QStringList({QStringLiteral("y"), QStringLiteral("w")}));
}

TEST(DataFile, UnreadableInputGivesAnEmptyList)
{
    const QString bad = writeFile("bad.txt", QByteArray("ok\n\xff\xfe\xfd"));
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(bad, QString(), 0, 4, false)), QStringList());
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(bad, QString(), 0, 999, false)), QStringList());
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(tempPath("absent.txt"), QString(), 0, 4, false)),
              QStringList());
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(plenwick::test::tempDir(), QString(), 0, 4, false)),
              QStringList());

    // A pipe would block a plain read forever.
    const QString fifo = tempPath("pipe");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(fifo, QString(), 0, 4, false)), QStringList());
}

} // namespace
