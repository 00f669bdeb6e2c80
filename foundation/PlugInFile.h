#pragma once

// The one rule for loading code from outside the application: a plug-in is
// taken only from an absolute local path to a regular file that neither the
// file nor its folder lets another user change (owned by the user or root,
// no group or world write permission). Anyone who could replace the file
// could run code as the user.

#include <QString>

class PlugInFile
{
public:
    PlugInFile() = delete;

    // Whether a plug-in may be loaded from the path; the reason when not.
    static bool isAcceptable(const QString& path, QString* reason = nullptr);
};
