#include "contacts/AddressBook.h"

#include "environment/CCEnvironment.h"
#include "contacts/PersonExtensions.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>

namespace contacts {

QString contactsFolderPath()
{
    const QString configured =
        platform::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("QVContactsFolder"));
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    return QDir(CCEnvironment::appLocalPath()).filePath(QStringLiteral("Contacts"));
}

platform::Contacts& sharedContacts()
{
    registerOurTypes();
    // Read in the background: a large folder must not hold up the window
    // that first asks for the contacts.
    static platform::Contacts* store =
        new platform::Contacts(contactsFolderPath(), platform::Contacts::Loading::InBackground);
    return *store;
}

std::optional<platform::Person> myCard(platform::Contacts& store)
{
    store.waitForLoaded();
    const QString uid =
        platform::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("QVMyCardUID"));
    if (uid.isEmpty())
        return std::nullopt;
    return store.personForUid(uid);
}

} // namespace contacts
