#pragma once

// The application's one contacts store and where it lives: the folder of the
// setting "QVContactsFolder" when set (a folder another program keeps in
// sync), else "Contacts" in the application's data folder. The user's own
// card is the one whose UID is the setting "QVMyCardUID".

#include "platform/contacts/Contacts.h"

#include <optional>

namespace contacts {

QString contactsFolderPath();

// Made on first use, over contactsFolderPath(); lives for the process. It
// loads in the background: callers that need the cards at once call
// waitForLoaded() first.
platform::Contacts& sharedContacts();

// The own card of a store, by the setting; none without the setting. Waits
// for a load that is still running.
std::optional<platform::Person> myCard(platform::Contacts& store);

} // namespace contacts
