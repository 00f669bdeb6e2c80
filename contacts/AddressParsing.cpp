/*
 * Splits address lines into words, finds the postcode among them by letter and digit patterns, and
 * sorts the pieces into an AddressDictionary, from which a platform person is built. The finders
 * and countryWithZip yield a country code, a word index and an other-digits flag. These choose the
 * role table for the lines and then the zip or street-and-zip parser. Finders and parsers must
 * split a line in the same way, because the word index passes between them. Data travels through
 * arguments and results; the affix lists are built once, on first use.
 */
#include "contacts/AddressParsing.h"

#include "contacts/PersonExtensions.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <optional>

namespace contacts {

namespace {

const QChar kSpace = QLatin1Char(' ');

// Every space is a boundary, so "1  Elm" with two spaces gives "1", "" and "Elm", and an empty
// line gives one empty word rather than none. Empty words count in the indices, so an index found
// by a finder fits the words a parser gets.
QStringList wordsOf(const QString& line)
{
    return line.split(kSpace, Qt::KeepEmptyParts);
}

// Lets the parsers turn down a line with doubled, leading or trailing spaces, and an empty line as
// well.
bool hasEmptyWord(const QStringList& words)
{
    return std::any_of(words.begin(), words.end(), [](const QString& w) { return w.isEmpty(); });
}

// One digit anywhere is enough, so "12b" and "4th" count. QChar::isDigit also accepts decimal
// digits of other scripts.
bool containsDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// The word against a pattern of 'L' (a letter), 'D' (a digit) and literal
// characters.
bool fits(const QString& word, const char* pattern)
{
    // The sizes must agree exactly, which also keeps at(i) in range below. "DDDDD" takes "12345"
    // but not "12345,", so a trailing comma has to be gone before a finder sees the line.
    const qsizetype length = qsizetype(qstrlen(pattern));
    if (word.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = word.at(i);
        switch (pattern[i]) {
        case 'L':
            // Lower-case letters pass too, so "sw1a" fits "LLDL".
            if (!c.isLetter())
                return false;
            break;
        case 'D':
            if (!c.isDigit())
                return false;
            break;
        default:
            // Reached for the hyphen of patterns such as "DDDDD-DDDD". The letters L and D cannot
            // be literals, since their cases come first.
            if (c != QLatin1Char(pattern[i]))
                return false;
        }
    }
    return true;
}

// The order of the patterns does not matter, because only yes or no is answered and not which one
// fitted.
bool fitsAny(const QString& word, std::initializer_list<const char*> patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&word](const char* p) { return fits(word, p); });
}

// Words first to last, joined with single spaces; null when none.
QString joined(const QStringList& words, qsizetype first, qsizetype last)
{
    // Callers pass bounds computed from the postcode index without checking them. With p = 2, a
    // street of words 0 to p - 3 becomes 0 to -1, and the result is null instead of a read outside
    // the list.
    first = std::max<qsizetype>(first, 0);
    last = std::min<qsizetype>(last, words.size() - 1);
    if (first > last)
        return QString();
    return words.mid(first, last - first + 1).join(kSpace);
}

// An empty range stores nothing, so the key stays absent or keeps the value it had, rather than
// being overwritten with an empty string.
void setJoined(AddressDictionary& dictionary, const QString& key, const QStringList& words,
               qsizetype first, qsizetype last)
{
    const QString value = joined(words, first, last);
    if (!value.isNull())
        dictionary.insert(key, value);
}

void setFlag(bool* flag, bool value)
{
    if (flag)
        *flag = value;
}

// ---- Name affixes --------------------------------------------------------------

QString withoutMark(const QString& word)
{
    // back() needs a non-empty string. Just one mark is removed: "Dr." becomes "Dr", and "Ph.D."
    // becomes "Ph.D" with its inner dot kept.
    if (!word.isEmpty()) {
        const QChar last = word.back();
        if (last == QLatin1Char(',') || last == QLatin1Char('.') || last == QLatin1Char(':') ||
            last == QLatin1Char('-'))
            return word.chopped(1);
    }
    return word;
}

// The localized text must stay a list of words separated by spaces, since the split below makes
// one affix of each word.
QStringList affixes(const char* englishList)
{
    // Empty parts have to go: withoutMark turns a lone "-" into an empty word, which would match
    // an empty affix.
    return platform::localized(QStringLiteral("cc"), QString::fromLatin1(englishList))
        .split(kSpace, Qt::SkipEmptyParts);
}

