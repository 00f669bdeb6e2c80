#pragma once

// The settings written before the application object exists: default frames
// of the colour panel, the font panel, document windows ("Document") and the
// inspector ("Properties"), chosen by the width of the screen, and the width
// of the clip-art panel. Keys that hold any value keep it.

#include <QString>
#include <QStringList>

namespace platform {
class UserDefaults;
}

class SettingsSeeding
{
public:
    // Screens at least this wide (in points) get the wide frames.
    static constexpr int kWideScreenWidth = 840;

    // The four frame keys, in the order they are seeded.
    static QStringList frameKeys();
    // The default frame of a key for a screen class, in the saved-frame form
    // "x y width height screenX screenY screenWidth screenHeight ".
    static QString defaultFrame(const QString& key, bool wideScreen);

    // Seeds the defaults for a screen of that width.
    static void seedPreferences(platform::UserDefaults& defaults, int screenWidth);
};
