#pragma once

// The text of a person for a merge field: a text category (what the field
// shows) and an address type (which of the person's entries to prefer: 0 the
// primary one, 1 work, 2 home, 3 an entry labelled "other"). The functions
// hold no state; they read the name order, the address order, the joining of
// street lines and the standing-in of other entries from the settings.
//
// "No value" is a null QString throughout.

#include "platform/contacts/Person.h"

#include <QString>

namespace contacts {

// The categories the functions act on by name; the others are numbers of the
// same enumeration.
enum PersonCategory : int
{
    categoryFullName = 1,
    categoryCompany = 2,
    categoryJobTitle = 4,
    categoryStreet = 5,
    categoryCityLine = 6,
    categoryPhone = 7,
    categoryFax = 8,
    categoryMobile = 9,
    categoryEmail = 10,
    categoryURL = 11,
    categoryCustom = 12,
    categoryCity = 13,
    categoryState = 14,
    categoryZIP = 15,
    categoryCountry = 16,
    categoryFirstName = 17,
    categoryLastName = 18,
    categoryPrefix = 19,
    categoryDepartment = 20,
    categorySuffix = 24,
    categoryAnniversary = 100,
    categoryBirthday = 101,
    categoryOtherDate = 102,
    categoryPager = 103,
    categoryNickName = 107,
    categoryMiddleName = 108,
    categoryMaidenName = 109,
    categoryMother = 110,
    categoryOtherName = 121,
    categoryAIM = 122,
    categoryYahoo = 126,
    categoryNote = 127,
};

// The person property of a category and, through label when given, the
// label or address key that selects within it (first set to null). Null for
// categories without one.
QString getABPropertyKeyFromTextCategory(int textCategory, QString* label = nullptr);

// The person's text for the category; null when none. foundType, when given
// and an entry was chosen, receives 1 for an entry with the first label
// looked for, 2 for the second, 3 for any other.
QString stringForPersonCategory(const platform::Person* person, int addressType, int textCategory,
                                bool allowAlternative, int* foundType = nullptr);
// The same with the allowance of the settings.
QString stringForPersonCategory(const platform::Person* person, int addressType, int textCategory);

// A non-empty text for the category or, failing that, for a name category
// standing in; usedCategory receives the category that gave it.
QString stringInfoForPersonCategory(const platform::Person* person, int textCategory,
                                    int* usedCategory = nullptr);

QString composeNameConsideringCountry(const QString& first, const QString& last);
QString composeAddressConsideringCountry(const QString& city, const QString& state, const QString& zip,
                                         const QString& country);

// Picks one entry of a labelled list by address type, with the fallback of
// the other types when allowed, and answers its value or the address part
// that the category names.
QString personValue(const platform::MultiValue* list, int addressType, int textCategory,
                    bool allowAlternative, int* foundType, const QString& firstLabel,
                    const QString& secondLabel, const QString& onlyLabel = QString());
// Picks one entry of a labelled list by address type; invalid when none.
QVariant valueForPersonProperty(const platform::MultiValue* list, int addressType, int* foundType,
                                const QString& firstLabel, const QString& secondLabel);

// ---- For writing persons and other address choices --------------------------
// Writes a text into the person; answers whether it changed.
bool setStringForPersonCategory(platform::Person* person, const QString& text, int addressType,
                                int textCategory);
// Chooses an address with a fixed fallback per type and answers the part.
QString addressValue(const platform::MultiValue* list, int addressType, int textCategory,
                     int* foundType = nullptr);
QVariantMap extractDictFromAddressProperty(const platform::MultiValue* list, int addressType,
                                           int* foundType = nullptr);
QString getLabelForAddressType(int textCategory, int addressType);
QString getABPropertyKeyForCustomIndex(int index);
bool setPrimaryAddressIndex(platform::Person* person, const QString& label);
QString getPrimaryAddressLabel(const platform::Person* person);

} // namespace contacts