// The whole word has to match, in any letter case: "DR." is a prefix, "Drake" is not.
bool isAffix(const QString& word, const QStringList& list)
{
    const QString bare = withoutMark(word);
    return std::any_of(list.begin(), list.end(), [&bare](const QString& affix) {
        return bare.compare(affix, Qt::CaseInsensitive) == 0;
    });
}

const QStringList& prefixes()
{
    // Filled on the first call and kept for the life of the process, so a later change of language
    // does not reach it. The same holds for suffixes().
    static const QStringList list = affixes("Mr Mrs Ms Miss Dr M Mme Mlle Me Sir Prof Attn");
    return list;
}

const QStringList& suffixes()
{
    // Entries are written without a final dot because withoutMark strips it from the word under
    // test. Inner dots are compared, which is why "Ph.D" and "Phd" are separate entries.
    static const QStringList list = affixes("Sr Jr Esq M.D Ph.D CPA V IV Phd");
    return list;
}

// ---- UK postcodes -----------------------------------------------------------------

bool isUKOneWord(const QString& word)
{
    // The one-word form needs its hyphen: "AB12-3CD" fits "LLDD-DLL", while "AB123CD" fits none of
    // these.
    return fitsAny(word, {"LLD-DLL", "LDL-DLL", "LDD-DLL", "LLDD-DLL", "LLLD-DLL", "LLDL-DLL"});
}

// Short words such as "A4" fit here as well, so a match means little alone; findZipUK also
// requires isUKInward of the next word.
bool isUKOutward(const QString& word)
{
    return fitsAny(word, {"LLDD", "LLDL", "LLLD", "LLD", "LDL", "LDD", "LD"});
}

bool isUKInward(const QString& word)
{
    return fits(word, "DLL");
}

// The postcode of a UK line: word p, and the next word when it holds a
// digit. Answers the index after the postcode.
qsizetype ukPostcode(const QStringList& words, qsizetype p, QString* zip)
{
    *zip = words.at(p);
    // The digit tells the second half of a postcode from a country or town. "AB1 2CD England"
    // takes two words and answers p + 2, while "AB1-2CD England" takes one and answers p + 1. The
    // caller must pass a valid p.
    if (p + 1 < words.size() && containsDigit(words.at(p + 1))) {
        *zip += kSpace + words.at(p + 1);
        return p + 2;
    }
    return p + 1;
}

// ---- Line roles -------------------------------------------------------------------

struct Roles
{
    // Refers to the caller's map, so roles are written straight into it and a Roles object must
    // not outlive that map.
    AddressLinesMap& map;
    // The number of lines; set() measures each line index against it.
    qint64 n;
    // A line outside the address (the caller's lists disagree) stays -1.
    void set(int role, qint64 line) { map.insert(role, line >= 0 && line < n ? int(line) : -1); }
    // d0 is the index of the first line with a digit, and so the number of lines above it. None
    // gives no role, one is the name, and from two on the first is the name and the second the
    // company; further lines are left to the caller.
    void nameAndCompany(qint64 d0)
    {
        if (d0 == 1)
            set(addressLineName, 0);
        if (d0 >= 2) {
            set(addressLineName, 0);
            set(addressLineCompany, 1);
        }
    }
};

void resetRoles(AddressLinesMap& roles)
{
    // Walks the enum by value, so the roles must stay consecutive, with the name first and the
    // country last. A new role outside that range would not be reset.
    for (int role = addressLineName; role <= addressLineCountry; ++role)
        roles.insert(role, -1);
}

