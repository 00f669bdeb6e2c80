#pragma once

// The document's merge person from the user's contacts. The shell registers
// one store at start-up (CDocument::setMergePersonStore).

#include "document/IMergePersonStore.h"
#include "platform/contacts/Contacts.h"

namespace contacts {

class ContactsMergePerson : public IMergePerson
{
public:
    explicit ContactsMergePerson(platform::Person person);

    const platform::Person& person() const { return m_person; }

    QString firstName() const override;
    QString lastName() const override;
    QByteArray imageData() const override;
    QVariantMap convertToStoringData() const override;
    // The text of stringForPersonCategory, with the settings' allowance of
    // other entries; invalid when there is none.
    QVariant valueForAddressType(int addressType, int textCategory) const override;

private:
    platform::Person m_person;
};

class ContactsMergePersonStore : public IMergePersonStore
{
public:
    // Over the application's shared contacts.
    ContactsMergePersonStore();
    explicit ContactsMergePersonStore(platform::Contacts& contacts);

    MergePersonPtr me() override;
    MergePersonPtr personWithStoredData(const QVariantMap& stored) override;
    // The first person whose present names match; a person with only one of
    // the names matches on that one.
    MergePersonPtr personByFirstName(const QString& firstName, const QString& lastName) override;
    MergePersonPtr newPerson(const QString& firstName, const QString& lastName) override;

private:
    platform::Contacts& m_contacts;
};

} // namespace contacts
