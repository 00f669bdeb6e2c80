#pragma once

// Where the application's own files are: the folder of the program, the
// resources installed beside it, and the information dictionary (the
// installed "Info.plist" of the resources) with the version, the web links
// and the few switches that are settings of the build rather than of the user.
//
// Programs live in <prefix>/bin and their resources in <prefix>/share/plenwick,
// in the build tree as in the installed tree, so the resources are always
// found relative to the program.

#include <QString>
#include <QVariant>
#include <QVariantMap>

class ApplicationBundle
{
public:
    ApplicationBundle() = delete;

    // The folder of the running program.
    static QString programFolder();

    // The helper program of that name: beside the running program (the build
    // tree), else in <program folder>/../libexec/plenwick (the installed
    // tree); a null string when neither holds an executable file of it.
    static QString auxiliaryExecutablePath(const QString& name);

    // The application's resource folder: the override when one is set, else
    // <program folder>/../share/plenwick.
    static QString resourcesPath();

    // Points the application at another resource folder (tests, or a
    // developer running a program from elsewhere); an empty path restores the
    // folder beside the program. The information dictionary is read again
    // from the new folder.
    static void setResourcesPath(const QString& path);

    // The information dictionary, read once per resource folder. A missing or
    // unreadable file is logged once and gives an empty dictionary.
    static QVariantMap infoDictionary();

    // One value of the information dictionary; invalid when absent.
    static QVariant objectForInfoKey(const QString& key);

    // A string value of the information dictionary; a null string when the
    // key is absent or holds no string.
    static QString stringForInfoKey(const QString& key);
};
