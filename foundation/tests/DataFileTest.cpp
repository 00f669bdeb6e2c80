#include "foundation/QVOpenFileDataOptions.h"

#include "tests/support/AllocationProbe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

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
        TextCase{"EmptyText", "", ",", 1, true, {}},
        TextCase{"QuotedDelimiterStaysInTheField", "1,\"Smith, John\",x", ",", 2, false, {"Smith, John"}},
        TextCase{"ColumnAfterAQuotedField", "1,\"Smith, John\",x", ",", 3, false, {"x"}},
        TextCase{"DoubledQuoteIsAQuote", "\"say \"\"hi\"\"\";2", ";", 1, false, {"say \"hi\""}},
        TextCase{"BreakInsideQuotesBelongsToTheField", "\"a\nb\",c\nd,e", ",", 2, false, {"c", "e"}},
        TextCase{"QuoteInsideAFieldIsLiteral", "5\" disk,x", ",", 1, false, {"5\" disk"}},
        TextCase{"WholeLinesKeepTheirQuotes", "\"a,b\nc\"", ",", 0, false, {"\"a,b", "c\""}},
        TextCase{"MarkLeftByACodecIsDropped", "\xef\xbb\xbf" "a\nb", "", 0, false, {"a", "b"}}),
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

TEST(DataFile, Utf16WithoutAMarkIsReadInItsOrderOrRefused)
{
    const QString text = QStringLiteral("M\u00fcller,K\u00f6ln\r\nAnn,Bonn\r\n");
    QByteArray little;
    QByteArray big;
    for (QChar c : text) {
        little.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    for (const QByteArray& bytes : {little, big}) {
        const QString path = writeFile("unmarked.csv", bytes);
        DataFileReport report;
        EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(path, QStringLiteral(","), 2, 10, false), &report),
                  QStringList({QStringLiteral("K\u00f6ln"), QStringLiteral("Bonn")}));
        EXPECT_TRUE(report.isEmpty()) << report.message.toStdString();
    }
    // Read as an 8-bit encoding it would be garbage: refused, naming the encoding to choose.
    DataFileReport report;
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(writeFile("unmarked.csv", little), QString(), 0, 4, false),
                               &report),
              QStringList());
    EXPECT_TRUE(report.losesData());
    EXPECT_TRUE(report.message.contains(QStringLiteral("UTF-16"))) << report.message.toStdString();
    EXPECT_TRUE(report.message.contains(QStringLiteral("unmarked.csv")));
}

TEST(DataFile, UnreadableInputGivesAnEmptyListAndSaysWhy)
{
    const QString bad = writeFile("bad.txt", QByteArray("ok\r\nfine\n\n\xff\xfe\xfd"));
    // A pipe would block a plain read forever.
    const QString fifo = tempPath("pipe");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Far above the cap, and sparse, so that nothing is written.
    const QString huge = tempPath("huge.txt");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxDataFileBytes + 1));
    }
    const struct
    {
        QString path;
        quint32 encoding;
        const char* says;
    } cases[] = {
        {bad, 4, "is not valid Unicode (UTF-8) at line 4 (byte 10): choose the file's encoding"},
        {bad, 999, "names an unknown text encoding (999)"},
        {tempPath("absent.txt"), 4, "cannot be found"},
        {plenwick::test::tempDir(), 4, "is not a plain file"},
        {fifo, 4, "is not a plain file"},
        {huge, 4, "is larger than 256 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        DataFileReport report;
        EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(c.path, QString(), 0, c.encoding, false), &report),
                  QStringList());
        EXPECT_TRUE(report.losesData());
        EXPECT_TRUE(report.message.contains(QString::fromUtf8(c.says))) << report.message.toStdString();
    }
    DataFileReport report;
    readDataFromFile(QVOpenFileDataOptions(bad, QString(), 0, 4, false), &report);
    EXPECT_EQ(report.decodeErrorLine, 4);
    EXPECT_EQ(report.decodeErrorOffset, 10);
    EXPECT_EQ(report.encoding, 4u);
}

TEST(DataFile, EmptyFileIsToldButNotAFault)
{
    DataFileReport report;
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(writeFile("empty.txt", {}), QString(), 0, 4, false),
                               &report),
              QStringList());
    EXPECT_EQ(report.severity, DataFileReport::Severity::Warning);
    EXPECT_FALSE(report.losesData());
    EXPECT_TRUE(report.message.contains(QStringLiteral("holds no records")));

    // A file that reads well has nothing to tell.
    readDataFromFile(QVOpenFileDataOptions(writeFile("fine.txt", "a\nb\n"), QString(), 0, 4, false), &report);
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(report.severity, DataFileReport::Severity::None);
    EXPECT_EQ(report.records, 2);
}

