// The symbology base: data sources, counters, data files, anchoring,
// archive keys and records that would not draw.

#include "BarcodeTestSupport.h"
#include "barcodes/Barcode_Code128.h"
#include "barcodes/Barcode_Code39.h"
#include "barcodes/Barcode_EAN13.h"
#include "barcodes/Barcode_i2of5.h"
#include "barcodes/CQVBarCode.h"
#include "foundation/GeometryHelpers.h"
#include "model/CQVComponentFactory.h"
#include "platform/plist/PropertyList.h"
#include "platform/strings/StringTable.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using namespace barcodetest;

namespace {

TEST(BarcodeData, FileRowsRepeatFromTheFirstRow)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code128>();
    barcode.setInputType(Barcode::inputTypeFile);
    EXPECT_EQ(barcode.data(), "");

    barcode.setDataArray(
        {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    const struct
    {
        int card;
        const char* row;
    } cases[] = {{0, "first"}, {2, "third"}, {3, "first"}, {7, "second"}, {-4, "first"}};
    for (const auto& c : cases) {
        barcode.setCurrentIndex(c.card);
        EXPECT_EQ(barcode.data(), c.row) << "card index " << c.card;
    }

    barcode.setInputType(Barcode::inputTypes(7));
    EXPECT_EQ(barcode.data(), "");
    barcode.setInputType(Barcode::inputTypeValue);
    EXPECT_EQ(barcode.data(), "Code 128");
}

TEST(BarcodeData, CountersPadWithZerosAndKeepTheSign)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code128>();
    barcode.setInputType(Barcode::inputTypeCounter);
    barcode.setZerosDigits(5);
    barcode.setCurrentIndex(0);
    EXPECT_EQ(barcode.data(), "00001");
    barcode.setCurrentIndex(11);
    EXPECT_EQ(barcode.data(), "00012");
    barcode.setStartNumber(-3);
    barcode.setCurrentIndex(0);
    EXPECT_EQ(barcode.data(), "-0003");
    barcode.setStartNumber(123456789);
    EXPECT_EQ(barcode.data(), "123456789") << "a longer number is not cut when digits are free";
}

TEST(BarcodeData, CountersWrapAtTheLimitsOf64Bits)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code128>();
    barcode.setInputType(Barcode::inputTypeCounter);
    barcode.setStartNumber(std::numeric_limits<long long>::max());
    barcode.setIncrement(1);
    barcode.setCurrentIndex(1);
    EXPECT_EQ(barcode.data(), "-9223372036854775808");
    barcode.setStartNumber(std::numeric_limits<long long>::min());
    barcode.setIncrement(-3);
    barcode.setCurrentIndex(2);
    EXPECT_EQ(barcode.data(), "9223372036854775802");
}

TEST(BarcodeData, CounterValuesTheSymbologyRejectsAreEmpty)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_i2of5>();
    barcode.setInputType(Barcode::inputTypeCounter);
    barcode.setStartNumber(-5);
    barcode.setZerosDigits(3);
    EXPECT_EQ(barcode.data(), "");
    EXPECT_FALSE(barcode.dataIsReadyForDisplay(barcode.data()));
    barcode.setStartNumber(5);
    EXPECT_EQ(barcode.data(), "005");
}

TEST(BarcodeData, TypedValuesTheSymbologyRejectsKeepThePreviousValue)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code39>();
    barcode.setDataValue("ABC");
    barcode.setDataValue("AB*C");
    EXPECT_EQ(barcode.dataValue(), "ABC");
    barcode.setDataValue("");
    EXPECT_EQ(barcode.dataValue(), "");
}

// The messages come from the application's own "cc" table.
class BarcodeDataFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = platform::StringTable::folder();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
    }
    void TearDown() override { platform::StringTable::setFolder(saved); }
    QString saved;
};

TEST_F(BarcodeDataFile, BadRowsAreReportedAndDropped)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("codes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("id;code\n1;ABC-1\n2;AB*\n3;\n4;x y\n5;caf\xc3\xa9\n");
    file.close();
    const auto rows = readDataFromFile(
        QVOpenFileDataOptions(path, QStringLiteral(";"), 2, 4, /*skipFirstRow*/ true));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 5);

    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code39>();
    const QVariantList failures = barcode.validateDataArray(*rows);
    ASSERT_EQ(failures.size(), 3);
    const QString unsupported = QStringLiteral("Unsupported character(s)");
    const QString length = QStringLiteral("Insufficient or excessive number of characters");
    const struct
    {
        qint64 row;
        QString error;
    } expected[] = {{2, unsupported}, {3, length}, {5, unsupported}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap failure = failures[i].toMap();
        EXPECT_EQ(failure.value(QStringLiteral("strN")).toLongLong(), expected[i].row);
        EXPECT_EQ(failure.value(QStringLiteral("strN")).typeId(), QMetaType::LongLong);
        EXPECT_EQ(failure.value(QStringLiteral("error")).toString(), expected[i].error);
    }

    barcode.setDataArray(*rows);
    EXPECT_EQ(barcode.dataArray(), (std::vector<std::string>{"ABC-1", "x y"}));
    EXPECT_TRUE(barcode.validateDataArray({QStringLiteral("A"), QStringLiteral("B")}).isEmpty());
}

