/*
 * Presents persons of the platform's address book as the person objects a merge works with. The
 * store finds, restores or creates a platform person and hands it out wrapped in a shared
 * ContactsMergePerson, or returns null when there is none. The wrapper holds its own person and
 * answers field texts through stringForPersonCategory, with the fallback taken from the settings.
 */
#include "contacts/merge/ContactsMergePersonStore.h"

#include "contacts/AddressBook.h"
#include "contacts/PersonExtensions.h"
#include "contacts/PersonValues.h"

namespace contacts {

ContactsMergePerson::ContactsMergePerson(platform::Person person) : m_person(std::move(person)) {}

QString ContactsMergePerson::firstName() const
{
    return m_person.stringValue(platform::kFirstNameProperty);
}

QString ContactsMergePerson::lastName() const
{
    return m_person.stringValue(platform::kLastNameProperty);
}

QByteArray ContactsMergePerson::imageData() const
{
    return m_person.imageData();
}

QVariantMap ContactsMergePerson::convertToStoringData() const
{
    // The qualification is needed: the member of the same name hides the free function inside the
    // class.
    return contacts::convertToStoringData(m_person);
}

QVariant ContactsMergePerson::valueForAddressType(int addressType, int textCategory) const
{
    const QString text = stringForPersonCategory(&m_person, addressType, textCategory);
    // Null text becomes an invalid variant, so "no value" stays distinct from a text.
    return text.isNull() ? QVariant() : QVariant(text);
}

ContactsMergePersonStore::ContactsMergePersonStore() : m_contacts(sharedContacts()) {}

ContactsMergePersonStore::ContactsMergePersonStore(platform::Contacts& contacts) : m_contacts(contacts)
{
    // The text functions read "Custom1" and the like without registering them, so it is done
    // before any person is handed out.
    registerOurTypes();
}

MergePersonPtr ContactsMergePersonStore::me()
{
    std::optional<platform::Person> person = myCard(m_contacts);
    return person ? std::make_shared<ContactsMergePerson>(std::move(*person)) : nullptr;
}

MergePersonPtr ContactsMergePersonStore::personWithStoredData(const QVariantMap& stored)
{
    std::optional<platform::Person> person = initWithStoredData(stored);
    return person ? std::make_shared<ContactsMergePerson>(std::move(*person)) : nullptr;
}

MergePersonPtr ContactsMergePersonStore::personByFirstName(const QString& firstName, const QString& lastName)
{
    if (firstName.isNull() || lastName.isNull())
        return nullptr;
    // The search needs the complete list, so it waits for loading first.
    m_contacts.waitForLoaded();
    for (const platform::Person& person : m_contacts.people()) {
        const QString first = person.stringValue(platform::kFirstNameProperty);
        const QString last = person.stringValue(platform::kLastNameProperty);
        bool match = false;
        // A card with both names must match both. A card with one name is compared on that alone:
        // one with just the last name "Meyer" matches "Anna", "Meyer". The first match in list
        // order wins, and a card without names matches nothing.
        if (!first.isEmpty() && !last.isEmpty())
            match = first == firstName && last == lastName;
        else if (!last.isEmpty())
            match = last == lastName;
        else if (!first.isEmpty())
            match = first == firstName;
        if (match)
            return std::make_shared<ContactsMergePerson>(person);
    }
    return nullptr;
}

// The person lives only in the returned object; it is not added to m_contacts.
MergePersonPtr ContactsMergePersonStore::newPerson(const QString& firstName, const QString& lastName)
{
    platform::Person person;
    person.setValue(platform::kFirstNameProperty, firstName);
    person.setValue(platform::kLastNameProperty, lastName);
    return std::make_shared<ContactsMergePerson>(std::move(person));
}

} // namespace contacts
