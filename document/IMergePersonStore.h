#pragma once

// The seam between the product document and the contacts: the merge person
// and where persons come from. The contacts library registers its store at
// start-up (CDocument::setMergePersonStore); tests register fakes. Without a
// store the document keeps the stored person of a file as it was read and
// writes it back unchanged.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class IMergePerson
{
public:
    virtual ~IMergePerson() = default;

    virtual QString firstName() const = 0;
    virtual QString lastName() const = 0;
    virtual QByteArray imageData() const = 0;
    // {"personData": vCard data, "additionalPersonData": array}, as stored
    // under "Person To".
    virtual QVariantMap convertToStoringData() const = 0;
    // The person's value for an address type and text category.
    virtual QVariant valueForAddressType(int addressType, int textCategory) const = 0;
};

using MergePersonPtr = std::shared_ptr<IMergePerson>;

class IMergePersonStore
{
public:
    virtual ~IMergePersonStore() = default;

    // The user's own card; null when there is none.
    virtual MergePersonPtr me() = 0;
    // A person made from the "Person To" dictionary of a file; null when it
    // cannot be made.
    virtual MergePersonPtr personWithStoredData(const QVariantMap& stored) = 0;
    // The first person of that first and last name; null when none.
    virtual MergePersonPtr personByFirstName(const QString& firstName, const QString& lastName) = 0;
    // A new person of that name.
    virtual MergePersonPtr newPerson(const QString& firstName, const QString& lastName) = 0;
};
