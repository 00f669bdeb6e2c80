// The print sheet's rules without widgets: sides offered and the side
// pop-up, the card count it opens with, pages and the double-sided notice,
// typed values, where the preview may sit, the cached views, and the
// calibration values as stored.

#include "layouts/PrintSheetModel.h"

#include "layouts/CPrintingView.h"
#include "layouts/CalibrationEntry.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "platform/strings/StringTable.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Sides = PrintSheetModel::DesignSides;

// A design without a document, for tests in which just the identity of the object counts.
struct Plain : PrintDesign
{
    CQVCoreDoc* qvDocument() override { return nullptr; }
};

// Runs the two steps in a row: sidesOffered reduces the designs to the sides on offer, and
// sideItems turns those into pop-up entries.
TEST(PrintSheetModel, SidesOfferedAndThePopUpItems)
{
    struct Case
    {
        const char* what;
        // The flags of a design mark empty sides, front before back, so {false, true} is a design
        // with a front and no back.
        std::vector<Sides> designs;
        // A front or back given here is offered in addition to what the designs hold. A front-only
        // design with side 1 therefore gets all four entries, and with side 0 just the front. The
        // value -1 adds nothing, so an empty design then has no entries.
        int side;
        // Tags in pop-up order: 0 front, 1 back, -1 both sides, 2 duplex. The last two appear when
        // front and back are both on offer.
        std::vector<int> tags;
    };
    const std::vector<Case> cases = {
        {"front only", {{false, true}}, 1, {0, 1, -1, 2}},
        {"front only, side front", {{false, true}}, 0, {0}},
        {"back only", {{true, false}}, 1, {1}},
        {"empty design, side front", {{true, true}}, 0, {0}},
        {"empty design, side both", {{true, true}}, -1, {}},
        {"both sides", {{false, false}}, 0, {0, 1, -1, 2}},
        {"one front, another back", {{false, true}, {true, false}}, 0, {0, 1, -1, 2}},
    };
    for (const Case& c : cases) {
        const auto items =
            PrintSheetModel::sideItems(PrintSheetModel::sidesOffered(c.designs, c.side));
        std::vector<int> tags;
        for (const PrintSideItem& item : items)
            tags.push_back(item.tag);
        EXPECT_EQ(tags, c.tags) << c.what;
    }
    // Here true means that a side is offered, the reverse of the flags in the designs above.
    const auto both = PrintSheetModel::sideItems({true, true});
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[0].title, "Front");
    EXPECT_EQ(both[1].title, "Back Side");
    EXPECT_EQ(both[2].title, "Both Sides");
    EXPECT_EQ(both[3].title, "Duplex");
    // The result is a position and not a tag: tag 2 sits at position 3. An unknown tag such as 255
    // falls back to the first entry, and an empty list gives -1.
    EXPECT_EQ(PrintSheetModel::selectedSideIndex(both, 2), 3);
    EXPECT_EQ(PrintSheetModel::selectedSideIndex(both, 255), 0);
    EXPECT_EQ(PrintSheetModel::selectedSideIndex({}, 0), -1);
    EXPECT_EQ(PrintSheetModel::sideNotesPage(-1), "two_sided");
    EXPECT_EQ(PrintSheetModel::sideNotesPage(2), "two_sided");
    EXPECT_EQ(PrintSheetModel::sideNotesPage(1), "back");
    EXPECT_EQ(PrintSheetModel::sideNotesPage(0), "front");
}

TEST(PrintSheetModel, DefaultCardCountAndSummary)
{
    struct Case
    {
        const char* what;
        // These are tried in order. Persons win over everything, so 3 persons with 12 photos give
        // 3 cards; then several designs count one card each; a single design takes the length of
        // its photo list, or one full sheet without a list.
        int persons, designs, runs, photos, perSheet;
        // The cards to print and the number shown beside the word can differ: ten designs in three
        // runs print 10 cards but show 3 documents.
        int count, shown;
        const char* word;
    };
    const std::vector<Case> cases = {
        {"three persons", 3, 1, 1, 12, 10, 3, 3, "people"},
        {"ten cards of three designs", 0, 10, 3, 0, 10, 10, 3, "documents"},
        {"a photo list of 12", 0, 1, 1, 12, 10, 12, 1, "person"},
        {"no photo list: one sheet", 0, 1, 1, 0, 10, 10, 1, "person"},
    };
    for (const Case& c : cases) {
        const auto count =
            PrintSheetModel::defaultCardCount(c.persons, c.designs, c.runs, c.photos, c.perSheet);
        EXPECT_EQ(count.count, c.count) << c.what;
        EXPECT_EQ(count.shown, c.shown) << c.what;
        EXPECT_EQ(count.word, c.word) << c.what;
    }
}