// The number of digit lines, k, picks the case, then z (only compared with -1) and s refine it.
// City and state get no role of their own here, since these layouts expect them on the postcode
// line, where the zip parsers take them apart.
void tableUS(AddressLinesMap& map, qint64 n, const QList<qint64>& d, int z, bool s)
{
    Roles r{map, n};
    const qsizetype k = d.size();
    // The single digit line has no postcode, so it is the street, and the lines below it follow by
    // position. With n = 5 and d = {2}: name 0, company 1, street 2, zip 3, country 4.
    if (k == 1 && z == -1) {
        r.set(addressLineStreet, d[0]);
        if (n < 2)
            return;
        if (n - d[0] > 1) {
            r.set(addressLineZip, d[0] + 1);
            if (n - d[0] >= 3)
                r.set(addressLineCountry, d[0] + 2);
        }
        r.nameAndCompany(d[0]);
    } else if (k == 1) {
        // Other digits beside the postcode suggest a house number, so street and postcode share
        // this line. Without them the line is the postcode line alone, and no street is assigned.
        r.set(s ? addressLineStreetZip : addressLineZip, d[0]);
        if (n < 2)
            return;
        if (n - d[0] > 1)
            r.set(addressLineCountry, n - 1);
        r.nameAndCompany(d[0]);
    } else if (k == 2 && z == -1) {
        // Two digit lines and no postcode: the upper is taken for a company with a digit in its
        // name, the lower for the street.
        r.set(addressLineCompany, d[0]);
        r.set(addressLineStreet, d[1]);
        if (n < 3)
            return;
        if (d[0] != 0)
            r.set(addressLineName, 0);
        if (n - d[1] < 2)
            return;
        r.set(addressLineZip, d[1] + 1);
        if (n - d[1] >= 3)
            r.set(addressLineCountry, d[1] + 2);
    } else if (k == 2 && s) {
        // The lower line already holds street and postcode, so the upper one can only be the
        // company, and a line after the pair is the country.
        r.set(addressLineCompany, d[0]);
        r.set(addressLineStreetZip, d[1]);
        if (n < 3)
            return;
        if (d[0] != 0)
            r.set(addressLineName, 0);
        if (n - d[1] < 2)
            return;
        r.set(addressLineCountry, d[1] + 1);
    } else if (k == 2) {
        // The usual layout. With n = 5 and d = {2, 3}: name 0, company 1, street 2, zip 3, country
        // 4.
        r.set(addressLineStreet, d[0]);
        r.set(addressLineZip, d[1]);
        if (n < 3)
            return;
        if (n - d[1] > 1)
            r.set(addressLineCountry, n - 1);
        r.nameAndCompany(d[0]);
    } else if (k == 3) {
        // Three digit lines have a fixed order, whatever z and s say.
        r.set(addressLineCompany, d[0]);
        r.set(addressLineStreet, d[1]);
        r.set(addressLineZip, d[2]);
        if (n < 4)
            return;
        if (n - d[2] > 1)
            r.set(addressLineCountry, n - 1);
        if (d[0] != 0)
            r.set(addressLineName, 0);
    } else {
        // No digit line, or more than three, gives nothing to anchor on, so roles go by position
        // from the top.
        if (n >= 1)
            r.set(addressLineName, 0);
        if (n >= 2)
            r.set(addressLineCompany, 1);
        if (n >= 3)
            r.set(addressLineZip, 2);
        if (n >= 4)
            r.set(addressLineCountry, 3);
    }
}

// Town and county lines of a UK address: `count` lines after `from`.
void ukTownAndCounty(Roles& r, qint64 from, qint64 count, bool withCountry)
{
    // `count` includes the line `from` itself, so 2 means one line follows it. With from = 1 and
    // count = 4: city 2, state 3, country 4.
    if (count >= 2)
        r.set(addressLineCity, from + 1);
    if (count >= 3)
        r.set(addressLineState, from + 2);
    if (withCountry && count >= 4)
        r.set(addressLineCountry, from + 3);
}

// Same cases as tableUS, but town and county may stand on lines of their own between the street
// and the postcode, so these can receive the city and state roles.
void tableUK(AddressLinesMap& map, qint64 n, const QList<qint64>& d, int z, bool s)
{
    Roles r{map, n};
    const qsizetype k = d.size();
    if (k == 1 && z == -1) {
        r.set(addressLineStreet, d[0]);
        if (n < 2)
            return;
        r.nameAndCompany(d[0]);
        if (n - d[0] < 2)
            return;
        // No postcode was found below the street, so the remaining lines are read as town, county
        // and country in that order.
        ukTownAndCounty(r, d[0], n - d[0], true);
    } else if (k == 1 && s) {
        r.set(addressLineStreetZip, d[0]);
        if (n < 2)
            return;
        if (n - d[0] > 1)
            r.set(addressLineCountry, n - 1);
        r.nameAndCompany(d[0]);
    } else if (k == 1) {
        r.set(addressLineZip, d[0]);
        if (n < 2)
            return;
        if (n - d[0] > 1)
            r.set(addressLineCountry, n - 1);
        r.nameAndCompany(d[0]);
        // Without a street line to count from, town and county are taken by position after name
        // and company: with d = {4}, city is 2, state 3 and zip 4.
        if (d[0] >= 3)
            r.set(addressLineCity, 2);
        if (d[0] >= 4)
            r.set(addressLineState, 3);
    } else if (k == 2 && z == -1) {
        r.set(addressLineCompany, d[0]);
        r.set(addressLineStreet, d[1]);
        if (n < 3)
            return;
        if (d[0] != 0)
            r.set(addressLineName, 0);
        if (n - d[1] < 2)
            return;
        ukTownAndCounty(r, d[1], n - d[1], true);
    } else if (k == 2 && s) {
        r.set(addressLineCompany, d[0]);
        r.set(addressLineStreetZip, d[1]);
        if (n < 3)
            return;
        if (d[0] != 0)
            r.set(addressLineName, 0);
        if (n - d[1] < 2)
            return;
        r.set(addressLineCountry, d[1] + 1);
    } else if (k == 2) {
        r.set(addressLineStreet, d[0]);
        r.set(addressLineZip, d[1]);
        if (n < 3)
            return;
        r.nameAndCompany(d[0]);
        if (n - d[1] > 1)
            r.set(addressLineCountry, n - 1);
        // The distance between street and postcode lines bounds the town and county: d = {1, 4}
        // gives count 3, so city 2 and state 3. The country is left out because it stands below
        // the postcode and was set above.
        ukTownAndCounty(r, d[0], d[1] - d[0], false);
    } else if (k == 3) {
        r.set(addressLineCompany, d[0]);
        r.set(addressLineStreet, d[1]);
        r.set(addressLineZip, d[2]);
        if (n < 4)
            return;
        if (n - d[2] > 1)
            r.set(addressLineCountry, n - 1);
        if (d[0] != 0)
            r.set(addressLineName, 0);
        ukTownAndCounty(r, d[1], d[2] - d[1], false);
    } else {
        if (n >= 1)
            r.set(addressLineName, 0);
        if (n >= 2)
            r.set(addressLineCompany, 1);
        if (n >= 3)
            r.set(addressLineCountry, 2);
    }
}

