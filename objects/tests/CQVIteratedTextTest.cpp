// Per-card fields: counters, data-file records and photo titles through a
// print run, their labels, and how they are stored and read from files of
// every age.

#include "objects/CQVApertureTitleField.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQViPhotoTitleField.h"
#include "objects/tests/ObjectsTestSupport.h"

#include <QFile>
#include <limits>
#include <sys/stat.h>

using namespace objectstest;
using plenwick::test::tempPath;

namespace {

QVariantList strings(std::initializer_list<const char*> values)
{
    QVariantList out;
    for (const char* v : values)
        out.append(QString::fromUtf8(v));
    return out;
}

QStringList printRun(CQVIteratedText& field, int cards)
{
    QStringList shown;
    field.Clear();
    for (int n = 1; n <= cards; ++n) {
        field.SetValue(n);
        shown << field.GetTextData();
    }
    field.Reset();
    return shown;
}

class PerCardFieldTest : public ObjectsTest
{
};

TEST_F(PerCardFieldTest, CountersPadWithZerosStepBothWaysAndWrapAtTheLimit)
{
    struct Case
    {
        qint64 start;
        qint64 step;
        int digits;
        int card;
        const char* shown;
    };
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {1, 1, 3, 1, "001"},
        {1, 1, 3, 2, "002"},
        {1, 1, 3, 1000, "1000"},
        {10, -5, 1, 1, "10"},
        {10, -5, 1, 2, "5"},
        {10, -5, 1, 3, "0"},
        {10, -5, 1, 4, "-5"},
        {max, 1, 1, 1, "9223372036854775807"},
        {max, 1, 1, 2, "-9223372036854775808"},
        {0, max, 1, 4, "9223372036854775805"},
        {7, 1, 1000000000, 1, nullptr},
    };
    for (const Case& c : cases) {
        CQVCounterField counter(nullptr);
        counter.SetStart(c.start);
        counter.SetStep(c.step);
        counter.SetDigits(c.digits);
        counter.SetValue(c.card);
        if (c.shown)
            EXPECT_EQ(counter.GetTextData(), QString::fromLatin1(c.shown))
                << c.start << " " << c.step << " card " << c.card;
        else
            EXPECT_EQ(counter.GetTextData().size(), CQVCounterField::kMaxDigits);
    }
}

TEST_F(PerCardFieldTest, TheCounterLabelShowsStartAndStepAndIsShownWhileTheFieldIsEmpty)
{
    CQVCounterField counter(nullptr);
    EXPECT_EQ(counter.getLabel().getData(), QStringLiteral("Counter 1 by 1"));
    counter.SetStart(100);
    counter.SetStep(-3);
    EXPECT_TRUE(counter.needsAutoExpand());
    EXPECT_EQ(counter.getLabel().getData(), QStringLiteral("Counter 100 by -3"));
    counter.setLabel(CDDString(QStringLiteral("ignored")));
    EXPECT_EQ(counter.getLabel().getData(), QStringLiteral("Counter 100 by -3"));
    EXPECT_NEAR(counter.GetSizeX(), counter.getLabelRef().getContSizeX(), 1e-4);

    counter.SetValue(1);
    EXPECT_EQ(counter.GetTextData(), QStringLiteral("100"));
    counter.Clear();
    EXPECT_EQ(counter.GetTextData(), QString());
    EXPECT_NEAR(counter.GetSizeX(), counter.getLabelRef().getContSizeX(), 1e-4);
    EXPECT_TRUE(counter.haveIterator());
}

TEST_F(PerCardFieldTest, DataAndTitleFieldsRepeatTheirValuesForEveryCardNumber)
{
    CQVFileField file(nullptr);
    file.setDataArray(strings({"a", "b", "c"}));
    EXPECT_EQ(printRun(file, 5), QStringList({"a", "b", "c", "a", "b"}));
    for (const auto& [card, shown] : {std::pair{0, "c"}, std::pair{-1, "b"}, std::pair{-3, "c"},
                                      std::pair{std::numeric_limits<int>::min(), "a"}}) {
        file.SetValue(card);
        EXPECT_EQ(file.GetTextData(), QString::fromLatin1(shown)) << card;
    }

    CQVPhotosTitleField titles(nullptr);
    titles.setDataArray(strings({"Sea", "Hill"}));
    EXPECT_EQ(printRun(titles, 3), QStringList({"Sea", "Hill", "Sea"}));
    titles.SetValue(0);
    EXPECT_EQ(titles.GetTextData(), QStringLiteral("Hill"));
}

