/*
 * Turns a person of the address book into the text of a merge field and writes such text back.
 * Reading enters through stringForPersonCategory, which maps the category to a property, lets
 * personValue and valueForPersonProperty pick one labelled entry by address type, and has
 * entryText reduce that entry to a string or null. Writing goes through
 * setStringForPersonCategory, which finds or creates the entry under the matching label and stores
 * the whole list back. Nothing is kept between calls; name order, address order and the fallback
 * to other entries are asked of CAEnvironment at the time of the call.
 */
#include "contacts/PersonValues.h"

#include "environment/CAEnvironment.h"
#include "foundation/CoreHelpers.h"

#include <QDebug>
#include <QLocale>

using namespace platform;

namespace contacts {

namespace {

// The parts sit at 5 and at 13 to 16, so the street needs its own test. The city line, 6, is
// composed from several parts and does not count as one.
bool isAddressPart(int category)
{
    return category == categoryStreet || (category >= categoryCity && category <= categoryCountry);
}

QString addressKey(int category)
{
    switch (category) {
    case categoryStreet: return kAddressStreetKey;
    case categoryCity: return kAddressCityKey;
    case categoryState: return kAddressStateKey;
    case categoryZIP: return kAddressZIPKey;
    case categoryCountry: return kAddressCountryKey;
    default: return QString();
    }
}

// Indexed by category minus 122, so 124 picks the third pointer. There is no range check: a caller
// must have established isInstant, or an equivalent case, first.
const QString& instantProperty(int category)
{
    static const QString* properties[] = {&kAIMInstantProperty, &kJabberInstantProperty, &kMSNInstantProperty,
                                          &kICQInstantProperty, &kYahooInstantProperty};
    return *properties[category - categoryAIM];
}

bool isInstant(int category)
{
    return category >= categoryAIM && category <= categoryYahoo;
}

bool isRelated(int category)
{
    return category >= categoryMother && category <= categoryOtherName;
}

// Folds the empty string into the null one, because callers test isNull to decide whether to try
// the next source.
QString nonEmpty(const QString& text)
{
    return text.isEmpty() ? QString() : text;
}

// The value of a chosen entry as the category wants it.
QString entryText(const QVariant& value, int category)
{
    if (!value.isValid())
        return QString();
    if (isAddressPart(category))
        return nonEmpty(value.toMap().value(addressKey(category)).toString());
    // A category outside these two tests gives null even for a valid entry, so a new category
    // routed through personValue has to be added here.
    if (category == categoryPhone || category == categoryFax || category == categoryEmail ||
        category == categoryURL || category == categoryPager || isInstant(category))
        return nonEmpty(value.toString());
    return QString();
}

// The first entry with the label decides: if its text is empty the answer is null, and a later
// entry with the same label is not looked at.
QString firstWithLabel(const MultiValue& list, const QString& label)
{
    for (const MultiValue::Entry& e : list.entries())
        if (e.label == label)
            return nonEmpty(e.value.toString());
    return QString();
}

QString formatDate(const QVariant& date)
{
    // Only a QDate passes; a date held as text or as date and time gives null.
    if (date.typeId() != QMetaType::QDate || !date.toDate().isValid())
        return QString();
    // With an English locale 5 March 2024 becomes "Mar 05 2024", a form that
    // setStringForPersonCategory reads back.
    return QLocale::system().toString(date.toDate(), QStringLiteral("MMM dd yyyy"));
}

// The labels an address type looks for in a property: work, home, other.
QString labelForType(int addressType, const QString& work, const QString& home)
{
    if (addressType == 1)
        return work;
    if (addressType == 2)
        return home;
    // Type 0 ends here as well, so an e-mail text written with type 0 goes under the "other"
    // label, not into the primary entry.
    return kPlainOtherLabel;
}

// Replaces the value of the first entry labelled so, or appends one.
bool personPropertyByAppendingValue(Person* person, const QString& property, const QVariant& value,
                                    const QString& label)
{
    // The list is a local copy, so a change reaches the person only through setValue. A person
    // without the property starts from an empty list.
    MultiValue list = person->multiValue(property).value_or(MultiValue());
    for (int i = 0; i < list.count(); ++i) {
        if (list.labelAt(i) == label) {
            if (list.valueAt(i) == value)
                return false;
            list.replaceValueAt(i, value);
            return person->setValue(property, QVariant::fromValue(list));
        }
    }
    // An empty text creates no entry, although the loop above does let it blank an existing one.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return false;
    const QString id = list.add(value, label);
    // Reading with address type 0 goes by the primary identifier and finds nothing without one, so
    // the new entry takes the role if it is vacant.
    if (list.primaryIdentifier().isEmpty())
        list.setPrimaryIdentifier(id);
    return person->setValue(property, QVariant::fromValue(list));
}

} // namespace

QString getABPropertyKeyFromTextCategory(int category, QString* label)
{
    if (label)
        *label = QString();
    auto with = [label](const QString& key, const QString& l) {
        if (label)
            *label = l;
        return key;
    };
    switch (category) {
    case categoryCompany: return kOrganizationProperty;
    case categoryJobTitle: return kJobTitleProperty;
    case categoryCityLine: return kAddressProperty;
    case categoryURL: return kHomePageProperty;
    case categoryFirstName: return kFirstNameProperty;
    case categoryLastName: return kLastNameProperty;
    case categoryPrefix: return kTitleProperty;
    case categoryDepartment: return kDepartmentProperty;
    case categorySuffix: return kSuffixProperty;
    case categoryNickName: return kNicknameProperty;
    case categoryMiddleName: return kMiddleNameProperty;
    case categoryMaidenName: return kMaidenNameProperty;
    case categoryNote: return kNoteProperty;
    case categoryPhone: return with(kPhoneProperty, kWorkLabel);
    case categoryFax: return with(kPhoneProperty, kWorkFAXLabel);
    case categoryMobile: return with(kPhoneProperty, kMobileLabel);
    case categoryPager: return with(kPhoneProperty, kPagerLabel);
    case categoryEmail: return with(kEmailProperty, kWorkLabel);
    case categoryAnniversary: return with(kDatesProperty, kAnniversaryLabel);
    case categoryOtherDate: return with(kDatesProperty, kOtherLabel);
    case categoryBirthday: return with(kBirthdayProperty, kBirthdayProperty);
    default: break;
    }
    if (category >= 21 && category <= 23)
        return getABPropertyKeyForCustomIndex(category - 20);
    // The custom numbers have a gap, hence the second offset: 23 gives "Custom3", 28 gives 28 - 24
    // = "Custom4" and 33 gives "Custom9".
    if (category >= 28 && category <= 33)
        return getABPropertyKeyForCustomIndex(category - 24);
    if (isAddressPart(category))
        return with(kAddressProperty, addressKey(category));
    if (isInstant(category))
        return with(instantProperty(category), kWorkLabel);
    if (isRelated(category))
        return with(kRelatedNamesProperty, relatedNameLabels().at(category - categoryMother));
    // The full name, which is composed from two properties, and categoryCustom both end here with
    // null.
    return QString();
}

QVariant valueForPersonProperty(const MultiValue* list, int addressType, int* foundType,
                                const QString& firstLabel, const QString& secondLabel)
{
    if (!list)
        return QVariant();
    int index = -1;
    // Type 0 goes by identifier and ignores labels; the other types take the first entry with the
    // wanted label.
    if (addressType == 0) {
        if (list->primaryIdentifier().isEmpty())
            return QVariant();
        index = list->indexForIdentifier(list->primaryIdentifier());
    } else {
        const QString wanted =
            addressType == 1 ? firstLabel : addressType == 2 ? secondLabel : kPlainOtherLabel;
        for (int i = 0; i < list->count() && index < 0; ++i)
            if (list->labelAt(i) == wanted)
                index = i;
    }
    if (index < 0)
        return QVariant();
    // Written only once an entry is chosen, so the caller's variable keeps its old value when none
    // is. The number follows the label found, not the type asked for: a primary entry labelled
    // home reports 2 for type 0.
    if (foundType) {
        const QString label = list->labelAt(index);
        *foundType = label == firstLabel ? 1 : label == secondLabel ? 2 : 3;
    }
    return list->valueAt(index);
}

QString personValue(const MultiValue* list, int addressType, int category, bool allowAlternative,
                    int* foundType, const QString& firstLabel, const QString& secondLabel,
                    const QString& onlyLabel)
{
    if (!list)
        return QString();
    // With onlyLabel given, types 1 and 2 both look for that one label in the first attempt; the
    // alternatives below go back to the normal pair.
    const QString first = onlyLabel.isNull() ? firstLabel : onlyLabel;
    const QString second = onlyLabel.isNull() ? secondLabel : onlyLabel;
    QVariant value = valueForPersonProperty(list, addressType, foundType, first, second);
    // The fallback depends on whether an entry exists, not on whether it has text. If the work
    // address lacks a city, the city is null even when the home address has one, which keeps the
    // street and city of one person from coming out of different addresses.
    if (!value.isValid() && allowAlternative) {
        for (int type = 0; type <= 3 && !value.isValid(); ++type)
            if (type != addressType)
                value = valueForPersonProperty(list, type, foundType, firstLabel, secondLabel);
    }
    return entryText(value, category);
}

QString composeNameConsideringCountry(const QString& first, const QString& last)
{
    // Missing names are left out with their space: a card prints no leading
    // space before a lone name.
    const bool lastFirst = CAEnvironment::orderFirstName() == 1;
    QStringList parts;
    for (const QString& part : lastFirst ? QStringList{last, first} : QStringList{first, last})
        if (!part.isEmpty())
            parts.append(part);
    QString name;
    name.reserve(30);
    name = parts.join(u' ');
    return name;
}

QString composeAddressConsideringCountry(const QString& city, const QString& state, const QString& zip,
                                         const QString& country)
{
    // Drops empty parts before joining, so a missing state leaves no double space.
    auto joined = [](const QStringList& parts) {
        QStringList present;
        for (const QString& part : parts)
            if (!part.isEmpty())
                present.append(part);
        return present.join(u' ');
    };
    QString result;
    switch (CAEnvironment::orderAddressMore()) {
    case 1: result = joined({zip, city, state, country}); break;
    case 2: result = joined({country, zip, state, city}); break;
    default: {
        // The comma only separates the city from what follows it.
        const QString rest = joined({state, zip, country});
        // City "Berlin", no state, zip "10115" and country "Germany" give "Berlin, 10115 Germany";
        // with the city missing, the result is "10115 Germany" without a comma.
        result = city.isEmpty() ? rest : rest.isEmpty() ? city : city + QStringLiteral(", ") + rest;
        break;
    }
    }
    return result.trimmed();
}

QString stringForPersonCategory(const Person* person, int addressType, int category)
{
    return stringForPersonCategory(person, addressType, category, CAEnvironment::isAllowAlternativeAddress());
}

QString stringForPersonCategory(const Person* person, int addressType, int category, bool allowAlternative,
                                int* foundType)
{
    // 127, the note, is the highest category; numbers below it that no case or range covers fall
    // through to null at the end.
    if (!person || category > 127)
        return QString();
    switch (category) {
    case categoryFullName: {
        const QString first = person->stringValue(kFirstNameProperty);
        const QString last = person->stringValue(kLastNameProperty);
        if (first.isEmpty() && last.isEmpty())
            return QString();
        return composeNameConsideringCountry(first, last);
    }
    case categoryCompany: case categoryJobTitle: case categoryFirstName: case categoryLastName:
    case categoryPrefix: case categorySuffix: case categoryNote: case categoryCustom:
    case 21: case 22: case 23: case 28: case 29: case 30: case 31: case 32: case 33:
    case categoryNickName: case categoryMiddleName: case categoryMaidenName: case categoryDepartment: {
        const QString key = getABPropertyKeyFromTextCategory(category);
        if (key.isEmpty())
            return QString();
        return nonEmpty(person->stringValue(key));
    }
    case categoryStreet: case categoryCity: case categoryState: case categoryZIP: case categoryCountry: {
        const std::optional<MultiValue> list = person->multiValue(kAddressProperty);
        // The pointer refers into the local optional, which outlives the call; a person without
        // addresses passes null and gets null back.
        QString part = personValue(list ? &*list : nullptr, addressType, category, allowAlternative, foundType,
                                   kWorkLabel, kHomeLabel);
        if (part.isNull())
            return part;
        // Either all line breaks are handled by the helper or just one trailing break is cut:
        // "Main St 1\n" becomes "Main St 1", while breaks inside the street stay.
        if (CAEnvironment::isConvertToLinearAddress())
            part = stringByRemovingNewLineCharacters(part);
        else if (part.endsWith(u'\n'))
            part.chop(1);
        return part;
    }
    // Address type, allowAlternative and foundType play no part here: the order is fixed as work,
    // home, then the primary address. An address with an empty map counts as absent and lets the
    // next label have its turn.
    case categoryCityLine: {
        const std::optional<MultiValue> list = person->multiValue(kAddressProperty);
        if (!list)
            return QString();
        QVariantMap chosen;
        for (const QString& label : {kWorkLabel, kHomeLabel}) {
            for (const MultiValue::Entry& e : list->entries()) {
                if (e.label == label) {
                    chosen = e.value.toMap();
                    break;
                }
            }
            if (!chosen.isEmpty())
                break;
        }
        if (chosen.isEmpty()) {
            const int primary = list->indexForIdentifier(list->primaryIdentifier());
            if (primary >= 0)
                chosen = list->valueAt(primary).toMap();
        }
        const QString city = chosen.value(kAddressCityKey).toString();
        const QString state = chosen.value(kAddressStateKey).toString();
        const QString zip = chosen.value(kAddressZIPKey).toString();
        const QString country = chosen.value(kAddressCountryKey).toString();
        if (city.isEmpty() && state.isEmpty() && zip.isEmpty() && country.isEmpty())
            return QString();
        return nonEmpty(composeAddressConsideringCountry(city, state, zip, country));
    }
    case categoryPhone: {
        const std::optional<MultiValue> list = person->multiValue(kPhoneProperty);
        if (!list)
            return QString();
        // Type 0 prefers the number labelled main over the primary entry. Passing 1 together with
        // onlyLabel makes the lookup go by that label; passing 0 would select by identifier
        // instead. foundType then reports 1 for the main number.
        if (addressType == 0)
            return personValue(&*list, 1, category, allowAlternative, foundType, kWorkLabel, kHomeLabel,
                               kMainLabel);
        return personValue(&*list, addressType, category, allowAlternative, foundType, kWorkLabel, kHomeLabel);
    }
    case categoryFax: {
        const std::optional<MultiValue> list = person->multiValue(kPhoneProperty);
        if (!list)
            return QString();
        // Faxes share the phone property with other numbers. Choosing from a filtered copy keeps
        // any fallback from answering with a voice or mobile number.
        MultiValue faxes;
        for (const MultiValue::Entry& e : list->entries())
            if (e.label == kWorkFAXLabel || e.label == kHomeFAXLabel)
                faxes.add(e.value, e.label);
        if (faxes.isEmpty())
            return QString();
        return personValue(&faxes, addressType, category, allowAlternative, foundType, kWorkFAXLabel,
                           kHomeFAXLabel);
    }
    case categoryMobile: case categoryPager: {
        const std::optional<MultiValue> list = person->multiValue(kPhoneProperty);
        return list ? firstWithLabel(*list, category == categoryMobile ? kMobileLabel : kPagerLabel) : QString();
    }
    // 122 to 126 are the instant messaging categories, which satisfies the range that
    // instantProperty needs.
    case categoryEmail: case 122: case 123: case 124: case 125: case 126: {
        const std::optional<MultiValue> list =
            person->multiValue(category == categoryEmail ? kEmailProperty : instantProperty(category));
        return list ? personValue(&*list, addressType, category, allowAlternative, foundType, kWorkLabel,
                                  kHomeLabel)
                    : QString();
    }
    case categoryURL: {
        // The single home page property wins over the labelled list, whatever the address type.
        const QString homePage = person->stringValue(kHomePageProperty);
        if (!homePage.isEmpty())
            return homePage;
        const std::optional<MultiValue> list = person->multiValue(kURLsProperty);
        if (!list || list->isEmpty())
            return QString();
        const QString label = addressType == 1   ? kWorkLabel
                              : addressType == 3 ? kOtherLabel
                                                 : kHomePageLabel;
        QString url = firstWithLabel(*list, label);
        // Type 2 looks for the home page label first and the plain home label second. For any type
        // the last resort is the first entry of the list, whatever its label.
        if (url.isNull() && addressType == 2)
            url = firstWithLabel(*list, kHomeLabel);
        if (url.isNull())
            url = nonEmpty(list->valueAt(0).toString());
        return url;
    }
    case categoryBirthday: {
        const std::optional<QVariant> date = person->value(kBirthdayProperty);
        return date ? formatDate(*date) : QString();
    }
    case categoryAnniversary: case categoryOtherDate: {
        const std::optional<MultiValue> list = person->multiValue(kDatesProperty);
        if (!list)
            return QString();
        const QString label = category == categoryAnniversary ? kAnniversaryLabel : kOtherLabel;
        // The first entry with the label decides; if it holds no valid date the answer is null,
        // without a look at later ones.
        for (const MultiValue::Entry& e : list->entries())
            if (e.label == label)
                return formatDate(e.value);
        return QString();
    }
    default:
        break;
    }
    // The labels are in category order, so 113 reads index 3. The list must hold at least 12
    // labels, for 110 to 121.
    if (isRelated(category)) {
        const std::optional<MultiValue> list = person->multiValue(kRelatedNamesProperty);
        return list ? firstWithLabel(*list, relatedNameLabels().at(category - categoryMother)) : QString();
    }
    return QString();
}

// Reads with the work type and alternatives allowed, regardless of the settings. For a card that
// has only a company, asking for the first name returns the company and sets usedCategory to 2.
// When nothing is found, usedCategory is left untouched.
QString stringInfoForPersonCategory(const Person* person, int category, int* usedCategory)
{
    const QString text = stringForPersonCategory(person, 1, category, true);
    if (!text.isEmpty()) {
        if (usedCategory)
            *usedCategory = category;
        return text;
    }
    // A missing first or last name is replaced by the company before the other name; categories
    // other than these three try the last name first.
    QList<int> alternates;
    if (category == categoryFirstName)
        alternates = {categoryCompany, categoryLastName};
    else if (category == categoryLastName)
        alternates = {categoryCompany, categoryFirstName};
    else if (category == categoryCompany)
        alternates = {categoryFirstName, categoryLastName};
    else
        alternates = {categoryLastName, categoryFirstName, categoryCompany};
    for (int alternate : std::as_const(alternates)) {
        if (alternate == category)
            continue;
        const QString other = stringForPersonCategory(person, 1, alternate, true);
        if (!other.isEmpty()) {
            if (usedCategory)
                *usedCategory = alternate;
            return other;
        }
    }
    return QString();
}

// ---- For writing persons and other address choices --------------------------

QString getABPropertyKeyForCustomIndex(int index)
{
    // The index is not checked; the callers here pass 1 to 9, the names that registerOurTypes
    // adds.
    return QStringLiteral("Custom%1").arg(index);
}

// Gives the label under which a text is written. For fax, types 0, 1 and 3 all mean the work fax;
// mobile, pager, dates and related names ignore the type, as reading them does.
QString getLabelForAddressType(int category, int addressType)
{
    if (category == categoryFax)
        return addressType == 2 ? kHomeFAXLabel : kWorkFAXLabel;
    if (category == categoryMobile)
        return kMobileLabel;
    if (category == categoryPager)
        return kPagerLabel;
    if (category == categoryURL)
        return addressType == 1 ? kWorkLabel : addressType == 3 ? kOtherLabel : kHomePageLabel;
    if (category == categoryAnniversary)
        return kAnniversaryLabel;
    if (category == categoryOtherDate)
        return kOtherLabel;
    if (isRelated(category))
        return relatedNameLabels().at(category - categoryMother);
    return labelForType(addressType, kWorkLabel, kHomeLabel);
}

// Takes the exact type without a fallback; no list or no matching entry gives an empty map.
QVariantMap extractDictFromAddressProperty(const MultiValue* list, int addressType, int* foundType)
{
    return valueForPersonProperty(list, addressType, foundType, kWorkLabel, kHomeLabel).toMap();
}

QString addressValue(const MultiValue* list, int addressType, int category, int* foundType)
{
    // Row n is the search order for address type n, starting with the type itself. Type 2 tries
    // home, primary, work, other; the row for type 0 does not try "other".
    static const QList<QList<int>> orders = {{0, 1, 2}, {1, 0, 2, 3}, {2, 0, 1, 3}, {3, 0, 1, 2}};
    if (!list || addressType < 0 || addressType > 3)
        return QString();
    for (int type : orders.at(addressType)) {
        const QVariant value = valueForPersonProperty(list, type, foundType, kWorkLabel, kHomeLabel);
        if (!value.isValid())
            continue;
        // These three are read from the chosen address itself, under keys such as "keyCustom1" for
        // 21, and not from the person's own "Custom1" property.
        if (category >= 21 && category <= 23)
            return nonEmpty(value.toMap().value(QStringLiteral("keyCustom%1").arg(category - 20)).toString());
        // The first existing entry ends the search, even if the wanted part is empty and null is
        // returned.
        return entryText(value, category);
    }
    return QString();
}

bool setPrimaryAddressIndex(Person* person, const QString& label)
{
    if (!person)
        return false;
    std::optional<MultiValue> list = person->multiValue(kAddressProperty);
    if (!list)
        return false;
    for (int i = 0; i < list->count(); ++i) {
        if (list->labelAt(i) == label) {
            // Only the first address with the label can become primary, and the change takes
            // effect through the setValue that follows.
            list->setPrimaryIdentifier(list->identifierAt(i));
            return person->setValue(kAddressProperty, QVariant::fromValue(*list));
        }
    }
    return false;
}

QString getPrimaryAddressLabel(const Person* person)
{
    if (!person)
        return QString();
    const std::optional<MultiValue> list = person->multiValue(kAddressProperty);
    if (!list)
        return QString();
    // A primary identifier that matches no entry gives index -1 and so a null label.
    const int index = list->indexForIdentifier(list->primaryIdentifier());
    return index < 0 ? QString() : list->labelAt(index);
}

bool setStringForPersonCategory(Person* person, const QString& text, int addressType, int category)
{
    if (!person || category > 127)
        return false;
    if (isAddressPart(category)) {
        // Writing needs a label to file the address under, so type 0, which means "primary" when
        // reading, is refused.
        if (addressType < 1 || addressType > 3) {
            qWarning().noquote() << QStringLiteral("Inavalid at=%1").arg(addressType);
            return false;
        }
        const QString label = labelForType(addressType, kWorkLabel, kHomeLabel);
        MultiValue list = person->multiValue(kAddressProperty).value_or(MultiValue());
        for (int i = 0; i < list.count(); ++i) {
            if (list.labelAt(i) == label) {
                QVariantMap address = list.valueAt(i).toMap();
                // A missing part reads as an empty string, so writing an empty text to it counts
                // as no change.
                if (address.value(addressKey(category)).toString() == text)
                    return false;
                address.insert(addressKey(category), text);
                list.replaceValueAt(i, address);
                return person->setValue(kAddressProperty, QVariant::fromValue(list));
            }
        }
        // A new address gets all six keys, empty at first. The wanted part must be inserted after
        // the loop, which would otherwise blank it.
        QVariantMap address;
        for (const QString* key : {&kAddressStreetKey, &kAddressCityKey, &kAddressStateKey, &kAddressZIPKey,
                                   &kAddressCountryKey, &kAddressCountryCodeKey})
            address.insert(*key, QString());
        address.insert(addressKey(category), text);
        const QString id = list.add(address, label);
        if (list.primaryIdentifier().isEmpty())
            list.setPrimaryIdentifier(id);
        return person->setValue(kAddressProperty, QVariant::fromValue(list));
    }
    if (category == categoryBirthday || category == categoryAnniversary || category == categoryOtherDate) {
        // Tries the ISO form first and then three formats in the system locale, stopping at the
        // first that parses: "2024-03-05", "Mar 05 2024", "March 5 2024" and "5 March 2024" all
        // give the same day in English. Unreadable or empty text returns false and leaves the
        // stored date as it is, so a date cannot be cleared this way.
        QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        for (const QString& format : {QStringLiteral("MMM dd yyyy"), QStringLiteral("MMMM d yyyy"),
                                      QStringLiteral("d MMMM yyyy")})
            if (!date.isValid())
                date = QLocale::system().toDate(text.trimmed(), format);
        if (!date.isValid())
            return false;
        if (category == categoryBirthday) {
            // A person without a birthday yields an empty optional, which is unequal to any date,
            // so the first one is stored.
            if (person->value(kBirthdayProperty) == QVariant(date))
                return false;
            return person->setValue(kBirthdayProperty, date);
        }
        return personPropertyByAppendingValue(person, kDatesProperty, date, getLabelForAddressType(category, addressType));
    }
    if (category == categoryPhone || category == categoryFax || category == categoryMobile ||
        category == categoryPager || category == categoryEmail || isInstant(category) || isRelated(category)) {
        const QString property = getABPropertyKeyFromTextCategory(category);
        return personPropertyByAppendingValue(person, property, text, getLabelForAddressType(category, addressType));
    }
    // Must come before the general path, because the key table gives the home page property for
    // this category, while labelled addresses belong in the list of URLs.
    if (category == categoryURL)
        return personPropertyByAppendingValue(person, kURLsProperty, text, getLabelForAddressType(category, addressType));
    if (category == categoryFullName)
        return false;
    const QString key = getABPropertyKeyFromTextCategory(category);
    // The city line maps to the address property, which holds a labelled list; storing a plain
    // text there would replace all addresses, so it is refused.
    if (key.isEmpty() || key == kAddressProperty || person->stringValue(key) == text)
        return false;
    return person->setValue(key, text);
}

} // namespace contacts
