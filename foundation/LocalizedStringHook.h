#pragma once

// Localised texts of the "cc" and "pw" string tables for the helpers and the
// layers above them. By default the texts come from the application's string
// tables; a lookup registered here replaces them (tests register their own to
// see which keys are asked for).

#include <QString>
#include <functional>

using LocalizedStringLookup = std::function<QString(const QString& table, const QString& key)>;

// Registers the lookup (an empty function restores the string tables). Call it
// before any other thread asks for a text.
void setLocalizedStringLookup(LocalizedStringLookup lookup);

// The localised text of a key of the table "cc" or "pw"; the key itself when
// the table has no entry for it or a registered lookup gives an empty text.
QString localizedString(const QString& table, const QString& key);
