// Smart fields: the format codes, date patterns, the older date syntax and
// its one-time conversion when a document is read.

#include "objects/CQVSmartField.h"

#include "objects/tests/ObjectsTestSupport.h"

#include <QDateTime>
#include <QTimeZone>

using namespace objectstest;

namespace {

CDDVariant pageValue(int page, int count, bool placeholders = false)
{
    CDDVariant v;
    v.SetIntValues(page, count);
    v.mFlag = placeholders;
    return v;
}

struct FormatCase
{
    const char* name;
    const char* format;
    CDDVariant value;
    const char* expected;
};

CDDVariant withStrings(CDDVariant v, const QString& author, const QString& title)
{
    v.mString1 = author;
    v.mString2 = title;
    return v;
}

class SmartFieldFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(SmartFieldFormat, CodesAreReplacedByTheirTexts)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(CQVSmartField::FormatValue(c.value, CDDString(QString::fromUtf8(c.format))).getData(),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmartFieldFormat,
    ::testing::Values(
        FormatCase{"PageOfCount", "#P of #C", pageValue(2, 3), "2 of 3"},
        FormatCase{"SmallCodesAreTheSame", "#p/#c", pageValue(1, 1), "1/1"},
        FormatCase{"Placeholders", "#P of #C", pageValue(2, 3, true), "<P> of <C>"},
        FormatCase{"LettersOfPage27", "#A", pageValue(27, 30), "BA"},
        FormatCase{"SmallLettersOfPage3", "#a", pageValue(3, 3), "c"},
        FormatCase{"LettersOfPageZero", "#A", pageValue(0, 0), "A"},
        FormatCase{"UnderscoreInsertsNothing", "Page #_#P", pageValue(4, 9), "Page 4"},
        FormatCase{"UnknownCodeIsRemoved", "x#qy", pageValue(1, 1), "xy"},
        FormatCase{"DefaultPageFormatShowsNothing", "#n", pageValue(5, 9), ""},
        FormatCase{"TrailingHashStays", "Page #P #", pageValue(7, 9), "Page 7 #"},
        FormatCase{"LoneHash", "#", pageValue(7, 9), "#"},
        FormatCase{"AuthorAndTitle", "#U: #t",
                   withStrings(pageValue(1, 1), QStringLiteral("Ann"), QStringLiteral("Card")),
                   "Ann: Card"},
        FormatCase{"AuthorNamedLikeACodeIsInsertedOnce", "#u and #u",
                   withStrings(pageValue(1, 1), QStringLiteral("#u"), QString()), "#u and #u"},
        FormatCase{"MissingAuthorAndTitle", "#u/#T", pageValue(1, 1), "Author/Title"},
        FormatCase{"PlaceholderAuthorTitleDate", "#u #t #d", pageValue(1, 1, true),
                   "<AUTHOR> <TITLE> <DATETIME>"},
        FormatCase{"EmptyFormatShowsThePageNumber", "", pageValue(6, 9), "6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmartFieldDate, AFormatWithoutHashIsADatePatternWhateverTheValue)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7, 9));
    CDDVariant dateValue{QVariant(date)};
    EXPECT_EQ(
        CQVSmartField::FormatValue(dateValue, CDDString(QStringLiteral("EE MMM d yyyy"))).getData(),
        QStringLiteral("Tue Mar 5 2024"));
    // "hh" is the 12-hour clock, "mm" minutes; "z" is a zone name, not
    // milliseconds.
    const QString time =
        CQVSmartField::FormatValue(dateValue, CDDString(QStringLiteral("hh:mm z"))).getData();
    EXPECT_TRUE(time.startsWith(QStringLiteral("02:07 "))) << time.toStdString();
    EXPECT_GT(time.size(), 6);

    // A page-number value carries no date: the current date is formatted
    // (the year may turn while it is).
    const int before = QDate::currentDate().year();
    const QString year =
        CQVSmartField::FormatValue(pageValue(2, 3), CDDString(QStringLiteral("yyyy"))).getData();
    EXPECT_TRUE(year == QString::number(before) ||
                year == QString::number(QDate::currentDate().year()))
        << year.toStdString();
}

TEST(SmartFieldDate, TheStandardDescriptionIsLocalTimeWithItsOffset)
{
    const QDateTime utc(QDate(2023, 12, 31), QTime(23, 30, 0), QTimeZone::utc());
    const QDateTime local = utc.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    const QString expected = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
                             (offset < 0 ? u'-' : u'+') +
                             QStringLiteral("%1%2")
                                 .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                                 .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    CDDVariant v{QVariant(utc)};
    EXPECT_EQ(CQVSmartField::FormatValue(v, CDDString(QStringLiteral("#D"))).getData(), expected);
}

TEST(SmartFieldDate, TheOlderSyntaxConvertsToUnicodePatterns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%B %d, %Y", "MMMMdd, yyyy"},
        {"%1d", "dd"},
        {"%q", "q"},
        {"%H:%M", "HH:mm"},
        {"100%% %a", "100%EEE"},
        {"%y-%j %I%p", "y-DDDhha"},
        {"%Z %z", "zzZZ"},
        {"end%", "end"},
        {"  %e", "dd"},
        {"%c", "eeee, MMMM d, yyyy hh:mm:ss a zz"},
    };
    for (const auto& [old, converted] : cases)
        EXPECT_EQ(converDateFormat10_3_to_10_5(QString::fromLatin1(old)),
                  QString::fromLatin1(converted))
            << old;
}

class SmartFieldTest : public ObjectsTest
{
};

TEST_F(SmartFieldTest, TheCategorySetsTheDefaultFormat)
{
    CQVSmartField pageNumber(0.0, 0.0, nullptr, textCategory(131));
    EXPECT_EQ(pageNumber.GetDataFormat().getData(), QStringLiteral("#n"));
    CQVSmartField count(0.0, 0.0, nullptr, textCategory(132));
    EXPECT_EQ(count.GetDataFormat().getData(), QStringLiteral("#c"));
    CQVSmartField date(0.0, 0.0, nullptr, textCategoryDateTime);
    EXPECT_EQ(date.GetDataFormat().getData(), QString());
    EXPECT_EQ(date.GetTextCategory(), textCategoryDateTime);
    CQVSmartField fromStyle(nullptr);
    EXPECT_EQ(fromStyle.GetTextCategory(), textCategoryNone);
}

TEST_F(SmartFieldTest, AValueSetsTheTextAndTheSameValueAgainChangesNothing)
{
    CQVSmartField field(0.0, 0.0, nullptr, textCategory(133));
    field.SetDataFormat(CDDString(QStringLiteral("#P of #C")));
    EXPECT_EQ(field.GetTextData(), QString());
    field.SetValue2(pageValue(2, 3));
    EXPECT_EQ(field.GetTextData(), QStringLiteral("2 of 3"));
    const double width = field.GetSizeX();
    EXPECT_NEAR(width, field.getCapTextRef()->getContSizeX(), 1e-4);
    field.SetValue2(pageValue(2, 3));
    EXPECT_FALSE(field.needsAutoExpand());
    field.SetValue2(pageValue(10, 30));
    EXPECT_TRUE(field.needsAutoExpand());
    EXPECT_GT(field.GetSizeX(), width);
}

TEST_F(SmartFieldTest, AnOldDateFieldIsConvertedOnceAcrossSaveAndLoad)
{
    CQVSmartField field(0.0, 0.0, nullptr, textCategoryDateTime);
    field.SetDataFormat(CDDString(QStringLiteral("%H:%M")));
    QVariantMap record = recordOf(field);
    EXPECT_EQ(record.value(QStringLiteral("Version")).toString(), QStringLiteral("2"));
    record.remove(QStringLiteral("Version"));

    std::unique_ptr<CQVComponent> old(
        CQVComponent::SerializeFromArchive(readingArchive(record), nullptr, nullptr));
    ASSERT_NE(dynamic_cast<CQVSmartField*>(old.get()), nullptr);
    EXPECT_EQ(old->GetDataFormat().getData(), QStringLiteral("HH:mm"));

    // Stored again it carries the mark, so reading does not convert again
    // (a converted "%%" would otherwise lose its second "%").
    old->SetDataFormat(CDDString(QStringLiteral("HH:mm '%%'")));
    std::unique_ptr<CQVComponent> again = throughXml(*old);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDataFormat().getData(), QStringLiteral("HH:mm '%%'"));

    // A page field is never converted.
    CQVSmartField page(0.0, 0.0, nullptr, textCategory(133));
    page.SetDataFormat(CDDString(QStringLiteral("%d #P")));
    QVariantMap pageRecord = recordOf(page);
    pageRecord.remove(QStringLiteral("Version"));
    std::unique_ptr<CQVComponent> pageBack(
        CQVComponent::SerializeFromArchive(readingArchive(pageRecord), nullptr, nullptr));
    ASSERT_NE(pageBack, nullptr);
    EXPECT_EQ(pageBack->GetDataFormat().getData(), QStringLiteral("%d #P"));
}

TEST_F(SmartFieldTest, AStoredFieldKeepsItsTextUntilTheNextValue)
{
    CQVSmartField field(3.0, 4.0, nullptr, textCategory(133));
    field.SetDataFormat(CDDString(QStringLiteral("#P/#C")));
    field.SetValue2(pageValue(1, 2));
    std::unique_ptr<CQVComponent> back = throughXml(field);
    auto* smart = dynamic_cast<CQVSmartField*>(back.get());
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->GetTextData(), QStringLiteral("1/2"));
    EXPECT_EQ(smart->GetTextCategory(), textCategory(133));
    EXPECT_EQ(smart->GetDataFormat().getData(), QStringLiteral("#P/#C"));
    EXPECT_EQ(smart->getClassID(), 18);
    smart->SetValue2(pageValue(2, 2));
    EXPECT_EQ(smart->GetTextData(), QStringLiteral("2/2"));
}

} // namespace
