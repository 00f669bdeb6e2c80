// Addresses pasted as free text, one element a line, split into the fields
// of a person the way a caller of the address parser would.

#include "contacts/AddressParsing.h"
#include "fuzz/FuzzHarness.h"

namespace {

int fuzzAddressText(const uint8_t* data, size_t size)
{
    using namespace contacts;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList raw = text.split(QLatin1Char('\n'));
    AddressDictionary dictionary;
    // Every parser also sees the lines as they came, uncleaned.
    for (const QString& line : raw) {
        parseNameLine(line, dictionary);
        for (int zip = -1; zip < 3; ++zip) {
            for (const char* code : {"us", "uk", "ger", "can"}) {
                parseZipLine(line, zip, QLatin1String(code), dictionary);
                parseStreetZipLine(line, zip, QLatin1String(code), dictionary);
            }
        }
    }

    const QStringList lines = arrayByTrimmingCharacters(raw);
    searchPrefixSuffix(lines);
    QList<int> digitLines;
    int zipLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (findZipOtherCountry(lines[i], nullptr) >= 0) {
            digitLines << i;
            zipLine = i;
        }
    }
    bool streetAndZip = false;
    int zip = -1;
    const QString country = countryWithZip(zipLine >= 0 ? lines[zipLine] : QString(), &streetAndZip,
                                           &zip, QStringLiteral("be"));
    AddressLinesMap roles;
    getAddressLinesIndex(roles, int(lines.size()), digitLines, country, zip, streetAndZip);
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        if (it.value() < 0)
            continue;
        const QString& line = lines.at(it.value());
        switch (it.key()) {
        case addressLineName:
            parseNameLine(line, dictionary);
            break;
        case addressLineCompany:
            parseCompanyLine(line, dictionary);
            break;
        case addressLineStreet:
            parseStreetLine(line, dictionary);
            break;
        case addressLineStreetZip:
            parseStreetZipLine(line, zip, country, dictionary);
            break;
        case addressLineCity:
            parseCityLine(line, dictionary);
            break;
        case addressLineState:
            parseStateLine(line, dictionary);
            break;
        case addressLineZip:
            parseZipLine(line, zip, country, dictionary);
            break;
        case addressLineCountry:
            parseCountryLine(line, dictionary);
            break;
        }
    }
    initABPersonWithDictionary(dictionary);
    return 0;
}

} // namespace

PLENWICK_FUZZER(address, fuzzAddressText)