// A small file takes buffers of its own size, not of the size limit.
TEST(DataFile, SmallFileIsReadWithoutReservingTheLimit)
{
    const QString path = writeFile("small.txt", "a\nb\n");
    std::optional<QStringList> records;
    const std::optional<std::size_t> largest = plenwick::test::largestAllocationDuring(
        [&] { records = readDataFromFile(QVOpenFileDataOptions(path, QString(), 0, 4, false)); });
    EXPECT_EQ(records, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    if (!largest)
        GTEST_SKIP() << "allocations are only seen under the address sanitizer";
    EXPECT_LT(*largest, std::size_t(1) << 20);
}

TEST(DataFile, LargeFileIsDecodedOnceAndReadInOrder)
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "row " + QByteArray::number(i) + ",\"v, " + QByteArray::number(i) + "\"\r\n";
    const platform::TextCodec utf8;
    int calls = 0;
    qsizetype decoded = 0;
    const DataFileDecoder counting = [&](QByteArrayView b) {
        ++calls;
        decoded += b.size();
        return utf8.decode(b);
    };
    DataFileReport report;
    const QStringList records =
        readDataFromBytes(bytes, QVOpenFileDataOptions(QStringLiteral("big.csv"), QStringLiteral(","), 2, 4, false),
                          counting, &report);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(decoded, bytes.size());
    ASSERT_EQ(records.size(), 100000);
    for (int i : {0, 1, 4711, 99999})
        EXPECT_EQ(records[i], QStringLiteral("v, %1").arg(i));
    EXPECT_TRUE(report.isEmpty());
}

// Files as spreadsheets and other programs write them. Python's csv module
// reads the same bytes; its fields are what the quoted mode must give.
struct Fixture
{
    const char* name;
    QByteArray bytes;
    quint32 encoding;
    const char* pythonEncoding;
    const char* delimiter;
    int column;
    bool skip;
};

// The chosen column of every fixture as Python's csv reader gives it, from
// one interpreter for them all.
QList<QStringList> pythonColumns(const QStringList& paths, const std::vector<Fixture>& fixtures)
{
    static const char* script = R"(
import csv, json, sys
args = sys.argv[1:]
out = []
for i in range(0, len(args), 5):
    path, enc, delim, col, skip = args[i], args[i + 1], args[i + 2], int(args[i + 3]), args[i + 4] == "1"
    with open(path, newline="", encoding=enc) as f:
        rows = [r for r in csv.reader(f, delimiter=delim, strict=True) if r]
    values = [r[col - 1] if len(r) >= col else "" for r in rows]
    out.append(values[1:] if skip else values)
print(json.dumps(out))
)";
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(script)};
    for (size_t i = 0; i < fixtures.size(); ++i) {
        const Fixture& f = fixtures[i];
        arguments << paths[qsizetype(i)] << QString::fromUtf8(f.pythonEncoding) << QString::fromUtf8(f.delimiter)
                  << QString::number(f.column) << QString::fromLatin1(f.skip ? "1" : "0");
    }
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    EXPECT_TRUE(python.waitForFinished(plenwick::test::kEventTimeoutMs))
        << "python3 did not finish reading the files";
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<QStringList> out;
    for (const QJsonValue& column : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList values;
        for (const QJsonValue& v : column.toArray())
            values << v.toString();
        out << values;
    }
    return out;
}

QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xff\xfe", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