TEST_F(BarcodeDataFile, WrongCheckDigitsAreKeptPerCardAndOverLongValuesSayTheLimit)
{
    TestOwner owner;
    Barcode_EAN13& ean = owner.make<Barcode_EAN13>();
    // 4006381333931 is right; ...932 and ...930 carry wrong check digits; the
    // fourth row is too long to be a number with a check digit.
    ean.setDataArray({QStringLiteral("4006381333931"), QStringLiteral("4006381333932"),
                      QStringLiteral("400638133393"), QStringLiteral("40063813339311"),
                      QStringLiteral("5901234123450")});
    EXPECT_EQ(ean.dataArray(), (std::vector<std::string>{"400638133393", "400638133393", "400638133393",
                                                         "590123412345"}));
    const auto& faults = ean.checkDigitFaults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].card, 2);
    EXPECT_EQ(faults[0].given, QStringLiteral("4006381333932"));
    EXPECT_EQ(faults[0].expected, QChar(u'1'));
    EXPECT_EQ(faults[1].card, 4);
    EXPECT_EQ(faults[1].expected, QChar(u'7'));

    // They stay with the document.
    TestOwner other;
    Barcode_EAN13& read = other.make<Barcode_EAN13>();
    read.serialize(readingArchive(recordOf(ean)));
    ASSERT_EQ(read.checkDigitFaults().size(), 2u);
    EXPECT_EQ(read.checkDigitFaults()[1].card, 4);

    QString error;
    ean.validateAndConstructValueForDataArray(QStringLiteral("40063813339311"), &error);
    EXPECT_TRUE(error.contains(QStringLiteral("too long"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("12"))) << error.toStdString();
    // A new file starts afresh.
    ean.setDataArray({QStringLiteral("4006381333931")});
    EXPECT_TRUE(ean.checkDigitFaults().empty());
}

TEST_F(BarcodeDataFile, WithTheChecksumOnALastCharacterIsTakenForTheCheck)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code39>();
    barcode.setHaveChecksum(true);
    QString error;
    EXPECT_EQ(barcode.validateAndConstructValueForDataArray(QStringLiteral("ABC*"), &error), "ABC");
    EXPECT_TRUE(error.isEmpty());
    barcode.setHaveChecksum(false);
    barcode.validateAndConstructValueForDataArray(QStringLiteral("ABC*"), &error);
    EXPECT_EQ(error, QStringLiteral("Unsupported character(s)"));
}

// The point of the symbol box that the alignment keeps, turned with the
// owner about its centre.
QPointF anchorPoint(const TestOwner& owner)
{
    const double w = owner.GetSizeX(), h = owner.GetSizeY();
    const unsigned a = owner.GetAlignment();
    const double ax = (a & 1) ? w / 2 : (a & 2) ? w : 0.0;
    const double ay = (a & 16) ? h / 2 : (a & 32) ? h : 0.0;
    double x = owner.GetOriginX() + ax, y = owner.GetOriginY() + ay;
    rotatePoint(&x, &y, owner.GetAngle(), owner.GetOriginX() + w / 2, owner.GetOriginY() + h / 2);
    return {x, y};
}

TEST(BarcodeUpdate, TheAlignedEdgeOrCentreStaysWhenTheSymbolChangesSize)
{
    for (const textAlignment alignment : {0u, 1u, 2u, 16u, 32u, 2u | 32u, 1u | 16u}) {
        for (const double angle : {0.0, std::numbers::pi / 2, 0.4}) {
            TestOwner owner;
            Barcode& barcode = owner.make<Barcode_Code128>();
            owner.SetOrigin(100, 200);
            owner.SetAngle(angle);
            owner.SetAlignment(alignment);
            const QPointF before = anchorPoint(owner);
            const double width = owner.GetSizeX(), height = owner.GetSizeY();

            owner.edit().setDataValue("A much longer value");
            const double taller = barcode.imageHeight() + 25;
            owner.edit().setImageHeight(taller);
            EXPECT_GT(owner.GetSizeX(), width);
            EXPECT_GT(owner.GetSizeY(), height);
            const QPointF after = anchorPoint(owner);
            EXPECT_NEAR(after.x(), before.x(), 1e-9)
                << "alignment " << alignment << " angle " << angle;
            EXPECT_NEAR(after.y(), before.y(), 1e-9)
                << "alignment " << alignment << " angle " << angle;
        }
    }
}

