#pragma once

// What the merge adds to a person: nine custom string properties and the
// department, property access that never fails loudly, copying, equality and
// the stored form in which a document keeps its merge person ("Person To").

#include "platform/contacts/Person.h"

#include <QVariantMap>
#include <optional>

namespace contacts {

// "Custom1" to "Custom9" in the order of their stored values, and the text
// categories they are the sources of (21, 22, 23, 28 ... 33).
const QStringList& customProperties();
const QList<int>& customCategories();

// Adds "Custom1" ... "Custom9" and "ABDepartment" to every person, once per
// process. Every function below calls it first.
void registerOurTypes();

// True for the custom properties and the names that other programs' address
// books keep for themselves.
bool propertyIsUnknown(const QString& property);

// A copy of the person made from its vCard, with every known property the
// vCard did not carry copied over; none when the vCard does not read back.
std::optional<platform::Person> copyPerson(const platform::Person& person);

// {"personData": the vCard (without the picture), "additionalPersonData":
// the custom values in table order, an empty string in each gap before the
// last present value}.
QVariantMap convertToStoringData(const platform::Person& person);
// The person of a stored form; none when "personData" holds no card. An
// empty element of "additionalPersonData" sets nothing.
std::optional<platform::Person> initWithStoredData(const QVariantMap& stored);

// Same first name, last name, organisation and department (each absent in
// both or equal).
bool isEqualToPerson(const platform::Person& person, const platform::Person* other);

// The first person equal to the one searched for; none when no one is.
std::optional<platform::Person> searchPerson(const QList<platform::Person>& persons,
                                             const platform::Person& person);

} // namespace contacts
