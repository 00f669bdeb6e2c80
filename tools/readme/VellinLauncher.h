#pragma once

// The read-me launcher: finds the read-me document in its data folder and
// hands it to the desktop's opener. It shares nothing with Plenwick.

#include <QString>
#include <QStringList>
#include <functional>

// Runs the desktop's opener on one path and tells whether it succeeded.
class ReadmeOpener
{
public:
    virtual ~ReadmeOpener() = default;
    // True when the opener ran and reported success; otherwise false with a
    // message for the user's log.
    virtual bool open(const QString& path, QString* error) = 0;
};

// The real opener: `xdg-open <path>` started without a shell, waited for at
// most 30 seconds.
class XdgReadmeOpener : public ReadmeOpener
{
public:
    bool open(const QString& path, QString* error) override;
};

// The name used when the information file gives none.
inline constexpr const char* kDefaultReadmeName = "Plenwick Read Me";

// The display name ("CFBundleDisplayName") of the launcher's information
// file; kDefaultReadmeName when the file is missing, damaged or has none,
// with the fault in *error.
QString readmeDisplayName(const QString& infoPlistPath, QString* error = nullptr);

// The document to open in `folder`: "<name>.rtf" when it is a readable file,
// else "<name>.rtfd" when that exists and is readable; an empty string when
// neither is. `isReadable` answers whether a path is a readable file (for
// ".rtf") or a readable file or folder (for ".rtfd", a folder package).
using ReadableCheck = std::function<bool(const QString& path, bool packageAllowed)>;
QString readmeDocumentPath(const QString& folder, const QString& displayName, const ReadableCheck& isReadable);

// The check on the real file system.
bool isReadableDocument(const QString& path, bool packageAllowed);

// Opens `path` with the opener: exit status 0 on success, 1 with a line on
// standard error otherwise.
int openReadme(const QString& path, ReadmeOpener& opener);

// The program: `arguments` are the command line (the first is the program's
// own path, from which the data folder <bin>/../share/plenwick/readme is
// found). Returns the exit status.
int vellinMain(const QStringList& arguments, ReadmeOpener& opener);

// The data folder of a program at `programPath`.
QString readmeFolderForProgram(const QString& programPath);
