// The merge person on the card: refilling fields, the vCard and plain-text
// forms of the card's contact data, and changing a field's category with undo.

#include "DocumentTestSupport.h"
#include "TablePerson.h"

#include "objects/CQVCounterField.h"
#include "objects/CQVNamedText.h"
#include "platform/undo/UndoManager.h"
#include "text/CDDText.h"

namespace doctest {
namespace {

// A CQVNamedText only wraps the text it shows, so it is swapped for its inner text object before
// reading. An object that is null or has no text gives a null string, which differs from every
// expected name in the tests below.
QString textOf(CQVComponent* object)
{
    if (auto* named = dynamic_cast<CQVNamedText*>(object))
        object = named->GetNamedTextData();
    return object && object->GetText() ? object->GetText()->getString().getData() : QString();
}

class MergePersonTest : public DocumentFixture
{
protected:
    // The document is a member and is already built when this runs. The base class is set up
    // first, then the document gets a fake window controller.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        doc.addWindowController(std::make_unique<FakeWindowController>(counts));
    }
    // Takes the category first and the address type second. Side 0 is the front and 1 the back.
    // The running count of fields spaces them out: the first lies at y 10, the second at 25. The
    // returned pointer stays usable because the document keeps the object.
    CQVNamedText* field(int category, int type = 0, int side = 0, bool master = false)
    {
        auto* named = new CQVNamedText(10, 10 + 15 * fields++, textCategory(category), nullptr);
        named->SetAddressType(addressType(type));
        doc.qvDocument()->AddObject(named, side, false, master, 0, nullptr);
        return named;
    }
    // The keys are the other way round from field(): address type first, then category. The value
    // for field(7, 1) therefore stands under {1, 7}, and a field of type 0 finds its value under
    // -1.
    std::shared_ptr<TablePerson> person(std::map<std::pair<int, int>, QString> values)
    {
        auto result = std::make_shared<TablePerson>();
        result->values = std::move(values);
        return result;
    }
    int fields = 0;
    // Declared before the document, so it is destroyed after the document and the window
    // controller it was handed.
    WindowCounts counts;
    CDocument doc;
};

TEST_F(MergePersonTest, ChangingThePersonRefillsEveryPageButNotTheMasterPages)
{
    CQVNamedText* front = field(17);
    CQVNamedText* back = field(7, 1, 1);
    CQVNamedText* master = field(17, 0, 0, true);
    // The entry for category 18 has no field on this card and is simply not used. The phone on the
    // back shows that the refill goes beyond the front page.
    doc.changePerson(person({{{-1, 17}, "Ada"}, {{-1, 18}, "Byron"}, {{1, 7}, "555 1"}}));
    EXPECT_EQ(textOf(front), QStringLiteral("Ada"));
    EXPECT_EQ(textOf(back), QStringLiteral("555 1"));
    EXPECT_NE(textOf(master), QStringLiteral("Ada"));

    // No person: every text stays.
    doc.changePerson(nullptr);
    EXPECT_EQ(textOf(front), QStringLiteral("Ada"));
}

TEST_F(MergePersonTest, VCardAndPlainText)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> fields; // category, address type
        std::map<std::pair<int, int>, QString> values;
        const char* vcard;
    };
    // In the second and third case the fields are added in another order than their lines are
    // expected in, so the order comes from the vCard and not from the card. The third case also
    // shows the escaping: the value holds one backslash and the vCard two, and commas and
    // semicolons get one in front.
    const Case cases[] = {
        {"only a first name", {{17, 0}}, {{{-1, 17}, "Ada"}},
         "BEGIN:VCARD\nVERSION:2.1\nN:;Ada\nEND:VCARD"},
        {"work phone before home phone", {{7, 2}, {7, 1}}, {{{1, 7}, "555 1"}, {{2, 7}, "555 2"}},
         "BEGIN:VCARD\nVERSION:2.1\nTEL;WORK:555 1\nTEL;HOME:555 2\nEND:VCARD"},
        {"separators escaped", {{2, 0}, {1, 0}}, {{{-1, 2}, "Smith, Jones; Partners"}, {{-1, 1}, "A\\B"}},
         "BEGIN:VCARD\nVERSION:2.1\nFN:A\\\\B\nORG:Smith\\, Jones\\; Partners\nEND:VCARD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new card, so no field of an earlier case adds a line to the expected
        // text. The fixture's own document stays empty until the plain-text part.
        CDocument card;
        for (const auto& [category, type] : c.fields) {
            auto* named = new CQVNamedText(10, 10, textCategory(category), nullptr);
            named->SetAddressType(addressType(type));
            card.qvDocument()->AddObject(named, 0, false, false, 0, nullptr);
        }
        card.changePerson(person(c.values));
        EXPECT_EQ(card.getPersonVCard2Information(), QString::fromUtf8(c.vcard));
        EXPECT_TRUE(card.havePersonInformation());
    }

    // Plain text: "label data" per named field.
    CQVNamedText* phone = field(7, 1);
    phone->setNamedLabelString(CDDString(QStringLiteral("Phone:")), true);
    field(2);
    doc.changePerson(person({{{1, 7}, "555 1"}, {{-1, 2}, "Acme"}}));
    // Label and data are joined by one blank and closed by a line end, so "Phone:" and "555 1"
    // give "Phone: 555 1". The checks look for each line alone and leave their order open.
    const QString plain = doc.getPersonInformationAsPlainText();
    EXPECT_TRUE(plain.contains(QStringLiteral("Phone: 555 1\n"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("Acme\n"))) << plain.toStdString();

    // Plain text fields and categories without person data give nothing.
    CDocument plainCard;
    plainCard.qvDocument()->AddObject(new CQVNamedText(1, 1, textCategory(128), nullptr), 0, false, false,
                                      0, nullptr);
    EXPECT_FALSE(plainCard.havePersonInformation());
}

TEST_F(MergePersonTest, ACategoryThatNeedsAnotherClassReplacesTheObjectWithOneUndoStep)
{
    CQVNamedText* below = field(17);
    auto* counter = new CQVCounterField(nullptr);
    doc.qvDocument()->AddObject(counter, 0, false, false, 0, nullptr);
    CQVNamedText* above = field(18);
    doc.changePerson(person({{{-1, 4}, "Engineer"}}));
    // The reference is kept through the replacement, the undo and the redo, so each check reads
    // the layer's current list. The counter sits at index 1 between two neighbours, which makes a
    // replacement put at either end show up.
    const auto& layer = doc.qvDocument()->GetComponents(0, false, false, 0);
    ASSERT_EQ(layer.size(), 3u);

    platform::UndoManager* undo = doc.undoManager();
    // The group joins everything the replacement registers, so the single undo below has to bring
    // all of it back.
    undo->beginUndoGrouping();
    ASSERT_TRUE(doc.setTextCategoryForComponent(4, counter));
    undo->endUndoGrouping();
    ASSERT_EQ(layer.size(), 3u);
    auto* title = dynamic_cast<CQVNamedText*>(layer[1]);
    ASSERT_NE(title, nullptr) << "a named text in the counter's place";
    EXPECT_EQ(layer[0], below);
    EXPECT_EQ(layer[2], above);
    EXPECT_EQ(int(title->GetTextCategory()), 4);
    // The person was set while no field of category 4 existed, so the new object must fetch its
    // text from the document's person when it is made.
    EXPECT_EQ(textOf(title), QStringLiteral("Engineer"));

    undo->undo();
    ASSERT_EQ(layer.size(), 3u);
    // Pointers are compared, not contents: undo has to keep the replaced counter alive and put
    // that same object back. Redo likewise returns the first title and makes no second one.
    EXPECT_EQ(layer[1], counter) << "the counter itself comes back, in its place";
    EXPECT_EQ(int(counter->GetTextCategory()), 25);
    undo->redo();
    EXPECT_EQ(layer[1], title);
    EXPECT_EQ(int(title->GetTextCategory()), 4);
    EXPECT_EQ(textOf(title), QStringLiteral("Engineer"));
}

TEST_F(MergePersonTest, CategoryChangesInPlaceAndTheirLabels)
{
    CQVNamedText* first = field(17);
    doc.changePerson(person({{{-1, 17}, "Ada"}, {{-1, 7}, "555"}, {{-1, 2}, "Acme"}}));
    // 135 stands for the first name: no change.
    EXPECT_FALSE(doc.setTextCategoryForComponent(135, first));
    // Both refused calls return false and leave the field as it is, so they need no undo group
    // around them.
    EXPECT_FALSE(doc.setTextCategoryForComponent(17, first));

    platform::UndoManager* undo = doc.undoManager();
    undo->beginUndoGrouping();
    // Names and phone numbers are both held by a CQVNamedText, so the object stays and only its
    // category, text and label change. That is why the same pointer is read all the way through.
    ASSERT_TRUE(doc.setTextCategoryForComponent(7, first));
    undo->endUndoGrouping();
    EXPECT_EQ(int(first->GetTextCategory()), 7);
    EXPECT_EQ(textOf(first), QStringLiteral("555"));
    EXPECT_TRUE(first->isShowNamedLabel()) << "phone shows its label";
    EXPECT_FALSE(first->namedLabelString().getData().isEmpty());

    undo->beginUndoGrouping();
    ASSERT_TRUE(doc.setTextCategoryForComponent(2, first));
    undo->endUndoGrouping();
    EXPECT_EQ(textOf(first), QStringLiteral("Acme"));
    EXPECT_FALSE(first->isShowNamedLabel()) << "company does not";

    // There is one undo for each group: the category goes from 2 to 7 and then to 17, and the text
    // follows it back to the first name.
    undo->undo();
    undo->undo();
    EXPECT_EQ(int(first->GetTextCategory()), 17);
    EXPECT_EQ(textOf(first), QStringLiteral("Ada"));
}

TEST_F(MergePersonTest, TextOfTheFirstMatchingObject)
{
    CQVNamedText* work = field(7, 1);
    CQVNamedText* home = field(7, 2);
    doc.changePerson(person({{{1, 7}, "555 1"}, {{2, 7}, "555 2"}}));
    const CDocument::ComponentList objects{work, home};
    // An address type of -1 accepts any type, so the first object in the list wins. Type 2 passes
    // over the work phone, and type 3 matches nothing and gives a null string.
    EXPECT_EQ(CDocument::stringForPersonCategoryFromComponents(objects, -1, 7), QStringLiteral("555 1"));
    EXPECT_EQ(CDocument::stringForPersonCategoryFromComponents(objects, 2, 7), QStringLiteral("555 2"));
    EXPECT_TRUE(CDocument::stringForPersonCategoryFromComponents(objects, 3, 7).isNull());
}

} // namespace
} // namespace doctest
