#pragma once

// Turns a postal address written as free text, one line per element (name,
// company, street, a line with city, state and postcode, country), into the
// values of a person. A caller would:
//   1. clean the lines with arrayByTrimmingCharacters,
//   2. find the name line with searchPrefixSuffix,
//   3. find the country and the postcode's word with countryWithZip on the
//      line that holds the postcode,
//   4. let getAddressLinesIndex assign the roles of the lines,
//   5. run the parser of each line's role and
//   6. make the person with initABPersonWithDictionary.
//
// Lines are split into words at every single space, so two spaces in a row
// give an empty word. Every parser leaves the dictionary as it was for a
// line it cannot read: one with an empty word, a postcode index outside the
// line, or fewer words than its rule reads.
//
// Country codes: "us", "uk", "ger", "can".

#include "platform/contacts/Person.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace contacts {

// Keys "First Name", "Last Name", "Prefix", "Suffix", "Company",
// "Department", "Street", "City", "State", "Zip", "Country".
using AddressDictionary = QMap<QString, QString>;

// The roles of the lines: the keys of the role map; a role without a line
// maps to -1.
enum addressLines : int
{
    addressLineName = 1,
    addressLineCompany = 2,
    addressLineStreet = 3,
    addressLineStreetZip = 4,
    addressLineCity = 5,
    addressLineState = 6,
    addressLineZip = 7,
    addressLineCountry = 8,
};
using AddressLinesMap = QMap<int, int>;

// ---- Postcodes -----------------------------------------------------------------
// The index of the postcode's (first) word in the line, or -1. otherDigits
// (may be null) tells whether another word of the line holds a digit.
int findZipUSA(const QString& line, bool* otherDigits);
int findZipUK(const QString& line, bool* otherDigits);
int findZipGermany(const QString& line, bool* otherDigits);
int findZipCanada(const QString& line, bool* otherDigits);
int findZipOtherCountry(const QString& line, bool* otherDigits);

// The country of the line's postcode; zipIndex (may be null) receives the
// postcode's word. A null line gives "us"; a null preferred code is none.
QString countryWithZip(const QString& line, bool* otherDigits, int* zipIndex,
                       const QString& preferredCountry);

// ---- Lines -----------------------------------------------------------------------
// Every line without empty words, each word without one trailing ",", and
// only the lines that keep a word.
QStringList arrayByTrimmingCharacters(const QStringList& lines);
// The first line that starts with a name prefix or ends with a name suffix;
// -1 when none does.
int searchPrefixSuffix(const QStringList& lines);

// Fills the role map for n lines: digitLines are the ascending indices of the
// lines that hold a digit, zipWord the postcode word of the postcode line
// (-1: none found) and streetAndZip its other-digits flag. A role whose line
// would lie outside the n lines stays -1; an unknown country leaves the map
// as it was.
void getAddressLinesIndex(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                          const QString& country, int zipWord, bool streetAndZip);
void getAddressLinesIndexUSA(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                             int zipWord, bool streetAndZip);
void getAddressLinesIndexGermany(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                                 int zipWord, bool streetAndZip);
void getAddressLinesIndexCanada(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                                int zipWord, bool streetAndZip);
void getAddressLinesIndexUK(AddressLinesMap& roles, int n, const QList<int>& digitLines,
                            int zipWord, bool streetAndZip);

// ---- Parsers of one line -----------------------------------------------------------
void parseNameLine(const QString& line, AddressDictionary& dictionary);
void parseCompanyLine(const QString& line, AddressDictionary& dictionary);
void parseStreetLine(const QString& line, AddressDictionary& dictionary);
void parseCityLine(const QString& line, AddressDictionary& dictionary);
void parseStateLine(const QString& line, AddressDictionary& dictionary);
void parseCountryLine(const QString& line, AddressDictionary& dictionary);

// By country code; another code changes nothing.
void parseZipLine(const QString& line, int zipWord, const QString& country,
                  AddressDictionary& dictionary);
void parseStreetZipLine(const QString& line, int zipWord, const QString& country,
                        AddressDictionary& dictionary);

void parseZipLineUSA(const QString& line, int zipWord, AddressDictionary& dictionary);
void parseZipLineUK(const QString& line, int zipWord, AddressDictionary& dictionary);
void parseZipLineGermany(const QString& line, int zipWord, AddressDictionary& dictionary);
void parseZipLineCanada(const QString& line, int zipWord, AddressDictionary& dictionary);
void parseStreetZipLineUSA(const QString& line, int zipWord, AddressDictionary& dictionary);
void parseStreetZipLineUK(const QString& line, int zipWord, AddressDictionary& dictionary);
void parseStreetZipLineGermany(const QString& line, int zipWord, AddressDictionary& dictionary);
void parseStreetZipLineCanada(const QString& line, int zipWord, AddressDictionary& dictionary);

// A new person with the names, company and department of the dictionary and
// one work address of its street, city, state, postcode and country.
platform::Person initABPersonWithDictionary(const AddressDictionary& dictionary);

} // namespace contacts