TEST(BarcodeUpdate, GettersCalledDuringTheUpdateDoNotRecurse)
{
    TestOwner owner;
    owner.make<Barcode_Code128>();
    owner.SetAlignment(2);
    // The owner's origin getters run update() again while it moves them.
    owner.edit().setDataValue("longer value");
    EXPECT_GT(owner.GetSizeX(), 0.0);
    EXPECT_LT(owner.GetOriginX(), 0.0);
}

TEST(BarcodeNotices, SizeScaleAndFontChangesGoToTheObserverWithTheOwner)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code128>();
    RecordingObserver observer;
    barcode.setImageHeight(40);
    EXPECT_EQ(observer.events, (QStringList{"will sizeY", "did sizeY"}));
    EXPECT_EQ(observer.lastObject, &owner);

    observer.events.clear();
    barcode.setModuleWidth(1.44);
    EXPECT_EQ(observer.events, (QStringList{"will barcodeScale", "did barcodeScale", "will sizeY",
                                            "will textFont", "did textFont", "did sizeY"}));
    observer.events.clear();
    barcode.setModuleWidth(1.44);
    barcode.setImageHeight(40);
    EXPECT_TRUE(observer.events.isEmpty()) << "unchanged values announce nothing";
}

TEST(BarcodeLimits, ConstrainingClampsTheWidthAndSetsTheMinimumHeight)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code39>();
    barcode.setImageHeight(100);
    barcode.setConstrainStandard(true);
    EXPECT_DOUBLE_EQ(barcode.imageHeight(), barcode.minImageHeight());
    barcode.setModuleWidth(0.1);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.54);
    barcode.setConstrainStandard(false);
    barcode.setModuleWidth(0.1);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.1);
}

TEST(BarcodeArchive, ValuesSettingsAndControlCodesSurviveWritingAndReading)
{
    TestOwner owner;
    Barcode_Code128& barcode = owner.make<Barcode_Code128>();
    // NUL and DEL typed as their glyphs.
    barcode.setDataValue(roman(QStringLiteral("A\u00BAB\u2022C")));
    barcode.setDataArray({QStringLiteral("one"), QString::fromUtf8("tw\u00BAo")});
    barcode.setInputType(Barcode::inputTypeCounter);
    barcode.setStartNumber(-7);
    barcode.setIncrement(1LL << 40);
    barcode.setZerosDigits(9);
    barcode.setHaveHumanReadableText(false);
    barcode.setModuleWidth(0.9);
    barcode.setImageHeight(33.5);
    barcode.setQVOpenFileDataOptions(
        QVOpenFileDataOptions(QStringLiteral("/tmp/codes.csv"), QStringLiteral(","), 3, 30, true));
    const QVariantMap record = recordOf(barcode);
    // Control codes go as data: a strict XML reader takes the written
    // document, and plain values stay strings.
    EXPECT_EQ(record.value("BarcodeDataValue").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(record.value("BarcodeDataArray").toList().value(0).typeId(), QMetaType::QString);
    const QByteArray xml = platform::plist::write(record, platform::plist::Format::Xml);
    ASSERT_FALSE(xml.isEmpty());
    QXmlStreamReader strict(xml);
    while (!strict.atEnd())
        strict.readNext();
    EXPECT_FALSE(strict.hasError()) << strict.errorString().toStdString();
    const platform::plist::ReadResult reread = platform::plist::read(xml);
    ASSERT_TRUE(reread.ok());

    TestOwner other;
    Barcode_Code128& read = other.make<Barcode_Code128>();
    read.serialize(readingArchive(reread.value.toMap()));
    EXPECT_EQ(read.data(), barcode.data());
    read.setInputType(Barcode::inputTypeValue);
    EXPECT_EQ(read.data(), std::string("A\0B\x7F"
                                       "C",
                                       5));
    EXPECT_EQ(read.dataArray(), barcode.dataArray());
    EXPECT_EQ(read.getStartNumber(), -7);
    EXPECT_EQ(read.getIncrement(), 1LL << 40);
    EXPECT_EQ(read.getZerosDigits(), 9u);
    EXPECT_FALSE(read.haveHumanReadableText());
    EXPECT_DOUBLE_EQ(read.moduleWidth(), 0.9);
    EXPECT_DOUBLE_EQ(read.imageHeight(), 33.5);
    EXPECT_EQ(read.qvOpenFileDataOptions(), barcode.qvOpenFileDataOptions());
    EXPECT_EQ(read.fontName(), barcode.fontName());
    EXPECT_DOUBLE_EQ(read.font().pointSizeF(), barcode.font().pointSizeF());
}

TEST(BarcodeArchive, ControlCodesWrittenAsTextByEarlierVersionsReadBackAsTheSameSymbol)
{
    // A barcode object's record as earlier versions wrote it into
    // "doc.thread": the control codes raw in the string and NUL as U+FFFF.
    // Such a file is no well-formed XML, but documents people keep must read.
    QFile file(QStringLiteral(PLENWICK_TEST_DATA "/code128-controls-as-text.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.contains("<string>A\xEF\xBF\xBF"
                               "B\x04"
                               "C\x7F"
                               "D</string>"));
    const platform::plist::ReadResult parsed =
        platform::plist::read(bytes, platform::plist::Root::Dictionary);
    ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();

    registerBarcodeKind();
    auto object = CQVComponentFactory::make(CQVComponentFactory::classBarCode, nullptr);
    ASSERT_TRUE(object);
    auto& read = static_cast<CQVBarCode&>(*object);
    read.Serialize(readingArchive(parsed.value.toMap()), nullptr);
    ASSERT_EQ(read.typeOfBarcode(), barcodeTypeCode128);
    const std::string expected("A\0B\x04"
                               "C\x7F"
                               "D",
                               7);
    EXPECT_EQ(read.barcode()->data(), expected);
    EXPECT_EQ(read.barcode()->dataArray(), std::vector<std::string>{std::string("r\x1Ds\0", 4)});
    EXPECT_EQ(decode(render(*read.barcode()), ZXing::BarcodeFormat::Code128), expected);

    // Saved again, the value goes as data and the file is well-formed.
    CDDArchive writing(true, packageTypeFlat, CDDString());
    read.Serialize(writing, nullptr);
    const QByteArray xml =
        platform::plist::write(writing.dictionary(), platform::plist::Format::Xml);
    QXmlStreamReader strict(xml);
    while (!strict.atEnd())
        strict.readNext();
    EXPECT_FALSE(strict.hasError()) << strict.errorString().toStdString();
}

TEST(BarcodeArchive, MissingKeysKeepTheDefaults)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code39>();
    barcode.setHaveHumanReadableText(false);
    barcode.serialize(readingArchive({}));
    EXPECT_TRUE(barcode.haveHumanReadableText());
    EXPECT_EQ(barcode.dataValue(), "");
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.72);
    EXPECT_EQ(barcode.qvOpenFileDataOptions(), QVOpenFileDataOptions());
    EXPECT_EQ(barcode.fontName(), QStringLiteral("LucidaGrande"));
}

