#include "platform/strings/StringTable.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::StringTable;

namespace {

// Restores the shared folder after a test that changes it.
class SharedFolder
{
public:
    SharedFolder() : m_saved(StringTable::folder()) {}
    ~SharedFolder() { StringTable::setFolder(m_saved); }

private:
    QString m_saved;
};

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(StringTableTest, ParsesEntriesCommentsAndEscapes)
{
    QStringList errors;
    const StringTable table = StringTable::parse("\xEF\xBB\xBF# a comment\n"
                                                 "\n"
                                                 "Move Page = Move Page\r\n"
                                                 "   Art & Culture=Art & Culture   \n"
                                                 "  # an indented comment\n"
                                                 "a \\= b = a \\= b\n"
                                                 "Two\\nLines = Two\\nLines\n"
                                                 "\\# not a comment = hash\n"
                                                 "Back\\\\slash = x\\ty\n"
                                                 "Empty =\n",
                                                 &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(table.size(), 7);
    EXPECT_EQ(table.value(QStringLiteral("Move Page")), QStringLiteral("Move Page"));
    EXPECT_EQ(table.value(QStringLiteral("Art & Culture")), QStringLiteral("Art & Culture"));
    EXPECT_EQ(table.value(QStringLiteral("a = b")), QStringLiteral("a = b"));
    EXPECT_EQ(table.value(QStringLiteral("Two\nLines")), QStringLiteral("Two\nLines"));
    EXPECT_EQ(table.value(QStringLiteral("# not a comment")), QStringLiteral("hash"));
    EXPECT_EQ(table.value(QStringLiteral("Back\\slash")), QStringLiteral("x\ty"));
    EXPECT_TRUE(table.contains(QStringLiteral("Empty")));
    EXPECT_EQ(table.value(QStringLiteral("Empty")), QString());
    // A missing key answers itself.
    EXPECT_FALSE(table.contains(QStringLiteral("Search")));
    EXPECT_EQ(table.value(QStringLiteral("Search")), QStringLiteral("Search"));
}

TEST(StringTableTest, ReportsBadLinesAndKeepsTheRest)
{
    QStringList errors;
    const StringTable table = StringTable::parse("Good = Gut\n"
                                                 "no separator here\n"
                                                 " = no key\n"
                                                 "Bad \\q = x\n"
                                                 "Trailing = slash\\\n"
                                                 "Good = Again\n",
                                                 &errors);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.value(QStringLiteral("Good")), QStringLiteral("Gut"));
    ASSERT_EQ(errors.size(), 5) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("line 2:")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("line 3:")));
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("line 4:")));
    EXPECT_TRUE(errors[3].startsWith(QStringLiteral("line 5:")));
    EXPECT_TRUE(errors[4].startsWith(QStringLiteral("line 6:")));

    errors.clear();
    EXPECT_EQ(StringTable::parse("K = \xC3\x28\n", &errors).size(), 0);
    EXPECT_EQ(errors.size(), 1);
}

TEST(StringTableTest, LookupReadsTheFolderOnceAndAnswersKeysWhenTablesAreMissing)
{
    SharedFolder restore;
    StringTable::setFolder(plenwick::test::dataPath(QStringLiteral("strings")));
    EXPECT_EQ(platform::localized(QStringLiteral("cc"), QStringLiteral("Move")),
              QStringLiteral("Bewegen"));
    EXPECT_EQ(platform::localized(QStringLiteral("pw"), QStringLiteral("Create")),
              QStringLiteral("Erstellen"));
    EXPECT_EQ(platform::localized(QStringLiteral("cc"), QStringLiteral("Not There")),
              QStringLiteral("Not There"));
    EXPECT_EQ(platform::localized(QStringLiteral("nosuchtable"), QStringLiteral("Move")),
              QStringLiteral("Move"));
    // A table name never leads out of the folder.
    EXPECT_EQ(platform::localized(QStringLiteral("../strings/cc"), QStringLiteral("Move")),
              QStringLiteral("Move"));

    // Tables are read once; a new folder is read afresh.
    const QString folder = plenwick::test::tempPath(QStringLiteral("tables"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/cc.strings"), "Move = Verschieben\n");
    StringTable::setFolder(folder);
    EXPECT_EQ(platform::localized(QStringLiteral("cc"), QStringLiteral("Move")),
              QStringLiteral("Verschieben"));
    writeFile(folder + QStringLiteral("/cc.strings"), "Move = Changed\n");
    EXPECT_EQ(platform::localized(QStringLiteral("cc"), QStringLiteral("Move")),
              QStringLiteral("Verschieben"));
}

TEST(StringTableTest, ShippedTablesAreClean)
{
    const QString folder = QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings");
    for (const char* name : {"cc", "pw"}) {
        QStringList errors;
        const StringTable table = StringTable::load(
            folder + u'/' + QLatin1String(name) + QStringLiteral(".strings"), &errors);
        EXPECT_TRUE(errors.isEmpty()) << name << ": " << errors.join(u'\n').toStdString();
    }
    const StringTable cc = StringTable::load(folder + QStringLiteral("/cc.strings"));
    EXPECT_TRUE(cc.contains(QStringLiteral("Undo")));
    EXPECT_TRUE(cc.contains(QStringLiteral("Art & Culture")));
}
