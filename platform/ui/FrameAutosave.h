#pragma once

// Window frames kept in the user defaults under "NSWindow Frame <name>".
// A frame is stored as the window's saved geometry (saveGeometry()); a value
// in the saved-frame text form "x y width height screenX screenY
// screenWidth screenHeight" (origin at the bottom left of the screen), which
// the start-up settings seed as defaults, is read as well. A damaged value is
// ignored, so the window keeps its own default size and place.

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

class UserDefaults;

class FrameAutosave
{
public:
    static QString key(const QString& name) { return QStringLiteral("NSWindow Frame ") + name; }

    // The frame of a saved-frame text placed on a screen of the available
    // geometry (top-left origin), kept inside it; nothing for a damaged text.
    static std::optional<QRect> frameFromSavedFrame(const QString& text, const QRect& screen);

    // Restores the window's frame; answers whether a usable value was found.
    static bool restore(QWidget* window, const QString& name, UserDefaults* defaults = nullptr);
    static void save(const QWidget* window, const QString& name, UserDefaults* defaults = nullptr);
    // Restores now and saves whenever the window is moved, resized or hidden.
    static void attach(QWidget* window, const QString& name);
};

} // namespace platform
