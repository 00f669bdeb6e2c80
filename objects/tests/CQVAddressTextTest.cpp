// The address text: which merged values it takes, when it counts as enabled,
// the room it keeps in the address panel and how it is stored.

#include "objects/CQVAddressText.h"

#include "environment/CAEnvironment.h"
#include "objects/tests/ObjectsTestSupport.h"

#include <numbers>

using namespace objectstest;

namespace {

class AddressText : public ObjectsTest
{
protected:
    void TearDown() override { CQVAddressText::setCountryCodeHook({}); }
};

// Stands for an address format of the contacts layer: only its country.
struct FakeFormat
{
    QString country;
};

const CAddressFormat* asFormat(const FakeFormat& f)
{
    return reinterpret_cast<const CAddressFormat*>(&f);
}

void installFakeCountryHook()
{
    CQVAddressText::setCountryCodeHook([](const CAddressFormat* format) {
        return reinterpret_cast<const FakeFormat*>(format)->country;
    });
}

} // namespace

TEST_F(AddressText, StartsAsAPlainTextFieldOfThePreferredSource)
{
    CQVAddressText field(nullptr);
    EXPECT_EQ(field.getClassID(), 9);
    EXPECT_EQ(field.GetTextCategory(), textCategoryPlainText);
    EXPECT_EQ(field.getMode(), CQVAddressText::fieldModeWithText);
    EXPECT_TRUE(field.GetToFrom());
    EXPECT_TRUE(field.IsPreferredAddress());
    EXPECT_EQ(int(field.GetAddressType()), int(CCEnvironment::preferredDefaultAddressSource()));
    EXPECT_EQ(field.getLabel().getData(), CAEnvironment::getLabelFromTextCategory(128));

    CQVAddressText phone(false, textCategory(7), addressTypeHome, nullptr);
    EXPECT_FALSE(phone.GetToFrom());
    EXPECT_EQ(phone.GetAddressType(), addressTypeHome);
    EXPECT_EQ(phone.getLabel().getData(), CAEnvironment::getLabelFromTextCategory(7));
    // A category without a name leaves the placeholder empty.
    phone.SetTextCategory(textCategory(28));
    EXPECT_TRUE(phone.getLabel().getData().isEmpty());
}

TEST_F(AddressText, SetString2TakesOnlyAFullMatch)
{
    const struct
    {
        bool toFrom;
        int category;
        int type;
        bool taken;
    } cases[] = {
        {true, 7, 1, true},  {false, 7, 1, false}, {true, 8, 1, false},
        {true, 7, 2, false}, {true, 7, -1, false}, {false, 8, 2, false},
    };
    for (const auto& c : cases) {
        CQVAddressText field(true, textCategory(7), addressTypeWork, nullptr);
        field.SetString(CDDString(QStringLiteral("old")));
        field.SetString2(c.toFrom, textCategory(c.category), addressType(c.type),
                         CDDString(QStringLiteral("555-0100")), textCategory(106), true);
        EXPECT_EQ(field.GetTextData(), c.taken ? QStringLiteral("555-0100") : QStringLiteral("old"))
            << c.toFrom << " " << c.category << " " << c.type;
    }
}

TEST_F(AddressText, MergeCategoriesAndLookup)
{
    CQVAddressText field(true, textCategory(10), addressTypeWork, nullptr);
    textCategory list[32] = {};
    EXPECT_EQ(field.GetContainTextCategories(list, 32), 1);
    EXPECT_EQ(int(list[0]), 10);
    EXPECT_EQ(field.GetContainTextCategories(list, 0), 0);
    EXPECT_EQ(field.GetContainTextCategories(nullptr, 32), 0);
    EXPECT_EQ(field.GetObjectForTextCategory(textCategory(10)), &field);
    EXPECT_EQ(field.GetObjectForTextCategory(textCategory(11)), nullptr);
}

TEST_F(AddressText, IsEnabledByModeForceTextAndEditing)
{
    FakeFieldEditor editor;
    const struct
    {
        int mode;
        bool force;
        bool withText;
        bool editing;
        bool enabled;
    } cases[] = {
        {0, true, true, true, false},    {1, false, false, false, true},
        {2, false, false, false, false}, {2, true, false, false, true},
        {2, false, true, false, true},   {2, false, false, true, true},
    };
    for (const auto& c : cases) {
        CQVAddressText field(nullptr);
        field.setMode(c.mode);
        if (c.withText)
            field.SetString(CDDString(QStringLiteral("x")));
        if (c.editing)
            field.startEditTextInPanel(nullptr);
        EXPECT_EQ(field.isEnabled(c.force), c.enabled)
            << c.mode << c.force << c.withText << c.editing;
        field.endEditText();
    }
}

TEST_F(AddressText, EditingInThePanelOpensTheSharedEditor)
{
    FakeFieldEditor editor;
    CQVAddressText field(10, 20, textCategory(7), nullptr);
    field.startEditTextInPanel(nullptr);
    EXPECT_TRUE(field.isEditing());
    EXPECT_EQ(editor.opens, 1);
    EXPECT_EQ(editor.edited, field.GetText());
    field.selectAll();
    EXPECT_EQ(editor.selectAlls, 1);
    field.endEditText();
    EXPECT_FALSE(field.isEditing());
}

