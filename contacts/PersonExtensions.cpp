/*
 * Copies, stores, restores and compares persons, using vCard bytes as the carrier for both copying
 * and storing. What the card round trip leaves out is added separately: copying fills in missing
 * properties from the source, while storing puts the custom values in a list beside the card. The
 * functions that write or read cards first register the extra property types, so callers need no
 * setup call. Searching relies on the same four-field comparison that is offered for a single
 * pair.
 */
#include "contacts/PersonExtensions.h"

#include "platform/contacts/VCard.h"

#include <QDebug>
#include <mutex>

using namespace platform;

namespace contacts {

// The order is part of the stored form: custom values are saved by position in this list, so
// reordering the names would make existing data load into other properties.
const QStringList& customProperties()
{
    static const QStringList names = [] {
        QStringList list;
        for (int i = 1; i <= 9; ++i)
            list << QStringLiteral("Custom%1").arg(i);
        return list;
    }();
    return names;
}

const QList<int>& customCategories()
{
    static const QList<int> categories = {21, 22, 23, 28, 29, 30, 31, 32, 33};
    return categories;
}

// Safe to call repeatedly and from several threads, since the types are added once per process.
void registerOurTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QMap<QString, Person::PropertyType> types;
        for (const QString& name : customProperties())
            types.insert(name, Person::PropertyType::String);
        types.insert(kDepartmentProperty, Person::PropertyType::String);
        Person::addPropertiesAndTypes(types);
    });
}

// True for the custom properties as well as the fixed names below. The match is exact and
// case-sensitive, and a name in neither list gives false.
bool propertyIsUnknown(const QString& property)
{
    static const QStringList internal = {
        QStringLiteral("com.apple.etag"),
        QStringLiteral("com.apple.carddavvcf"),
        QStringLiteral("com.apple.synced"),
        QStringLiteral("com.apple.collectionpath"),
        QStringLiteral("com.apple.Messages.FontSize"),
        QStringLiteral("com.apple.addlInfo"),
        QStringLiteral("com.apple.Messages.BalloonColor"),
        QStringLiteral("com.apple.Messages.FontFamily"),
        QStringLiteral("com.apple.Messages.FontColor"),
        QStringLiteral("com.apple.Messages.RandomBalloonColor"),
        QStringLiteral("com.apple.vcardhash"),
        QStringLiteral("com.apple.uuid")};
    return customProperties().contains(property) || internal.contains(property);
}

std::optional<Person> copyPerson(const Person& person)
{
    registerOurTypes();
    VCardReader::Result read = VCardReader::read(VCardWriter::write(person), QStringLiteral("person"));
    if (read.persons.size() != 1) {
        qWarning().noquote() << "Invalid person";
        return std::nullopt;
    }
    Person copy = read.persons.first();
    // Values that came back from the card win; the source only fills properties the copy lacks.
    for (const QString& property : Person::properties()) {
        if (copy.value(property))
            continue;
        if (const std::optional<QVariant> value = person.value(property))
            copy.setValue(property, *value);
    }
    copy.setImageData(person.imageData());
    copy.setFormattedName(person.formattedName());
    return copy;
}

QVariantMap convertToStoringData(const Person& person)
{
    registerOurTypes();
    // The stored card carries no picture: read back, a stand-in picture
    // would become the person's photo.
    const QByteArray vcard = VCardWriter::write(person, false);
    QVariantList additional;
    // Stays -1 when no custom value is set, which leaves the list empty. With only Custom1 = "a"
    // and Custom3 = "b", last becomes 2 and the list is "a", "", "b".
    int last = -1;
    for (int i = 0; i < customProperties().size(); ++i)
        if (!person.stringValue(customProperties().at(i)).isEmpty())
            last = i;
    // Gaps are kept as empty strings so that every value comes back in its
    // own property.
    for (int i = 0; i <= last; ++i)
        additional.append(person.stringValue(customProperties().at(i)));
    return {{QStringLiteral("personData"), vcard}, {QStringLiteral("additionalPersonData"), additional}};
}

std::optional<Person> initWithStoredData(const QVariantMap& stored)
{
    registerOurTypes();
    const QVariant data = stored.value(QStringLiteral("personData"));
    QByteArray bytes;
    if (data.typeId() == QMetaType::QByteArray)
        bytes = data.toByteArray();
    else if (data.typeId() == QMetaType::QString)
        bytes = data.toString().toUtf8();
    // Checked before parsing, so an oversized card costs no reading work. Data of another type
    // leaves the bytes empty and passes this check.
    if (bytes.size() > VCardReader::kMaxCardBytes) {
        qWarning().noquote() << QStringLiteral("The stored person is larger than %1 bytes; it is not read")
                                    .arg(VCardReader::kMaxCardBytes);
        return std::nullopt;
    }
    VCardReader::Result read = VCardReader::read(bytes, QStringLiteral("Person To"));
    if (read.persons.isEmpty())
        return std::nullopt;
    Person person = read.persons.first();
    const QVariant additional = stored.value(QStringLiteral("additionalPersonData"));
    if (additional.typeId() == QMetaType::QVariantList) {
        const QVariantList values = additional.toList();
        // Stops at the shorter of the two lists, so surplus stored values are ignored. Empty
        // strings are skipped because they only hold a position.
        for (int i = 0; i < values.size() && i < customProperties().size(); ++i) {
            const QVariant& value = values.at(i);
            if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
                person.setValue(customProperties().at(i), value.toString());
        }
    }
    return person;
}

// Persons with equal names, organization and department match even if everything else differs, and
// so do two with all four empty.
bool isEqualToPerson(const Person& person, const Person* other)
{
    if (!other)
        return false;
    if (other == &person)
        return true;
    for (const QString* key : {&kFirstNameProperty, &kLastNameProperty, &kOrganizationProperty,
                               &kDepartmentProperty})
        if (person.stringValue(*key) != other->stringValue(*key))
            return false;
    return true;
}

// Gives a copy of the first match in list order, so later duplicates are not reported.
std::optional<Person> searchPerson(const QList<Person>& persons, const Person& person)
{
    for (const Person& candidate : persons)
        if (isEqualToPerson(candidate, &person))
            return candidate;
    return std::nullopt;
}

} // namespace contacts