using Table = void (*)(AddressLinesMap&, qint64, const QList<qint64>&, int, bool);

// The reset comes first, because the tables only write the roles they find; without it, lines of
// an earlier address would remain in the map.
void assign(Table table, AddressLinesMap& roles, int n, const QList<int>& digitLines, int zipWord,
            bool streetAndZip)
{
    resetRoles(roles);
    // Wide enough that no line number of the caller's overflows.
    const QList<qint64> lines(digitLines.begin(), digitLines.end());
    table(roles, n, lines, zipWord, streetAndZip);
}

} // namespace

// ---- Postcodes ---------------------------------------------------------------------

int findZipUSA(const QString& line, bool* otherDigits)
{
    // Cleared first, so that a value left by the caller or by the previous finder does not
    // survive. The other finders do the same.
    setFlag(otherDigits, false);
    const QStringList words = wordsOf(line);
    int found = -1;
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        // The last match wins, so in "12345 Elm St Troy NY 67890" the postcode is word 5 and not
        // the house number.
        if (fits(word, "DDDDD") || fits(word, "DDDDD-DDDD"))
            found = i;
        // The postcode itself does not count. In "1 Elm St Troy NY 12345" the "1" raises the flag,
        // which later makes this a street-and-zip line.
        if (i != found && containsDigit(word))
            setFlag(otherDigits, true);
    }
    // A number that opens the line is a house number, not a postcode.
    return found == 0 ? -1 : found;
}

int findZipUK(const QString& line, bool* otherDigits)
{
    setFlag(otherDigits, false);
    const QStringList words = wordsOf(line);
    int found = -1;
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (isUKOneWord(word)) {
            found = i;
            continue;
        }
        // Both halves must fit and stand side by side; the bound is tested first so that the next
        // word exists. The index of the first half is returned, and ukPostcode joins the second to
        // it.
        if (i + 1 < words.size() && isUKOutward(word) && isUKInward(words.at(i + 1)))
            return i;
        if (i != found && containsDigit(word))
            setFlag(otherDigits, true);
    }
    return found;
}

int findZipGermany(const QString& line, bool* otherDigits)
{
    setFlag(otherDigits, false);
    const QStringList words = wordsOf(line);
    int found = -1;
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (fits(word, "DDDDD"))
            found = i;
        if (i != found && containsDigit(word))
            setFlag(otherDigits, true);
    }
    // A German postcode opens the line.
    return found == 0 ? 0 : -1;
}

int findZipCanada(const QString& line, bool* otherDigits)
{
    setFlag(otherDigits, false);
    const QStringList words = wordsOf(line);
    int found = -1;
    // A postcode takes two words, so the last word cannot start one and i + 1 stays in range.
    for (int i = 0; i + 1 < words.size(); ++i) {
        const QString& word = words.at(i);
        if (fits(word, "LDL") && fits(words.at(i + 1), "DLD"))
            found = i;
        if (i != found && containsDigit(word))
            setFlag(otherDigits, true);
    }
    return found;
}