TEST(BarcodeArchive, TheStoredFontNameIsWrittenBackUnchanged)
{
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code39>();
    QVariantMap record = recordOf(barcode);
    CDDArchive writer(true, packageTypeFlat, CDDString());
    writer.SetData("BarcodeFont",
                   platform::archiver::Font{QStringLiteral("NoSuchFace-Bold"), 11, 20});
    record.insert("BarcodeFont", writer.dictionary().value("BarcodeFont"));
    barcode.serialize(readingArchive(record));
    EXPECT_DOUBLE_EQ(barcode.font().pointSizeF(), 11);

    platform::archiver::Font written;
    ASSERT_TRUE(readingArchive(recordOf(barcode)).GetData("BarcodeFont", &written));
    EXPECT_EQ(written, (platform::archiver::Font{QStringLiteral("NoSuchFace-Bold"), 11, 20}));
}

TEST(BarcodeArchive, UnusableWidthsAndHeightsReadAsDrawableSymbols)
{
    for (const char* bad : {"0", "-1", "nan", "inf"}) {
        TestOwner owner;
        Barcode& barcode = owner.make<Barcode_Code128>();
        QVariantMap record = recordOf(barcode);
        record.insert("BarcodeModuleWidth", QString::fromLatin1(bad));
        record.insert("BarcodeHeight", QString::fromLatin1(bad));
        barcode.serialize(readingArchive(record));
        EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.72) << bad;
        EXPECT_DOUBLE_EQ(barcode.imageHeight(), barcode.minImageHeight()) << bad;
        EXPECT_TRUE(std::isfinite(barcode.GetSizeX()) && std::isfinite(barcode.GetSizeY()));
        EXPECT_EQ(decode(render(barcode), ZXing::BarcodeFormat::Code128), "Code 128") << bad;
    }

    // A usable value is kept as stored, even below the limit of the standard.
    TestOwner owner;
    Barcode& barcode = owner.make<Barcode_Code128>();
    QVariantMap record = recordOf(barcode);
    record.insert("BarcodeModuleWidth", QStringLiteral("0.3"));
    record.insert("BarcodeHeight", QStringLiteral("5"));
    barcode.serialize(readingArchive(record));
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 0.3);
    EXPECT_DOUBLE_EQ(barcode.imageHeight(), 5);
}

} // namespace