TEST_F(PerCardFieldTest, WithoutValuesADataFieldIsEmptyAndATitleFieldKeepsItsText)
{
    CQVFileField file(nullptr);
    EXPECT_EQ(printRun(file, 2), QStringList({"", ""}));
    file.setDataArray(QVariantList());
    EXPECT_EQ(printRun(file, 2), QStringList({"", ""}));
    // Elements that are no strings count as empty text.
    file.setDataArray(QVariantList({QVariant(5), QStringLiteral("x")}));
    EXPECT_EQ(printRun(file, 2), QStringList({"", "x"}));

    CQViPhotoTitleField titles(nullptr);
    titles.SetString(CDDString(QStringLiteral("kept")));
    titles.SetValue(1);
    EXPECT_EQ(titles.GetTextData(), QStringLiteral("kept"));
    titles.setDataArray(QVariantList());
    titles.SetValue(3);
    EXPECT_EQ(titles.GetTextData(), QStringLiteral("kept"));
}

TEST_F(PerCardFieldTest, LabelsNameTheFileAndColumnOrTheLibrary)
{
    CQVFileField file(nullptr);
    EXPECT_EQ(file.getLabel().getData(), QStringLiteral("File Data"));
    file.setQVOpenFileDataOptions(QVOpenFileDataOptions(QStringLiteral("/home/u/list.txt"),
                                                        QStringLiteral(","), 2, 4, false));
    EXPECT_TRUE(file.needsAutoExpand());
    EXPECT_EQ(file.getLabel().getData(), QStringLiteral("list.txt Col 2"));
    file.setQVOpenFileDataOptions(
        QVOpenFileDataOptions(QStringLiteral("/home/u/list.txt"), QString(), 0, 4, false));
    EXPECT_EQ(file.getLabel().getData(), QStringLiteral("list.txt Each line"));
    file.setQVOpenFileDataOptions(
        QVOpenFileDataOptions(QStringLiteral("/"), QString(), 0, 4, false));
    EXPECT_EQ(file.getLabel().getData(), QStringLiteral("/"));
    EXPECT_EQ(file.GetMenuAllowMask(), 512);

    EXPECT_EQ(CQViPhotoTitleField(nullptr).getLabel().getData(), QStringLiteral("iPhoto Title"));
    EXPECT_EQ(CQVApertureTitleField(nullptr).getLabel().getData(),
              QStringLiteral("Aperture Title"));
    EXPECT_EQ(CQVPhotosTitleField(nullptr).getLabel().getData(), QStringLiteral("Photos Title"));
    EXPECT_EQ(CQVPhotosTitleField(nullptr).GetMenuAllowMask(), 8);
}

TEST_F(PerCardFieldTest, EveryKindRoundTripsThroughTheXmlFile)
{
    CQVCounterField counter(nullptr);
    counter.SetStart(-40);
    counter.SetStep(7);
    counter.SetDigits(4);
    std::unique_ptr<CQVComponent> back = throughXml(counter);
    auto* counterBack = dynamic_cast<CQVCounterField*>(back.get());
    ASSERT_NE(counterBack, nullptr);
    EXPECT_EQ(counterBack->GetStart(), -40);
    EXPECT_EQ(counterBack->GetStep(), 7);
    EXPECT_EQ(counterBack->GetDigits(), 4);
    EXPECT_EQ(counterBack->GetTextCategory(), textCategoryCounter);
    EXPECT_EQ(counterBack->getLabel().getData(), QStringLiteral("Counter -40 by 7"));

    CQVFileField file(nullptr);
    file.setDataArray(strings({"one", "two"}));
    file.setQVOpenFileDataOptions(
        QVOpenFileDataOptions(QStringLiteral("/data/names.csv"), QStringLiteral(";"), 3, 30, true));
    file.SetValue(2);
    back = throughXml(file);
    auto* fileBack = dynamic_cast<CQVFileField*>(back.get());
    ASSERT_NE(fileBack, nullptr);
    EXPECT_EQ(fileBack->dataArray(), std::optional<QVariantList>(strings({"one", "two"})));
    EXPECT_EQ(fileBack->qvOpenFileDataOptions(), file.qvOpenFileDataOptions());
    // A data-file field keeps the text stored with it.
    EXPECT_EQ(fileBack->GetTextData(), QStringLiteral("two"));

    CQVApertureTitleField aperture(nullptr);
    aperture.setDataArray(strings({"Dawn"}));
    aperture.SetValue(1);
    back = throughXml(aperture);
    auto* apertureBack = dynamic_cast<CQVApertureTitleField*>(back.get());
    ASSERT_NE(apertureBack, nullptr);
    EXPECT_EQ(apertureBack->dataArray(), std::optional<QVariantList>(strings({"Dawn"})));
    // Reading a title field ends with the field emptied.
    EXPECT_EQ(apertureBack->GetTextData(), QString());
    EXPECT_EQ(apertureBack->GetTextCategory(), textCategoryApertureTitle);

    CQViPhotoTitleField iphoto(nullptr);
    back = throughXml(iphoto);
    auto* iphotoBack = dynamic_cast<CQViPhotoTitleField*>(back.get());
    ASSERT_NE(iphotoBack, nullptr);
    EXPECT_FALSE(iphotoBack->dataArray().has_value());
    CQVPhotosTitleField photos(nullptr);
    back = throughXml(photos);
    EXPECT_NE(dynamic_cast<CQVPhotosTitleField*>(back.get()), nullptr);
}

