/*
 * Exercises the steps that turn pasted address lines into a contact, mostly with tables of lines
 * and expected results. The steps build on each other: the lines are cleaned, countryWithZip picks
 * a country and the postcode's word index, getAddressLinesIndex gives each line a role, the line
 * parsers fill an AddressDictionary, and initABPersonWithDictionary makes a person of it. Word and
 * line indexes count from 0, and -1 stands for none. The last test runs the whole chain on one
 * address.
 */
#include "contacts/AddressParsing.h"

#include <gtest/gtest.h>
#include <limits>

using namespace contacts;

namespace {

AddressDictionary d(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    AddressDictionary result;
    for (const auto& [key, value] : entries)
        result.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return result;
}

using Finder = int (*)(const QString&, bool*);

} // namespace

TEST(AddressParsing, PostcodeFindersByCountry)
{
    struct Case
    {
        Finder find;
        const char* line;
        int index;
        bool otherDigits;
    };
    // The index names the first word of a two-word postcode: in "10 Downing Street London SW1A
    // 2AA" the pair starts at word 4, and the house number 10 sets otherDigits. An earlier
    // five-digit word does not set it: "Springfield 62704 IL 62705" gives 3 and false. The US
    // finder ignores word 0 while the German one accepts only word 0, which is how the two
    // five-digit forms are told apart.
    const Case cases[] = {
        {findZipUSA, "Springfield IL 62704", 2, false},
        {findZipUSA, "Springfield IL 62704-1234", 2, false},
        {findZipUSA, "62704 Springfield", -1, false}, // word 0 does not count
        {findZipUSA, "12 Main Street 62704", 3, true},
        {findZipUSA, "Springfield 62704 IL 62705", 3, false}, // the last one wins
        {findZipUK, "London SW1A 1AA", 1, false},
        {findZipUK, "London EC1A-1BB", 1, false},
        {findZipUK, "10 Downing Street London SW1A 2AA", 4, true},
        {findZipUK, "Leeds LS1 4DY Yorkshire 7", 1, false}, // the scan ends at the pair
        {findZipGermany, "10115 Berlin", 0, false},
        {findZipGermany, "Berlin 10115", -1, false},
        {findZipGermany, "10115 Berlin 10117", -1, false}, // a later one hides word 0
        {findZipCanada, "Toronto ON M5V 2T6", 2, false},
        {findZipCanada, "M5V 2T6 Canada", 0, true}, // the pair's second word is examined next
        {findZipOtherCountry, "Brussels 1000", 1, false},
        {findZipOtherCountry, "Brussels", -1, false},
        {findZipUSA, "", -1, false},
        {findZipUK, "  ", -1, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a finder that left the flag unwritten
        // would fail, also on lines without a postcode.
        bool other = !c.otherDigits;
        EXPECT_EQ(c.find(QString::fromUtf8(c.line), &other), c.index) << c.line;
        EXPECT_EQ(other, c.otherDigits) << c.line;
        // The flag pointer may be null; the index must not depend on it.
        EXPECT_EQ(c.find(QString::fromUtf8(c.line), nullptr), c.index) << c.line;
    }
}

TEST(AddressParsing, CountryWithZip)
{
    struct Case
    {
        const char* line;
        const char* preferred;
        const char* country;
        int index;
    };
    // Five digits at word 0 mean "ger", later in the line "us". A shorter number counts only
    // through the preferred country: with "be", 1000 gives "ger" at word 0 and "us" at word 1, and
    // with "uk" the 7 in "Leeds 7" gives "uk". With "us" preferred, 1000 is not taken as a
    // postcode. "us" is also the answer when nothing is found.
    const Case cases[] = {
        {"Springfield IL 62704", nullptr, "us", 2},
        {"62704 Springfield", nullptr, "ger", 0},
        {"10115 Berlin", nullptr, "ger", 0},
        {"London SW1A 1AA", nullptr, "uk", 1},
        {"Toronto ON M5V 2T6", nullptr, "can", 2},
        {"1000 Brussels", "be", "ger", 0},
        {"Brussels 1000", "be", "us", 1},
        {"Leeds 7", "uk", "uk", 1},
        {"Brussels 1000", "us", "us", -7}, // untouched
        {"Brussels", "be", "us", -7},
    };
    for (const Case& c : cases) {
        bool other = true;
        // No finder returns -7, so seeing it afterwards proves that the index was left unwritten.
        // Callers should set their index to -1 before the call.
        int index = -7;
        const QString preferred = c.preferred ? QString::fromUtf8(c.preferred) : QString();
        EXPECT_EQ(countryWithZip(QString::fromUtf8(c.line), &other, &index, preferred), c.country)
            << c.line;
        EXPECT_EQ(index, c.index) << c.line;
    }
    bool other = false;
    // The index pointer may be null as well, and an empty line falls back to "us".
    EXPECT_EQ(countryWithZip(QString(), &other, nullptr, QString()), "us");
    EXPECT_EQ(countryWithZip(QStringLiteral("Leeds 7"), &other, nullptr, QStringLiteral("uk")),
              "uk");
    // The 7 was taken as the postcode itself, so it does not count as another digit.
    EXPECT_FALSE(other);
}

TEST(AddressParsing, CleaningAndTheNameLine)
{
    // Outer blanks and commas go, runs of blanks shrink to one, and lines left empty are dropped.
    // Four lines become two here, so line indexes have to be taken from the cleaned list, not from
    // the pasted one.
    EXPECT_EQ(arrayByTrimmingCharacters({QStringLiteral("  John   Smith, "), QStringLiteral("   "),
                                         QStringLiteral("Springfield , IL"), QString()}),
              (QStringList{QStringLiteral("John Smith"), QStringLiteral("Springfield IL")}));

    // The result is the index of the line with a title or name suffix: "dr." is found in lower
    // case at the start of a line, and "Ph.D." at the end of one.
    EXPECT_EQ(searchPrefixSuffix({QStringLiteral("Acme"), QStringLiteral("dr. John Smith")}), 1);
    EXPECT_EQ(searchPrefixSuffix({QString(), QStringLiteral("John Smith Ph.D.")}), 1);
    EXPECT_EQ(searchPrefixSuffix({QStringLiteral("John Smith"), QStringLiteral("Main Street")}),
              -1);
    EXPECT_EQ(searchPrefixSuffix({}), -1);
}

TEST(AddressParsing, LineParsersOfTheExamples)
{
    using Parser = void (*)(const QString&, int, AddressDictionary&);
    struct Case
    {
        Parser parse;
        const char* line;
        // Word index as the finders return it. With -1, parseZipLineUSA takes the whole line as
        // the city.
        int zip;
        AddressDictionary expected;
    };
    // The parsers work outwards from the postcode. In "New York NY 10001 USA" with index 3, the
    // word before it is the state, the words before that the city, and what follows the country.
    // With a street in the line, the city is one word: "12 Main St Springfield IL 62704" with
    // index 5 gives IL, then Springfield, and the rest is the street. If words follow the
    // postcode, as in "12 Main St 62704 Springfield", they are the city and all before is the
    // street. The Canadian parser reads a single word before the postcode as the city, not the
    // state.
    const Case cases[] = {
        {parseZipLineUSA, "Springfield IL 62704", 2,
         d({{"City", "Springfield"}, {"State", "IL"}, {"Zip", "62704"}})},
        {parseZipLineUSA, "New York NY 10001 USA", 3,
         d({{"City", "New York"}, {"State", "NY"}, {"Zip", "10001"}, {"Country", "USA"}})},
        {parseZipLineUSA, "Springfield", -1, d({{"City", "Springfield"}})},
        {parseZipLineGermany, "10115 Berlin", 0, d({{"Zip", "10115"}, {"City", "Berlin"}})},
        {parseZipLineUK, "London SW1A 1AA", 1, d({{"City", "London"}, {"Zip", "SW1A 1AA"}})},
        {parseZipLineUK, "London SW1A 1AA United Kingdom", 1,
         d({{"City", "London"}, {"Zip", "SW1A 1AA"}, {"Country", "United Kingdom"}})},
        {parseZipLineCanada, "Toronto ON M5V 2T6", 2,
         d({{"City", "Toronto"}, {"State", "ON"}, {"Zip", "M5V 2T6"}})},
        {parseZipLineCanada, "Toronto M5V 2T6 Canada", 1,
         d({{"City", "Toronto"}, {"Zip", "M5V 2T6"}, {"Country", "Canada"}})},
        {parseStreetZipLineUSA, "12 Main St Springfield IL 62704", 5,
         d({{"Street", "12 Main St"}, {"City", "Springfield"}, {"State", "IL"}, {"Zip", "62704"}})},
        {parseStreetZipLineUSA, "12 Main St 62704 Springfield", 3,
         d({{"Street", "12 Main St"}, {"City", "Springfield"}, {"Zip", "62704"}})},
        {parseStreetZipLineGermany, "10115 Berlin Hauptstr 5", 0,
         d({{"Zip", "10115"}, {"City", "Berlin"}, {"Street", "Hauptstr 5"}})},
        {parseStreetZipLineGermany, "Hauptstr 5 10115 Berlin", 2,
         d({{"Zip", "10115"}, {"City", "Berlin"}, {"Street", "Hauptstr 5"}})},
        {parseStreetZipLineUK, "10 Downing St London Westminster SW1A 2AA", 5,
         d({{"Street", "10 Downing St"},
            {"City", "London"},
            {"State", "Westminster"},
            {"Zip", "SW1A 2AA"}})},
        {parseStreetZipLineCanada, "1 King St Toronto ON M5V 2T6", 5,
         d({{"Street", "1 King St"}, {"City", "Toronto"}, {"State", "ON"}, {"Zip", "M5V 2T6"}})},
    };
    for (const Case& c : cases) {
        AddressDictionary dictionary;
        c.parse(QString::fromUtf8(c.line), c.zip, dictionary);
        EXPECT_EQ(dictionary, c.expected) << c.line;
    }

    AddressDictionary name;
    // Prefix and suffix are stored without their full stops. Of the words left, the last is the
    // last name and all before it the first name, so "Mary Ann Smith" gives "Mary Ann".
    parseNameLine(QStringLiteral("Dr. John Smith Jr."), name);
    EXPECT_EQ(
        name,
        d({{"Prefix", "Dr"}, {"Suffix", "Jr"}, {"First Name", "John"}, {"Last Name", "Smith"}}));
    // The parsers add to the dictionary they are given, so without clearing, "Dr" and "Jr" would
    // still be there in the next comparison.
    name.clear();
    parseNameLine(QStringLiteral("Mary Ann Smith"), name);
    EXPECT_EQ(name, d({{"First Name", "Mary Ann"}, {"Last Name", "Smith"}}));

    AddressDictionary company;
    // The company ends after "Inc.", and the rest is the department with its leading blank kept,
    // so the expected value is " Sales".
    parseCompanyLine(QStringLiteral("Acme Inc. Sales"), company);
    EXPECT_EQ(company, d({{"Company", "Acme Inc."}, {"Department", " Sales"}}));
    company.clear();
    // Without such a word the last comma divides the line: "Acme, Research" is the company and "
    // Labs" the department.
    parseCompanyLine(QStringLiteral("Acme, Research, Labs"), company);
    EXPECT_EQ(company, d({{"Company", "Acme, Research"}, {"Department", " Labs"}}));
    company.clear();
    parseCompanyLine(QStringLiteral("Acme"), company);
    EXPECT_EQ(company, d({{"Company", "Acme"}}));

    // By country code; another code changes nothing.
    AddressDictionary byCode;
    parseZipLine(QStringLiteral("10115 Berlin"), 0, QStringLiteral("ger"), byCode);
    parseZipLine(QStringLiteral("x y"), 0, QStringLiteral("be"), byCode);
    parseStreetZipLine(QStringLiteral("x y"), 0, QStringLiteral("be"), byCode);
    EXPECT_EQ(byCode, d({{"Zip", "10115"}, {"City", "Berlin"}}));
}

TEST(AddressParsing, MalformedLinesLeaveTheDictionaryAsItWas)
{
    using Parser = void (*)(const QString&, int, AddressDictionary&);
    struct Case
    {
        Parser parse;
        const char* line;
        int zip;
    };
    // A parser has to check all the words it needs before it writes its first entry, or a bad line
    // would leave a half-filled address. "Springfield  IL 62704" splits into four words with an
    // empty one at index 1, which is why lines should be cleaned first. In "Springfield IL" index
    // 5 lies past the two words, and -3 is neither a word nor the -1 for none.
    const Case cases[] = {
        {parseZipLineUSA, "Springfield  IL 62704", 3}, // an empty word
        {parseZipLineUSA, "Springfield IL", 5},        // past the words
        {parseZipLineUSA, "Springfield IL", -3},
        {parseZipLineCanada, "Toronto M5V", 1}, // half a postcode
        {parseStreetZipLineUSA, "Main 62704", -1},
        {parseStreetZipLineUSA, "IL 62704", 1}, // no city before the state
        {parseStreetZipLineUSA, "62704", 0},
        {parseStreetZipLineUK, "SW1A 1AA", 0},
        {parseStreetZipLineGermany, "10115", 0},
        {parseStreetZipLineCanada, "ON M5V 2T6", 1},
        {parseStreetZipLineCanada, "M5V", 0},
        {parseZipLineGermany, "", 0},
        {parseZipLineUK, " ", -1},
    };
    // An entry under "City" makes both kinds of damage visible: overwriting it and clearing the
    // dictionary.
    const AddressDictionary before = d({{"City", "Old"}});
    for (const Case& c : cases) {
        AddressDictionary dictionary = before;
        c.parse(QString::fromUtf8(c.line), c.zip, dictionary);
        EXPECT_EQ(dictionary, before) << c.line;
    }
    for (const char* line : {"", " ", "Dr.  Smith", "  "}) {
        AddressDictionary dictionary = before;
        parseNameLine(QString::fromUtf8(line), dictionary);
        EXPECT_EQ(dictionary, before) << line;
    }

    // A lone postcode and a very long line.
    AddressDictionary lone;
    bool other = false;
    int index = -1;
    // A postcode alone is word 0, so it counts as German; the parser then stores the postcode and
    // adds no city.
    EXPECT_EQ(countryWithZip(QStringLiteral("62704"), &other, &index, QString()), "ger");
    parseZipLine(QStringLiteral("62704"), index, QStringLiteral("ger"), lone);
    EXPECT_EQ(lone, d({{"Zip", "62704"}}));

    QStringList words;
    // Every seventh word is its own index, 0, 7, 14 and so on up to 9996. These have at most four
    // digits, so none passes for a US postcode, but they do set the flag for other digits. The
    // appended 62704 is word 10000.
    for (int i = 0; i < 10000; ++i)
        words << (i % 7 == 0 ? QString::number(i) : QStringLiteral("word"));
    const QString longLine = words.join(QLatin1Char(' ')) + QStringLiteral(" 62704");
    EXPECT_EQ(countryWithZip(longLine, &other, &index, QString()), "us");
    EXPECT_EQ(index, 10000);
    EXPECT_TRUE(other);
    AddressDictionary parsed;
    parseZipLineUSA(longLine, index, parsed);
    EXPECT_EQ(parsed.value(QStringLiteral("Zip")), "62704");
    EXPECT_EQ(parsed.value(QStringLiteral("State")), "word");
    // The pair would be words 9999 and 10000, the last two of the line, so the parser works right
    // at its end; the point is that it returns.
    parseStreetZipLineUK(longLine, 9999, parsed);
    parseNameLine(longLine, parsed);
    EXPECT_EQ(parsed.value(QStringLiteral("Last Name")), "62704");
}

TEST(AddressParsing, LineRolesByTable)
{
    struct Case
    {
        const char* country;
        // Number of lines; the digits below are the indexes of the lines that contain digits.
        int n;
        QList<int> digits;
        int zip;
        bool streetAndZip;
        QMap<int, int> expected; // roles not listed are -1
    };
    const Case cases[] = {
        // Name, company, street, postcode line, country.
        {"us", 5, {2, 3}, 2, false, {{1, 0}, {2, 1}, {3, 2}, {7, 3}, {8, 4}}},
        {"us", 4, {1}, -1, false, {{1, 0}, {3, 1}, {7, 2}, {8, 3}}},
        {"us", 3, {2}, 4, true, {{1, 0}, {2, 1}, {4, 2}}},
        {"ger", 4, {0, 2, 3}, 0, false, {{2, 0}, {3, 2}, {7, 3}}},
        {"can", 3, {}, -1, false, {{1, 0}, {2, 1}, {7, 2}}},
        {"us", 5, {}, -1, false, {{1, 0}, {2, 1}, {7, 2}, {8, 3}}},
        {"uk", 6, {2}, -1, false, {{1, 0}, {2, 1}, {3, 2}, {5, 3}, {6, 4}, {8, 5}}},
        {"uk", 6, {1, 4}, 1, false, {{1, 0}, {3, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}}},
        {"uk", 5, {4}, 1, false, {{1, 0}, {2, 1}, {5, 2}, {6, 3}, {7, 4}}},
        {"uk", 4, {}, -1, false, {{1, 0}, {2, 1}, {8, 2}}},
        // Lines of the caller's list outside the n lines give no role.
        {"us", 2, {1, 7}, 3, false, {{3, 1}}},
    };
    for (const Case& c : cases) {
        AddressLinesMap roles;
        getAddressLinesIndex(roles, c.n, c.digits, QString::fromLatin1(c.country), c.zip,
                             c.streetAndZip);
        AddressLinesMap expected;
        for (int role = addressLineName; role <= addressLineCountry; ++role)
            expected.insert(role, c.expected.value(role, -1));
        EXPECT_EQ(roles, expected) << c.country << " " << c.n;
    }
    // For an unknown country code the map is not even reset, so a caller that reuses one would see
    // the roles of the previous address.
    AddressLinesMap untouched{{1, 5}};
    getAddressLinesIndex(untouched, 3, {1}, QStringLiteral("be"), -1, false);
    EXPECT_EQ(untouched, (AddressLinesMap{{1, 5}}));
    AddressLinesMap extreme;
    // The digit line is the last of INT_MAX lines. The city would come after it, and the index two
    // lines on no longer fits an int, so the bounds have to be checked without overflowing.
    getAddressLinesIndexUK(extreme, std::numeric_limits<int>::max(),
                           {std::numeric_limits<int>::max() - 1}, -1, false);
    EXPECT_EQ(extreme.value(addressLineStreet), std::numeric_limits<int>::max() - 1);
    EXPECT_EQ(extreme.value(addressLineCity), -1);
}

TEST(AddressParsing, PastedAddressBecomesAPersonWithAWorkAddress)
{
    // Cleaning also removes the comma after "Street", which would otherwise end up in the street
    // value.
    const QStringList lines = arrayByTrimmingCharacters(
        {QStringLiteral("Dr. Jane Roe"), QStringLiteral("Acme Inc. Sales"),
         QStringLiteral("12 Main Street,"), QStringLiteral("Springfield IL 62704"),
         QStringLiteral("USA")});
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(searchPrefixSuffix(lines), 0);
    bool other = false;
    int zip = -1;
    const QString country = countryWithZip(lines[3], &other, &zip, QString());
    AddressLinesMap roles;
    // The zip argument is the word index within the postcode line, 2 here, not a line index; the
    // lines with digits, 2 and 3, are listed by hand.
    getAddressLinesIndex(roles, int(lines.size()), {2, 3}, country, zip, other);

    AddressDictionary dictionary;
    // Using the roles directly as indexes works because all five lines get one here. A role of -1
    // would index outside the list, so general callers have to test for it first.
    parseNameLine(lines[roles[addressLineName]], dictionary);
    parseCompanyLine(lines[roles[addressLineCompany]], dictionary);
    parseStreetLine(lines[roles[addressLineStreet]], dictionary);
    parseZipLine(lines[roles[addressLineZip]], zip, country, dictionary);
    parseCountryLine(lines[roles[addressLineCountry]], dictionary);

    const platform::Person person = initABPersonWithDictionary(dictionary);
    EXPECT_EQ(person.stringValue(platform::kTitleProperty), "Dr");
    EXPECT_EQ(person.stringValue(platform::kFirstNameProperty), "Jane");
    EXPECT_EQ(person.stringValue(platform::kLastNameProperty), "Roe");
    EXPECT_EQ(person.stringValue(platform::kOrganizationProperty), "Acme Inc.");
    // The blank left by the company parser is carried into the person unchanged.
    EXPECT_EQ(person.stringValue(platform::kDepartmentProperty), " Sales");
    EXPECT_TRUE(person.stringValue(platform::kSuffixProperty).isEmpty());
    const std::optional<platform::MultiValue> addresses =
        person.multiValue(platform::kAddressProperty);
    // Asserted before the optional is dereferenced below.
    ASSERT_TRUE(addresses);
    ASSERT_EQ(addresses->count(), 1);
    EXPECT_EQ(addresses->labelAt(0), platform::kWorkLabel);
    const QVariantMap address = addresses->valueAt(0).toMap();
    EXPECT_EQ(address.value(platform::kAddressStreetKey), "12 Main Street");
    EXPECT_EQ(address.value(platform::kAddressCityKey), "Springfield");
    EXPECT_EQ(address.value(platform::kAddressStateKey), "IL");
    EXPECT_EQ(address.value(platform::kAddressZIPKey), "62704");
    EXPECT_EQ(address.value(platform::kAddressCountryKey), "USA");

    // Even an empty dictionary yields a person with one address entry, whose city is an empty
    // string; the dereference and valueAt(0) below rely on that.
    const platform::Person empty = initABPersonWithDictionary({});
    EXPECT_EQ(empty.multiValue(platform::kAddressProperty)
                  ->valueAt(0)
                  .toMap()
                  .value(platform::kAddressCityKey),
              "");
}