// A loose fallback without a pattern: the first word with a digit is taken for the postcode.
int findZipOtherCountry(const QString& line, bool* otherDigits)
{
    setFlag(otherDigits, false);
    const QStringList words = wordsOf(line);
    for (int i = 0; i < words.size(); ++i) {
        if (containsDigit(words.at(i)))
            return i;
    }
    return -1;
}

// Tries the strict patterns first and guesses from the preferred country only when none fits. When
// no postcode is found, zipIndex is not written, so the caller should set it to -1 beforehand.
QString countryWithZip(const QString& line, bool* otherDigits, int* zipIndex,
                       const QString& preferredCountry)
{
    if (line.isNull())
        return QStringLiteral("us");
    struct Finder
    {
        int (*find)(const QString&, bool*);
        const char* code;
    };
    static const Finder finders[] = {
        {findZipUSA, "us"}, {findZipUK, "uk"}, {findZipGermany, "ger"}, {findZipCanada, "can"}};
    // The order matters, because US and German postcodes share the five-digit form. "Troy NY
    // 12345" is taken by the US finder, while "12345 Bonn" is refused there as a house number and
    // reaches the German one.
    for (const Finder& finder : finders) {
        const int index = finder.find(line, otherDigits);
        if (index != -1) {
            if (zipIndex)
                *zipIndex = index;
            return QString::fromLatin1(finder.code);
        }
    }
    if (!preferredCountry.isNull() && preferredCountry != QLatin1String("us")) {
        const int index = findZipOtherCountry(line, otherDigits);
        if (index != -1) {
            if (zipIndex)
                *zipIndex = index;
            // The whole digit word is accepted as a UK postcode, and with the flag off the line is
            // treated as a postcode line without a street.
            if (preferredCountry == QLatin1String("uk")) {
                setFlag(otherDigits, false);
                return QStringLiteral("uk");
            }
            // The position decides here, not the preferred code: with "can" preferred, "1010 Wien"
            // gives "ger" and "Wien 1010" gives "us".
            return index == 0 ? QStringLiteral("ger") : QStringLiteral("us");
        }
    }
    return QStringLiteral("us");
}

// ---- Lines -------------------------------------------------------------------------

QStringList arrayByTrimmingCharacters(const QStringList& lines)
{
    QStringList cleaned;
    for (const QString& line : lines) {
        QStringList kept;
        for (const QString& word : wordsOf(line)) {
            QString trimmed = word.trimmed();
            if (trimmed.endsWith(QLatin1Char(',')))
                trimmed.chop(1);
            // A lone comma would otherwise leave an empty word behind.
            if (!trimmed.isEmpty())
                kept << trimmed;
        }
        if (!kept.isEmpty())
            cleaned << kept.join(kSpace);
    }
    return cleaned;
}

int searchPrefixSuffix(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        // Empty parts are skipped, so doubled or leading spaces do not hide an affix, and front()
        // and back() are read only when a word remains.
        const QStringList words = lines.at(i).split(kSpace, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (isAffix(words.front(), prefixes()) || isAffix(words.back(), suffixes()))
            return i;
    }
    return -1;
}

// The direct functions reset the map before filling it; this one does so only for a known code.
void getAddressLinesIndex(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                          const QString& country, int zipWord, bool streetAndZip)
{
    if (country == QLatin1String("us"))
        getAddressLinesIndexUSA(roles, n, digitLines, zipWord, streetAndZip);
    else if (country == QLatin1String("ger"))
        getAddressLinesIndexGermany(roles, n, digitLines, zipWord, streetAndZip);
    else if (country == QLatin1String("can"))
        getAddressLinesIndexCanada(roles, n, digitLines, zipWord, streetAndZip);
    else if (country == QLatin1String("uk"))
        getAddressLinesIndexUK(roles, n, digitLines, zipWord, streetAndZip);
}

void getAddressLinesIndexUSA(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                             int zipWord, bool streetAndZip)
{
    assign(tableUS, roles, n, digitLines, zipWord, streetAndZip);
}

// German and Canadian addresses use the US line layout; their differences lie within the postcode
// line and are handled by the parsers.
void getAddressLinesIndexGermany(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                                 int zipWord, bool streetAndZip)
{
    assign(tableUS, roles, n, digitLines, zipWord, streetAndZip);
}

void getAddressLinesIndexCanada(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                                int zipWord, bool streetAndZip)
{
    assign(tableUS, roles, n, digitLines, zipWord, streetAndZip);
}

