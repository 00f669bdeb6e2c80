#include "foundation/LocalizedStringHook.h"

#include "platform/strings/StringTable.h"

namespace {

LocalizedStringLookup& registeredLookup()
{
    static LocalizedStringLookup lookup;
    return lookup;
}

} // namespace

void setLocalizedStringLookup(LocalizedStringLookup lookup)
{
    registeredLookup() = std::move(lookup);
}

QString localizedString(const QString& table, const QString& key)
{
    const LocalizedStringLookup& lookup = registeredLookup();
    if (!lookup) {
        return platform::localized(table, key);
    }
    QString text = lookup(table, key);
    return text.isEmpty() ? key : text;
}
