/*
 * Checks how a person's data becomes the text for a category, and how text is written back into a
 * person. Most tests read a small card or the shared fixture file, then ask for a category with an
 * address type: 1 is work, 2 home and 3 other, while 0 leaves the choice to the category. Name
 * order, address order and line joining come from the shared user defaults, so the fixture clears
 * those keys before each test. A null string means that the person has nothing for the category.
 */
#include "contacts/PersonExtensions.h"
#include "contacts/PersonValues.h"
#include "platform/contacts/VCard.h"
#include "platform/defaults/UserDefaults.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace platform;
using namespace contacts;

namespace {

class PersonValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults object is shared by the whole process, so a value set in one test would
        // otherwise reach the next. With the keys removed, the built-in defaults apply.
        defaults().setFilePath(QString());
        for (const char* key : {"QVOrderFirstName", "QVOrderAddressMore", "QVConvertToLinearAddress",
                                "QVAllowAlternativeAddress"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        registerOurTypes();
    }
    static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

    // For a card without a person value(0) gives an empty Person, so the failed expectation is
    // reported without an access past the list.
    static Person read(const QByteArray& card)
    {
        const VCardReader::Result result = VCardReader::read(card);
        EXPECT_EQ(result.persons.size(), 1);
        return result.persons.value(0);
    }
    // The exporter-shaped fixture: work, home and "other" entries of every kind.
    static Person johnny()
    {
        return VCardReader::readFile(QStringLiteral(PLENWICK_SOURCE_DIR "/platform/tests/data/contacts/grouped.vcf"))
            .persons.value(0);
    }
    // allow says whether an entry of another address type may stand in, and found receives the
    // type that supplied the text.
    static QString value(const Person& p, int type, int category, bool allow = true, int* found = nullptr)
    {
        return stringForPersonCategory(&p, type, category, allow, found);
    }
};

} // namespace