TEST(DataFile, RealWorldFilesReadAsPythonsCsvReadsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const std::vector<Fixture> fixtures = {
        {"bom.csv", "\xef\xbb\xbfName,City\r\nJos\xc3\xa9,M\xc3\xa1laga\r\nAnn,Oslo\r\n", 4, "utf-8-sig", ",", 1,
         false},
        {"latin1.csv", "Name;Stadt\nM\xfcller;K\xf6ln\nSch\xe4" "fer;W\xfcrzburg\n", 12, "cp1252", ";", 2, true},
        {"sheet.txt",
         utf16le(QStringLiteral("Name\tCompany\r\nAnn\t\"Smith, Jones & Co\"\r\nBo\t\"The \"\"Best\"\" Ltd\"\r\n")), 10,
         "utf-16", "\t", 2, true},
        {"notes.csv",
         "id,name,note\n1,\"Smith, John\",\"said \"\"hi\"\"\nthen left\"\n2,Ann,plain\n3,\"\",\"multi\r\nline\"\n", 4,
         "utf-8", ",", 3, false},
        {"notes2.csv", "id,name,note\n1,\"Smith, John\",\"said \"\"hi\"\"\nthen left\"\n2,Ann,plain\n", 4, "utf-8", ",",
         2, true},
        {"crlf.csv", "a,b\r\nc,d\r\n\r\ne,f\r\n", 4, "utf-8", ",", 2, false},
        {"ragged.csv", "a,b,c\nd,e\nf,g,h\ni\n", 4, "utf-8", ",", 3, false},
    };
    QStringList paths;
    for (const Fixture& f : fixtures)
        paths << writeFile(QString::fromUtf8(f.name), f.bytes);
    const QList<QStringList> expected = pythonColumns(paths, fixtures);
    ASSERT_EQ(expected.size(), qsizetype(fixtures.size()));
    for (size_t i = 0; i < fixtures.size(); ++i) {
        const Fixture& f = fixtures[i];
        SCOPED_TRACE(f.name);
        DataFileReport report;
        const auto ours = readDataFromFile(
            QVOpenFileDataOptions(paths[qsizetype(i)], QString::fromUtf8(f.delimiter), f.column, f.encoding, f.skip),
            &report);
        ASSERT_TRUE(ours.has_value());
        EXPECT_FALSE(report.losesData()) << report.message.toStdString();
        EXPECT_FALSE(expected[qsizetype(i)].isEmpty());
        EXPECT_EQ(*ours, expected[qsizetype(i)]);
    }
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(writeFile("bom2.csv", fixtures[0].bytes), QString(), 0, 4,
                                                     false))
                  ->first(),
              QStringLiteral("Name,City"))
        << "the mark is no part of the first record";
}

TEST(DataFile, LegacyExportReadAsUtf8IsRefusedWithItsPlace)
{
    const QString path = writeFile("latin1.csv", "Name;Stadt\nM\xfcller;K\xf6ln\n");
    DataFileReport report;
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(path, QStringLiteral(";"), 2, 4, false), &report),
              QStringList());
    EXPECT_EQ(report.decodeErrorLine, 2);
    EXPECT_EQ(report.decodeErrorOffset, 12);
    EXPECT_EQ(report.message,
              QStringLiteral("\u201Clatin1.csv\u201D is not valid Unicode (UTF-8) at line 2 (byte 12): "
                             "choose the file's encoding"));
}

TEST(DataFile, RaggedRowsAreCounted)
{
    const QString path = writeFile("ragged.csv", "h1,h2,h3\na,b,c\nd,e\nf,g,h\ni\n");
    DataFileReport report;
    EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(path, QStringLiteral(","), 3, 4, true), &report),
              QStringList({"c", "", "h", ""}));
    EXPECT_EQ(report.severity, DataFileReport::Severity::Warning);
    EXPECT_EQ(report.raggedRecords, 2);
    EXPECT_EQ(report.records, 4);
    EXPECT_EQ(report.firstRaggedLine, 3);
    EXPECT_EQ(report.message, QStringLiteral("2 of 4 lines have no column 3; those cards print that field empty"));
}

TEST(DataFile, BrokenQuotingIsAFaultOnItsLine)
{
    const struct
    {
        const char* text;
        DataFileReport::QuoteFaultKind kind;
        int line;
        const char* says;
    } cases[] = {
        {"a,b\r\nc,\"d\ne,f\n", DataFileReport::QuoteFaultKind::Unterminated, 2,
         "the quote opened at line 2 is never closed"},
        {"a,b\n\"x\ny\"z,c\n", DataFileReport::QuoteFaultKind::TextAfterQuote, 3,
         "text follows a closing quote at line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const QString path = writeFile("quotes.csv", c.text);
        DataFileReport report;
        EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(path, QStringLiteral(","), 1, 4, false), &report),
                  QStringList());
        EXPECT_TRUE(report.losesData());
        ASSERT_EQ(report.quoteFaults.size(), 1);
        EXPECT_EQ(report.quoteFaults[0].kind, c.kind);
        EXPECT_EQ(report.quoteFaults[0].line, c.line);
        EXPECT_TRUE(report.message.contains(QString::fromUtf8(c.says))) << report.message.toStdString();
        // Whole lines are literal: the same file reads line by line.
        EXPECT_EQ(readDataFromFile(QVOpenFileDataOptions(path, QString(), 0, 4, false))->size(), 3);
    }
}

} // namespace