TEST_F(AddressText, OldAndBadStoredValues)
{
    CQVAddressText source(true, textCategory(7), addressTypeHome, nullptr);
    source.setMode(0);
    const QVariantMap record = recordOf(source);
    EXPECT_EQ(record.value(QStringLiteral("Field Mode")).toString(), QStringLiteral("0"));

    const struct
    {
        const char* what;
        bool withEnabled;
        bool keepFieldMode;
        int mode;
    } cases[] = {
        {"Enabled NO and Field Mode 0", true, true, 2},
        {"Field Mode 0 alone", false, true, 0},
        {"neither", false, false, 2},
    };
    for (const auto& c : cases) {
        QVariantMap r = record;
        if (c.withEnabled)
            r.insert(QStringLiteral("Enabled"), QStringLiteral("NO"));
        if (!c.keepFieldMode)
            r.remove(QStringLiteral("Field Mode"));
        CQVAddressText read(nullptr);
        ASSERT_TRUE(read.Serialize(readingArchive(r), nullptr));
        EXPECT_EQ(read.getMode(), c.mode) << c.what;
    }

    // A category of -1 keeps the current one.
    QVariantMap r = record;
    r.insert(QStringLiteral("Text Category"), QStringLiteral("-1"));
    CQVAddressText read(true, textCategory(10), addressTypeWork, nullptr);
    ASSERT_TRUE(read.Serialize(readingArchive(r), nullptr));
    EXPECT_EQ(int(read.GetTextCategory()), 10);
    EXPECT_EQ(read.GetAddressType(), addressTypeHome);
}

TEST_F(AddressText, RoundTripThroughTheFactory)
{
    CQVAddressText source(false, textCategory(5), addressTypeHome, nullptr);
    source.SetString(CDDString(QStringLiteral("1 Main Street")));
    source.setMode(1);
    source.SetPreferredAddress(false);
    source.SetOrigin(12, 34);
    const std::unique_ptr<CQVComponent> read = throughXml(source);
    auto* field = dynamic_cast<CQVAddressText*>(read.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getClassID(), 9);
    EXPECT_EQ(int(field->GetTextCategory()), 5);
    EXPECT_FALSE(field->GetToFrom());
    EXPECT_EQ(field->GetAddressType(), addressTypeHome);
    EXPECT_EQ(field->getMode(), 1);
    EXPECT_FALSE(field->IsPreferredAddress());
    EXPECT_EQ(field->GetTextData(), QStringLiteral("1 Main Street"));
    EXPECT_EQ(field->getLabel().getData(), CAEnvironment::getLabelFromTextCategory(5));
}

TEST_F(AddressText, AnEmptyFieldIsHitStrictlyInsideItsTurnedBox)
{
    CQVAddressText field(100, 100, textCategory(7), nullptr);
    field.SetSize(40, 20);
    field.setNeedAutoExpand(false);
    bool selected = false;
    actionType action = actionTypeNone;
    EXPECT_EQ(field.PickMe(120, 110, selected, 1, action, 0), &field);
    EXPECT_EQ(action, actionTypeBody);
    EXPECT_EQ(field.PickMe(100, 110, selected, 1, action, 0), nullptr);
    field.SetAngle(std::numbers::pi / 2);
    // Turned a quarter about its centre (120, 110): 40 high, 20 wide.
    EXPECT_EQ(field.PickMe(120, 128, selected, 1, action, 0), &field);
    EXPECT_EQ(field.PickMe(135, 110, selected, 1, action, 0), nullptr);
}

TEST_F(AddressText, FormatKindComesFromTheCountryHook)
{
    CQVAddressText field(nullptr);
    const FakeFormat us{QStringLiteral("us")};
    // Without the contacts layer's hook every format is "other".
    EXPECT_TRUE(field.setFormat(asFormat(us), 0));
    EXPECT_EQ(field.addressFormatKind(), 1);

    installFakeCountryHook();
    const struct
    {
        const char* country;
        bool toFrom;
        int kind;
    } cases[] = {{"us", true, 0}, {"ca", true, 2}, {"de", true, 1}, {"", true, 1}, {"us", false, 1}};
    for (const auto& c : cases) {
        field.SetToFrom(c.toFrom);
        const FakeFormat f{QString::fromLatin1(c.country)};
        field.setFormat(asFormat(f), 0);
        EXPECT_EQ(field.addressFormatKind(), c.kind) << c.country << c.toFrom;
    }
    field.setFormat(nullptr, 0);
    EXPECT_EQ(field.addressFormatKind(), 1);
}

TEST_F(AddressText, PaddedRightRoomByCountryAndCategory)
{
    installFakeCountryHook();
    CQVAddressText probe(nullptr);
    const CDDText* text = probe.GetText();
    const double pad = 2 * text->getContOffsetX();
    const double one = text->getSpaceXSpacing(" ") - pad;
    const double two = text->getSpaceXSpacing("  ") - pad;
    const double def = text->getDefXSpacing() - pad;
    ASSERT_NE(one, two);

    const struct
    {
        const char* country;
        int category;
        double expected;
    } cases[] = {
        {"ca", 14, two}, {"ca", 15, two}, {"ca", 13, one}, {"us", 13, def},
        {"us", 14, def}, {"us", 15, def}, {"us", 5, one},  {"de", 15, one},
    };
    for (const auto& c : cases) {
        CQVAddressText field(nullptr);
        field.SetTextCategory(textCategory(c.category));
        const FakeFormat f{QString::fromLatin1(c.country)};
        field.setFormat(asFormat(f), 0);
        EXPECT_DOUBLE_EQ(field.GetPaddedRightSizeX(), c.expected) << c.country << c.category;
    }
}
