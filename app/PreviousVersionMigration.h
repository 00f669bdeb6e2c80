#pragma once

// What the previous version left behind is taken over once, at launch:
// - its local data folder (templates, picture depot, settings files) is
//   copied into this version's data folder, unless that folder exists;
// - its settings file gives the few settings that still mean the same (some
//   under new names), unless these settings were migrated before ("QVVersion"
//   has a value). "QVVersion" is then set, so the copy never runs again.
// Both read only below the user's own folders; a missing or damaged source
// is no error: the application starts without it.

#include <QString>

namespace platform {
class UserDefaults;
}

class PreviousVersionMigration
{
public:
    // The previous version's data folder, under the XDG data folder.
    static QString previousLocalResourcesPath();
    // The previous version's settings file, under the XDG config folder; its
    // name comes from the information key "PWPreviousVersionBundleIdentifier".
    static QString previousPreferencesPath();

    // Copies previousPath to localPath when localPath is not a folder yet and
    // previousPath is one. Answers whether it copied.
    static bool loadLocalResourcesFromPreviousVersion(const QString& localPath,
                                                      const QString& previousPath);
    // Copies the table's settings from the old file, then writes "QVVersion".
    // Answers whether it ran (false when "QVVersion" had a value or the file
    // does not read as a dictionary).
    static bool pwkLoadPreferencesFromVersion4(const QString& oldPreferencesPath,
                                               platform::UserDefaults& defaults);

    // Both, with the application's own paths and defaults.
    static void migrate(const QString& appLocalPath, platform::UserDefaults& defaults);
};