TEST_F(PersonValues, FullNameByNameOrder)
{
    struct Case { const char* n; qint64 order; const char* expected; };
    // The N field has the last name first, so order 0 has to swap the parts. A missing part leaves
    // no stray space, and with both missing the result is null. The "x" in FN must not show up, as
    // the name is built from N.
    const Case cases[] = {
        {"Smith;John;;;", 0, "John Smith"}, {"Smith;John;;;", 1, "Smith John"},
        {"Smith;;;;", 0, "Smith"},          {";John;;;", 1, "John"},
        {";John;;;", 0, "John"},            {";;;;", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        defaults().setInteger(c.order, QStringLiteral("QVOrderFirstName"));
        const Person p = read("BEGIN:VCARD\nFN:x\nN:" + QByteArray(c.n) + "\nEND:VCARD\n");
        const QString name = value(p, 0, categoryFullName);
        if (c.expected)
            EXPECT_EQ(name, QString::fromLatin1(c.expected));
        else
            EXPECT_TRUE(name.isNull());
    }
}

TEST_F(PersonValues, CityLineByAddressOrder)
{
    struct Case { qint64 order; const char* adr; const char* expected; };
    // An ADR value has seven fields: box, extension, street, city, region, postal code and
    // country. Order 0 puts a comma after the city, but only if more text follows; orders 1 and 2
    // use none. The unknown order 7 behaves like 0. An address with just a street has no city
    // line, so the result is null.
    const Case cases[] = {
        {0, ";;;Springfield;IL;62701;USA", "Springfield, IL 62701 USA"},
        {1, ";;;Springfield;IL;62701;USA", "62701 Springfield IL USA"},
        {2, ";;;Springfield;IL;62701;USA", "USA 62701 IL Springfield"},
        {7, ";;;Springfield;;62701;", "Springfield, 62701"},
        {0, ";;;Springfield;;;", "Springfield"},
        {0, ";;;;IL;62701;", "IL 62701"},
        {1, ";;;;;;Canada", "Canada"},
        {0, ";;Street only;;;;", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adr);
        defaults().setInteger(c.order, QStringLiteral("QVOrderAddressMore"));
        const Person p = read("BEGIN:VCARD\nFN:x\nADR;TYPE=HOME:" + QByteArray(c.adr) + "\nEND:VCARD\n");
        const QString line = value(p, 1, categoryCityLine, false);
        if (c.expected)
            EXPECT_EQ(line, QString::fromLatin1(c.expected));
        else
            EXPECT_TRUE(line.isNull());
    }
    // Work comes before home, whatever the address type asked for.
    EXPECT_EQ(value(johnny(), 2, categoryCityLine, false), u"Worktown, WS 22222 Workland");
}

TEST_F(PersonValues, EntriesByAddressType)
{
    const Person j = johnny();
    // A found of 0 means that the reported type is not checked in that row.
    struct Case { int type; int category; bool allow; const char* expected; int found; };
    const Case cases[] = {
        // Type 3 finds entries labelled "other", and the URL with the other label.
        {3, categoryStreet, false, "9 Other Road", 3},
        {3, categoryPhone, false, "+1 555 0102", 3},
        {3, categoryEmail, false, "johnny@example.com", 3},
        {3, categoryURL, false, "http://other.example.com", 0},
        {1, categoryURL, false, "http://other.example.com", 0}, // no work URL: the first one
        {0, categoryURL, false, "http://home.example.com", 0},
        // Phone type 0 is the main phone, not the primary work phone.
        {0, categoryPhone, false, "+1 555 0199", 1},
        {1, categoryPhone, false, "+1 555 0100", 1},
        {2, categoryPhone, false, nullptr, 0},
        {2, categoryPhone, true, "+1 555 0100", 1}, // the primary one stands in
        {1, categoryFax, false, nullptr, 0},
        {1, categoryFax, true, "+1 555 0103", 2},
        {2, categoryMobile, false, "+1 555 0101", 0},
        {0, categoryPager, false, "+1 555 0104", 0},
        {1, categoryEmail, false, "j.work@example.com", 1},
        {0, categoryEmail, false, "johnny@example.com", 3},
        {2, categoryCity, false, "Hometown", 2},
        {1, categoryZIP, false, "22222", 1},
        {2, categoryCountry, false, "Homeland", 2},
        {2, categoryAIM, false, "johnnyaim", 2},
        {1, categoryAIM, false, nullptr, 0},
        {0, categoryAIM, false, "johnnyaim", 2},
        {1, categoryCompany, false, "Example Corp.", 0},
        {1, categoryDepartment, false, "Sales", 0},
        {1, categoryJobTitle, false, "Manager", 0},
        {1, categoryNote, false, "Line one\nLine two, with comma; and semicolon\\", 0},
        {1, 22, false, "second value", 0},
        {1, 21, false, nullptr, 0},
        {1, 117, false, "Jane Appleseed", 0},
        {1, 110, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " category " << c.category);
        // Reset for each row, so that a type left over from the row before cannot pass the check.
        int found = 0;
        const QString text = value(j, c.type, c.category, c.allow, &found);
        if (c.expected) {
            EXPECT_EQ(text, QString::fromLatin1(c.expected));
            if (c.found) {
                EXPECT_EQ(found, c.found);
            }
        } else {
            EXPECT_TRUE(text.isNull()) << text.toStdString();
        }
    }
}

TEST_F(PersonValues, StreetLinesAndMissingAddresses)
{
    const Person j = johnny();
    // By default the lines of a street are joined with a space. With the setting off the line
    // break stays.
    EXPECT_EQ(value(j, 2, categoryStreet), u"1 Home Lane Flat 2");
    defaults().setBool(false, QStringLiteral("QVConvertToLinearAddress"));
    EXPECT_EQ(value(j, 2, categoryStreet), u"1 Home Lane\nFlat 2");
    // A line break at the end is dropped even with joining switched off, which is still the case
    // here.
    Person trailing;
    MultiValue addresses;
    addresses.setPrimaryIdentifier(addresses.add(QVariantMap{{kAddressStreetKey, QStringLiteral("Line\n")}}, kHomeLabel));
    trailing.setValue(kAddressProperty, QVariant::fromValue(addresses));
    EXPECT_EQ(value(trailing, 2, categoryStreet), u"Line");

    const Person workOnly = read("BEGIN:VCARD\nFN:x\nADR;TYPE=WORK:;;Work St;Town;;;\nEND:VCARD\n");
    EXPECT_TRUE(value(workOnly, 2, categoryStreet, false).isNull());
    int found = 0;
    EXPECT_EQ(value(workOnly, 2, categoryStreet, true, &found), u"Work St");
    EXPECT_EQ(found, 1);
    // The settings' allowance (on by default).
    EXPECT_EQ(stringForPersonCategory(&workOnly, 2, categoryStreet), u"Work St");
}

TEST_F(PersonValues, CategoriesWithoutPersonValues)
{
    const Person j = johnny();
    // Numbers without a person value, including 500 and -1 outside the range, give null for each
    // address type instead of reaching some other property.
    for (int category : {0, 3, 12, 25, 26, 27, 40, 41, 104, 105, 106, 128, 129, 135, 500, -1})
        for (int type = 0; type <= 3; ++type)
            EXPECT_TRUE(value(j, type, category).isNull()) << category;
    EXPECT_TRUE(stringForPersonCategory(nullptr, 1, categoryFirstName, true).isNull());
    EXPECT_TRUE(getABPropertyKeyFromTextCategory(130).isNull());
}

TEST_F(PersonValues, DatesInTheLocaleFormat)
{
    const Person j = johnny();
    // The expected text is made with the same system locale, so the test does not depend on the
    // language of the machine.
    EXPECT_EQ(value(j, 1, categoryBirthday),
              QLocale::system().toString(QDate(1970, 1, 31), QStringLiteral("MMM dd yyyy")));
    EXPECT_EQ(value(j, 1, categoryAnniversary),
              QLocale::system().toString(QDate(2001, 6, 15), QStringLiteral("MMM dd yyyy")));
    EXPECT_TRUE(value(j, 1, categoryOtherDate).isNull());
}

TEST_F(PersonValues, PropertyKeysAndReplacementTexts)
{
    // The stale text shows that the call overwrites the label, even when it has none to give. For
    // an address the label is the key of the field inside it, for a phone the label of the entry,
    // and for the birthday the property key again.
    QString label = QStringLiteral("stale");
    EXPECT_EQ(getABPropertyKeyFromTextCategory(categoryCity, &label), kAddressProperty);
    EXPECT_EQ(label, kAddressCityKey);
    EXPECT_EQ(getABPropertyKeyFromTextCategory(categoryFax, &label), kPhoneProperty);
    EXPECT_EQ(label, kWorkFAXLabel);
    EXPECT_EQ(getABPropertyKeyFromTextCategory(categoryBirthday, &label), kBirthdayProperty);
    EXPECT_EQ(label, kBirthdayProperty);
    EXPECT_EQ(getABPropertyKeyFromTextCategory(121, &label), kRelatedNamesProperty);
    EXPECT_EQ(label, kOtherLabel);
    // A custom value has no label, so the old one must be cleared to null.
    EXPECT_EQ(getABPropertyKeyFromTextCategory(29, &label), u"Custom5");
    EXPECT_TRUE(label.isNull());

    // The card has a company and a last name but no first name or phone. A missing first name is
    // replaced by the company, a missing phone by the last name, and used tells which category
    // supplied the text.
    const Person company = read("BEGIN:VCARD\nFN:x\nORG:Acme\nN:Roe;;;;\nEND:VCARD\n");
    int used = 0;
    EXPECT_EQ(stringInfoForPersonCategory(&company, categoryFirstName, &used), u"Acme");
    EXPECT_EQ(used, categoryCompany);
    EXPECT_EQ(stringInfoForPersonCategory(&company, categoryPhone, &used), u"Roe");
    EXPECT_EQ(used, categoryLastName);
    EXPECT_EQ(stringInfoForPersonCategory(&company, categoryLastName, &used), u"Roe");
    // FN alone is no source for a replacement, so nothing is left to offer.
    const Person empty = read("BEGIN:VCARD\nFN:x\nEND:VCARD\n");
    EXPECT_TRUE(stringInfoForPersonCategory(&empty, categoryEmail, &used).isNull());
}

TEST_F(PersonValues, WritingPersons)
{
    Person p;
    // The person starts without an address, so this write has to create the home entry, which also
    // becomes the primary one. The second, identical call returns false because it changes
    // nothing.
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("Paris"), 2, categoryCity));
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("Paris"), 2, categoryCity));
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("1 Rue"), 2, categoryStreet));
    // Type 0 names no particular address, so a street cannot be written to it.
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("x"), 0, categoryStreet));
    EXPECT_EQ(value(p, 2, categoryStreet, false), u"1 Rue");
    EXPECT_EQ(getPrimaryAddressLabel(&p), kHomeLabel);
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("+33 1"), 1, categoryPhone));
    // A null text where no home phone exists is refused, and the work number above stays as it
    // was.
    EXPECT_FALSE(setStringForPersonCategory(&p, QString(), 2, categoryPhone));
    EXPECT_EQ(value(p, 1, categoryPhone, false), u"+33 1");
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("Jo"), 1, categoryFirstName));
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("1999-12-31"), 1, categoryBirthday));
    // A text that is not a date returns false and leaves the earlier birthday, which the next
    // check reads back.
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("not a date"), 1, categoryBirthday));
    EXPECT_EQ(p.value(kBirthdayProperty).value_or(QVariant()).toDate(), QDate(1999, 12, 31));
    // The optional must hold a value before it is dereferenced. The city read from it also shows
    // that writing the street did not wipe the city.
    const std::optional<MultiValue> addresses = p.multiValue(kAddressProperty);
    ASSERT_TRUE(addresses);
    EXPECT_EQ(addressValue(&*addresses, 1, categoryCity), u"Paris"); // falls back to the primary one
    EXPECT_EQ(getABPropertyKeyForCustomIndex(4), u"Custom4");
    // A home URL has a label of its own, not the general home label.
    EXPECT_EQ(getLabelForAddressType(categoryURL, 2), kHomePageLabel);
}