void getAddressLinesIndexUK(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                            int zipWord, bool streetAndZip)
{
    assign(tableUK, roles, n, digitLines, zipWord, streetAndZip);
}

// ---- Parsers -------------------------------------------------------------------------

void parseNameLine(const QString& line, AddressDictionary& dictionary)
{
    QStringList words = wordsOf(line);
    if (hasEmptyWord(words))
        return;
    // A single word is the first name even when it is also an affix, so "Dr" alone is not taken as
    // a prefix.
    if (words.size() == 1) {
        dictionary.insert(QStringLiteral("First Name"), words.front());
        return;
    }
    // Affixes are removed before the names are assigned, otherwise "Jr." would become the last
    // name. "Mr Jr" leaves no words, and no name is stored.
    if (isAffix(words.front(), prefixes()))
        dictionary.insert(QStringLiteral("Prefix"), withoutMark(words.takeFirst()));
    if (!words.isEmpty() && isAffix(words.back(), suffixes()))
        dictionary.insert(QStringLiteral("Suffix"), withoutMark(words.takeLast()));
    if (words.size() == 1) {
        dictionary.insert(QStringLiteral("First Name"), words.front());
    } else if (words.size() >= 2) {
        dictionary.insert(QStringLiteral("Last Name"), words.back());
        setJoined(dictionary, QStringLiteral("First Name"), words, 0, words.size() - 2);
    }
}

void parseCompanyLine(const QString& line, AddressDictionary& dictionary)
{
    // A dot wins over a comma, so "Foo, Bar Ltd. Sales" is split at the dot.
    const bool hasDot = line.contains(QLatin1Char('.'));
    if (!hasDot && !line.contains(QLatin1Char(','))) {
        dictionary.insert(QStringLiteral("Company"), line);
        return;
    }
    const QString separator = hasDot ? QStringLiteral(".") : QStringLiteral(",");
    QStringList parts = line.split(separator);
    if (parts.size() == 1) {
        dictionary.insert(QStringLiteral("Company"), line);
    } else if (parts.size() == 2) {
        // The separator is put back because it usually ends an abbreviation: "Foo Ltd. Sales"
        // gives "Foo Ltd." and " Sales", with the leading space kept. "Foo Ltd." gives an empty
        // department, which initABPersonWithDictionary leaves out.
        dictionary.insert(QStringLiteral("Company"), parts.at(0) + separator);
        dictionary.insert(QStringLiteral("Department"), parts.at(1));
    } else {
        // Only the last part is the department; the rest is rejoined, without the final separator.
        // "A.B. Sales" gives "A.B" and " Sales".
        const QString department = parts.takeLast();
        dictionary.insert(QStringLiteral("Company"), parts.join(separator));
        dictionary.insert(QStringLiteral("Department"), department);
    }
}

void parseStreetLine(const QString& line, AddressDictionary& dictionary)
{
    dictionary.insert(QStringLiteral("Street"), line);
}

void parseCityLine(const QString& line, AddressDictionary& dictionary)
{
    dictionary.insert(QStringLiteral("City"), line);
}

void parseStateLine(const QString& line, AddressDictionary& dictionary)
{
    dictionary.insert(QStringLiteral("State"), line);
}

void parseCountryLine(const QString& line, AddressDictionary& dictionary)
{
    dictionary.insert(QStringLiteral("Country"), line);
}

void parseZipLine(const QString& line, int zipWord, const QString& country,
                  AddressDictionary& dictionary)
{
    if (country == QLatin1String("us"))
        parseZipLineUSA(line, zipWord, dictionary);
    else if (country == QLatin1String("uk"))
        parseZipLineUK(line, zipWord, dictionary);
    else if (country == QLatin1String("ger"))
        parseZipLineGermany(line, zipWord, dictionary);
    else if (country == QLatin1String("can"))
        parseZipLineCanada(line, zipWord, dictionary);
}

void parseStreetZipLine(const QString& line, int zipWord, const QString& country,
                        AddressDictionary& dictionary)
{
    if (country == QLatin1String("us"))
        parseStreetZipLineUSA(line, zipWord, dictionary);
    else if (country == QLatin1String("uk"))
        parseStreetZipLineUK(line, zipWord, dictionary);
    else if (country == QLatin1String("ger"))
        parseStreetZipLineGermany(line, zipWord, dictionary);
    else if (country == QLatin1String("can"))
        parseStreetZipLineCanada(line, zipWord, dictionary);
}

