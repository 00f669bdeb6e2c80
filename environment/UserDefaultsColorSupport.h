#pragma once

// Colours and fonts kept in the settings. Both are stored as data holding a
// short text: a colour as its red, green, blue and alpha components (0 to 1,
// C locale, separated by blanks), a font as the description Qt gives it.
// Text that was edited by hand is accepted as well as data.

#include "platform/defaults/UserDefaults.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

void my_setColor(platform::UserDefaults& defaults, const QColor& color, const QString& key);

// The stored colour; nothing when the key is absent or does not hold a colour.
std::optional<QColor> my_colorForKey(const platform::UserDefaults& defaults, const QString& key);

void my_setFont(platform::UserDefaults& defaults, const QFont& font, const QString& key);

// The stored font; nothing when the key is absent or does not hold a font.
std::optional<QFont> my_fontForKey(const platform::UserDefaults& defaults, const QString& key);

// The stored forms themselves, for other stores that keep colours and fonts.
QByteArray encodeColor(const QColor& color);
std::optional<QColor> decodeColor(const QVariant& value);
QByteArray encodeFont(const QFont& font);
std::optional<QFont> decodeFont(const QVariant& value);