TEST(PrintSheetModel, DocumentCountCountsRuns)
{
    // Two objects with equal content, told apart by their pointers alone.
    auto a = std::make_shared<Plain>();
    auto b = std::make_shared<Plain>();
    EXPECT_EQ(PrintSheetModel::documentCount({}), 0);
    // A change of design starts a new run, so a, a, a, b, b, a counts 3 although there are two
    // distinct designs.
    EXPECT_EQ(PrintSheetModel::documentCount({a, a, a, b, b, a}), 3);
    EXPECT_EQ(PrintSheetModel::documentCount({a, b}), 2);
}

TEST(PrintSheetModel, PagesAndTheDoubleSidedNotice)
{
    // 10 cards a sheet: 25 cards from position 6 need 3 sheets.
    EXPECT_EQ(PrintSheetModel::sheets(6, 25, 10), 3);
    // Positions count from 1, so a start at 1 skips nothing. In the case above, position 6 skips 5
    // places, and 5 + 25 = 30 places fill 3 sheets.
    EXPECT_EQ(PrintSheetModel::sheets(1, 10, 10), 1);
    EXPECT_EQ(PrintSheetModel::sheets(1, 0, 10), 0);
    // A layout without places must not lead to a division by zero; it counts as one sheet.
    EXPECT_EQ(PrintSheetModel::sheets(1, 5, 0), 1);
    // Duplex and both sides take two pages a sheet, a single side takes one.
    EXPECT_EQ(PrintSheetModel::pageCount(3, 2), 6);
    EXPECT_EQ(PrintSheetModel::pageCount(3, -1), 6);
    EXPECT_EQ(PrintSheetModel::pageCount(3, 0), 3);
    EXPECT_EQ(PrintSheetModel::pageCount(3, 1), 3);

    // The notice is built from the string table, so its folder has to be set first. The setting is
    // global and is reset at the end for the tests that follow.
    platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
    EXPECT_TRUE(PrintSheetModel::doubleSidedNotice(2, 3).contains(QLatin1String("3 sheets")));
    EXPECT_TRUE(PrintSheetModel::doubleSidedNotice(2, 3).contains(QLatin1String("duplex")));
    EXPECT_TRUE(PrintSheetModel::doubleSidedNotice(-1, 3).contains(QLatin1String("3 sheets")));
    // Printing both sides in two passes names the sheets as well, but must not speak of duplex.
    EXPECT_FALSE(PrintSheetModel::doubleSidedNotice(-1, 3).contains(QLatin1String("duplex")));
    EXPECT_TRUE(PrintSheetModel::doubleSidedNotice(0, 3).isEmpty());
    platform::StringTable::setFolder(QString());
}