namespace {

// The words of a postcode line, or none when the line has an empty word or
// the postcode index lies outside it (-1, no postcode, is allowed when
// `needZip` is false).
std::optional<QStringList> zipLineWords(const QString& line, int zipWord, bool needZip)
{
    QStringList words = wordsOf(line);
    // After this test an index is either a valid word or, where allowed, exactly -1, so the
    // callers may use at(p) as soon as p is not negative.
    if (hasEmptyWord(words) || zipWord >= words.size() || zipWord < -1 || (needZip && zipWord < 0))
        return std::nullopt;
    return words;
}

} // namespace

void parseZipLineUSA(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, false);
    if (!words)
        return;
    // Counts the words that belong to city and state: all of them without a postcode, else those
    // before it. In "New York NY 12345 USA", p is 3, so the state is word 2 and the city words 0
    // to 1. With p = 0 neither is stored.
    qsizetype remaining = words->size();
    if (p >= 0) {
        dictionary.insert(QStringLiteral("Zip"), words->at(p));
        if (p + 1 < words->size())
            dictionary.insert(QStringLiteral("Country"), words->at(p + 1));
        remaining = p;
    }
    if (remaining == 1) {
        dictionary.insert(QStringLiteral("City"), words->at(0));
    } else if (remaining >= 2) {
        dictionary.insert(QStringLiteral("State"), words->at(remaining - 1));
        setJoined(dictionary, QStringLiteral("City"), *words, 0, remaining - 2);
    }
}

void parseZipLineUK(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, false);
    if (!words)
        return;
    if (p < 0) {
        setJoined(dictionary, QStringLiteral("City"), *words, 0, words->size() - 1);
        return;
    }
    QString zip;
    // The country begins after the whole postcode, not at p + 1: in "Leeds AB1 2CD England", p is
    // 1 and after is 3. Everything before p is the town, as no county is split off here.
    const qsizetype after = ukPostcode(*words, p, &zip);
    dictionary.insert(QStringLiteral("Zip"), zip);
    setJoined(dictionary, QStringLiteral("Country"), *words, after, words->size() - 1);
    setJoined(dictionary, QStringLiteral("City"), *words, 0, p - 1);
}

void parseZipLineGermany(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, false);
    if (!words)
        return;
    // Without a postcode the whole line is the town.
    if (p < 0) {
        setJoined(dictionary, QStringLiteral("City"), *words, 0, words->size() - 1);
        return;
    }
    // countryWithZip answers "ger" only for a postcode at word 0, so a town starting at word 1
    // drops just the postcode.
    dictionary.insert(QStringLiteral("Zip"), words->at(p));
    // The postcode opens a German line; the town follows it.
    setJoined(dictionary, QStringLiteral("City"), *words, 1, words->size() - 1);
}

void parseZipLineCanada(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, false);
    if (!words)
        return;
    if (p < 0) {
        dictionary.insert(QStringLiteral("City"), words->at(0));
        return;
    }
    // The postcode is two words.
    if (p + 1 >= words->size())
        return;
    dictionary.insert(QStringLiteral("Zip"), words->at(p) + kSpace + words->at(p + 1));
    setJoined(dictionary, QStringLiteral("Country"), *words, p + 2, words->size() - 1);
    // A single word before the postcode is the city. From two on, the nearest is the province:
    // "Ottawa ON K1A 0B1 Canada" has p = 2, state word 1, city word 0 and country word 4.
    if (p == 1) {
        dictionary.insert(QStringLiteral("City"), words->at(0));
    } else if (p >= 2) {
        dictionary.insert(QStringLiteral("State"), words->at(p - 1));
        setJoined(dictionary, QStringLiteral("City"), *words, 0, p - 2);
    }
}

void parseStreetZipLineUSA(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, true);
    if (!words)
        return;
    // A postcode at the end needs city and state in the two words before it. Checking p < 2 before
    // the first insert avoids a negative index and leaves the dictionary whole when the line is
    // refused.
    const qsizetype last = words->size() - 1;
    if (p == last && p < 2)
        return;
    dictionary.insert(QStringLiteral("Zip"), words->at(p));
    // Words after the postcode are the city and those before it the street: "1 Elm St 12345 Troy"
    // gives "Troy" and "1 Elm St".
    if (p < last) {
        setJoined(dictionary, QStringLiteral("City"), *words, p + 1, last);
        setJoined(dictionary, QStringLiteral("Street"), *words, 0, p - 1);
    } else {
        // With the postcode last, "1 Elm St Troy NY 12345" gives state word 4, city word 3 and
        // street words 0 to 2. The city is one word here, since nothing marks where the street
        // ends.
        dictionary.insert(QStringLiteral("State"), words->at(p - 1));
        dictionary.insert(QStringLiteral("City"), words->at(p - 2));
        setJoined(dictionary, QStringLiteral("Street"), *words, 0, p - 3);
    }
}