TEST_F(PerCardFieldTest, ACurrentDataFieldRecordReadsOnlyWhatItsVersionHolds)
{
    CQVFileField file(nullptr);
    file.setQVOpenFileDataOptions(
        QVOpenFileDataOptions(QStringLiteral("/x/list.txt"), QStringLiteral("\t"), 2, 10, true));
    QVariantMap record = recordOf(file);
    record.remove(QStringLiteral("Version"));
    CQVFileField back(nullptr);
    ASSERT_TRUE(back.Serialize(readingArchive(record), nullptr));
    EXPECT_EQ(back.qvOpenFileDataOptions(),
              QVOpenFileDataOptions(QStringLiteral("/x/list.txt"), QString(), 2, 4, false));
    EXPECT_FALSE(back.dataArray().has_value());
}

TEST_F(PerCardFieldTest, OldRecordsReadTheirCounterDigitsAndTheirDataFileAtOnce)
{
    constexpr int kOldVersion = 434;
    CQVCounterField counter(nullptr);
    counter.SetDigits(5);
    QVariantMap record = recordOf(counter);
    CQVCounterField noZeros(nullptr);
    ASSERT_TRUE(noZeros.Serialize(readingArchive(record, kOldVersion), nullptr));
    EXPECT_EQ(noZeros.GetDigits(), 1);
    record.insert(QStringLiteral("Leading Zeros"), QStringLiteral("YES"));
    CQVCounterField zeros(nullptr);
    ASSERT_TRUE(zeros.Serialize(readingArchive(record, kOldVersion), nullptr));
    EXPECT_EQ(zeros.GetDigits(), 5);

    const QString path = tempPath(QStringLiteral("people.txt"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Ann|Lee\nBob|Ray\n");
    }
    const QVariantMap oldRecord{
        {QStringLiteral("Class ID"), QStringLiteral("File Field")},
        {QStringLiteral("File Name"), path},
        {QStringLiteral("FiledsCount"), QStringLiteral("2")},
        {QStringLiteral("NumberField"), QStringLiteral("2")},
        {QStringLiteral("Delimeter"), QStringLiteral("|")},
        {QStringLiteral("Delimiter"), QStringLiteral("ignored")},
    };
    CQVFileField file(nullptr);
    ASSERT_TRUE(file.Serialize(readingArchive(oldRecord, kOldVersion), nullptr));
    EXPECT_EQ(file.qvOpenFileDataOptions(),
              QVOpenFileDataOptions(path, QStringLiteral("|"), 2, 4, false));
    EXPECT_EQ(file.dataArray(), std::optional<QVariantList>(strings({"Lee", "Ray"})));
    EXPECT_EQ(file.getLabel().getData(), QStringLiteral("people.txt Col 2"));

    // Whole lines when the old record names no fields.
    QVariantMap lines = oldRecord;
    lines.insert(QStringLiteral("FiledsCount"), QStringLiteral("0"));
    CQVFileField wholeLines(nullptr);
    ASSERT_TRUE(wholeLines.Serialize(readingArchive(lines, kOldVersion), nullptr));
    EXPECT_EQ(wholeLines.dataArray(), std::optional<QVariantList>(strings({"Ann|Lee", "Bob|Ray"})));

    // A pipe named instead of a file gives no records, and does not block.
    const QString fifo = tempPath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QVariantMap piped = oldRecord;
    piped.insert(QStringLiteral("File Name"), fifo);
    CQVFileField fromPipe(nullptr);
    ASSERT_TRUE(fromPipe.Serialize(readingArchive(piped, kOldVersion), nullptr));
    EXPECT_EQ(fromPipe.dataArray(), std::optional<QVariantList>(QVariantList()));
    EXPECT_EQ(printRun(fromPipe, 1), QStringList({""}));
}

TEST_F(PerCardFieldTest, ARecordWithKeysOfTheWrongKindKeepsTheConstructedValues)
{
    CQVCounterField counter(nullptr);
    QVariantMap record = recordOf(counter);
    record.insert(QStringLiteral("Start Number"), QVariantList{1, 2});
    record.insert(QStringLiteral("Digits Count"), QVariantMap{});
    record.insert(QStringLiteral("Label"), QStringLiteral("not a text"));
    CQVCounterField back(nullptr);
    ASSERT_TRUE(back.Serialize(readingArchive(record), nullptr));
    EXPECT_EQ(back.GetStart(), 1);
    EXPECT_EQ(back.GetDigits(), 1);
    EXPECT_EQ(back.getLabel().getData(), QStringLiteral("Counter 1 by 1"));
    EXPECT_EQ(back.getLabelRef().getTextColor()->getData(), CQVText::labelColor().getData());
}

} // namespace