TEST(PrintSheetModel, TypedValuesApplyOnlyWhenValid)
{
    struct Case
    {
        const char* text;
        int minimum, maximum;
        // No value means that the typed text is not applied.
        std::optional<int> applied;
    };
    // Being in range is not enough: "-3" is refused even with a minimum of -5, and "1x" is not
    // read as 1. Blanks around a number are dropped.
    const std::vector<Case> cases = {
        {"0", 1, 1000, std::nullopt},
        {"", 1, 1000, std::nullopt},
        {"-3", -5, 10, std::nullopt},
        {"12", 1, 10, std::nullopt},
        {"1x", 1, 10, std::nullopt},
        {"10", 1, 10, 10},
        {" 4 ", 1, 10, 4},
        {"1", 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintSheetModel::typedValue(QString::fromUtf8(c.text), c.minimum, c.maximum),
                  c.applied)
            << c.text;
}

TEST(PrintSheetModel, CheckBoundsCentresASmallerPreviewAndClampsALargerOne)
{
    struct Case
    {
        const char* what;
        // A smaller child is centred whatever its origin, (300 - 100) / 2 = 100. A larger one may
        // lie between extent - child and 0, here 300 - 500 = -200, so -260 becomes -200 and 20
        // becomes 0.
        double origin, child, extent, expected;
    };
    const std::vector<Case> cases = {
        {"smaller: centred", 37, 100, 300, 100},
        {"smaller, dragged off: centred", -500, 100, 300, 100},
        {"larger, past the start", 20, 500, 300, 0},
        {"larger, past the end", -260, 500, 300, -200},
        {"larger, inside", -120, 500, 300, -120},
        {"equal", 0, 300, 300, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PrintSheetModel::checkBounds(c.origin, c.child, c.extent), c.expected)
            << c.what;
}

class PrintViewCacheTest : public imposition::ImpositionFixture
{
};

TEST_F(PrintViewCacheTest, SlotsPerSideAndKindAndFreshViews)
{
    const CTemplateFormat layout = imposition::sheet(2, 5, 252, 144);
    // Counts the factory's calls, which shows whether a view was built or came from the cache.
    int made = 0;
    // The arguments are ignored and each call returns a new object, so comparing pointers is
    // enough to tell slots apart.
    const PrintViewCache::Factory factory = [&](int, bool) {
        ++made;
        return std::shared_ptr<CPrintingView>(
            CPrintingView::initForCalibrateWithLayout(layout, imposition::a4Settings(), true));
    };
    PrintViewCache cache;
    // The arguments are the side, raster instead of vector, and whether a fresh view is wanted.
    const auto frontVector = cache.choose(0, false, false, factory);
    EXPECT_EQ(cache.choose(0, false, false, factory), frontVector);
    EXPECT_EQ(made, 1);
    const auto frontRaster = cache.choose(0, true, false, factory);
    const auto backVector = cache.choose(1, false, false, factory);
    EXPECT_NE(frontRaster, frontVector);
    EXPECT_NE(backVector, frontVector);
    EXPECT_EQ(made, 3);
    // A fresh view replaces the slot's view.
    const auto fresh = cache.choose(0, false, true, factory);
    // The old view is still held here, so its address cannot be reused and the comparison is
    // reliable.
    EXPECT_NE(fresh, frontVector);
    EXPECT_EQ(cache.cached(PrintViewCache::slotFor(0, false)), fresh);
    // Both sides and duplex have no slot: a new view each time.
    const auto both = cache.choose(-1, false, false, factory);
    EXPECT_NE(cache.choose(-1, false, false, factory), both);
    EXPECT_EQ(PrintViewCache::slotFor(2, true), -1);
    // Three views from the slots, one fresh and two for both sides; slotFor builds none.
    EXPECT_EQ(made, 6);
}

TEST(CalibrationEntry, NumbersAreStoredAsCLocaleTextAndOldCommasStillRead)
{
    // German writes a decimal comma, so text made with the default locale would read "1,5" here.
    // The default is global and is put back below.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CalibrationEntry entry;
    entry.horizontal = 1.5;
    entry.vertical = -0.25;
    entry.scaleEnabled = true;
    const QVariantMap stored = entry.toVariant();
    EXPECT_EQ(stored.value(CalibrationEntry::kHorizontal).toString(), "1.5");
    EXPECT_EQ(stored.value(CalibrationEntry::kVertical).toString(), "-0.25");
    EXPECT_EQ(stored.value(CalibrationEntry::kScale).toString(), "0");
    // The switch is stored as a real bool, unlike the numbers, which are stored as text.
    EXPECT_EQ(stored.value(CalibrationEntry::kScaleEnabled).typeId(), QMetaType::Bool);
    QLocale::setDefault(saved);

    struct Case
    {
        const char* text;
        std::optional<double> value;
    };
    // A single comma counts as the decimal sign, but a comma together with a point is refused
    // instead of being taken for a thousands mark. Infinity is refused although it is a valid
    // double in text.
    const std::vector<Case> cases = {{"1.5", 1.5},          {"1,5", 1.5},
                                     {"-2", -2.0},          {"0", 0.0},
                                     {"abc", std::nullopt}, {"1,000.5", std::nullopt},
                                     {"", std::nullopt},    {"inf", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(CalibrationEntry::parseNumber(QString::fromUtf8(c.text)), c.value) << c.text;

    // Entries of another shape read as no calibration.
    const CalibrationEntry wrong = CalibrationEntry::fromVariant(QVariantList{1, 2});
    EXPECT_EQ(wrong.horizontal, 0.0);
    EXPECT_FALSE(wrong.scaleEnabled);
    const CalibrationEntry text = CalibrationEntry::fromVariant(
        QVariantMap{{CalibrationEntry::kVertical, QStringLiteral("1,5")},
                    {CalibrationEntry::kScaleEnabled, QStringLiteral("YES")}});
    EXPECT_DOUBLE_EQ(text.vertical, 1.5);
    // QVariant would convert the text YES to true, so this expects that a stored string does not
    // switch the scale on.
    EXPECT_FALSE(text.scaleEnabled);
}

} // namespace
