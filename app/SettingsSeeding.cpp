/*
 * Fills in window frames and a panel width that the user's defaults do not hold yet. A table gives
 * each frame key two texts, and the screen width picks one of them for all keys. Existing values
 * are left alone, so running it again changes nothing.
 */
#include "app/SettingsSeeding.h"

#include "platform/defaults/UserDefaults.h"

#include <QVariant>

namespace {

struct FrameDefault
{
    const char* key;
    const char* wide;
    const char* narrow;
};

// The wide texts were measured on a screen area of 1024 by 746, the narrow ones on 800 by 578. The
// trailing blank is part of each text.
constexpr FrameDefault kFrames[] = {
    {"NSWindow Frame NSColorPanel", "425 108 188 226 0 0 1024 746 ", "413 -15 175 226 0 0 800 578 "},
    {"NSWindow Frame NSFontPanel", "31 79 368 172 0 0 1024 746 ", "5 56 357 156 0 0 800 578 "},
    {"NSWindow Frame Document", "10 293 754 448 0 0 1024 746 ", "2 253 617 325 0 0 800 578 "},
    {"NSWindow Frame Properties", "745 282 170 442 0 0 1024 746 ", "622 150 170 419 0 0 800 578 "},
};

} // namespace

QStringList SettingsSeeding::frameKeys()
{
    QStringList keys;
    for (const FrameDefault& frame : kFrames)
        keys.append(QString::fromLatin1(frame.key));
    return keys;
}

QString SettingsSeeding::defaultFrame(const QString& key, bool wideScreen)
{
    for (const FrameDefault& frame : kFrames)
        if (key == QLatin1String(frame.key))
            return QString::fromLatin1(wideScreen ? frame.wide : frame.narrow);
    // A key outside the table gets a null string.
    return QString();
}

void SettingsSeeding::seedPreferences(platform::UserDefaults& defaults, int screenWidth)
{
    // The text anti-aliasing threshold of the original desktop has no
    // counterpart here and is not written.
    const bool wide = screenWidth >= kWideScreenWidth;
    // A width of 840 takes the wide frames, 839 the narrow ones.
    for (const QString& key : frameKeys()) {
        if (!defaults.objectForKey(key).isValid())
            defaults.setObject(defaultFrame(key, wide), key);
    }
    const QString clipart = QStringLiteral("QVClipartPanelWidth");
    // Stored as text, like the frames, not as a number.
    if (!defaults.objectForKey(clipart).isValid())
        defaults.setObject(QStringLiteral("190"), clipart);
    defaults.synchronize();
}