void parseStreetZipLineUK(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, true);
    if (!words)
        return;
    QString zip;
    const qsizetype after = ukPostcode(*words, p, &zip);
    // Tested against the end of the whole postcode, because a two-word postcode at the end of the
    // line has p at the last word but one.
    const bool nothingFollows = after >= words->size();
    if (nothingFollows && p < 2)
        return;
    dictionary.insert(QStringLiteral("Zip"), zip);
    if (nothingFollows) {
        dictionary.insert(QStringLiteral("State"), words->at(p - 1));
        dictionary.insert(QStringLiteral("City"), words->at(p - 2));
        setJoined(dictionary, QStringLiteral("Street"), *words, 0, p - 3);
    } else {
        setJoined(dictionary, QStringLiteral("City"), *words, after, words->size() - 1);
        setJoined(dictionary, QStringLiteral("Street"), *words, 0, p - 1);
    }
}

void parseStreetZipLineGermany(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, true);
    if (!words)
        return;
    // A leading postcode needs a town after it, since words->at(1) is read below.
    if (p == 0 && words->size() < 2)
        return;
    dictionary.insert(QStringLiteral("Zip"), words->at(p));
    // Both orders are read: "Elm 5 12345 Bonn" has the street before the postcode, "12345 Bonn Elm
    // 5" has a one-word town and then the street.
    if (p > 0) {
        setJoined(dictionary, QStringLiteral("City"), *words, p + 1, words->size() - 1);
        setJoined(dictionary, QStringLiteral("Street"), *words, 0, p - 1);
    } else {
        dictionary.insert(QStringLiteral("City"), words->at(1));
        setJoined(dictionary, QStringLiteral("Street"), *words, 2, words->size() - 1);
    }
}

void parseStreetZipLineCanada(const QString& line, int p, AddressDictionary& dictionary)
{
    const std::optional<QStringList> words = zipLineWords(line, p, true);
    if (!words)
        return;
    const qsizetype n = words->size();
    if (p + 1 >= n)
        return;
    // True when the two postcode words end the line. Then n - 3 and n - 4 are the words just
    // before the postcode, and n < 4 would make them negative.
    const bool lastTwo = p + 2 == n;
    if (lastTwo && n < 4)
        return;
    dictionary.insert(QStringLiteral("Zip"), words->at(p) + kSpace + words->at(p + 1));
    if (lastTwo) {
        dictionary.insert(QStringLiteral("State"), words->at(n - 3));
        dictionary.insert(QStringLiteral("City"), words->at(n - 4));
        setJoined(dictionary, QStringLiteral("Street"), *words, 0, n - 5);
    } else {
        setJoined(dictionary, QStringLiteral("Street"), *words, 0, p - 1);
    }
}

// ---- The person -------------------------------------------------------------------------

platform::Person initABPersonWithDictionary(const AddressDictionary& dictionary)
{
    // Runs before the person is created and given values.
    registerOurTypes();
    platform::Person person;
    const auto set = [&](const QString& property, const char* key) {
        // A missing key reads as an empty string, so a property is set only when there is text for
        // it.
        const QString value = dictionary.value(QString::fromLatin1(key));
        if (!value.isEmpty())
            person.setValue(property, value);
    };
    set(platform::kFirstNameProperty, "First Name");
    set(platform::kLastNameProperty, "Last Name");
    set(platform::kOrganizationProperty, "Company");
    set(platform::kDepartmentProperty, "Department");
    set(platform::kTitleProperty, "Prefix");
    set(platform::kSuffixProperty, "Suffix");

    // Unlike the properties above, all five keys are written, empty ones included, and the person
    // gets a work address even from an empty dictionary.
    QVariantMap address;
    address.insert(platform::kAddressStreetKey, dictionary.value(QStringLiteral("Street")));
    address.insert(platform::kAddressCityKey, dictionary.value(QStringLiteral("City")));
    address.insert(platform::kAddressStateKey, dictionary.value(QStringLiteral("State")));
    address.insert(platform::kAddressZIPKey, dictionary.value(QStringLiteral("Zip")));
    address.insert(platform::kAddressCountryKey, dictionary.value(QStringLiteral("Country")));
    platform::MultiValue addresses;
    addresses.add(address, platform::kWorkLabel);
    person.setValue(platform::kAddressProperty, QVariant::fromValue(addresses));
    return person;
}

} // namespace contacts
